/*
 * Binds a flow test's records to an editable grid of up to kSheetRows rows, with one grid column
 * per shown sheet column id, and converts values between stored units and display units.
 * ConfigureSheet lays out the columns from the project's saved order through buildPositions, and
 * FillSheet writes the stored records as text and recomputes the flows. Edits flow back through
 * DataChange (normalise text, StoreCell, CalcRow), or through RetreiveSheet, which recalculates
 * every row, sorts the rows by the test's x column and rewrites the records. position_ and idAt_
 * map column ids to grid columns and back; onColumnMove keeps them in step, and CaptureColumnOrder
 * saves the order to the project when the object is destroyed. A cell whose text still matches the
 * formatting of its stored value is read from, and left in, the record, so the grid's rounding
 * never replaces full-precision data.
 */
#include "measure/FlowTestSheet.h"

#include "controls/tabulo/TabuloGrid.h"
#include "controls/tabulo/TabuloRules.h"
#include "model/ErrorTrace.h"
#include "model/FlowCalc.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace parvane::measure {

using namespace sheetcol;

namespace {

// Factor between inches and millimetres, used for readings and aux values when the units are
// metric.
constexpr double kMmPerInch = 25.4;

// These columns hold depressions, which are converted with carburetor or flow depression units
// depending on the test kind.
bool isDeprColumn(int id)
{
    return id == Depr || id == ActualDepr || id == Booster;
}
// The velocity columns form a contiguous id range; info titles them, and AddPitot numbers their
// pitots, as id minus 12.
bool isVelColumn(int id)
{
    return id >= Vel1 && id <= Vel12;
}

} // namespace

QString RangeText(float r, int benchBrand, int maxRange)
{
    const QString letter = r > 0 ? QStringLiteral("I") : QStringLiteral("E");
    if (benchBrand == 6 || benchBrand == 5 || benchBrand == 12)
        return letter;
    float a = std::fabs(r);
    // A magnitude outside 1..maxRange becomes 1, not the limit, so r = 9 with maxRange 6 gives
    // "I1".
    if (a < 1 || a > float(maxRange))
        a = 1;
    return letter + QString::number(int(std::lround(a)));
}

// Returns a negative range for a leading E, a positive range for a leading I, and 0 for empty text
// or any other first letter. E.g. "e 3" becomes "E 3", the part after the letter trims to "3", and
// the result is -3. A bare "I" parses no digits and gives 1.
int ParseRangeText(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return 0;
    // The whole number the characters after the letter start with.
    const QString rest = t.mid(1, 9).trimmed();
    qsizetype end = rest.startsWith(u'-') || rest.startsWith(u'+') ? 1 : 0;
    while (end < rest.size() && rest[end].isDigit())
        ++end;
    // A sign after the letter is accepted but dropped, so "I-4" gives 4. The cap of 20 is fixed
    // here; RangeText clamps against the test's maxRange when the value is shown again.
    int n = std::abs(rest.left(end).toInt());
    if (n == 0 || n > 20)
        n = 1;
    if (t.front() == u'E')
        return -n;
    if (t.front() == u'I')
        return n;
    return 0;
}

// Labels depend on the venturi count: with 4, numbers 1..4 become LF, RF, LR and RR; with 2,
// numbers 1 and 2 become F and 3 and 4 become R. Any other number or count, including 0, shows as
// "ALL".
QString VenturiText(int v, int venturis)
{
    if (venturis == 4) {
        static const char* const names[] = { "LF", "RF", "LR", "RR" };
        if (v >= 1 && v <= 4)
            return QString::fromLatin1(names[v - 1]);
    } else if (venturis == 2) {
        if (v == 1 || v == 2)
            return QStringLiteral("F");
        if (v == 3 || v == 4)
            return QStringLiteral("R");
    }
    return QStringLiteral("ALL");
}

// Inverse of VenturiText that also accepts longer words. Every front label gives 1 and every rear
// label gives 3, so with 2 venturis "F" round-trips to "F", while with 4 venturis "F" becomes
// "LF". "ALL" and unknown text give 0.
int ParseVenturiText(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == u"LF" || t == u"FRONT" || t == u"F" || t == u"FR")
        return 1;
    if (t == u"RF")
        return 2;
    if (t == u"LR" || t == u"REAR" || t == u"R")
        return 3;
    if (t == u"RR")
        return 4;
    return 0;
}

// Stores only the application state. No grid or test is attached yet, so most methods check grid_
// and test_ before using them.
FlowTestSheet::FlowTestSheet(AppState& state, QObject* parent)
    : QObject(parent)
    , st_(state)
{
}

FlowTestSheet::~FlowTestSheet()
{
    // Saves the column order only after a sheet has been laid out (shown_ > 0); before that,
    // position_ holds no order worth keeping.
    if (grid_ && test_ && shown_ > 0)
        CaptureColumnOrder();
}

// Before taking a new grid, drops every connection from the old grid to this object, so a grid no
// longer in use cannot reach the handlers. Passing null just detaches. This does not lay the sheet
// out; ConfigureSheet does that.
void FlowTestSheet::setSheet(tabulo::TabuloGrid* grid)
{
    if (grid_)
        disconnect(grid_, nullptr, this, nullptr);
    grid_ = grid;
    if (!grid_)
        return;
    connect(grid_, &tabulo::TabuloGrid::ColumnMove, this, &FlowTestSheet::onColumnMove);
    connect(grid_, &tabulo::TabuloGrid::HLChange, this, &FlowTestSheet::onHLChange);
}

int FlowTestSheet::kind() const
{
    return kind_;
}
bool FlowTestSheet::carb() const
{
    return kind_ == testkind::Carburetor;
}
int FlowTestSheet::benchKind() const
{
    return test_ ? test_->BenchKind : 0;
}
int FlowTestSheet::benchBrand() const
{
    return test_ ? int(test_->BenchBrand()) : 0;
}
bool FlowTestSheet::usesLD() const
{
    return test_ && test_->Condition.UseLDRatio;
}
float FlowTestSheet::valveDiameter() const
{
    return test_ ? test_->Condition.ValveDiameter() : 0.0f;
}
// A PitotPerLift of -1 in a manual by-lift test makes the velocity columns carry a pressure, which
// changes their decimals and unit conversion.
bool FlowTestSheet::pitotAsPressure() const
{
    return kind_ == testkind::ByLiftManual && test_ && test_->Condition.PitotPerLift == -1;
}

// Returns a column id's title, the data id passed to FDataAtPoint, and its decimals, chosen from
// the unit system and the bench kind and brand. Decimals of -1 mark a text column (Range, Venturi)
// that gets no number format. Any other id returns a default ColumnInfo.
FlowTestSheet::ColumnInfo FlowTestSheet::info(int id) const
{
    const Units& u = st_.units;
    const int bk = benchKind();
    const int brand = benchBrand();
    const bool metric = u.metric();
    const bool full = u.fullMetric();
    switch (id) {
    case No:
        return { QStringLiteral("No."), 0, 0 };
    case Lift:
        return { QStringLiteral(" LIFT "), 1, metric ? 2 : 4 };
    case Depr:
        return { QStringLiteral(" DEPR"), 4, full ? 0 : 2 };
    case Temp1: {
        QString t = QStringLiteral("TEMP");
        if (kind_ != testkind::ByLiftKeyedIn) {
            if (bk == 100)
                t = QStringLiteral("R TEMP");
            else if (bk == 60 || bk == 0 || bk == 140)
                t = QStringLiteral("U TEMP");
        }
        return { t, 31, 1 };
    }
    case Temp2:
        return { bk == 100 ? QStringLiteral("F TEMP")
                           : (bk == 50 ? QStringLiteral("HEAD TEMP") : QStringLiteral("L TEMP")),
            32, 1 };
    case Range:
        return { QStringLiteral("RANGE"), 36, -1 };
    // The checks run in order and the first match wins, so a brand-6 bench of kind 20 shows "FLOW"
    // rather than "AIR SPEED".
    case Reading: {
        const QString unit = metric ? QStringLiteral("mm") : QStringLiteral("INCH");
        if (brand == 6 || brand == 12 || brand == 10 || bk == 35)
            return { QStringLiteral("FLOW ") + unit, 37, metric ? 1 : 3 };
        if (bk == 20)
            return { QStringLiteral("AIR SPEED"), 37, metric ? 0 : 1 };
        if (bk == 70)
            return { QStringLiteral("INCLINED ") + unit, 37, metric ? 0 : 2 };
        if (brand == 5)
            return { QStringLiteral("FLOW ") + unit, 37, metric ? 2 : 4 };
        return { QStringLiteral("PERCENT"), 37, 2 };
    }
    case Acfm:
    case Ccfm: {
        const bool actual = id == Acfm;
        QString t = actual ? QStringLiteral("ACFM") : QStringLiteral("CCFM");
        if (u.UnitSystem == kFullMetricCmm)
            t = actual ? QStringLiteral("ACMM") : QStringLiteral("CCMM");
        else if (u.UnitSystem == kFullMetricLps)
            t = actual ? QStringLiteral("ALPS") : QStringLiteral("CLPS");
        // Only full metric in cubic metres per minute gets 3 decimals; every other unit system
        // shows flows with 1.
        return { t, actual ? 2 : 3, u.UnitSystem == kFullMetricCmm ? 3 : 1 };
    }
    case ActualDepr:
        return { QStringLiteral("ACTUAL DEPR"), 5, full ? 0 : 2 };
    case Aux: {
        const QString name = st_.auxName.trimmed();
        // The title comes from the application's aux name and falls back to "EXTRA" when that name
        // is blank.
        return { name.isEmpty() ? QStringLiteral("EXTRA") : name, 30, bk == 110 ? 2 : 5 };
    }
    case Swirl:
        return { QStringLiteral("SWIRL"), 6, 0 };
    case Booster:
        return { QStringLiteral("BOOSTER"), 7, full ? 0 : 2 };
    case Venturi:
        return { QStringLiteral(" VENTURI "), 1, -1 };
    case RH:
        return { QStringLiteral("  RH  "), 32, 2 };
    case TumbleL:
        return { QStringLiteral("TUMBLE L"), 74, 0 };
    case TumbleR:
        return { QStringLiteral("TUMBLE R"), 75, 0 };
    default:
        break;
    }
    if (isVelColumn(id)) {
        // Pressures get one more decimal than velocities in both unit systems. The data id is the
        // column id minus 5.
        const int decimals = pitotAsPressure() ? (metric ? 1 : 2) : (metric ? 0 : 1);
        return { QStringLiteral("VEL ") + QString::number(id - 12), id - 5, decimals };
    }
    return {};
}

QString FlowTestSheet::title(int id) const
{
    return info(id).title;
}
int FlowTestSheet::dataId(int id) const
{
    return info(id).dataId;
}

// Turns the decimals into a grid format, e.g. 2 gives "#0.00" and 0 gives "#0", while -1 gives an
// empty format for the text columns.
QString FlowTestSheet::format(int id) const
{
    const int d = info(id).decimals;
    if (d < 0)
        return {};
    return d == 0 ? QStringLiteral("#0") : QStringLiteral("#0.") + QString(d, u'0');
}

// Decided afresh on each call from kind_ and the test's bench kind. position_ is built from these
// answers in ConfigureSheet, so the cell helpers find the right grid column only while the answers
// stay the same.
bool FlowTestSheet::ColumnShown(int id) const
{
    const int bk = benchKind();
    const int k = kind_;
    switch (id) {
    case No:
    case Depr:
    case Ccfm:
    case ActualDepr:
    case Aux:
        return true;
    case Lift:
    case Swirl:
    case TumbleL:
    case TumbleR:
        return k != testkind::Carburetor;
    case Booster:
    case Venturi:
        return k == testkind::Carburetor;
    case Temp1:
        return bk != 130;
    case Temp2:
        return k != testkind::ByLiftKeyedIn && (bk == 100 || bk == 50 || bk == 140 || bk == 60 || bk == 0);
    case Range:
        return bk != 130 && k != testkind::ByLiftKeyedIn;
    case Reading:
        return bk != 130 && k != testkind::ByLiftKeyedIn && bk != 122;
    case Acfm:
        return bk == 130 || k != testkind::ByLiftKeyedIn;
    case RH:
        // RH shows only on bench kind 110, and only when the test's IERangeCal(9) is non-zero.
        return bk == 110 && test_ && test_->IERangeCal(9) != 0.0f;
    default:
        break;
    }
    // Velocity columns are hidden for bench kind 130 and for carburetor tests, and all twelve show
    // outside real-time tests. In a real-time manual by-lift test with PitotPerLift -1 or -2, only
    // the first shows; otherwise PitotPerLift sets the count, e.g. 3 shows VEL 1 to VEL 3.
    if (isVelColumn(id)) {
        if (bk == 130 || k == testkind::Carburetor)
            return false;
        if (!RealTimeTest)
            return true;
        const int ppl = test_ ? test_->Condition.PitotPerLift : 0;
        if (k == testkind::ByLiftManual && (ppl == -1 || ppl == -2))
            return id == Vel1;
        return ppl >= id - 12;
    }
    return false;
}

int FlowTestSheet::idAt(int position) const
{
    // Returns 0 for a position outside 0..kCount, and for a position that no id occupies.
    return position >= 0 && position <= kCount ? idAt_[size_t(position)] : 0;
}

// KbdColOrd[id] is the rank of column id, with index 0 unused. Shown columns take grid positions
// 1..shown_ in rank order, and hidden columns take positions counting down from kCount, so each id
// gets a distinct position and idAt_ is a full inverse. E.g. with identity ranks and ids 2 and 5
// hidden, the shown columns take 1..27, id 2 takes 29 and id 5 takes 28.
void FlowTestSheet::buildPositions()
{
    // The saved order, repaired to a permutation of 1..29 when it is not one.
    std::array<int16_t, 30> order = st_.project.KbdColOrd;
    std::array<bool, 30> seen {};
    bool valid = true;
    // The first rank that is out of range or already seen stops the scan. The whole saved order is
    // then replaced by the id order rather than patched.
    for (int i = 1; i <= kCount && valid; ++i) {
        const int o = order[size_t(i)];
        valid = o >= 1 && o <= kCount && !seen[size_t(o)];
        if (valid)
            seen[size_t(o)] = true;
    }
    if (!valid)
        for (int i = 1; i <= kCount; ++i)
            order[size_t(i)] = int16_t(i);
    std::array<int, 30> byOrder {};
    // byOrder inverts the ranks: byOrder[rank] is the id holding that rank.
    for (int i = 1; i <= kCount; ++i)
        byOrder[size_t(order[size_t(i)])] = i;
    int next = 1;
    int back = kCount;
    shown_ = 0;
    position_.fill(0);
    for (int o = 1; o <= kCount; ++o) {
        const int id = byOrder[size_t(o)];
        if (ColumnShown(id)) {
            position_[size_t(id)] = next++;
            ++shown_;
        } else {
            position_[size_t(id)] = back--;
        }
    }
    idAt_.fill(0);
    for (int id = 1; id <= kCount; ++id)
        idAt_[size_t(position_[size_t(id)])] = id;
}

// Takes the test kind from the test's condition, rebuilds the positions, and sizes the grid to
// shown_ + 1 columns and kSheetRows + 1 rows, with row 0 and column 0 as headers. Then it sets the
// title, editability, format, width and edit mode of each shown column. This must run before
// FillSheet and the cell helpers, which depend on kind_, shown_ and position_.
void FlowTestSheet::ConfigureSheet(bool editable)
{
    if (!grid_ || !test_)
        return;
    editable_ = editable;
    kind_ = test_->Condition.Kind;
    // A font size of 0 or less in the project falls back to 8.
    const int fontSize = st_.project.FontSz > 0 ? st_.project.FontSz : 8;
    grid_->setFontSize(float(fontSize));
    // E.g. at font size 8 the unit is 128, so a "PERCENT" column with 2 decimals is max(7, 6) ×
    // 128 = 896 wide.
    const double widthUnit = 16.0 * fontSize;
    buildPositions();
    grid_->setRedraw(false);
    grid_->setCols(int16_t(shown_ + 1));
    grid_->setRows(int16_t(kSheetRows + 1));
    for (int id = 1; id <= kCount; ++id) {
        if (!ColumnShown(id))
            continue;
        const auto pos = int16_t(position_[size_t(id)]);
        const ColumnInfo ci = info(id);
        grid_->setTextMatrix(0, pos, ci.title);
        // No is never editable. Acfm is editable only on bench kind 122, and Ccfm only in keyed-in
        // by-lift tests or on bench kind 130; these are the cases where CalcRow reads those flows
        // from the sheet instead of computing them.
        bool canEdit = editable && id != No;
        if (id == Acfm)
            canEdit = editable && benchKind() == 122;
        if (id == Ccfm)
            canEdit = editable && (kind_ == testkind::ByLiftKeyedIn || benchKind() == 130);
        grid_->setColCanEdit(pos, canEdit);
        grid_->setColFormat(pos, format(id));
        // Room for the title, and for three integer digits of a number.
        grid_->setColWidth(pos, widthUnit * double(std::max<qsizetype>(ci.title.size(), ci.decimals + 4)));
        grid_->setColEditMode(pos, tabulo::EDITMODE_Standard);
        // Range and Venturi drop the number format. Range also gets a fixed width, and its edit
        // mode follows the same brands (5, 6, 12) for which RangeText shows the letter alone.
        if (id == Range) {
            const int brand = benchBrand();
            grid_->setColFormat(pos, QString());
            grid_->setColWidth(pos, 700);
            grid_->setColEditMode(pos,
                brand == 6 || brand == 5 || brand == 12 ? tabulo::EDITMODE_FlowRange2
                                                        : tabulo::EDITMODE_FlowRange1);
        } else if (id == Venturi) {
            grid_->setColFormat(pos, QString());
            grid_->setColEditMode(pos, tabulo::EDITMODE_Venturi);
        }
    }
    grid_->setRedraw(true);
    grid_->Refresh();
}

// Converts a stored value to what its column shows. With the L/D ratio on and a non-zero valve
// diameter, a lift is shown as a ratio, e.g. 0.5 on a 2.0 diameter shows 0.25. Readings from
// brands 5, 6 and 12 or bench kind 70 are inch values shown in mm when metric (1 becomes 25.4).
// Other readings, and aux values except on metric bench kind 110, pass unchanged.
float FlowTestSheet::toDisplay(int id, float v) const
{
    const Units& u = st_.units;
    const int bk = benchKind();
    const int brand = benchBrand();
    if (id == Lift) {
        const float d = valveDiameter();
        return usesLD() && d != 0.0f ? v / d : u.lengthToDisplay(v);
    }
    if (isDeprColumn(id))
        return carb() ? u.carbDepressionToDisplay(v) : u.depressionToDisplay(v);
    if (id == Temp1 || id == Temp2)
        return u.temperatureToDisplay(v);
    if (id == Reading) {
        if (bk == 20)
            return u.velocityToDisplay(v);
        if (brand == 6 || brand == 5 || brand == 12 || bk == 70)
            return u.metric() ? float(v * kMmPerInch) : v;
        return v;
    }
    if (id == Acfm || id == Ccfm)
        return u.flowToDisplay(v);
    if (id == Aux)
        return bk == 110 && u.metric() ? float(v * kMmPerInch) : v;
    if (isVelColumn(id))
        return pitotAsPressure() ? u.depressionToDisplay(v) : u.velocityToDisplay(v);
    return v;
}

// Mirror of toDisplay that must stay its inverse. StoreCell and ReadCellValue compare the display
// text of a stored value with the cell, and would misjudge edits if the two conversions drifted
// apart.
float FlowTestSheet::fromDisplay(int id, float v) const
{
    const Units& u = st_.units;
    const int bk = benchKind();
    const int brand = benchBrand();
    if (id == Lift) {
        const float d = valveDiameter();
        return usesLD() && d != 0.0f ? v * d : u.lengthFromDisplay(v);
    }
    if (isDeprColumn(id))
        return carb() ? u.carbDepressionFromDisplay(v) : u.depressionFromDisplay(v);
    if (id == Temp1 || id == Temp2)
        return u.temperatureFromDisplay(v);
    if (id == Reading) {
        if (bk == 20)
            return u.velocityFromDisplay(v);
        if (brand == 6 || brand == 5 || brand == 12 || bk == 70)
            return u.metric() ? float(v / kMmPerInch) : v;
        return v;
    }
    if (id == Acfm || id == Ccfm)
        return u.flowFromDisplay(v);
    if (id == Aux)
        return bk == 110 && u.metric() ? float(v / kMmPerInch) : v;
    if (isVelColumn(id))
        return pitotAsPressure() ? u.depressionFromDisplay(v) : u.velocityFromDisplay(v);
    return v;
}

// Returns 0 when there is no test or FDataAtPoint gives no value for the column's data id.
float FlowTestSheet::storedValue(int id, int row) const
{
    if (!test_)
        return 0.0f;
    return FDataAtPoint(*test_, row, 1, dataId(id), nullptr).value_or(0.0f);
}

// Builds the text the sheet would show for the stored value: range and venturi labels, the row
// number for No, and otherwise the number formatted with the column's format and the grid's
// locale. Returns empty when there is no stored value.
QString FlowTestSheet::storedText(int id, int row) const
{
    if (!test_ || !grid_)
        return {};
    const std::optional<float> v = FDataAtPoint(*test_, row, 1, dataId(id), nullptr);
    if (!v)
        return {};
    if (id == Range)
        return RangeText(*v, benchBrand(), test_->MaxRange());
    if (id == Venturi)
        return VenturiText(int(std::lround(*v)), test_->Condition.CarbVenturis);
    if (id == No)
        return QString::number(row);
    return tabulo::numberCellText(toDisplay(id, *v), true, format(id), grid_->core().locale());
}

// A hidden column reads as empty text; a shown one is found through position_.
QString FlowTestSheet::cellText(int row, int id) const
{
    if (!grid_ || !ColumnShown(id))
        return {};
    return grid_->TextMatrix(int16_t(row), int16_t(position_[size_t(id)]));
}

// Writes to hidden columns are dropped, so callers can put every column without checking which
// ones show.
void FlowTestSheet::setCellText(int row, int id, const QString& text)
{
    if (grid_ && ColumnShown(id))
        grid_->setTextMatrix(int16_t(row), int16_t(position_[size_t(id)]), text);
}

void FlowTestSheet::setCellValue(int row, int id, float displayValue)
{
    if (grid_ && ColumnShown(id))
        grid_->setNumMatrix(int16_t(row), int16_t(position_[size_t(id)]), displayValue);
}

// Clears every data cell, then writes stored text for rows 1..usedRows_, where usedRows_ is the
// record count capped at kSheetRows. Acfm and Ccfm are skipped except where they are inputs (kind
// 122, keyed-in, kind 130), since CalcRow recomputes them.
void FlowTestSheet::FillSheet()
{
    if (!grid_ || !test_)
        return;
    usedRows_ = std::min<int>(test_->Records(), kSheetRows);
    const int bk = benchKind();
    grid_->setRedraw(false);
    for (int row = 1; row <= kSheetRows; ++row)
        for (int pos = 1; pos <= shown_; ++pos)
            grid_->setTextMatrix(int16_t(row), int16_t(pos), QString());
    for (int id = 1; id <= kCount; ++id) {
        if (!ColumnShown(id))
            continue;
        if (id == Acfm && bk != 122)
            continue;
        if (id == Ccfm && !(kind_ == testkind::ByLiftKeyedIn || bk == 130 || bk == 122))
            continue;
        for (int row = 1; row <= usedRows_; ++row) {
            if (id == No) {
                setCellText(row, id, QString::number(row));
                continue;
            }
            const QString text = storedText(id, row);
            if (!text.isEmpty() || id == Range || id == Venturi)
                setCellText(row, id, text);
        }
    }
    // Keyed-in tests keep the flows from their records; all other kinds recompute each filled row
    // from the shown inputs.
    if (kind_ != testkind::ByLiftKeyedIn)
        for (int row = 1; row <= usedRows_; ++row)
            CalcRow(row);
    grid_->setRedraw(true);
    grid_->Refresh();
}

// Reads a cell as a value in display units. Blank text only sets the empty flag. When the text
// equals what the stored value would show, the stored value converted exactly replaces the parsed
// text, e.g. a stored 27.956 shown as "27.96" reads as 27.956, so an untouched cell keeps full
// precision.
FlowTestSheet::CellRead FlowTestSheet::ReadCellValue(int row, int id) const
{
    CellRead r;
    if (!ColumnShown(id))
        return r;
    const QString text = cellText(row, id);
    if (text.trimmed().isEmpty()) {
        r.empty = true;
        return r;
    }
    r.value = grid_->SafeCSng(text);
    // Range ends here with the parsed text; CalcRow takes the range itself through ParseRangeText.
    if (id == Range)
        return r;
    if (const std::optional<float> v = FDataAtPoint(*test_, row, 1, dataId(id), nullptr)) {
        if (storedText(id, row) == text)
            r.value = toDisplay(id, *v);
    }
    return r;
}

// Returns true when the row is not computed: no grid or test, a row outside 1..kSheetRows, or an
// empty shown input. Returns false after the flows are computed, shown and stored. Bench kind 122
// and the default case use BenchFlow. Kind 130 uses BenchFlow in real-time tests and otherwise
// divides the stored CCFM by the fudge factor. Keyed-in tests take the stored CCFM. RetreiveSheet
// uses the true result to find the end of the filled rows.
bool FlowTestSheet::CalcRow(int row)
{
    if (!grid_ || !test_ || row < 1 || row > kSheetRows)
        return true;
    const int bk = benchKind();
    bool incomplete = false;
    // A hidden input keeps the row's own value (a bench whose second
    // temperature carries humidity must not compute with 0).
    auto input = [&](int id) {
        if (!ColumnShown(id))
            return toDisplay(id, storedValue(id, row));
        const CellRead c = ReadCellValue(row, id);
        incomplete = incomplete || c.empty;
        return c.value;
    };
    float t1 = input(Temp1);
    float depr = input(Depr);
    // An empty Range cell makes the row incomplete even though Range is not read through input.
    if (ColumnShown(Range) && cellText(row, Range).trimmed().isEmpty())
        incomplete = true;
    float reading = input(Reading);
    float t2 = input(Temp2);
    // Aux, ACFM and CCFM normally come from the record; only the bench kinds and test kind whose
    // columns are editable read them from the sheet.
    float aux = storedValue(Aux, row);
    if (bk == 110)
        aux = fromDisplay(Aux, input(Aux));
    float acfm = storedValue(Acfm, row);
    float ccfm = storedValue(Ccfm, row);
    if (bk == 122)
        acfm = fromDisplay(Acfm, input(Acfm));
    if (kind_ == testkind::ByLiftKeyedIn || bk == 130)
        ccfm = fromDisplay(Ccfm, input(Ccfm));
    // The stored range is used unless Range is shown and the row is complete; only then is the
    // cell's text parsed.
    int range = int(storedValue(Range, row));
    if (kind_ != testkind::ByLiftKeyedIn && bk != 130 && !incomplete)
        range = ParseRangeText(cellText(row, Range));
    t1 = fromDisplay(Temp1, t1);
    t2 = fromDisplay(Temp2, t2);
    depr = fromDisplay(Depr, depr);
    reading = fromDisplay(Reading, reading);
    if (incomplete)
        return true;

    const FlowReading rd { range, reading, t1, t2, depr, aux };
    if (bk == 122) {
        const BenchFlowResult r = BenchFlow(*test_, rd, acfm, ccfm);
        acfm = r.actual;
        ccfm = r.corrected;
    } else if (bk == 130) {
        if (RealTimeTest) {
            const BenchFlowResult r = BenchFlow(*test_, rd, storedValue(Acfm, row), ccfm);
            acfm = r.actual;
            ccfm = r.corrected;
        } else {
            ccfm = storedValue(Ccfm, row);
            const float f = test_->Condition.FudgeFactor;
            // A fudge factor of 0 yields an ACFM of 0 rather than dividing by zero.
            acfm = f != 0.0f ? ccfm / f : 0.0f;
        }
    } else if (kind_ == testkind::ByLiftKeyedIn) {
        ccfm = storedValue(Ccfm, row);
    } else {
        const BenchFlowResult r = BenchFlow(*test_, rd, acfm, ccfm);
        acfm = r.actual;
        ccfm = r.corrected;
    }
    setCellValue(row, Acfm, st_.units.flowToDisplay(acfm));
    setCellValue(row, Ccfm, st_.units.flowToDisplay(ccfm));
    // The computed flows go in whole; their cells only show them rounded.
    if (row > test_->Records())
        test_->setRecords(row);
    // Data ids 2 and 3 are the ACFM and CCFM columns, as info assigns them.
    test_->setFlowData(row, 2, acfm);
    test_->setFlowData(row, 3, ccfm);
    return false;
}

// Writes one grid cell back into a test row. The sheet row and the test row differ when
// RetreiveSheet stores rows in sorted order. Range text is parsed and its 0 stored as -1, venturi
// text is parsed (0 for ALL), and numbers are converted from display units. The No column, empty
// positions, test rows below 1 and points FDataAtPoint cannot give are skipped.
void FlowTestSheet::StoreCell(int sheetRow, int testRow, int position)
{
    if (!grid_ || !test_)
        return;
    const int id = idAt(position);
    if (id == 0 || id == No || testRow < 1)
        return;
    const int did = dataId(id);
    const QString text = grid_->TextMatrix(int16_t(sheetRow), int16_t(position));
    float value;
    if (id == Range) {
        // A text of neither side shows as "E1" and is stored as what it shows.
        const int n = ParseRangeText(text);
        value = float(n == 0 ? -1 : n);
    } else if (id == Venturi)
        value = float(ParseVenturiText(text));
    else
        value = fromDisplay(id, grid_->SafeCSng(text));
    // The record count grows first, so FDataAtPoint can reach a row past the old end.
    if (testRow > test_->Records())
        test_->setRecords(testRow);
    const std::optional<float> stored = FDataAtPoint(*test_, testRow, 1, did, nullptr);
    if (!stored)
        return;
    // A numeric cell whose text still matches its stored value is left alone, keeping the
    // unrounded value rather than the rounded text.
    if (id != Range && id != Venturi) {
        const QString shown
            = tabulo::numberCellText(toDisplay(id, *stored), true, format(id), grid_->core().locale());
        if (shown == text)
            return;
    }
    test_->setFlowData(testRow, did, value);
}

// Handles an edit at a grid cell. Range and Venturi text is first normalised by parsing and
// re-showing it, e.g. "i 3" becomes "I3", and "front" with four venturis becomes "LF". This has to
// happen before StoreCell reads the cell. The row is then stored and recomputed inside runStep,
// under a tracker named for the handler.
void FlowTestSheet::DataChange(int row, int position)
{
    if (!grid_ || !test_)
        return;
    ETracker et("FlowTestSheet", "DataChange");
    runStep(et, [&] {
        const int id = idAt(position);
        const auto r = int16_t(row);
        const auto p = int16_t(position);
        if (id == Range) {
            grid_->setTextMatrix(r, p,
                RangeText(float(ParseRangeText(grid_->TextMatrix(r, p))), benchBrand(), test_->MaxRange()));
            grid_->RefreshCell(r, p);
        } else if (id == Venturi) {
            grid_->setTextMatrix(
                r, p, VenturiText(ParseVenturiText(grid_->TextMatrix(r, p)), test_->Condition.CarbVenturis));
            grid_->RefreshCell(r, p);
        }
        StoreCell(row, row, position);
        CalcRow(row);
    });
}

// The x column by which RetreiveSheet sorts rows: Venturi for carburetor tests, Depr for
// by-depression tests, and Lift otherwise.
int FlowTestSheet::xColumn() const
{
    if (kind_ == testkind::Carburetor)
        return Venturi;
    if (kind_ == testkind::ByDepression)
        return Depr;
    return Lift;
}

// Recomputes rows from 1 until CalcRow first refuses one. usedRows_ becomes the count before that
// row, so filled rows after a gap are ignored. The rows are then sorted by x and written back into
// the test in that order.
void FlowTestSheet::RetreiveSheet()
{
    if (!grid_ || !test_)
        return;
    // Commit an edit in progress before the cells are read.
    grid_->RefreshCell(grid_->HLRow(), grid_->HLCol());
    // Delivers the grid's queued events so the committed edit reaches the cells before CalcRow
    // reads them.
    QCoreApplication::sendPostedEvents(grid_);
    const int oldRecords = test_->Records();
    usedRows_ = kSheetRows;
    for (int r = 1; r <= kSheetRows; ++r) {
        if (CalcRow(r)) {
            usedRows_ = r - 1;
            break;
        }
    }
    // Order of the sheet's rows by rising x (stable: adjacent rows swap only
    // when the later one is strictly smaller).
    std::vector<int> order(static_cast<size_t>(usedRows_));
    std::vector<float> x(static_cast<size_t>(usedRows_ + 1));
    std::vector<float> depr(static_cast<size_t>(usedRows_ + 1));
    const int xc = xColumn();
    for (int r = 1; r <= usedRows_; ++r) {
        order[size_t(r - 1)] = r;
        x[size_t(r)] = xc == Venturi ? float(ParseVenturiText(cellText(r, Venturi)))
                                     : grid_->SafeCSng(cellText(r, xc));
        depr[size_t(r)] = grid_->SafeCSng(cellText(r, Depr));
    }
    // One pass per row is enough for this exchange sort. E.g. lifts 0.3, 0.1 and 0.2 in rows 1 to
    // 3 give the order 2, 3, 1.
    for (int pass = 0; pass < usedRows_; ++pass)
        for (int i = 0; i + 1 < usedRows_; ++i)
            if (x[size_t(order[size_t(i + 1)])] < x[size_t(order[size_t(i)])])
                std::swap(order[size_t(i)], order[size_t(i + 1)]);
    // For carburetor tests a second sort orders rows with equal venturis by rising depression. It
    // swaps only neighbours with equal x, so the venturi order stays.
    if (kind_ == testkind::Carburetor)
        for (int pass = 0; pass < usedRows_; ++pass)
            for (int i = 0; i + 1 < usedRows_; ++i) {
                const int a = order[size_t(i)], b = order[size_t(i + 1)];
                if (x[size_t(a)] == x[size_t(b)] && depr[size_t(b)] < depr[size_t(a)])
                    std::swap(order[size_t(i)], order[size_t(i + 1)]);
            }

    // Whole rows move first, so what the sheet does not show goes with its
    // row; rows the sheet emptied go, rows beyond the sheet's 40 stay.
    FlowTest before;
    // The copy keeps the old rows while the test is cleared and resized to the sorted rows plus
    // any records past the sheet.
    before.Clone(*test_);
    const int beyond = std::max(0, oldRecords - kSheetRows);
    test_->setRecords(0);
    test_->setRecords(usedRows_ + beyond);
    for (int k = 1; k <= usedRows_; ++k) {
        const int from = order[size_t(k - 1)];
        // A sheet row with no old record has nothing to copy; its values come only from the
        // StoreCell pass below.
        if (from <= oldRecords)
            std::copy_n(before.row(from), FlowTest::kStride, test_->row(k));
    }
    // Records past the sheet keep their order after the sorted rows. E.g. with 45 old records and
    // 30 used rows, records 31..35 take the old 41..45.
    for (int k = 1; k <= beyond; ++k)
        std::copy_n(before.row(kSheetRows + k), FlowTest::kStride, test_->row(usedRows_ + k));
    // Each shown cell of the sorted source row then goes into its new record. Unchanged texts
    // leave the copied values as they are, and edited texts replace them.
    for (int k = 1; k <= usedRows_; ++k)
        for (int pos = 1; pos <= shown_; ++pos)
            if (idAt(pos) != No)
                StoreCell(order[size_t(k - 1)], k, pos);
}

// A row counts as complete when every shown input among these columns has text. Keyed-in tests
// also need a CCFM.
bool FlowTestSheet::RowComplete(int row) const
{
    for (int id : { Lift, Depr, Temp1, Temp2, Range, Reading, RH, Venturi })
        if (ColumnShown(id) && cellText(row, id).trimmed().isEmpty())
            return false;
    if (kind_ == testkind::ByLiftKeyedIn && cellText(row, Ccfm).trimmed().isEmpty())
        return false;
    return true;
}

// Runs when the highlighted cell moves. newRow and newCol are references, so the handler can
// redirect the move. A call arriving while busy_ is set returns at once.
void FlowTestSheet::onHLChange(int16_t& oldRow, int16_t&, int16_t& newRow, int16_t& newCol)
{
    if (busy_ || !grid_ || !test_)
        return;
    busy_ = true;
    ETracker et("FlowTestSheet", "Sheet_CellChange");
    runStep(et, [&] {
        // The row being left is recalculated. Its flow cells are refreshed only if the flows were
        // computed.
        if (oldRow > 0 && !CalcRow(oldRow)) {
            grid_->RefreshCell(oldRow, int16_t(position_[Ccfm]));
            if (ColumnShown(Acfm))
                grid_->RefreshCell(oldRow, int16_t(position_[Acfm]));
        }
        // Entering a row with incomplete rows before it clears that row's x cell and moves to the
        // first row after the last complete one. E.g. with rows 1 and 2 complete and a click on an
        // incomplete row 6, k stops at 2 and the highlight goes to row 3. Carburetor tests clear
        // Depr here.
        if (newRow > 0 && !RowComplete(newRow)) {
            int k = newRow - 1;
            while (k > 0 && !RowComplete(k))
                --k;
            if (k < newRow - 1) {
                const int xc = kind_ == testkind::Carburetor ? Depr : Lift;
                setCellText(newRow, xc, QString());
                newRow = int16_t(k + 1);
                grid_->setHLRow(newRow);
            }
        }
        if (newRow < 1)
            return;
        // The row number is written both in the header column 0 and in the No column.
        usedRows_ = std::max<int>(usedRows_, newRow);
        grid_->setTextMatrix(newRow, 0, QString::number(newRow));
        setCellText(newRow, No, QString::number(newRow));
        // For carburetor tests the x column is whichever of Venturi and Depr sits further left.
        // The cursor jumps to it while it is empty.
        int xc = Lift;
        if (kind_ == testkind::Carburetor)
            xc = position_[Venturi] < position_[Depr] ? Venturi : Depr;
        if (ColumnShown(xc) && cellText(newRow, xc).trimmed().isEmpty()) {
            newCol = int16_t(position_[size_t(xc)]);
            grid_->setHLCol(newCol);
        }
        grid_->RefreshCell(newRow, int16_t(position_[No]));
        if (RealTimeTest)
            return;
        // Prefill happens only in an empty target cell. Lift, and carburetor depressions, are
        // extrapolated linearly; depressions of other kinds, temperatures, range and venturi are
        // copied from the row above; ACTUAL DEPR copies this row's DEPR when that is filled or on
        // row 1.
        const int id = idAt(newCol);
        const int r = newRow;
        if (!cellText(r, id).trimmed().isEmpty())
            return;
        auto val = [&](int row, int cid) { return grid_->SafeCSng(cellText(row, cid)); };
        auto filled = [&](int row, int cid) { return row >= 1 && !cellText(row, cid).trimmed().isEmpty(); };
        auto extrapolate = [&](int cid) {
            // The value two rows up counts as 0 on row 2 or when empty, so 0.100 then 0.200 gives
            // 0.300, while row 2 after 0.100 gives 0.200.
            const float prev2 = r == 2 || !filled(r - 2, cid) ? 0.0f : val(r - 2, cid);
            setCellValue(r, cid, 2 * val(r - 1, cid) - prev2);
        };
        if (id == Lift && r >= 2) {
            extrapolate(Lift);
        } else if (id == Depr && r >= 2) {
            if (kind_ == testkind::Carburetor)
                extrapolate(Depr);
            else if (filled(r - 1, Depr))
                setCellText(r, Depr, cellText(r - 1, Depr));
        } else if ((id == Temp1 || id == Temp2) && r >= 2) {
            if (filled(r - 1, id))
                setCellText(r, id, cellText(r - 1, id));
        } else if ((id == Range || id == Venturi) && r >= 2) {
            setCellText(r, id, cellText(r - 1, id));
        } else if (id == ActualDepr) {
            if (filled(r, Depr) || r == 1)
                setCellText(r, id, cellText(r, Depr));
            else if (kind_ == testkind::Carburetor)
                setCellValue(r, id, 2 * val(r - 1, id) - (r < 3 ? 0.0f : val(r - 2, id)));
            else
                setCellText(r, id, cellText(r - 1, id));
        }
        grid_->RefreshCell(newRow, newCol);
    });
    busy_ = false;
}

// The No column shows 1..usedRows_ and is cleared below that.
void FlowTestSheet::renumber()
{
    for (int r = 1; r <= kSheetRows; ++r)
        setCellText(r, No, r <= usedRows_ ? QString::number(r) : QString());
}

// Shifts every grid column from the highlighted row down by one, header column 0 included. Row r
// keeps its text, so the new row starts as a copy of the highlighted one. Fails outside the used
// rows or when all kSheetRows rows are used. The test gets a matching row only when r is within
// its records.
bool FlowTestSheet::InsertRow()
{
    if (!grid_ || !test_)
        return false;
    const int r = grid_->HLRow();
    if (r < 1 || r > usedRows_ || usedRows_ >= kSheetRows)
        return false;
    grid_->setRedraw(false);
    for (int row = kSheetRows; row > r; --row)
        for (int pos = 0; pos <= shown_; ++pos)
            grid_->setTextMatrix(
                int16_t(row), int16_t(pos), grid_->TextMatrix(int16_t(row - 1), int16_t(pos)));
    ++usedRows_;
    renumber();
    grid_->setRedraw(true);
    grid_->Refresh();
    if (r <= test_->Records())
        test_->InsertRow(r);
    return true;
}

// Shifts the rows below the highlighted one up by one and clears the last row. The highlight moves
// back when it falls past the used rows. The test row is deleted only when r is within its
// records.
bool FlowTestSheet::DeleteRow()
{
    if (!grid_ || !test_)
        return false;
    const int r = grid_->HLRow();
    if (r < 1 || r > usedRows_)
        return false;
    grid_->setRedraw(false);
    for (int row = r; row < kSheetRows; ++row)
        for (int pos = 0; pos <= shown_; ++pos)
            grid_->setTextMatrix(
                int16_t(row), int16_t(pos), grid_->TextMatrix(int16_t(row + 1), int16_t(pos)));
    for (int pos = 0; pos <= shown_; ++pos)
        grid_->setTextMatrix(int16_t(kSheetRows), int16_t(pos), QString());
    --usedRows_;
    renumber();
    if (grid_->HLRow() > usedRows_ && usedRows_ > 0)
        grid_->setHLRow(int16_t(usedRows_));
    grid_->setRedraw(true);
    grid_->Refresh();
    if (r <= test_->Records())
        test_->DeleteRow(r);
    return true;
}

// Pitot numbers 1..12 map to velocity columns as 12 + pitot; any other number, or a hidden column,
// is ignored. The value is only shown, not stored in the test.
void FlowTestSheet::AddPitot(float velocity, int pitot, int row)
{
    const int id = 12 + pitot;
    if (!grid_ || !isVelColumn(id) || !ColumnShown(id))
        return;
    setCellValue(row, id, st_.units.velocityToDisplay(velocity));
    grid_->RefreshCell(int16_t(row), int16_t(position_[size_t(id)]));
}

// Shows one set of means in a row during a test. Only shown columns are written, and each is
// refreshed; nothing goes into the test here. With the L/D ratio on, the lift passes unconverted,
// and RH shows temperature2 as it stands.
void FlowTestSheet::ShowReadingRow(const RowMeans& m, int row)
{
    if (!grid_ || !test_ || row < 1 || row > kSheetRows)
        return;
    const Units& u = st_.units;
    auto put = [&](int id, float display) {
        if (!ColumnShown(id))
            return;
        setCellValue(row, id, display);
        grid_->RefreshCell(int16_t(row), int16_t(position_[size_t(id)]));
    };
    auto putText = [&](int id, const QString& text) {
        if (!ColumnShown(id))
            return;
        setCellText(row, id, text);
        grid_->RefreshCell(int16_t(row), int16_t(position_[size_t(id)]));
    };
    putText(No, QString::number(row));
    const float d = valveDiameter();
    put(Lift, usesLD() && d != 0.0f ? m.lift : u.lengthToDisplay(m.lift));
    put(Depr, toDisplay(Depr, m.testPressure));
    put(ActualDepr, toDisplay(ActualDepr, m.depression));
    put(Temp1, u.temperatureToDisplay(m.temperature1));
    put(Temp2, u.temperatureToDisplay(m.temperature2));
    put(RH, m.temperature2);
    put(Reading, toDisplay(Reading, m.flowReading));
    put(Acfm, u.flowToDisplay(m.flow));
    put(Ccfm, u.flowToDisplay(m.testFlow));
    put(Aux, toDisplay(Aux, m.aux2));
    put(Swirl, m.swirl);
    put(Booster, toDisplay(Booster, m.mapPitot));
    put(TumbleL, m.tumble1);
    put(TumbleR, m.tumble2);
    putText(Range, RangeText(float(m.range), benchBrand(), test_->MaxRange()));
    putText(Venturi, VenturiText(m.region, test_->Condition.CarbVenturis));
    // In manual by-lift tests, the first velocity column shows the pitot pressure (PitotPerLift
    // -1) or the air speed (-2) instead.
    if (kind_ == testkind::ByLiftManual && ColumnShown(Vel1)) {
        const int ppl = test_->Condition.PitotPerLift;
        if (ppl == -1)
            setCellValue(row, Vel1, u.depressionToDisplay(m.pitot));
        else if (ppl == -2)
            setCellValue(row, Vel1, u.velocityToDisplay(m.airSpeed));
    }
    usedRows_ = std::max(usedRows_, row);
}

// Rewrites the Lift cells after the L/D setting changes. With a length conversion that leaves
// values unchanged and a diameter of 2, turning the ratio on makes 0.5 become 0.25, and turning it
// off makes 0.25 become 0.5.
void FlowTestSheet::AdjustForUseDlgChange()
{
    if (!grid_ || !test_ || !ColumnShown(Lift))
        return;
    const float d = valveDiameter();
    // Without a diameter there is nothing to convert by: the column stays as
    // it is rather than turning every lift into 0.
    if (d == 0.0f)
        return;
    for (int r = 1; r <= usedRows_; ++r) {
        const QString text = cellText(r, Lift);
        if (text.trimmed().isEmpty())
            continue;
        const float v = grid_->SafeCSng(text);
        if (usesLD())
            setCellValue(r, Lift, st_.units.lengthFromDisplay(v) / d);
        else
            setCellValue(r, Lift, st_.units.lengthToDisplay(v * d));
    }
    grid_->Refresh();
}

// Returns the printed columns in grid order, each holding header row 0 and the used rows. The x
// column always prints, and others print when the project's CH flag for their data id is set.
// Carburetor tests use Depr here, not the Venturi that xColumn gives.
std::vector<std::vector<QString>> FlowTestSheet::GetPrintoutBody() const
{
    std::vector<std::vector<QString>> table;
    if (!grid_)
        return table;
    const int xc = kind_ == testkind::Carburetor || kind_ == testkind::ByDepression ? Depr : Lift;
    for (int pos = 1; pos <= shown_; ++pos) {
        const int id = idAt(pos);
        const int did = dataId(id);
        const bool printed
            = id == xc || (did >= 0 && did < int(st_.project.CH.size()) && st_.project.CH[size_t(did)]);
        if (!printed)
            continue;
        std::vector<QString> column;
        for (int r = 0; r <= usedRows_; ++r)
            column.push_back(grid_->TextMatrix(int16_t(r), int16_t(pos)));
        table.push_back(std::move(column));
    }
    return table;
}

// Returns one tab-separated line per row, header row first, each ending in a newline. Cells are
// trimmed, and column 0 is left out.
QString FlowTestSheet::copyText() const
{
    QString out;
    if (!grid_)
        return out;
    for (int r = 0; r <= usedRows_; ++r) {
        QStringList cells;
        for (int pos = 1; pos <= shown_; ++pos)
            cells << grid_->TextMatrix(int16_t(r), int16_t(pos)).trimmed();
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

// After the grid moves a column, every id's position is adjusted by AdjustIndexForMove and idAt_
// is rebuilt. Positions outside 0..kCount are left unmapped.
void FlowTestSheet::onColumnMove(int16_t& fromCol, int16_t& toCol)
{
    ETracker et("FlowTestSheet", "Sheet_ColumnMove");
    runStep(et, [&] {
        std::array<int16_t, kCount + 1> pos {};
        for (int id = 0; id <= kCount; ++id)
            pos[size_t(id)] = int16_t(position_[size_t(id)]);
        tabulo::TabuloCore::AdjustIndexForMove(fromCol, toCol, pos);
        for (int id = 1; id <= kCount; ++id)
            position_[size_t(id)] = pos[size_t(id)];
        idAt_.fill(0);
        for (int id = 1; id <= kCount; ++id)
            if (position_[size_t(id)] >= 0 && position_[size_t(id)] <= kCount)
                idAt_[size_t(position_[size_t(id)])] = id;
    });
}

// Writes the ranks back to KbdColOrd. A hidden column keeps its saved rank when that rank is in
// range and not yet taken. Shown columns take the smallest free ranks in current grid order, and
// hidden columns without a valid rank take what is left. E.g. if hidden id 2 keeps rank 1, the
// shown columns take ranks 2, 3 and so on, and buildPositions reads the same order back.
void FlowTestSheet::CaptureColumnOrder()
{
    std::array<int16_t, 30>& order = st_.project.KbdColOrd;
    std::array<bool, 30> taken {};
    std::array<int16_t, 30> result {};
    for (int id = 1; id <= kCount; ++id) {
        if (ColumnShown(id))
            continue;
        int o = order[size_t(id)];
        if (o < 1 || o > kCount || taken[size_t(o)])
            o = 0;
        result[size_t(id)] = int16_t(o);
        if (o)
            taken[size_t(o)] = true;
    }
    int next = 1;
    auto nextFree = [&] {
        while (next <= kCount && taken[size_t(next)])
            ++next;
        taken[size_t(std::min(next, kCount))] = true;
        return int16_t(next);
    };
    for (int pos = 1; pos <= shown_; ++pos)
        result[size_t(idAt(pos))] = nextFree();
    for (int id = 1; id <= kCount; ++id)
        if (result[size_t(id)] == 0)
            result[size_t(id)] = nextFree();
    order = result;
}

} // namespace parvane::measure
