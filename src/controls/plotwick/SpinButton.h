#pragma once
// An up-down button with no value of its own: pressing its upper or lower half
// reports a step, releasing it ends the press. The owner repeats held presses.
#include <QWidget>

namespace plotwick {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 14, 20 }; }

signals:
    void stepPressed(bool up);
    void stepReleased();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int pressedHalf_ = 0; // +1 upper, -1 lower, 0 none
};

} // namespace plotwick
