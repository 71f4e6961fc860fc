/*
 * One modal dialog serves two modes: with a SetupEditor it picks and edits the stored setups and
 * heads, and with a TestDetails it edits one test. cond() and headCond() choose the condition the
 * boxes edit. Each line edit is made by makeBox and kept in bound_ with its FieldRef, so
 * showSetup, showHead and showHumidity fill the boxes through showField and leaveBox reads them
 * back through takeField. filling_ is set while the code itself changes widgets, so their change
 * signals do not write back into the condition; database work runs through guard, which turns a
 * DbError into a warning and a false result.
 */
#include "setups/TestSetupPick.h"

#include "bench/BenchRangeEditor.h"
#include "core/AppContext.h"
#include "core/frmMessage.h"
#include "database/CustomNames.h"
#include "database/MasterList.h"
#include "setups/ValveSketch.h"
#include "setups/WarningPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parvane::setups {

namespace {

constexpr int kSetupHelpTopic = 40;
// Stored column widths are in twips: 2250 twips divided by 15 is 150 pixels.
constexpr int kTwipsPerPixel = 15;

// Each text's position is the value it stands for: the swirl index is stored as SwirlTumble, the
// standard flow index as StdFlowMethod and the plane index as the plane kind.
const char* const kSwirlTexts[] = { "None Used", "Swirl Used", "Tumble Used" };
const char* const kStdFlowTexts[] = { "Round Pipe", "Wedge Intake", "Hemi & Exhaust", "Orifice" };
const char* const kPlaneTexts[] = { "Not Used", "Rectangular", "Open Rectangular", "Circular" };
// The three texts follow edgeIndex, which maps the stored edge value onto them.
const char* const kEdgeTexts[] = { "Sharp", "Break", "Radius" };

QComboBox* comboOf(std::initializer_list<const char*> texts, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    for (const char* t : texts)
        c->addItem(QString::fromUtf8(t));
    return c;
}

// Edge: 0 sharp, 2 radius, any other value a break.
int edgeIndex(uint8_t edge)
{
    // Any value other than 0 and 2 shows as a break, so a stored 5 selects "Break".
    return edge == 0 ? 0 : edge == 2 ? 2 : 1;
}

} // namespace

TestSetupPick::TestSetupPick(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    // The editor reads the database here, so this constructor can throw a DbError, which
    // EditTestSetup catches.
    editor_ = std::make_unique<SetupEditor>(ctx.state().databaseFile, ctx.state().project.TSetupID);
    build();
}

TestSetupPick::TestSetupPick(AppContext& ctx, FlowTest& test, int position, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    // Details mode has no editor_; every editor_ use below is guarded by mode or happens in
    // editor-only code.
    details_ = std::make_unique<TestDetails>(test, position);
    build();
}

TestSetupPick::~TestSetupPick() = default;

TestCondition& TestSetupPick::cond()
{
    // In details mode setup and head boxes edit the same working condition; the editor keeps a
    // separate condition for the highlighted head.
    return details_ ? details_->working : editor_->working();
}

TestCondition& TestSetupPick::headCond()
{
    return details_ ? details_->working : editor_->workingHead();
}

QLineEdit* TestSetupPick::box(Field f, int index) const
{
    // Linear search over every bound box; nullptr when no box was made for that field and index,
    // as for the conditions fields in editor mode.
    for (const Bound& b : bound_)
        if (b.ref.field == f && b.ref.index == index)
            return b.box;
    return nullptr;
}

QLineEdit* TestSetupPick::makeBox(Field f, int index, bool head)
{
    auto* box = new QLineEdit(this);
    // The name carries the field's number and the index, so the Fudge Factor box, field 1, is
    // "txtField1_0".
    box->setObjectName(QStringLiteral("txtField%1_%2").arg(int(f)).arg(index));
    const FieldDef& d = fieldDef(f);
    if (d.conv != Conv::Text) {
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(120);
    } else {
        box->setMinimumWidth(160);
    }
    // The intake flag is only a placeholder: head boxes get the shown side (headIntake_) each time
    // they are filled or read.
    bound_.push_back({ box, { f, index, true }, head });
    connect(box, &QLineEdit::editingFinished, this, [this, box] {
        // Only typed changes are taken, and never while the dialog is filling boxes itself.
        if (!filling_ && box->isModified())
            leaveBox(box);
    });
    return box;
}

void TestSetupPick::build()
{
    const bool det = details_ != nullptr;
    fx_.units = ctx_.state().units;
    fx_.installationCustomer = ctx_.state().InstallationCustomer;
    setObjectName(QStringLiteral("TestSetupPick"));
    setWindowTitle(det ? tr("Edit Test Details") : tr("Pick & Edit Test Setups"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    // The kind is read once, when the dialog is built, to decide the pages.
    const bool carb = cond().Kind == testkind::Carburetor;
    if (det)
        tabs_->addTab(buildConditionsPage(), QStringLiteral("Conditions "));
    tabs_->addTab(buildSetupPage(), det ? QStringLiteral("Test Setup") : QStringLiteral(" Test Setups "));
    tabs_->addTab(buildCustomPage(), QStringLiteral(" Custom Details "));
    // The head page is always built, even when hidden, so its boxes, edge list and sketch exist
    // for showHead.
    QWidget* headPage = buildHeadPage();
    if (!det)
        tabs_->addTab(headPage, QStringLiteral(" Head Setups "));
    else if (!carb)
        tabs_->addTab(headPage, QStringLiteral("Head"));
    else
        headPage->hide();
    if (det) {
        // The bench page exists only in details mode, so bench_ is null in the editor.
        bench_ = new bench::BenchRangeEditor(this);
        bench_->refused = [this] { ctx_.prompter().beep(); };
        bench_->setKinds(details_->benchKindChoices(), benchKindCaption);
        bench_->setTable(&details_->benchTable);
        bench_->setUnitSystem(fx_.units.UnitSystem);
        bench_->showKind(details_->benchKind);
        tabs_->addTab(bench_, QStringLiteral(" Bench "));
    }

    auto* buttons = new QHBoxLayout;
    if (det) {
        auto add = [&](const QString& text, auto fn) {
            auto* b = new QPushButton(text, this);
            connect(b, &QPushButton::clicked, this, fn);
            buttons->addWidget(b);
        };
        add(tr("Copy to Master Setups List"),
            [this] { startTransfer(MasterListTransfer::Mode::ReplaceSetup); });
        add(tr("Copy to Master Head List"), [this] { startTransfer(MasterListTransfer::Mode::ReplaceHead); });
        add(tr("Copy Head  from Master List"), [this] { startTransfer(MasterListTransfer::Mode::TakeHead); });
        add(tr("Color"), [this] { chooseColor(); });
    }
    buttons->addStretch(1);
    auto* box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(box, &QDialogButtonBox::accepted, this, &TestSetupPick::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TestSetupPick::reject);
    connect(box, &QDialogButtonBox::helpRequested, this, [this] { ctx_.help().show(kSetupHelpTopic); });
    buttons->addWidget(box);
    layout->addLayout(buttons);

    // Refusals such as "nothing to paste" are shown through this panel rather than a message box.
    warning_ = new WarningPanel(ctx_.prompter(), this);

    // Only the editor has lists; they are filled before the first showSetup so the highlighted
    // rows are set.
    if (editor_) {
        fillSetupsList();
        fillHeadsList();
        const ProjectSettings& p = ctx_.state().project;
        // The stored widths, but never narrower than a readable name.
        auto width = [](float twips, int least) { return std::max(int(twips / kTwipsPerPixel), least); };
        setupsList_->setColumnWidth(0, width(p.SUCW0, 150));
        setupsList_->setColumnWidth(1, width(p.SUCW1, 100));
        headsList_->setColumnWidth(0, width(p.HdCW0, 150));
        headsList_->setColumnWidth(1, width(p.HdCW1, 100));
    }
    // Boxes get their values only after every page exists, since showSetup and showHead reach
    // widgets on several pages.
    showSetup();
    showHead();
    tabs_->setCurrentIndex(0);
    resize(980, 680);
}

QWidget* TestSetupPick::buildConditionsPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // Date, time, notes, customer and operator are read back from these widgets only in accept,
    // not as they change.
    date_ = new QDateEdit(details_->date, page);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setMaximumWidth(160);
    form->addRow(tr("Date"), date_);
    time_ = new QLineEdit(details_->time, page);
    time_->setMaximumWidth(160);
    form->addRow(tr("Time"), time_);
    form->addRow(QLatin1String(fieldDef(Field::Barometer).label), makeBox(Field::Barometer));
    byHumidity_ = new QRadioButton(tr("Relative Humidity"), page);
    byWetBulb_ = new QRadioButton(tr("Wet Bulb"), page);
    auto* method = new QHBoxLayout;
    method->addWidget(byHumidity_);
    method->addWidget(byWetBulb_);
    form->addRow(tr("Humidity"), method);
    form->addRow(QLatin1String(fieldDef(Field::Humidity).label), makeBox(Field::Humidity));
    form->addRow(QLatin1String(fieldDef(Field::WetBulb).label), makeBox(Field::WetBulb));
    form->addRow(QStringLiteral("Dry Bulb (Ambient Temperature)"), makeBox(Field::DryBulb));
    // Only byHumidity_ is connected: both buttons share a parent, so choosing wet bulb unchecks it
    // and one signal covers both choices.
    auto methodChosen = [this] {
        if (filling_)
            return;
        details_->working.HumidityMethod = byHumidity_->isChecked();
        // Humidity is recomputed from the newly chosen method before the boxes are shown again.
        details_->working.CalcHumidity();
        showHumidity();
    };
    connect(byHumidity_, &QRadioButton::toggled, this, methodChosen);

    // Typing a name that is not listed adds it on OK (and only then).
    customer_ = new QComboBox(page);
    operator_ = new QComboBox(page);
    for (QComboBox* c : { customer_, operator_ }) {
        c->setEditable(true);
        // NoInsert keeps typed names out of the list; accept adds them to the database through
        // quickEntry.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaximumWidth(360);
    }
    form->addRow(tr("Customer"), customer_);
    form->addRow(tr("Operator"), operator_);
    // A failing read only warns: the lists stay empty and the dialog still opens.
    try {
        db::Database db = db::Database::open(ctx_.state().databaseFile, db::OpenMode::ReadOnly);
        customerChoices_ = database::customerChoices(db);
        operatorChoices_ = database::operatorChoices(db);
    } catch (const db::DbError& e) {
        ctx_.prompter().message(e.text(), MessageIcon::Warning);
    }
    // Starting at -1 leaves the box blank when the test's customer or operator is not listed.
    // Customers are matched by id, operators by text.
    customer_->setCurrentIndex(-1);
    operator_->setCurrentIndex(-1);
    for (const database::Choice& c : customerChoices_) {
        customer_->addItem(c.text);
        if (c.id == details_->test().CustomerID)
            customer_->setCurrentIndex(customer_->count() - 1);
    }
    for (const database::Choice& c : operatorChoices_) {
        operator_->addItem(c.text);
        if (c.text == details_->test().Operator)
            operator_->setCurrentIndex(operator_->count() - 1);
    }
    notes_ = new QPlainTextEdit(details_->notes, page);
    notes_->setFont(QFont(QStringLiteral("Monospace")));
    form->addRow(tr("Notes"), notes_);
    return page;
}

QWidget* TestSetupPick::buildSetupPage()
{
    const bool det = details_ != nullptr;
    auto* page = new QWidget(this);
    auto* outer = new QHBoxLayout(page);
    if (!det) {
        auto* left = new QVBoxLayout;
        setupsList_ = new QTreeWidget(page);
        setupsList_->setObjectName(QStringLiteral("lstSetups"));
        setupsList_->setHeaderLabels({ tr("Name"), tr("Kind") });
        setupsList_->setRootIsDecorated(false);
        setupsList_->setMinimumWidth(260);
        left->addWidget(setupsList_, 1);
        auto* row = new QHBoxLayout;
        // Each button calls the member function paired with its text.
        for (auto [text, fn] : { std::pair { "New Setup", &TestSetupPick::newSetup },
                 std::pair { "Copy", &TestSetupPick::copySetup },
                 std::pair { "Paste", &TestSetupPick::pasteSetup },
                 std::pair { "Delete", &TestSetupPick::deleteSetup } }) {
            auto* b = new QPushButton(tr(text), page);
            connect(b, &QPushButton::clicked, this, fn);
            row->addWidget(b);
        }
        left->addLayout(row);
        outer->addLayout(left);
        connect(setupsList_, &QTreeWidget::currentItemChanged, this, [this] {
            if (filling_)
                return;
            guard([this] {
                // A pending edit is taken first, so it goes into the setup being left before the
                // highlight moves to the new row.
                takeFocusedBox();
                editor_->highlight(setupsList_->indexOfTopLevelItem(setupsList_->currentItem()));
                showSetup();
            });
        });
    }

    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* v = new QVBoxLayout(inner);
    auto* form = new QFormLayout;
    nameLabel_ = new QLabel(det ? tr("Test Name") : tr("Setup Name"), inner);
    form->addRow(nameLabel_, makeBox(Field::Name));
    kind_ = new QComboBox(inner);
    kind_->setObjectName(QStringLiteral("cmbTestType"));
    form->addRow(tr("Test Type"), kind_);
    // kindChosen rebuilds the page, since the visible frames depend on the kind.
    connect(kind_, &QComboBox::currentIndexChanged, this, &TestSetupPick::kindChosen);
    weather_ = new QCheckBox(tr("Weather Correct (SF Benches)"), inner);
    form->addRow(QString(), weather_);
    connect(weather_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            cond().WeatherCorrection = on;
    });
    swirl_ = comboOf({ kSwirlTexts[0], kSwirlTexts[1], kSwirlTexts[2] }, inner);
    form->addRow(tr("Swirl / Tumble"), swirl_);
    connect(swirl_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_)
            cond().SwirlTumble = int16_t(i);
    });
    auto* fudge = new QHBoxLayout;
    fudge->addWidget(makeBox(Field::FudgeFactor));
    auto* calcButton = new QPushButton(tr("Calc"), inner);
    fudge->addWidget(calcButton);
    fudge->addStretch(1);
    form->addRow(QLatin1String(fieldDef(Field::FudgeFactor).label), fudge);
    form->addRow(QLatin1String(fieldDef(Field::PitotPerLift).label), makeBox(Field::PitotPerLift));
    form->addRow(QLatin1String(fieldDef(Field::Leakage).label), makeBox(Field::Leakage));
    ldRatio_ = new QCheckBox(tr("Use Lift/Diameter Ratio"), inner);
    form->addRow(QString(), ldRatio_);
    connect(ldRatio_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        cond().UseLDRatio = on;
        // Every setup box is shown again so they all reflect the new choice.
        showSetup();
    });
    stdFlowRow_ = new QWidget(inner);
    auto* sf = new QHBoxLayout(stdFlowRow_);
    sf->setContentsMargins(0, 0, 0, 0);
    stdFlow_
        = comboOf({ kStdFlowTexts[0], kStdFlowTexts[1], kStdFlowTexts[2], kStdFlowTexts[3] }, stdFlowRow_);
    sf->addWidget(new QLabel(tr("Standard Flow Method"), stdFlowRow_));
    sf->addWidget(stdFlow_);
    intake_ = new QRadioButton(tr("Intake"), stdFlowRow_);
    exhaust_ = new QRadioButton(tr("Exhaust"), stdFlowRow_);
    sf->addWidget(intake_);
    sf->addWidget(exhaust_);
    sf->addStretch(1);
    form->addRow(stdFlowRow_);
    connect(stdFlow_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_)
            cond().StdFlowMethod = i;
    });
    // As with humidity, only the intake button is connected; choosing exhaust unchecks it and
    // gives false.
    connect(intake_, &QRadioButton::toggled, this, [this](bool on) {
        if (filling_)
            return;
        cond().IsIntake = on;
        showHeadFrame();
    });
    cylinderRow_ = new QWidget(inner);
    auto* cyl = new QHBoxLayout(cylinderRow_);
    cyl->setContentsMargins(0, 0, 0, 0);
    cyl->addWidget(new QLabel(QLatin1String(fieldDef(Field::CylinderNo).label), cylinderRow_));
    cyl->addWidget(makeBox(Field::CylinderNo));
    cyl->addStretch(1);
    form->addRow(cylinderRow_);
    // The cylinder number is edited only for a single test, not for a stored setup.
    cylinderRow_->setVisible(det);
    v->addLayout(form);

    // The flow adjustment calculator.
    calc_ = new QGroupBox(QStringLiteral(" Flow Adjustment Calculator "), inner);
    auto* cg = new QGridLayout(calc_);
    auto* text = new QLabel(tr("Use this calculator to find the Adjustment Factor to convert flow at one "
                               "depression to flow at another depression."),
        calc_);
    text->setWordWrap(true);
    cg->addWidget(text, 0, 0, 1, 4);
    calcFrom_ = new QLineEdit(calc_);
    calcTo_ = new QLineEdit(calc_);
    calcResult_ = new QLineEdit(calc_);
    calcResult_->setReadOnly(true);
    cg->addWidget(new QLabel(tr("FROM"), calc_), 1, 0);
    cg->addWidget(calcFrom_, 1, 1);
    cg->addWidget(new QLabel(tr("TO"), calc_), 1, 2);
    cg->addWidget(calcTo_, 1, 3);
    cg->addWidget(new QLabel(tr("ADJUSTMENT"), calc_), 2, 0);
    cg->addWidget(calcResult_, 2, 1);
    auto* use = new QPushButton(tr("Use"), calc_);
    auto* close = new QPushButton(tr("CLOSE"), calc_);
    cg->addWidget(use, 2, 2);
    cg->addWidget(close, 2, 3);
    connect(calcFrom_, &QLineEdit::editingFinished, this, &TestSetupPick::calculate);
    connect(calcTo_, &QLineEdit::editingFinished, this, &TestSetupPick::calculate);
    connect(close, &QPushButton::clicked, calc_, &QWidget::hide);
    connect(calcButton, &QPushButton::clicked, calc_, &QWidget::show);
    // An empty result does nothing; otherwise the result goes through leaveBox, so it is checked
    // and stored exactly like typed text.
    connect(use, &QPushButton::clicked, this, [this] {
        if (calcResult_->text().isEmpty())
            return;
        QLineEdit* fudgeBox = box(Field::FudgeFactor);
        fudgeBox->setText(calcResult_->text());
        leaveBox(fudgeBox);
    });
    calc_->hide();
    v->addWidget(calc_);

    // Test points of a test by lift or by depression.
    liftFrame_ = new QGroupBox(tr("Test Points"), inner);
    auto* lg = new QGridLayout(liftFrame_);
    for (int i = 1; i <= 24; ++i) {
        // The 24 points fill three column pairs of 8 rows: point 10 goes to row 1, label in column
        // 2 and box in column 3.
        lg->addWidget(new QLabel(QString::number(i), liftFrame_), (i - 1) % 8, 2 * ((i - 1) / 8));
        lg->addWidget(makeBox(Field::Lift, i), (i - 1) % 8, 2 * ((i - 1) / 8) + 1);
    }
    lg->setColumnStretch(6, 1);
    v->addWidget(liftFrame_);

    // A carburetor.
    carbFrame_ = new QGroupBox(tr("Carburetor"), inner);
    auto* cf = new QGridLayout(carbFrame_);
    int r = 0;
    for (Field f : { Field::CarbDescription, Field::CarbMfg, Field::CarbModelNo, Field::CarbSerialNo,
             Field::CarbVenturis }) {
        cf->addWidget(new QLabel(QLatin1String(fieldDef(f).label), carbFrame_), r, 0);
        cf->addWidget(makeBox(f), r++, 1);
    }
    jetKind_ = comboOf({ "Holley Jets", "Precision Jets" }, carbFrame_);
    cf->addWidget(jetKind_, r, 0);
    cf->addWidget(makeBox(Field::CarbJetSize), r++, 1);
    connect(jetKind_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_)
            return;
        cond().CarbJetMethod = i == 0;
        showSetup();
    });
    for (Field f : { Field::CarbAirBleed, Field::CarbRestrictor }) {
        cf->addWidget(new QLabel(QLatin1String(fieldDef(f).label), carbFrame_), r, 0);
        cf->addWidget(makeBox(f), r++, 1);
    }
    cf->addWidget(new QLabel(QStringLiteral(" Primary "), carbFrame_), 0, 2);
    cf->addWidget(new QLabel(QStringLiteral(" Secondary "), carbFrame_), 0, 3);
    const std::array primary { Field::CarbPrimaryVenturi, Field::CarbPrimaryBody, Field::CarbPrimaryBoosterID,
        Field::CarbPrimaryBoosterOD };
    const std::array secondary { Field::CarbSecondaryVenturi, Field::CarbSecondaryBody,
        Field::CarbSecondaryBoosterID, Field::CarbSecondaryBoosterOD };
    for (size_t i = 0; i < primary.size(); ++i) {
        // Each row shows the primary box in column 2, the secondary box in column 3 and the shared
        // label in column 4.
        cf->addWidget(new QLabel(QLatin1String(fieldDef(primary[i]).label), carbFrame_), int(i) + 1, 4);
        cf->addWidget(makeBox(primary[i]), int(i) + 1, 2);
        cf->addWidget(makeBox(secondary[i]), int(i) + 1, 3);
    }
    cf->addWidget(new QLabel(tr("Depressions"), carbFrame_), 6, 2);
    for (int i = 1; i <= 6; ++i)
        cf->addWidget(makeBox(Field::Lift, 100 + i), 6 + (i + 1) / 2, 2 + (i + 1) % 2);
    v->addWidget(carbFrame_);

    // A port-map layout.
    mapFrame_ = new QGroupBox(QStringLiteral(" Map Definition "), inner);
    auto* mg = new QGridLayout(mapFrame_);
    mg->addWidget(new QLabel(tr("Plane"), mapFrame_), 0, 0);
    mg->addWidget(new QLabel(tr("Shape"), mapFrame_), 0, 1);
    mg->addWidget(new QLabel(tr("Row/Wall"), mapFrame_), 0, 2);
    mg->addWidget(new QLabel(tr("Column/Center"), mapFrame_), 0, 3);
    for (int p = 1; p <= TestCondition::kPlanes; ++p) {
        mg->addWidget(new QLabel(QString::number(p), mapFrame_), p, 0);
        planeKind_[size_t(p)]
            = comboOf({ kPlaneTexts[0], kPlaneTexts[1], kPlaneTexts[2], kPlaneTexts[3] }, mapFrame_);
        mg->addWidget(planeKind_[size_t(p)], p, 1);
        mg->addWidget(makeBox(Field::PlaneWallRow, p), p, 2);
        mg->addWidget(makeBox(Field::PlaneCenterCol, p), p, 3);
        connect(planeKind_[size_t(p)], &QComboBox::currentIndexChanged, this, [this, p](int i) {
            if (!filling_)
                cond().setPlaneKind(p, i);
        });
    }
    v->addWidget(mapFrame_);

    // The head of the setup, read only.
    headFrame_ = new QGroupBox(QStringLiteral(" Head "), inner);
    auto* hf = new QVBoxLayout(headFrame_);
    if (!det) {
        headChoice_ = new QComboBox(headFrame_);
        headChoice_->setObjectName(QStringLiteral("cmbHead"));
        hf->addWidget(headChoice_);
        // Only the editor can change the setup's head; the head frame is then redrawn from the
        // chosen head.
        connect(headChoice_, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (filling_)
                return;
            editor_->chooseHead(i);
            showHeadFrame();
        });
    }
    headFrameText_ = new QLabel(headFrame_);
    headFrameText_->setFont(QFont(QStringLiteral("Monospace")));
    headFrameText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hf->addWidget(headFrameText_);
    v->addWidget(headFrame_);
    v->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    return page;
}

QWidget* TestSetupPick::buildCustomPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // The 26 custom fields fill two column pairs of 13 rows, each caption taken from the
    // installation's custom data names.
    for (int i = 1; i <= TestCondition::kCustomData; ++i) {
        const QString caption = database::customDataCaption(ctx_.state().CustomDataNames, i);
        grid->addWidget(new QLabel(caption, page), (i - 1) % 13, 2 * ((i - 1) / 13));
        QLineEdit* b = makeBox(Field::CustomData, i);
        // Typing is limited to 12 characters in these boxes.
        b->setMaxLength(12);
        grid->addWidget(b, (i - 1) % 13, 2 * ((i - 1) / 13) + 1);
    }
    return page;
}

QWidget* TestSetupPick::buildHeadPage()
{
    auto* page = new QWidget(this);
    auto* outer = new QHBoxLayout(page);
    // Lists and their buttons appear only in the editor; in details mode the page shows just the
    // test's own head.
    if (editor_) {
        auto* left = new QVBoxLayout;
        headsList_ = new QTreeWidget(page);
        headsList_->setObjectName(QStringLiteral("lstHeads"));
        headsList_->setHeaderLabels({ tr("Description"), tr("Model No.") });
        headsList_->setRootIsDecorated(false);
        headsList_->setMinimumWidth(260);
        left->addWidget(headsList_, 1);
        auto* row = new QHBoxLayout;
        for (auto [text, fn] : { std::pair { "New Head", &TestSetupPick::newHead },
                 std::pair { "Copy", &TestSetupPick::copyHead },
                 std::pair { "Paste", &TestSetupPick::pasteHead },
                 std::pair { "Delete", &TestSetupPick::deleteHead } }) {
            auto* b = new QPushButton(tr(text), page);
            connect(b, &QPushButton::clicked, this, fn);
            row->addWidget(b);
        }
        left->addLayout(row);
        outer->addLayout(left);
        connect(headsList_, &QTreeWidget::currentItemChanged, this, [this] {
            if (filling_)
                return;
            guard([this] {
                takeFocusedBox();
                editor_->highlightHead(headsList_->indexOfTopLevelItem(headsList_->currentItem()));
                showHead();
            });
        });
    }
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    for (Field f : { Field::HeadDescription, Field::HeadMfg, Field::HeadModelNo, Field::HeadSerialNo })
        form->addRow(QLatin1String(fieldDef(f).label), makeBox(f, 0, true));
    auto* locked = new QCheckBox(tr("Locked  (can not edit)"), page);
    form->addRow(QString(), locked);
    auto* side = new QHBoxLayout;
    showIntake_ = new QRadioButton(tr("Show Intake"), page);
    showExhaust_ = new QRadioButton(tr("Show Exhaust"), page);
    showIntake_->setChecked(true);
    side->addWidget(showIntake_);
    side->addWidget(showExhaust_);
    side->addStretch(1);
    form->addRow(side);
    connect(showIntake_, &QRadioButton::toggled, this, [this](bool on) {
        // A pending edit is taken before the side flips, so it lands on the side it was typed for.
        takeFocusedBox();
        headIntake_ = on;
        showHead();
    });
    right->addLayout(form);

    auto* valve = new QGroupBox(tr("Valve"), page);
    auto* vg = new QGridLayout(valve);
    const std::array fields { Field::ValvesPer, Field::VDia, Field::StemDia, Field::ProfileDia,
        Field::InnerDia, Field::SeatAngle, Field::SeatWidth, Field::ProfileLength, Field::ProfileTaper,
        Field::EdgeRadius, Field::BackcutWidth, Field::BackcutAngle, Field::Margin, Field::BackAngle,
        Field::BackRadius };
    int r = 0;
    // The 15 valve fields fill two column pairs of 8 rows: field 9 (EdgeRadius) goes to row 1,
    // columns 2 and 3, which leaves row 7 of that pair free for the edge list.
    for (Field f : fields) {
        vg->addWidget(new QLabel(QLatin1String(fieldDef(f).label), valve), r % 8, 2 * (r / 8));
        vg->addWidget(makeBox(f, 0, true), r % 8, 2 * (r / 8) + 1);
        ++r;
    }
    edge_ = comboOf({ kEdgeTexts[0], kEdgeTexts[1], kEdgeTexts[2] }, valve);
    vg->addWidget(new QLabel(tr("Edge"), valve), 7, 2);
    vg->addWidget(edge_, 7, 3);
    // In the editor an edge change is written to the highlighted head row at once, like the head
    // texts.
    connect(edge_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_)
            return;
        (headIntake_ ? headCond().HeadIntake : headCond().HeadExhaust).Edge = uint8_t(i);
        if (editor_)
            guard([this] { editor_->storeHighlightedHead(); });
    });
    for (int i = 1; i <= 4; ++i) {
        vg->addWidget(new QLabel(QStringLiteral("Cross Sectional Area %1").arg(i), valve), 7 + i, 0);
        vg->addWidget(makeBox(Field::XArea, i, true), 7 + i, 1);
    }
    sketch_ = new ValveSketch(valve);
    // The sketch spans rows 8 to 11 beside the four cross-sectional areas.
    vg->addWidget(sketch_, 8, 2, 4, 2);
    right->addWidget(valve);
    right->addStretch(1);
    outer->addLayout(right, 1);
    return page;
}

void TestSetupPick::fillSetupsList()
{
    // filling_ stops the currentItemChanged signals raised by clear and setCurrentItem from moving
    // the editor's highlight.
    filling_ = true;
    setupsList_->clear();
    for (const SetupListRow& row : editor_->setups()) {
        auto* item = new QTreeWidgetItem({ row.name, kindCaption(row.kind) });
        // The hidden columns travel with the row.
        item->setData(0, Qt::UserRole, row.keys.id);
        item->setData(0, Qt::UserRole + 1, row.keys.headId);
        item->setData(0, Qt::UserRole + 2, row.keys.carbId);
        item->setData(0, Qt::UserRole + 3, row.keys.mapId);
        setupsList_->addTopLevelItem(item);
    }
    setupsList_->setCurrentItem(setupsList_->topLevelItem(editor_->highlighted()));
    filling_ = false;
}

void TestSetupPick::fillHeadsList()
{
    filling_ = true;
    headsList_->clear();
    // The head list and the head choice list are filled from the same rows in the same order, so
    // index i means the same head in both.
    headChoice_->clear();
    for (const HeadListRow& h : editor_->heads()) {
        auto* item = new QTreeWidgetItem({ h.description, h.modelNo });
        item->setData(0, Qt::UserRole, h.id);
        headsList_->addTopLevelItem(item);
        headChoice_->addItem(h.choiceText());
    }
    headsList_->setCurrentItem(headsList_->topLevelItem(editor_->highlightedHead()));
    filling_ = false;
}

void TestSetupPick::updateHeadRow()
{
    // Nothing to do in details mode or when there are no heads.
    if (!editor_ || editor_->heads().empty())
        return;
    const int row = editor_->highlightedHead();
    const HeadListRow& h = editor_->heads()[size_t(row)];
    filling_ = true;
    if (QTreeWidgetItem* item = headsList_->topLevelItem(row)) {
        item->setText(0, h.description);
        item->setText(1, h.modelNo);
    }
    headChoice_->setItemText(row, h.choiceText());
    filling_ = false;
}

void TestSetupPick::showSetup()
{
    filling_ = true;
    TestCondition& c = cond();
    const int32_t k = c.Kind;
    kind_->clear();
    // The kind list is rebuilt on every show, since in details mode the choices depend on the
    // test's kind.
    const auto kinds = details_ ? details_->kindChoices() : testKindChoices(false, k);
    for (int32_t choice : kinds) {
        kind_->addItem(kindCaption(choice), choice);
        if (choice == k)
            kind_->setCurrentIndex(kind_->count() - 1);
    }
    weather_->setChecked(c.WeatherCorrection);
    // A stored value out of range selects the nearest item, so a SwirlTumble of 5 shows "Tumble
    // Used".
    swirl_->setCurrentIndex(std::clamp<int>(c.SwirlTumble, 0, 2));
    ldRatio_->setChecked(c.UseLDRatio);
    stdFlow_->setCurrentIndex(std::clamp(c.StdFlowMethod, 0, 3));
    (c.IsIntake ? intake_ : exhaust_)->setChecked(true);
    jetKind_->setCurrentIndex(c.CarbJetMethod ? 0 : 1);
    for (int p = 1; p <= TestCondition::kPlanes; ++p)
        planeKind_[size_t(p)]->setCurrentIndex(std::clamp(c.PlaneKind(p), 0, 3));
    const bool carb = k == testkind::Carburetor;
    liftFrame_->setVisible(!carb);
    carbFrame_->setVisible(carb);
    mapFrame_->setVisible(k == testkind::PortMap);
    stdFlowRow_->setVisible(!carb);
    headFrame_->setVisible(!carb);
    // A carburetor keeps its custom data and L/D choice as they are.
    ldRatio_->setVisible(!carb);
    // Custom boxes stay visible for a carburetor but cannot be edited.
    for (Bound& b : bound_)
        if (b.ref.field == Field::CustomData)
            b.box->setEnabled(!carb);
    if (details_)
        cylinderRow_->setVisible(!carb);
    for (Bound& b : bound_) {
        if (b.head)
            continue;
        FieldRef ref = b.ref;
        if (ref.field == Field::Lift && ref.index > 100)
            ref.index -= 100; // the carburetor's depressions are its first six points
        // The conditions fields are left to showHumidity. Custom data is shown untrimmed, so its
        // spaces are kept as stored.
        if (ref.field == Field::CustomData || ref.field == Field::Barometer || ref.field == Field::Humidity
            || ref.field == Field::WetBulb || ref.field == Field::DryBulb) {
            if (ref.field == Field::CustomData)
                b.box->setText(showField(c, ref, fx_));
            continue;
        }
        b.box->setText(showField(c, ref, fx_).trimmed());
    }
    if (editor_ && setupsList_) {
        // -1 means no head chosen, and the choice list then keeps its current row.
        const int chosen = editor_->chosenHead();
        if (chosen >= 0)
            headChoice_->setCurrentIndex(chosen);
    }
    // Cleared before the head frame and humidity are shown; showHumidity sets and clears it again
    // itself.
    filling_ = false;
    showHeadFrame();
    if (details_)
        showHumidity();
}

void TestSetupPick::showHeadFrame()
{
    const TestCondition& c = cond();
    QStringList lines;
    lines << c.HeadMfg + QStringLiteral("  ") + c.HeadModelNo;
    auto line = [&](const QString& label, Field f, int index = 0) {
        // Each line is the label padded to 26 characters and then the value, taken from the side
        // the setup tests (IsIntake) rather than the side shown on the head page.
        lines << label.leftJustified(26, u' ') + showField(c, { f, index, c.IsIntake }, fx_);
    };
    line(QStringLiteral("Valves per Cylinder"), Field::ValvesPer);
    line(QStringLiteral("Valve Head Diameter"), Field::VDia);
    line(QStringLiteral("Valve Stem Diameter"), Field::StemDia);
    line(QStringLiteral("Stem Undercut Diameter"), Field::ProfileDia);
    line(QStringLiteral("Inner Seat Diameter"), Field::InnerDia);
    line(QStringLiteral("Seat Angle"), Field::SeatAngle);
    for (int i = 1; i <= 4; ++i)
        line(QStringLiteral("Cross Sectional Area %1").arg(i), Field::XArea, i);
    headFrameText_->setText(lines.join(u'\n'));
}

void TestSetupPick::showHead()
{
    filling_ = true;
    const TestCondition& h = headCond();
    for (Bound& b : bound_) {
        if (!b.head)
            continue;
        FieldRef ref = b.ref;
        ref.intake = headIntake_;
        b.box->setText(showField(h, ref, fx_).trimmed());
    }
    // The edge list and the sketch follow the side chosen on the head page.
    edge_->setCurrentIndex(edgeIndex((headIntake_ ? h.HeadIntake : h.HeadExhaust).Edge));
    sketch_->setSide(headIntake_ ? h.HeadIntake : h.HeadExhaust);
    filling_ = false;
}

void TestSetupPick::showHumidity()
{
    filling_ = true;
    const TestCondition& c = details_->working;
    (c.HumidityMethod ? byHumidity_ : byWetBulb_)->setChecked(true);
    for (Field f : { Field::Barometer, Field::Humidity, Field::WetBulb, Field::DryBulb })
        box(f)->setText(showField(c, { f }, fx_).trimmed());
    // Only the box of the chosen method can be edited; the other shows the computed value.
    box(Field::Humidity)->setEnabled(c.HumidityMethod);
    box(Field::WetBulb)->setEnabled(!c.HumidityMethod);
    filling_ = false;
}

bool TestSetupPick::leaveBox(QLineEdit* box)
{
    // A box that is not bound counts as taken.
    auto it = std::find_if(bound_.begin(), bound_.end(), [box](const Bound& b) { return b.box == box; });
    if (it == bound_.end())
        return true;
    FieldRef ref = it->ref;
    if (it->head)
        ref.intake = headIntake_;
    if (ref.field == Field::Lift && ref.index > 100)
        ref.index -= 100;
    // The ref gets the same side and depression translation as when the box was filled, so the
    // text goes back into the value it came from.
    TestCondition& target = it->head ? headCond() : cond();
    const Entry e = takeField(target, ref, box->text(), fx_);
    filling_ = true;
    box->setText(ref.field == Field::CustomData ? e.shown : e.shown.trimmed());
    // Clearing the modified flag stops a later editingFinished from taking the same text again.
    box->setModified(false);
    filling_ = false;
    // On refusal the box shows the nearest allowed or stored value and keeps the focus, with its
    // text selected for retyping.
    if (e.refused) {
        ctx_.prompter().beep();
        box->setFocus();
        box->selectAll();
    }
    switch (ref.field) {
    case Field::Name:
        // The list row's name follows the setup name as soon as it is taken.
        if (setupsList_ && setupsList_->currentItem())
            setupsList_->currentItem()->setText(0, e.shown);
        break;
    case Field::Humidity:
    case Field::WetBulb:
    case Field::DryBulb:
    case Field::Barometer:
        // The four ambient boxes are shown again, since changing one value can change the derived
        // humidity or wet bulb.
        showHumidity();
        break;
    case Field::HeadDescription:
    case Field::HeadModelNo:
    case Field::HeadMfg:
    case Field::HeadSerialNo:
        // In the editor the head row is written and its list and choice texts are updated, then
        // the case falls through so the sketch is redrawn too.
        if (editor_) {
            // Head texts go into their row at once.
            guard([this] { editor_->storeHighlightedHead(); });
            updateHeadRow();
        }
        [[fallthrough]];
    default:
        // The sketch follows the side of the edited box; in details mode the read-only head frame
        // on the setup page also shows the working head.
        if (it->head) {
            sketch_->setSide(ref.intake ? target.HeadIntake : target.HeadExhaust);
            if (details_)
                showHeadFrame();
        }
    }
    return !e.refused;
}

bool TestSetupPick::takeFocusedBox()
{
    auto* focused = qobject_cast<QLineEdit*>(focusWidget());
    // Nothing pending counts as success, so callers go on.
    if (!focused || !focused->isModified())
        return true;
    return leaveBox(focused);
}

bool TestSetupPick::guard(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const db::DbError& e) {
        // The message carries the database error's number and text.
        ctx_.prompter().message(
            QStringLiteral("Error (%1)    %2").arg(e.number()).arg(e.text()), MessageIcon::Warning);
        return false;
    }
}

void TestSetupPick::kindChosen(int index)
{
    // Index -1 comes from clearing the list while it is being refilled.
    if (filling_ || index < 0)
        return;
    const int32_t k = kind_->itemData(index).toInt();
    cond().Kind = k;
    // The list row's kind caption follows at once, before the page is rebuilt.
    if (setupsList_ && setupsList_->currentItem())
        setupsList_->currentItem()->setText(1, kindCaption(k));
    showSetup();
}

void TestSetupPick::calculate()
{
    const QString r = flowAdjustment(calcFrom_->text(), calcTo_->text());
    // A beep only when both inputs are filled but give no result. For 28 to 10, 100 x sqrt(10 /
    // 28) gives 59.76.
    if (r.isEmpty() && !calcFrom_->text().isEmpty() && !calcTo_->text().isEmpty())
        ctx_.prompter().beep();
    calcResult_->setText(r);
}

void TestSetupPick::newSetup()
{
    takeFocusedBox();
    // The list and boxes are refreshed only when the new setup was added; focus then goes to its
    // name.
    if (guard([this] { editor_->newSetup(); })) {
        fillSetupsList();
        showSetup();
        box(Field::Name)->setFocus();
    }
}

void TestSetupPick::copySetup()
{
    takeFocusedBox();
    // Only the editor's copy buffer changes, so the lists need no refresh.
    editor_->copy();
}

void TestSetupPick::pasteSetup()
{
    // A false result means nothing was copied, and the lists are left as they were.
    if (!editor_->paste()) {
        warning_->warn(kNothingToPaste, 1);
        return;
    }
    fillSetupsList();
    showSetup();
}

void TestSetupPick::deleteSetup()
{
    SetupEditor::DeleteOutcome o = SetupEditor::DeleteOutcome::Deleted;
    // The first try does not confirm; the editor answers whether the setup is the last one, needs
    // confirmation as the active setup, or was deleted.
    if (!guard([&] { o = editor_->deleteSetup(false); }))
        return;
    if (o == SetupEditor::DeleteOutcome::LastSetup) {
        warning_->warn(kCannotDeleteLast, 1);
        return;
    }
    if (o == SetupEditor::DeleteOutcome::AskActive) {
        if (ctx_.prompter().ask(kDeleteActiveSetup, Buttons::YesNo, MessageIcon::Warning) != Answer::Yes)
            return;
        // Asked again with confirmation only after the user answered Yes.
        if (!guard([&] { o = editor_->deleteSetup(true); }))
            return;
    }
    fillSetupsList();
    showSetup();
}

void TestSetupPick::newHead()
{
    takeFocusedBox();
    if (guard([this] { editor_->newHead(); })) {
        fillHeadsList();
        showHead();
        box(Field::HeadDescription)->setFocus();
    }
}

void TestSetupPick::copyHead()
{
    takeFocusedBox();
    editor_->copyHead();
}

void TestSetupPick::pasteHead()
{
    bool pasted = false;
    if (!guard([&] { pasted = editor_->pasteHead(); }))
        return;
    if (!pasted) {
        warning_->warn(kNothingToPaste, 1);
        return;
    }
    // Pasting changes only the highlighted head, so just its row texts and boxes are shown again.
    updateHeadRow();
    showHead();
}

void TestSetupPick::deleteHead()
{
    QString warning;
    bool deleted = false;
    // A head that cannot be deleted comes back with deleted false and, when there is one, a
    // warning text.
    if (!guard([&] { deleted = editor_->deleteHead(&warning); }))
        return;
    if (!deleted) {
        if (!warning.isEmpty())
            warning_->warn(warning, 2);
        return;
    }
    fillHeadsList();
    showHead();
    // The setup page is shown again as well, since its head choice list and head frame came from
    // the deleted row.
    showSetup();
}

void TestSetupPick::chooseColor()
{
    // A cancelled colour dialog leaves the colour; the test gets it only on OK.
    if (auto c = ctx_.colorDialog().choose(tr("Color"), uint32_t(details_->color)))
        details_->color = int32_t(*c);
}

void TestSetupPick::startTransfer(MasterListTransfer::Mode mode)
{
    // A refused pending box stops the transfer, so the transfer starts from the values shown.
    if (!takeFocusedBox())
        return;
    std::shared_ptr<MasterListTransfer> transfer;
    // The transfer reads the database as it is made, so a DbError here ends the action with a
    // warning.
    if (!guard([&] {
            transfer
                = std::make_shared<MasterListTransfer>(ctx_.state().databaseFile, mode, details_->working);
        }))
        return;
    auto* dlg = new QDialog(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(windowTitle());
    auto* v = new QVBoxLayout(dlg);
    QString instruction = transfer->instruction();
    // Carriage returns in the instruction become line breaks for the label.
    v->addWidget(new QLabel(instruction.replace(u'\r', u'\n'), dlg));
    auto* list = new QListWidget(dlg);
    // Every lambda holds the transfer through its shared pointer, so it lives as long as the
    // dialog's connections.
    auto fill = [list, transfer, mode] {
        list->clear();
        if (mode == MasterListTransfer::Mode::ReplaceSetup)
            for (const SetupListRow& r : transfer->setups())
                list->addItem(r.name + QStringLiteral("  (") + kindCaption(r.kind) + QStringLiteral(")"));
        else
            for (const HeadListRow& h : transfer->heads())
                list->addItem(h.choiceText());
        list->setCurrentRow(transfer->highlighted());
    };
    fill();
    v->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    if (mode == MasterListTransfer::Mode::ReplaceSetup) {
        QPushButton* add = buttons->addButton(tr("New Setup"), QDialogButtonBox::ActionRole);
        connect(add, &QPushButton::clicked, dlg, [transfer, fill] {
            transfer->newSetup();
            fill();
        });
    }
    v->addWidget(buttons);
    connect(list, &QListWidget::currentRowChanged, dlg, [transfer](int row) { transfer->highlight(row); });
    connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, dlg, [this, dlg, transfer, mode] {
        // A failed transfer keeps the dialog open.
        if (!guard([&] { transfer->ok(); }))
            return;
        // Taking a head changes the working condition, so both setup and head boxes are shown
        // again.
        if (mode == MasterListTransfer::Mode::TakeHead) {
            showSetup();
            showHead();
        }
        dlg->accept();
    });
    dlg->resize(420, 360);
    dlg->open();
}

void TestSetupPick::storeWidths()
{
    // Widths are kept only in the editor, where the lists exist.
    if (!setupsList_)
        return;
    ProjectSettings& p = ctx_.state().project;
    // Pixels go back to twips, so 150 pixels are stored as 2250.
    p.SUCW0 = float(setupsList_->columnWidth(0) * kTwipsPerPixel);
    p.SUCW1 = float(setupsList_->columnWidth(1) * kTwipsPerPixel);
    p.HdCW0 = float(headsList_->columnWidth(0) * kTwipsPerPixel);
    p.HdCW1 = float(headsList_->columnWidth(1) * kTwipsPerPixel);
}

void TestSetupPick::accept()
{
    // A refused pending box keeps the dialog open, with the focus on that box.
    if (!takeFocusedBox())
        return;
    AppState& st = ctx_.state();
    if (editor_) {
        // The editor's ok loads the setup into CurrentCondition and gives the id kept as the
        // project's current setup; on a database error the dialog stays open.
        if (!guard([&] { st.project.TSetupID = editor_->ok(st.CurrentCondition); }))
            return;
        storeWidths();
        ctx_.notifier().currentSetupChanged();
        QDialog::accept();
        return;
    }
    details_->time = time_->text();
    details_->date = date_->date();
    details_->notes = notes_->toPlainText();
    const QString customer = customer_->currentText().trimmed();
    const QString oper = operator_->currentText().trimmed();
    // The database is opened only when a customer or operator was typed or chosen.
    if (!customer.isEmpty() || !oper.isEmpty()) {
        const bool taken = guard([&] {
            // Opened without ReadOnly, since quickEntry adds a name that is not listed and gives
            // its index in the choices.
            db::Database db = db::Database::open(ctx_.state().databaseFile);
            if (!customer.isEmpty()) {
                const int at
                    = database::quickEntry(db, database::customerListKind(), customerChoices_, customer);
                details_->customerId = customerChoices_[size_t(at)].id;
            }
            if (!oper.isEmpty()) {
                const int at = database::quickEntry(db, database::operatorListKind(), operatorChoices_, oper);
                details_->operatorName = operatorChoices_[size_t(at)].text;
            }
        });
        if (!taken)
            return;
    }
    // The bench editor's shown values go into benchTable before its kind is read, so the kind read
    // matches the values stored.
    bench_->store();
    details_->benchKind = bench_->kind();
    QString error;
    // A listed test is recalculated and saved: say so while it runs.
    std::unique_ptr<frmMessage> wait;
    // The wait message shows only for a listed test, the one case that is recalculated and saved.
    if (details_->position() > 0)
        wait.reset(WaitMsg(QStringLiteral("Re-Calculating"), this));
    const bool saved = details_->ok(ctx_, &error);
    wait.reset();
    // A refused save shows the database message and keeps the dialog open, with the test
    // unchanged.
    if (!saved) {
        ctx_.prompter().message(error, MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

void TestSetupPick::reject()
{
    // The editor's cancel runs first; column widths are kept on cancel as well.
    if (editor_)
        editor_->cancel();
    storeWidths();
    QDialog::reject();
}

void EditTestSetup(AppContext& ctx, QWidget* parent, std::function<void(bool)> done)
{
    TestSetupPick* w = nullptr;
    try {
        // The editor reads the database in the constructor, so a DbError is shown and no dialog
        // opens.
        w = new TestSetupPick(ctx, parent);
    } catch (const db::DbError& e) {
        ctx.prompter().message(
            QStringLiteral("Error (%1)    %2").arg(e.number()).arg(e.text()), MessageIcon::Warning);
        return;
    }
    // The dialog deletes itself on close, and `done` learns whether it was accepted.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(w, &QDialog::finished, w, [done](int r) {
        if (done)
            done(r == QDialog::Accepted);
    });
    w->open();
}

void EditTestDetails(
    AppContext& ctx, FlowTest& test, int position, QWidget* parent, std::function<void(bool)> done)
{
    // Details mode reads the database only on the conditions page, where errors are caught and
    // shown, so no catch is needed here.
    auto* w = new TestSetupPick(ctx, test, position, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(w, &QDialog::finished, w, [done](int r) {
        if (done)
            done(r == QDialog::Accepted);
    });
    w->open();
}

} // namespace parvane::setups
