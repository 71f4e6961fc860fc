/*
 * Three modal dialogs over a graph's curves. frmEditCurve edits one curve through a
 * CurveEditModel: its range boxes are checked as each loses the focus, and OK copies every field
 * back and stores. The graph is refreshed only when that store succeeds. CurvesReOrder copies the
 * graph's curves list into a CurveOrderModel and rewrites its grid after each tick. On OK it
 * writes the new order into the project's curve-order array and moves the highlight to follow its
 * slot. frmAnnotation gathers printout comments and passes them on only through its Print
 * callback.
 */
#include "views/CurveDialogs.h"

#include "controls/tabulo/TabuloGrid.h"
#include "core/AppContext.h"
#include "model/ErrorTrace.h"
#include "views/Graph.h"
#include "views/GraphMath.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace parvane::views {

frmEditCurve::frmEditCurve(AppContext& ctx, const GraphDescriptor& d, int slot, Graph* graph, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , d_(d)
    , graph_(graph)
    , model_(ctx.state(), d, slot)
{
    setWindowTitle(model_.caption());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Scale Name"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Graph Bottom"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Graph Top"), this), 0, 2);
    grid->addWidget(new QLabel(model_.rowCaption(), this), 1, 0);
    // Index 0 is the bottom box and index 1 the top box; boxLeft and accept depend on that order.
    RangeBox* boxes[2] = { &model_.bottom(), &model_.top() };
    for (int i = 0; i < 2; ++i) {
        txtYScale[i] = new QLineEdit(boxes[i]->text(), this);
        txtYScale[i]->setAlignment(Qt::AlignRight);
        txtYScale[i]->setFont(QFont(QStringLiteral("Courier New"), 10));
        grid->addWidget(txtYScale[i], 1, i + 1);
        connect(txtYScale[i], &QLineEdit::editingFinished, this, [this, i] { boxLeft(i); });
    }
    layout->addLayout(grid);
    auto* frame = new QGroupBox(QStringLiteral(" Plot Style "), this);
    auto* fl = new QHBoxLayout(frame);
    const char* options[] = { "Line", "Point", "Both" };
    for (int k = 0; k < 3; ++k) {
        optPlotStyle[k] = new QRadioButton(QString::fromLatin1(options[k]), frame);
        // The style number is the button index: 0 Line, 1 Point, 2 Both.
        optPlotStyle[k]->setChecked(model_.style == k);
        fl->addWidget(optPlotStyle[k]);
    }
    layout->addWidget(frame);
    chkTwoScale = new QCheckBox(QStringLiteral("Two Y-Axis Scales"), this);
    chkTwoScale->setChecked(model_.twoScales);
    layout->addWidget(chkTwoScale);
    auto* scales = new QHBoxLayout;
    auto* left = new QPushButton(QStringLiteral("Use for Left\nScale on Graph"), this);
    auto* right = new QPushButton(QStringLiteral("Use for Right\nScale on Graph"), this);
    auto* colour = new QPushButton(QStringLiteral("Color"), this);
    connect(left, &QPushButton::clicked, this, &frmEditCurve::pressLeftScale);
    connect(right, &QPushButton::clicked, this, &frmEditCurve::pressRightScale);
    connect(colour, &QPushButton::clicked, this, &frmEditCurve::pressColor);
    scales->addWidget(left);
    scales->addWidget(right);
    scales->addWidget(colour);
    layout->addLayout(scales);
    // Hidden until a store fails at OK.
    lblWarning = new QLabel(QStringLiteral("TOP MUST BE MORE THAN BOTTOM"), this);
    QFont bold = lblWarning->font();
    bold.setBold(true);
    lblWarning->setFont(bold);
    lblWarning->setStyleSheet(QStringLiteral("background-color: #800000; color: #FFFFC0; padding: 4px;"));
    lblWarning->hide();
    layout->addWidget(lblWarning);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmEditCurve::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmEditCurve::reject);
    connect(help, &QPushButton::clicked, this, [this] { ctx_.help().show(d_.helpCurve); });
    layout->addWidget(buttons);
}

void frmEditCurve::boxLeft(int i)
{
    RangeBox& box = i == 0 ? model_.bottom() : model_.top();
    // The model checks the text and the dialog beeps on a refusal. Either way the box is then
    // rewritten with the text the model now holds.
    box.setText(txtYScale[i]->text());
    if (!box.leave())
        ctx_.prompter().beep();
    txtYScale[i]->setText(box.text());
}

void frmEditCurve::pressLeftScale()
{
    model_.useForLeft();
}

void frmEditCurve::pressRightScale()
{
    model_.useForRight();
}

void frmEditCurve::pressColor()
{
    if (auto c = ctx_.colorDialog().choose(QStringLiteral("Graphing Color"), model_.colour))
        model_.colour = *c;
}

void frmEditCurve::accept()
{
    ETracker et("frmEditCurve", "cmdOK_Click");
    // Every field is copied into the model before the store, so OK works with what is on screen,
    // even in a box that has not lost the focus.
    model_.bottom().setText(txtYScale[0]->text());
    model_.top().setText(txtYScale[1]->text());
    model_.twoScales = chkTwoScale->isChecked();
    for (int k = 0; k < 3; ++k)
        if (optPlotStyle[k]->isChecked())
            model_.style = k;
    // When the store fails, the dialog stays open with the warning shown and the focus on the
    // bottom box.
    if (!model_.store()) {
        lblWarning->show();
        ctx_.prompter().beep();
        txtYScale[0]->setFocus();
        return;
    }
    // With no graph, only the model is stored.
    if (graph_) {
        graph_->SetGraphWindowSpecs();
        graph_->ReBindlstCurves();
    }
    QDialog::accept();
}

CurvesReOrder::CurvesReOrder(AppContext& ctx, const GraphDescriptor& d, Graph& graph, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , d_(d)
    , graph_(graph)
    , model_({})
{
    setWindowTitle(d.carb ? QStringLiteral("Re-Order Curve List for Carburetor Graph")
                          : QStringLiteral("Re-Order Curve List for Heads Graph"));
    setModal(true);
    tabulo::TabuloGrid* source = graph.curvesList();
    std::vector<CurveOrderModel::Row> rows;
    for (int r = 0; r < source->Rows(); ++r) {
        CurveOrderModel::Row row;
        for (int c = 0; c < source->Cols(); ++c)
            row.texts << source->TextMatrix(int16_t(r), int16_t(c));
        row.colour = source->ForeColorRow(int16_t(r));
        // Row 0 gets slot 0; every other row looks up its slot in the graph model.
        row.slot = r == 0 ? 0 : graph.model().slotOfRow(r);
        rows.push_back(row);
    }
    model_ = CurveOrderModel(std::move(rows));
    auto* layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(model_.prompt(), this);
    QFont bold = lblPrompt->font();
    bold.setBold(true);
    bold.setPointSize(11);
    lblPrompt->setFont(bold);
    layout->addWidget(lblPrompt);
    lstUnload = new tabulo::TabuloGrid(this);
    lstUnload->setObjectName(QStringLiteral("lstUnload"));
    lstUnload->setFontSize(source->FontSize());
    lstUnload->setCols(source->Cols());
    lstUnload->setRows(source->Rows());
    // Column 0 is the tag column and a click toggles its tag. It is 200 wide, while the other
    // columns copy the source widths.
    lstUnload->setTagColumn(0);
    lstUnload->setTagOnClick(true);
    for (int c = 0; c < source->Cols(); ++c)
        lstUnload->setColWidth(int16_t(c), c == 0 ? 200 : source->ColWidth(int16_t(c)));
    lstUnload->setMinimumSize(360, 420);
    layout->addWidget(lstUnload);
    // Only the row is passed on to tick; the flag argument is ignored.
    connect(lstUnload, &tabulo::TabuloGrid::TagChange, this, [this](int16_t& row, bool&) { tick(row); });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CurvesReOrder::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CurvesReOrder::reject);
    layout->addWidget(buttons);
    fillGrid();
}

void CurvesReOrder::fillGrid()
{
    // While filling_ is set, tick returns at once, so tag changes made during the rewrite never
    // reach the model.
    filling_ = true;
    const auto& rows = model_.rows();
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[size_t(r)].texts.size()); ++c)
            lstUnload->setTextMatrix(int16_t(r), int16_t(c), rows[size_t(r)].texts[c]);
        lstUnload->setForeColorRow(int16_t(r), rows[size_t(r)].colour);
        // Each refill clears every tag, so the grid shows only the model's texts and colours.
        lstUnload->setTagged(int16_t(r), false);
    }
    lstUnload->Refresh();
    filling_ = false;
}

void CurvesReOrder::tick(int row)
{
    if (filling_)
        return;
    model_.tick(row);
    lblPrompt->setText(model_.prompt());
    // After each tick the prompt and the whole grid are rewritten from the model.
    fillGrid();
}

void CurvesReOrder::accept()
{
    ETracker et("CurvesReOrder", "cmdOK_Click");
    GraphModel& g = graph_.model();
    // The highlighted curve is recorded by its slot before the order changes, so that newRowOf can
    // find its row afterwards.
    const int highlightedSlot = g.slotOfRow(g.highlightedCurve());
    const std::vector<int16_t> order = model_.order();
    const std::span<int16_t> stored = d_.curveOrder(ctx_.state().project);
    // Entry 0 is never written, and copying stops at the shorter of the two lengths.
    for (size_t r = 1; r < order.size() && r < stored.size(); ++r)
        stored[r] = order[r];
    g.setHighlightedCurve(model_.newRowOf(highlightedSlot));
    graph_.ReBindlstCurves();
    graph_.FillCurveNumberList();
    QDialog::accept();
}

frmAnnotation::frmAnnotation(
    const QString& text, std::function<void(const QString&)> onPrint, QWidget* parent)
    : QDialog(parent)
    , onPrint_(std::move(onPrint))
{
    setWindowTitle(QStringLiteral("Printout Comments"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter Comments for this Printout"), this));
    txtAnno = new QPlainTextEdit(text, this);
    txtAnno->setFont(QFont(QStringLiteral("Courier New"), 10));
    layout->addWidget(txtAnno);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmAnnotation::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmAnnotation::reject);
    layout->addWidget(buttons);
    resize(520, 240);
}

void frmAnnotation::accept()
{
    // joinAnnotation runs on the text before the dialog closes. The callback runs only from
    // accept, so Cancel never reaches it.
    const QString text = joinAnnotation(txtAnno->toPlainText());
    QDialog::accept();
    if (onPrint_)
        onPrint_(text);
}

frmAnnotation* GetAnnotation(
    QWidget* parent, const QString& text, std::function<void(const QString&)> onPrint)
{
    // open() returns at once. With WA_DeleteOnClose, Qt deletes the dialog once it closes, so the
    // returned pointer is good only while the dialog is open.
    auto* dialog = new frmAnnotation(text, std::move(onPrint), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace parvane::views
