#pragma once
// Plotwick: one x-y chart with scales, grid, zoom, cursor lines, printing and
// saving. The control owns no curves: on every redraw it raises DrawAllGraphs
// and the host hands each curve over with PlotCurve or PlotPoints.
//
// Geometry is kept in twips (1/1440 inch) and converted to pixels at the
// widget's logical DPI in one place (applyLayout); colours cross the interface
// as 0x00BBGGRR with the top bit naming a system colour.
#include "AxisLabels.h"
#include "ChartCanvas.h"
#include "ChartModel.h"
#include "CursorLines.h"
#include "PlotData.h"
#include "controls/common/Beep.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QPainter;
class QLineEdit;
class QPrinter;
class QScrollBar;
class QTimer;

namespace controlkit {
class PropertyBag;
}

namespace plotwick {

class SpinButton;
class FirstFocus;
struct PrintRun;

// What a printer configuration record carries into HardCopy2.
struct PrinterConfig {
    int orientation = 1; // 2 landscape
    int color = 1; // 2 colour
    int paperSize = 0; // 0 leaves the printer's paper
    int copies = 1;
    int printQuality = 0; // dots per inch when positive
};

class Plotwick : public QWidget, private ChartCanvasOwner {
    Q_OBJECT
public:
    // Where the chart's warnings go (the platform bell when unset).
    void setBeepHook(controlkit::Beeper::Hook hook) { beep_.setHook(std::move(hook)); }

    explicit Plotwick(QWidget* parent = nullptr);
    ~Plotwick() override;

    // Plain fields the host reads and writes.
    bool NoRepaint = false; // every drawing entry point returns at once while set
    bool ThickCurves = false; // curves two pixels wide

    float LineStepSize() const { return lines_.stepSize; }
    void setLineStepSize(float v);
    float MinimumLineStep() const { return lines_.minimumStep; }
    void setMinimumLineStep(float v) { lines_.minimumStep = v; }
    float MaximumLineStep() const { return lines_.maximumStep; }
    void setMaximumLineStep(float v) { lines_.maximumStep = v; }
    QString LineLocFmt() const { return lineLocFmt_; }
    void setLineLocFmt(const QString& f);

    int GridThreshold() const { return model_.gridThreshold; }
    void setGridThreshold(int v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    qint64 hwnd() const { return qint64(winId()); }
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t colour);

    float LLine() const { return lines_.position(kLeftLine); }
    float RLine() const { return lines_.position(kRightLine); }
    float VLine() const { return lines_.position(kValueLine); }
    float RefLine() const { return lines_.position(kRefLine); }
    void setLLine(float x) { setLine(kLeftLine, x); }
    void setRLine(float x) { setLine(kRightLine, x); }
    void setVLine(float x) { setLine(kValueLine, x); }
    void setRefLine(float x) { setLine(kRefLine, x); }
    bool RefUsed() const { return lines_.refUsed(); }
    void setRefUsed(bool on);
    bool LLineEnabled() const { return lines_.enabled(kLeftLine); }
    bool RLineEnabled() const { return lines_.enabled(kRightLine); }
    bool VLineEnabled() const { return lines_.enabled(kValueLine); }
    bool RefLineEnabled() const { return lines_.enabled(kRefLine); }
    void setLLineEnabled(bool on) { setLineEnabled(kLeftLine, on); }
    void setRLineEnabled(bool on) { setLineEnabled(kRightLine, on); }
    void setVLineEnabled(bool on) { setLineEnabled(kValueLine, on); }
    void setRefLineEnabled(bool on) { setLineEnabled(kRefLine, on); }

    bool GridLinesOn() const { return gridLinesOn_; }
    void setGridLinesOn(bool on) { gridLinesOn_ = on; }
    bool Visible() const { return graphVisible_; }
    bool TwoScales() const { return model_.twoScales; }
    void setTwoScales(bool on) { model_.twoScales = on; }
    bool CursorNumbersOn() const { return model_.cursorNumbersOn; }
    void setCursorNumbersOn(bool on);
    bool CursorLinesOn() const { return cursorLinesOn_; }
    void setCursorLinesOn(bool on);
    bool TabRightToLeft() const { return tabRightToLeft_; }
    void setTabRightToLeft(bool on) { tabRightToLeft_ = on; }
    int LeftScale() const { return model_.leftScale; }
    void setLeftScale(int n);
    int RightScale() const { return model_.rightScale; }
    void setRightScale(int n);

    // Scales and zoom.
    void SetYScale(
        float topEdge, float botEdge, const QString& scaleName, const QString& shortName, int scaleNo);
    void KillYScale(int scaleNo);
    void SetBothScales(int leftSN, int rightSN);
    void SetXScale(float leftEdge, float rightEdge, const QString& scaleName, int scaleKind);
    void GetXScale(float& leftEdge, float& rightEdge, QString& scaleName, int& scaleKind) const;
    void SetZoom(float x1, float y1, float x2, float y2);
    void UnZoom();
    void CalcScaleAreaWidths(float& leftWidth, int leftRDig, float& rightWidth, int rightRDig) const;
    float NoZoomTwipsX(float userScaleX) const;
    float NoZoomTwipsY(float userScaleY, int scaleNo) const;
    float UserScaleX(float noZoomTwipsX) const;
    float UserScaleY(float noZoomTwipsY, int scaleNo) const;

    // Drawing.
    void Refresh();
    void RefreshWithResize();
    void GraphRedraw();
    void PlotCurve(const PlotData& data, uint32_t plotColor, int scaleNo);
    void PlotPoints(const PlotData& data, uint32_t plotColor, int scaleNo);
    static uint32_t Brightened(uint32_t colour);
    uint32_t TranslateColor(uint32_t colour, int hPalette = 0) const;

    // Cursor lines and read-outs.
    void SetAllLines(float lLine, float rLine, float vLine, float refLine, bool refUsed);
    void SetLinesEnabled(bool l, bool r, bool v, bool ref);
    void StepBoundaryLines(bool moveLeft);
    void StepLLine(bool moveLeft);
    void StepRLine(bool moveLeft);
    void StepVLine(bool moveLeft);
    void FinishBoundaryLineMove(float newLeft, float newRight);
    void AdjustLine(int lineNo, float amount);
    void IncrementLineStepSize();
    void DecrementLineStepSize();
    void SetTextBoxFocus();

    // Blinking of one curve and its points.
    void BlinkCurve(const PlotData& data, uint32_t colour, int scaleNo);
    void BlinkPoints(const PlotData& data, uint32_t colour, int scaleNo);
    void BlinkCurveAndPoints(const PlotData& data, uint32_t colour, int scaleNo, bool curveOn, bool pointsOn);
    void KillBlink();

    // Saved settings.
    void ReadProperties(const controlkit::PropertyBag& bag);
    void WriteProperties(controlkit::PropertyBag& bag) const;

    // Printing and saving; each returns 0 or the failure of a failing step.
    int HardCopy(QPrinter& printer, const QStringList& customerHeading, const QStringList& legendHead,
        const QString& graphTitle, const QString& annotation);
    int HardCopy2(const PrinterConfig& config, QPrinter& printer, const QStringList& customerHeading,
        const QStringList& legendHead, const QString& graphTitle, const QString& annotation);
    int PrintCurve(const PlotData& data, uint32_t plotColor, int scaleNo);
    int PrintPoints(const PlotData& data, uint32_t plotColor, int scaleNo);
    int PrintOneLegend(const QStringList& legend, uint32_t lineColor);
    int PrintTwoLegends(const QStringList& legend, const std::vector<uint32_t>& lineColor);
    int PrintLegendBlockHeading();
    int NewPage();
    // Writes the chart as shown to a bitmap file. The position arguments
    // located the chart on a screen capture; the chart is now taken from the
    // control itself, so they are accepted and not needed.
    int SaveToFile(const QString& fileName, float windowTop = 0, float windowLeft = 0);

    // For hosts and tests that look closer.
    const ChartModel& model() const { return model_; }
    const ChartLayout& chartLayout() const { return layout_; }
    QRect plotRect() const { return plotPx_; }
    QRect cursorBarRect() const { return barPx_; }
    ChartCanvas* canvas() const { return canvas_; }
    QImage chartImage() const { return canvas_->composed(); }
    // The font of the axis texts.
    QFont labelFont() const;
    // The axis texts as last drawn, canvas pixels.
    const std::vector<PlacedText>& axisLabels() const { return axisLabels_; }
    QLineEdit* readoutBox(int readout) const; // 1 left, 2 right, 3 value, 4 ref, 5 step
    SpinButton* spinButton(int readout) const;
    QLabel* readoutLabel(int readout) const;
    QScrollBar* horizontalScrollBar() const { return hScroll_; }
    QScrollBar* verticalScrollBar() const { return vScroll_; }
    QWidget* firstFocusWidget() const;
    QTimer* blinkTimer() const { return blinkTimer_; }
    QTimer* spinTimer() const { return spinTimer_; }
    bool blinkPhase() const { return blink_.phaseOn; }
    // Canvas pixel of an X or Y (left scale) user value in the current view.
    QPointF toPixel(double x, double y) const;

    // Driven by BlinkTimer (400 ms) and SpinTimer; a host with its own clock may call them.
    void blinkTick();
    void spinTick();

signals:
    void LineChange(float lLine, float rLine, float vLine, float refLine, bool refUsed);
    void DrawAllGraphs();
    void PrintAllGraphs(bool colorPrinter);
    void ZoomChanged(float x1, float y1, float x2, float y2);
    void Resize();
    void PrintLegend(bool doColor);
    void HelpKeyPress();
    void LineStepChange(float newStepSize);
    void GraphClick(float noZoomedTwipX, float noZoomedTwipY);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    controlkit::Beeper beep_;
    friend class FirstFocus;

    // ChartCanvasOwner
    void canvasPress(QMouseEvent* e) override;
    void canvasMove(QMouseEvent* e) override;
    void canvasRelease(QMouseEvent* e) override;
    void canvasResized() override;

    void setLine(int n, float x);
    void setLineEnabled(int n, bool on);
    void apply(const LineEffects& fx);
    void showReadout(int n);
    // Takes a number the operator typed into box n, if the text was changed.
    bool commitPendingText(int n);
    void focusReadout(int boxIndex);
    void onFocusChanged(QWidget* old, QWidget* now);
    void firstFocusEntered();
    void spinPressed(int readout, bool up);
    void blinkDraw(bool bright);
    void startBlink(const PlotData& data, uint32_t colour, int scaleNo, bool curve, bool points);

    void applyLayout();
    void repaintAll();
    void redrawCurvesAndGrid(); // GraphRedraw without the busy checks of the public call
    void drawYAxes();
    void drawXAxis();
    void drawGrid();
    void redrawAxesOnly();
    void refreshOverlay();
    void layoutReadoutRow();
    void applyBackground();
    void onScroll(bool horizontal, int value);
    void onScrollReleased();
    void relabelReadouts(bool spanish);

    struct PlotMap {
        double left = 0, right = 1, bottom = 0, top = 1;
        QRect px;
        double x(double u) const { return px.left() + (u - left) * (px.width() - 1) / (right - left); }
        double y(double u) const { return px.bottom() - (u - bottom) * (px.height() - 1) / (top - bottom); }
        double ux(double pxX) const { return left + (pxX - px.left()) * (right - left) / (px.width() - 1); }
        double uy(double pxY) const
        {
            return bottom + (px.bottom() - pxY) * (top - bottom) / (px.height() - 1);
        }
    };
    PlotMap mapFor(int scaleNo) const;
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    QColor qcolor(uint32_t colour) const;
    void fitLabelFont();
    TextMeasure labelMeasure() const;
    QStringList endLabels(double widthTwips) const;
    AxisTexts axisTextsFrame() const;
    void drawLabels(QPainter& p, const AxisTexts& texts);
    GridMarks gridMarks() const;

    ChartModel model_;
    CursorLines lines_;
    ChartLayout layout_;
    QRect plotPx_, barPx_;
    QString lineLocFmt_ = QStringLiteral("####00");
    QFont labelFont_;
    std::vector<PlacedText> axisLabels_; // as last drawn
    QPainter* curvePainter_ = nullptr; // open on the image while the host plots
    ClippedRuns clipScratch_; // reused by PlotCurve
    std::vector<QPointF> pointScratch_;
    uint32_t backColor_ = 0xC0C0C0;
    int borderStyle_ = 0;
    bool gridLinesOn_ = true;
    bool cursorLinesOn_ = true;
    bool graphVisible_ = true;
    bool tabRightToLeft_ = false;
    bool busy_ = false;
    bool refitting_ = false;
    bool scrollGuard_ = false;
    bool firstResizeDone_ = false;
    int currentBox_ = 0; // 0 left, 1 value, 2 ref, 3 right, 4 step

    // Rubber band state, canvas pixels.
    bool bandPressed_ = false, bandArmed_ = false, bandShown_ = false;
    QPoint bandStart_, bandEnd_;

    int spinDirection_ = 0; // +- read-out number of the held spin button

    struct Blink {
        bool phaseOn = false;
        bool curveOn = false, pointsOn = false;
        PlotData data;
        uint32_t colour = 0;
        int scaleNo = 0;
    } blink_;

    ChartCanvas* canvas_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    std::array<QLabel*, 6> labels_ {};
    std::array<QLineEdit*, 6> boxes_ {};
    std::array<SpinButton*, 6> spins_ {};
    FirstFocus* firstFocus_ = nullptr;
    QTimer* blinkTimer_ = nullptr;
    QTimer* spinTimer_ = nullptr;

    std::unique_ptr<PrintRun> print_;
    friend struct PrintRun;
    void printChart(PrintRun& run, const QStringList& customerHeading, const QString& graphTitle);
    void printAnnotation(PrintRun& run, const QString& annotation);
    // Heading or new page as due before a legend; 0 or the failure.
    int startLegend(PrintRun& run, int rowsNeeded);
    int runHardCopy(QPrinter& printer, bool landscape, bool colour, const QStringList& customerHeading,
        const QStringList& legendHead, const QString& graphTitle, const QString& annotation);
};

} // namespace plotwick
