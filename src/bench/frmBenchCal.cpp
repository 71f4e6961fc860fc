/*
 * Runs the modal "Hardware & Units Setup" dialog: four tabs edit a BenchSetupSession (units, the
 * bench table, the sensor calibration and the port numbers), and Cancel leaves the session to put
 * things back. The Depression Control tab also uses the running SensorIO as owner kSetup: it reads
 * live sensors, reads or writes Flow Com / Companion calibration, and starts and stops the motors.
 * A claim on the sensor port (claim, then endClaim) is held while any of those is active; onFrame
 * is the owner handler that each received frame reaches. On OK, every box still marked modified is
 * validated, the session is saved, device paths are remembered, and SensorIO is reopened when port
 * settings or the active bench differ.
 */
#include "bench/frmBenchCal.h"

#include "bench/BenchRangeEditor.h"
#include "bench/SensorCalibrationFile.h"
#include "core/AppContext.h"
#include "core/IniFile.h"
#include "core/frmMessage.h"
#include "core/serial/SerialPortMap.h"
#include "model/NumberFormat.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace parvane::bench {

namespace {

// Interval of timer_, which drives monitorTick; monitor_->tick() decides on each tick whether
// another transmit request is due.
constexpr int kTickMs = 100;
// Help topics follow the tabs: tab 0 (General) opens topic 0 + 1 + 11 = 12, and tab 3 opens topic
// 15.
constexpr int kHelpTopicBase = 11;

// One row of the sensor calibration grid: low and high counts, plus an optional calibration
// pressure and an optional low real value, each the CalField its box edits.
struct CalRow {
    const char* sensor;
    CalField low, high;
    std::optional<CalField> real;
    std::optional<CalField> lowReal;
};

// Column placement of each row's cells is worked out in buildDepression; only the last three rows
// carry a low real value.
const CalRow kCalRows[] = {
    { "Depression", CalField::DeprLowCount, CalField::DeprHiCount, CalField::DeprHiReal, {} },
    { "Flow", CalField::FlowLowCount, CalField::FlowHiCount, CalField::FlowHiReal, {} },
    { "Pitot", CalField::PitotLowCount, CalField::PitotHiCount, CalField::PitotHiReal, {} },
    { "Auxiliary", CalField::AuxLowCount, CalField::AuxHiCount, CalField::AuxHiReal, CalField::AuxLoReal },
    { "LFE Inlet (In Hg)", CalField::Aux2LowCount, CalField::Aux2HiCount, CalField::Aux2HiReal,
        CalField::Aux2LoReal },
    { "Relative Humidity", CalField::RHLowCount, CalField::RHHiCount, CalField::RHHiReal,
        CalField::RHLoReal },
};
constexpr int kVersion7Rows = 2; // the last two rows, shown for version 7 only

// Ten captions for the live readings; the entry at index SensorMonitor::kChannels labels the
// auxiliary text, which is filled from texts().aux rather than texts().values.
const char* const kChannelNames[] = { "Depression", "Depr. Count", "Flow Reading", "Flow Count", "Pitot",
    "Pitot Count", "Aux. Count", "Temperature 1", "Temperature 2", "Auxiliary" };

// The port number (1-based) a port box stands for, when it is a serial port.
std::optional<int> portNumberOf(int which, const SensorCalibration& cal)
{
    // The sensor port is stored 0-based, so a stored 2 maps to port number 3.
    if (which == 0)
        return cal.SensorPort + 1;
    if (which == 1)
        return swirlPortNumber(cal.SwirlPort);
    // The DC port only stands for a serial port when DCVer is 1; otherwise no device path is
    // recorded for that box.
    if (cal.DCVer == 1)
        return cal.DCPort + 1;
    return std::nullopt;
}

// The power keys: the first change at once, repeats after 500 ms, then every
// 50 ms while held.
class PowerKeysStyle : public QProxyStyle {
public:
    // Only the two spin-box auto-repeat hints are changed; every other hint falls through to the
    // base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_SpinBox_ClickAutoRepeatThreshold)
            return 500;
        if (hint == SH_SpinBox_ClickAutoRepeatRate)
            return 50;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Frame caption for port box 0 (sensor), 1 (swirl) or 2 (depression control).
QString portTitle(int which)
{
    static const char* const titles[] = { " Parvane ", " Swirl Meter ", " Depression Control " };
    return QString::fromLatin1(titles[which]);
}

} // namespace

// Loads the session, copies its bench table, builds all four tabs, then fills and lays out the
// calibration widgets. Those last two steps touch widgets from several tabs, so they must come
// after every build call.
frmBenchCal::frmBenchCal(AppContext& ctx, BenchServices services, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , services_(std::move(services))
{
    AppState& st = ctx.state();
    {
        // The inner braces scope the wait message, so it closes as soon as the session has read
        // the file.
        std::unique_ptr<frmMessage> wait(WaitMsg(QStringLiteral("Reading Bench Calibration File"), parent));
        session_ = std::make_unique<BenchSetupSession>(
            st, services_.sensorCalibration, services_.activeBench, benchCalPath(st.DataRoot));
    }
    // A table-read problem is only reported; the dialog still opens with whatever the session
    // holds.
    if (!session_->tableRead().problem.isEmpty())
        ctx.prompter().message(session_->tableRead().problem, MessageIcon::Warning);
    // rows_ is a working copy keyed by bench ID; the editor changes it, and accept copies it back
    // into the session table.
    for (int i = 0; i < kBenchKindCount; ++i)
        rows_[BenchIDNo(i)] = session_->table().rows[size_t(i)];

    setObjectName(QStringLiteral("frmBenchCal"));
    setWindowTitle(QStringLiteral("Hardware & Units Setup"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildGeneral(), QStringLiteral("General"));
    tabs_->addTab(buildHardware(), QStringLiteral("Parvane Hardware"));
    tabs_->addTab(buildDepression(), QStringLiteral("Depression Control"));
    tabs_->addTab(buildComputer(), QStringLiteral("Computer "));
    layout->addWidget(tabs_, 1);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmBenchCal::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmBenchCal::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
        [this] { ctx_.help().show(tabs_->currentIndex() + 1 + kHelpTopicBase); });
    connect(tabs_, &QTabWidget::currentChanged, this, &frmBenchCal::tabChanged);

    // The timer is only configured here; it is started by toggleMonitor or
    // startCalibrationTransfer.
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &frmBenchCal::monitorTick);
    showCalibration();
    showVersionLayout();
    resize(900, 640);
}

frmBenchCal::~frmBenchCal()
{
    // stopAll clears the kSetup owner handler, so SensorIO cannot call onFrame on a destroyed
    // dialog, and it sends a motor stop if the motors were left running.
    stopAll();
}

QWidget* frmBenchCal::buildGeneral()
{
    AppState& st = ctx_.state();
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);

    auto* display = new QGroupBox(QStringLiteral(" Realtime Data Display "), page);
    auto* dv = new QVBoxLayout(display);
    flowFine_ = new QCheckBox(QStringLiteral("Show Flow to 0.1 CFM (0.001 CMM)"), display);
    flowRounded_ = new QCheckBox(QStringLiteral("Show Flow to 0.5 CFM (0.05 CMM)"), display);
    deprFine_ = new QCheckBox(QStringLiteral("Show Depression to 0.01 IN (1 mm)"), display);
    deprRounded_ = new QCheckBox(QStringLiteral("Show Depression to 0.05 IN (5 mm) "), display);
    for (QCheckBox* c : { flowFine_, flowRounded_, deprFine_, deprRounded_ })
        dv->addWidget(c);
    // DprDec and FlwDec values: 0 checks the fine box, 2 the rounded box, and any other value
    // checks neither.
    flowFine_->setChecked(st.project.FlwDec == 0);
    flowRounded_->setChecked(st.project.FlwDec == 2);
    deprFine_->setChecked(st.project.DprDec == 0);
    deprRounded_->setChecked(st.project.DprDec == 2);
    // Checking one box unchecks its partner. The partner's own toggled signal then recomputes the
    // stored resolution again, so the value always matches both boxes' final states. The field
    // written is in the live project settings.
    auto exclusive = [this](QCheckBox* a, QCheckBox* b, int32_t& stored) {
        auto update = [a, b, &stored](QCheckBox* other, bool on) {
            if (on)
                other->setChecked(false);
            stored = resolutionOf(a->isChecked(), b->isChecked());
        };
        connect(a, &QCheckBox::toggled, this, [update, b](bool on) { update(b, on); });
        connect(b, &QCheckBox::toggled, this, [update, a](bool on) { update(a, on); });
    };
    exclusive(flowFine_, flowRounded_, st.project.FlwDec);
    exclusive(deprFine_, deprRounded_, st.project.DprDec);
    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("Maximum Refresh Interval"), display));
    refresh_ = new QLineEdit(FormatFixed(st.project.DspIntv, 1, 2).trimmed(), display);
    refresh_->setMaximumWidth(80);
    interval->addWidget(refresh_);
    dv->addLayout(interval);
    // A non-number or a negative value beeps and keeps focus; either way the box is rewritten from
    // the stored value, so "-1" reverts to the previous interval.
    connect(refresh_, &QLineEdit::editingFinished, this, [this] {
        ProjectSettings& p = ctx_.state().project;
        const auto v = profile::parseNumber(refresh_->text().trimmed());
        if (!v || *v < 0) {
            ctx_.prompter().beep();
            refresh_->setFocus();
        } else {
            p.DspIntv = float(*v);
        }
        refresh_->setText(FormatFixed(p.DspIntv, 1, 2).trimmed());
    });
    grid->addWidget(display, 0, 0);

    auto* carb = new QGroupBox(QStringLiteral(" Carburetor Depression "), page);
    auto* cv = new QVBoxLayout(carb);
    carbHg_ = new QRadioButton(QStringLiteral("Inches / mm of Mercury"), carb);
    carbWater_ = new QRadioButton(QStringLiteral("Inches / mm of Water"), carb);
    cv->addWidget(carbHg_);
    cv->addWidget(carbWater_);
    cv->addWidget(new QLabel(QStringLiteral("NOTE:   1.5 In Hg = 20.4 In Water"), carb));
    cv->addWidget(new QLabel(QStringLiteral("2.5 In Hg = 34.0 In Water"), carb));
    // The stored setting is shown; Cancel puts it back.
    (session_->shownUnits.CarbInHg ? carbHg_ : carbWater_)->setChecked(true);
    // Only the mercury button is connected: the two radios are exclusive, so choosing water
    // toggles this one off and stores false.
    connect(carbHg_, &QRadioButton::toggled, this, [this](bool on) { session_->shownUnits.CarbInHg = on; });
    grid->addWidget(carb, 1, 0);

    auto* system = new QGroupBox(QStringLiteral(" Measurement System "), page);
    auto* sv = new QVBoxLayout(system);
    const char* const names[] = { "English", "Half Metric", "Full Metric (CMM)", "Full Metric (l/s)" };
    auto* group = new QButtonGroup(system);
    for (int i = 0; i < 4; ++i) {
        units_[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]), system);
        group->addButton(units_[size_t(i)], i);
        sv->addWidget(units_[size_t(i)]);
    }
    // The clamp makes an out-of-range stored unit system still check a button (7 checks "Full
    // Metric (l/s)"). The choice goes to shownUnits and reaches the state when the General tab is
    // left.
    units_[size_t(std::clamp(st.units.UnitSystem, 0, 3))]->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            session_->shownUnits.UnitSystem = id;
    });
    sv->addStretch(1);
    grid->addWidget(system, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* frmBenchCal::buildHardware()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    bench_ = new BenchRangeEditor(page);
    bench_->refused = [this] { ctx_.prompter().beep(); };
    // The list holds every bench kind with a model text, plus the chosen kind when it has none, so
    // the editor can still show it.
    std::vector<int32_t> kinds;
    for (int i = 0; i < kBenchKindCount; ++i)
        if (!benchModelText(i).isEmpty())
            kinds.push_back(BenchIDNo(i));
    if (std::find(kinds.begin(), kinds.end(), session_->chosenKind) == kinds.end())
        kinds.push_back(session_->chosenKind);
    // Kinds without a model text are captioned "Bench <id>".
    bench_->setKinds(kinds, [](int32_t k) {
        const int i = BenchIndexOf(k);
        const QString t = i >= 0 ? benchModelText(i) : QString();
        return t.isEmpty() ? QStringLiteral("Bench %1").arg(k) : t;
    });
    bench_->setTable(&rows_);
    bench_->setUnitSystem(ctx_.state().units.UnitSystem);
    bench_->showKind(session_->chosenKind);
    v->addWidget(bench_, 1);

    auto* ownRow = new QWidget(page);
    auto* own = new QHBoxLayout(ownRow);
    own->setContentsMargins(0, 0, 0, 0);
    modelCode_ = new QComboBox(ownRow);
    for (int c = 0; c < kBenchModelCodes; ++c)
        modelCode_->addItem(benchModelCodeText(c));
    own->addWidget(new QLabel(tr("Electronics model"), ownRow));
    own->addWidget(modelCode_);
    own->addStretch(1);
    v->addWidget(ownRow);
    // Kind 130 is the bench whose table row keeps the electronics model code at element 1. The
    // combo is shown only for that kind, and it is synced under a signal blocker so the sync does
    // not write the value back. The clamp keeps a stored code outside 0..kBenchModelCodes-1 from
    // selecting nothing.
    auto showOwn = [this, ownRow](int32_t kind) {
        session_->chosenKind = kind;
        const bool ownBench = kind == 130;
        ownRow->setVisible(ownBench);
        if (ownBench) {
            const QSignalBlocker block(modelCode_);
            modelCode_->setCurrentIndex(std::clamp(int(rows_[130](1)), 0, kBenchModelCodes - 1));
        }
    };
    connect(bench_, &BenchRangeEditor::kindChanged, this, showOwn);
    // The code is written into element 1 of bench 130's working row, and the editor reshows that
    // kind so it reflects the new code.
    connect(modelCode_, &QComboBox::currentIndexChanged, this, [this](int code) {
        rows_[130].set(1, float(code));
        if (bench_->kind() == 130)
            bench_->showKind(130);
    });
    showOwn(session_->chosenKind);
    return page;
}

QWidget* frmBenchCal::buildDepression()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);

    auto* motor = new QGroupBox(tr("Motor Test"), page);
    auto* mv = new QHBoxLayout(motor);
    powerLabel_ = new QLabel(QStringLiteral("Power Level"), motor);
    power_ = new QDoubleSpinBox(motor);
    // One style for every power key, living as long as the application, so
    // it outlives each key that uses it.
    static PowerKeysStyle* const powerKeys = [] {
        auto* style = new PowerKeysStyle;
        style->setParent(qApp);
        return style;
    }();
    power_->setStyle(powerKeys);
    power_->setDecimals(1);
    power_->setSingleStep(0.1);
    mv->addWidget(powerLabel_);
    mv->addWidget(power_);
    motorKey_ = new QPushButton(QStringLiteral("Start Motors"), motor);
    mv->addWidget(motorKey_);
    connect(motorKey_, &QPushButton::clicked, this, &frmBenchCal::toggleMotors);
    connect(power_, &QDoubleSpinBox::valueChanged, this, &frmBenchCal::powerChanged);
    grid->addWidget(motor, 0, 0);

    tuningFrame_ = new QGroupBox(QStringLiteral(" Depression Control Tuning "), page);
    auto* tg = new QGridLayout(tuningFrame_);
    const char* const gainNames[] = { "P Gain", "D Gain", "Y Gain" };
    gainHint_ = new QLabel(tuningFrame_);
    // Each gain box is validated only when it was edited. The hint below the boxes shows the
    // focused box's range and is cleared once focus moves outside all three gain boxes. It is
    // connected with the box as context, so it goes away with the box.
    for (int g = 0; g < 3; ++g) {
        tg->addWidget(new QLabel(QString::fromLatin1(gainNames[g]), tuningFrame_), g, 0);
        auto* b = new QLineEdit(tuningFrame_);
        b->setMaximumWidth(70);
        b->installEventFilter(this);
        gains_[size_t(g)] = b;
        tg->addWidget(b, g, 1);
        connect(b, &QLineEdit::editingFinished, this, [this, g] {
            if (gains_[size_t(g)]->isModified())
                gainLeft(Gain(g));
        });
        connect(qApp, &QApplication::focusChanged, b, [this, b, g](QWidget*, QWidget* now) {
            if (now == b)
                gainHint_->setText(gainRangeText(Gain(g)));
            else if (std::find(gains_.begin(), gains_.end(), now) == gains_.end())
                gainHint_->clear();
        });
    }
    tg->addWidget(gainHint_, 3, 0, 1, 2);
    grid->addWidget(tuningFrame_, 1, 0);

    calFrame_ = new QGroupBox(tr("Sensor Calibration"), page);
    auto* cg = new QGridLayout(calFrame_);
    cg->addWidget(new QLabel(QStringLiteral("Sensor"), calFrame_), 0, 0);
    cg->addWidget(new QLabel(QStringLiteral("0  (OFF)"), calFrame_), 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Cal. Pressure"), calFrame_), 0, 2);
    cg->addWidget(new QLabel(QStringLiteral("Count"), calFrame_), 0, 3);
    // Boxes are registered in calBoxes_ by CalField index. Fields without a box stay null, which
    // is why showCalibration and accept check each entry.
    auto makeCal = [this](CalField f) {
        auto* b = new QLineEdit(calFrame_);
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(90);
        calBoxes_[size_t(f)] = b;
        connect(b, &QLineEdit::editingFinished, this, [this, f] {
            if (calBoxes_[size_t(f)]->isModified())
                calLeft(f);
        });
        return b;
    };
    int r = 1;
    const int rows = int(std::size(kCalRows));
    for (const CalRow& row : kCalRows) {
        std::vector<QWidget*> cells;
        calLabels_[size_t(r - 1)] = new QLabel(QString::fromLatin1(row.sensor), calFrame_);
        cells.push_back(calLabels_[size_t(r - 1)]);
        cells.push_back(makeCal(row.low));
        if (row.real)
            cells.push_back(makeCal(*row.real));
        cells.push_back(makeCal(row.high));
        if (row.lowReal)
            cells.push_back(makeCal(*row.lowReal));
        // Cells are ordered label, low, [real], high, [lowReal]. Traced for the Auxiliary row:
        // label in column 0, AuxLowCount in 1, AuxHiReal in 2, AuxHiCount in 3, AuxLoReal in 4. A
        // row without a real value puts its high count in column 3.
        const int columns[] = { 0, 1, row.real ? 2 : 3, 3, 4 };
        for (size_t c = 0; c < cells.size(); ++c)
            cg->addWidget(cells[c], r, columns[c]);
        // r runs 1..6, so with two version 7 rows the test r > 4 picks rows 5 and 6 (LFE Inlet and
        // Relative Humidity).
        if (r > rows - kVersion7Rows)
            version7Cells_.insert(version7Cells_.end(), cells.begin(), cells.end());
        ++r;
    }
    // The offset label sits just past the six row labels, at index 6; showVersionLayout renames it
    // for Celsius.
    calLabels_[size_t(rows)] = new QLabel(QStringLiteral("Offset (F)"), calFrame_);
    cg->addWidget(calLabels_[size_t(rows)], r, 0);
    cg->addWidget(makeCal(CalField::Temp1Adjust), r, 1);
    cg->addWidget(makeCal(CalField::Temp2Adjust), r, 2);
    ++r;
    // The temperature probes: style and calibration counts.
    for (int probe = 1; probe <= 2; ++probe) {
        auto* style = new QComboBox(calFrame_);
        style->addItems({ QStringLiteral("R Style"), QStringLiteral("T Style") });
        probeStyles_[size_t(probe - 1)] = style;
        cg->addWidget(new QLabel(QStringLiteral("Probe %1").arg(probe), calFrame_), r, 0);
        cg->addWidget(style, r, 1);
        cg->addWidget(new QLabel(QStringLiteral("T%1 / R%1").arg(probe), calFrame_), r, 2, Qt::AlignRight);
        cg->addWidget(makeCal(probe == 1 ? CalField::Probe1TCal : CalField::Probe2TCal), r, 3);
        cg->addWidget(makeCal(probe == 1 ? CalField::Probe1RCal : CalField::Probe2RCal), r, 4);
        // Combo index 0 (R style) stores kind 1 and index 1 (T style) stores kind 2, directly in
        // the session's calibration.
        connect(style, &QComboBox::currentIndexChanged, this, [this, probe](int i) {
            (probe == 1 ? session_->cal().Temp1Kind : session_->cal().Temp2Kind) = i == 0 ? 1 : 2;
        });
        ++r;
    }
    grid->addWidget(calFrame_, 0, 1, 2, 1);

    auto* live = new QGroupBox(QStringLiteral("Sensor Readings"), page);
    auto* lg = new QGridLayout(live);
    monitorKey_ = new QPushButton(QStringLiteral("Read Sensors"), live);
    connect(monitorKey_, &QPushButton::clicked, this, &frmBenchCal::toggleMonitor);
    lg->addWidget(monitorKey_, 0, 0, 1, 2);
    // Captions and values fill five rows per column pair: channels 0..4 go in columns 0/1 and 5..9
    // in columns 2/3, so c = 7 lands in row 3, columns 2 and 3.
    for (int c = 0; c <= SensorMonitor::kChannels; ++c) {
        lg->addWidget(new QLabel(QString::fromLatin1(kChannelNames[c]), live), 1 + c % 5, 2 * (c / 5));
        readings_[size_t(c)] = new QLabel(QStringLiteral("-"), live);
        readings_[size_t(c)]->setFont(QFont(QStringLiteral("Monospace")));
        lg->addWidget(readings_[size_t(c)], 1 + c % 5, 2 * (c / 5) + 1);
    }
    stats_ = new QLabel(live);
    lg->addWidget(stats_, 6, 0, 1, 4);
    readCal_ = new QPushButton(QStringLiteral("Read Calibration From Flow Com"), live);
    sendCal_ = new QPushButton(QStringLiteral("Send Calibration To Flow Com"), live);
    connect(readCal_, &QPushButton::clicked, this, &frmBenchCal::readElectronicsCalibration);
    connect(sendCal_, &QPushButton::clicked, this, &frmBenchCal::sendElectronicsCalibration);
    lg->addWidget(readCal_, 7, 0, 1, 2);
    lg->addWidget(sendCal_, 7, 2, 1, 2);
    grid->addWidget(live, 2, 0, 1, 2);

    auto* fix = new QHBoxLayout;
    fix->addWidget(new QLabel(tr("Halvard Fix: pause before a version 2 request (seconds)"), page));
    sensorDelay_ = new QDoubleSpinBox(page);
    sensorDelay_->setRange(0, 3);
    sensorDelay_->setSingleStep(0.1);
    // This pause is written to the application state as soon as it changes, within 0..3 s.
    sensorDelay_->setValue(ctx_.state().sensorDelay);
    connect(sensorDelay_, &QDoubleSpinBox::valueChanged, this,
        [this](double v) { ctx_.state().sensorDelay = float(v); });
    fix->addWidget(sensorDelay_);
    fix->addStretch(1);
    grid->addLayout(fix, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* frmBenchCal::buildComputer()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    // Box index 0 is the sensor port, 1 the swirl port and 2 the depression control port.
    PortBox* boxes[] = { &session_->sensorPort, &session_->swirlPort, &session_->dcPort };
    const QList<SerialDeviceInfo> devices = availableSerialDevices();
    for (int which = 0; which < 3; ++which) {
        auto* frame = new QGroupBox(portTitle(which), page);
        auto* h = new QHBoxLayout(frame);
        h->addWidget(new QLabel(QStringLiteral("COM Port Number"), frame));
        auto* b = new QLineEdit(boxes[which]->text, frame);
        b->setMaximumWidth(60);
        portBoxes_[size_t(which)] = b;
        h->addWidget(b);
        connect(b, &QLineEdit::editingFinished, this, [this, which] {
            if (portBoxes_[size_t(which)]->isModified())
                portLeft(which);
        });
        auto* device = new QComboBox(frame);
        // Entry 0 keeps the current mapping; accept records a device only when a later entry is
        // picked.
        device->addItem(tr("(device as mapped)"));
        for (const SerialDeviceInfo& d : devices)
            device->addItem(d.path + QStringLiteral("  ") + d.description, d.path);
        devices_[size_t(which)] = device;
        // The sensor port has no "None" box, so portNone_[0] is never set. For the other two,
        // "None" clears and disables the number box.
        if (which == 0) {
            h->addWidget(device, 1);
        } else {
            auto* none = new QCheckBox(QStringLiteral("None"), frame);
            none->setChecked(boxes[which]->none);
            b->setEnabled(!boxes[which]->none);
            portNone_[size_t(which)] = none;
            h->addWidget(none);
            connect(none, &QCheckBox::toggled, this, [this, which, b](bool on) {
                PortBox* box = which == 1 ? &session_->swirlPort : &session_->dcPort;
                session_->setNone(*box, on);
                b->setEnabled(!on);
                if (on)
                    b->clear();
            });
            h->addWidget(device, 1);
        }
        v->addWidget(frame);
    }
    v->addStretch(1);
    return page;
}

// Leaving General applies the chosen units, so the bench editor and calibration text show them.
// Leaving the hardware tab stores the editor into rows_. Entering Depression Control relays it out
// for the current hardware version.
void frmBenchCal::tabChanged(int index)
{
    if (lastTab_ == 0) {
        // The other tabs show the new units at once.
        session_->applyShownUnits();
        bench_->setUnitSystem(ctx_.state().units.UnitSystem);
        showCalibration();
    }
    if (lastTab_ == 1)
        bench_->store();
    lastTab_ = index;
    if (index == 2)
        showVersionLayout();
}

// Clearing the modified flags means accept only revalidates boxes the operator has typed in since.
// Probe combos are set under signal blockers so their handlers do not write back, with kind 1
// shown as R style.
void frmBenchCal::showCalibration()
{
    for (int f = 0; f < kCalFields; ++f)
        if (QLineEdit* b = calBoxes_[size_t(f)]) {
            b->setText(session_->calText(CalField(f)).trimmed());
            b->setModified(false);
        }
    const SensorCalibration& cal = session_->cal();
    for (int probe = 0; probe < 2; ++probe) {
        const QSignalBlocker block(probeStyles_[size_t(probe)]);
        probeStyles_[size_t(probe)]->setCurrentIndex(
            (probe == 0 ? cal.Temp1Kind : cal.Temp2Kind) == 1 ? 0 : 1);
    }
    const int16_t g[] = { cal.PGain, cal.DGain, cal.YGain };
    for (int i = 0; i < 3; ++i) {
        gains_[size_t(i)]->setText(QString::number(g[i]));
        gains_[size_t(i)]->setModified(false);
    }
}

// Version 8 hides the calibration grid. Electronics that keep their own calibration hide the
// tuning gains, show the Flow Com read/send keys, and lock the temperature offset and probe
// fields. Version 7 shows the humidity and inlet rows and renames Auxiliary to Temperature.
void frmBenchCal::showVersionLayout()
{
    const SensorCalibration& cal = session_->cal();
    const bool own = keepsOwnCalibration(cal.HardwareVer);
    const bool v8 = effectiveVersion(cal.HardwareVer) == 8;
    calFrame_->setVisible(!v8);
    tuningFrame_->setVisible(!own);
    readCal_->setVisible(own);
    sendCal_->setVisible(own);
    for (CalField f : { CalField::Temp1Adjust, CalField::Temp2Adjust, CalField::Probe1TCal,
             CalField::Probe2TCal, CalField::Probe1RCal, CalField::Probe2RCal })
        calBoxes_[size_t(f)]->setEnabled(!own);
    for (QComboBox* style : probeStyles_)
        style->setEnabled(!own);
    const bool v7 = effectiveVersion(cal.HardwareVer) == 7;
    for (QWidget* cell : version7Cells_)
        cell->setVisible(v7);
    const Units& u = ctx_.state().units;
    const bool metric = u.metric();
    // Unit captions of the calibration rows.
    const QString pressure = u.fullMetric() ? QStringLiteral(" (mm)") : QStringLiteral(" (Inches)");
    // The flow row reads in percent unless the bench kind's flow meter reads in inches, and then
    // in mm or inches by unit system.
    const QString flowUnit = !flowReadsInches(BaseBenchKind(session_->chosenKind))
        ? QStringLiteral(" (Percent)")
        : metric ? QStringLiteral(" (mm)")
                 : QStringLiteral(" (Inches)");
    calLabels_[0]->setText(QStringLiteral("Depression") + pressure);
    calLabels_[1]->setText(QStringLiteral("Flow") + flowUnit);
    calLabels_[2]->setText(QStringLiteral("Pitot") + pressure);
    calLabels_[3]->setText(v7 ? QStringLiteral("Temperature") : QStringLiteral("Auxiliary"));
    calLabels_[std::size(kCalRows)]->setText(
        metric ? QStringLiteral("Offset (C)") : QStringLiteral("Offset (F)"));
    // The blocker stops setRange and setValue from running powerChanged and sending motor
    // commands.
    const QSignalBlocker block(power_);
    // Own-calibration electronics take a target depression: 1..253 mm or 0.1..99.9 in. Other
    // electronics take a power level of 0..100 %.
    if (own) {
        powerLabel_->setText(metric ? QStringLiteral("Depr mm") : QStringLiteral("Depr Inch"));
        power_->setDecimals(metric ? 0 : 1);
        power_->setSingleStep(metric ? 1 : 0.1);
        power_->setRange(metric ? 1 : 0.1, metric ? 253 : 99.9);
        power_->setValue(ctx_.state().targetDepression);
    } else {
        powerLabel_->setText(QStringLiteral("Power Level %"));
        power_->setDecimals(1);
        power_->setSingleStep(0.1);
        power_->setRange(0, 100);
        power_->setValue(ctx_.state().project.DprPLv);
    }
}

// The session validates and stores the text. The box is rewritten from the stored gain either way,
// and a refusal beeps and selects the text. The return value lets accept stay open on a bad entry.
bool frmBenchCal::gainLeft(Gain g)
{
    QLineEdit* b = gains_[size_t(g)];
    const bool ok = session_->gainLeft(g, b->text());
    const SensorCalibration& cal = session_->cal();
    b->setText(QString::number(g == Gain::P ? cal.PGain : g == Gain::D ? cal.DGain : cal.YGain));
    b->setModified(false);
    if (!ok) {
        ctx_.prompter().beep();
        b->setFocus();
        b->selectAll();
    }
    return ok;
}

bool frmBenchCal::calLeft(CalField f)
{
    QLineEdit* b = calBoxes_[size_t(f)];
    const bool ok = session_->calLeft(f, b->text());
    b->setText(session_->calText(f).trimmed());
    b->setModified(false);
    if (!ok) {
        ctx_.prompter().beep();
        b->setFocus();
        b->selectAll();
    }
    return ok;
}

bool frmBenchCal::portLeft(int which)
{
    PortBox* box = which == 0 ? &session_->sensorPort : which == 1 ? &session_->swirlPort : &session_->dcPort;
    QLineEdit* b = portBoxes_[size_t(which)];
    const bool ok = session_->portLeft(*box, b->text());
    // The box is rewritten from the session's text for that port, whether or not the entry was
    // accepted.
    b->setText(box->text);
    b->setModified(false);
    if (!ok) {
        ctx_.prompter().beep();
        b->setFocus();
        b->selectAll();
    }
    return ok;
}

// Stopping keeps the timer while a calibration transfer is pending, and keeps the claim while the
// motors run or a transfer is pending. Starting gives each run a fresh SensorMonitor for the
// current hardware version and sends the first request at once.
void frmBenchCal::toggleMonitor()
{
    SensorIO* sio = io();
    if (monitoring_ || !sio) {
        monitoring_ = false;
        monitorKey_->setText(QStringLiteral("Read Sensors"));
        if (!pendingRead_ && !pendingSend_)
            timer_.stop();
        if (!motorsRunning_ && !pendingRead_ && !pendingSend_)
            endClaim();
        return;
    }
    // When the port does not open, the key keeps "Read Sensors" and no timer starts.
    if (!claim())
        return; // reported by the port layer; the key keeps "Read Sensors"
    monitoring_ = true;
    monitor_ = std::make_unique<SensorMonitor>(session_->cal().HardwareVer);
    monitorKey_->setText(QStringLiteral("Stop Reading"));
    sio->SendXmitRequest(0, SensorOwners::kSetup);
    timer_.start();
}

void frmBenchCal::monitorTick()
{
    SensorIO* sio = io();
    if (!sio || !monitor_)
        return;
    // Replies trigger the next request from onFrame; a tick only sends one when the monitor
    // reports it is due.
    if (monitor_->tick())
        sio->SendXmitRequest(0, SensorOwners::kSetup);
}

// Each frame serves one purpose, in priority order: a pending calibration read, then a pending
// send, then live readings. A transfer that finds no valid frame stays pending and is tried on a
// later frame. release ends the claim once nothing else needs the port.
void frmBenchCal::onFrame()
{
    SensorIO* sio = io();
    if (!sio)
        return;
    auto release = [this] {
        if (!monitoring_ && !motorsRunning_ && !pendingRead_ && !pendingSend_) {
            timer_.stop();
            endClaim();
        }
    };
    const int version = effectiveVersion(session_->cal().HardwareVer);
    if (pendingRead_) {
        // Version 6 holds Companion calibration; every other version read here is taken as Flow
        // Com.
        if (version == 6 ? sio->ReadCompanionCal() : sio->ReadFlowComCal()) {
            pendingRead_ = false;
            showCalibration();
        }
        release();
        return;
    }
    if (pendingSend_) {
        if (sio->SendFlowComCalibration())
            pendingSend_ = false;
        release();
        return;
    }
    // Readers update the record in place and leave unset fields alone, so reading starts from the
    // previous frame's values.
    SensorReadings r = last_;
    sio->ReadSensors(r);
    if (r.ReadingStatus == ReadingStatuses::kNothingNew)
        return;
    last_ = r;
    if (!monitoring_ || !monitor_)
        return;
    monitor_->frame(r);
    // The next request goes out only after a frame has arrived, so requests follow replies one to
    // one while monitoring.
    sio->SendXmitRequest(0, SensorOwners::kSetup);
    const Units& u = ctx_.state().units;
    const auto t = monitor_->texts(session_->cal(), u, BaseBenchKind(session_->chosenKind));
    for (int c = 0; c < SensorMonitor::kChannels; ++c)
        readings_[size_t(c)]->setText(t.values[size_t(c)]);
    readings_[SensorMonitor::kChannels]->setText(t.aux);
    const FramerStats& s = sio->stats();
    stats_->setText(QStringLiteral("Frames %1   bad checksums %2   dropped %3")
                        .arg(s.decoded)
                        .arg(s.badChecksums)
                        .arg(s.dropped));
}

void frmBenchCal::readElectronicsCalibration()
{
    startCalibrationTransfer(pendingRead_);
}

void frmBenchCal::sendElectronicsCalibration()
{
    startCalibrationTransfer(pendingSend_);
}

// pending names which transfer to run (pendingRead_ or pendingSend_). A monitor is created when
// missing because monitorTick does nothing without one. The request provokes the frame onFrame
// needs for the transfer.
void frmBenchCal::startCalibrationTransfer(bool& pending)
{
    SensorIO* sio = io();
    if (!sio)
        return;
    if (!claim())
        return;
    pending = true;
    if (!monitor_)
        monitor_ = std::make_unique<SensorMonitor>(session_->cal().HardwareVer);
    sio->SendXmitRequest(0, SensorOwners::kSetup);
    timer_.start();
}

void frmBenchCal::sendMotorBytes(const QByteArray& bytes)
{
    SensorIO* sio = io();
    if (!sio)
        return;
    const SensorCalibration& cal = session_->cal();
    // Motors driven by the electronics get the bytes as a command on the sensor port, where
    // SendToElectronics applies the per-version character doubling.
    if (motorsOnElectronics(cal.HardwareVer)) {
        sio->SendToElectronics(bytes);
        return;
    }
    // The motor controller takes each character twice, 0.08 s apart: on its
    // own port, or on the sensor port when it shares it (not version 8).
    const PacedCommandQueue::Pacing paced { PacedCommandQueue::kCharacterGapMs, true, true };
    if (cal.DCPort == cal.SensorPort && effectiveVersion(cal.HardwareVer) != 8)
        sio->sensorQueue().command(bytes, paced);
    else
        sio->dcQueue().command(bytes, paced);
}

void frmBenchCal::toggleMotors()
{
    SensorIO* sio = io();
    // DCVer 0 means no depression control, so the key does nothing.
    if (!sio || session_->cal().DCVer == 0)
        return;
    if (!claim())
        return;
    motorsRunning_ = !motorsRunning_;
    if (motorsRunning_) {
        // The start command uses the depression decimals of the last frame received; before any
        // frame, last_ still holds its default of 0.
        sendMotorBytes(motorStartBytes(session_->cal(), ctx_.state().project.DprPLv,
            ctx_.state().targetDepression, last_.DepressionDecimals));
        showCalibration(); // gains reset from out-of-range values show
    } else {
        sendMotorBytes(motorStopBytes(session_->cal().HardwareVer));
    }
    motorKey_->setText(motorsRunning_ ? QStringLiteral("Stop Motors") : QStringLiteral("Start Motors"));
}

// The spin box value goes to the target depression or the power level, as in showVersionLayout.
// With motors running, version 6 gets the first three bytes of a fresh start command; other
// own-calibration versions get nothing, and the rest get a power-level command.
void frmBenchCal::powerChanged()
{
    AppState& st = ctx_.state();
    const bool own = keepsOwnCalibration(session_->cal().HardwareVer);
    if (own)
        st.targetDepression = float(power_->value());
    else
        st.project.DprPLv = float(power_->value());
    if (!motorsRunning_)
        return;
    if (own) {
        if (effectiveVersion(session_->cal().HardwareVer) == 6) {
            const QByteArray start
                = motorStartBytes(session_->cal(), 0, st.targetDepression, last_.DepressionDecimals);
            sendMotorBytes(start.left(3));
        }
    } else {
        sendMotorBytes(powerLevelCommand(st.project.DprPLv));
    }
}

void frmBenchCal::stopAll()
{
    timer_.stop();
    monitoring_ = false;
    pendingRead_ = false;
    pendingSend_ = false;
    SensorIO* sio = io();
    if (!sio)
        return;
    // The handler is cleared before the stop command is queued. endClaim then waits for that
    // command to leave before closing.
    sio->setOwnerHandler(SensorOwners::kSetup, {});
    if (motorsRunning_) {
        sendMotorBytes(motorStopBytes(session_->cal().HardwareVer));
        motorsRunning_ = false;
    }
    endClaim();
}

namespace {
// The port hands written bytes to the system only from the event loop, and
// closing drops what it still holds: the claim ends this long after the
// queues are empty.
constexpr int kFlushMs = 100;

// The bytes still queued (motor stop, calibration registers) leave before the
// claim ends; a claim taken again meanwhile is left alone.
void closeWhenIdle(SensorIO* sio, IoScheduler& scheduler, std::shared_ptr<int> generation, int claimed)
{
    // The generation counter is shared so that scheduled callbacks can still read it after the
    // dialog is gone. When claim has reopened the port since, the counter has moved on: a close
    // planned at 3 sees 4 and leaves the new claim alone.
    if (*generation != claimed)
        return;
    // Each queue with bytes pending defers the check until that queue is idle; the check then runs
    // again from the start, so both queues are empty before the flush wait begins.
    for (PacedCommandQueue* q : { &sio->sensorQueue(), &sio->dcQueue() })
        if (q->pending()) {
            q->whenIdle([sio, &scheduler, generation, claimed] {
                closeWhenIdle(sio, scheduler, generation, claimed);
            });
            return;
        }
    scheduler.after(kFlushMs, [sio, generation, claimed] {
        if (*generation == claimed)
            sio->CloseSensorComPort(SensorOwners::kSetup);
    });
}
} // namespace

void frmBenchCal::endClaim()
{
    SensorIO* sio = io();
    if (!claimed_ || !sio)
        return;
    claimed_ = false;
    // The current generation is captured here; a later claim increments it, which cancels this
    // close.
    closeWhenIdle(sio, services_.scheduler, claimGeneration_, *claimGeneration_);
}

bool frmBenchCal::claim()
{
    SensorIO* sio = io();
    if (!sio)
        return false;
    // The handler is installed on every call, because stopAll clears it even while a claim could
    // be reused.
    sio->setOwnerHandler(SensorOwners::kSetup, [this] { onFrame(); });
    if (claimed_)
        return true;
    // The generation is bumped only when a new claim is opened, which cancels any close still
    // pending from an earlier endClaim.
    ++*claimGeneration_;
    // The open is not quiet, so a failure reaches the operator through the port layer's warning.
    claimed_ = sio->OpenSensorComPort(SensorOwners::kSetup, false, 0);
    return claimed_;
}

void frmBenchCal::accept()
{
    // Every box still marked modified is validated first; any refusal returns with the dialog open
    // and focus on that box.
    for (int f = 0; f < kCalFields; ++f)
        if (calBoxes_[size_t(f)] && calBoxes_[size_t(f)]->isModified() && !calLeft(CalField(f)))
            return;
    for (int g = 0; g < 3; ++g)
        if (gains_[size_t(g)]->isModified() && !gainLeft(Gain(g)))
            return;
    for (int p = 0; p < 3; ++p)
        if (portBoxes_[size_t(p)]->isModified() && !portLeft(p))
            return;
    bench_->store();
    for (int i = 0; i < kBenchKindCount; ++i)
        session_->table().rows[size_t(i)] = rows_[BenchIDNo(i)];
    session_->chosenKind = bench_->kind();
    stopAll();
    // The calibration before saving is kept so the port settings can be compared afterwards.
    const SensorCalibration before = session_->cal();
    // Units are compared against those at opening, not against the state, which tabChanged may
    // already have updated.
    const bool unitsChanged = session_->shownUnits.UnitSystem != session_->opening().units.UnitSystem;
    QString error;
    AppState& st = ctx_.state();
    // A save failure is shown and the dialog stays open.
    if (!session_->ok(st.DataRoot + QLatin1String(kSensorCalibrationFileName), &error)) {
        ctx_.prompter().message(error, MessageIcon::Warning);
        return;
    }
    // A device picked for a port number is remembered for that number.
    const SensorCalibration& after = session_->cal();
    bool devicePicked = false;
    for (int which = 0; which < 3; ++which) {
        QComboBox* device = devices_[size_t(which)];
        const std::optional<int> number = portNumberOf(which, after);
        if (device->currentIndex() > 0 && number) {
            setSerialDevicePath(*number, device->currentData().toString());
            devicePicked = true;
        }
    }
    // SensorIO is reopened only when a port number, the DC version or the active bench changed, or
    // a device was mapped.
    if (services_.reopenSensorIO
        && (after.SensorPort != before.SensorPort || after.SwirlPort != before.SwirlPort
            || after.DCPort != before.DCPort || after.DCVer != before.DCVer
            || session_->opening().active.ActiveBenchID != services_.activeBench.ActiveBenchID
            || devicePicked))
        services_.reopenSensorIO();
    if (unitsChanged)
        ctx_.notifier().unitsChanged();
    QDialog::accept();
}

void frmBenchCal::reject()
{
    // Stopping first ends motor commands and the claim before the session restores the settings
    // held at opening.
    stopAll();
    session_->cancel();
    QDialog::reject();
}

void EditBench(AppContext& ctx, BenchServices services, QWidget* parent, std::function<void(bool)> done)
{
    auto* w = new frmBenchCal(ctx, std::move(services), parent);
    // The dialog deletes itself when closed; done receives true only for OK, and is skipped when
    // empty.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(w, &QDialog::finished, w, [done](int r) {
        if (done)
            done(r == QDialog::Accepted);
    });
    // open() shows the dialog window-modal and returns at once; the result arrives through
    // finished.
    w->open();
}

} // namespace parvane::bench
