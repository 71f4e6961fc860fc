/*
 * Draws one valve side as a filled outline. setSide stores the side's values and asks for a
 * repaint, and paintEvent scales those values to the widget's size. Each dimension is clamped into
 * a drawable range first, so zero or outsized entries still give a closed shape. The inner seat
 * diameter is drawn as a dashed dimension line under the face, with its caption.
 */
#include "setups/ValveSketch.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace parvane::setups {

ValveSketch::ValveSketch(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(200, 160);
}

void ValveSketch::setSide(const ValveSide& side)
{
    side_ = side;
    update();
}

void ValveSketch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    // A diameter of zero or less falls back to 1.5, so the scale below never divides by zero.
    const double dia = side_.VDia > 0 ? side_.VDia : 1.5;
    // Pixels per unit: the valve may span at most 80% of the width and 45% of the height. For
    // example, a 400x200 widget with a diameter of 2 gives min(160, 45) = 45.
    const double scale = std::min(width() * 0.8 / dia, height() * 0.45 / dia);
    const double cx = width() / 2.0;
    const double faceY = height() * 0.7; // the valve face
    const double r = dia / 2 * scale;
    const double stem = std::clamp(double(side_.StemDia), 0.05, dia * 0.8) / 2 * scale;
    const double margin = std::clamp(double(side_.Margin), 0.0, dia / 4) * scale;
    // The angle is held within 10 to 80 degrees so the seat face is never flat or upright, then
    // turned into radians for cos and sin.
    const double angle = std::clamp(double(side_.SeatAngle), 10.0, 80.0) * M_PI / 180;
    const double seat = std::clamp(double(side_.SeatWidth), 0.02, dia / 4) * scale;
    // Seat face at the seat angle from the margin, then the back up to the stem.
    const double seatDx = seat * std::cos(angle);
    const double seatDy = seat * std::sin(angle);
    // The back meets the stem above the top of the seat face, higher by 0.6 of the horizontal run
    // left between the seat and the stem.
    const double backTop = faceY - margin - seatDy - (r - seatDx - stem) * 0.6;
    QPainterPath valve;
    // The outline runs down the left side from y 8 to the face, across the face, and back up the
    // right side, mirrored about cx.
    valve.moveTo(cx - stem, 8);
    valve.lineTo(cx - stem, backTop);
    valve.lineTo(cx - r + seatDx, faceY - margin - seatDy);
    valve.lineTo(cx - r, faceY - margin);
    valve.lineTo(cx - r, faceY);
    valve.lineTo(cx + r, faceY);
    valve.lineTo(cx + r, faceY - margin);
    valve.lineTo(cx + r - seatDx, faceY - margin - seatDy);
    valve.lineTo(cx + stem, backTop);
    valve.lineTo(cx + stem, 8);
    valve.closeSubpath();
    p.setPen(QPen(palette().text().color(), 1.5));
    p.setBrush(QColor(200, 205, 215));
    p.drawPath(valve);
    // The inner seat diameter, dashed.
    const double inner = std::clamp(double(side_.InnerDia), 0.0, dia) / 2 * scale;
    p.setPen(QPen(QColor(160, 30, 30), 1, Qt::DashLine));
    p.drawLine(QPointF(cx - inner, faceY + 12), QPointF(cx + inner, faceY + 12));
    p.drawLine(QPointF(cx - inner, faceY + 6), QPointF(cx - inner, faceY + 18));
    p.drawLine(QPointF(cx + inner, faceY + 6), QPointF(cx + inner, faceY + 18));
    p.setPen(palette().text().color());
    p.drawText(QRectF(0, faceY + 18, width(), 18), Qt::AlignCenter, tr("Inner Seat Diameter"));
}

} // namespace parvane::setups
