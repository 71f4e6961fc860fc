/*
 * Describes every table of the test database as lists of comma-separated field and index
 * definition strings, built once on first use, and parses those strings into FieldDef and IndexDef
 * values. Each builder helper encodes one kind of field as eight items: name, type, attributes,
 * required flag, ordinal, default, size and zero-length flag, with "x" where an item does not
 * apply. tableDefs finds a table's strings by name, and testTables and setupTables name two groups
 * of tables. parseTableDefs turns one table's strings into a TableDef through AddFieldFromDef and
 * AddIndexFromDef.
 */
#include "database/SchemaDefs.h"

#include <QRegularExpression>

namespace parvane::database {

using namespace parvane::db;

namespace {

// Builders of definition strings, one per kind of field.
QString numeric(const QString& name, int type, int ord, bool required = false)
{
    // Required fields carry "T" in the fourth item, and every numeric field gets a default of 0;
    // for example numeric("ItemNo", dbByte, 2, true) gives "ItemNo,<dbByte>,1,T,2,0,x,x".
    return QStringLiteral("%1,%2,1,%3,%4,0,x,x").arg(name).arg(type).arg(required ? "T" : "F").arg(ord);
}
QString boolean(const QString& name, int ord)
{
    // Boolean and date fields leave the default, size and zero-length items as "x".
    return QStringLiteral("%1,1,1,F,%2,x,x,x").arg(name).arg(ord);
}
QString date(const QString& name, int ord)
{
    return QStringLiteral("%1,8,1,F,%2,x,x,x").arg(name).arg(ord);
}
QString text(const QString& name, int size, int ord)
{
    // The size goes in the seventh item and zero-length text is allowed, so text("Name", 30, 2)
    // gives "Name,10,2,F,2,x,30,T".
    return QStringLiteral("%1,10,2,F,%2,x,%3,T").arg(name).arg(ord).arg(size);
}
QString memo(const QString& name, int ord)
{
    return QStringLiteral("%1,12,2,F,%2,x,x,T").arg(name).arg(ord);
}
QString autoKey(int ord)
{
    // The key is always named ID, and its default item is empty rather than "x".
    return QStringLiteral("ID,4,17,F,%1,,x,x").arg(ord);
}

// name1 .. nameN of one numeric type from `firstOrd` on.
void series(QStringList& out, const QString& stem, int count, int type, int firstOrd)
{
    // For example, series(f, "Lift", 24, dbSingle, 42) adds Lift1 at ordinal 42 through Lift24 at
    // 65.
    for (int n = 1; n <= count; ++n)
        out << numeric(stem + QString::number(n), type, firstOrd + n - 1);
}

// The forty valve and port geometry fields shared by the test tables (prefix
// "Head") and TblHead (no prefix).
void headBlock(QStringList& out, const QString& prefix, int firstOrd)
{
    struct Item {
        const char* name;
        int type;
    };
    static const Item side[] = {
        { "Per", dbByte },
        { "VDia", dbSingle },
        { "StemDia", dbSingle },
        { "ProfileDia", dbSingle },
        { "SeatAngle", dbSingle },
        { "SeatWidth", dbSingle },
        { "InnerDia", dbSingle },
        { "XArea1", dbSingle },
        { "XArea2", dbSingle },
        { "XArea3", dbSingle },
        { "XArea4", dbSingle },
        { "ProfileTaper", dbSingle },
        { "ProfileLength", dbSingle },
        { "BackcutWidth", dbSingle },
        { "BackcutAngle", dbSingle },
        { "BackAngle", dbSingle },
        { "BackRadius", dbSingle },
        { "Margin", dbSingle },
        { "EdgeRadius", dbSingle },
        { "Edge", dbByte },
    };
    // Ordinals run on across both sides, forty in all: starting at 2, the block takes 2..41, which
    // is why several test tables resume at 42.
    int ord = firstOrd;
    for (const char* s : { "Intake", "Exhaust" }) {
        for (const Item& i : side) {
            int type = i.type;
            if (QLatin1String(s) == QLatin1String("Exhaust")
                && QLatin1String(i.name) == QLatin1String("ProfileTaper"))
                type = dbLong; // Long on the exhaust side only, as the stored files have it
            out << numeric(prefix + s + i.name, type, ord++);
        }
    }
}

void customTexts(QStringList& out, int firstOrd)
{
    // Adds CustomA..CustomZ: 26 text fields of 12 characters on consecutive ordinals.
    for (int i = 0; i < 26; ++i)
        out << text(QStringLiteral("Custom") + QChar('A' + i), 12, firstOrd + i);
}

// Each index string is a name, two T/F flags and a field. Header tables get a PrimaryKey and a
// TestID index, while row tables get only a TestID index with both flags F.
const QStringList kHeaderIndexes
    = { QStringLiteral("PrimaryKey,T,T,TestID"), QStringLiteral("TestID,F,T,TestID") };
const QStringList kRowIndexes = { QStringLiteral("TestID,F,F,TestID") };

std::vector<TableDefs> buildAll()
{
    const QString head = QStringLiteral("Head");
    std::vector<TableDefs> all;

    { // TblAutoByLift
        // TblAutoByLift has TestID at 1, the head block at 2..41 and Lift1..Lift24 at 42..65;
        // TblByDepr repeats this layout with Depr.
        QStringList f { numeric("TestID", dbLong, 1, true) };
        headBlock(f, head, 2);
        series(f, "Lift", 24, dbSingle, 42);
        all.push_back({ "TblAutoByLift", f, kHeaderIndexes });
    }
    { // TblByDepr
        QStringList f { numeric("TestID", dbLong, 1, true) };
        headBlock(f, head, 2);
        series(f, "Depr", 24, dbSingle, 42);
        all.push_back({ "TblByDepr", f, kHeaderIndexes });
    }
    { // TblByLiftOrDeprData
        QStringList f { numeric("TestID", dbLong, 1, true), numeric("ItemNo", dbByte, 2, true) };
        int ord = 3;
        // Ordinals continue without gaps: Lift..ActualDepr take 3..7, Range takes 8 and
        // Mano..TumbleRight take 9..15.
        for (const char* n : { "Lift", "Temperature1", "Temperature2", "Depr", "ActualDepr" })
            f << numeric(n, dbSingle, ord++);
        f << numeric("Range", dbInteger, ord++);
        for (const char* n : { "Mano", "CCFM", "ACFM", "Swirl", "Aux", "TumbleLeft", "TumbleRight" })
            f << numeric(n, dbSingle, ord++);
        all.push_back({ "TblByLiftOrDeprData", f, kRowIndexes });
    }
    { // TblByLiftPitotData
        // Unlike the other row tables, TestID and ItemNo are not marked required here.
        QStringList f { numeric("TestID", dbLong, 1), numeric("ItemNo", dbByte, 2) };
        series(f, "Pitot", 12, dbSingle, 3);
        all.push_back({ "TblByLiftPitotData", f, kRowIndexes });
    }
    { // TblCarbData
        QStringList f { numeric("TestID", dbLong, 1, true), numeric("VenturiID", dbLong, 2, true) };
        int ord = 3;
        // Temperature1..ActualDepr take 3..6, Range takes 7 and Mano..Booster take 8..13.
        for (const char* n : { "Temperature1", "Temperature2", "Depr", "ActualDepr" })
            f << numeric(n, dbSingle, ord++);
        f << numeric("Range", dbInteger, ord++);
        for (const char* n : { "Mano", "CCFM", "ACFM", "Swirl", "Aux", "Booster" })
            f << numeric(n, dbSingle, ord++);
        all.push_back({ "TblCarbData", f, kRowIndexes });
    }
    // The eight venturi and booster sizes are shared by TblCarbDef (ordinals 11..18) and
    // TblCarbTest (ordinals 17..24).
    const char* carbSizes[] = { "PrimaryVenturi", "PrimaryBody", "PrimaryBoosterID", "PrimaryBoosterOD",
        "SecondaryVenturi", "SecondaryBody", "SecondaryBoosterID", "SecondaryBoosterOD" };
    { // TblCarbDef
        QStringList f { autoKey(1), text("Description", 25, 2), text("Mfg", 20, 3), text("ModelNo", 20, 4),
            text("SerialNo", 20, 5), numeric("Venturis", dbInteger, 6), numeric("Restrictor", dbSingle, 7),
            boolean("JetMethod", 8), numeric("JetSize", dbSingle, 9), numeric("AirBleed", dbSingle, 10) };
        int ord = 11;
        for (const char* n : carbSizes)
            f << numeric(n, dbSingle, ord++);
        all.push_back({ "TblCarbDef", f,
            { "ID,F,F,ID", "PrimaryBoosterID,F,F,PrimaryBoosterID", "PrimaryKey,T,T,ID",
                "SecondaryBoosterID,F,F,SecondaryBoosterID" } });
    }
    { // TblCarbTest
        QStringList f { numeric("TestID", dbLong, 1, true) };
        // Depr1..Depr6 take 6..11, then Venturis..AirBleed take 12..16 and the carb sizes start at
        // 17.
        series(f, "Depr", 6, dbSingle, 6);
        f << numeric("Venturis", dbInteger, 12) << numeric("Restrictor", dbSingle, 13)
          << boolean("JetMethod", 14) << numeric("JetSize", dbSingle, 15)
          << numeric("AirBleed", dbSingle, 16);
        int ord = 17;
        for (const char* n : carbSizes)
            f << numeric(n, dbSingle, ord++);
        all.push_back({ "TblCarbTest", f,
            { "PrimaryBoosterID,F,F,PrimaryBoosterID", "PrimaryBoosterID1,F,F,SecondaryBoosterID",
                "PrimaryKey,T,T,TestID", "TestID,F,T,TestID" } });
    }
    { // TblCfmByKbd
        QStringList f { numeric("TestID", dbLong, 1, true), numeric("PitotPerLift", dbByte, 2) };
        // Here the head block follows PitotPerLift, so it takes 3..42.
        headBlock(f, head, 3);
        all.push_back({ "TblCfmByKbd", f, kHeaderIndexes });
    }
    all.push_back({ "TblCompatible", { numeric("Version", dbLong, 1) }, {} });
    all.push_back({ "TblCustomer",
        { autoKey(1), text("Name", 30, 2), text("Phone", 25, 3), text("Fax", 25, 4), text("Extra1", 40, 5),
            text("Extra2", 40, 6), boolean("Inactive", 7) },
        { "CName,F,F,Name", "PrimaryKey,T,T,ID" } });
    all.push_back({ "TblCustomNames", { numeric("ItemNo", dbByte, 1), text("Name", 20, 2) }, {} });
    { // TblHead
        QStringList f { autoKey(1), text("Description", 25, 2), text("Mfg", 20, 3), text("ModelNo", 20, 4),
            text("SerialNo", 20, 5) };
        // TblHead carries the same forty fields without the "Head" prefix at 6..45, followed by
        // Locked at 46.
        headBlock(f, QString(), 6);
        f << boolean("Locked", 46);
        all.push_back({ "TblHead", f, { "ID,F,F,ID", "PrimaryKey,T,T,ID" } });
    }
    { // TblManualByLift
        QStringList f { numeric("TestID", dbLong, 1, true), boolean("UseLDRatio", 2),
            numeric("PitotPerLift", dbByte, 3) };
        // The head block takes 4..43, after UseLDRatio and PitotPerLift, and Lift1..Lift24 take
        // 44..67.
        headBlock(f, head, 4);
        series(f, "Lift", 24, dbSingle, 44);
        all.push_back({ "TblManualByLift", f, kHeaderIndexes });
    }
    { // TblMapDef
        // The key takes ordinal 0 and the plane fields start at 35, interleaved per plane:
        // PlaneKind1, PlaneRows1, PlaneCols1, PlaneKind2 ... PlaneCols10 take 35..64.
        QStringList f { autoKey(0) };
        int ord = 35;
        for (int n = 1; n <= 10; ++n)
            for (const char* stem : { "PlaneKind", "PlaneRows", "PlaneCols" })
                f << numeric(stem + QString::number(n), dbLong, ord++);
        all.push_back({ "TblMapDef", f, { "ID,F,F,ID", "PrimaryKey,T,T,ID" } });
    }
    // TblOperator has no ID field: both of its indexes are on Name, and Inactive takes ordinal 3.
    all.push_back({ "TblOperator", { text("Name", 25, 1), boolean("Inactive", 3) },
        { "ID,F,T,Name", "PrimaryKey,T,T,Name" } });
    { // TblDuctgrid
        QStringList f { numeric("TestID", dbLong, 1, true) };
        headBlock(f, head, 2);
        // Five series of ten follow the head block: Kind 42..51, RowWall 52..61, ColCenter 62..71,
        // Temperature 72..81 and Depr 82..91.
        series(f, "Kind", 10, dbByte, 42);
        series(f, "RowWall", 10, dbByte, 52);
        series(f, "ColCenter", 10, dbByte, 62);
        series(f, "Temperature", 10, dbSingle, 72);
        series(f, "Depr", 10, dbSingle, 82);
        all.push_back({ "TblDuctgrid", f, kHeaderIndexes });
    }
    all.push_back({ "TblDuctgridData",
        { numeric("TestID", dbLong, 1, true), numeric("PlaneNo", dbByte, 2, true),
            numeric("Region", dbByte, 3), numeric("Speed", dbSingle, 4), numeric("Mano", dbSingle, 5) },
        kRowIndexes });
    { // TblTest
        QStringList f { autoKey(1), numeric("TestKind", dbInteger, 2, true), text("TestName", 20, 3),
            text("Dummy", 1, 4), numeric("PlotColor", dbLong, 5), boolean("IsIntake", 6),
            numeric("CylinderNo", dbByte, 7), text("HeadDescription", 25, 8), text("HeadMfg", 20, 9),
            text("HeadModelNo", 20, 10), text("HeadSerialNo", 20, 11), numeric("CustomerID", dbLong, 12),
            date("Date", 13), text("Time", 8, 14), text("Operator", 25, 15), memo("Notes", 16) };
        int ord = 17;
        // AvgCFM..DryBulb take 17..23, so the flags and settings that follow resume at 24.
        for (const char* n : { "AvgCFM", "MaxCFM", "Leakage", "Barometer", "Humidity", "WetBulb", "DryBulb" })
            f << numeric(n, dbSingle, ord++);
        f << boolean("UseRH", 24) << boolean("WeatherCorrectSF", 25) << boolean("SwirlOn", 26)
          << numeric("StdFlowMethod", dbLong, 27) << numeric("FudgeFactor", dbSingle, 28)
          << numeric("BenchBrand", dbLong, 29);
        // BCalIntake1..12 take 30..41 and BCalExhaust1..12 take 42..53, so the custom texts take
        // 54..79 and TumbleOn takes 80.
        series(f, "BCalIntake", 12, dbSingle, 30);
        series(f, "BCalExhaust", 12, dbSingle, 42);
        customTexts(f, 54);
        f << boolean("TumbleOn", 80);
        all.push_back({ "TblTest", f,
            { "CustomerID,F,F,CustomerID", "Date,F,F,Date", "ID,F,T,ID", "PrimaryKey,T,T,ID" } });
    }
    { // TblTestSetups
        QStringList f { autoKey(1), numeric("TestKind", dbLong, 2), text("TestName", 20, 3),
            numeric("HeadID", dbLong, 4), numeric("CarbID", dbLong, 5), numeric("MapID", dbLong, 6) };
        // Lift1..Lift24 take 7..30, the flags and settings take 31..38 and CustomA..CustomZ take
        // 39..64, then Locked takes 65 and TumbleOn 66.
        series(f, "Lift", 24, dbSingle, 7);
        f << boolean("IsIntake", 31) << boolean("UseLDRatio", 32) << boolean("SwirlOn", 33)
          << boolean("WeatherCorrect", 34) << numeric("StdFlowMethod", dbLong, 35)
          << numeric("PitotPerLift", dbInteger, 36) << numeric("FudgeFactor", dbSingle, 37)
          << numeric("Leakage", dbSingle, 38);
        customTexts(f, 39);
        f << boolean("Locked", 65) << boolean("TumbleOn", 66);
        all.push_back({ "TblTestSetups", f, { "ID,F,F,ID", "PrimaryKey,T,T,ID", "TestName,F,F,TestName" } });
    }
    return all;
}

// The number a text starts with ("0", "-1.5abc"); 0 when none.
double leadingNumber(const QString& text)
{
    // Matches optional leading whitespace and a sign, then digits with an optional fraction or a
    // bare fraction, then an optional exponent: " 3.2e2x" gives 320 and "x" gives 0.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

} // namespace

const std::vector<TableDefs>& allTableDefs()
{
    // The list is built on the first call and shared by every later caller.
    static const std::vector<TableDefs> all = buildAll();
    return all;
}

const TableDefs& tableDefs(const QString& name)
{
    // A linear search by exact, case-sensitive name; a name not in the list throws DbError instead
    // of returning.
    for (const TableDefs& t : allTableDefs())
        if (t.name == name)
            return t;
    throw DbError(3265, QStringLiteral("Table '%1' is not one of the test database's tables.").arg(name));
}

const QStringList& testTables()
{
    // TblCustomer and TblCompatible appear both in this list and in setupTables.
    static const QStringList t = { "TblAutoByLift", "TblByDepr", "TblByLiftOrDeprData", "TblByLiftPitotData",
        "TblCarbData", "TblCarbTest", "TblCfmByKbd", "TblCompatible", "TblCustomer", "TblManualByLift",
        "TblDuctgrid", "TblDuctgridData", "TblTest" };
    return t;
}

const QStringList& setupTables()
{
    static const QStringList t = { "TblTestSetups", "TblMapDef", "TblHead", "TblCustomNames", "TblCustomer",
        "TblCompatible", "TblCarbDef", "TblOperator" };
    return t;
}

FieldDef parseFieldDef(const QString& def)
{
    const QStringList item = def.split(QLatin1Char(','));
    // Exactly eight items are required and any other count throws, so no item may itself contain a
    // comma.
    if (item.size() != 8)
        throw DbError(kErrBadDefString, QStringLiteral("Bad Table Def String"));
    FieldDef f;
    f.name = item[0];
    // Numeric items are read through leadingNumber, so "x" or other non-numeric text reads as 0
    // instead of failing.
    f.type = int(leadingNumber(item[1]));
    f.attributes = int(leadingNumber(item[2]));
    // Only an exact "T" sets the flag; anything else, "x" included, means false.
    f.required = item[3] == QLatin1String("T");
    f.ordinal = int(leadingNumber(item[4]));
    // Only text fields read a size, and text and memo fields read the zero-length flag. Every
    // other type except boolean, date and auto-increment reads its default from the sixth item.
    if (f.type == dbText) {
        f.size = int(leadingNumber(item[6]));
        f.allowZeroLength = item[7] == QLatin1String("T");
    } else if (f.type == dbMemo) {
        f.allowZeroLength = item[7] == QLatin1String("T");
    } else if (f.type != dbBoolean && f.type != dbDate && !f.isAutoIncrement()) {
        f.defaultValue = leadingNumber(item[5]);
    }
    return f;
}

IndexDef parseIndexDef(const QString& def)
{
    const QStringList item = def.split(QLatin1Char(','));
    if (item.size() != 4)
        throw DbError(kErrBadDefString, QStringLiteral("Bad Index Def String"));
    // Each flag is true only for an exact "T".
    return { item[0], item[1] == QLatin1String("T"), item[2] == QLatin1String("T"), item[3] };
}

TableDef parseTableDefs(const TableDefs& defs)
{
    TableDef t;
    t.name = defs.name;
    // Fields and indexes are appended in list order, and the ordinal is stored, not used to sort.
    // A malformed string throws out of this function, so no partial TableDef is returned.
    for (const QString& f : defs.fields)
        AddFieldFromDef(f, t);
    for (const QString& i : defs.indexes)
        AddIndexFromDef(i, t);
    return t;
}

void AddFieldFromDef(const QString& def, TableDef& table)
{
    table.fields.push_back(parseFieldDef(def));
}
void AddIndexFromDef(const QString& def, TableDef& table)
{
    table.indexes.push_back(parseIndexDef(def));
}

} // namespace parvane::database
