/*
 * Holds the widget-free logic behind the curve editor and the curve-order dialog. CurveEditModel
 * copies a curve slot's colour, style, scale range and left/right scale choices out of the project
 * when it is built, lets a dialog edit those copies, and writes them all back in store() only when
 * the range is valid. CurveOrderModel keeps the dialog's rows, moves one row for each pair of
 * ticks, and reports the slot order the rows now give.
 */
#include "views/CurveModels.h"

#include "views/GraphSettings.h"

namespace parvane::views {

// Maps a data id to its caption by fixed id ranges. Id 30 returns the caller's extraName, and an
// id with no match, such as 36, gives an empty string.
QString curveQuantityCaption(int32_t id, const QString& extraName)
{
    if (id == 1)
        return QStringLiteral("Lift");
    if (id == 2 || id == 3 || id == 20)
        return QStringLiteral("CFM");
    if (id == 4 || id == 5)
        return QStringLiteral("Depression");
    if (id == 6 || (id >= 74 && id <= 77))
        return QStringLiteral("Swirl\nTumble");
    if ((id >= 8 && id <= 19) || (id >= 26 && id <= 29))
        return QStringLiteral("Velocity");
    if (id >= 21 && id <= 25)
        return QStringLiteral("Discharge\nCoefficient");
    if (id == 7)
        return QStringLiteral("Booster Signal");
    if (id == 30)
        return extraName;
    if (id == 31 || id == 32)
        return QStringLiteral("Temperature");
    if (id == 33)
        return QStringLiteral("CFM Difference");
    if (id == 34)
        return QStringLiteral("Percent\nDifference");
    if (id == 35)
        return QStringLiteral("Percent Of");
    if (id == 41)
        return QStringLiteral("Equivalent Jet");
    return QString();
}

CurveEditModel::CurveEditModel(AppState& st, const GraphDescriptor& d, int slot)
    : st_(st)
    , d_(d)
    , slot_(slot)
{
    // The slot's data id picks both the y scale, which may depend on the units, and the style
    // group whose entry this editor changes.
    const DataItem& item = d.slot(st, slot);
    scaleNo_ = d.scaleNoForItem(item.dataId, st.units);
    group_ = d.styleGroupForItem(item.dataId);
    colour = item.color;
    // The range boxes are filled only when the scale number has a definition; otherwise they keep
    // their defaults and store() skips the range.
    if (const YScaleDef* y = d.yScale(scaleNo_)) {
        const ScaleEnds e = st.project.*(y->ends);
        bottom_ = RangeBox(y->box, st.units, e.lo);
        top_ = RangeBox(y->box, st.units, e.hi);
    }
    const std::span<int32_t> styles = d.styles(st.project);
    // A group outside the style array gives style 0, so the array is never read out of range.
    style = group_ >= 0 && group_ < int(styles.size()) ? cleanStyle(styles[size_t(group_)]) : 0;
    twoScales = st.project.*d.twoScales;
    const GraphSettings chartSettings = graphSettings(d, st);
    leftScale = chartSettings.leftScale;
    rightScale = chartSettings.rightScale;
}

QString CurveEditModel::caption() const
{
    return QStringLiteral("EDIT  ") + d_.slot(st_, slot_).name;
}

QString CurveEditModel::rowCaption() const
{
    return curveQuantityCaption(d_.slot(st_, slot_).dataId, cleanExtraName(st_.auxName));
}

bool CurveEditModel::store()
{
    const YScaleDef* y = d_.yScale(scaleNo_);
    // The range is checked before anything is written, so a rejected range also leaves the slot's
    // colour and the scale choices unchanged.
    if (y && !(bottom_.stored() < top_.stored()))
        return false;
    ProjectSettings& s = st_.project;
    s.*d_.twoScales = twoScales;
    d_.slot(st_, slot_).color = colour;
    s.*d_.leftScale = int16_t(leftScale);
    s.*d_.rightScale = int16_t(rightScale);
    if (y)
        s.*(y->ends) = { bottom_.stored(), top_.stored() };
    const std::span<int32_t> styles = d_.styles(s);
    if (group_ >= 0 && group_ < int(styles.size()))
        styles[size_t(group_)] = cleanStyle(style);
    return true;
}

CurveOrderModel::CurveOrderModel(std::vector<Row> rows)
    : rows_(std::move(rows))
{
}

QString CurveOrderModel::prompt() const
{
    return picked_ ? QStringLiteral("SELECT NEW LOCATION") : QStringLiteral("SELECT CURVE TO MOVE");
}

bool CurveOrderModel::tick(int row)
{
    if (row < 1 || row >= int(rows_.size()))
        return false; // the title row is no curve
    // A first tick only records the pick. A second tick on the same row clears the pick and moves
    // nothing.
    if (picked_ == 0) {
        picked_ = row;
        return false;
    }
    const int from = picked_;
    picked_ = 0;
    if (row == from)
        return false;
    // For example, with curves in rows 1..4, ticking row 1 and then row 3 lifts row 1 out, shifts
    // rows 2 and 3 up by one and puts it in row 3, which gives the order 2, 3, 1, 4.
    Row moving = std::move(rows_[size_t(from)]);
    if (from < row) {
        for (int r = from; r < row; ++r)
            rows_[size_t(r)] = std::move(rows_[size_t(r + 1)]);
    } else {
        for (int r = from; r > row; --r)
            rows_[size_t(r)] = std::move(rows_[size_t(r - 1)]);
    }
    rows_[size_t(row)] = std::move(moving);
    return true;
}

std::vector<int16_t> CurveOrderModel::order() const
{
    // Entry 0 stays 0 for the title row, so index r holds the slot shown in row r.
    std::vector<int16_t> out(rows_.size(), 0);
    for (size_t r = 1; r < rows_.size(); ++r)
        out[r] = int16_t(rows_[r].slot);
    return out;
}

int CurveOrderModel::newRowOf(int slot) const
{
    for (size_t r = 1; r < rows_.size(); ++r)
        if (rows_[r].slot == slot)
            return int(r);
    // Returns 0, the title row, when no row holds the slot.
    return 0;
}

} // namespace parvane::views
