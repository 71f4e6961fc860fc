#pragma once
// Where the axis texts of the chart go: scale names, tick labels left, right
// and below, and the X scale name. Plain geometry over measured text widths,
// so that every position can be checked exactly; no text leaves the canvas.
#include "controls/common/Twips.h"

#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace plotwick {

// One labelled tick: its place along the axis (canvas pixels) and its text.
struct AxisTick {
    double at = 0;
    QString text;
};

struct AxisTexts {
    QRect plot; // LG1 in canvas pixels
    double canvasWidth = 0;
    double canvasHeight = 0;
    controlkit::TwipScale scale;
    QString leftName; // empty: none
    QString rightName; // empty: none
    std::vector<AxisTick> left, right, bottom;
    QString xName; // empty: none
};

struct TextMeasure {
    std::function<double(const QString&)> width;
    double height = 0; // line height
};

struct PlacedText {
    QString text;
    QRectF box; // top-left is where the text starts; one line high
};

std::vector<PlacedText> placeAxisTexts(const AxisTexts& in, const TextMeasure& measure);

// Room (twips) the X labels need right of the plot, so that the one at the
// right edge is drawn whole: half the widest of `ends` plus a small gap.
double endLabelRoom(const QStringList& ends, const TextMeasure& measure, const controlkit::TwipScale& scale);

} // namespace plotwick
