#pragma once
// A warning shown over a window: 400 twips high per line of text, as wide as
// the window less 1200 twips when the window is wider than 2000 twips, with a
// beep; it hides itself after 6500 ms.
#include <QLabel>
#include <QTimer>

namespace parvane {
class Prompter;
}

namespace parvane::setups {

class WarningPanel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShowMs = 6500;
    WarningPanel(Prompter& prompter, QWidget* window);
    // `lines`: the number of lines of the text (1 or 2).
    void warn(const QString& text, int lines);
    const QTimer& timer() const { return timer_; }

private:
    Prompter& prompter_;
    QTimer timer_;
};

} // namespace parvane::setups
