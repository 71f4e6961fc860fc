/*
 * Runs the port map setup dialog. The constructor loads the project settings into two boxes and
 * four check boxes, and the chosen background colour lives only in backColor_ until OK. A focus
 * filter rewrites a box's valid number in that box's format. accept validates both numbers and
 * then writes every setting back. It re-applies the open window's options, colour and layout only
 * when a setting the diagrams draw from changed.
 */
#include "views/PortMapSetup.h"

#include "core/AppContext.h"
#include "model/ErrorTrace.h"
#include "views/PortMap.h"
#include "views/PortMapLayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace parvane::views {
namespace {

constexpr int kHelpTopic = 21;

// Surrounding spaces are ignored. Text that does not parse, infinity and NaN all give nullopt, so
// callers treat them alike.
std::optional<double> numberIn(const QLineEdit* box)
{
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString mapsPerText(double value)
{
    // The value is rounded to two decimals and one trailing zero is dropped: 3.01 stays "3.01",
    // 2.5 becomes "2.50" then "2.5", and 3 becomes "3.00" then "3.0".
    QString s = QString::number(std::round(value * 100) / 100, 'f', 2);
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

frmDGridSetup::frmDGridSetup(AppContext& ctx, frmDuctgrid* window, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , window_(window)
{
    setObjectName(QStringLiteral("frmDGridSetup"));
    setWindowTitle(QStringLiteral("Port Map Diagram Setup"));
    const ProjectSettings& s = ctx_.state().project;
    backColor_ = uint32_t(s.MBkgClr);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The stored value is clamped first, so the box opens with 1 to 10, or 3.01 when no number is
    // stored.
    txtEntry1 = new QLineEdit(mapsPerText(portmap::clampMapsPer(s.MapsPer)), this);
    txtEntry1->setObjectName(QStringLiteral("txtEntry1"));
    form->addRow(QStringLiteral("Map Diagrams per Full Height Screen"), txtEntry1);
    txtEntry0 = new QLineEdit(QString::number(s.MPrintNotes), this);
    txtEntry0->setObjectName(QStringLiteral("txtEntry0"));
    form->addRow(QStringLiteral("Lines of Notes on Printouts"), txtEntry0);
    layout->addLayout(form);
    // The lambda captures layout by reference and is only called inside this constructor.
    auto check = [&](const char* name, const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        layout->addWidget(c);
        return c;
    };
    chkNumbers = check("chkNumbers", "Velocity Numbers on Diagrams", s.Nums);
    chkStacked = check("chkStacked", "Stacked Perspective", s.Stacked);
    chkColorScale = check("chkColorScale", "Unified Color Scale", s.UScale);
    chkAnnotate = check("chkAnnotate", "Comments on Printouts", s.Annotate);
    cmdBkgColor = new QPushButton(QStringLiteral("Background Color"), this);
    cmdBkgColor->setObjectName(QStringLiteral("cmdBkgColor"));
    layout->addWidget(cmdBkgColor);
    auto* box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &frmDGridSetup::accept);
    connect(box, &QDialogButtonBox::rejected, this, &frmDGridSetup::reject);
    connect(box, &QDialogButtonBox::helpRequested, this, [this] { ctx_.help().show(kHelpTopic); });
    connect(cmdBkgColor, &QPushButton::clicked, this, [this] { chooseColor(); });
    // Leaving a box shows its value in the box's format.
    txtEntry1->installEventFilter(this);
    txtEntry0->installEventFilter(this);
}

void frmDGridSetup::chooseColor()
{
    // If the colour dialog returns nothing, the earlier colour is kept.
    if (const auto c = ctx_.colorDialog().choose(QStringLiteral("Port Map Background Color"), backColor_))
        backColor_ = *c;
}

bool frmDGridSetup::eventFilter(QObject* watched, QEvent* e)
{
    // Only text that parses is rewritten. Other text is left for accept to refuse. The notes box
    // rounds to a whole number, so 2.6 becomes "3".
    if (e->type() == QEvent::FocusOut) {
        if (watched == txtEntry1) {
            if (const auto v = numberIn(txtEntry1))
                txtEntry1->setText(mapsPerText(*v));
        } else if (watched == txtEntry0) {
            if (const auto v = numberIn(txtEntry0))
                txtEntry0->setText(QString::number(std::llround(*v)));
        }
    }
    // The base filter still runs, so focus handling goes on as usual.
    return QDialog::eventFilter(watched, e);
}

void frmDGridSetup::keyPressEvent(QKeyEvent* e)
{
    // F1 opens the same topic as the Help button and is not passed on.
    if (e->key() == Qt::Key_F1) {
        ctx_.help().show(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmDGridSetup::accept()
{
    ETracker et("frmDGridSetup", "cmdOK_Click");
    const auto maps = numberIn(txtEntry1);
    // The range 1 to 10 is inclusive. The value is stored as parsed. Only a focus-out rewrite
    // rounds it to two decimals.
    if (!maps || !portmap::mapsPerAccepted(*maps)) {
        ctx_.prompter().message(
            QStringLiteral("Map Diagrams per Full Height Screen must be a number from 1 to 10."),
            MessageIcon::Warning);
        txtEntry1->setFocus();
        return;
    }
    const auto lines = numberIn(txtEntry0);
    // The value must be whole and between 0 and 9: 2.5, −1 and 10 are refused. The dialog stays
    // open with focus on the box.
    if (!lines || *lines < 0 || *lines > 9 || std::round(*lines) != *lines) {
        ctx_.prompter().message(
            QStringLiteral("Lines of Notes on Printouts must be a whole number from 0 to 9."),
            MessageIcon::Warning);
        txtEntry0->setFocus();
        return;
    }
    ProjectSettings& s = ctx_.state().project;
    // Change is measured before anything is written. Annotate and the notes-line count are left
    // out, so changing only those does not repaint the window.
    const bool changed = float(*maps) != s.MapsPer || int32_t(backColor_) != s.MBkgClr
        || chkNumbers->isChecked() != s.Nums || chkStacked->isChecked() != s.Stacked
        || chkColorScale->isChecked() != s.UScale;
    s.Annotate = chkAnnotate->isChecked();
    s.MPrintNotes = int16_t(*lines);
    s.MapsPer = float(*maps);
    s.MBkgClr = int32_t(backColor_);
    s.Nums = chkNumbers->isChecked();
    s.Stacked = chkStacked->isChecked();
    s.UScale = chkColorScale->isChecked();
    // window_ is a QPointer, so it is null when the window closed while the dialog was open.
    // Options and colour are set before the repaint.
    if (changed && window_) {
        window_->SetMapOptions();
        window_->SetBackColor();
        window_->refreshWindow();
    }
    QDialog::accept();
}

} // namespace parvane::views
