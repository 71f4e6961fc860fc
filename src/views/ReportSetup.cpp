/*
 * Implements three modal setup dialogs and the plain computations behind them. ReportSetup edits a
 * working copy of every report definition (copy_, indexed [definition][kind]) together with the
 * project's heading, legend and switches. It has one report page that is re-filled for each kind.
 * Changing the tab or the report radio button first stores the shown fields into the copy, then
 * shows the next definition. Only accept() writes the copy and settings back to AppState.
 * frmIE_ReportSetup picks four loaded head tests plus lifts and columns for the intake/exhaust
 * report, and frmRTReportSetup maps channel check boxes onto the project's channel flags.
 */
#include "views/ReportSetup.h"

#include "core/AppContext.h"
#include "core/InputHelpers.h"
#include "model/ErrorTrace.h"
#include "model/NumberFormat.h"
#include "model/TestFields.h"
#include "views/ListTexts.h"
#include "views/ReportText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

namespace parvane::views {

namespace {

// Report kinds run 0..5: 0..2 are head kinds and 3..5 carburetor kinds, in the order single,
// compare data, compare area. Kind 4, for example, is carb and compare but not area.
bool isCarb(int kind)
{
    return kind >= 3;
}

// True for compare data and compare area: kinds 1, 2, 4 and 5.
bool isCompare(int kind)
{
    return kind % 3 != 0;
}

// Only kinds 2 and 5, the compare area kinds, enter x values as intervals.
bool isArea(int kind)
{
    return kind % 3 == 2;
}

// A typed number; anything else reads as 0.
float boxValue(const QString& text)
{
    // Text that does not parse, such as "abc" or an empty box, gives 0. A parse to infinity also
    // gives 0, because of the isfinite test.
    bool ok = false;
    const float v = text.trimmed().toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// Entry e of the head list stands for x mode e + 1 (see reportXModeOfEntry), so the order here
// must match those modes.
const char* const kHeadXAxis[] = { "Lift", "Lift/Diameter Ratio", "Seat L/D Ratio", "Depression",
    "Curtain Area", "Flow (CFM Or CMM)", "Depression (Hg)" };
const char* const kCarbXAxis[] = { "Flow (CFM Or CMM)", "Depression", "Depression (Hg)" };
// The x mode of each entry of kCarbXAxis, position for position.
const int kCarbXModes[] = { kXFlow, kXDepression, kXDepressionHg };
// Texts of the carb extra column codes 29..36: code c reads kCarbExtra[c - 29].
const char* const kCarbExtra[] = { "LF RANGE", "LR RANGE", "RF RANGE", "RR RANGE", "LF MANOMETER",
    "LR MANOMETER", "RF MANOMETER", "RR MANOMETER" };

// Enter in a box moves on as Tab does; a box taking the focus is remembered.
class BoxFilter : public QObject {
public:
    BoxFilter(QObject* parent, std::function<void(QObject*)> focused, std::function<void(QObject*)> left)
        : QObject(parent)
        , focused_(std::move(focused))
        , left_(std::move(left))
    {
    }
    // FocusIn always calls focused_, so it must be set. FocusOut calls left_ only when one was
    // given.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            focused_(o);
        else if (e->type() == QEvent::FocusOut && left_)
            left_(o);
        else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Return or Enter moves the focus to the next widget in the chain with a Tab reason.
            // Consuming the key keeps it from the box and from the dialog's default button, so
            // Enter in an x box never presses OK.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (auto* w = qobject_cast<QWidget*>(o))
                    w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // Every other event passes through unchanged.
        return false;
    }

private:
    std::function<void(QObject*)> focused_;
    std::function<void(QObject*)> left_;
};

// The default button and "Cancel", right-aligned.
QHBoxLayout* okCancelRow(QDialog* dialog, const QString& okText)
{
    // The buttons are owned by the dialog. The returned layout has no parent, so the caller must
    // add it to a layout of its own.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(okText, dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

std::vector<int32_t> reportColumnCodes(int kind, std::span<const int16_t> curveOrder)
{
    // Example, head compare kind 1: -3, -2, -1 (Average, Total, Variance), 0 ([Blank]), then one
    // code per curve slot, then 39 and 40. Single kinds start at 0.
    std::vector<int32_t> codes;
    if (isCompare(kind))
        codes = { -3, -2, -1 };
    codes.push_back(0);
    const int slotCount = isCarb(kind) ? kCarbItemCount : kHeadItemCount;
    for (int row = 1; row <= slotCount; ++row) {
        // Index 0 of curveOrder is never read: row r takes curveOrder[r]. A row past the end of
        // the span takes its own number.
        const int s = size_t(row) < curveOrder.size() ? curveOrder[size_t(row)] : row;
        // A slot value outside 1..slotCount falls back to the row number, so {_, 3, 0} gives 3 for
        // row 1 and 2 for row 2. Duplicate slot values are kept as repeated codes.
        codes.push_back(s >= 1 && s <= slotCount ? s : row);
    }
    if (isCarb(kind))
        for (int c = 29; c <= 36; ++c)
            codes.push_back(c);
    else
        codes.insert(codes.end(), { 39, 40 });
    return codes;
}

QStringList reportColumnTexts(int kind, std::span<const int16_t> curveOrder, const DataItemTables& items)
{
    QStringList out;
    // Each text lines up with the code at the same position in reportColumnCodes, so a combo index
    // can be read back through the cached code list.
    for (int32_t code : reportColumnCodes(kind, curveOrder)) {
        switch (code) {
        case -3:
            out << QStringLiteral("Average");
            continue;
        case -2:
            out << QStringLiteral("Total");
            continue;
        case -1:
            out << QStringLiteral("Variance");
            continue;
        case 0:
            out << QStringLiteral("[Blank]");
            continue;
        default:
            break;
        }
        // Codes up to the item count name an item from the kind's table. The rest are the extra
        // range and manometer codes: carb 29..36 through kCarbExtra, head 39 "RANGE" and anything
        // else "MANOMETER".
        if (isCarb(kind))
            out << (code <= kCarbItemCount ? items.CarbItems[size_t(code)].name
                                           : QLatin1String(kCarbExtra[code - 29]));
        else
            out << (code <= kHeadItemCount ? items.HeadItems[size_t(code)].name
                    : code == 39           ? QStringLiteral("RANGE")
                                           : QStringLiteral("MANOMETER"));
    }
    return out;
}

int reportColumnPosition(const std::vector<int32_t>& codes, int32_t code)
{
    // A duplicated code resolves to its first position.
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return int(i);
    // Unknown codes show as "[Blank]". Lists built by reportColumnCodes always hold 0, so the
    // final return 0 is reached only for a list without it.
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == 0)
            return int(i);
    return 0;
}

QStringList reportXAxisTexts(int kind)
{
    QStringList out;
    if (isCarb(kind))
        for (const char* t : kCarbXAxis)
            out << QLatin1String(t);
    else
        for (const char* t : kHeadXAxis)
            out << QLatin1String(t);
    return out;
}

int reportXModeOfEntry(int kind, int entry)
{
    if (isCarb(kind))
        return kCarbXModes[std::clamp(entry, 0, 2)];
    // Head entries 0..6 become modes 1..7, and entries out of range are clamped first.
    return std::clamp(entry, 0, 6) + 1;
}

int reportEntryOfXMode(int kind, int mode)
{
    if (isCarb(kind))
        return mode == kXFlow ? 0 : mode == kXDepressionHg ? 2 : 1;
    // For head kinds a mode is clamped to 1..7 and shifted down, so the round trip entry → mode →
    // entry is exact for 0..6.
    return std::clamp(mode, 1, 7) - 1;
}

int intervalLeftBox(int interval)
{
    // The 24 x boxes form three rows of 8. Interval j's left box lies in the first half of row j/4
    // and its right box four places later. Interval 5 gives left box 8·1+1 = 9 and right box 13.
    return 8 * (interval / 4) + interval % 4;
}

int intervalOfBox(int box)
{
    // A left box and its right box map to the same interval: box 9 and box 13 both give 4·1 + 1 =
    // 5.
    return 4 * (box / 8) + (box % 8) % 4;
}

void insertXBox(std::array<QString, 24>& boxes, int box, bool area)
{
    if (box < 0 || box > 23)
        return;
    // Compare data case: boxes box..22 move up by one, the text in box 23 is lost, and the box
    // itself is cleared.
    if (!area) {
        for (int i = 23; i > box; --i)
            boxes[size_t(i)] = boxes[size_t(i - 1)];
        boxes[size_t(box)].clear();
        return;
    }
    // Compare area case: intervals j..10 move to j+1..11, interval 11 is lost, and both ends of
    // interval j are cleared. Box 13, for example, inserts at interval 5 and clears boxes 9 and
    // 13.
    const int j = intervalOfBox(box);
    for (int k = 11; k > j; --k) {
        boxes[size_t(intervalLeftBox(k))] = boxes[size_t(intervalLeftBox(k - 1))];
        boxes[size_t(intervalLeftBox(k) + 4)] = boxes[size_t(intervalLeftBox(k - 1) + 4)];
    }
    boxes[size_t(intervalLeftBox(j))].clear();
    boxes[size_t(intervalLeftBox(j) + 4)].clear();
}

void deleteXBox(std::array<QString, 24>& boxes, int box, bool area)
{
    if (box < 0 || box > 23)
        return;
    // Compare data case: boxes after box move down by one and box 23 is left empty.
    if (!area) {
        for (int i = box; i < 23; ++i)
            boxes[size_t(i)] = boxes[size_t(i + 1)];
        boxes[23].clear();
        return;
    }
    // Compare area case: intervals after the focused one move down by one, both ends together, and
    // interval 11 is emptied.
    for (int k = intervalOfBox(box); k < 11; ++k) {
        boxes[size_t(intervalLeftBox(k))] = boxes[size_t(intervalLeftBox(k + 1))];
        boxes[size_t(intervalLeftBox(k) + 4)] = boxes[size_t(intervalLeftBox(k + 1) + 4)];
    }
    boxes[size_t(intervalLeftBox(11))].clear();
    boxes[size_t(intervalLeftBox(11) + 4)].clear();
}

void copyCarbChannels(std::array<bool, 78>& f)
{
    // Each target index takes the flag at `from`, so the source flags must already hold their
    // final values before this runs.
    auto copy = [&f](int from, std::initializer_list<int> to) {
        for (int id : to)
            f[size_t(id)] = f[size_t(from)];
    };
    copy(3, { 38, 42, 43, 44, 45 });
    copy(4, { 46, 47, 48, 49 });
    copy(5, { 50, 51, 52, 53 });
    copy(54, { 55, 56, 57 });
    copy(36, { 66, 67, 68, 69 });
    copy(37, { 70, 71, 72, 73 });
}

// ---------------------------------------------------------------- ReportSetup

ReportSetup::ReportSetup(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    // The order below matters: the copy and chosen_ are set before any page exists, and the switch
    // widgets are filled only after buildGeneral has created them.
    setObjectName(QStringLiteral("ReportSetup"));
    setWindowTitle(QStringLiteral("Report Setup"));
    setModal(true);
    AppState& st = ctx_.state();
    for (int k = 0; k < kReportKinds; ++k) {
        const int n = st.reportEdited[size_t(k)];
        // A remembered definition index outside 0..kReportDefinitions-1 starts at definition 0.
        chosen_[size_t(k)] = n >= 0 && n < kReportDefinitions ? n : 0;
    }
    // Step 3: the copy is cleaned before anything shows it.
    for (int d = 0; d < kReportDefinitions; ++d)
        for (int k = 0; k < kReportKinds; ++k)
            copy_[size_t(d)][size_t(k)] = cleanReportDefinition(st.reports[size_t(d)][size_t(k)], k);

    auto* top = new QVBoxLayout(this);
    // Tab numbers used inside the dialog skip 1: tab 0 is General, and tab k + 2 is report kind k.
    // Strip index 1, "Single Test Reports", is tab 2 and so kind 0.
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // Every tab in sight: the dialog is as wide as its seven captions.
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setExpanding(false);
    for (const char* t : { "General", "Single Test Reports", "Compare Data Reports", "Compare Area Reports",
             "Carburetor Single Test Reports", "Carburetor Compare Data Reports",
             "Carburetor Compare Area Reports" })
        TabStrip1->addTab(QLatin1String(t));
    // Report kind k is tab k + 2: strip index i > 0 is tab i + 1.
    top->addWidget(TabStrip1);
    // Page 0 is General. Page 1 is the single report page, re-filled by tabChanged for whichever
    // kind is shown.
    pages_ = new QStackedWidget(this);
    auto* general = new QWidget(pages_);
    auto* report = new QWidget(pages_);
    buildGeneral(general);
    buildReportPage(report);
    pages_->addWidget(general);
    pages_->addWidget(report);
    top->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    // Insert and Delete are shown only on compare kinds, and tabChanged keeps them disabled until
    // an x box takes the focus.
    cmdInsert = new QPushButton(QStringLiteral("Insert"), this);
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    for (QPushButton* b : { cmdInsert, cmdDelete }) {
        // They act on the x box that has the focus, so they never take it.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    connect(cmdInsert, &QPushButton::clicked, this, [this] { insertOrDelete(true); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { insertOrDelete(false); });
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    for (QPushButton* b : { ok, cancel, help })
        buttons->addWidget(b);
    connect(ok, &QPushButton::clicked, this, &ReportSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &ReportSetup::reject);
    connect(help, &QPushButton::clicked, this, [this] { ctx_.help().show(22); });
    top->addLayout(buttons);

    // Step 1 and 2: the switches, heading and legend.
    const ProjectSettings& s = st.project;
    // The heading is kept as a list of lines and is joined with newlines for editing. accept()
    // splits it again.
    txtHeading->setPlainText(s.Hdng.join(u'\n'));
    for (int i = 0; i < 6; ++i) {
        // Legend combos hold "[NOT USED]" plus fields 1..58, so stored values are clamped onto
        // 0..58.
        cmbPrintLegend[size_t(i)]->setCurrentIndex(std::clamp<int>(s.Lgnd[size_t(i)], 0, 58));
        txtLegendColumnWidth[size_t(i)]->setText(QString::number(s.LgWd[size_t(i)]));
    }
    chkAnnotate->setChecked(s.UAnn);
    opt80Col->setChecked(s.Col80);
    optIncDate->setChecked(s.Date);
    optIncTime->setChecked(s.Time);
    // Maps strip index i > 0 to tab i + 1, keeping kind() = tab_ - 2.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { tabChanged(i == 0 ? 0 : i + 1); });
    // Runs the General tab set-up once by hand, which hides Insert and Delete before the dialog
    // shows.
    tabChanged(0);
}

void ReportSetup::buildGeneral(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto* headingBox = new QGroupBox(QStringLiteral("Printout Heading"), page);
    auto* hl = new QVBoxLayout(headingBox);
    txtHeading = new QPlainTextEdit(headingBox);
    txtHeading->setObjectName(QStringLiteral("txtHeading"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    txtHeading->setFont(courier);
    txtHeading->setLineWrapMode(QPlainTextEdit::NoWrap);
    hl->addWidget(txtHeading);
    grid->addWidget(headingBox, 0, 0, 1, 2);

    auto* legend = new QGroupBox(QStringLiteral(" Legend "), page);
    auto* ll = new QGridLayout(legend);
    // Combo position f is field f, with position 0 as "[NOT USED]", so accept() can store the
    // index itself.
    QStringList fields { QStringLiteral("[NOT USED]") };
    const Units& u = ctx_.state().units;
    const QStringList names = customDataNames(ctx_.state());
    for (int f = 1; f <= 58; ++f)
        fields << testListColumnTitle(f, u, names).trimmed();
    ll->addWidget(new QLabel(QStringLiteral("Width"), legend), 0, 2);
    for (int i = 0; i < 6; ++i) {
        ll->addWidget(new QLabel(QStringLiteral("Column %1").arg(i + 1), legend), i + 1, 0);
        auto* combo = new QComboBox(legend);
        combo->setObjectName(QStringLiteral("cmbPrintLegend%1").arg(i));
        combo->addItems(fields);
        combo->setMaxVisibleItems(20);
        ll->addWidget(combo, i + 1, 1);
        auto* width = new QLineEdit(legend);
        width->setObjectName(QStringLiteral("txtLegendColumnWidth%1").arg(i));
        width->setMaximumWidth(60);
        ll->addWidget(width, i + 1, 2);
        cmbPrintLegend[size_t(i)] = combo;
        txtLegendColumnWidth[size_t(i)] = width;
    }
    ll->setColumnStretch(1, 1);
    grid->addWidget(legend, 1, 0);

    auto* switches = new QVBoxLayout;
    chkAnnotate = new QCheckBox(QStringLiteral("Comments on Printouts"), page);
    opt80Col = new QCheckBox(QStringLiteral("Limit on-screen reports to 80 columns "), page);
    optIncDate = new QCheckBox(QStringLiteral("Include Date on Reports"), page);
    optIncTime = new QCheckBox(QStringLiteral("Include Time on Reports"), page);
    for (QCheckBox* c : { chkAnnotate, opt80Col, optIncDate, optIncTime })
        switches->addWidget(c);
    switches->addStretch(1);
    grid->addLayout(switches, 1, 1);
    grid->setRowStretch(0, 1);
}

void ReportSetup::buildReportPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* upper = new QHBoxLayout;
    auto* which = new QGroupBox(QStringLiteral("Report"), page);
    auto* wl = new QGridLayout(which);
    auto* group = new QButtonGroup(this);
    // Button id i is definition i, laid out in two columns of five.
    for (int i = 0; i < 10; ++i) {
        auto* r = new QRadioButton(QStringLiteral("Report %1").arg(i + 1), which);
        r->setObjectName(QStringLiteral("optCustomRep%1").arg(i));
        group->addButton(r, i);
        wl->addWidget(r, i % 5, i / 5);
        optCustomRep[size_t(i)] = r;
    }
    // Ignores a click on the definition already shown. Otherwise the shown fields are stored
    // before chosen_ changes, because current() follows chosen_. The other order would write the
    // edits into the newly chosen definition.
    connect(group, &QButtonGroup::idClicked, this, [this](int i) {
        if (i == chosen_[size_t(kind())])
            return;
        storeDefinition();
        chosen_[size_t(kind())] = i;
        showDefinition();
    });
    upper->addWidget(which);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Report Title:"), page), 0, 0);
    txtCustomRepTitle = new QLineEdit(page);
    txtCustomRepTitle->setObjectName(QStringLiteral("txtCustomRepTitle"));
    form->addWidget(txtCustomRepTitle, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("List Data by:"), page), 1, 0);
    cmbXAxis = new QComboBox(page);
    cmbXAxis->setObjectName(QStringLiteral("cmbXAxis"));
    form->addWidget(cmbXAxis, 1, 1);
    chkNotes = new QCheckBox(QStringLiteral("Include Notes"), page);
    chkAvg = new QCheckBox(QStringLiteral("Column Average"), page);
    form->addWidget(chkNotes, 2, 1);
    form->addWidget(chkAvg, 3, 1);
    form->setColumnStretch(1, 1);
    form->setRowStretch(4, 1);
    upper->addLayout(form, 1);
    v->addLayout(upper);
    // Changing the x list only retitles the frame. The x mode is read back from the combo by
    // storeDefinition and xBoxLeft.
    connect(cmbXAxis, &QComboBox::currentIndexChanged, this, [this] { retitleXFrame(); });

    auto* columns = new QGroupBox(QStringLiteral(" Columns "), page);
    auto* cl = new QGridLayout(columns);
    // Eight column combos, laid out as two rows of four label/combo pairs.
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(QString::number(i + 1), columns);
        auto* combo = new QComboBox(columns);
        combo->setObjectName(QStringLiteral("cmbContents%1").arg(i));
        combo->setMaxVisibleItems(24);
        combo->setMinimumContentsLength(14);
        cl->addWidget(label, i / 4, 2 * (i % 4));
        cl->addWidget(combo, i / 4, 2 * (i % 4) + 1);
        cl->setColumnStretch(2 * (i % 4) + 1, 1);
        cmbContents[size_t(i)] = combo;
    }
    v->addWidget(columns);

    fraX = new QGroupBox(QStringLiteral(" Lifts "), page);
    // One filter serves all 24 x boxes. It matches the event's object against txtLift to learn
    // which box it is.
    auto* filter = new BoxFilter(
        this,
        [this](QObject* o) {
            for (int i = 0; i < 24; ++i)
                if (txtLift[size_t(i)] == o)
                    focusBox_ = i;
            // Insert and Delete become usable once an x box has had the focus. They keep focusBox_
            // because they never take the focus themselves.
            cmdInsert->setEnabled(true);
            cmdDelete->setEnabled(true);
        },
        [this](QObject* o) {
            for (int i = 0; i < 24; ++i)
                if (txtLift[size_t(i)] == o)
                    xBoxLeft(i);
        });
    for (int i = 0; i < 24; ++i) {
        auto* box = new QLineEdit(fraX);
        box->setObjectName(QStringLiteral("txtLift%1").arg(i));
        box->setMinimumWidth(64);
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(filter);
        txtLift[size_t(i)] = box;
        lblLift[size_t(i)] = new QLabel(fraX);
    }
    for (int j = 0; j < 12; ++j)
        lblTo[size_t(j)] = new QLabel(QStringLiteral("to"), fraX);
    // tabChanged deletes this layout and builds a new one for each report tab. The boxes and
    // labels stay children of fraX when a layout is deleted.
    new QGridLayout(fraX);
    v->addWidget(fraX);
    v->addStretch(1);
}

ReportDefinition& ReportSetup::current()
{
    // Valid only while a report tab is shown: on General, kind() is -2.
    return copy_[size_t(chosen_[size_t(kind())])][size_t(kind())];
}

void ReportSetup::tabChanged(int tab)
{
    ETracker et("ReportSetup", "TabStrip1_Click");
    runStep(et, [&] {
        // The definition of the tab being left is stored while tab_ still names it.
        if (reportShown_)
            storeDefinition();
        tab_ = tab;
        reportShown_ = tab >= 2;
        pages_->setCurrentIndex(reportShown_ ? 1 : 0);
        const bool compare = reportShown_ && isCompare(kind());
        cmdInsert->setVisible(compare);
        cmdDelete->setVisible(compare);
        // The focus record is dropped with the tab, so Insert or Delete beeps until an x box is
        // entered again.
        cmdInsert->setEnabled(false);
        cmdDelete->setEnabled(false);
        focusBox_ = -1;
        if (!reportShown_)
            return;
        const AppState& st = ctx_.state();
        const bool carb = isCarb(kind());
        // Head and carb kinds take their curve slot order from different project arrays.
        const std::span<const int16_t> order
            = carb ? std::span<const int16_t>(st.project.CCrvRw) : std::span<const int16_t>(st.project.CrvRw);
        // Cached so that combo positions and column codes convert both ways in showDefinition and
        // storeDefinition.
        codes_ = reportColumnCodes(kind(), order);
        const QStringList texts = reportColumnTexts(kind(), order, st.items);
        for (QComboBox* c : cmbContents) {
            // The blockers keep clear and addItems from firing the combos' index signals, which
            // would retitle the x frame from a half-filled list.
            const QSignalBlocker hold(c);
            c->clear();
            c->addItems(texts);
        }
        {
            const QSignalBlocker hold(cmbXAxis);
            cmbXAxis->clear();
            cmbXAxis->addItems(reportXAxisTexts(kind()));
        }
        // The x boxes: numbered on compare data, intervals on compare area.
        delete fraX->layout();
        auto* grid = new QGridLayout(fraX);
        fraX->setVisible(compare);
        const bool area = isArea(kind());
        for (QLabel* l : lblTo)
            l->setVisible(area);
        QWidget* previous = nullptr;
        auto chain = [&previous](QWidget* w) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        };
        // Intervals are laid out in three rows of four as "n:", left box, "to", right box. Only
        // the left box's label is shown. Tab order runs left end, right end, then the next
        // interval.
        if (area) {
            for (int j = 0; j < 12; ++j) {
                const int left = intervalLeftBox(j);
                const int row = j / 4, col = 4 * (j % 4);
                lblLift[size_t(left)]->setText(QStringLiteral("%1:").arg(j + 1));
                lblLift[size_t(left)]->setVisible(true);
                lblLift[size_t(left + 4)]->setVisible(false);
                grid->addWidget(lblLift[size_t(left)], row, col, Qt::AlignRight);
                grid->addWidget(txtLift[size_t(left)], row, col + 1);
                grid->addWidget(lblTo[size_t(j)], row, col + 2);
                grid->addWidget(txtLift[size_t(left + 4)], row, col + 3);
                chain(txtLift[size_t(left)]);
                chain(txtLift[size_t(left + 4)]);
            }
        } else {
            // Compare data is laid out as three rows of eight numbered boxes, each with its number
            // above it.
            for (int i = 0; i < 24; ++i) {
                lblLift[size_t(i)]->setText(QString::number(i + 1));
                lblLift[size_t(i)]->setVisible(true);
                grid->addWidget(lblLift[size_t(i)], 2 * (i / 8), i % 8, Qt::AlignHCenter | Qt::AlignBottom);
                grid->addWidget(txtLift[size_t(i)], 2 * (i / 8) + 1, i % 8);
                chain(txtLift[size_t(i)]);
            }
        }
        // Keeps the index within the ten radio buttons before they are used.
        chosen_[size_t(kind())] = std::clamp(chosen_[size_t(kind())], 0, 9);
        showDefinition();
    });
}

void ReportSetup::showDefinition()
{
    const ReportDefinition& d = current();
    // setChecked does not emit idClicked, so showing a definition never triggers a store.
    optCustomRep[size_t(chosen_[size_t(kind())])]->setChecked(true);
    {
        const QSignalBlocker hold(cmbXAxis);
        cmbXAxis->setCurrentIndex(reportEntryOfXMode(kind(), d.xAxis));
    }
    const Units& u = ctx_.state().units;
    for (int i = 0; i < 24; ++i)
        txtLift[size_t(i)]->setText(XValueText(d.xPoints[size_t(i)], d.xAxis, u).trimmed());
    for (int i = 0; i < 8; ++i)
        cmbContents[size_t(i)]->setCurrentIndex(reportColumnPosition(codes_, d.itemIds[size_t(i)]));
    chkNotes->setChecked(includeNotes(d));
    chkAvg->setChecked(averageLine(d));
    txtCustomRepTitle->setText(d.title);
    // Called by hand because the x combo was changed with its signals blocked.
    retitleXFrame();
}

void ReportSetup::storeDefinition()
{
    if (!reportShown_)
        return;
    ReportDefinition& d = current();
    const Units& u = ctx_.state().units;
    // The x mode is taken first, since every x box is converted from display units in that mode.
    d.xAxis = reportXModeOfEntry(kind(), cmbXAxis->currentIndex());
    for (int i = 0; i < 24; ++i)
        d.xPoints[size_t(i)] = u.XValueFromDisplay(boxValue(txtLift[size_t(i)]->text()), d.xAxis);
    for (int i = 0; i < 8; ++i) {
        const int at = cmbContents[size_t(i)]->currentIndex();
        // An index of -1 or one past the code list stores code 0, "[Blank]".
        d.itemIds[size_t(i)] = at >= 0 && size_t(at) < codes_.size() ? codes_[size_t(at)] : 0;
    }
    // Both switches are stored as -1 for on and 0 for off.
    d.flags[1] = chkNotes->isChecked() ? -1 : 0;
    d.flags[0] = chkAvg->isChecked() ? -1 : 0;
    d.title = txtCustomRepTitle->text();
}

void ReportSetup::retitleXFrame()
{
    if (!reportShown_)
        return;
    const int mode = reportXModeOfEntry(kind(), cmbXAxis->currentIndex());
    QString title;
    // Carb kinds have only two titles: flow, or depression for the other two modes.
    if (isCarb(kind()))
        title = mode == kXFlow ? QStringLiteral(" Air Flows ") : QStringLiteral(" Depressions ");
    else
        switch (mode) {
        case kXLift:
            title = QStringLiteral(" Lifts ");
            break;
        case kXLOverD:
        case kXLOverSeat:
            title = QStringLiteral(" Lift/Diameter Ratios ");
            break;
        case kXDepression:
        case kXDepressionHg:
            title = QStringLiteral(" Depressions ");
            break;
        case kXCurtainArea:
            title = QStringLiteral(" Curtain Areas ");
            break;
        default:
            title = QStringLiteral(" Air Flows ");
            break;
        }
    fraX->setTitle(title);
}

void ReportSetup::xBoxLeft(int box)
{
    if (!reportShown_)
        return;
    // Shown again as the mode formats it: what was typed is what is stored.
    const int mode = reportXModeOfEntry(kind(), cmbXAxis->currentIndex());
    const Units& u = ctx_.state().units;
    const float v = u.XValueFromDisplay(boxValue(txtLift[size_t(box)]->text()), mode);
    txtLift[size_t(box)]->setText(XValueText(v, mode, u).trimmed());
}

void ReportSetup::insertOrDelete(bool insert)
{
    // Beeps when no x box has had the focus since the tab was shown.
    if (focusBox_ < 0 || !reportShown_) {
        ctx_.prompter().beep();
        return;
    }
    // Shifting works on the box texts as typed, not on stored values. The definition changes only
    // when storeDefinition next runs.
    std::array<QString, 24> boxes;
    for (int i = 0; i < 24; ++i)
        boxes[size_t(i)] = txtLift[size_t(i)]->text();
    if (insert)
        insertXBox(boxes, focusBox_, isArea(kind()));
    else
        deleteXBox(boxes, focusBox_, isArea(kind()));
    for (int i = 0; i < 24; ++i)
        txtLift[size_t(i)]->setText(boxes[size_t(i)]);
    txtLift[size_t(focusBox_)]->setFocus();
}

void ReportSetup::selectTab(int tab)
{
    // The inverse of the strip mapping: tab t >= 2 is strip t - 1, and tabs 0 and 1 both select
    // General. Changing the strip runs tabChanged through currentChanged.
    TabStrip1->setCurrentIndex(tab <= 1 ? 0 : tab - 1);
}

void ReportSetup::selectDefinition(int definition)
{
    // click() goes through idClicked, the same store-then-show path as a user click. It does
    // nothing on General.
    if (reportShown_)
        optCustomRep[size_t(std::clamp(definition, 0, 9))]->click();
}

void ReportSetup::accept()
{
    ETracker et("ReportSetup", "cmdOK_Click");
    runStep(et, [&] {
        // The shown report's fields must reach the copy before the copy replaces the stored
        // reports.
        storeDefinition();
        AppState& st = ctx_.state();
        st.reports = copy_;
        for (int k = 0; k < kReportKinds; ++k)
            st.reportEdited[size_t(k)] = int16_t(chosen_[size_t(k)]);
        ProjectSettings& s = st.project;
        s.UAnn = chkAnnotate->isChecked();
        s.Col80 = opt80Col->isChecked();
        s.Date = optIncDate->isChecked();
        s.Time = optIncTime->isChecked();
        // Each line of the edit becomes one heading line.
        s.Hdng = txtHeading->toPlainText().split(u'\n');
        for (int i = 0; i < 6; ++i) {
            // An empty combo reports -1, which is stored as 0, "[NOT USED]".
            s.Lgnd[size_t(i)] = std::max(cmbPrintLegend[size_t(i)]->currentIndex(), 0);
            // The width is truncated and clamped: "12.7" gives 12, "150" gives 99, "-5" gives 0.
            s.LgWd[size_t(i)]
                = int16_t(std::clamp(int(boxValue(txtLegendColumnWidth[size_t(i)]->text())), 0, 99));
        }
        if (ctx_.projectHooks().rebuildReportMenu)
            ctx_.projectHooks().rebuildReportMenu();
    });
    // The dialog closes even when the step above fails.
    QDialog::accept();
}

// ------------------------------------------------------- frmIE_ReportSetup

frmIE_ReportSetup::frmIE_ReportSetup(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("frmIE_ReportSetup"));
    setWindowTitle(QStringLiteral("Intake / Exhaust Report"));
    setModal(true);
    AppState& st = ctx_.state();
    const ProjectSettings& s = st.project;
    auto* top = new QVBoxLayout(this);
    auto* tests = new QGridLayout;
    // Position 0 is the "no test" line and position i is loaded test i, so combo index and test
    // index agree.
    QStringList entries { QStringLiteral("  --------------------  ") };
    CustomerCache customers;
    const QStringList names = customDataNames(st);
    const LoadedTestList& list = st.LoadedHeadTests;
    for (int i = 1; i <= list.count(); ++i) {
        QStringList fields;
        for (int16_t f : st.testListColumns)
            fields << TestFieldText(
                list.test(i), f, st.units, cachedCustomerName(st, customers, list.test(i)))
                          .trimmed();
        // Each entry lists the test's list columns, separated by five spaces.
        entries << fields.join(QStringLiteral("     "));
    }
    const int32_t stored[4] = { s.IER_I1, s.IER_I2, s.IER_E1, s.IER_E2 };
    const char* const labels[4] = { "Intake 1", "Intake 2", "Exhaust 1", "Exhaust 2" };
    for (int k = 0; k < 4; ++k) {
        tests->addWidget(new QLabel(QLatin1String(labels[k]), this), k, 0);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cmbTest%1").arg(k));
        combo->addItems(entries);
        combo->setMinimumContentsLength(40);
        int at = 0;
        // -1 is "no test" (and every unsaved test): it never picks one.
        for (int i = 1; i <= list.count() && stored[k] >= 0 && at == 0; ++i)
            if (list.test(i).TestID == stored[k])
                at = i;
        combo->setCurrentIndex(at);
        tests->addWidget(combo, k, 1);
        cmbTest[size_t(k)] = combo;
    }
    tests->setColumnStretch(1, 1);
    top->addLayout(tests);

    auto* lifts = new QGroupBox(QStringLiteral(" Lifts "), this);
    auto* ll = new QGridLayout(lifts);
    for (int i = 0; i < 12; ++i) {
        auto* box = new QLineEdit(lifts);
        box->setObjectName(QStringLiteral("txtLift%1").arg(i));
        box->setAlignment(Qt::AlignRight);
        // Lift box i shows IER_Lft[i + 1]; index 0 of the array is not used.
        box->setText(lengthText(s.IER_Lft[size_t(i + 1)], 1, 3, st.units).trimmed());
        ll->addWidget(box, i / 6, i % 6);
        txtLift[size_t(i)] = box;
    }
    top->addWidget(lifts);

    auto* cols = new QGridLayout;
    const char* const captions[6] = { "Intake % Change", "Intake Flow Change", "Exhaust % Change",
        "Exhaust Flow Change", "Exhaust 1 % of Intake 1", "Exhaust 2 % of Intake 2" };
    for (int i = 0; i < 6; ++i) {
        auto* c = new QCheckBox(QLatin1String(captions[i]), this);
        c->setObjectName(QStringLiteral("chkColumns%1").arg(i));
        c->setChecked(s.IER_Col[size_t(i + 1)]);
        cols->addWidget(c, i / 2, i % 2);
        chkColumns[size_t(i)] = c;
    }
    top->addLayout(cols);

    top->addLayout(okCancelRow(this, QStringLiteral("Make Report")));
}

void frmIE_ReportSetup::accept()
{
    AppState& st = ctx_.state();
    ProjectSettings& s = st.project;
    int32_t* ids[4] = { &s.IER_I1, &s.IER_I2, &s.IER_E1, &s.IER_E2 };
    for (int k = 0; k < 4; ++k) {
        const int at = cmbTest[size_t(k)]->currentIndex();
        // Position 0, or any index outside the loaded list, chooses no test.
        const FlowTest* t
            = at >= 1 && at <= st.LoadedHeadTests.count() ? &st.LoadedHeadTests.test(at) : nullptr;
        // The pointer refers into the loaded head test list, and -1 is stored for no test.
        chosen_[size_t(k)] = t;
        *ids[k] = t ? t->TestID : -1;
    }
    // Lift text that does not parse is stored as the converted length of 0.
    for (int i = 0; i < 12; ++i)
        s.IER_Lft[size_t(i + 1)] = st.units.lengthFromDisplay(boxValue(txtLift[size_t(i)]->text()));
    for (int i = 0; i < 6; ++i)
        s.IER_Col[size_t(i + 1)] = chkColumns[size_t(i)]->isChecked();
    QDialog::accept();
}

void ConfigureIE_Report(
    AppContext& ctx, QWidget* parent, std::function<void(const std::array<const FlowTest*, 4>&)> onMake)
{
    auto* dialog = new frmIE_ReportSetup(ctx, parent);
    // The dialog deletes itself once closed, and open() returns at once. onMake therefore runs
    // later, from the accepted signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onMake = std::move(onMake)] {
        if (onMake)
            onMake(dialog->chosen());
    });
    dialog->open();
}

// -------------------------------------------------------- frmRTReportSetup

namespace {

struct Channel {
    // Index into the project's CH flags, which run 0..77.
    int id;
    const char* caption;
};
const Channel kChannels[] = { { 1, "Venturi" }, { 2, "ACFM" }, { 3, "CCFM" }, { 4, "Depression" },
    { 5, "Actual Depression" }, { 6, "Swirl" }, { 8, "Pitot 1" }, { 9, "Pitot 2" }, { 10, "Pitot 3" },
    { 11, "Pitot 4" }, { 12, "Pitot 5" }, { 13, "Pitot 6" }, { 14, "Pitot 7" }, { 15, "Pitot 8" },
    { 16, "Pitot 9" }, { 17, "Pitot 10" }, { 18, "Pitot 11" }, { 19, "Pitot 12" }, { 30, "Aux" },
    { 31, "Temperature" }, { 32, "Temperature #2" }, { 36, "Range" }, { 37, "Manometer" }, { 54, "Booster" },
    { 74, "Left Tumble" }, { 75, "Right Tumble" }, { 76, "Average Tumble" }, { 77, "Total Tumble" } };

} // namespace

frmRTReportSetup::frmRTReportSetup(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("frmRTReportSetup"));
    setWindowTitle(QStringLiteral("Configure Real-time Screen Printout"));
    setModal(true);
    const ProjectSettings& s = ctx_.state().project;
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int n = 0;
    for (const Channel& c : kChannels) {
        auto* box = new QCheckBox(QLatin1String(c.caption), this);
        box->setObjectName(QStringLiteral("chkChanPrinted%1").arg(c.id));
        box->setChecked(s.CH[size_t(c.id)]);
        // Ten channels per column: the 28 channels make three columns.
        grid->addWidget(box, n % 10, n / 10);
        chkChanPrinted.emplace_back(c.id, box);
        ++n;
    }
    top->addLayout(grid);
    top->addWidget(new QLabel(QStringLiteral("Selected channels appear on printouts."), this));
    top->addLayout(okCancelRow(this, QStringLiteral("OK")));
}

QCheckBox* frmRTReportSetup::channel(int id) const
{
    for (const auto& [i, box] : chkChanPrinted)
        if (i == id)
            return box;
    // Null for an id not in kChannels.
    return nullptr;
}

void frmRTReportSetup::accept()
{
    std::array<bool, 78>& flags = ctx_.state().project.CH;
    for (const auto& [id, box] : chkChanPrinted)
        flags[size_t(id)] = box->isChecked();
    // The carb copies read the flags just written, so this call must come after the loop.
    copyCarbChannels(flags);
    QDialog::accept();
}

} // namespace parvane::views
