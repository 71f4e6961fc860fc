/*
 * A QWidget that wraps a TabuloCore held by value: every property getter and setter, and most
 * actions, forward straight to the core, so the grid keeps no cell data of its own. The core calls
 * back through the privately inherited TabuloSink interface. Its event callbacks re-emit the
 * matching signals with the core's own variables, so whatever a slot writes into them is what the
 * core reads once the callback returns. The remaining callbacks carry the core's painting, focus
 * and layout requests to the surface, entry box and scroll bars the grid points to.
 */
#pragma once
// TabuloGrid: the program's one table widget (class identifier
// "Tabulo.TabuloGrid"). Text cells with one title row, a highlight cell, an
// entry box over editable cells, tag marks, column resizing and moving.
//
// All behaviour lives in TabuloCore; this widget paints what the core says
// and forwards input. Events are Qt signals whose arguments are references
// the host may change; connect with Qt::DirectConnection (the default for
// objects on the grid's thread) so that the changes reach the grid.
#include "controls/common/PropertyBag.h"
#include "controls/tabulo/TabuloCore.h"

#include <QWidget>
#include <cstdint>
#include <span>

class QLineEdit;
class QScrollBar;

namespace tabulo {

class TabuloBody;

// TabuloSink is a private base, so the callbacks cannot be reached through a TabuloGrid from
// outside; hosts see only the signals, and TabuloBody reaches the private members as a friend.
class TabuloGrid : public QWidget, private TabuloSink {
    Q_OBJECT
public:
    explicit TabuloGrid(QWidget* parent = nullptr);
    ~TabuloGrid() override;

    // Colours: 0x00BBGGRR, or a system colour with the top bit set.
    uint32_t BackColorTitle() const { return core_.colours().backColorTitle; }
    // Each colour getter fetches the core's whole colour set and picks one field; each setter
    // calls the core's own setter, so the core holds the only copy of every colour.
    void setBackColorTitle(uint32_t c) { core_.setBackColorTitle(c); }
    uint32_t GridColorTitle() const { return core_.colours().gridColorTitle; }
    void setGridColorTitle(uint32_t c) { core_.setGridColorTitle(c); }
    uint32_t BackColorColMove() const { return core_.colours().backColorColMove; }
    void setBackColorColMove(uint32_t c) { core_.setBackColorColMove(c); }
    uint32_t BackColor() const { return core_.colours().backColor; }
    void setBackColor(uint32_t c) { core_.setBackColor(c); }
    uint32_t GridColor() const { return core_.colours().gridColor; }
    void setGridColor(uint32_t c) { core_.setGridColor(c); }
    uint32_t BackColorHL() const { return core_.colours().backColorHL; }
    void setBackColorHL(uint32_t c) { core_.setBackColorHL(c); }
    uint32_t BackColorFocusHL() const { return core_.colours().backColorFocusHL; }
    void setBackColorFocusHL(uint32_t c) { core_.setBackColorFocusHL(c); }

    bool EnterAsDownArrow() const { return core_.enterAsDownArrow(); }
    void setEnterAsDownArrow(bool v) { core_.setEnterAsDownArrow(v); }
    bool TagOnClick() const { return core_.tagOnClick(); }
    void setTagOnClick(bool v) { core_.setTagOnClick(v); }
    bool MoveableColumns() const { return core_.moveableColumns(); }
    void setMoveableColumns(bool v) { core_.setMoveableColumns(v); }
    bool RefTagActive() const { return core_.refTagActive(); }
    void setRefTagActive(bool v) { core_.setRefTagActive(v); }
    bool Redraw() const { return core_.redraw(); }
    void setRedraw(bool v) { core_.setRedraw(v); }
    int16_t TagColumn() const { return core_.tagColumn(); }
    void setTagColumn(int16_t c) { core_.setTagColumn(c); }
    float FontSize() const { return core_.fontSize(); }
    void setFontSize(float points) { core_.setFontSize(points); }

    // Row and column indexes go to the core unchanged as 16-bit values, so any range handling for
    // these accessors happens in the core.
    QString TextMatrix(int16_t row, int16_t col) const { return core_.textMatrix(row, col); }
    void setTextMatrix(int16_t row, int16_t col, const QString& text) { core_.setTextMatrix(row, col, text); }
    float NumMatrix(int16_t row, int16_t col) const { return core_.numMatrix(row, col); }
    void setNumMatrix(int16_t row, int16_t col, float value) { core_.setNumMatrix(row, col, value); }
    uint32_t ForeColorRow(int16_t row) const { return core_.foreColorRow(row); }
    void setForeColorRow(int16_t row, uint32_t c) { core_.setForeColorRow(row, c); }
    // Twips, kept as whole pixels of this control's device.
    double ColWidth(int16_t col) const { return core_.colWidth(col); }
    void setColWidth(int16_t col, double twips) { core_.setColWidth(col, twips); }
    bool ColCanEdit(int16_t col) const { return core_.colCanEdit(col); }
    void setColCanEdit(int16_t col, bool v) { core_.setColCanEdit(col, v); }
    QString ColFormat(int16_t col) const { return core_.colFormat(col); }
    void setColFormat(int16_t col, const QString& f) { core_.setColFormat(col, f); }
    int16_t ColEditMode(int16_t col) const { return core_.colEditMode(col); }
    void setColEditMode(int16_t col, int16_t mode) { core_.setColEditMode(col, mode); }
    int16_t ColAlign(int16_t col) const { return core_.colAlign(col); }
    void setColAlign(int16_t col, int16_t align) { core_.setColAlign(col, align); }
    int16_t Cols() const { return core_.cols(); }
    void setCols(int16_t n) { core_.setCols(n); }
    int16_t Rows() const { return core_.rows(); }
    void setRows(int16_t n) { core_.setRows(n); }
    int16_t HLCol() const { return core_.hlCol(); }
    void setHLCol(int16_t c) { core_.setHLCol(c); }
    int16_t HLRow() const { return core_.hlRow(); }
    void setHLRow(int16_t r) { core_.setHLRow(r); }
    bool Tagged(int16_t row) const { return core_.tagged(row); }
    void setTagged(int16_t row, bool v) { core_.setTagged(row, v); }
    bool RefTagged(int16_t row) const { return core_.refTagged(row); }
    void setRefTagged(int16_t row, bool v) { core_.setRefTagged(row, v); }
    int32_t hwnd();

    void Refresh();
    void RefreshCell(int16_t row, int16_t col) { core_.refreshCell(row, col); }
    void MakeHLVisible() { core_.makeHLVisible(); }
    void ProcessDblClick() { core_.processDblClick(); }
    void MoveCellEditWithEvent(int16_t newCol) { core_.moveCellEditWithEvent(newCol); }
    // This touches no grid state; the static core function rewrites each element of ndx in place,
    // so a host can keep its own column indexes in step after answering ColumnMove.
    void AdjustIndexForMove(int16_t fromCol, int16_t toCol, std::span<int16_t> ndx) const
    {
        TabuloCore::AdjustIndexForMove(fromCol, toCol, ndx);
    }
    float SafeCSng(const QString& text) const { return core_.safeCSng(text); }

    // Saved settings under their keys ("BackColorTitle", "intColCount", ...).
    void ReadProperties(const controlkit::PropertyBag& bag);
    // Saving is pure delegation to the core, which writes its own key set into the bag.
    void WriteProperties(controlkit::PropertyBag& bag) const { core_.writeProperties(bag); }

    // The locale numbers are read and written in (the system's by default).
    void setNumberLocale(const QLocale& locale) { core_.setLocale(locale); }
    // Gives read-only access to core state that the grid does not re-export; the reference is
    // valid for as long as the grid lives.
    const TabuloCore& core() const { return core_; }
    QWidget* surface() const;
    QLineEdit* entryBox() const;

signals:
    // A slot that assigns to an argument such as FromCol, NewState, KeyAscii or blnCancel changes
    // the variable the core goes on with after the emit. The values a slot leaves untouched reach
    // the core as they were.
    void ColumnMove(int16_t& FromCol, int16_t& ToCol);
    void RowChange(int16_t& NewRow);
    // Declared for hosts that connect to it; the grid never raises it.
    void CellChange(int16_t& NewCellRow, int16_t& NewCellCol);
    void HLChange(int16_t& OldCellRow, int16_t& OldCellCol, int16_t& NewCellRow, int16_t& NewCellCol);
    void DataChange(int16_t& CellRow, int16_t& CellCol);
    void RightClick(int16_t& CellRow, int16_t& CellCol);
    void CtrlClick(int16_t& CellRow, int16_t& CellCol);
    void ColumnWidthChange(int16_t& Column);
    void TagChange(int16_t& RowNo, bool& NewState);
    void KeyPress(int16_t& KeyAscii);
    void KeyKeyDown(int16_t& KeyCode, int16_t& Shift);
    void Validater(bool& blnCancel);
    // The control as a whole gained or lost the input focus (entry box or surface).
    void GotFocus();
    // GotFocus and LostFocus carry no arguments, so nothing a slot does can flow back to the core
    // through them.
    void LostFocus();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The bool result follows Qt's rule: true stops the event from reaching the watched object,
    // false lets it continue to that object's own handler.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class TabuloBody;
    // TabuloSink
    void columnMove(int16_t& fromCol, int16_t& toCol) override { emit ColumnMove(fromCol, toCol); }
    void rowChange(int16_t& newRow) override { emit RowChange(newRow); }
    void hlChange(int16_t& r0, int16_t& c0, int16_t& r1, int16_t& c1) override
    {
        emit HLChange(r0, c0, r1, c1);
    }
    void dataChange(int16_t& row, int16_t& col) override { emit DataChange(row, col); }
    void rightClick(int16_t& row, int16_t& col) override { emit RightClick(row, col); }
    void ctrlClick(int16_t& row, int16_t& col) override { emit CtrlClick(row, col); }
    void columnWidthChange(int16_t& col) override { emit ColumnWidthChange(col); }
    void tagChange(int16_t& row, bool& state) override { emit TagChange(row, state); }
    void keyPress(int16_t& keyAscii) override { emit KeyPress(keyAscii); }
    void keyKeyDown(int16_t& keyCode, int16_t& shift) override { emit KeyKeyDown(keyCode, shift); }
    void validater(bool& cancel) override { emit Validater(cancel); }
    // These callbacks are how the core asks the widget for repaints, layout changes, focus moves
    // and flushed painting; they are defined out of line.
    void repaintSurface() override;
    void repaintRect(const QRect& rect) override;
    void layoutApplied() override;
    void entryChanged() override;
    void focusEntry() override;
    void focusSurface() override;
    void focusLeave(bool forward) override;
    void flushPainting() override;

    void updateLayoutInput();
    // entryKey and tabKey report through their bool whether they took the key, which lets
    // eventFilter decide whether the entry box still sees it.
    bool entryKey(QKeyEvent* e);
    bool tabKey(QKeyEvent* e);
    void surfaceKey(QKeyEvent* e);
    void trackFocus(QEvent* e);

    // Declared first, so it is constructed before, and destroyed after, every other member; the
    // inline forwarders rely on it for the grid's whole life.
    TabuloCore core_;
    // These raw pointers start as null and are set outside this declaration, so anything that runs
    // before that point must not dereference them.
    TabuloBody* body_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    int appliedCursorSerial_ = -1;
    bool syncing_ = false;
    bool afterDoubleClick_ = false;
};

} // namespace tabulo
