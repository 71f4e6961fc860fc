/*
 * Keeps the grid's state and behaviour apart from any widget: row-major cell texts, a record per
 * column, row tags and colours, scroll position, highlight, entry box, and resize and column-move
 * state. It reaches widgets and host through sink_, starting at nullSink_, and raises events
 * through raise(), which drops an event already being raised. runLayout() turns the input size
 * into surface and scroll-bar layout. Text moves between cell and entry through loadEntry() and
 * commitEntry(); highlight moves commit, reload, then announce RowChange and HLChange.
 */
#include "controls/tabulo/TabuloCore.h"

#include <algorithm>
#include <cmath>

namespace tabulo {
namespace {

// Guards one event against being raised again from inside its own handler.
class EventGuard {
public:
    // The flag stays set for the guard's lifetime and is cleared on every way out of the scope;
    // copying is deleted so one guard owns the clear.
    explicit EventGuard(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~EventGuard() { flag_ = false; }
    EventGuard(const EventGuard&) = delete;
    EventGuard& operator=(const EventGuard&) = delete;

private:
    bool& flag_;
};

const char* const kKeyBackColorTitle = "BackColorTitle";
const char* const kKeyBackColorHL = "BackColorHL";
const char* const kKeyBackColorFocusHL = "BackColorFocusHL";
const char* const kKeyBackColor = "BackColor";
const char* const kKeyGridColorTitle = "GridColorTitle";
const char* const kKeyBackColorColMove = "BackColorColMove";
const char* const kKeyGridColor = "GridColor";
const char* const kKeyColCount = "intColCount";
const char* const kKeyRowCount = "intRowCount";
const char* const kKeyEnterAsDownArrow = "EnterAsDownArrow";
const char* const kKeyTagOnClick = "TagOnClick";
const char* const kKeyMoveableColumns = "MoveableColumns";

// Width of a column on a control that was just created or restored.
constexpr int32_t kDefaultColumnWidth = 60;
// A mouse resize never leaves a column narrower than this.
constexpr int kMinResizeWidth = 4;
// A layout leaving less than this for the surface shows no scroll bars.
constexpr int kMinSurface = 10;

} // namespace

template <typename F> bool TabuloCore::raise(Event e, F&& f)
{
    // An event already being raised is dropped without calling f and reports false;
    // announceHLChange relies on that result.
    if (raising_[e])
        return false;
    EventGuard guard(raising_[e]);
    f();
    return true;
}

TabuloCore::TabuloCore()
    : sink_(&nullSink_)
    , currentHL_(colours_.backColorHL)
{
    // setCols sizes the cell and tag vectors from rows_, so rows_ must be set first; widths follow
    // because setCols replaced every column record.
    rows_ = 2;
    setCols(2);
    setRows(2);
    for (ColumnRecord& c : columns_)
        c.width = kDefaultColumnWidth;
    recomputeLefts();
    editRow_ = 0;
    editCol_ = 0;
    // The row height is the font size in pixels, rounded, plus 6: a font of 10.6 pixels gives
    // 17-pixel rows.
    rowHeight_ = int(std::lround(scale_.pointsToPixels(fontSize_))) + 6;
}

// ---- properties -------------------------------------------------------------

void TabuloCore::setBackColorHL(uint32_t c)
{
    colours_.backColorHL = c;
    // Only the colour for the current focus state becomes currentHL_; the other takes effect at
    // the next focusIn or focusOut.
    if (!focused_)
        currentHL_ = c;
}

void TabuloCore::setBackColorFocusHL(uint32_t c)
{
    colours_.backColorFocusHL = c;
    if (focused_)
        currentHL_ = c;
}

void TabuloCore::setTagColumn(int16_t c)
{
    // -1 switches the tag column off; other out-of-range values are ignored. evaluateEditable
    // follows because the tag column never counts as editable.
    if (c < -1 || c >= cols_)
        return;
    tagColumn_ = c;
    evaluateEditable();
}

QString TabuloCore::textMatrix(int16_t row, int16_t col) const
{
    return inRange(row, col) ? cell(row, col) : QString();
}

void TabuloCore::setTextMatrix(int16_t row, int16_t col, const QString& text)
{
    if (!inRange(row, col))
        return;
    const ColumnRecord& c = columns_[size_t(col)];
    // Only non-empty text in data rows of a Standard-mode column with a format is reformatted,
    // parsed by safeCSng and written back through the format; all else is stored as given.
    const bool formatted
        = row > 0 && c.editMode == EDITMODE_Standard && !text.isEmpty() && !c.format.isEmpty();
    cell(row, col) = formatted ? numberCellText(safeCSng(text), true, c.format, locale_) : text;
    showInEntry(row, col);
}

// The entry box follows an assignment to the cell it is editing.
void TabuloCore::showInEntry(int16_t row, int16_t col)
{
    if (row == editRow_ && col == editCol_ && editable_ && columns_[size_t(col)].canEdit) {
        entry_.text = cell(row, col);
        sink_->entryChanged();
    }
}

float TabuloCore::numMatrix(int16_t row, int16_t col) const
{
    return inRange(row, col) ? safeCSng(cell(row, col)) : 0.0f;
}

void TabuloCore::setNumMatrix(int16_t row, int16_t col, float value)
{
    if (!inRange(row, col))
        return;
    const ColumnRecord& c = columns_[size_t(col)];
    const bool formatted = row >= 1 && c.editMode == EDITMODE_Standard && !c.format.isEmpty();
    cell(row, col) = numberCellText(value, formatted, c.format, locale_);
    showInEntry(row, col);
}

uint32_t TabuloCore::foreColorRow(int16_t row) const
{
    return row >= 0 && row < rows_ ? rowColours_[size_t(row)] : 0u;
}

void TabuloCore::setForeColorRow(int16_t row, uint32_t colour)
{
    if (row >= 0 && row < rows_)
        rowColours_[size_t(row)] = colour;
}

double TabuloCore::colWidth(int16_t col) const
{
    // Twips are the pixel width times twipsPerPixelX; setColWidth rounds to whole pixels, so a
    // value read back can differ from the one set.
    return col >= 0 && col < cols_ ? columns_[size_t(col)].width * scale_.twipsPerPixelX() : 0.0;
}

void TabuloCore::setColWidth(int16_t col, double twips)
{
    if (col >= 0 && col < cols_ && std::isfinite(twips))
        setColWidthPixels(col, int32_t(std::lround(scale_.toPixelsX(twips))));
}

int32_t TabuloCore::colWidthPixels(int16_t col) const
{
    return col >= 0 && col < cols_ ? columns_[size_t(col)].width : 0;
}

void TabuloCore::setColWidthPixels(int16_t col, int32_t pixels)
{
    if (col < 0 || col >= cols_)
        return;
    columns_[size_t(col)].width = pixels;
    recomputeLefts();
}

bool TabuloCore::colCanEdit(int16_t col) const
{
    return col >= 0 && col < cols_ && columns_[size_t(col)].canEdit;
}

void TabuloCore::setColCanEdit(int16_t col, bool v)
{
    if (col < 0 || col >= cols_)
        return;
    columns_[size_t(col)].canEdit = v;
    evaluateEditable();
}

QString TabuloCore::colFormat(int16_t col) const
{
    return col >= 0 && col < cols_ ? columns_[size_t(col)].format : QString();
}

void TabuloCore::setColFormat(int16_t col, const QString& f)
{
    if (col >= 0 && col < cols_)
        columns_[size_t(col)].format = f;
}

int16_t TabuloCore::colEditMode(int16_t col) const
{
    return col >= 0 && col < cols_ ? columns_[size_t(col)].editMode : int16_t(0);
}

void TabuloCore::setColEditMode(int16_t col, int16_t mode)
{
    if (col >= 0 && col < cols_)
        columns_[size_t(col)].editMode = mode;
}

int16_t TabuloCore::colAlign(int16_t col) const
{
    return col >= 0 && col < cols_ ? columns_[size_t(col)].align : int16_t(0);
}

void TabuloCore::setColAlign(int16_t col, int16_t align)
{
    if (col >= 0 && col < cols_)
        columns_[size_t(col)].align = align;
}

void TabuloCore::setCols(int16_t n)
{
    if (n < 1)
        return;
    cols_ = n;
    // A new column count discards every cell text, column record and tag, and drops the move pick,
    // resize and hover column, which name old columns.
    cells_.assign(size_t(rows_) * size_t(cols_), QString());
    columns_.assign(size_t(cols_), ColumnRecord());
    tagged_.assign(size_t(rows_), 0);
    refTagged_.assign(size_t(rows_), 0);
    if (tagColumn_ >= cols_)
        tagColumn_ = -1;
    movePicked_ = false;
    resizing_ = false;
    hoverCol_ = -1;
    recomputeLefts();
    evaluateEditable();
    clampPositions();
}

void TabuloCore::setRows(int16_t n)
{
    if (n < 1)
        return;
    rows_ = n;
    // All cells, tags and row colours are discarded too; drawnHeight_ is updated here since no
    // layout runs.
    cells_.assign(size_t(rows_) * size_t(cols_), QString());
    tagged_.assign(size_t(rows_), 0);
    refTagged_.assign(size_t(rows_), 0);
    rowColours_.assign(size_t(rows_), 0u);
    clampPositions();
    drawnHeight_ = std::min((rows_ - top_) * rowHeight_, layout_.surface.height());
}

// A new table must not receive what the entry box still holds from the old
// one, and the highlight, top row and left column must stay inside it.
void TabuloCore::clampPositions()
{
    // The top stays at most rows_ - 2, leaving row rows_ - 1 below it; with one or two rows it is
    // 0.
    hlRow_ = std::clamp<int16_t>(hlRow_, 0, int16_t(rows_ - 1));
    hlCol_ = std::clamp<int16_t>(hlCol_, 0, int16_t(cols_ - 1));
    top_ = std::clamp<int16_t>(top_, 0, int16_t(std::max(0, rows_ - 2)));
    leftCol_ = std::clamp<int16_t>(leftCol_, 0, int16_t(cols_ - 1));
    // -1 marks no cell under edit, so commitEntry writes nothing until loadEntry names a cell
    // again.
    editRow_ = -1;
    editCol_ = -1;
    entry_.text.clear();
    sink_->entryChanged();
}

void TabuloCore::setHLCol(int16_t c)
{
    if (c < 0 || c >= cols_)
        return;
    // Committing first sends typed text to the old cell; placeEntry may move the entry to the
    // nearest editable column instead of c.
    commitEntry();
    moveCellEditWithEvent(c);
    loadEntry();
}

void TabuloCore::setHLRow(int16_t r)
{
    if (r < 0 || r >= rows_)
        return;
    commitEntry();
    // highlightMove reloads only when something moved; this loadEntry reloads even when the cell
    // stays the same.
    highlightMove(r, hlCol_);
    loadEntry();
}

bool TabuloCore::tagged(int16_t row) const
{
    return row >= 0 && row < rows_ && tagged_[size_t(row)];
}

void TabuloCore::setTagged(int16_t row, bool v)
{
    if (row >= 1 && row < rows_)
        tagged_[size_t(row)] = v;
}

bool TabuloCore::refTagged(int16_t row) const
{
    return row >= 0 && row < rows_ && refTagged_[size_t(row)];
}

void TabuloCore::setRefTagged(int16_t row, bool v)
{
    if (row >= 1 && row < rows_)
        refTagged_[size_t(row)] = v;
}

// ---- saved settings -----------------------------------------------------------

void TabuloCore::readProperties(const controlkit::PropertyBag& bag)
{
    const GridColours d;
    colours_.backColorTitle = bag.readColour(kKeyBackColorTitle, d.backColorTitle);
    colours_.backColorHL = bag.readColour(kKeyBackColorHL, d.backColorHL);
    colours_.backColorFocusHL = bag.readColour(kKeyBackColorFocusHL, d.backColorFocusHL);
    colours_.backColor = bag.readColour(kKeyBackColor, d.backColor);
    colours_.gridColorTitle = bag.readColour(kKeyGridColorTitle, d.gridColorTitle);
    colours_.backColorColMove = bag.readColour(kKeyBackColorColMove, d.backColorColMove);
    colours_.gridColor = bag.readColour(kKeyGridColor, d.gridColor);
    currentHL_ = focused_ ? colours_.backColorFocusHL : colours_.backColorHL;
    enterAsDown_ = bag.readBool(kKeyEnterAsDownArrow, false);
    tagOnClick_ = bag.readBool(kKeyTagOnClick, false);
    moveable_ = bag.readBool(kKeyMoveableColumns, true);
    const int16_t cols = bag.readInt16(kKeyColCount, 2);
    const int16_t rows = bag.readInt16(kKeyRowCount, 2);
    // Counts below 1 fall back to 2. Widths are not among the saved keys, so every column returns
    // to the default width.
    setRows(rows >= 1 ? rows : 2);
    setCols(cols >= 1 ? cols : 2);
    for (ColumnRecord& c : columns_)
        c.width = kDefaultColumnWidth;
    recomputeLefts();
    evaluateEditable();
}

void TabuloCore::writeProperties(controlkit::PropertyBag& bag) const
{
    bag.writeColour(kKeyBackColorTitle, colours_.backColorTitle);
    bag.writeColour(kKeyBackColorHL, colours_.backColorHL);
    bag.writeColour(kKeyBackColorFocusHL, colours_.backColorFocusHL);
    bag.writeColour(kKeyBackColor, colours_.backColor);
    bag.writeColour(kKeyGridColorTitle, colours_.gridColorTitle);
    bag.writeColour(kKeyBackColorColMove, colours_.backColorColMove);
    bag.writeColour(kKeyGridColor, colours_.gridColor);
    bag.writeInt16(kKeyColCount, cols_);
    bag.writeInt16(kKeyRowCount, rows_);
    bag.writeBool(kKeyEnterAsDownArrow, enterAsDown_);
    bag.writeBool(kKeyTagOnClick, tagOnClick_);
    bag.writeBool(kKeyMoveableColumns, moveable_);
}

// ---- layout and geometry --------------------------------------------------------

void TabuloCore::recomputeLefts()
{
    // Each left is the sum of the widths before it: widths 60, 60, 80 give lefts 0, 60, 120.
    int32_t x = 0;
    for (ColumnRecord& c : columns_) {
        c.left = x;
        x += c.width;
    }
}

void TabuloCore::evaluateEditable()
{
    // The grid is editable when any column other than the tag column can be edited, and the entry
    // box is shown just then.
    bool any = false;
    for (int16_t c = 0; c < cols_; ++c)
        any = any || (c != tagColumn_ && columns_[size_t(c)].canEdit);
    editable_ = any;
    entry_.visible = editable_;
    sink_->entryChanged();
}

void TabuloCore::refresh()
{
    runLayout();
}

void TabuloCore::runLayout()
{
    if (layingOut_) {
        // A handler asked for a layout while one runs: run it again afterwards.
        relayoutPending_ = true;
        return;
    }
    if (input_.minimized)
        return;
    layingOut_ = true;
    // The whole layout repeats while requests arrived during it, so a request made from a handler
    // is not lost.
    do {
        relayoutPending_ = false;
        recomputeLefts();
        if (fontSize_ > 0)
            appliedFontSize_ = fontSize_;
        rowHeight_ = int(std::lround(scale_.pointsToPixels(appliedFontSize_))) + 6;
        const ColumnRecord& last = columns_.back();
        const int neededW = last.left + last.width;
        const int neededH = rows_ * rowHeight_;
        const int w = input_.width, h = input_.height;
        bool hb = false, vb = false;
        // The bars depend on each other, so the tests repeat: with a 200x100 area, 190x120 of
        // cells and 16-pixel bars, pass one finds a vertical bar, which leaves width 184, so pass
        // two adds a horizontal one.
        for (int pass = 0; pass < 3; ++pass) {
            hb = (w - (vb ? input_.vBarWidth : 0)) < neededW && cols_ >= 2;
            vb = (h - (hb ? input_.hBarHeight : 0)) < neededH && rows_ >= 2;
        }
        int availW = w - (vb ? input_.vBarWidth : 0);
        int availH = h - (hb ? input_.hBarHeight : 0);
        // If the bars would leave less than 10 pixels either way, both are dropped and the whole
        // area is surface.
        if (availW < kMinSurface || availH < kMinSurface) {
            hb = vb = false;
            availW = w;
            availH = h;
        }
        layout_.surface = QRect(0, 0, std::max(availW, 0), std::max(availH, 0));
        layout_.hBar = hb;
        layout_.vBar = vb;
        layout_.hBarRect = hb ? QRect(0, availH, availW, input_.hBarHeight) : QRect();
        layout_.vBarRect = vb ? QRect(availW, 0, input_.vBarWidth, availH) : QRect();
        // Rows that fit wholly below the title row: with 100 pixels and 17-pixel rows, (100 - 1) /
        // 17 - 1 = 4.
        visibleRows_ = std::max(0, (std::max(availH, 1) - 1) / rowHeight_ - 1);
        // vMax scrolls until the last row sits at the bottom: 10 rows with 4 visible give 9 - 4 =
        // 5.
        layout_.vMax = std::max(0, (rows_ - 1) - visibleRows_);
        layout_.vLarge = visibleRows_ >= 2 ? visibleRows_ - 1 : 1;
        layout_.hMax = cols_ <= 2 ? 1 : cols_ - 2;
        // Without a bar the view scrolls back to its start; with one, leftCol_ and top_ are capped
        // at the new maxima.
        if (!hb)
            leftCol_ = 0;
        leftCol_ = std::min<int16_t>(leftCol_, int16_t(std::min<int>(layout_.hMax, cols_ - 1)));
        if (!vb)
            top_ = 0;
        top_ = std::min<int16_t>(top_, int16_t(layout_.vMax));
        drawnHeight_ = std::min((rows_ - top_) * rowHeight_, availH);
        sink_->layoutApplied();
        repaintAll();
        // Column lefts and row height may have changed, so the entry is placed again; with focus
        // it is also committed and reloaded.
        placeEntry(hlCol_);
        if (focused_) {
            commitEntry();
            loadEntry();
        }
    } while (relayoutPending_);
    layingOut_ = false;
}

int TabuloCore::columnScreenLeft(int16_t col) const
{
    // Relative to leftCol_'s left edge, so columns scrolled off to the left get negative
    // positions.
    return columns_[size_t(col)].left - columns_[size_t(leftCol_)].left;
}

int TabuloCore::rowScreenTop(int16_t row) const
{
    // The title row is pinned at 0; with top_ 3, row 5 sits 2 rows down, and rows 1 to top_ land
    // under the title.
    return row == 0 ? 0 : (row - top_) * rowHeight_;
}

int16_t TabuloCore::lastPaintedRow() const
{
    return int16_t(std::min(top_ + visibleRows_ + 1, rows_ - 1));
}

QRect TabuloCore::cellRect(int16_t row, int16_t col) const
{
    return QRect(columnScreenLeft(col), rowScreenTop(row), columns_[size_t(col)].width + 1, rowHeight_ + 1);
}

QRect TabuloCore::rowRect(int16_t row) const
{
    return QRect(0, rowScreenTop(row), layout_.surface.width(), rowHeight_ + 1);
}

QRect TabuloCore::columnRect(int16_t col) const
{
    return QRect(columnScreenLeft(col), 0, columns_[size_t(col)].width + 1, layout_.surface.height());
}

int16_t TabuloCore::screenRowAt(int y) const
{
    // A screen row, not a grid row: callers add top_ for data rows. A negative y gives -1.
    return int16_t(y < 0 ? -1 : y / rowHeight_);
}

int16_t TabuloCore::columnAt(int x) const
{
    // The first column from leftCol_ whose right edge reaches x; cols_ means the point lies past
    // the last column.
    for (int16_t c = leftCol_; c < cols_; ++c) {
        if (rightEdge(c) >= x)
            return c;
    }
    return cols_;
}

void TabuloCore::repaintAll()
{
    if (!suppressDraw_)
        sink_->repaintSurface();
}

void TabuloCore::repaintRow(int16_t row)
{
    if (suppressDraw_ || row < 0 || row >= rows_ || (row >= 1 && row <= top_))
        return;
    sink_->repaintRect(rowRect(row));
}

void TabuloCore::repaintCell(int16_t row, int16_t col)
{
    if (suppressDraw_ || !inRange(row, col) || (row >= 1 && row <= top_))
        return;
    sink_->repaintRect(cellRect(row, col));
}

void TabuloCore::repaintColumn(int16_t col)
{
    if (!suppressDraw_ && col >= 0 && col < cols_)
        sink_->repaintRect(columnRect(col));
}

void TabuloCore::scrollTo(int16_t topOffset, int16_t leftCol)
{
    top_ = std::clamp<int16_t>(topOffset, 0, int16_t(std::max(0, rows_ - 1)));
    leftCol_ = std::clamp<int16_t>(leftCol, 0, int16_t(cols_ - 1));
    refresh();
}

void TabuloCore::wheelRows(int rows)
{
    // Wheel scrolling needs the vertical bar; the new top is clamped to [0, vMax], so from top 1
    // three rows up gives 0.
    if (!layout_.vBar || rows == 0)
        return;
    const int top = std::clamp(top_ + rows, 0, layout_.vMax);
    if (top != top_)
        scrollTo(int16_t(top), leftCol_);
}

// ---- entry box ------------------------------------------------------------------

void TabuloCore::placeEntry(int16_t col)
{
    if (!editable_ || !entry_.visible || col < 0 || col >= cols_)
        return;
    int16_t c = col;
    // An uneditable column hands the entry to the nearest editable one, the left neighbour winning
    // a tie: from column 3, column 2 is tried before 4.
    if (!columns_[size_t(c)].canEdit) {
        for (int d = 1; d < cols_; ++d) {
            if (c - d >= 0 && columns_[size_t(c - d)].canEdit) {
                c = int16_t(c - d);
                break;
            }
            if (c + d < cols_ && columns_[size_t(c + d)].canEdit) {
                c = int16_t(c + d);
                break;
            }
        }
    }
    const int width = columns_[size_t(c)].width;
    if (rowHeight_ > 1 && width > 1) {
        const bool scrolledOff = hlRow_ >= 1 && hlRow_ <= top_;
        // A highlight scrolled under the title puts the entry two rows above the surface, out of
        // sight.
        const int y = scrolledOff ? -2 * rowHeight_ : rowScreenTop(hlRow_) + 1;
        entry_.rect = QRect(columnScreenLeft(c) + 1, y, width - 1, rowHeight_ - 1);
    }
    hlCol_ = c;
    sink_->entryChanged();
}

void TabuloCore::loadEntry()
{
    entry_.text = hlRow_ >= 1 && inRange(hlRow_, hlCol_) ? cell(hlRow_, hlCol_) : QString();
    entry_.selectAll = true;
    entry_.caret = -1;
    ++entry_.cursorSerial;
    editRow_ = hlRow_;
    editCol_ = hlCol_;
    sink_->entryChanged();
}

void TabuloCore::commitEntry()
{
    // Titles are never typed over, whatever is typed with the edit on the title
    // row (the earlier control would commit it over the column title): the
    // titles belong to the host, which rebuilds them and never expects a
    // DataChange for row 0. The entry box loads empty there.
    if (!editable_ || editRow_ < 1 || !inRange(editRow_, editCol_) || !columns_[size_t(editCol_)].canEdit)
        return;
    if (entry_.text.trimmed().isEmpty())
        return;
    const ColumnRecord& c = columns_[size_t(editCol_)];
    const QString result = committedText(c.editMode, c.format, entry_.text, locale_);
    // committedText converts the entry by edit mode and format; a result equal to the cell raises
    // no DataChange.
    if (result == cell(editRow_, editCol_))
        return;
    int16_t row = editRow_, col = editCol_;
    cell(row, col) = result;
    repaintCell(row, col);
    // The edited cell is forgotten before DataChange, so a commit reached from the handler writes
    // nothing.
    editRow_ = -1;
    editCol_ = -1;
    raise(EvDataChange, [&] { sink_->dataChange(row, col); });
}

void TabuloCore::entryEdited(const QString& text)
{
    entry_.text = text;
    entry_.selectAll = false;
    entry_.caret = -1;
}

void TabuloCore::moveCellEditWithEvent(int16_t newCol)
{
    const int16_t oldCol = hlCol_;
    placeEntry(newCol);
    if (hlCol_ != oldCol)
        announceHLChange(hlRow_, oldCol);
}

// ---- highlight moves -------------------------------------------------------------

void TabuloCore::setHighlightRowDrawn(int16_t row)
{
    if (row == hlRow_)
        return;
    const int16_t old = hlRow_;
    hlRow_ = row;
    repaintRow(old);
    repaintRow(row);
    sink_->layoutApplied();
}

void TabuloCore::highlightMove(int16_t row, int16_t col)
{
    const int16_t oldRow = hlRow_, oldCol = hlCol_;
    setHighlightRowDrawn(row);
    placeEntry(col);
    // Nothing moved: no commit, no reload, no events.
    if (hlRow_ == oldRow && hlCol_ == oldCol)
        return;
    // editRow_ and editCol_ still name the old cell, so the commit writes there before loadEntry
    // moves the entry on.
    commitEntry();
    loadEntry();
    if (hlRow_ != oldRow) {
        int16_t newRow = hlRow_;
        raise(EvRowChange, [&] { sink_->rowChange(newRow); });
    }
    announceHLChange(oldRow, oldCol);
    // Tells afterKey the events for this key were already raised.
    announcedDuringKey_ = true;
}

// Raises HLChange for the move from (oldRow, oldCol) to the current cell. A
// host that changes the new cell in its handler gets the highlight there.
void TabuloCore::announceHLChange(int16_t oldRow, int16_t oldCol)
{
    int16_t r0 = oldRow, c0 = oldCol, r1 = hlRow_, c1 = hlCol_;
    // The handler may change r1 and c1; a changed, existing cell becomes the highlight with no
    // further event.
    const int16_t sentRow = r1, sentCol = c1;
    const bool raised = raise(EvHLChange, [&] { sink_->hlChange(r0, c0, r1, c1); });
    if (!raised || (r1 == sentRow && c1 == sentCol) || !inRange(r1, c1))
        return;
    const bool rowMoved = r1 != hlRow_;
    setHighlightRowDrawn(r1);
    placeEntry(c1);
    loadEntry();
    if (rowMoved)
        makeHLVisible();
}

void TabuloCore::afterKey(int16_t oldRow, int16_t oldCol)
{
    // Nothing to do when the key moved nothing or highlightMove already raised the events.
    if ((hlRow_ == oldRow && hlCol_ == oldCol) || announcedDuringKey_)
        return;
    commitEntry();
    loadEntry();
    sink_->flushPainting();
    if (hlRow_ != oldRow) {
        int16_t newRow = hlRow_;
        raise(EvRowChange, [&] { sink_->rowChange(newRow); });
        sink_->flushPainting();
    }
    announceHLChange(oldRow, oldCol);
}

bool TabuloCore::keyDown(int16_t keyCode, int16_t shift, bool inEntry)
{
    int16_t code = keyCode, sh = shift;
    raise(EvKeyKeyDown, [&] { sink_->keyKeyDown(code, sh); });
    // A handler sets code to 0 to swallow the key; a changed code is navigated instead.
    if (code == 0)
        return true; // the host swallowed the key
    return navigateKey(code);
}

bool TabuloCore::navigateKey(int16_t keyCode)
{
    const int16_t oldRow = hlRow_, oldCol = hlCol_;
    announcedDuringKey_ = false;
    const bool consumed = navigate(keyCode);
    if (consumed)
        afterKey(oldRow, oldCol);
    return consumed;
}

bool TabuloCore::navigate(int16_t keyCode)
{
    const int v = visibleRows_;
    const int t = top_;
    const int last = rows_ - 1;
    // A page key moves the highlight with the rows; one that had been
    // scrolled out of view is brought into the new view, never out of the grid.
    auto setPage = [&](int newTop, int newRow) {
        // The top stays in [0, last - 1] and the highlight in rows top + 1 to top + v: with last
        // 20, v 5 and top 10, PageDown sets top 15 and moves row 12 to 17.
        top_ = int16_t(std::clamp(newTop, 0, std::max(0, last - 1)));
        const int lo = std::min(top_ + 1, last);
        const int hi = std::max(lo, std::min(top_ + std::max(v, 1), last));
        hlRow_ = int16_t(std::clamp(newRow, lo, hi));
        refresh();
    };
    auto setRowAndTop = [&](int row, int newTop) {
        // Sets the row directly, so RowChange and HLChange come later from afterKey.
        hlRow_ = int16_t(row);
        top_ = int16_t(std::max(0, newTop));
        refresh();
    };
    switch (keyCode) {
    case keys::kUp:
        // Up does nothing on row 1. A row at or above the top becomes the first visible, one in
        // view is a plain move, one below is scrolled to the bottom: with top 5, row 6 goes to 5
        // and top 4.
        if (hlRow_ >= 2) {
            const int n = hlRow_ - 1;
            if (t >= n)
                setRowAndTop(n, n - 1);
            else if (n <= t + v)
                highlightMove(int16_t(n), hlCol_);
            else
                setRowAndTop(n, n - v);
        }
        return true;
    case keys::kDown:
        // Down follows the same three cases and does nothing on the last row.
        if (hlRow_ < last) {
            const int n = hlRow_ + 1;
            if (t >= n)
                setRowAndTop(n, n - 1);
            else if (n > t + v)
                setRowAndTop(n, n - v);
            else
                highlightMove(int16_t(n), hlCol_);
        }
        return true;
    case keys::kPageUp:
        if (!layout_.vBar)
            return false;
        // At the top PageUp goes to row 1, or row 0 with no data rows; with less than a page
        // above, the view returns to the top and the highlight rises by v or to row 1; otherwise
        // both move up a page.
        if (t == 0)
            highlightMove(int16_t(std::min(1, last)), hlCol_);
        else if (t < v)
            setPage(0, hlRow_ > v ? hlRow_ - v : 1);
        else
            setPage(t - v, hlRow_ - v);
        return true;
    case keys::kPageDown:
        if (!layout_.vBar)
            return false;
        // When the view already reaches the last row PageDown goes there; when a full page would
        // pass the end, the top stops at last - v with the last row at the bottom; otherwise both
        // move down a page.
        if (t + v >= last)
            highlightMove(int16_t(last), hlCol_);
        else if (last - v < t + v)
            setPage(last - v, std::min(hlRow_ + v, last));
        else
            setPage(t + v, hlRow_ + v);
        return true;
    default:
        return false;
    }
}

EntryKeyResult TabuloCore::character(int16_t keyAscii, bool inEntry)
{
    EntryKeyResult drop;
    drop.action = EntryKeyResult::Drop;
    // Return in the entry never raises KeyPress: it acts as Down, or commits and reloads in place.
    if (inEntry && keyAscii == keys::kReturn) {
        if (!editable_)
            return drop;
        if (enterAsDown_) {
            navigateKey(keys::kDown);
        } else {
            commitEntry();
            loadEntry();
        }
        return drop;
    }
    int16_t key = keyAscii;
    raise(EvKeyPress, [&] { sink_->keyPress(key); });
    if (key == 0)
        return drop;
    // A blank toggles a tag whenever there is a tag column, even in the entry; the key is dropped
    // and the entry committed and reloaded.
    if (tagColumn_ >= 0 && key == keys::kSpace) {
        // On the title row a blank does what a double click on the tag title does.
        if (hlRow_ == 0)
            toggleTitleTag();
        else
            toggleRowTag(hlRow_);
        commitEntry();
        loadEntry();
        return drop;
    }
    if (!inEntry || hlCol_ < 0 || hlCol_ >= cols_)
        return drop;
    const ColumnRecord& c = columns_[size_t(hlCol_)];
    // filterEntryKey judges the key by edit mode and format; Replace installs its text and caret.
    EntryKeyResult r = filterEntryKey(c.editMode, c.format, entry_.text, QChar(char16_t(key)));
    if (r.action == EntryKeyResult::Replace) {
        entry_.text = r.text;
        entry_.selectAll = false;
        entry_.caret = r.caret;
        ++entry_.cursorSerial;
        sink_->entryChanged();
    }
    return r;
}

void TabuloCore::tab(bool forward)
{
    commitEntry();
    if (editable_) {
        int16_t target = -1;
        if (forward) {
            for (int16_t c = int16_t(hlCol_ + 1); c < cols_ && target < 0; ++c)
                target = columns_[size_t(c)].canEdit ? c : int16_t(-1);
        } else {
            for (int16_t c = int16_t(hlCol_ - 1); c >= 0 && target < 0; --c)
                target = columns_[size_t(c)].canEdit ? c : int16_t(-1);
        }
        if (target >= 0) {
            bool scrolled = false;
            if (forward) {
                // Forward, the view scrolls a column at a time until the target fits, never past
                // it; backward, a target left of the view becomes the left column.
                while (leftCol_ < target && rightEdge(target) > layout_.surface.width()) {
                    ++leftCol_;
                    scrolled = true;
                }
            } else if (target < leftCol_) {
                leftCol_ = target;
                scrolled = true;
            }
            moveCellEditWithEvent(target);
            if (scrolled)
                refresh();
            loadEntry();
            sink_->focusEntry();
            return;
        }
    }
    // No editable column that way: Validater lets the host cancel and keep focus in the grid;
    // otherwise focus leaves in the direction of travel.
    bool cancel = false;
    raise(EvValidater, [&] { sink_->validater(cancel); });
    if (cancel) {
        loadEntry();
        if (editable_)
            sink_->focusEntry();
        else
            sink_->focusSurface();
        return;
    }
    sink_->focusLeave(forward);
}

// ---- tagging and column moves ----------------------------------------------------------

void TabuloCore::toggleRowTag(int16_t row)
{
    if (tagColumn_ < 0 || row < 1 || row >= rows_)
        return;
    bool state = !tagged_[size_t(row)];
    tagged_[size_t(row)] = state;
    repaintCell(row, tagColumn_);
    raise(EvTagChange, [&] { sink_->tagChange(row, state); });
}

void TabuloCore::toggleTitleTag()
{
    if (tagColumn_ < 0)
        return;
    // The title tag's new state is copied to every row, so all rows end tagged or all untagged,
    // whatever they were.
    bool state = !tagged_[0];
    std::fill(tagged_.begin(), tagged_.end(), uint8_t(state));
    repaintColumn(tagColumn_);
    int16_t row = 0;
    raise(EvTagChange, [&] { sink_->tagChange(row, state); });
}

void TabuloCore::processDblClick()
{
    if (tagColumn_ < 0)
        return;
    // A title click on the tag column toggles all rows; a data click toggles the highlighted row,
    // not necessarily the one under the pointer.
    if (lastClickTitle_ && lastClickCol_ == tagColumn_)
        toggleTitleTag();
    else if (lastClickData_)
        toggleRowTag(hlRow_);
}

void TabuloCore::noteClick(int x, int y)
{
    const int16_t screenRow = screenRowAt(y);
    const int16_t col = columnAt(x);
    // A title click counts only over an existing column, a data click only on an existing row.
    lastClickTitle_ = screenRow == 0 && col < cols_;
    lastClickCol_ = col;
    lastClickData_ = screenRow >= 1 && top_ + screenRow <= rows_ - 1;
}

void TabuloCore::doubleClick(int x, int y)
{
    noteClick(x, y);
    if (!tagOnClick_)
        processDblClick();
}

void TabuloCore::doubleClickInEntry()
{
    lastClickTitle_ = false;
    // A double click in the entry counts as a data click when the highlight is on a data row.
    lastClickData_ = hlRow_ >= 1;
    processDblClick();
}

void TabuloCore::moveColumn(int16_t from, int16_t to)
{
    // order[i] is the old index of the column placed at i, and newIndex inverts it: order {0, 2,
    // 1} gives newIndex {0, 2, 1}.
    const std::vector<int16_t> order = columnMoveOrder(cols_, from, to);
    std::vector<int16_t> newIndex(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newIndex[size_t(order[i])] = int16_t(i);
    std::vector<ColumnRecord> columns(order.size());
    std::vector<QString> cells(cells_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        columns[i] = std::move(columns_[size_t(order[i])]);
        for (int16_t r = 0; r < rows_; ++r)
            cells[size_t(r) * size_t(cols_) + i] = std::move(cell(r, order[i]));
    }
    columns_ = std::move(columns);
    cells_ = std::move(cells);
    // The tag column, highlight and edited column follow their data; -1 stays -1.
    auto follow = [&](int16_t& c) {
        if (c >= 0 && c < cols_)
            c = newIndex[size_t(c)];
    };
    follow(tagColumn_);
    follow(hlCol_);
    follow(editCol_);
    recomputeLefts();
    placeEntry(hlCol_);
    int16_t f = from, p = to;
    raise(EvColumnMove, [&] { sink_->columnMove(f, p); });
    repaintAll();
}

// ---- mouse and focus -------------------------------------------------------------------

void TabuloCore::mouseMove(int x, int y, bool buttonDown)
{
    if (resizing_) {
        // The line follows the pointer only while the column would stay at least 4 pixels wide;
        // the old and new strips are repainted so the line moves.
        if (x - columnScreenLeft(resizeCol_) >= kMinResizeWidth && x != resizeX_) {
            const int old = resizeX_;
            resizeX_ = x;
            const int h = rows_ * rowHeight_;
            sink_->repaintRect(QRect(old - 1, 0, 4, h));
            sink_->repaintRect(QRect(resizeX_ - 1, 0, 4, h));
        }
        return;
    }
    // Hover is tracked only with no button held, and only over the title row.
    if (buttonDown)
        return;
    hoverCol_ = -1;
    if (y < 0 || y >= rowHeight_)
        return;
    for (int16_t c = leftCol_; c < cols_; ++c) {
        const int edge = rightEdge(c);
        // Within one pixel of a right edge the column becomes the resize candidate; the scan ends
        // once edges lie more than 2 pixels right of x.
        if (std::abs(x - edge) < 2) {
            hoverCol_ = c;
            return;
        }
        if (edge > x + 2)
            return;
    }
}

void TabuloCore::mouseDown(int x, int y, MouseButton button, bool ctrl)
{
    // A resize starts only with the left button on a hovered edge, and not while a column is
    // picked for moving.
    if (button != MouseButton::Left || hoverCol_ < 0 || movePicked_)
        return;
    resizing_ = true;
    resizeCol_ = hoverCol_;
    resizeX_ = rightEdge(resizeCol_);
    sink_->repaintRect(QRect(resizeX_ - 1, 0, 4, rows_ * rowHeight_));
}

bool TabuloCore::mouseUp(int x, int y, MouseButton button, bool ctrl)
{
    if (resizing_) {
        resizing_ = false;
        sink_->repaintRect(QRect(resizeX_ - 1, 0, 4, rows_ * rowHeight_));
        int16_t col = resizeCol_;
        // The width runs from the column's screen left to the release point, at least 4 pixels;
        // returning true stops the body tagging on this click.
        columns_[size_t(col)].width = std::max(kMinResizeWidth, x - columnScreenLeft(col));
        recomputeLefts();
        placeEntry(hlCol_);
        refresh();
        raise(EvColumnWidthChange, [&] { sink_->columnWidthChange(col); });
        return true;
    }
    noteClick(x, y);
    const int16_t screenRow = screenRowAt(y);
    const int16_t col = columnAt(x);
    // The first title click picks a column if columns are moveable; a second on the same column
    // cancels, on another moves the picked column there.
    if (screenRow == 0) {
        if (col >= cols_)
            return false;
        if (movePicked_) {
            movePicked_ = false;
            if (col == moveCol_)
                repaintColumn(col);
            else
                moveColumn(moveCol_, col);
        } else if (moveable_) {
            movePicked_ = true;
            moveCol_ = col;
            repaintColumn(col);
        }
        return false;
    }
    const int row = top_ + screenRow;
    if (screenRow < 1 || row > rows_ - 1)
        return false;
    if (movePicked_) {
        movePicked_ = false;
        repaintColumn(moveCol_);
    }
    int16_t r = int16_t(row), c = col;
    if (button == MouseButton::Right) {
        if (col < cols_)
            raise(EvRightClick, [&] { sink_->rightClick(r, c); });
    } else if (button == MouseButton::Left && ctrl) {
        if (col < cols_)
            raise(EvCtrlClick, [&] { sink_->ctrlClick(r, c); });
    } else if (button == MouseButton::Left) {
        if (editable_) {
            highlightMove(r, col < cols_ ? col : hlCol_);
            sink_->focusEntry();
        } else {
            // Without an editable column only the row moves: RowChange is raised, HLChange is not.
            const int16_t old = hlRow_;
            setHighlightRowDrawn(r);
            if (hlRow_ != old) {
                int16_t newRow = hlRow_;
                raise(EvRowChange, [&] { sink_->rowChange(newRow); });
            }
            sink_->focusSurface();
        }
    }
    return false;
}

void TabuloCore::makeHLVisible()
{
    const int16_t oldTop = top_, oldLeft = leftCol_;
    // A row at or above top_ becomes the first visible, one below the view the last; columns
    // scroll only with a horizontal bar.
    if (hlRow_ <= top_)
        top_ = int16_t(std::max(0, hlRow_ - 1));
    else if (hlRow_ > top_ + visibleRows_)
        top_ = int16_t(hlRow_ - visibleRows_);
    if (layout_.hBar) {
        if (hlCol_ < leftCol_) {
            leftCol_ = hlCol_;
        } else {
            while (leftCol_ < hlCol_ && rightEdge(hlCol_) > layout_.surface.width())
                ++leftCol_;
        }
    }
    if (top_ != oldTop || leftCol_ != oldLeft)
        refresh();
}

void TabuloCore::refreshCell(int16_t row, int16_t col)
{
    if (!inRange(row, col))
        return;
    // Commits pending typing and reloads the entry, so it shows the cell as it now stands.
    commitEntry();
    loadEntry();
    repaintCell(row, col);
}

void TabuloCore::focusIn()
{
    if (focused_)
        return;
    focused_ = true;
    currentHL_ = colours_.backColorFocusHL;
    repaintRow(hlRow_);
}

void TabuloCore::focusOut()
{
    if (!focused_)
        return;
    focused_ = false;
    currentHL_ = colours_.backColorHL;
    repaintRow(hlRow_);
}

void TabuloCore::entryFocusIn()
{
    if (editable_)
        loadEntry();
}

void TabuloCore::entryFocusOut()
{
    if (editable_)
        commitEntry();
}

} // namespace tabulo
