#pragma once
// The port map diagram control: up to ten planes of measuring regions across
// a port, coloured by air speed, side by side or one alone with a highlighted
// region that the operator can type a value into; printed page by page.
//
// The control keeps its own copy of the ten plane records. Colours are
// 0x00BBGGRR (top bit: a system colour). Events are signals; an argument the
// host may change is a reference, so connect those directly.
#include "controls/ductgrid/MapScene.h"
#include "controls/ductgrid/PlaneRecord.h"
#include "controls/ductgrid/PlaneValues.h"
#include "controls/ductgrid/PrintLayout.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace controlkit {
class PropertyBag;
}

class QLineEdit;
class QPainter;
class QPrinter;
class QScrollBar;

class Ductgrid : public QWidget {
    Q_OBJECT
public:
    explicit Ductgrid(QWidget* parent = nullptr);
    ~Ductgrid() override;

    // ---- Properties
    bool Visible() const { return designVisible_; }
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t colour);
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style); // 0 or 1; other values are ignored
    bool EditNumbers() const { return editNumbers_; }
    void setEditNumbers(bool on);
    bool StackedView() const { return stacked_; }
    void setStackedView(bool on);
    bool ShowNumbers() const { return showNumbers_; }
    void setShowNumbers(bool on);
    bool UnifiedScale() const { return unifiedScale_; }
    void setUnifiedScale(bool on);
    bool HLMode() const { return hlMode_; }
    void setHLMode(bool on);
    int16_t HLPlane() const { return hlPlane_; }
    void setHLPlane(int16_t plane);
    int16_t HLRowWall() const { return hlRowWall_; }
    void setHLRowWall(int16_t rowWall);
    int16_t HLColCenter() const { return hlColCenter_; }
    void setHLColCenter(int16_t colCenter);
    uint32_t ForeColorMin() const { return foreColorMin_; }
    void setForeColorMin(uint32_t colour);
    uint32_t ForeColorMax() const { return foreColorMax_; }
    void setForeColorMax(uint32_t colour);
    DUCTGRID_DATA_MODE DataEntryMode() const { return mode_; }
    void setDataEntryMode(int mode); // outside 0..3: ignored
    bool NoRepaint() const { return noRepaint_; }
    void setNoRepaint(bool on) { noRepaint_ = on; }
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    int16_t FirstVisiblePlane() const { return firstVisible_; }
    void setFirstVisiblePlane(int16_t plane);
    int32_t TestID() const { return testId_; }
    void setTestID(int32_t id) { testId_ = id; }
    int32_t glngWindowsVersionMajor = 0;
    int32_t glngWindowsVersionMinor = 0;

    // ---- Planes 1..10; other indexes read an empty record and write nothing.
    PlaneRecord PlaneData(int Index) const;
    void SetPlaneData(int Index, const PlaneRecord& pd); // shown on the next Refresh

    // The highlighted region: 1 when HLPlane names no plane in use, -8888 when
    // the highlight lies outside its plane. Setting it moves the highlight to
    // that region of the highlighted plane (a number naming none is ignored).
    int16_t HLRegionNo() const;
    void setHLRegionNo(int16_t region);
    void SetHLregion(int16_t PlaneNo, int16_t RowWall, int16_t ColCenter);

    WId hwnd() { return winId(); }

    // Lays out and redraws; with an editable highlight the entry box takes the focus.
    void Refresh();

    // ---- Printing, in this order: HardCopyPrep once per control, then per map
    // HardCopyTitle, HardCopyMap and HardCopyAnnotation as needed, then
    // HardCopyEnd. Several controls print into one job: the host owns the
    // printer and one painter; the first HardCopyPrep begins painting on it and
    // HardCopyEnd(0) ends the document. Offsets are twips from the top of the
    // printable area; 0 means just below the heading.
    void HardCopyPrep(
        QPrinter& printer, QPainter& painter, const QStringList& CustomerHeading, int16_t& intMapsPerPage);
    void HardCopyTitle(const QStringList& CustomerHeading, const QString& Title);
    void HardCopyMap(int32_t& lngWindowOffset, int16_t intMapsPerPage, const QStringList& Legend);
    void HardCopyAnnotation(int32_t& lngWindowOffset, const QString& Anno);
    void HardCopyEnd(int16_t intDiagramNo);

    // ---- Saved settings ("blnVisible", "lngBackColor", "Border", "EditMode", ...)
    void ReadProperties(const controlkit::PropertyBag& bag);
    void WriteProperties(controlkit::PropertyBag& bag) const;

    // What is drawn now (for hosts and tests that look at the picture's parts).
    const ductgrid::MapScene& scene() const { return scene_; }

signals:
    void Resize();
    void PrintLegend(bool& blnDoColor); // declared for hosts; never raised
    void HelpKeyPress(); // declared for hosts; never raised
    void ReturnKeyPress();
    void TabKeyPress();
    void ShiftTabKeyPress();
    void HLRegionChange(int16_t& NewRegion);
    void DataChange(float NewData, int16_t PlaneNo, int16_t RegionNo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadSampleContent();
    // Rebuilds the scene and schedules a paint; the entry box follows the
    // highlight and takes the focus only when asked.
    void redraw(bool focusEntry = false);
    void takeOverEntry();
    ductgrid::MapOptions mapOptions(bool printing) const;
    ductgrid::PlaneCell highlightCell() const { return { hlRowWall_, hlColCenter_ }; }

    ductgrid::Planes planes_;
    bool designVisible_ = true;
    uint32_t backColor_ = 12632256;
    int16_t borderStyle_ = 0;
    bool editNumbers_ = false;
    bool stacked_ = false;
    bool showNumbers_ = false;
    bool unifiedScale_ = false;
    bool hlMode_ = false;
    int16_t hlPlane_ = 1;
    int16_t hlRowWall_ = 0;
    int16_t hlColCenter_ = 0;
    uint32_t foreColorMin_ = 0;
    uint32_t foreColorMax_ = 0;
    DUCTGRID_DATA_MODE mode_ = DUCTGRID_DATA_MODE_VEL_FT;
    bool noRepaint_ = false;
    QString caption_ = QStringLiteral("Test name, ect.");
    int16_t firstVisible_ = 1;
    int32_t testId_ = 0;

    ductgrid::MapScene scene_;
    QScrollBar* scroll_ = nullptr;
    QLineEdit* entry_ = nullptr;
    bool drawing_ = false;
    int entryPlane_ = 0; // the region the entry box was filled for
    int entryRegion_ = 0;

    // Between HardCopyPrep and HardCopyEnd: the job this control prints into.
    struct PrintRun {
        QPrinter* printer = nullptr;
        QPainter* painter = nullptr;
        bool colour = false;
        QSizeF page; // printable area, device units
        ductgrid::PageFrame frame;
        double lineHeight = 0; // of the 10-point heading font
        double headingBottom = 0;
        int mapsPerPage = 1;
        double dotsPerTwip = 1; // offsets cross to the host in twips
    };
    std::unique_ptr<PrintRun> print_;
};
