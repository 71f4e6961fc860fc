/*
 * Paints the widget as two stacked bevelled halves with an up and a down arrow, and turns
 * left-button input into signals: a press emits stepPressed for the half hit, and the release
 * emits stepReleased. pressedHalf_ links the handlers and keeps the pressed half sunken until the
 * release.
 */
#include "SpinButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace plotwick {

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void SpinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton o;
        o.initFrom(this);
        // The lower half takes height() - half, so an odd height loses no row: at 21 pixels the
        // halves are 10 and 11.
        o.rect = QRect(0, i * half, width(), i == 0 ? half : height() - half);
        if ((i == 0 && pressedHalf_ > 0) || (i == 1 && pressedHalf_ < 0))
            o.state |= QStyle::State_Sunken;
        else
            o.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p, this);
        QStyleOption arrow = o;
        arrow.rect = o.rect.adjusted(2, 1, -2, -1);
        style()->drawPrimitive(
            i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pressedHalf_ = e->position().y() < height() / 2.0 ? 1 : -1;
    update();
    emit stepPressed(pressedHalf_ > 0);
}

void SpinButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || pressedHalf_ == 0)
        return;
    pressedHalf_ = 0;
    update();
    emit stepReleased();
}

} // namespace plotwick
