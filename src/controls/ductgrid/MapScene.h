#pragma once
// The port map as a list of device-space shapes and texts: laid out, coloured
// and numbered once (on refresh, resize or a property change), then painted
// as often as the window asks. The same scene serves the screen and the page.
#include "controls/ductgrid/PlaneGeometry.h"
#include "controls/ductgrid/PlaneValues.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

class QPainter;

namespace ductgrid {

struct MapOptions {
    bool stacked = false;
    bool showNumbers = false;
    bool unifiedScale = false;
    bool hlMode = false;
    bool editNumbers = false;
    int hlPlane = 1;
    PlaneCell hl;
    int mode = DUCTGRID_DATA_MODE_VEL_FT;
    int firstVisible = 1;
    uint32_t minColour = kDefaultMinColour; // RGB, system colours resolved
    uint32_t maxColour = kDefaultMaxColour;
    QString caption;
};

// Which planes are drawn where, in world units.
struct PlaneSlot {
    int plane = 0; // 1..10
    double left = 0.0;
    double width = 0.0;
};

struct PlaneStrip {
    std::vector<PlaneSlot> shown;
    double visibleWidth = 0.0;
    int scrollMax = 0; // 0: everything fits, no scroll bar
    int firstVisible = 1; // within 1..scrollMax (counted over the planes in use)
};

// Planes in use (kind not 0) side by side from the first visible one, or the
// highlighted plane alone and centred in highlight mode. widthOverHeight = width / height
// of the drawing area.
PlaneStrip arrangePlanes(
    const Planes& planes, bool stacked, bool hlMode, int hlPlane, int firstVisible, double widthOverHeight);

// World to device: the world's height fills the area's height, proportions kept.
QTransform worldToDevice(QRectF area, bool stacked);

struct MapText {
    QPointF origin; // baseline start
    QString text;
    QColor colour;
    bool caption = false; // caption font, else the number font
    double scale = 1; // the number font shrunk by this factor to fit its region
};

// A size the number font may take (a factor of its size), and the ink of
// the text at it relative to the baseline start.
struct LabelSize {
    double scale = 1;
    QRectF ink;
};
struct LabelFit {
    QPointF origin; // baseline start
    double scale = 1;
    bool fits = false;
    QRectF ink; // where the text's ink lies
};
// The number font shrunk by `scale`, in the unit it was given in.
QFont scaledFont(const QFont& font, double scale);
// The largest of `sizes` (largest first) at which the text's ink, centred on
// one of `spots` (best first) and kept `inset` clear of the edges, lies wholly
// inside `outline`; else the smallest size on the first spot.
LabelFit fitLabel(const QPainterPath& outline, const std::vector<QPointF>& spots,
    const std::vector<LabelSize>& sizes, double inset);

struct MapScene {
    QRectF area;
    QFont captionFont;
    QFont numberFont;
    std::vector<QPolygonF> polygons; // device space, one per region drawn
    std::vector<QColor> fills; // parallel to polygons
    std::vector<MapText> texts;
    QPolygonF highlight; // the highlighted region's outline, empty when none
    QRectF entryBox; // where the entry box goes, empty when hidden
    QString entryText; // value shown in the entry box ("#.#"; empty: no reading)
    int highlightRegion = kNoRegion;
    // Hit-testing: outlines of the plane drawn last (the highlighted one in highlight mode).
    int hitPlane = 0;
    std::vector<RegionShape> hitRegions;
    QTransform toDevice;
    PlaneStrip strip;
};

// How the fonts are sized: on the screen from the area's height, on the page
// the map font is given in points.
struct MapFonts {
    QFont caption;
    QFont number;
    QPaintDevice* device = nullptr; // whose resolution the texts are measured at; none: the screen
};

MapScene buildScene(const Planes& planes, const MapOptions& options, QRectF area, const MapFonts& fonts);

// Number texts of a region value: "#0.00" for inches, "###0" otherwise;
// the entry box shows "#.#".
QString numberText(double value, int mode);
QString entryText(double value);

// Paints the scene; the caller has filled the background.
void paintScene(QPainter& painter, const MapScene& scene);

} // namespace ductgrid
