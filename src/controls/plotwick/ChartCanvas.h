#pragma once
// The chart surface (GraphWindow with the plot area LG1 and the handle strip
// inside it). It keeps the drawn chart in a backing image; painting copies the
// image and lays the cursor lines, their handles and the rubber band over it,
// drawn from the state it is given, so that nothing drawn on top ever has to
// be rubbed out of the image again.
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace plotwick {

// Where the dotted grid lies, in canvas pixels: whole columns and rows of
// labelled ticks, single dots where unlabelled ticks cross.
struct GridMarks {
    QRect plot;
    std::vector<int> labelledX, labelledY, minorX, minorY;
};

// What lies over the chart image.
struct Overlay {
    struct Line {
        bool shown = false; // the vertical line on the plot
        int x = 0; // canvas pixel column
        QRgb xorPen = 0; // background XOR line colour: the line shows in its own colour
        bool handle = false; // the handle in the strip
        QPolygon triangle; // canvas pixels
        QRgb handleColour = 0;
    };
    std::array<Line, 4> lines {};
    QRect plot; // LG1, canvas pixels
    QRect cursorBar; // the handle strip
    bool band = false;
    QRect bandRect; // outline of the rubber band, canvas pixels
    QRgb bandPen = 0;
};

class ChartCanvasOwner {
public:
    virtual ~ChartCanvasOwner() = default;
    virtual void canvasPress(QMouseEvent* e) = 0;
    virtual void canvasMove(QMouseEvent* e) = 0;
    virtual void canvasRelease(QMouseEvent* e) = 0;
    virtual void canvasResized() = 0;
};

class ChartCanvas : public QWidget {
    Q_OBJECT
public:
    ChartCanvas(ChartCanvasOwner* owner, QWidget* parent);

    // The backing image has the device's pixel ratio: painters on it work in
    // widget pixels and draw at the device's resolution.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // A fresh image of the widget's size in `background`, without grid.
    void resetImage(const QColor& background);

    // Writes the grid into the image under what is drawn: only pixels still in
    // the background colour take a dot. Its place is kept, so that the cursor
    // lines can look through it.
    void drawGrid(const GridMarks& grid, QRgb background);

    const Overlay& overlay() const { return overlay_; }
    // Replaces the overlay and repaints only where it changed.
    void setOverlay(const Overlay& next);

    // The picture as shown: image plus overlay.
    QImage composed() const;
    // Paints the overlay inside `clip` with `p`, which paints over the image.
    void paintOverlay(QPainter& p, const QRect& clip) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override { owner_->canvasPress(e); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->canvasMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { owner_->canvasRelease(e); }
    void resizeEvent(QResizeEvent*) override { owner_->canvasResized(); }

private:
    // The image under `area` (widget pixels) with `pen` XORed into every
    // device pixel; grid dots count as background, so that a line keeps its
    // colour where it runs along a grid line.
    QImage xored(const QRect& area, QRgb pen) const;
    bool onGrid(int deviceX, int deviceY) const;

    ChartCanvasOwner* owner_;
    QImage image_;
    Overlay overlay_;
    // Grid in widget pixels: per column and row, 1 labelled line, 2 unlabelled tick.
    QRect gridPlot_;
    std::vector<uint8_t> gridColumns_, gridRows_;
    QRgb gridBackground_ = 0;
};

} // namespace plotwick
