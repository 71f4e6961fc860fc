/*
 * Stores flow tests in a database file, reads them back, deletes them and resolves customer names.
 * A test has one TblTest row keyed by its ID, one header row in a table chosen by its kind, and
 * rows in row tables linked by TestID and kept in rowid order. The row tables hold lift or
 * depression points, pitot readings, carburetor points or port-map regions. SaveTest writes all of
 * these inside one transaction, overwriting existing rows in place and deleting the ones the new
 * data no longer uses. ReadTest reads the same tables in the same order and then computes standard
 * flow; the test holds its date as fractional days counted from kDayZero.
 */
#include "database/TestStore.h"

#include "core/db/RowUpdate.h"
#include "database/CarbFields.h"
#include "database/HeadFields.h"
#include "model/ErrorTrace.h"
#include "model/FlowCalc.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace parvane::database {

using namespace parvane::db;

namespace {

const QDate kDayZero(1899, 12, 30);

// Turns a day count into a date and time: the whole part is days after kDayZero and the fraction
// is the time of day, rounded to the second. Example: 1.25 gives the day after kDayZero at 06:00.
// Example: -0.25 floors to -1 with fraction 0.75, giving 18:00 on the day before kDayZero.
QDateTime daysToDateTime(double days)
{
    // Non-finite counts and counts beyond three million days in either direction fall back to
    // kDayZero itself.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        days = 0.0;
    const double whole = std::floor(days);
    const auto secs = qint64(std::llround((days - whole) * 86400.0));
    return QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addSecs(secs);
}

double dateTimeToDays(const QDateTime& dt)
{
    // Inverse of daysToDateTime, to the millisecond: 06:00 on the day after kDayZero gives 1 +
    // 21600000/86400000 = 1.25.
    return double(kDayZero.daysTo(dt.date())) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

const QDateTime kDefaultDate(QDate(1980, 1, 1), QTime(0, 0));

// The key of the test's first row in a header table, if any.
std::optional<qint64> headerRowId(Database& db, const QString& table, qint32 id)
{
    // The lowest rowid wins when a test has several rows in the table; an invalid result means the
    // test has none.
    const QVariant v = db.scalar(
        QStringLiteral("SELECT rowid FROM %1 WHERE TestID = ? ORDER BY rowid LIMIT 1").arg(table), id);
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

using Values = ColumnValues;

// Adds a row of `values`, or overwrites the row with key `rowId`.
qint64 writeRow(Database& db, const QString& table, const Values& values, std::optional<qint64> rowId)
{
    QStringList names;
    for (const auto& v : values)
        names << v.first;
    if (rowId) {
        updateRow(db, table, values, QStringLiteral("rowid"), *rowId);
        return *rowId;
    }
    Statement st
        = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, names.join(QStringLiteral(", ")),
                             QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    int i = 0;
    for (const auto& v : values)
        st.bind(++i, v.second);
    st.execute();
    return db.lastInsertId();
}

// One column of a row table: the column, the data id behind it, whether it is
// a whole-number column, and its read default.
struct RowColumn {
    // Column name; it must outlive the RowColumn, which is why pitotColumns keeps its names in a
    // static.
    const char* name;
    // Data id passed to FlowTest::FlowData / setFlowData for this column.
    int id;
    bool whole;
    // Written as an integer when `whole`; read back as `def` when the column is absent or has no
    // value.
    float def;
};

// Order matters: it is the binding order in writeTestRows and the index order of the 13-float
// array in readByLiftOrDeprData.
const std::vector<RowColumn> kLiftRowColumns = {
    { "Lift", 1, false, 0 },
    { "Temperature1", 31, false, 70 },
    { "Temperature2", 32, false, 70 },
    { "Depr", 4, false, 28 },
    { "ActualDepr", 5, false, 28 },
    { "Range", 36, true, 1 },
    { "Mano", 37, false, 0 },
    { "CCFM", 3, false, 0 },
    { "ACFM", 2, false, 0 },
    { "Swirl", 6, false, 0 },
    { "Aux", 30, false, 0 },
    { "TumbleLeft", 74, false, 0 },
    { "TumbleRight", 75, false, 0 },
};

// Twelve entries, matching the 12-float arrays that ReadTest fills for carburetor rows.
const std::vector<RowColumn> kCarbRowColumns = {
    { "VenturiID", 1, true, 0 },
    { "Temperature1", 31, false, 70 },
    { "Temperature2", 32, false, 70 },
    { "Depr", 4, false, 20.4f },
    { "ActualDepr", 5, false, 20.4f },
    { "Range", 36, true, 1 },
    { "Mano", 37, false, 0 },
    { "CCFM", 3, false, 0 },
    { "ACFM", 2, false, 0 },
    { "Swirl", 6, false, 0 },
    { "Aux", 30, false, 0 },
    { "Booster", 7, false, 0 },
};

std::vector<RowColumn> pitotColumns()
{
    // Static storage keeps the byte arrays alive, so the constData pointers placed in the returned
    // columns stay valid after each call.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> n;
        for (int i = 1; i <= 12; ++i)
            n.push_back("Pitot" + QByteArray::number(i));
        return n;
    }();
    std::vector<RowColumn> c;
    for (int i = 0; i < 12; ++i)
        c.push_back({ names[size_t(i)].constData(), 8 + i, false, 0 });
    return c;
}

QVariant columnValue(const RowColumn& c, float v)
{
    // Rounds half away from zero, so 2.5 is stored as 3 and -2.5 as -3; a non-finite value is
    // stored as 0.
    if (c.whole)
        return QVariant(qint64(std::llround(std::isfinite(v) ? double(v) : 0.0)));
    return QVariant(double(v));
}

// Rewrites the test's rows of one row table in place: the existing rows in
// rowid order are overwritten one by one, further rows appended, and the rows
// left over deleted. Both statements are prepared once.
class RowTableWriter {
public:
    // Collects the test's existing rowids in ascending order before anything is written. With
    // columns {A, B} the update reads "UPDATE T SET TestID = ?, A = ?, B = ? WHERE rowid = ?" and
    // the insert reads "INSERT INTO T (TestID, A, B) VALUES (?, ?, ?)".
    RowTableWriter(Database& db, const QString& table, qint32 testId, const QStringList& columns)
        : db_(db)
        , table_(table)
        , testId_(testId)
    {
        Statement ids
            = db.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE TestID = ? ORDER BY rowid").arg(table));
        ids.bind(1, testId);
        while (ids.next())
            existing_.push_back(ids.row().int64At(0));
        update_ = db.prepare(QStringLiteral("UPDATE %1 SET TestID = ?, %2 = ? WHERE rowid = ?")
                                 .arg(table, columns.join(QStringLiteral(" = ?, "))));
        insert_ = db.prepare(QStringLiteral("INSERT INTO %1 (TestID, %2) VALUES (?%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")),
                                     QStringLiteral(", ?").repeated(columns.size())));
        count_ = int(columns.size());
    }

    // `values` in the order of the columns given to the constructor.
    template <class Fill> void write(Fill&& bindValues)
    {
        // Each call takes the next existing rowid until they run out, and inserts after that.
        const bool overwrite = next_ < existing_.size();
        Statement& st = overwrite ? update_ : insert_;
        // Reset clears the previous execution so that the same prepared statement can be reused
        // for every row.
        st.reset();
        st.bind(1, testId_);
        // The callback binds the columns from placeholder 2 on, in constructor order; TestID
        // always takes placeholder 1.
        bindValues(st, 2);
        if (overwrite)
            st.bind(count_ + 2, existing_[next_++]);
        st.execute();
    }

    // Must follow the last write, or stale rows stay behind. Because existing_ is ascending, every
    // rowid not yet overwritten is at least existing_[next_], so one range delete removes them
    // all.
    void finish()
    {
        if (next_ >= existing_.size())
            return;
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE TestID = ? AND rowid >= ?").arg(table_), testId_,
            existing_[next_]);
    }

private:
    Database& db_;
    QString table_;
    qint32 testId_;
    std::vector<qint64> existing_;
    size_t next_ = 0;
    Statement update_;
    Statement insert_;
    int count_ = 0;
};

QStringList namesOf(const std::vector<RowColumn>& cols)
{
    QStringList n;
    for (const RowColumn& c : cols)
        n << QLatin1String(c.name);
    return n;
}

void writeTestRows(
    Database& db, const FlowTest& t, const QString& table, const std::vector<RowColumn>& cols, bool itemNo)
{
    QStringList names = namesOf(cols);
    if (itemNo)
        names.prepend(QStringLiteral("ItemNo"));
    RowTableWriter w(db, table, t.TestID, names);
    // One row per record, numbered from 1.
    for (int r = 1; r <= t.Records(); ++r) {
        w.write([&](Statement& st, int i) {
            if (itemNo)
                st.bind(i++, std::min(r, 255));
            for (const RowColumn& c : cols)
                st.bind(i++, columnValue(c, t.FlowData(r, c.id)));
        });
    }
    w.finish();
}

void deleteRowsOf(Database& db, const QString& table, qint32 id)
{
    db.execute(QStringLiteral("DELETE FROM %1 WHERE TestID = ?").arg(table), id);
}

const QStringList& headerTables()
{
    // Every header table a kind can use; SaveTest and DeleteTest clear the ones a test no longer
    // needs.
    static const QStringList t
        = { "TblAutoByLift", "TblByDepr", "TblManualByLift", "TblCfmByKbd", "TblCarbTest", "TblDuctgrid" };
    return t;
}
const QStringList& rowTables()
{
    static const QStringList t
        = { "TblByLiftOrDeprData", "TblByLiftPitotData", "TblCarbData", "TblDuctgridData" };
    return t;
}

// Row tables a kind stores into.
QStringList rowTablesOfKind(const TestCondition& c)
{
    // The pitot table is kept only while hasPitotRows holds, so SaveTest deletes a test's pitot
    // rows once its pitot setting no longer calls for them.
    switch (c.Kind) {
    case testkind::ByLiftAuto:
    case testkind::ByDepression:
        return { "TblByLiftOrDeprData" };
    case testkind::ByLiftManual:
    case testkind::CalcByLift:
    case testkind::ByLiftKeyedIn:
        return hasPitotRows(c) ? QStringList { "TblByLiftOrDeprData", "TblByLiftPitotData" }
                               : QStringList { "TblByLiftOrDeprData" };
    case testkind::Carburetor:
        return { "TblCarbData" };
    case testkind::PortMap:
        return { "TblDuctgridData" };
    default:
        return {};
    }
}

void addHead(Values& v, const TestCondition& c)
{
    for (const HeadField& f : headFields()) {
        const float x = f.get(c);
        // Byte and long fields are rounded to whole numbers; the others are stored as real
        // numbers.
        if (f.isByte || f.isLong)
            v.emplace_back(QStringLiteral("Head") + f.name, qint64(std::llround(x)));
        else
            v.emplace_back(QStringLiteral("Head") + f.name, double(x));
    }
}

// Column names built once: "Head" + field, "BCalIntake1".., "CustomA"..
const std::array<QString, 40>& headColumns()
{
    // Assumes headFields() has at least 40 entries; readHead indexes both lists with the same
    // positions.
    static const std::array<QString, 40> names = [] {
        std::array<QString, 40> n;
        for (size_t i = 0; i < 40; ++i)
            n[i] = QStringLiteral("Head") + headFields()[i].name;
        return n;
    }();
    return names;
}

// Column names "<stem>0" … "<stem>26", built once per stem a caller names.
template <const char* Stem> const QString& numbered(int i)
{
    static const std::array<QString, 27> names = [] {
        std::array<QString, 27> n;
        for (int k = 0; k <= 26; ++k)
            n[size_t(k)] = QLatin1String(Stem) + QString::number(k);
        return n;
    }();
    return names[size_t(i)];
}

// Arrays with linkage, so their addresses can serve as template arguments to numbered and
// readSeries.
constexpr char kLift[] = "Lift";
constexpr char kDepr[] = "Depr";
constexpr char kBCalIntake[] = "BCalIntake";
constexpr char kBCalExhaust[] = "BCalExhaust";

QString customColumn(int i)
{
    // Entry 0 stays empty; k maps to "Custom" plus the k-th capital letter, so 3 gives CustomC.
    static const std::array<QString, 27> names = [] {
        std::array<QString, 27> n;
        for (int k = 1; k <= 26; ++k)
            n[size_t(k)] = QStringLiteral("Custom") + QChar(64 + k);
        return n;
    }();
    return names[size_t(i)];
}

void readHead(const Row& row, TestCondition& c)
{
    for (size_t i = 0; i < 40; ++i) {
        const HeadField& f = headFields()[i];
        const QString& col = headColumns()[i];
        // Each field keeps its test default when its column is missing, read with the same type
        // used by addHead.
        if (f.isByte)
            f.set(c, row.readByte(col, quint8(f.testDefault)));
        else if (f.isLong)
            f.set(c, float(row.readLong(col, qint32(f.testDefault))));
        else
            f.set(c, row.readSingle(col, f.testDefault));
    }
}

void addSeries(Values& v, const QString& stem, int count, const TestCondition& c)
{
    // The values come from the condition's Lift series whatever the stem, mirroring readSeries,
    // which writes back through setLift.
    for (int n = 1; n <= count; ++n)
        v.emplace_back(stem + QString::number(n), double(c.Lift(n)));
}

template <const char* Stem> void readSeries(const Row& row, int count, TestCondition& c)
{
    for (int n = 1; n <= count; ++n)
        c.setLift(n, row.readSingle(numbered<Stem>(n), 0.0f));
}

Values tblTestValues(const FlowTest& t)
{
    const TestCondition& c = t.Condition;
    Values v;
    v.reserve(90);
    // Column names and value types here must match what readTblTest reads back.
    v.emplace_back("TestKind", qint64(c.Kind));
    v.emplace_back("TestName", t.Name());
    v.emplace_back("HeadDescription", c.HeadDescription);
    v.emplace_back("HeadMfg", c.HeadMfg);
    v.emplace_back("HeadModelNo", c.HeadModelNo);
    v.emplace_back("HeadSerialNo", c.HeadSerialNo);
    v.emplace_back("IsIntake", QVariant(c.IsIntake));
    v.emplace_back("CylinderNo", qint64(c.CylinderNo));
    v.emplace_back("CustomerID", qint64(t.CustomerID));
    // The date is stored as text built from the day count; readTblTest reads it back with
    // readDate.
    v.emplace_back("Date", dateToText(daysToDateTime(c.TheDate)));
    // Only the first eight characters of the time are stored.
    v.emplace_back("Time", c.TheTime.left(8));
    v.emplace_back("Operator", t.Operator);
    v.emplace_back("PlotColor", qint64(t.PlotColor));
    v.emplace_back("Notes", t.FullLineNotes());
    v.emplace_back("AvgCFM", double(t.AvgCfm));
    v.emplace_back("MaxCFM", double(t.MaxCfm));
    v.emplace_back("Leakage", double(c.Leakage));
    v.emplace_back("Barometer", double(c.Barometer));
    v.emplace_back("Humidity", double(c.Humidity));
    v.emplace_back("WetBulb", double(c.WetBulb));
    v.emplace_back("DryBulb", double(c.DryBulb));
    v.emplace_back("UseRH", QVariant(c.HumidityMethod));
    v.emplace_back("WeatherCorrectSF", QVariant(c.WeatherCorrection));
    v.emplace_back("StdFlowMethod", qint64(c.StdFlowMethod));
    // SwirlTumble 1 sets SwirlOn and 2 sets TumbleOn; any other value stores both as false.
    v.emplace_back("SwirlOn", QVariant(c.SwirlTumble == 1));
    v.emplace_back("TumbleOn", QVariant(c.SwirlTumble == 2));
    v.emplace_back("FudgeFactor", double(c.FudgeFactor));
    v.emplace_back("BenchBrand", qint64(t.BenchKind));
    for (int i = 1; i <= 12; ++i)
        v.emplace_back(QStringLiteral("BCalIntake%1").arg(i), double(t.IntakeRangeCal(i)));
    for (int i = 1; i <= 12; ++i)
        v.emplace_back(QStringLiteral("BCalExhaust%1").arg(i), double(t.ExhaustRangeCal(i)));
    for (int i = 1; i <= 26; ++i)
        v.emplace_back(QStringLiteral("Custom") + QChar(64 + i), c.CustomData(i));
    return v;
}

// CustomerID is read as text and turned into a whole number; empty is "no customer".
qint32 wholeNumberFromText(const QString& text, qint32 def)
{
    bool ok = false;
    // Example: " 12.6 " gives 13, and "1e12" is clamped to INT32_MAX. Empty or non-numeric text,
    // infinity and NaN all give `def`.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return def;
    return qint32(std::clamp(std::llround(d), qint64(INT32_MIN), qint64(INT32_MAX)));
}

void readTblTest(const Row& row, FlowTest& t)
{
    TestCondition& c = t.Condition;
    // Kind is read first; ReadTest later picks the header table from it.
    c.Kind = row.readInteger("TestKind", -1);
    t.setName(row.readText("TestName"));
    c.HeadDescription = row.readText("HeadDescription");
    c.HeadMfg = row.readText("HeadMfg");
    c.HeadModelNo = row.readText("HeadModelNo");
    c.HeadSerialNo = row.readText("HeadSerialNo");
    c.IsIntake = row.readBoolean("IsIntake", true);
    c.CylinderNo = row.readByte("CylinderNo", 1);
    // A null CustomerID reads as -1, "no customer", not as 0: -1 is what a new
    // test and the customer lists use for none, while 0 could be taken for a row.
    t.CustomerID = wholeNumberFromText(row.readText("CustomerID"), -1);
    c.TheDate = dateTimeToDays(row.readDate("Date", kDefaultDate));
    c.TheTime = row.readText("Time");
    t.Operator = row.readText("Operator");
    t.setFullLineNotes(row.readText("Notes"));
    t.AvgCfm = row.readSingle("AvgCFM", 0);
    t.MaxCfm = row.readSingle("MaxCFM", 0);
    c.Leakage = row.readSingle("Leakage", 0);
    c.Barometer = row.readSingle("Barometer", 29.92f);
    c.Humidity = row.readSingle("Humidity", 0);
    c.WetBulb = row.readSingle("WetBulb", 59);
    c.DryBulb = row.readSingle("DryBulb", 70);
    // Not stored: the standard flow computed below needs it, as a test read from a DOS file has it.
    c.SetHRatio();
    c.HumidityMethod = row.readBoolean("UseRH", true);
    c.WeatherCorrection = row.readBoolean("WeatherCorrectSF", false);
    c.StdFlowMethod = row.readLong("StdFlowMethod", 0);
    // SwirlOn wins when both flags are set.
    c.SwirlTumble = row.readBoolean("SwirlOn", false) ? 1 : (row.readBoolean("TumbleOn", false) ? 2 : 0);
    c.FudgeFactor = row.readSingle("FudgeFactor", 1);
    // Missing values fall back to the defaults listed here: bench kind 2, plot color 65535,
    // barometer 29.92.
    t.BenchKind = row.readLong("BenchBrand", 2);
    for (int i = 1; i <= 12; ++i) {
        t.setIntakeRangeCal(i, row.readSingle(numbered<kBCalIntake>(i), 0));
        t.setExhaustRangeCal(i, row.readSingle(numbered<kBCalExhaust>(i), 0));
    }
    t.PlotColor = row.readLong("PlotColor", 65535);
    for (int i = 1; i <= 26; ++i)
        c.setCustomData(i, row.readText(customColumn(i)));
}

// The step codes of SaveTest's trace frame: "a".."z", "A".."Z", "aa", ...
QString stepCode(int n)
{
    const int letters = 52;
    QString code;
    // The letter cycles through 52 characters and repeats once more on each pass: 0 gives "a", 25
    // gives "z", 26 gives "A", 52 gives "aa" and 53 gives "bb".
    const QChar ch = n % letters < 26 ? QChar('a' + n % letters) : QChar('A' + n % letters - 26);
    code.fill(ch, n / letters + 1);
    return code;
}

class SaveSteps {
public:
    void next()
    {
        // emplace destroys the previous tracker before building the next, so only one step frame
        // is open at a time. The last one stays open until the SaveSteps is destroyed.
        tracker_.emplace(QStringLiteral("TKDatabase"), QStringLiteral("SaveTest ") + stepCode(n_++));
    }

private:
    int n_ = 0;
    std::optional<ETracker> tracker_;
};

void advance(Progress* p)
{
    // Progress is optional; a null pointer skips reporting.
    if (p)
        p->advance();
}

// Where each column stands in a statement's result (-1: not there, read as
// its default). Looked up once per statement, so that row after row is read
// by position rather than by name.
std::vector<int> positionsOf(const Statement& st, const std::vector<RowColumn>& cols)
{
    std::vector<int> pos;
    pos.reserve(cols.size());
    for (const RowColumn& c : cols)
        pos.push_back(st.columnIndex(QLatin1String(c.name)));
    return pos;
}

// A row table's value as Row::readSingle, or Row::readLong for whole-number
// columns, would read it by name.
float valueAt(const Row& row, int pos, const RowColumn& c, bool wholeAsLong)
{
    // With wholeAsLong, whole-number columns are read as integers with an integer default, as
    // readLong would read them; all other columns are read as doubles.
    if (wholeAsLong && c.whole)
        return float(qint32(row.int64At(pos, qint32(c.def))));
    return float(row.doubleAt(pos, c.def));
}

// The test's rows of a row table in insertion order: `each(row, positions)`
// with the positions of `cols` in the result.
template <class Each>
void readRowTable(
    Database& db, const QString& table, qint32 id, const std::vector<RowColumn>& cols, Each&& each)
{
    CachedStatement st
        = db.cached(QStringLiteral("SELECT * FROM %1 WHERE TestID = ? ORDER BY rowid").arg(table));
    st->bind(1, id);
    std::vector<int> pos;
    // A test with no rows never calls `each`, and its positions are never looked up.
    while (st->next()) {
        if (pos.empty()) // after the first step, which re-prepares a statement the schema outdated
            pos = positionsOf(*st, cols);
        each(st->row(), pos);
    }
}

bool readByLiftOrDeprData(Database& db, FlowTest& t)
{
    struct Stored {
        int itemNo;
        std::array<float, 13> v;
    };
    // Rows are buffered because the record count must be set before setFlowData, and the count is
    // known only after the last row.
    std::vector<Stored> rows;
    static const std::vector<RowColumn> columns = [] {
        std::vector<RowColumn> c = kLiftRowColumns;
        c.push_back({ "ItemNo", 0, true, 0 });
        return c;
    }();
    // ItemNo sits right after the 13 lift columns in `columns`, at index 13.
    const size_t itemNo = kLiftRowColumns.size();
    readRowTable(
        db, "TblByLiftOrDeprData", t.TestID, columns, [&](const Row& row, const std::vector<int>& pos) {
            Stored s;
            // A missing ItemNo falls back to the row's 1-based position. The stored number, not
            // the position, decides which record gets the values.
            s.itemNo = qint16(row.int64At(pos[itemNo], qint16(rows.size() + 1)));
            for (size_t i = 0; i < kLiftRowColumns.size(); ++i)
                s.v[i] = valueAt(row, pos[i], kLiftRowColumns[i], false);
            rows.push_back(s);
        });
    t.SetRecordLength();
    t.setRecords(int(rows.size()));
    for (const Stored& s : rows)
        for (size_t i = 0; i < kLiftRowColumns.size(); ++i)
            t.setFlowData(s.itemNo, kLiftRowColumns[i].id, s.v[i]);
    if (!hasPitotRows(t.Condition))
        return true;

    CachedStatement st
        = db.cached(QStringLiteral("SELECT * FROM TblByLiftPitotData WHERE TestID = ? ORDER BY rowid"));
    st->bind(1, t.TestID);
    static const std::vector<RowColumn> pitot = pitotColumns();
    std::vector<int> pos;
    int itemPos = -1;
    int expected = 1;
    // Reads pitot rows until the last read item reaches the record count. With 3 records and items
    // 1, 2, 3 it reads three rows; with items 1 and 3 it stops after two. Any further rows are
    // ignored.
    while (expected <= t.Records()) {
        if (!st->next())
            return false;
        if (pos.empty()) {
            pos = positionsOf(*st, pitot);
            itemPos = st->columnIndex(QStringLiteral("ItemNo"));
        }
        const Row row = st->row();
        if (row.isNull(itemPos))
            return false; // the row number has no default
        const int item = qint16(row.int64At(itemPos));
        for (size_t i = 0; i < pitot.size(); ++i)
            t.setFlowData(item, pitot[i].id, valueAt(row, pos[i], pitot[i], false));
        expected = item + 1;
    }
    return true;
}

} // namespace

void Progress::advance()
{
    // Steps by 3 until within 5 of the maximum, then jumps to it. With maximum 20: 14 goes to 17,
    // and 17 goes to 20.
    if (value < maximum - 5)
        value += 3;
    else
        value = maximum;
}

QString headerTableOfKind(int32_t kind)
{
    switch (kind) {
    case testkind::ByLiftAuto:
        return QStringLiteral("TblAutoByLift");
    case testkind::ByDepression:
        return QStringLiteral("TblByDepr");
    case testkind::PortMap:
        return QStringLiteral("TblDuctgrid");
    case testkind::ByLiftManual:
    case testkind::CalcByLift:
        return QStringLiteral("TblManualByLift");
    case testkind::Carburetor:
        return QStringLiteral("TblCarbTest");
    case testkind::ByLiftKeyedIn:
        return QStringLiteral("TblCfmByKbd");
    default:
        return {};
    }
}

bool hasPitotRows(const TestCondition& c)
{
    const bool kind = c.Kind == testkind::ByLiftManual || c.Kind == testkind::CalcByLift
        || c.Kind == testkind::ByLiftKeyedIn;
    // Only the manual, calculated and keyed-in by-lift kinds qualify. Among those, PitotPerLift of
    // -2, -1 or above 0 means pitot rows; 0 and values below -2 mean none.
    return kind && (c.PitotPerLift == -2 || c.PitotPerLift == -1 || c.PitotPerLift > 0);
}

int pitotToByte(int16_t v)
{
    // Negatives wrap into a byte, so -1 gives 255 and -2 gives 254; positives are capped at 255.
    return v < 0 ? (int(v) + 256) & 0xFF : std::min<int>(v, 255);
}
int16_t pitotFromByte(int v)
{
    // Reverses pitotToByte for -128..127: 255 reads back as -1. A stored 200 reads back as -56.
    return int16_t(v > 127 ? v - 256 : v);
}

Saved SaveTest(FlowTest& test, const QString& dbPath, bool storeAsNew, Progress* progress)
{
    // Opened for writing; the Database overload does the work.
    Database db = Database::open(dbPath);
    return SaveTest(db, test, storeAsNew, progress);
}

QString savedMessage(Saved saved, qint32 oldId, const FlowTest& test)
{
    // Only a test that had been stored but whose row was gone gets a message.
    if (saved != Saved::Anew)
        return {};
    return QStringLiteral("Test %1 (number %2) was no longer in the database: it was deleted since it was"
                          " opened, perhaps at another station. It was stored anew as number %3.")
        .arg(test.Name())
        .arg(oldId)
        .arg(test.TestID);
}

Saved SaveTest(Database& db, FlowTest& test, bool storeAsNew, Progress* progress)
{
    SaveSteps step;
    step.next();
    // The test is changed only once everything is committed, so a failure
    // leaves both the file and the caller's test as they were.
    FlowTest& t = test;
    // Kept so that TestID can be restored if anything below throws.
    const qint32 oldId = t.TestID;
    Transaction tx(db);

    step.next();
    std::optional<qint64> row;
    // A missing row means an insert. That covers storeAsNew and a test whose TblTest row no longer
    // exists.
    if (!storeAsNew && db.scalar(QStringLiteral("SELECT 1 FROM TblTest WHERE ID = ?"), oldId).isValid())
        row = oldId;
    Calc_Max_Avg_Cfm(t);
    advance(progress);

    step.next();
    Values values = tblTestValues(t);
    // The update is keyed on rowid with the test's ID, so TblTest's ID is taken as its rowid.
    const qint32 id = qint32(writeRow(db, QStringLiteral("TblTest"), values, row));
    advance(progress);
    const bool existing = row.has_value();
    t.TestID = id;
    try {
        const TestCondition& c = t.Condition;
        const QString header = headerTableOfKind(c.Kind);
        if (existing) {
            // A test whose kind changed keeps no rows in tables of its old kind.
            step.next();
            const QStringList keep = rowTablesOfKind(c);
            for (const QString& h : headerTables())
                if (h != header)
                    deleteRowsOf(db, h, id);
            for (const QString& r : rowTables())
                if (!keep.contains(r))
                    deleteRowsOf(db, r, id);
        }
        if (!header.isEmpty()) {
            step.next();
            Values h;
            h.emplace_back("TestID", qint64(id));
            switch (c.Kind) {
            case testkind::ByLiftManual:
            case testkind::CalcByLift:
                h.emplace_back("UseLDRatio", QVariant(c.UseLDRatio));
                h.emplace_back("PitotPerLift", qint64(pitotToByte(c.PitotPerLift)));
                addSeries(h, QStringLiteral("Lift"), 24, c);
                addHead(h, c);
                break;
            case testkind::ByLiftAuto:
                addSeries(h, QStringLiteral("Lift"), 24, c);
                addHead(h, c);
                break;
            case testkind::ByDepression:
                addSeries(h, QStringLiteral("Depr"), 24, c);
                addHead(h, c);
                break;
            case testkind::ByLiftKeyedIn:
                h.emplace_back("PitotPerLift", qint64(pitotToByte(c.PitotPerLift)));
                addHead(h, c);
                break;
            case testkind::Carburetor:
                addSeries(h, QStringLiteral("Depr"), 6, c);
                addCarbValues(h, c);
                break;
            case testkind::PortMap:
                // Plane numbers are clamped into a byte range (0..255) before storing; temperature
                // and depression stay real numbers.
                for (int n = 1; n <= TestCondition::kPlanes; ++n) {
                    h.emplace_back(
                        QStringLiteral("Kind%1").arg(n), qint64(std::clamp(c.PlaneKind(n), 0, 255)));
                    h.emplace_back(QStringLiteral("RowWall%1").arg(n),
                        qint64(std::clamp<int>(c.PlaneWallRow(n), 0, 255)));
                    h.emplace_back(QStringLiteral("ColCenter%1").arg(n),
                        qint64(std::clamp<int>(c.PlaneCenterCol(n), 0, 255)));
                    h.emplace_back(QStringLiteral("Temperature%1").arg(n), double(c.PlaneTemperature(n)));
                    h.emplace_back(QStringLiteral("Depr%1").arg(n), double(c.PlaneDepression(n)));
                }
                addHead(h, c);
                break;
            default:
                break;
            }
            // An existing test without a header row in this table gets one inserted; a new test
            // always gets one inserted.
            writeRow(db, header, h, existing ? headerRowId(db, header, id) : std::nullopt);
            advance(progress);

            step.next();
            if (c.Kind == testkind::Carburetor) {
                writeTestRows(db, t, QStringLiteral("TblCarbData"), kCarbRowColumns, false);
            } else if (c.Kind == testkind::PortMap) {
                RowTableWriter w(db, QStringLiteral("TblDuctgridData"), id,
                    { QStringLiteral("PlaneNo"), QStringLiteral("Region"), QStringLiteral("Speed"),
                        QStringLiteral("Mano") });
                for (int n = 1; n <= TestCondition::kPlanes; ++n) {
                    for (int r = 1; r <= c.PlaneRegionCnt(n); ++r) {
                        w.write([&](Statement& st, int i) {
                            st.bind(i, n);
                            st.bind(i + 1, r);
                            st.bind(i + 2, c.PlaneVelocity(n, r));
                            st.bind(i + 3, c.PlaneInches(n, r));
                        });
                    }
                }
                w.finish();
            } else {
                writeTestRows(db, t, QStringLiteral("TblByLiftOrDeprData"), kLiftRowColumns, true);
                step.next();
                // Pitot rows follow the lift rows, so they can only be written once their record
                // numbers exist.
                if (hasPitotRows(c))
                    writeTestRows(db, t, QStringLiteral("TblByLiftPitotData"), pitotColumns(), true);
            }
            advance(progress);
        }
        step.next();
        // Nothing is committed before this point, so an exception anywhere above leaves it
        // uncommitted.
        tx.commit();
    } catch (...) {
        // Puts the caller's ID back before passing the error on.
        t.TestID = oldId;
        throw;
    }
    const bool wasStored = t.InDB;
    t.InDB = true;
    if (existing)
        return Saved::InPlace;
    // An overwrite gives InPlace. Without one, a test that was already stored and not meant to be
    // copied must have lost its row, which gives Anew; anything else gives AsNew.
    return !storeAsNew && wasStored ? Saved::Anew : Saved::AsNew;
}

bool ReadTest(FlowTest& test, const QString& dbPath, Progress* progress)
{
    // Opened read-only; the Database overload does the work.
    Database db = Database::open(dbPath, OpenMode::ReadOnly);
    return ReadTest(db, test, progress);
}

bool ReadTest(Database& db, FlowTest& t, Progress* progress)
{
    ETracker et("TKDatabase", "ReadTest");
    {
        CachedStatement st = db.cached(QStringLiteral("SELECT * FROM TblTest WHERE ID = ?"));
        st->bind(1, t.TestID);
        if (!st->next())
            return false;
        // Set as soon as the TblTest row is found, even if a later step returns false.
        t.InDB = true;
        readTblTest(st->row(), t);
    }
    advance(progress);
    TestCondition& c = t.Condition;
    const QString header = headerTableOfKind(c.Kind);
    if (!header.isEmpty()) {
        CachedStatement st = db.cached(
            QStringLiteral("SELECT * FROM %1 WHERE TestID = ? ORDER BY rowid LIMIT 1").arg(header));
        st->bind(1, t.TestID);
        // A test whose kind has a header table but no header row cannot be read.
        if (!st->next())
            return false;
        const Row row = st->row();
        bool ok = true;
        switch (c.Kind) {
        case testkind::ByLiftAuto:
            readSeries<kLift>(row, 24, c);
            readHead(row, c);
            ok = readByLiftOrDeprData(db, t);
            break;
        case testkind::ByDepression:
            readSeries<kDepr>(row, 24, c);
            readHead(row, c);
            ok = readByLiftOrDeprData(db, t);
            break;
        case testkind::ByLiftManual:
        case testkind::CalcByLift:
            c.UseLDRatio = row.readBoolean("UseLDRatio", false);
            c.PitotPerLift = pitotFromByte(row.readByte("PitotPerLift", 0));
            readSeries<kLift>(row, 24, c);
            readHead(row, c);
            ok = readByLiftOrDeprData(db, t);
            break;
        case testkind::ByLiftKeyedIn:
            c.PitotPerLift = pitotFromByte(row.readByte("PitotPerLift", 0));
            readHead(row, c);
            ok = readByLiftOrDeprData(db, t);
            break;
        case testkind::Carburetor: {
            readSeries<kDepr>(row, 6, c);
            // Carburetor rows are read with whole-number columns as integers, unlike the lift
            // rows.
            readCarbValues(row, CarbTable::Test, c);
            std::vector<std::array<float, 12>> rows;
            readRowTable(db, QStringLiteral("TblCarbData"), t.TestID, kCarbRowColumns,
                [&](const Row& r, const std::vector<int>& pos) {
                    std::array<float, 12> v {};
                    for (size_t i = 0; i < kCarbRowColumns.size(); ++i)
                        v[i] = valueAt(r, pos[i], kCarbRowColumns[i], true);
                    rows.push_back(v);
                });
            t.SetRecordLength();
            t.setRecords(int(rows.size()));
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t i = 0; i < kCarbRowColumns.size(); ++i)
                    t.setFlowData(int(r + 1), kCarbRowColumns[i].id, rows[r][i]);
            break;
        }
        case testkind::PortMap: {
            readHead(row, c);
            for (int n = 1; n <= TestCondition::kPlanes; ++n) {
                c.setPlaneKind(n, row.readByte(QStringLiteral("Kind%1").arg(n), 0));
                c.setPlaneWallRow(n, row.readByte(QStringLiteral("RowWall%1").arg(n), 2));
                c.setPlaneCenterCol(n, row.readByte(QStringLiteral("ColCenter%1").arg(n), 2));
                c.setPlaneTemperature(n, row.readSingle(QStringLiteral("Temperature%1").arg(n), 70));
                const float depr = row.readSingle(QStringLiteral("Depr%1").arg(n), 28);
                // Depression is rounded to a whole number in 0..255: 27.6 gives 28, 300 gives 255,
                // and a non-finite value gives 28.
                c.setPlaneDepression(
                    n, std::isfinite(depr) ? float(std::clamp(std::lround(depr), 0L, 255L)) : 28.0f);
            }
            t.SetRecordLength();
            CachedStatement rs
                = db.cached(QStringLiteral("SELECT * FROM TblDuctgridData WHERE TestID = ? ORDER BY rowid"));
            rs->bind(1, t.TestID);
            for (int n = 1; n <= TestCondition::kPlanes && ok; ++n) {
                // Reads region rows in order; each row's stored plane and region decide where its
                // values go. The loop moves to the region after the one just read, so plane n ends
                // once a stored region reaches PlaneRegionCnt(n).
                for (int r = 1; r <= c.PlaneRegionCnt(n);) {
                    if (!rs->next()) {
                        // Fewer rows than the regions need makes the whole read fail.
                        ok = false;
                        break;
                    }
                    const Row reg = rs->row();
                    const int plane = reg.readByte("PlaneNo", quint8(n));
                    const int region = reg.readByte("Region", 1);
                    c.setPlaneVelocity(plane, region, reg.readSingle("Speed", 0));
                    c.setPlaneInches(plane, region, reg.readSingle("Mano", 0));
                    r = region + 1;
                }
            }
            break;
        }
        default:
            break;
        }
        advance(progress);
        if (!ok)
            return false;
    }
    // Reached only when every table was read; standard flow and the derived values come from the
    // freshly read data.
    CalcStdFlowAndDC(t);
    advance(progress);
    return true;
}

LoadedList loadedListOfKind(int32_t kind)
{
    // Port maps and carburetor tests have their own lists; every other kind, including unknown
    // ones, goes to the head list.
    if (kind == testkind::PortMap)
        return LoadedList::Map;
    if (kind == testkind::Carburetor)
        return LoadedList::Carb;
    return LoadedList::Head;
}

DeleteResult DeleteTest(int32_t testId, const QString& dbPath)
{
    ETracker et("TKDatabase", "DeleteTest");
    Database db = Database::open(dbPath);
    DeleteResult res;
    Transaction tx(db);
    {
        Statement st = db.prepare(QStringLiteral("SELECT TestKind FROM TblTest WHERE ID = ?"));
        st.bind(1, testId);
        // The kind is read before the delete, so the result can name the loaded list; a missing
        // test is reported as not found.
        if (st.next()) {
            res.found = true;
            res.kind = st.row().readInteger("TestKind", -1);
        }
    }
    db.execute(QStringLiteral("DELETE FROM TblTest WHERE ID = ?"), testId);
    // Every child table, whatever kind the test was stored as: rows left by an
    // earlier kind or an interrupted program go too.
    for (const QString& t : headerTables())
        deleteRowsOf(db, t, testId);
    for (const QString& t : rowTables())
        deleteRowsOf(db, t, testId);
    tx.commit();
    // A test that was not found is reported with the head list.
    res.list = res.found ? loadedListOfKind(res.kind) : LoadedList::Head;
    return res;
}

QString CustomerName(const QString& dbPath, int32_t customerId)
{
    Database db = Database::open(dbPath, OpenMode::ReadOnly);
    return CustomerName(db, customerId);
}

QString CustomerName(Database& db, int32_t customerId)
{
    // Thirty blanks stand for "no name": they are returned for a missing customer, a null name and
    // an empty name. A name that is found is returned trimmed.
    const QString blanks(30, QLatin1Char(' '));
    Statement st = db.prepare(QStringLiteral("SELECT Name FROM TblCustomer WHERE ID = ?"));
    st.bind(1, customerId);
    if (!st.next())
        return blanks;
    const QString name = st.row().readText("Name", blanks);
    return name.isEmpty() ? blanks : name.trimmed();
}

void CopyCustomerToDBFile(const QString& sourcePath, const QString& destPath, FlowTest& test)
{
    QString name;
    {
        // The source file is closed at the end of this scope, before the destination is opened.
        Database src = Database::open(sourcePath, OpenMode::ReadOnly);
        Statement st = src.prepare(QStringLiteral("SELECT Name FROM TblCustomer WHERE ID = ?"));
        st.bind(1, test.CustomerID);
        // A customer missing from the source leaves the test's CustomerID unchanged.
        if (!st.next())
            return;
        name = st.row().readText("Name");
    }
    Database dst = Database::open(destPath);
    // An exact name match reuses the lowest such ID in the destination.
    Statement st
        = dst.prepare(QStringLiteral("SELECT ID FROM TblCustomer WHERE Name = ? ORDER BY ID LIMIT 1"));
    st.bind(1, name);
    if (st.next()) {
        test.CustomerID = st.row().readLong("ID", -1);
        return;
    }
    // Otherwise a new customer is added under the first 30 characters of the name, and the test
    // takes its new ID.
    test.CustomerID
        = qint32(dst.insert(QStringLiteral("INSERT INTO TblCustomer (Name) VALUES (?)"), name.left(30)));
}

} // namespace parvane::database
