#pragma once
// The chart's scales, zoom window and layout, in twips and user units, with no
// device: the widget asks this model where everything goes and only paints.
#include "Scales.h"

#include <QString>
#include <vector>

namespace plotwick {

struct YScale {
    float topEdge = 0;
    float botEdge = 0;
    bool inUse = false;
    QString scaleName;
    QString shortName;
};

struct XScale {
    float leftEdge = 0;
    float rightEdge = 1;
    QString scaleName;
    int scaleKind = kXDecimal;
    bool isSet = false;
};

// Fractions of the full scale ranges; (0, 1, 0, 1) is unzoomed.
struct ZoomWindow {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    bool zoomed() const { return x1 != 0 || y1 != 0 || x2 != 1 || y2 != 1; }
};

// The narrowest zoom as a fraction of a full range; a narrower band is widened.
constexpr double kMinZoomFraction = 0.0008;

// Zoom fractions from outside (saved settings, the host): non-finite values are
// refused (nullopt), the rest sorted, clamped to [0, 1] and kept at least
// kMinZoomFraction wide.
std::optional<ZoomWindow> sanitizedZoom(double x1, double y1, double x2, double y2);

// Zoomed view of the left and right Y scales and of the X scale, in user units.
struct View {
    double left = 0, right = 1; // X
    double bottom = 0, top = 1; // left Y scale (or the scale asked for)
    double rBottom = 0, rTop = 1; // right Y scale
    UserRect rect() const { return { left, right, bottom, top }; }
};

struct RectT {
    double x = 0, y = 0, w = 0, h = 0; // twips
    double right() const { return x + w; }
    double bottom() const { return y + h; }
};

struct ScrollState {
    bool visible = false;
    int value = 16384; // 0..32767
    int smallChange = 1;
    int largeChange = 10;
};

struct ChartLayout {
    bool zoomed = false;
    double topMargin = 0;
    double leftWidth = 600, rightWidth = 600;
    RectT plot; // LG1 inside the graph window
    RectT cursorBar; // the handle strip above it
    TickStep leftTicks, rightTicks; // right decimals already include its extra one
    ScrollState hScroll, vScroll;
};

class ChartModel {
public:
    static constexpr int kScrollMax = 32767;

    ChartModel();

    // Y scale table, widened on demand (starts at 0..20).
    void SetYScale(
        float topEdge, float botEdge, const QString& scaleName, const QString& shortName, int scaleNo);
    void KillYScale(int scaleNo);
    bool inTable(int scaleNo) const { return scaleNo >= lowIndex_ && scaleNo <= highIndex(); }
    int lowIndex() const { return lowIndex_; }
    int highIndex() const { return lowIndex_ + int(yScales_.size()) - 1; }
    const YScale* yScale(int scaleNo) const;
    // A scale that is drawable: in the table and in use.
    const YScale* usedYScale(int scaleNo) const;

    void SetXScale(float leftEdge, float rightEdge, const QString& scaleName, int scaleKind);
    const XScale& xScale() const { return x_; }
    // The full X range (0..1 until a scale is set).
    double xLeftEdge() const { return x_.isSet ? x_.leftEdge : 0.0; }
    double xRightEdge() const { return x_.isSet ? x_.rightEdge : 1.0; }

    const ZoomWindow& zoom() const { return zoom_; }
    // Stores sanitised fractions; false (nothing changed) for non-finite ones.
    bool setZoom(double x1, double y1, double x2, double y2);
    void unzoom() { zoom_ = {}; }

    // Zoomed view for Y scale n (left) and the right scale number.
    View viewFor(int scaleNo) const;

    int leftScale = 1;
    int rightScale = 0;
    bool twoScales = false;
    bool cursorNumbersOn = true;
    int gridThreshold = 3;

    // Sizes that the layout needs from the device, in twips.
    struct Frame {
        double width = 0, height = 0;
        double hScrollHeight = 240, vScrollWidth = 240;
        // Room the label font asks for: right of the plot for the last X
        // label, and the height of one line of labels (0: the design sizes).
        double endLabelRoom = 0, labelHeight = 0;
    };
    ChartLayout layout(const Frame& frame) const;

    // Tick steps of the X axis for a plot of the given width (twips).
    TickStep xTicks(double plotWidth) const;
    // Tick steps of the left and right scales for a plot of the given height.
    void yTicks(double plotHeight, const View& view, TickStep& left, TickStep& right) const;

    // Twips and user units, ignoring the zoom (Plotwick's NoZoomTwips*).
    double noZoomTwipsX(double userX, double plotWidth) const;
    double noZoomTwipsY(double userY, int scaleNo, double plotHeight) const;
    double userScaleX(double twips, double plotWidth) const;
    double userScaleY(double twips, int scaleNo, double plotHeight) const;

    // Rubber band: result of releasing a band drawn from a to b (user units of
    // the current view of the left scale) whose extent was dx, dy twips.
    struct BandResult {
        bool click = false; // under 100 twips both ways: no zoom
        bool widened = false; // beep: the band was narrower than the minimum
        ZoomWindow zoom;
    };
    BandResult releaseBand(UserPoint a, UserPoint b, double dxTwips, double dyTwips) const;

    // Panning: a scroll bar moved to value s.
    void panHorizontal(int s);
    void panVertical(int s);

private:
    int lowIndex_ = 0;
    std::vector<YScale> yScales_;
    XScale x_;
    ZoomWindow zoom_;
};

} // namespace plotwick
