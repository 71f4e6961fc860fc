#pragma once
// The logic of the curve editor and the curve-order dialog, with no widget.
#include "views/GraphDescriptor.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace parvane::views {

// The row caption of the curve editor for a data id ("" for ids without one).
QString curveQuantityCaption(int32_t dataId, const QString& extraName);

class CurveEditModel {
public:
    CurveEditModel(AppState& st, const GraphDescriptor& d, int slot);

    int slot() const { return slot_; }
    int scaleNo() const { return scaleNo_; }
    QString caption() const; // "EDIT  " + name
    QString rowCaption() const;
    RangeBox& bottom() { return bottom_; }
    RangeBox& top() { return top_; }

    uint32_t colour = 0;
    int style = 0;
    bool twoScales = false;
    int leftScale = 1, rightScale = 3;

    void useForLeft() { leftScale = scaleNo_; }
    void useForRight() { rightScale = scaleNo_; }
    // OK: false (nothing stored) when bottom >= top.
    bool store();

private:
    AppState& st_;
    const GraphDescriptor& d_;
    int slot_;
    int scaleNo_;
    int group_;
    RangeBox bottom_, top_;
};

// The curve-order dialog's rows: row 0 the titles, rows 1..n the curves
// with their texts, colours and order entries (slots).
class CurveOrderModel {
public:
    struct Row {
        QStringList texts;
        uint32_t colour = 0;
        int slot = 0;
    };
    explicit CurveOrderModel(std::vector<Row> rows);

    const std::vector<Row>& rows() const { return rows_; }
    bool choosingPlace() const { return picked_ != 0; }
    QString prompt() const;
    // A tick on a row: the first picks the curve to move, the second its new
    // place. Ticks on the title row are ignored. True when rows moved.
    bool tick(int row);
    // The order array (index 1..n) the rows now give.
    std::vector<int16_t> order() const;
    // Where the curve that stood at `oldRow` stands now.
    int newRowOf(int oldSlot) const;

private:
    std::vector<Row> rows_;
    int picked_ = 0;
};

} // namespace parvane::views
