#pragma once
// Message boxes, questions and beeps go through a Prompter, so that a test reads
// the message and gives the answer instead of a box appearing.
#include <QString>
#include <optional>

namespace parvane {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message with an OK button; the caption is the application's title when empty.
    virtual void message(const QString& text, MessageIcon icon, const QString& caption = QString()) = 0;
    // A question; returns the button pressed (closing the box counts as Cancel,
    // or No when there is no Cancel button). The box's own first button is
    // preselected unless `defaultButton` names another.
    virtual Answer ask(const QString& text, Buttons buttons, MessageIcon icon = MessageIcon::Question,
        const QString& caption = QString(), std::optional<Answer> defaultButton = std::nullopt)
        = 0;
    // A question with `defaultButton` preselected, so that Enter presses it: No
    // for a question whose Yes throws work away.
    Answer askDefault(const QString& text, Buttons buttons, Answer defaultButton,
        MessageIcon icon = MessageIcon::Question, const QString& caption = QString())
    {
        return ask(text, buttons, icon, caption, defaultButton);
    }
    virtual void beep() = 0;
    // A notice that stays until its one button (captioned `buttonText`) is pressed.
    virtual void okMessage(const QString& text, const QString& buttonText)
    {
        (void)buttonText;
        message(text, MessageIcon::None);
    }
    // A line of text typed by the operator, starting from `initial`; nullopt
    // when cancelled (and where no one can type).
    virtual std::optional<QString> askText(const QString& text, const QString& initial)
    {
        (void)text;
        (void)initial;
        return std::nullopt;
    }
};

// The application's title, the caption of every box.
inline QString applicationTitle()
{
    return QStringLiteral("Parvane");
}

// Real message boxes, parented to the active window.
class BoxPrompter : public Prompter {
public:
    void message(const QString& text, MessageIcon icon, const QString& caption = QString()) override;
    Answer ask(const QString& text, Buttons buttons, MessageIcon icon = MessageIcon::Question,
        const QString& caption = QString(), std::optional<Answer> defaultButton = std::nullopt) override;
    void beep() override;
    void okMessage(const QString& text, const QString& buttonText) override;
    std::optional<QString> askText(const QString& text, const QString& initial) override;
};

} // namespace parvane
