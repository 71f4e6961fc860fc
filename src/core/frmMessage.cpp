/*
 * Builds the program's message windows on one dialog type: a centred, word-wrapped label above a
 * Continue button that accepts the dialog. WaitMsg and WaitMsgRed create a heap window, colour it,
 * hide the button and show it without blocking. They hand back the pointer for the caller to
 * close. OkMsg builds one on the stack and runs it modally. frmPrinting is a separate widget that
 * shows a large PRINTING label until KillMe closes it.
 */
#include "core/frmMessage.h"

#include "controls/common/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace parvane {

namespace {

// Sets the background and text colours through the palette; setAutoFillBackground makes the widget
// paint its Window colour itself.
void paint(QWidget* w, const QColor& back, const QColor& fore)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

frmMessage::frmMessage(QWidget* parent)
    : QDialog(parent)
    , lblMessage_(new QLabel(this))
    , cmdContinue_(new QPushButton(QStringLiteral("Continue"), this))
{
    // Windows made by WaitMsg and WaitMsgRed free themselves when closed, so callers close them
    // instead of deleting them.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Parvane"));
    lblMessage_->setAlignment(Qt::AlignCenter);
    lblMessage_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    // A stretch of 1 gives the label all spare height, while the button keeps its natural size.
    layout->addWidget(lblMessage_, 1);
    layout->addWidget(cmdContinue_, 0, Qt::AlignHCenter);
    connect(cmdContinue_, &QPushButton::clicked, this, &QDialog::accept);
}

frmMessage* WaitMsg(const QString& message, QWidget* parent)
{
    auto* w = new frmMessage(parent);
    // setWindowFlags on an existing widget hides it, so show() must come after this call.
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    paint(w, QColor(0xC0, 0xC0, 0xC0), Qt::black);
    w->label()->setText(message);
    w->button()->hide();
    w->show();
    // repaint paints at once, so the text is visible even if the caller keeps working without
    // returning to the event loop.
    w->repaint();
    return w;
}

frmMessage* WaitMsgRed(const QString& message, QWidget* parent)
{
    auto* w = new frmMessage(parent);
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    paint(w, QColor(0xC0, 0, 0), Qt::white);
    QFont font = w->label()->font();
    font.setPointSize(30);
    w->label()->setFont(font);
    w->label()->setText(message);
    w->button()->hide();
    // 800 twips in screen pixels; at 96 dpi (1440 twips an inch) that is about 53 pixels.
    w->setFixedHeight(controlkit::TwipScale::ofScreen().roundedPixelsY(800));
    w->show();
    w->repaint();
    return w;
}

void OkMsg(const QString& message, const QString& buttonText, QWidget* parent)
{
    // Without an explicit parent, the active window becomes the dialog's parent.
    frmMessage w(parent ? parent : QApplication::activeWindow());
    // The dialog lives on the stack, so delete-on-close must be off or closing would free memory
    // it does not own.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    paint(&w, QColor(0xC0, 0, 0), Qt::white);
    w.label()->setText(message);
    w.button()->setText(buttonText);
    // exec blocks in a local event loop until Continue calls accept.
    w.exec();
}

frmPrinting::frmPrinting(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(QStringLiteral("PRINTING"), this);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(24);
    label->setFont(font);
    auto* layout = new QVBoxLayout(this);
    // With zero margins the label covers the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
}

// Because of WA_DeleteOnClose, closing also deletes the widget once control reaches the event
// loop, so holders must drop their pointer.
void frmPrinting::KillMe()
{
    close();
}

} // namespace parvane
