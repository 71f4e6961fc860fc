/*
 * Builds the finder's SQL from the find settings and turns the result rows into list text.
 * BuildTestQuery collects the column list entries to select (shown columns, then sort columns,
 * then the id), asks buildKind for one SELECT per test kind, joins them with UNION ALL and orders
 * by result column number, keeping the bound values in placeholder order. FillTestList runs that
 * query, finds each shown column's position among the query's fields and formats each cell through
 * cellText, stopping at kRowCap rows. Column entries 16–47 and condition fields 7–38 both index
 * the geometry table by side (intake first) and field.
 */
#include "database/TestQuery.h"

#include "database/TestStore.h"
#include "model/NumberFormat.h"
#include "model/TestFields.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace parvane::database {

namespace {

// How a number field's typed value reaches its stored unit.
enum class Num { Text, Plain, Flow, Length };

// The sixteen valve geometry fields in list order: column suffix, alias
// suffix, short title, how it converts, and its cell format.
enum class Cell { Count, Length, Angle, Edge };
// The column suffix is appended to ".HeadIntake" or ".HeadExhaust". The alias names the column in
// the first SELECT after "Int" or "Exh". The title follows "Int " or "Exh ". `num` picks the unit
// conversion of a condition, and `cell` picks the formatting in cellText.
struct Geometry {
    const char* column;
    const char* alias;
    const char* title;
    Num num;
    Cell cell;
};
// Order matters: entry g serves column entries 16+g and 32+g and condition fields 7+g and 23+g.
// Column entry 33 gives side 1, g 1, so the column is "<table>.HeadExhaustVDia".
constexpr std::array<Geometry, 16> kGeometry { {
    { "Per", "VlvPer", "Valves Per", Num::Plain, Cell::Count },
    { "VDia", "VlvDia", "Valve Dia.", Num::Length, Cell::Length },
    { "StemDia", "StemDia", "Stem Dia.", Num::Length, Cell::Length },
    { "ProfileDia", "UCutDia", "Profile Dia.", Num::Length, Cell::Length },
    { "ProfileLength", "PLen", "Profile Length", Num::Length, Cell::Length },
    { "ProfileTaper", "PTaper", "Profile Taper", Num::Plain, Cell::Angle },
    { "BackcutWidth", "BCW", "Backcut Width", Num::Length, Cell::Length },
    { "BackcutAngle", "BCAng", "Backcut Angle", Num::Plain, Cell::Angle },
    { "BackAngle", "BAng", "Back Angle", Num::Plain, Cell::Angle },
    { "BackRadius", "BRadius", "Back Radius", Num::Length, Cell::Length },
    { "Margin", "Margin", "Margin", Num::Length, Cell::Length },
    { "Edge", "Edge", "Edge", Num::Plain, Cell::Edge },
    { "EdgeRadius", "ERadius", "Edge Radius", Num::Length, Cell::Length },
    { "InnerDia", "SeatDia", "Inner Seat Dia.", Num::Length, Cell::Length },
    { "SeatAngle", "SeatAng", "Seat Angle", Num::Plain, Cell::Angle },
    { "SeatWidth", "SeatW", "Seat Width", Num::Length, Cell::Length },
} };

// 0 gives "A", 1 gives "B", and so on: condition field 39 and column entry 48 both become
// "TblTest.CustomA".
QString letter(int i)
{
    return QString(QChar(u'A' + i));
}

// A geometry field of side 0 (intake) or 1 (exhaust).
QString geometryColumn(const QString& table, int side, int g)
{
    return table + (side == 0 ? QStringLiteral(".HeadIntake") : QStringLiteral(".HeadExhaust"))
        + QLatin1String(kGeometry[size_t(g)].column);
}

// The compared column and its number class of condition field `f` for a kind
// table; empty when the kind has no such column.
struct CondColumn {
    QString column;
    Num num = Num::Text;
};
// Fields 0–6 are fixed TblTest columns. Kind 6 has no cylinder number or valve geometry, so those
// fields return an empty column and buildKind skips the condition.
CondColumn conditionColumn(int f, int32_t kind, const QString& table)
{
    const bool carb = kind == 6;
    switch (f) {
    case 0:
        return { QStringLiteral("TblTest.HeadMfg"), Num::Text };
    case 1:
        return { QStringLiteral("TblTest.HeadModelNo"), Num::Text };
    case 2:
        return { QStringLiteral("TblTest.HeadSerialNo"), Num::Text };
    case 3:
        return carb ? CondColumn {} : CondColumn { QStringLiteral("TblTest.CylinderNo"), Num::Plain };
    case 4:
        return { QStringLiteral("TblTest.AvgCFM"), Num::Flow };
    case 5:
        return { QStringLiteral("TblTest.MaxCFM"), Num::Flow };
    case 6:
        return { QStringLiteral("TblTest.Time"), Num::Text };
    default:
        break;
    }
    if (f >= 7 && f < 39) {
        if (carb)
            return {};
        // f = 24 gives side 1, g 1: the exhaust valve diameter, converted as a length.
        const int side = (f - 7) / 16, g = (f - 7) % 16;
        return { geometryColumn(table, side, g), kGeometry[size_t(g)].num };
    }
    if (f >= 39 && f < kConditionFieldCount)
        return { QStringLiteral("TblTest.Custom") + letter(f - 39), Num::Text };
    return {};
}

// The select expression of column list entry `p`; empty for "[Not Used]".
QString selectExpression(int p, int32_t kind, const QString& table, bool first)
{
    // Entry 0 is null and is never read, since only p from 1 up indexes the table.
    static const char* const kFixed[16] = { nullptr, "TblTest.Date", "TblTest.Time", "TblTest.TestKind",
        "TblTest.TestName", "TblTest.ID", "TblCustomer.Name", "TblTest.Operator", "TblTest.MaxCFM",
        "TblTest.AvgCFM", "TblTest.HeadMfg", "TblTest.HeadModelNo", "TblTest.HeadSerialNo",
        "TblTest.CylinderNo", "TblTest.HeadDescription", "TblTest.IsIntake" };
    if (p >= 1 && p < 16)
        return QLatin1String(kFixed[p]);
    if (p >= 16 && p < 48) {
        const int side = (p - 16) / 16, g = (p - 16) % 16;
        // Carburetor tests have no valves: an empty cell keeps the columns of
        // a union in line.
        const QString column = kind == 6 ? QStringLiteral("NULL") : geometryColumn(table, side, g);
        // A union's result column names come from its first SELECT, so later SELECTs give the bare
        // expression.
        if (!first)
            return column;
        // p = 33 in the first SELECT gives "<table>.HeadExhaustVDia AS ExhVlvDia".
        return column + QStringLiteral(" AS ") + (side == 0 ? QStringLiteral("Int") : QStringLiteral("Exh"))
            + QLatin1String(kGeometry[size_t(g)].alias);
    }
    if (p >= 48 && p < kColumnFieldCount)
        return QStringLiteral("TblTest.Custom") + letter(p - 48);
    return {};
}

// Out-of-range stored positions fall back to 0, so a bad setting never indexes past a table or
// list.
int clampField(int p, int count)
{
    return p >= 0 && p < count ? p : 0;
}

// A typed number: its value and the half step of its last typed digit.
struct Typed {
    bool ok = false;
    double value = 0;
    double halfStep = 0.5;
};
// The C locale is tried first and then the user's locale, so "1.5" reads everywhere and "1,5"
// reads where the comma is the decimal point. Unreadable or non-finite text gives ok false.
Typed parseTyped(const QString& text)
{
    const QString t = text.trimmed();
    Typed out;
    out.value = QLocale::c().toDouble(t, &out.ok);
    if (!out.ok)
        out.value = QLocale().toDouble(t, &out.ok);
    if (!out.ok || !std::isfinite(out.value))
        return { false, 0, 0 };
    // Digits after the last dot or locale decimal point set the precision: "2.125" has 3 decimals,
    // so halfStep is 0.0005. "40" has none, so halfStep is 0.5.
    const qsizetype dot = std::max(t.lastIndexOf(u'.'), t.lastIndexOf(QLocale().decimalPoint()));
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < t.size() && t[i].isDigit(); ++i)
            ++decimals;
    out.halfStep = 0.5 * std::pow(10.0, -decimals);
    return out;
}

// Flow and length values are typed in display units and converted to stored units through float.
// Plain and text values pass unchanged.
double toStored(double v, Num num, const Units& units)
{
    switch (num) {
    case Num::Flow:
        return units.flowFromDisplay(float(v));
    case Num::Length:
        return units.lengthFromDisplay(float(v));
    default:
        return v;
    }
}

// A backslash goes before %, _ and the backslash itself, so under LIKE ... ESCAPE '\' the typed
// text matches literally: "50%" becomes "50\%".
QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

// Date bounds as stored text: from the start of `from` to before the day after `to`.
QString dayStart(const QDate& d)
{
    // "yyyy-MM-dd" text sorts in date order, so dates compare as text. buildKind bounds the range
    // with "< the day after `to`", so a stored value carrying a time on the last day still
    // matches.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// One kind's SELECT and its bound values, in placeholder order.
struct KindPart {
    QString sql;
    QVariantList values;
};

// The SELECT of one kind; `columns` are the column list entries selected, in order.
KindPart buildKind(const FindCriteria& find, int32_t kind, const std::vector<int>& columns, bool first,
    const Units& units, const QDate& today, QString& error)
{
    const QString table = headerTableOfKind(kind);
    KindPart part;
    QStringList select;
    bool customer = false;
    // The customer table is joined only when entry 6 (customer name) is selected. The LEFT JOIN
    // keeps tests without a customer, with a null name.
    for (int p : columns) {
        select << selectExpression(p, kind, table, first);
        customer = customer || p == 6;
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
        + QStringLiteral(" FROM TblTest INNER JOIN ") + table + QStringLiteral(" ON TblTest.ID = ") + table
        + QStringLiteral(".TestID");
    if (customer)
        sql += QStringLiteral(" LEFT JOIN TblCustomer ON TblTest.CustomerID = TblCustomer.ID");

    QStringList fixed;
    // With LdADat off a date range applies. LdTdy narrows it to today, and an invalid bound also
    // falls back to today.
    if (!find.LdADat) {
        QDate from = find.LdTdy ? today : find.LdFDat;
        QDate to = find.LdTdy ? today : find.LdTDat;
        if (!from.isValid())
            from = today;
        if (!to.isValid())
            to = today;
        fixed << QStringLiteral("(TblTest.Date >= ? AND TblTest.Date < ?)");
        part.values << dayStart(from) << dayStart(to.addDays(1));
    }
    const QString op = find.LdOp.trimmed();
    // A blank operator, or the text KindText gives for kAnyTestKind, applies no operator filter.
    if (!op.isEmpty() && op != KindText(kAnyTestKind)) {
        fixed << QStringLiteral("(TblTest.Operator = ?)");
        part.values << op;
    }
    const QString cust = find.LdCust.trimmed();
    if (!cust.isEmpty() && cust != KindText(kAnyTestKind)) {
        // By name in the searched file: the ids of two files do not match.
        fixed << QStringLiteral("(TblTest.CustomerID IN (SELECT ID FROM TblCustomer WHERE TRIM(Name) = ?))");
        part.values << cust;
    }
    // LdIE 1 keeps intake tests and 2 keeps exhaust tests. Other values, and kind 6, add no intake
    // filter.
    if (kind != 6 && (find.LdIE == 1 || find.LdIE == 2))
        fixed << (find.LdIE == 1 ? QStringLiteral("(TblTest.IsIntake <> 0)")
                                 : QStringLiteral("(TblTest.IsIntake = 0)"));

    QString conditions;
    // Up to four conditions. LdUAO 1 or 2 makes one active and joins it to the active ones before
    // it with AND (1) or OR (2), so the first active condition's join is unused.
    for (size_t i = 0; i < 4; ++i) {
        const int use = find.LdUAO[i];
        if (use != 1 && use != 2)
            continue;
        const int f = clampField(find.LdFld[i], kConditionFieldCount);
        const CondColumn c = conditionColumn(f, kind, table);
        if (c.column.isEmpty())
            continue;
        int rel = clampField(find.LdRel[i], 4);
        // "includes" (3) is offered only for fields 0–2, as in relationNames. A stored 3 on any
        // other field acts as "is less than".
        if (rel == 3 && f > 2)
            rel = 1;
        QString cond;
        const QString typed = find.LdPrm[i];
        if (c.num == Num::Text) {
            static const char* const kOps[4] = { " = ?", " < ?", " > ?", " LIKE ? ESCAPE '\\'" };
            cond = c.column + QLatin1String(kOps[rel]);
            // "includes" wraps the escaped text in % so it matches anywhere in the column.
            part.values << (rel == 3 ? QStringLiteral("%") + escapeLike(typed) + QStringLiteral("%") : typed);
        } else {
            const Typed t = parseTyped(typed);
            // One unreadable number stops the whole query. The error gives the condition number
            // counted from 1.
            if (!t.ok) {
                error
                    = QStringLiteral("Condition %1: \"%2\" is not a number.").arg(i + 1).arg(typed.trimmed());
                return {};
            }
            // Numeric "equals" matches a half-open range at the typed precision, converted to
            // stored units. Typing "3.2" covers [3.15, 3.25) in display units. The swap keeps lo ≤
            // hi if the conversion reverses order.
            if (rel == 0) {
                double lo = toStored(t.value - t.halfStep, c.num, units);
                double hi = toStored(t.value + t.halfStep, c.num, units);
                if (lo > hi)
                    std::swap(lo, hi);
                cond = c.column + QStringLiteral(" >= ? AND ") + c.column + QStringLiteral(" < ?");
                part.values << lo << hi;
            } else {
                cond = c.column + (rel == 1 ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
                part.values << toStored(t.value, c.num, units);
            }
        }
        // Joins are applied left to right with no grouping, and SQL binds AND before OR. "A AND B
        // OR C" therefore reads (A AND B) OR C.
        if (!conditions.isEmpty())
            conditions += use == 2 ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        conditions += QLatin1Char('(') + cond + QLatin1Char(')');
    }
    // The conditions are bracketed as one group, so their ORs cannot bypass the date, operator,
    // customer and intake filters.
    if (!conditions.isEmpty())
        fixed << QLatin1Char('(') + conditions + QLatin1Char(')');
    if (!fixed.isEmpty())
        sql += QStringLiteral(" WHERE ") + fixed.join(QStringLiteral(" AND "));
    part.sql = sql;
    return part;
}

} // namespace

// Names 1 to 26 of CustomDataNames, so index 0 is skipped.
QStringList customNameList(const AppState& st)
{
    QStringList names;
    for (int i = 1; i <= 26; ++i)
        names << st.CustomDataNames[size_t(i)];
    return names;
}

// The list index is the condition field number of conditionColumn: 0–6 fixed, 7–38 the valve
// fields (column entries 16–47), 39 on the custom fields.
QStringList conditionFieldNames(const QStringList& customNames)
{
    QStringList names { QStringLiteral("Manufacturer"), QStringLiteral("Model No."),
        QStringLiteral("Serial No."), QStringLiteral("Cylinder No."), QStringLiteral("Average CFM"),
        QStringLiteral("Maximum CFM"), QStringLiteral("Time") };
    // The valve fields are those of the column list, in the same order.
    const QStringList all = TestFieldNames(customNames);
    for (int p = 16; p < 48; ++p)
        names << all[p];
    for (int n = 1; n <= 26; ++n)
        names << customDataName(n, customNames);
    return names;
}

QStringList relationNames(int conditionField)
{
    QStringList r { QStringLiteral("equals"), QStringLiteral("is less than"),
        QStringLiteral("is greater than") };
    if (conditionField >= 0 && conditionField <= 2)
        r << QStringLiteral("includes");
    return r;
}

// Entries 8 and 9 take the flow unit word, so their null slots in kTitles are never read.
QString columnTitle(int p, const Units& units, const QStringList& customNames)
{
    static const char* const kTitles[16]
        = { "", "Date", "Time", "Test Type", "Test Name", "Test No.", "Customer", "Operator", nullptr,
              nullptr, "Mfg.", "Model", "SN", "Cyl No.", "Description", "Int/Exh" };
    if (p == 8)
        return QStringLiteral("Max ") + units.FlowUnitWord();
    if (p == 9)
        return QStringLiteral("Avg ") + units.FlowUnitWord();
    if (p >= 0 && p < 16)
        return QLatin1String(kTitles[p]);
    if (p >= 16 && p < 48)
        return ((p - 16) / 16 == 0 ? QStringLiteral("Int ") : QStringLiteral("Exh "))
            + QLatin1String(kGeometry[size_t((p - 16) % 16)].title);
    // p = 48 gives custom field 1.
    if (p >= 48 && p < kColumnFieldCount)
        return customDataName(p - 47, customNames);
    return {};
}

// Only Mfg., Model, SN, Cyl No. and Description (10–14) are text-aligned.
bool isTextColumn(int p)
{
    return p >= 10 && p <= 14;
}

// Type positions 1–6 pick kFinderKinds; any other position means every kind.
int32_t kindOfTypePosition(int position)
{
    return position >= 1 && position <= 6 ? kFinderKinds[size_t(position - 1)] : kAnyTestKind;
}

TestQuery BuildTestQuery(const FindCriteria& find, int32_t kind, const QStringList& customNames,
    const Units& units, const QDate& today)
{
    (void)customNames;
    TestQuery q;
    // Displayed columns, then the sorts, each once; the id always.
    std::vector<int> columns;
    // Entry 0 and repeats are skipped, so each column is selected once. The id (5) is added last
    // unless already shown or sorted, so idColumn is always found. Shown {1,5,0,0,0} and sorts
    // {9,1,0} give columns {1,5,9} and idColumn 1.
    auto add = [&columns](int p) {
        if (p > 0 && std::find(columns.begin(), columns.end(), p) == columns.end())
            columns.push_back(p);
    };
    std::array<int, 5> shown {};
    for (size_t i = 0; i < 5; ++i)
        shown[i] = clampField(find.ShCol[i], kColumnFieldCount);
    std::array<int, 3> sorts {};
    for (size_t i = 0; i < 3; ++i)
        sorts[i] = clampField(find.LdSrt[i], kColumnFieldCount);
    for (int p : shown)
        add(p);
    for (int p : sorts)
        add(p);
    add(5);
    q.fields = columns;
    q.idColumn = int(std::find(columns.begin(), columns.end(), 5) - columns.begin());

    std::vector<int32_t> kinds;
    // Any kind means one SELECT per finder kind. A kind with no header table gives an error and no
    // SQL.
    if (kind == kAnyTestKind)
        kinds.assign(kFinderKinds.begin(), kFinderKinds.end());
    else if (!headerTableOfKind(kind).isEmpty())
        kinds.push_back(kind);
    else {
        q.error = QStringLiteral("Tests of this type are not stored in the database.");
        return q;
    }
    QStringList parts;
    for (size_t i = 0; i < kinds.size(); ++i) {
        KindPart part = buildKind(find, kinds[i], columns, i == 0, units, today, q.error);
        // An error in any kind's part returns an empty query with idColumn -1 that carries the
        // error.
        if (!q.error.isEmpty())
            return TestQuery { {}, {}, {}, -1, q.error };
        parts << part.sql;
        // Values are appended in kind order, matching the placeholders across the union.
        q.values << part.values;
    }
    q.sql = parts.join(QStringLiteral(" UNION ALL "));
    // By result column number: the same text orders one select and a union.
    QStringList order;
    std::vector<int> used;
    // Sorts are given as result column positions counted from 1, skipping 0 and repeats. With the
    // example above, sorts {9,1} give "ORDER BY 3, 1".
    for (int p : sorts) {
        if (p == 0 || std::find(used.begin(), used.end(), p) != used.end())
            continue;
        used.push_back(p);
        order << QString::number(std::find(columns.begin(), columns.end(), p) - columns.begin() + 1);
    }
    if (!order.isEmpty())
        q.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    q.sql += QLatin1Char(';');
    return q;
}

namespace {

// Date texts by day: a list of thousands of tests holds few distinct days,
// and the locale's formatting is the dearest step of a row.
class DayTexts {
public:
    // Stored "yyyy-MM-dd" text is split directly. Anything else goes through dateFromText. Each
    // formatted text is cached by Julian day.
    QString operator()(const QString& stored)
    {
        // "yyyy-MM-dd ..." as stored; anything else through the full reader.
        QDate day;
        if (stored.size() >= 10 && stored[4] == u'-' && stored[7] == u'-')
            day = QDate(QStringView(stored).left(4).toInt(), QStringView(stored).mid(5, 2).toInt(),
                QStringView(stored).mid(8, 2).toInt());
        if (!day.isValid())
            day = db::dateFromText(stored).date();
        auto it = texts_.find(day.toJulianDay());
        if (it == texts_.end())
            it = texts_.insert(day.toJulianDay(), shortDateText(day));
        return *it;
    }

private:
    QHash<qint64, QString> texts_;
};

// A null cell, or entry 0, is empty, except the type column, which shows KindText(kAnyTestKind).
QString cellText(int p, const db::Row& row, int c, const Units& units, DayTexts& days)
{
    if (p == 0 || row.isNull(c))
        return p == 3 ? KindText(kAnyTestKind) : QString();
    switch (p) {
    case 1:
        return days(row.textAt(c));
    case 3:
        return KindText(int32_t(row.int64At(c, kAnyTestKind)));
    case 4:
        return row.textAt(c).trimmed();
    case 5:
        return QString::number(row.int64At(c));
    case 6: {
        QString name = row.textAt(c);
        // Only trailing spaces are removed from the customer name, while the test name is trimmed
        // on both sides.
        while (name.endsWith(u' '))
            name.chop(1);
        return name;
    }
    case 8:
    case 9:
        // Flow is stored in stored units and shown in display units.
        return FormatFixed(units.flowToDisplay(float(row.doubleAt(c))), 4, 1);
    case 13:
        return QString::number(row.int64At(c));
    case 15:
        return row.int64At(c) != 0 ? QStringLiteral("Intake") : QStringLiteral("Exhaust");
    default:
        break;
    }
    // Geometry cells format by the entry's cell class; an edge value is cut to an integer and
    // named by edgeKindText.
    if (p >= 16 && p < 48) {
        const float v = float(row.doubleAt(c));
        switch (kGeometry[size_t((p - 16) % 16)].cell) {
        case Cell::Count:
            return FormatFixed(v, 1, 0);
        case Cell::Length:
            return lengthText(v, 2, 4, units);
        case Cell::Angle:
            return FormatFixed(v, 3, 1);
        case Cell::Edge:
            return edgeKindText(int32_t(v));
        }
    }
    // Remaining entries (time, operator, custom fields, and the like) are shown as stored.
    return row.textAt(c);
}

} // namespace

// Titles and alignment of the five shown columns, without rows. FillTestList starts from this.
FoundTests listHeader(const FindCriteria& find, const QStringList& customNames, const Units& units)
{
    FoundTests out;
    for (size_t i = 0; i < 5; ++i) {
        const int p = clampField(find.ShCol[i], kColumnFieldCount);
        out.titles[i] = columnTitle(p, units, customNames);
        out.textAligned[i] = isTextColumn(p);
    }
    return out;
}

FoundTests FillTestList(db::Database& db, const TestQuery& query, const FindCriteria& find,
    const std::set<int32_t>& loadedIds, const QStringList& customNames, const Units& units)
{
    FoundTests out = listHeader(find, customNames, units);
    std::array<int, 5> shown {};
    // at[i] is the result column of shown column i, or -1 for "[Not Used]", whose cells stay
    // empty.
    std::array<int, 5> at {};
    for (size_t i = 0; i < 5; ++i) {
        shown[i] = clampField(find.ShCol[i], kColumnFieldCount);
        auto it = std::find(query.fields.begin(), query.fields.end(), shown[i]);
        at[i] = shown[i] == 0 || it == query.fields.end() ? -1 : int(it - query.fields.begin());
    }
    // When the query carries an error, only the header comes back.
    if (!query.ok())
        return out;
    db::Statement st = db.prepare(query.sql);
    // Placeholders are numbered from 1.
    for (int i = 0; i < query.values.size(); ++i)
        st.bind(i + 1, query.values[i]);
    DayTexts days;
    out.rows.reserve(1024);
    while (st.next()) {
        // The cap is checked before a row is read, so at most kRowCap rows are kept, and truncated
        // is set only when another row exists.
        if (int(out.rows.size()) >= kRowCap) {
            out.truncated = true;
            break;
        }
        const db::Row row = st.row();
        FoundTest t;
        // A null id reads as -1.
        t.id = int32_t(row.int64At(query.idColumn, -1));
        t.loaded = IsTestLoaded(loadedIds, t.id);
        for (size_t i = 0; i < 5; ++i)
            if (at[i] >= 0)
                t.texts[i] = cellText(shown[i], row, at[i], units, days);
        out.rows.push_back(std::move(t));
    }
    return out;
}

// Notes are read as nine fixed-width lines of 57 characters, trailing spaces removed, each ending
// in CRLF. A missing test or a database error gives an empty string.
QString ShowTestNotes(db::Database& db, int32_t id)
{
    try {
        db::CachedStatement st = db.cached(QStringLiteral("SELECT Notes FROM TblTest WHERE ID = ?"));
        st->bindAll(id);
        if (!st->next())
            return {};
        const QString notes = st->row().readText(QStringLiteral("Notes"));
        QString out;
        // Short notes still yield nine lines, the rest empty.
        for (int i = 0; i < 9; ++i) {
            QString line = notes.mid(i * 57, 57);
            while (line.endsWith(u' '))
                line.chop(1);
            out += line + QStringLiteral("\r\n");
        }
        return out;
    } catch (const db::DbError&) {
        return {};
    }
}

// Only loaded tests marked InDB add their stored id. The lists are counted from 1.
std::set<int32_t> loadedTestIds(const AppState& st)
{
    std::set<int32_t> ids;
    for (const LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests })
        for (int i = 1; i <= list->count(); ++i)
            if (list->test(i).InDB)
                ids.insert(list->test(i).TestID);
    return ids;
}

bool IsTestLoaded(const std::set<int32_t>& loadedIds, int32_t id)
{
    return loadedIds.count(id) != 0;
}

} // namespace parvane::database
