#pragma once
// Every chart setting of a graph window as one value, built from the
// application state through the graph's descriptor (ranges converted to
// display units, bad stored values made safe), and pushed into the chart in
// one fixed order.
#include "views/GraphDescriptor.h"

#include <QString>
#include <array>
#include <vector>

namespace plotwick {
class Plotwick;
}

namespace parvane::views {

struct YScaleSpec {
    int number = 0;
    float top = 0, bottom = 0; // display units
    QString name, shortName;
};

struct XScaleSpec {
    int mode = 1;
    QString name;
    float left = 0, right = 1; // display units
    float maxStep = 1, minStep = 0.0005f;
    QString readoutFormat;
};

struct GraphSettings {
    uint32_t backColor = 0xC0C0C0;
    float lineStep = 0.05f;
    bool twoScales = false;
    CursorLines lines;
    std::vector<YScaleSpec> yScales;
    XScaleSpec x;
    bool cursorLinesOn = true;
    bool thickCurves = false;
    bool gridLinesOn = true;
    int gridThreshold = 3;
    ZoomWindow zoom { 0, 1, 0, 1 };
    int leftScale = 1;
    int rightScale = 3;
    std::vector<int> styles; // per style group, 0..2
};

// The x-axis mode in force: the stored one when 1..7, else 1.
int xModeOf(const GraphDescriptor& d, const AppState& st);
// The stored range of a mode's x scale and its conversion.
ScaleEnds xRangeStored(const GraphDescriptor& d, const AppState& st, int mode);

GraphSettings graphSettings(const GraphDescriptor& d, AppState& st);

// SetGraphWindowSpecs on the chart: NoRepaint while the settings go in, then
// a re-layout when the number of scales changed.
void applySettings(plotwick::Plotwick& chart, const GraphSettings& chartSettings);

} // namespace parvane::views
