/*
 * Paints the carburetor plan. Each paint takes the largest square inside a margin, converts its
 * width to twips, asks layoutCarburetor for the geometry and maps each twip rectangle back to
 * pixels from the square's corner. The setters only store the count, captions or fills and
 * schedule a repaint, so the layout is recomputed on every paint. The label font is chosen during
 * each paint so that the widest caption line fits inside a barrel.
 */
#include "controls/barrelview/CarburetorMap.h"

#include "controls/common/Colour.h"
#include "controls/common/Fonts.h"
#include "controls/common/Twips.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace barrelview {
namespace {

// Clear room around the body, so that its outline never touches the edges.
constexpr double kMarginShare = 0.03; // of the smaller side
// The margin is the larger of 3% and 2 pixels: a 160-pixel side gives 4.8 pixels, a 50-pixel side
// gives 2.
constexpr double kMinMargin = 2; // pixels
// Widest caption line; every label line must fit inside its barrel.
constexpr double kLabelFill = 0.8; // of the barrel's diameter

} // namespace

CarburetorMap::CarburetorMap(QWidget* parent)
    : QWidget(parent)
{
    // CARB_VENTURI_TOTAL lies outside 0 to 4, so every barrel starts grey.
    fills_ = barrelFills(CARB_VENTURI_TOTAL);
    // These single-line captions remain until setVenturiCount replaces them with the layout's
    // captions.
    captions_ = { QStringLiteral("LEFT FRONT"), QStringLiteral("RIGHT FRONT"), QStringLiteral("LEFT REAR"),
        QStringLiteral("RIGHT REAR") };
    resize(160, 160);
}

void CarburetorMap::setVenturiCount(int16_t count)
{
    // The count and the captions follow at once, so that painting changes nothing.
    const double barrelTwips = layoutCarburetor(count, kDesignSize, 0).barrels[0].rect.width();
    const CarbLayout l = layoutCarburetor(count, kDesignSize, barrelTwips);
    venturiCount_ = l.venturiCount;
    // Only visible slots are overwritten. With a count of 2, captions 2 and 4 keep their earlier
    // text.
    for (size_t i = 0; i < l.labels.size(); ++i) {
        if (l.labels[i].visible)
            captions_[i] = l.labels[i].caption;
    }
    update();
}

void CarburetorMap::HighlightVenturi(int16_t VenturiNumber)
{
    fills_ = barrelFills(VenturiNumber);
    update();
}

QString CarburetorMap::labelCaption(int index) const
{
    // The index counts from 1; anything outside 1 to 4 returns a null string.
    return index >= 1 && index <= 4 ? captions_[size_t(index - 1)] : QString();
}

void CarburetorMap::paintEvent(QPaintEvent*)
{
    const controlkit::TwipScale scale = controlkit::TwipScale::of(*this);
    const QSizeF area = size();
    const QRectF square
        = drawingSquare(area, std::max(kMinMargin, kMarginShare * std::min(area.width(), area.height())));
    const double sizeTwips = scale.toTwipsX(square.width());
    // Zero or less when the area is too small to leave anything after the margin; nothing is drawn
    // then.
    if (sizeTwips <= 0)
        return;
    const double barrelTwips = layoutCarburetor(venturiCount_, sizeTwips, 0).barrels[0].rect.width();
    const CarbLayout l = layoutCarburetor(venturiCount_, sizeTwips, barrelTwips);
    // The horizontal scale is used for both axes, so the circles stay round.
    auto toPixels = [&](const QRectF& r) {
        return QRectF(square.left() + scale.toPixelsX(r.left()), square.top() + scale.toPixelsX(r.top()),
            scale.toPixelsX(r.width()), scale.toPixelsX(r.height()));
    };
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(controlkit::toQColor(kBodyFill));
    p.drawEllipse(toPixels(l.body.rect));
    for (size_t i = 0; i < l.barrels.size(); ++i) {
        if (!l.barrels[i].visible)
            continue;
        p.setBrush(controlkit::toQColor(fills_[i]));
        p.drawEllipse(toPixels(l.barrels[i].rect));
    }
    // The room for text is 80% of the barrel diameter in pixels.
    p.setFont(labelFont(l, scale.toPixelsX(barrelTwips) * kLabelFill));
    for (size_t i = 0; i < l.labels.size(); ++i) {
        const BarrelLabel& label = l.labels[i];
        if (!label.visible)
            continue;
        QString text = label.caption;
        // Stored captions break lines with a carriage return, but drawText breaks lines on a
        // newline.
        text.replace(u'\r', u'\n');
        // TextDontClip lets a caption extend past its label rectangle rather than being cut off.
        p.drawText(toPixels(label.rect), Qt::AlignCenter | Qt::TextDontClip, text);
    }
}

QFont CarburetorMap::labelFont(const CarbLayout& l, double roomPixels) const
{
    // The forms' font, at a size that follows the barrels and still fits them,
    // never below the system's small font.
    const double smallest = controlkit::smallestReadablePoints();
    // The start size follows the body width: 1200 twips gives 4 points, which is then raised to
    // the smallest readable size.
    QFont f = controlkit::mappedFont(
        QStringLiteral("MS Sans Serif"), std::max(smallest, labelPointSize(l.body.rect.width())));
    auto widest = [&](const QFont& font) {
        const QFontMetricsF fm(font, this);
        double w = 0;
        for (const BarrelLabel& label : l.labels)
            for (const QString& line : label.caption.split(u'\r'))
                w = std::max(w, fm.horizontalAdvance(line));
        return w;
    };
    // The font shrinks by half a point at a time and stops at the smallest readable size even if
    // the text still does not fit.
    while (f.pointSizeF() > smallest && widest(f) > roomPixels)
        f.setPointSizeF(std::max(smallest, f.pointSizeF() - 0.5));
    return f;
}

} // namespace barrelview
