#pragma once
// FlowTestSheet: the one binding between a FlowTest and a TabuloGrid. It
// decides which of the 29 known columns a test shows, fills the grid from the
// test, turns edited cells back into stored values, recomputes a row's flows,
// writes the sheet back into the test in x order, inserts and deletes rows and
// keeps the operator's column order.
//
// Grid rows 1..40 are readings, row 0 the titles; grid column 0 is the
// control's own. Values are shown in display units and stored in English ones.
#include "controls/tabulo/TabuloGrid.h"
#include "core/AppState.h"
#include "model/FlowTest.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <vector>

namespace parvane::measure {

namespace sheetcol {
inline constexpr int No = 1, Lift = 2, Depr = 3, Temp1 = 4, Temp2 = 5, Range = 6, Reading = 7, Acfm = 8,
                     Ccfm = 9, ActualDepr = 10, Aux = 11, Swirl = 12, Vel1 = 13, Vel12 = 24, Booster = 25,
                     Venturi = 26, RH = 27, TumbleL = 28, TumbleR = 29;
inline constexpr int kCount = 29;
} // namespace sheetcol

inline constexpr int kSheetRows = 40;

// The means of one recorded row, as the measuring window hands them over.
struct RowMeans {
    float lift = 0, testPressure = 0, depression = 0, temperature1 = 0, temperature2 = 0;
    float flowReading = 0, flow = 0, testFlow = 0, pitot = 0, airSpeed = 0, swirl = 0, mapPitot = 0;
    float tumble1 = 0, tumble2 = 0, auxCount = 0, aux2 = 0;
    int range = 0;
    int region = 0;
};

// "I3", "E2"; only the letter on benches of brands 6, 5 and 12.
QString RangeText(float r, int benchBrand, int maxRange);
// "e3" -> -3, "I12" -> 12, "I" -> 1; 0 when the first letter is neither I nor E.
int ParseRangeText(const QString& text);
QString VenturiText(int v, int venturis);
int ParseVenturiText(const QString& text);

class FlowTestSheet : public QObject {
    Q_OBJECT
public:
    explicit FlowTestSheet(AppState& state, QObject* parent = nullptr);
    ~FlowTestSheet() override;

    // Set in this order before ConfigureSheet.
    void setSheet(tabulo::TabuloGrid* grid);
    tabulo::TabuloGrid* Sheet() const { return grid_; }
    void setATest(FlowTest* test) { test_ = test; }
    FlowTest* ATest() const { return test_; }
    bool RealTimeTest = true;
    int UsedRows() const { return usedRows_; }

    void ConfigureSheet(bool editable);
    void FillSheet();
    void RetreiveSheet();
    void DataChange(int row, int position);
    // False (nothing done) when the highlighted row is outside the used rows
    // or the sheet is full.
    bool InsertRow();
    bool DeleteRow();
    void AddPitot(float velocity, int pitot, int row);
    void ShowReadingRow(const RowMeans& means, int row);
    void AdjustForUseDlgChange();
    std::vector<std::vector<QString>> GetPrintoutBody() const;
    void CaptureColumnOrder();
    // The shown sheet as tab-separated lines, titles first.
    QString copyText() const;

    bool ColumnShown(int id) const;
    // Grid column of a column id (beyond Cols() when hidden), and back.
    int positionOf(int id) const { return position_[size_t(id)]; }
    int idAt(int position) const;
    int shownCount() const { return shown_; }
    bool CalcRow(int row); // true when the row is incomplete
    void StoreCell(int sheetRow, int testRow, int position);
    bool RowComplete(int row) const;
    QString title(int id) const;
    int dataId(int id) const;

    // Grid events.
    void onColumnMove(int16_t& fromCol, int16_t& toCol);
    void onHLChange(int16_t& oldRow, int16_t& oldCol, int16_t& newRow, int16_t& newCol);

private:
    struct ColumnInfo {
        QString title;
        int dataId = 0;
        int decimals = 0; // -1 text
    };
    ColumnInfo info(int id) const;
    QString format(int id) const;
    bool carb() const;
    int kind() const;
    int benchKind() const;
    int benchBrand() const;
    bool usesLD() const;
    float valveDiameter() const;
    bool pitotAsPressure() const;
    // Display conversions of a column's stored value, and back.
    float toDisplay(int id, float v) const;
    float fromDisplay(int id, float v) const;
    // The stored value as the cell would show it; empty when the row has none.
    QString storedText(int id, int row) const;
    float storedValue(int id, int row) const;
    QString cellText(int row, int id) const;
    void setCellText(int row, int id, const QString& text);
    void setCellValue(int row, int id, float displayValue);
    struct CellRead {
        float value = 0;
        bool empty = false;
    };
    CellRead ReadCellValue(int row, int id) const;
    void buildPositions();
    int xColumn() const;
    void renumber();

    AppState& st_;
    QPointer<tabulo::TabuloGrid> grid_;
    FlowTest* test_ = nullptr;
    int usedRows_ = 0;
    int kind_ = 0;
    int shown_ = 0;
    bool editable_ = false;
    bool busy_ = false;
    std::array<int, sheetcol::kCount + 1> position_ {};
    std::array<int, sheetcol::kCount + 1> idAt_ {};
};

} // namespace parvane::measure
