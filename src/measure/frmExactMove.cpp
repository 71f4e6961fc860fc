/*
 * Builds one small modal entry dialog used for two purposes, plus the PASS/FAIL verdict dialog.
 * Each factory constructs the dialog, lays it out with build, and installs an accept_ closure that
 * checks the entry and hands the result to the caller's callback. OK goes through ok(), which
 * closes only when accept_ returns true; Cancel rejects directly. The factories do not show the
 * dialog, and WA_DeleteOnClose frees it after it closes.
 */
#include "measure/frmExactMove.h"

#include "core/IniFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace parvane::measure {

frmExactMove::frmExactMove(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("frmExactMove"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
}

void frmExactMove::build(const QString& title, const QString& prompt, const QString& text, bool offerLevel)
{
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 10);
    root->setSpacing(10);
    auto* row = new QGridLayout;
    row->setHorizontalSpacing(8);
    prompt_ = new QLabel(prompt, this);
    entry_ = new QLineEdit(text, this);
    entry_->setObjectName(QStringLiteral("txtEntry"));
    entry_->setMinimumWidth(110);
    entry_->setAlignment(Qt::AlignRight);
    entry_->selectAll();
    prompt_->setBuddy(entry_);
    row->addWidget(prompt_, 0, 0);
    row->addWidget(entry_, 0, 1);
    root->addLayout(row);
    level_ = new QCheckBox(QStringLiteral("Use Power Level"), this);
    level_->setObjectName(QStringLiteral("chkPowerLevel"));
    level_->setVisible(offerLevel);
    root->addWidget(level_);
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("lblRefusal"));
    refusal_->setStyleSheet(QStringLiteral("color:#c00000;font-weight:bold;"));
    // Reserves one text line so the dialog does not change height when a refusal message appears.
    refusal_->setMinimumHeight(refusal_->fontMetrics().height());
    root->addWidget(refusal_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    root->addWidget(buttons);
    // OK runs the entry check instead of QDialog::accept, so a refused entry keeps the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmExactMove::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(300);
}

void frmExactMove::ok()
{
    // accept_ has already written the refusal text when it returns false; here the entry is only
    // refocused and selected for retyping.
    if (accept_ && accept_()) {
        accept();
        return;
    }
    ctx_.prompter().beep();
    entry_->setFocus();
    entry_->selectAll();
}

frmExactMove* frmExactMove::ExactMoveTarget(
    AppContext& ctx, float lastTarget, QWidget* parent, std::function<void(float)> accepted)
{
    auto* d = new frmExactMove(ctx, parent);
    const Units& u = ctx.state().units;
    d->build(QStringLiteral("Move Valve"), QStringLiteral("Open Valve to :"),
        QString::number(double(u.lengthToDisplay(lastTarget)), 'f', 3), false);
    d->accept_ = [d, &u, accepted = std::move(accepted)] {
        const std::optional<double> n = profile::parseNumber(d->entry_->text().trimmed());
        // An unparsable entry, or one that is not finite, is refused and accepted is not called.
        if (!n || !std::isfinite(*n)) {
            d->refusal_->setText(QStringLiteral("Enter a Number"));
            return false;
        }
        accepted(u.lengthFromDisplay(float(*n)));
        return true;
    };
    return d;
}

frmExactMove* frmExactMove::DepressionSetpoint(AppContext& ctx, int kind, int dcVer, QWidget* parent,
    std::function<void(const SetpointForm::Accepted&, bool)> accepted)
{
    auto* d = new frmExactMove(ctx, parent);
    d->form_ = std::make_unique<SetpointForm>(ctx.state(), kind, dcVer);
    SetpointForm& f = *d->form_;
    d->build(QStringLiteral("Depression Setpoint"), f.prompt(), f.text(), f.levelOffered());
    d->level_->setChecked(f.levelChecked());
    // Switching the level box lets the form reconvert the typed text, so prompt and entry follow
    // the new mode; the old refusal no longer applies.
    connect(d->level_, &QCheckBox::toggled, d, [d](bool on) {
        d->form_->setLevelChecked(on, d->entry_->text());
        d->prompt_->setText(d->form_->prompt());
        d->entry_->setText(d->form_->text());
        d->refusal_->clear();
    });
    d->accept_ = [d, accepted = std::move(accepted)] {
        const auto a = d->form_->accept(d->entry_->text());
        if (!a) {
            d->refusal_->setText(d->form_->refusal());
            return false;
        }
        // Passes along whether the box was offered, so the caller knows if the checkbox meant
        // anything.
        accepted(*a, d->form_->levelOffered());
        return true;
    };
    return d;
}

// --- the verdict ---------------------------------------------------------

frmPassFail::frmPassFail(bool pass, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassFail"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    // Title, colour and label all follow pass: green for PASS, red for FAIL.
    setWindowTitle(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, pass ? QColor(0, 160, 0) : QColor(210, 0, 0));
    setPalette(p);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(30, 24, 30, 18);
    auto* verdict = new QLabel(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), this);
    verdict->setObjectName(QStringLiteral("lblVerdict"));
    QFont f = verdict->font();
    f.setPointSize(48);
    f.setBold(true);
    verdict->setFont(f);
    verdict->setAlignment(Qt::AlignCenter);
    verdict->setStyleSheet(QStringLiteral("color:white;"));
    root->addWidget(verdict);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    quit->setObjectName(QStringLiteral("cmdQuit"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    buttons->addStretch();
    root->addLayout(buttons);
    // ending_ is set before accept or reject, because done reports it.
    connect(ok, &QPushButton::clicked, this, [this] {
        ending_ = Ending::Ok;
        accept();
    });
    connect(quit, &QPushButton::clicked, this, [this] {
        ending_ = Ending::Quit;
        reject();
    });
    setMinimumSize(280, 200);
}

void frmPassFail::done(int r)
{
    // The dialog is closed before ended runs, so the callback sees it already finished.
    QDialog::done(r);
    // done can be reached more than once; reported_ makes ended fire only once. A close that
    // bypasses both buttons reports Ending::Closed.
    if (reported_)
        return;
    reported_ = true;
    if (ended)
        ended(ending_);
}

} // namespace parvane::measure
