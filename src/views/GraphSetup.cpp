/*
 * Builds the modal setup dialog of a graph window with four tabs (x-axis ranges, y-axis scales,
 * curve styles, details) whose widgets start from `model_`, a setup model made from the
 * application state and the descriptor. Range boxes are checked as soon as their editing finishes
 * and whole-number boxes are clipped, both beeping on bad input. On OK, readWidgets copies every
 * widget into the model, the model's check names the first problem to show, and only when there is
 * none does store run and report which parts of the owning Graph window need updating.
 */
#include "views/GraphSetup.h"

#include "controls/tabulo/TabuloGrid.h"
#include "core/AppContext.h"
#include "model/ErrorTrace.h"
#include "model/TestFields.h"
#include "views/Graph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace parvane::views {
namespace {

QLineEdit* numberBox(QWidget* parent, const QString& text)
{
    auto* box = new QLineEdit(text, parent);
    box->setAlignment(Qt::AlignRight);
    // Right-aligned in a fixed-pitch font so the numbers line up in columns.
    box->setFont(QFont(QStringLiteral("Courier New"), 10));
    box->setMinimumWidth(110);
    return box;
}

// A frame of two options, the first chosen when `first`.
QGroupBox* optionPair(QWidget* page, const QString& title, const QString& a, const QString& b, bool first,
    QRadioButton*& optA, QRadioButton*& optB)
{
    auto* frame = new QGroupBox(title, page);
    auto* row = new QHBoxLayout(frame);
    optA = new QRadioButton(a, frame);
    optB = new QRadioButton(b, frame);
    (first ? optA : optB)->setChecked(true);
    row->addWidget(optA);
    row->addWidget(optB);
    return frame;
}

void setScaleChoices(QComboBox* combo, const GraphDescriptor& d, const QString& extra)
{
    combo->clear();
    for (const char* c : d.scaleChoices)
        combo->addItem(QString::fromLatin1(c));
    if (d.extraSlot != 0)
        combo->setItemText(combo->count() - 1, extra);
}

} // namespace

GraphSetup::GraphSetup(AppContext& ctx, const GraphDescriptor& d, Graph* graph, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , d_(d)
    , graph_(graph)
    , model_(ctx.state(), d)
{
    setWindowTitle(d.setupCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildXTab(), d.setupTabPrefix + QStringLiteral("X-Axis Scales"));
    tabs_->addTab(buildYTab(), d.setupTabPrefix + QStringLiteral("Y-Axis Scales"));
    tabs_->addTab(buildStylesTab(), QStringLiteral("Graph Styles"));
    tabs_->addTab(buildDetailsTab(), QStringLiteral("Graph Details"));
    layout->addWidget(tabs_);
    lblWarning = new QLabel(this);
    QFont bold = lblWarning->font();
    bold.setBold(true);
    bold.setPointSize(14);
    lblWarning->setFont(bold);
    lblWarning->setAlignment(Qt::AlignCenter);
    lblWarning->setStyleSheet(QStringLiteral("background-color: #800000; color: #FFFFC0; padding: 4px;"));
    lblWarning->hide();
    layout->addWidget(lblWarning);
    // Changing tabs hides any warning left from a failed OK.
    connect(tabs_, &QTabWidget::currentChanged, lblWarning, &QLabel::hide);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &GraphSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GraphSetup::reject);
    // The Help button and F1 both open the setup help topic.
    connect(help, &QPushButton::clicked, this, [this] { ctx_.help().show(d_.helpSetup); });
    layout->addWidget(buttons);
}

QWidget* GraphSetup::buildXTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("X-Axis Scale"), page), 0, 0);
    cmbXScale = new QComboBox(page);
    for (const char* c : d_.xModeChoices)
        cmbXScale->addItem(QString::fromLatin1(c));
    // The stored x mode is mapped to its position in the choice list; readWidgets maps it back
    // with xModeOfChoice.
    cmbXScale->setCurrentIndex(d_.xModeChoiceOf(model_.xMode));
    grid->addWidget(cmbXScale, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Scale"), page), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Left Edge"), page), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Right Edge"), page), 1, 2);
    for (int r = 0; r < int(d_.setupX.size()); ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(d_.setupX[size_t(r)].caption), page), r + 2, 0);
        for (int k = 0; k < 2; ++k) {
            // Two boxes per range row, left edge first: row r uses model boxes 2r and 2r+1, so row
            // 1's right edge is box 3, and txtXScale is filled in that same index order.
            const int i = 2 * r + k;
            QLineEdit* box = numberBox(page, model_.xBox(i).text());
            txtXScale.push_back(box);
            grid->addWidget(box, r + 2, k + 1);
            // Each box is validated when its editing finishes, not only on OK.
            connect(box, &QLineEdit::editingFinished, this, [this, i] { xBoxLeft(i); });
        }
    }
    // Stretch below the last row keeps the rows packed at the top.
    grid->setRowStretch(int(d_.setupX.size()) + 2, 1);
    return page;
}

QWidget* GraphSetup::buildYTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Left Side Scale\n(controls the grid)"), page), 0, 0);
    cmbLeftScale = new QComboBox(page);
    grid->addWidget(cmbLeftScale, 0, 1);
    chkTwoScale = new QCheckBox(QStringLiteral("Two Y-Axis Scales"), page);
    chkTwoScale->setChecked(model_.twoScales);
    grid->addWidget(chkTwoScale, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Right Side Scale"), page), 1, 0);
    cmbRightScale = new QComboBox(page);
    grid->addWidget(cmbRightScale, 1, 1);
    setScaleChoices(cmbLeftScale, d_, model_.extraName);
    setScaleChoices(cmbRightScale, d_, model_.extraName);
    // Combo positions are 0-based and scale numbers 1-based.
    cmbLeftScale->setCurrentIndex(model_.leftScale - 1);
    cmbRightScale->setCurrentIndex(model_.rightScale - 1);
    grid->addWidget(new QLabel(QStringLiteral("Scale Name"), page), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Graph Bottom"), page), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Graph Top"), page), 2, 2);
    const int rows = int(d_.setupY.size());
    for (int r = 0; r < rows; ++r) {
        // With an extra slot the last row's caption is an editable name box instead of a label;
        // its changes rename the last scale choice and the Extra style frame.
        if (r == rows - 1 && d_.extraSlot != 0) {
            txtExtraName = new QLineEdit(model_.extraName, page);
            txtExtraName->setObjectName(QStringLiteral("txtYScale26"));
            grid->addWidget(txtExtraName, r + 3, 0);
            connect(txtExtraName, &QLineEdit::editingFinished, this, &GraphSetup::extraNameLeft);
        } else {
            grid->addWidget(new QLabel(QString::fromLatin1(d_.setupY[size_t(r)].caption), page), r + 3, 0);
        }
        for (int k = 0; k < 2; ++k) {
            // As on the x tab, row r's bottom box is 2r and its top box 2r+1.
            const int i = 2 * r + k;
            QLineEdit* box = numberBox(page, model_.yBox(i).text());
            txtYScale.push_back(box);
            grid->addWidget(box, r + 3, k + 1);
            connect(box, &QLineEdit::editingFinished, this, [this, i] { yBoxLeft(i); });
        }
    }
    return page;
}

QWidget* GraphSetup::buildStylesTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const char* options[] = { "Line", "Point", "Both" };
    for (int g = 0; g < int(d_.styleGroupNames.size()); ++g) {
        // The style group named "Extra" is titled with the extra slot's current name and
        // remembered so extraNameLeft can retitle it.
        const bool extra = QLatin1String(d_.styleGroupNames[size_t(g)]) == QLatin1String("Extra");
        auto* frame = new QGroupBox(
            extra ? model_.extraName : QString::fromLatin1(d_.styleGroupNames[size_t(g)]), page);
        if (extra)
            extraStyleFrame = frame;
        auto* row = new QHBoxLayout(frame);
        for (int k = 0; k < 3; ++k) {
            auto* opt = new QRadioButton(QString::fromLatin1(options[k]), frame);
            // A group with no stored style, or one outside 0..2, starts with no button checked.
            opt->setChecked(model_.styles.size() > size_t(g) && model_.styles[size_t(g)] == k);
            // Three buttons per group in Line, Point, Both order, so group g's button k sits at
            // index g*3+k; readWidgets relies on this layout.
            optPlotStyle.push_back(opt);
            row->addWidget(opt);
        }
        // Three frames per grid row.
        grid->addWidget(frame, g / 3, g % 3);
    }
    return page;
}

QWidget* GraphSetup::buildDetailsTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* legend = new QGroupBox(QStringLiteral(" Printout Legend "), page);
    auto* lg = new QGridLayout(legend);
    QStringList titles;
    QStringList names;
    // Custom data names are taken from positions 1..26 into a 0-based list for the column titles.
    for (int i = 1; i <= 26; ++i)
        names << ctx_.state().CustomDataNames[size_t(i)];
    for (int f = 0; f <= 58; ++f) {
        const QString title = testListColumnTitle(f, ctx_.state().units, names).trimmed();
        // Combo position equals field number 0..58, so a stored field selects its own title and a
        // blank title still keeps its place.
        titles << (title.isEmpty() ? QStringLiteral("[Not Used]") : title);
    }
    for (int i = 0; i < kLegendFields; ++i) {
        lg->addWidget(new QLabel(QStringLiteral("Column %1").arg(i + 1), legend), i, 0);
        auto* combo = new QComboBox(legend);
        combo->addItems(titles);
        combo->setMinimumWidth(190);
        // A legend column beyond the stored list starts at field 0.
        combo->setCurrentIndex(i < int(model_.legend.size()) ? model_.legend[size_t(i)] : 0);
        cmbPrintLegend.push_back(combo);
        lg->addWidget(combo, i, 1);
    }
    grid->addWidget(legend, 0, 0, 4, 1);

    auto* form = new QGridLayout;
    txtNotesLines = numberBox(page, model_.notesLines);
    txtFontSize = numberBox(page, model_.fontSize);
    txtGridThreshold = numberBox(page, model_.gridThreshold);
    form->addWidget(new QLabel(QStringLiteral("Lines of Notes on Printouts"), page), 0, 0);
    form->addWidget(txtNotesLines, 0, 1);
    chkAnnotate = new QCheckBox(QStringLiteral("Comments on Printouts"), page);
    chkAnnotate->setChecked(model_.annotate);
    form->addWidget(chkAnnotate, 1, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Lists Font Size"), page), 2, 0);
    form->addWidget(txtFontSize, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Grid Threshold"), page), 3, 0);
    form->addWidget(txtGridThreshold, 3, 1);
    connect(txtNotesLines, &QLineEdit::editingFinished, this,
        [this] { wholeBoxLeft(txtNotesLines, 0, kNotesLinesMax); });
    connect(txtFontSize, &QLineEdit::editingFinished, this,
        [this] { wholeBoxLeft(txtFontSize, kFontSizeMin, kFontSizeMax); });
    connect(txtGridThreshold, &QLineEdit::editingFinished, this,
        [this] { wholeBoxLeft(txtGridThreshold, 1, 9); });
    grid->addLayout(form, 0, 1);

    grid->addWidget(optionPair(page, QStringLiteral("List Controlling Color"), QStringLiteral("Test"),
                        QStringLiteral("Curve"), model_.colorByTest, radTestList, radCurveList),
        1, 1);
    grid->addWidget(optionPair(page, QStringLiteral("Lists Location"), QStringLiteral("Left of Graph"),
                        QStringLiteral("Above Graph"), !model_.above, radListLeft, radListAbove),
        2, 1);

    auto* checks = new QVBoxLayout;
    chkCursorLines = new QCheckBox(QStringLiteral("Cursor Lines"), page);
    chkGridLinesOn = new QCheckBox(QStringLiteral("Grid Lines"), page);
    chkThickLines = new QCheckBox(QStringLiteral("Thick Lines for Curves"), page);
    chkCursorLines->setChecked(model_.cursorLines);
    chkGridLinesOn->setChecked(model_.gridLines);
    chkThickLines->setChecked(model_.thickLines);
    checks->addWidget(chkCursorLines);
    checks->addWidget(chkGridLinesOn);
    checks->addWidget(chkThickLines);
    auto* bkg = new QPushButton(QStringLiteral("Change Background Color"), page);
    connect(bkg, &QPushButton::clicked, this, [this] {
        if (auto c = ctx_.colorDialog().choose(d_.backColorTitle, model_.backColor))
            model_.backColor = *c;
    });
    checks->addWidget(bkg);
    grid->addLayout(checks, 3, 1);
    return page;
}

void GraphSetup::xBoxLeft(int i)
{
    RangeBox& box = model_.xBox(i);
    box.setText(txtXScale[size_t(i)]->text());
    // leave validates the text just handed over; on rejection it beeps, and the box then shows
    // whatever text the model box holds, so any correction appears at once.
    if (!box.leave())
        ctx_.prompter().beep();
    txtXScale[size_t(i)]->setText(box.text());
}

void GraphSetup::yBoxLeft(int i)
{
    RangeBox& box = model_.yBox(i);
    box.setText(txtYScale[size_t(i)]->text());
    if (!box.leave())
        ctx_.prompter().beep();
    txtYScale[size_t(i)]->setText(box.text());
}

void GraphSetup::extraNameLeft()
{
    // txtExtraName exists only when the descriptor has an extra slot.
    if (!txtExtraName)
        return;
    model_.extraName = txtExtraName->text();
    // The displayed name is asked of the model rather than taken from the text as typed.
    const QString shown = model_.extraNameShown();
    cmbLeftScale->setItemText(cmbLeftScale->count() - 1, shown);
    cmbRightScale->setItemText(cmbRightScale->count() - 1, shown);
    if (extraStyleFrame)
        extraStyleFrame->setTitle(shown);
}

void GraphSetup::wholeBoxLeft(QLineEdit* box, int lo, int hi)
{
    bool clipped = false;
    // The text is replaced by the whole number clipWhole returns, with a beep when it had to clip;
    // 12 in the grid threshold box becomes 9.
    const int v = clipWhole(box->text(), lo, hi, clipped);
    if (clipped)
        ctx_.prompter().beep();
    box->setText(QString::number(v));
}

void GraphSetup::showWarning(const QString& text)
{
    lblWarning->setText(text);
    lblWarning->show();
    ctx_.prompter().beep();
}

void GraphSetup::readWidgets()
{
    // Every box is copied again here, so a value typed into a box whose editing never finished is
    // still read.
    for (int i = 0; i < model_.xBoxCount(); ++i)
        model_.xBox(i).setText(txtXScale[size_t(i)]->text());
    for (int i = 0; i < model_.yBoxCount(); ++i)
        model_.yBox(i).setText(txtYScale[size_t(i)]->text());
    if (txtExtraName)
        model_.extraName = txtExtraName->text();
    model_.xMode = d_.xModeOfChoice(cmbXScale->currentIndex());
    model_.leftScale = cmbLeftScale->currentIndex() + 1;
    model_.rightScale = cmbRightScale->currentIndex() + 1;
    model_.twoScales = chkTwoScale->isChecked();
    // Only a checked button sets its group's style; a group with none checked keeps its stored
    // style.
    for (size_t g = 0; g < model_.styles.size(); ++g)
        for (int k = 0; k < 3; ++k)
            if (optPlotStyle[g * 3 + size_t(k)]->isChecked())
                model_.styles[g] = k;
    // Copies only as many legend columns as both lists hold.
    for (size_t i = 0; i < cmbPrintLegend.size() && i < model_.legend.size(); ++i)
        model_.legend[i] = cmbPrintLegend[i]->currentIndex();
    model_.notesLines = txtNotesLines->text();
    model_.fontSize = txtFontSize->text();
    model_.gridThreshold = txtGridThreshold->text();
    model_.annotate = chkAnnotate->isChecked();
    // Each pair has two options, so reading one button of the pair gives the choice.
    model_.colorByTest = radTestList->isChecked();
    model_.above = radListAbove->isChecked();
    model_.cursorLines = chkCursorLines->isChecked();
    model_.gridLines = chkGridLinesOn->isChecked();
    model_.thickLines = chkThickLines->isChecked();
}

void GraphSetup::accept()
{
    ETracker et("GraphSetup", "cmdOK_Click");
    readWidgets();
    if (const std::optional<SetupProblem> p = model_.check()) {
        // A failed check switches to the problem's tab, shows the warning, focuses the offending
        // box and keeps the dialog open; a negative box index means the extra name box.
        tabs_->setCurrentIndex(int(p->tab));
        showWarning(p->message);
        QLineEdit* focus = p->box < 0 ? txtExtraName
            : p->xBox                 ? txtXScale[size_t(p->box)]
                                      : txtYScale[size_t(p->box)];
        focus->setFocus();
        return;
    }
    SetupChanges ch;
    // When runStep reports failure the dialog stays open.
    if (!runStep(et, [&] { ch = model_.store(); }))
        return;
    // Without an owning graph the settings are only stored.
    if (graph_) {
        // The window is updated in this order: list fonts, the curves list, a window refresh when
        // fonts or layout changed, then the chart settings and, when needed, a restarted blinking
        // curve.
        if (ch.fontChanged) {
            graph_->testsList()->setFontSize(ctx_.state().project.FontSz);
            graph_->curvesList()->setFontSize(ctx_.state().project.FontSz);
        }
        graph_->ReBindlstCurves();
        if (ch.fontChanged || ch.layoutChanged)
            graph_->refreshWindow();
        graph_->SetGraphWindowSpecs();
        if (ch.restartBlink)
            graph_->SetBlinkingCurve();
    }
    QDialog::accept();
}

void GraphSetup::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ctx_.help().show(d_.helpSetup);
        return;
    }
    // Other keys, such as Enter and Esc, keep the dialog's default handling.
    QDialog::keyPressEvent(e);
}

} // namespace parvane::views
