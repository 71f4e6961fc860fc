/*
 * Turns Prompter calls into real Qt boxes. The enums for icon, buttons and default answer map onto
 * QMessageBox values, runBox builds a modal box parented to the active window and runs it, and ask
 * maps the button pressed back to an Answer. askText uses a QInputDialog; okMessage hands off to
 * OkMsg.
 */
#include "core/Prompter.h"

#include "core/frmMessage.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace parvane {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    // MessageIcon::None, and any value outside the enum, gives no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // A value outside the enum falls back to a single OK button.
    return QMessageBox::Ok;
}

// Message texts use "\r" and "\r\n" as line breaks.
QString displayText(const QString& text)
{
    QString shown = text;
    // "\r\n" is replaced first: done the other way round, "A\r\nB" would become "A\n\nB", an empty
    // line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

QMessageBox::StandardButton boxButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

int runBox(const QString& text, MessageIcon icon, QMessageBox::StandardButtons buttons,
    const QString& caption, std::optional<Answer> defaultButton = std::nullopt)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? applicationTitle() : caption, displayText(text),
        buttons, QApplication::activeWindow());
    // A default that is not among the buttons leaves the box's own choice.
    if (defaultButton && buttons.testFlag(boxButton(*defaultButton)))
        box.setDefaultButton(boxButton(*defaultButton));
    // exec returns the StandardButton pressed, which ask compares with the box's values.
    return box.exec();
}

} // namespace

void BoxPrompter::message(const QString& text, MessageIcon icon, const QString& caption)
{
    runBox(text, icon, QMessageBox::Ok, caption);
}

Answer BoxPrompter::ask(const QString& text, Buttons buttons, MessageIcon icon, const QString& caption,
    std::optional<Answer> defaultButton)
{
    switch (runBox(text, icon, boxButtons(buttons), caption, defaultButton)) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    // Any other result, Cancel included, becomes Cancel, except for a YesNo box, which has no
    // Cancel button and so reads as No.
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

void BoxPrompter::okMessage(const QString& text, const QString& buttonText)
{
    OkMsg(text, buttonText);
}

void BoxPrompter::beep()
{
    QApplication::beep();
}

} // namespace parvane

namespace parvane {

std::optional<QString> BoxPrompter::askText(const QString& text, const QString& initial)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(applicationTitle());
    dialog.setLabelText(text);
    dialog.setTextValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text is trimmed; an accepted empty line gives an empty string, not nullopt.
    return dialog.textValue().trimmed();
}

} // namespace parvane
