/*
 * Turns one graph's stored chart settings into a GraphSettings value, with stored ranges converted
 * to display units and out-of-range indices replaced by defaults, and applySettings pushes that
 * value into a Plotwick chart in a fixed order with repaints held off. graphSettings needs the
 * descriptor to define at least one x-axis mode.
 */
#include "views/GraphSettings.h"

#include "controls/plotwick/Plotwick.h"

#include <algorithm>

namespace parvane::views {

int xModeOf(const GraphDescriptor& d, const AppState& st)
{
    const int32_t m = st.project.*d.xMode;
    // A stored mode the descriptor does not define falls back to the first defined one.
    return d.xModeDef(m) ? int(m) : d.xModes.front().mode;
}

ScaleEnds xRangeStored(const GraphDescriptor& d, const AppState& st, int mode)
{
    const XModeDef* x = d.xModeDef(mode);
    // An undefined mode gives the range 0..1.
    return x ? st.project.*(x->ends) : ScaleEnds { 0, 1 };
}

GraphSettings graphSettings(const GraphDescriptor& d, AppState& st)
{
    const ProjectSettings& s = st.project;
    const Units& u = st.units;
    GraphSettings g;
    g.backColor = uint32_t(s.*d.backColor);
    g.lineStep = s.*d.lineStep;
    g.twoScales = s.*d.twoScales;
    g.lines = s.*d.cursor;
    for (const YScaleDef& y : d.yScales) {
        const ScaleEnds e = s.*(y.ends);
        // The stored high end becomes the scale's top and the low end its bottom.
        g.yScales.push_back({ y.number, toDisplay(u, y.box.conv, e.hi), toDisplay(u, y.box.conv, e.lo),
            d.scaleLongName(y.number, st), d.scaleShortName(y.number, st) });
    }
    const XModeDef& xm = *d.xModeDef(xModeOf(d, st));
    const ScaleEnds xe = s.*(xm.ends);
    g.x = { xm.mode, d.xModeName(xm.mode, u), toDisplay(u, xm.box.conv, xe.lo),
        toDisplay(u, xm.box.conv, xe.hi), xm.maxStep, xm.minStep, QString::fromLatin1(xm.readoutFormat) };
    g.cursorLinesOn = s.*d.cursorLines;
    g.thickCurves = s.*d.thickLines;
    g.gridLinesOn = s.*d.gridLines;
    // Clamped so a stored 0 reads as 1 and a stored 12 as 9.
    g.gridThreshold = std::clamp<int>(s.*d.gridThreshold, 1, 9);
    g.zoom = s.*d.zoom;
    const int scales = int(d.yScales.size());
    const int left = s.*d.leftScale;
    const int right = s.*d.rightScale;
    g.leftScale = left >= 1 && left <= scales ? left : 1;
    // The right scale defaults to the third scale, or to the last when there are fewer than three.
    g.rightScale = right >= 1 && right <= scales ? right : std::min(3, scales);
    for (int32_t style : d.styles(st.project))
        g.styles.push_back(cleanStyle(style));
    return g;
}

void applySettings(plotwick::Plotwick& chart, const GraphSettings& g)
{
    chart.NoRepaint = true;
    // Read before setTwoScales so the refresh below can tell whether the number of scales changed.
    const bool hadTwoScales = chart.TwoScales();
    chart.setLineStepSize(g.lineStep);
    chart.setTwoScales(g.twoScales);
    chart.setBackColor(g.backColor);
    chart.SetAllLines(g.lines.LftLine, g.lines.RhtLine, g.lines.VLine, g.lines.RefLine, g.lines.RefUsed);
    for (const YScaleSpec& y : g.yScales)
        chart.SetYScale(y.top, y.bottom, y.name, y.shortName, y.number);
    chart.SetXScale(g.x.left, g.x.right, g.x.name, 0);
    chart.setMaximumLineStep(g.x.maxStep);
    chart.setMinimumLineStep(g.x.minStep);
    chart.setLineLocFmt(g.x.readoutFormat);
    chart.setCursorLinesOn(g.cursorLinesOn);
    chart.ThickCurves = g.thickCurves;
    chart.setGridLinesOn(g.gridLinesOn);
    chart.setGridThreshold(g.gridThreshold);
    chart.SetZoom(g.zoom.X1Z, g.zoom.Y1Z, g.zoom.X2Z, g.zoom.Y2Z);
    chart.SetBothScales(g.leftScale, g.rightScale);
    // The setters ran with repaints held off; one refresh follows, with a resize when two-scale
    // mode was switched on or off.
    chart.NoRepaint = false;
    if (hadTwoScales != g.twoScales)
        chart.RefreshWithResize();
    else
        chart.Refresh();
}

} // namespace parvane::views
