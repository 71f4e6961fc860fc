#pragma once
// The grid's state and behaviour without any drawing: cells and column
// records, layout passes, hit-testing, the entry box as text and geometry,
// commits, key and mouse handling, tagging, column moves and resizes. The
// widget paints what this says and forwards input to it; everything the
// grid announces or asks of its surroundings goes through a TabuloSink.
//
// Units: pixels of the drawing surface. Counts and indices are 16-bit, rows
// and columns from 0; row 0 is the title row.
#include "controls/common/PropertyBag.h"
#include "controls/common/Twips.h"
#include "controls/tabulo/TabuloRules.h"

#include <QLocale>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace tabulo {

// Key codes as the hosts know them (the platform's virtual key numbers).
namespace keys {
constexpr int16_t kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kSpace = 32;
constexpr int16_t kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
constexpr int16_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
// Shift argument of KeyKeyDown: a bit per modifier.
constexpr int16_t kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
} // namespace keys

struct ColumnRecord {
    int32_t width = 0;
    bool canEdit = false;
    QString format;
    int16_t editMode = EDITMODE_Standard;
    int16_t align = 0; // 0 right, 1 left, 2 centred
    int32_t left = 0; // sum of the widths of the columns before it
};

// Colours, 0x00BBGGRR or system colours; defaults are those of a new control.
struct GridColours {
    uint32_t backColorTitle = 0xFFFFFF;
    uint32_t backColorHL = 0xC0C000;
    uint32_t backColorFocusHL = 0xFFFF00;
    uint32_t backColor = 0xC0C0C0;
    uint32_t gridColorTitle = 0xC0C0C0;
    uint32_t backColorColMove = 0xFF0000;
    uint32_t gridColor = 0x808080;
};

// What the widget must know of the window it sits in, for a layout pass.
struct LayoutInput {
    int width = 0; // the control's inner size
    int height = 0;
    int hBarHeight = 16; // the toolkit's scroll bar extents
    int vBarWidth = 16;
    bool minimized = false;
};

// Result of a layout pass.
struct LayoutResult {
    QRect surface;
    bool hBar = false;
    bool vBar = false;
    QRect hBarRect;
    QRect vBarRect;
    int vMax = 0, vLarge = 1; // vertical bar range 0..vMax, page step
    int hMax = 1; // horizontal bar range 0..hMax
};

// The entry box as the grid sees it.
struct EntryState {
    bool visible = false; // exactly when the grid is editable
    QRect rect; // on the surface
    QString text;
    bool selectAll = false; // after a load: all of the text selected
    int caret = -1; // after a filtered key: caret here, nothing selected; -1 none
    int cursorSerial = 0; // changes whenever selectAll or caret is to be applied anew
};

enum class MouseButton { Left, Right, Middle };

class TabuloSink {
public:
    virtual ~TabuloSink() = default;
    // Events; the host may change every argument.
    virtual void columnMove(int16_t& fromCol, int16_t& toCol) { }
    virtual void rowChange(int16_t& newRow) { }
    virtual void hlChange(int16_t& oldRow, int16_t& oldCol, int16_t& newRow, int16_t& newCol) { }
    virtual void dataChange(int16_t& row, int16_t& col) { }
    virtual void rightClick(int16_t& row, int16_t& col) { }
    virtual void ctrlClick(int16_t& row, int16_t& col) { }
    virtual void columnWidthChange(int16_t& col) { }
    virtual void tagChange(int16_t& row, bool& newState) { }
    virtual void keyPress(int16_t& keyAscii) { }
    virtual void keyKeyDown(int16_t& keyCode, int16_t& shift) { }
    virtual void validater(bool& cancel) { }
    // Repaint requests, in surface pixels.
    virtual void repaintSurface() { }
    virtual void repaintRect(const QRect& rect) { }
    // Layout, entry box and focus.
    virtual void layoutApplied() { }
    virtual void entryChanged() { }
    virtual void focusEntry() { }
    virtual void focusSurface() { }
    virtual void focusLeave(bool forward) { }
    // Let what was asked to repaint be painted before a host handler runs.
    virtual void flushPainting() { }
};

class TabuloCore {
public:
    TabuloCore();
    void setSink(TabuloSink* sink) { sink_ = sink; }
    void setScale(const controlkit::TwipScale& scale) { scale_ = scale; }
    const controlkit::TwipScale& scale() const { return scale_; }
    void setLocale(const QLocale& locale) { locale_ = locale; }
    const QLocale& locale() const { return locale_; }

    // Properties.
    const GridColours& colours() const { return colours_; }
    void setBackColorTitle(uint32_t c) { colours_.backColorTitle = c; }
    void setGridColorTitle(uint32_t c) { colours_.gridColorTitle = c; }
    void setBackColorColMove(uint32_t c) { colours_.backColorColMove = c; }
    void setBackColor(uint32_t c) { colours_.backColor = c; }
    void setGridColor(uint32_t c) { colours_.gridColor = c; }
    void setBackColorHL(uint32_t c);
    void setBackColorFocusHL(uint32_t c);
    uint32_t currentHLColour() const { return currentHL_; }
    bool enterAsDownArrow() const { return enterAsDown_; }
    void setEnterAsDownArrow(bool v) { enterAsDown_ = v; }
    bool tagOnClick() const { return tagOnClick_; }
    void setTagOnClick(bool v) { tagOnClick_ = v; }
    bool moveableColumns() const { return moveable_; }
    void setMoveableColumns(bool v) { moveable_ = v; }
    bool refTagActive() const { return refTagActive_; }
    void setRefTagActive(bool v) { refTagActive_ = v; }
    bool redraw() const { return !suppressDraw_; }
    void setRedraw(bool v) { suppressDraw_ = !v; }
    int16_t tagColumn() const { return tagColumn_; }
    void setTagColumn(int16_t c);
    float fontSize() const { return fontSize_; }
    void setFontSize(float points) { fontSize_ = points; }
    // The font size the last layout pass applied; what the surface draws with.
    float appliedFontSize() const { return appliedFontSize_; }

    QString textMatrix(int16_t row, int16_t col) const;
    void setTextMatrix(int16_t row, int16_t col, const QString& text);
    float numMatrix(int16_t row, int16_t col) const;
    void setNumMatrix(int16_t row, int16_t col, float value);
    uint32_t foreColorRow(int16_t row) const;
    void setForeColorRow(int16_t row, uint32_t colour);
    double colWidth(int16_t col) const; // twips
    void setColWidth(int16_t col, double twips);
    int32_t colWidthPixels(int16_t col) const;
    void setColWidthPixels(int16_t col, int32_t pixels);
    bool colCanEdit(int16_t col) const;
    void setColCanEdit(int16_t col, bool v);
    QString colFormat(int16_t col) const;
    void setColFormat(int16_t col, const QString& f);
    int16_t colEditMode(int16_t col) const;
    void setColEditMode(int16_t col, int16_t mode);
    int16_t colAlign(int16_t col) const;
    void setColAlign(int16_t col, int16_t align);
    const ColumnRecord& column(int16_t col) const { return columns_[size_t(col)]; }
    int16_t cols() const { return cols_; }
    void setCols(int16_t n);
    int16_t rows() const { return rows_; }
    void setRows(int16_t n);
    int16_t hlCol() const { return hlCol_; }
    void setHLCol(int16_t c);
    int16_t hlRow() const { return hlRow_; }
    void setHLRow(int16_t r);
    bool tagged(int16_t row) const;
    void setTagged(int16_t row, bool v);
    bool refTagged(int16_t row) const;
    void setRefTagged(int16_t row, bool v);

    // Methods.
    void refresh();
    void refreshCell(int16_t row, int16_t col);
    void makeHLVisible();
    void processDblClick();
    void moveCellEditWithEvent(int16_t newCol);
    static void AdjustIndexForMove(int16_t fromCol, int16_t toCol, std::span<int16_t> ndx)
    {
        adjustIndexForMove(fromCol, toCol, ndx);
    }
    float safeCSng(const QString& text) const { return tabulo::safeCSng(text, locale_); }

    // Saved settings.
    void readProperties(const controlkit::PropertyBag& bag);
    void writeProperties(controlkit::PropertyBag& bag) const;

    // Geometry for painting and tests.
    void setLayoutInput(const LayoutInput& in) { input_ = in; }
    const LayoutResult& layout() const { return layout_; }
    int rowHeight() const { return rowHeight_; }
    int visibleRows() const { return visibleRows_; }
    int drawnHeight() const { return drawnHeight_; }
    int16_t topOffset() const { return top_; }
    int16_t leftCol() const { return leftCol_; }
    bool editable() const { return editable_; }
    bool focused() const { return focused_; }
    int16_t editRow() const { return editRow_; }
    int16_t editCol() const { return editCol_; }
    int16_t movePickedColumn() const { return movePicked_ ? moveCol_ : int16_t(-1); }
    bool resizing() const { return resizing_; }
    int resizeLineX() const { return resizeX_; }
    int16_t resizeHoverColumn() const { return hoverCol_; }
    // x of a column's left edge on the surface at the current scroll.
    int columnScreenLeft(int16_t col) const;
    // y of a row's top on the surface; negative for a data row scrolled off the top.
    int rowScreenTop(int16_t row) const;
    // Last data row painted by a full repaint.
    int16_t lastPaintedRow() const;
    QRect cellRect(int16_t row, int16_t col) const;
    QRect rowRect(int16_t row) const;
    QRect columnRect(int16_t col) const;
    // Screen row and column under a point; column == Cols when right of the last one.
    int16_t screenRowAt(int y) const;
    int16_t columnAt(int x) const;
    const EntryState& entry() const { return entry_; }

    // Input.
    void scrollTo(int16_t topOffset, int16_t leftCol);
    // Mouse wheel: `rows` data rows down (negative: up), only while the vertical bar shows.
    void wheelRows(int rows);
    // Key down on the surface or in the entry box; true when the grid consumed it.
    bool keyDown(int16_t keyCode, int16_t shift, bool inEntry);
    // A character on the surface (inEntry false) or in the entry box.
    EntryKeyResult character(int16_t keyAscii, bool inEntry);
    void entryEdited(const QString& text);
    void tab(bool forward);
    void mouseMove(int x, int y, bool buttonDown);
    void mouseDown(int x, int y, MouseButton button, bool ctrl);
    // Returns true when the release ended a column resize.
    bool mouseUp(int x, int y, MouseButton button, bool ctrl);
    // A double click on the surface: the tag toggle unless single clicks do it.
    void doubleClick(int x, int y);
    void doubleClickInEntry();
    void focusIn();
    void focusOut();
    void entryFocusIn();
    void entryFocusOut();
    // Commit the entry box into its cell (see the rules in TabuloRules).
    void commitEntry();
    void loadEntry();

private:
    enum Event {
        EvColumnMove,
        EvRowChange,
        EvHLChange,
        EvDataChange,
        EvRightClick,
        EvCtrlClick,
        EvColumnWidthChange,
        EvTagChange,
        EvKeyPress,
        EvKeyKeyDown,
        EvValidater,
        EvCount
    };
    template <typename F> bool raise(Event e, F&& f);
    bool inRange(int16_t row, int16_t col) const
    {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    QString& cell(int16_t row, int16_t col) { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }
    const QString& cell(int16_t row, int16_t col) const
    {
        return cells_[size_t(row) * size_t(cols_) + size_t(col)];
    }
    void showInEntry(int16_t row, int16_t col);
    void recomputeLefts();
    void evaluateEditable();
    void clampPositions();
    void runLayout();
    void placeEntry(int16_t col);
    void setHighlightRowDrawn(int16_t row);
    void highlightMove(int16_t row, int16_t col);
    void announceHLChange(int16_t oldRow, int16_t oldCol);
    void afterKey(int16_t oldRow, int16_t oldCol);
    bool navigate(int16_t keyCode);
    // A navigation key with its events afterwards; true when consumed.
    bool navigateKey(int16_t keyCode);
    void noteClick(int x, int y);
    void toggleRowTag(int16_t row);
    void toggleTitleTag();
    void moveColumn(int16_t from, int16_t to);
    void repaintRow(int16_t row);
    void repaintCell(int16_t row, int16_t col);
    void repaintColumn(int16_t col);
    void repaintAll();
    int rightEdge(int16_t col) const { return columnScreenLeft(col) + columns_[size_t(col)].width; }

    TabuloSink* sink_ = nullptr;
    TabuloSink nullSink_;
    controlkit::TwipScale scale_;
    QLocale locale_;
    GridColours colours_;
    uint32_t currentHL_;
    bool enterAsDown_ = false, tagOnClick_ = false, moveable_ = true, refTagActive_ = false;
    bool suppressDraw_ = false;
    float fontSize_ = 9.0f;
    float appliedFontSize_ = 9.0f;

    int16_t cols_ = 0, rows_ = 0;
    std::vector<QString> cells_;
    std::vector<ColumnRecord> columns_;
    std::vector<uint8_t> tagged_, refTagged_;
    std::vector<uint32_t> rowColours_;
    int16_t hlRow_ = 0, hlCol_ = 0, editRow_ = 0, editCol_ = 0;
    int16_t top_ = 0, leftCol_ = 0, tagColumn_ = -1;
    bool editable_ = false, focused_ = false;

    bool movePicked_ = false;
    int16_t moveCol_ = -1;
    bool resizing_ = false;
    int16_t hoverCol_ = -1, resizeCol_ = -1;
    int resizeX_ = 0;
    // What the last mouse release picked, for a following (double) click's tag toggle.
    bool lastClickTitle_ = false, lastClickData_ = false;
    int16_t lastClickCol_ = -1;

    LayoutInput input_;
    LayoutResult layout_;
    int rowHeight_ = 18, visibleRows_ = 0, drawnHeight_ = 0;
    EntryState entry_;

    std::array<bool, EvCount> raising_ {};
    bool layingOut_ = false, relayoutPending_ = false;
    // Set while a key is handled when an ordinary move already announced the new cell.
    bool announcedDuringKey_ = false;
};

} // namespace tabulo
