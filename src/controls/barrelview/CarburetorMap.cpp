#include "controls/barrelview/CarburetorMap.h"

#include "controls/common/Colour.h"
#include "controls/common/Twips.h"

#include <QPainter>

namespace barrelview {
namespace {

// Labels keep one width whatever the barrel size: the widest caption, "RIGHT",
// at the label font, with a little room.
constexpr double kLabelWidth = 900.0; // twips
constexpr double kLabelPointSize = 8.0; // points

} // namespace

CarburetorMap::CarburetorMap(QWidget* parent)
    : QWidget(parent)
{
    fills_ = barrelFills(CARB_VENTURI_TOTAL);
    captions_ = { QStringLiteral("LEFT FRONT"), QStringLiteral("RIGHT FRONT"), QStringLiteral("LEFT REAR"),
        QStringLiteral("RIGHT REAR") };
    resize(160, 160);
}

void CarburetorMap::setVenturiCount(int16_t count)
{
    // The count and the captions follow at once, so that painting changes nothing.
    const CarbLayout l = layoutCarburetor(count, kDesignSize, kLabelWidth);
    venturiCount_ = l.venturiCount;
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
    return index >= 1 && index <= 4 ? captions_[size_t(index - 1)] : QString();
}

void CarburetorMap::paintEvent(QPaintEvent*)
{
    const controlkit::TwipScale scale = controlkit::TwipScale::of(*this);
    const double sizeTwips = std::min(scale.toTwipsX(width()), scale.toTwipsY(height()));
    if (sizeTwips <= 0)
        return;
    const CarbLayout l = layoutCarburetor(venturiCount_, sizeTwips, kLabelWidth);
    auto toPixels = [&](const QRectF& r) {
        return QRectF(scale.toPixelsX(r.left()), scale.toPixelsY(r.top()), scale.toPixelsX(r.width()),
            scale.toPixelsY(r.height()));
    };
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(controlkit::toQColor(kBodyFill));
    p.drawEllipse(toPixels(l.body.rect).adjusted(0, 0, -1, -1));
    for (size_t i = 0; i < l.barrels.size(); ++i) {
        if (!l.barrels[i].visible)
            continue;
        p.setBrush(controlkit::toQColor(fills_[i]));
        p.drawEllipse(toPixels(l.barrels[i].rect));
    }
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(kLabelPointSize);
    p.setFont(f);
    for (size_t i = 0; i < l.labels.size(); ++i) {
        const BarrelLabel& label = l.labels[i];
        if (!label.visible)
            continue;
        QString text = label.caption;
        text.replace(u'\r', u'\n');
        p.drawText(toPixels(label.rect), Qt::AlignCenter | Qt::TextDontClip, text);
    }
}

} // namespace barrelview
