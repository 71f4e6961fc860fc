#include "bench/BenchCal.h"

#include "core/AppContext.h"
#include "core/db/BuildThenRename.h"
#include "core/db/FileFormat.h"
#include "core/db/JetConvert.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace parvane::bench {

using namespace parvane::db;

namespace {

const QString kTable = QStringLiteral("BenchCal");
const QString kBreak = QStringLiteral("\n");

// The result has three lines: the title, the error number and the error text.
QString errorLayout(const QString& title, const DbError& e)
{
    return title + kBreak + QString::number(e.number()) + kBreak + e.text();
}

TableDef benchCalTableDef()
{
    TableDef t;
    t.name = kTable;
    auto add = [&](const QString& name, int type, int ord) {
        FieldDef f;
        f.name = name;
        f.type = type;
        f.attributes = dbFixedField;
        f.ordinal = ord;
        f.defaultValue = 0.0;
        t.fields.push_back(f);
    };
    add(QStringLiteral("BenchID"), dbLong, 1);
    for (int j = 1; j <= 12; ++j)
        add(QStringLiteral("I%1").arg(j), dbSingle, 1 + j);
    for (int j = 1; j <= 12; ++j)
        add(QStringLiteral("E%1").arg(j), dbSingle, 13 + j);
    t.indexes.push_back({ QStringLiteral("BenchID"), false, false, QStringLiteral("BenchID") });
    return t;
}

// Default rows as pairs: the first number of pair j is Ij, the second Ej.
struct Defaults {
    int32_t kind;
    // Holds up to 24 numbers; values past the end of a shorter list are not set by
    // defaultBenchCalRow.
    std::vector<float> pairs;
};

// Holds one entry per bench kind; defaultBenchCalRow finds a kind by a linear search, so the order
// does not matter.
const std::vector<Defaults>& defaultLists()
{
    // Kind 110 (laminar flow element): B and C of both sides where the flow
    // arithmetic reads them (cal(+-1), cal(+-2)), the standard temperature in
    // I9 (it also makes the second temperature carry the humidity, which the
    // measuring window supplies when I9 is not 0), the standard barometer in
    // E11, "Correct to SCFM" (E9) and "Humidity Sensor" (I8) off.
    static const std::vector<Defaults> lists = {
        { 0,
            { 10.0003f, 10.0003f, 18.00054f, 18.00054f, 29.00086f, 29.00086f, 40.00119f, 40.00119f, 59.00176f,
                59.00176f, 84.0025f, 84.0025f, 105.0031f, 105.0031f, 140.0042f, 140.0042f, 185.0055f,
                185.0055f, 95, 10, 70, 84.42f, 0, 153.2f } },
        { 1, { 23.5f, 26.9f, 47.5f, 51.3f, 100, 106, 198, 212, 296, 321, 394, 426 } },
        { 2, { 35.7f, 38.1f, 72.1f, 76.6f, 152, 152, 302, 302, 453, 453, 607, 607 } },
        { 4, { 35.7f, 38.1f, 72.1f, 76.6f, 152, 152, 302, 302, 453, 453, 607, 607 } },
        { 3, { 50, 0, 100, 0, 200, 0, 400, 0, 800, 0, 1200, 0 } },
        { 8, {} },
        { 9, {} },
        { 40, { 50.5f } },
        { 31,
            { 27.83f, 31.6f, 27.8f, 31.7f, 27.77f, 31.8f, 27.75f, 31.9f, 27.72f, 32.1f, 27.69f, 32.2f, 0, 0,
                0, 0, 0, 0, 0, 0, 1000, 28 } },
        { 32,
            { 27.83f, 31.6f, 27.8f, 31.7f, 27.77f, 31.8f, 27.75f, 31.9f, 27.72f, 32.1f, 27.69f, 32.2f, 27.65f,
                32.2f, 27.63f, 32.2f, 0, 0, 0, 0, 1000, 28 } },
        { 33,
            { 27.83f, 31.6f, 27.8f, 31.7f, 27.77f, 31.8f, 27.75f, 31.9f, 27.72f, 32.1f, 27.69f, 32.2f, 27.65f,
                32.2f, 27.63f, 32.2f, 0, 0, 127.418f, -0.772896f, 1000, 28 } },
        { 50,
            { 27.83f, 31.6f, 27.8f, 31.7f, 27.77f, 31.8f, 27.75f, 31.9f, 27.72f, 32.1f, 27.69f, 32.2f, 0, 0,
                0, 0, 0, 0, 0, 0, 1000, 28 } },
        { 100,
            { 16.27938f, 16.27938f, 30.93082f, 30.93082f, 48.83815f, 48.83815f, 65.11752f, 65.11752f,
                91.16454f, 91.16454f, 105.816f, 105.816f, 123.7233f, 123.7233f, 140.0027f, 140.0027f,
                170.9335f, 170.9335f, 111, 10, 95, 61, 0, 150.3f } },
        { 60, {} },
        { 10, {} },
        { 20, {} },
        { 70, {} },
        { 80, {} },
        { 90, { 0.67f, 0, 4, 0 } },
        { 110,
            { 127.418f, 127.418f, -0.772896f, -0.772896f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0, 0,
                29.92f } },
        { 120, { 150, 150, 600, 600 } },
    };
    return lists;
}

QString insertSql()
{
    // The columns run BenchID, I1, E1, I2, E2 and so on to E12, with one placeholder each, 25 in
    // all; insertRecord binds in this same order.
    QStringList names { QStringLiteral("BenchID") }, marks { QStringLiteral("?") };
    for (int j = 1; j <= 12; ++j) {
        names << QStringLiteral("I%1").arg(j) << QStringLiteral("E%1").arg(j);
        marks << QStringLiteral("?") << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO BenchCal (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

void insertRecord(Statement& st, int32_t benchId, const BenchCalRow& row)
{
    // reset lets the one prepared statement be bound and run again for each record.
    st.reset();
    st.bind(1, benchId);
    for (int j = 1; j <= 12; ++j) {
        // Placeholders are 1-based: for j = 1, I1 goes to 2 and E1 to 3; for j = 12, I12 goes to
        // 24 and E12 to 25.
        st.bind(2 * j, row(j));
        st.bind(2 * j + 1, row(-j));
    }
    st.execute();
}

// Rewrites every record in one transaction, keeping a copy of the file first.
void rewriteRecords(Database& db, const std::vector<std::pair<int32_t, BenchCalRow>>& records)
{
    const QString& path = db.path();
    // A missing table is created. An existing table with at least one record is first copied to
    // path + ".bak"; an empty one is not copied.
    if (findTable(db, kTable).isEmpty())
        createTable(db, benchCalTableDef());
    else if (db.scalar(QStringLiteral("SELECT count(*) FROM BenchCal")).toLongLong() > 0)
        db.copyTo(path + QStringLiteral(".bak"));
    Transaction tx(db);
    // All records are deleted and written afresh, so a kind absent from records is dropped from
    // the file.
    db.exec(QStringLiteral("DELETE FROM BenchCal"));
    Statement st = db.prepare(insertSql());
    for (const auto& [id, row] : records)
        insertRecord(st, id, row);
    tx.commit();
}

} // namespace

QString benchCalPath(const QString& dataRoot)
{
    return QDir(dataRoot).filePath(kBenchCalFileName);
}

BenchCalRow defaultBenchCalRow(int32_t kind)
{
    BenchCalRow row;
    // A kind with no entry, or with an empty list, returns the row as BenchCalRow starts it.
    for (const Defaults& d : defaultLists()) {
        if (d.kind != kind)
            continue;
        for (size_t n = 0; n < d.pairs.size() && n < 24; ++n) {
            // For example, n = 4 gives j = 3 and sets I3, while n = 5, being odd, sets E3; entries
            // past the 24th are ignored.
            const int j = int(n / 2) + 1;
            row.set(n % 2 == 0 ? j : -j, d.pairs[n]);
        }
    }
    return row;
}

void CalcSF110Correction(int32_t kind, float upperTemp, float lowerTemp, float depression, float percentage,
    float standardFlow, float& calibrationFlow, float& correctionFactor)
{
    // Both outputs start at 0, so an early return or a non-positive flow leaves them 0.
    calibrationFlow = 0.0f;
    correctionFactor = 0.0f;
    // The negated comparison also returns on a NaN depression, besides zero and negative ones.
    if (!(depression > 0.0f))
        return;
    const float temperature = 1.0f - (upperTemp - lowerTemp) * 0.0007636363636363637f;
    const float root = std::sqrt(10.0f / depression);
    // Kind 100 uses base 10 and a fixed numerator; other kinds use base 185 and standardFlow.
    // Worked from the kind 0 defaults: temperatures 95 and 70 give 1 - 25 × 0.00076364 ≈ 0.98091,
    // a depression of 10 gives root 1, and 84.42 percent gives a flow ≈ 185 × 0.8442 × 0.98091 ≈
    // 153.195. The factor is therefore 153.2 / 153.195 ≈ 1.00003.
    if (kind == 100) {
        calibrationFlow = 10.0f * root * percentage / 100.0f * temperature;
        if (calibrationFlow > 0.0f)
            correctionFactor = 9.809090909090909f / calibrationFlow;
        else
            calibrationFlow = 0.0f;
    } else {
        calibrationFlow = 185.0f * root * percentage / 100.0f * temperature;
        if (calibrationFlow > 0.0f)
            correctionFactor = standardFlow / calibrationFlow;
        else
            calibrationFlow = 0.0f;
    }
}

void recalcRangeFlows(int32_t kind, BenchCalRow& row)
{
    static const float sf110[9] = { 10, 18, 29, 40, 59, 84, 105, 140, 185 };
    static const float rr105[9] = { 10, 19, 30, 40, 56, 65, 76, 86, 105 };
    // Only kinds 0 and 100 have their range flows recomputed; every other row is left unchanged.
    if (kind != 0 && kind != 100)
        return;
    float flow = 0, factor = 0;
    // The inputs come from the row itself: I10 and I11 as the two temperatures, E10 as depression,
    // E11 as percentage and E12 as standard flow.
    CalcSF110Correction(kind, row(10), row(11), row(-10), row(-11), row(-12), flow, factor);
    const float* base = kind == 100 ? rr105 : sf110;
    // I1..I9 become the base flows times the factor, and each Ej is set equal to Ij. With the kind
    // 0 defaults, a factor of about 1.00003 turns base 10 into 10.0003, the value the default
    // table holds. A factor of 0 zeroes all nine pairs.
    for (int j = 1; j <= 9; ++j) {
        row.set(j, base[j - 1] * factor);
        row.set(-j, row(j));
    }
}

bool CreateBenchCalTable(Database& db, Notices& notices)
{
    try {
        // A createTable error becomes a notice and a false result instead of propagating.
        createTable(db, benchCalTableDef());
        return true;
    } catch (const DbError& e) {
        fail(notices, errorLayout(QStringLiteral("Error Creating Database Table: BenchCal"), e));
        return false;
    }
}

bool CreateBenchCalDatabase(const QString& path, const QString& password, Notices& notices)
{
    const QString title = QStringLiteral("Error Creating Bench Calibration Database.");
    // A password is refused rather than stored: the file format keeps no
    // protected password, and one kept beside the data in the clear would only
    // look like protection. The program always passes an empty one.
    if (!password.isEmpty()) {
        fail(notices,
            errorLayout(
                title, DbError(3031, QStringLiteral("A password cannot be given to a database file."))));
        return false;
    }
    // An existing file is never overwritten; the caller gets a notice and false.
    if (QFileInfo::exists(path)) {
        fail(notices,
            errorLayout(
                title, DbError(kErrFileExists, QStringLiteral("Database '%1' already exists.").arg(path))));
        return false;
    }
    try {
        // The database is built at the path buildThenRename passes in, not at path itself. The
        // table's success decides the result, and the file is closed before returning.
        return buildThenRename(path, [&](const QString& part) {
            Database db = Database::create(part);
            const bool ok = CreateBenchCalTable(db, notices);
            db.close();
            return ok;
        });
    } catch (const DbError& e) {
        fail(notices, errorLayout(title, e));
    }
    return false;
}

bool UseDefaultBenchCal(const QString& path, ActiveBench& active, Notices& notices)
{
    std::vector<std::pair<int32_t, BenchCalRow>> records;
    // Writes kDefaultBenchRows default records with kinds from BenchIDNo; only kind 2 carries
    // kActiveBenchFlag, matching the active bench set below.
    for (int i = 0; i < kDefaultBenchRows; ++i) {
        const int32_t kind = BenchIDNo(i);
        records.push_back({ kind == 2 ? (kind | kActiveBenchFlag) : kind, defaultBenchCalRow(kind) });
    }
    try {
        Database db = Database::open(path);
        rewriteRecords(db, records);
    } catch (const DbError& e) {
        fail(notices, errorLayout(QStringLiteral("Error writing the bench calibration to ") + path, e));
        return false;
    }
    // The active bench changes only after the write succeeds; on failure the caller's stays as it
    // was.
    active.ActiveBenchID = 2;
    active.ActiveBenchCal = defaultBenchCalRow(2);
    return true;
}

BenchCalRead ReadBenchCalFromFile(const QString& path, BenchCalTable& table, ActiveBench& active)
{
    BenchCalRead r;
    // The table is cleared first, so kinds not found in the file keep the values of a fresh
    // BenchCalTable.
    table = BenchCalTable {};
    try {
        Database db = Database::open(path, OpenMode::ReadOnly);
        if (findTable(db, kTable).isEmpty()) {
            r.tableMissing = true;
            r.problem = QStringLiteral("%1 holds no table BenchCal.").arg(path);
            return r;
        }
        // Records are read in rowid order; if several carry the active flag, the last one read
        // becomes active.
        Statement st = db.prepare(QStringLiteral("SELECT * FROM BenchCal ORDER BY rowid"));
        while (st.next()) {
            const Row row = st.row();
            ++r.records;
            // records counts every row read. ignored counts rows with no BenchID or with a kind
            // BenchIndexOf does not know. The caller uses these counts to judge whether the file
            // was readable.
            if (row.isNull(QStringLiteral("BenchID"))) {
                ++r.ignored;
                continue;
            }
            const int32_t id = row.readLong(QStringLiteral("BenchID"));
            // Clearing the flag bit gives the kind; for example, a stored 2 | kActiveBenchFlag
            // reads as kind 2 and marks it active.
            const int32_t kind = id & ~kActiveBenchFlag;
            const int index = BenchIndexOf(kind);
            if (index < 0) {
                ++r.ignored;
                continue;
            }
            BenchCalRow& values = table.rows[size_t(index)];
            for (int j = 1; j <= 12; ++j) {
                values.set(j, row.readSingle(QStringLiteral("I%1").arg(j), 0.0f));
                values.set(-j, row.readSingle(QStringLiteral("E%1").arg(j), 0.0f));
            }
            if (id & kActiveBenchFlag) {
                active.ActiveBenchID = kind;
                active.ActiveBenchCal = values;
                r.found = true;
            }
        }
    } catch (const DbError& e) {
        // An error part-way keeps the counts and whatever was already placed in table and active;
        // only its text is recorded.
        r.problem = e.text();
    }
    return r;
}

bool SaveInputsToFile(const QString& path, BenchCalTable& table, ActiveBench& active, Notices& notices)
{
    try {
        Database db = Database::open(path);
        // This catch handles errors from Database::open; the overload below reports its own write
        // errors.
        return SaveInputsToFile(db, table, active, notices);
    } catch (const DbError& e) {
        fail(notices, errorLayout(QStringLiteral("Error writing the bench calibration to ") + path, e));
        return false;
    }
}

bool SaveInputsToFile(Database& db, BenchCalTable& table, ActiveBench& active, Notices& notices)
{
    const QString& path = db.path();
    std::vector<std::pair<int32_t, BenchCalRow>> records;
    for (int i = 0; i < kBenchKindCount; ++i) {
        const int32_t kind = BenchIDNo(i);
        // recalcRangeFlows changes the caller's table in place, so the recomputed flows are both
        // saved and kept in memory.
        recalcRangeFlows(kind, table.rows[size_t(i)]);
        records.push_back(
            { kind == active.ActiveBenchID ? (kind | kActiveBenchFlag) : kind, table.rows[size_t(i)] });
    }
    try {
        rewriteRecords(db, records);
    } catch (const DbError& e) {
        fail(notices, errorLayout(QStringLiteral("Error writing the bench calibration to ") + path, e));
        return false;
    }
    // The active calibration is reloaded from the saved row so that it carries the recomputed
    // flows.
    const int index = BenchIndexOf(active.ActiveBenchID);
    if (index >= 0)
        active.ActiveBenchCal = table.rows[size_t(index)];
    return true;
}

BenchCalStartup RetriveBenchCalibration(const QString& dataRoot, ActiveBench& active)
{
    BenchCalStartup s;
    const QString path = benchCalPath(dataRoot);
    // This is the fallback wherever the file cannot serve: bench 2 with its default row, held only
    // in memory.
    auto defaultsInMemory = [&] {
        active.ActiveBenchID = 2;
        active.ActiveBenchCal = defaultBenchCalRow(2);
    };

    FileFormat format = detectFileFormat(path);
    if (format.isJet()) {
        // The earlier product's file: its table moves into a new file of the
        // same name; the old file is kept whole beside it.
        const QString kept = QDir(dataRoot).filePath(QStringLiteral("FlowBenchCal (earlier product).mdb"));
        const QString part = path + QStringLiteral(".converting");
        // Any file already at the part path is removed first, so the conversion starts from
        // nothing.
        QFile::remove(part);
        try {
            // The kept name must be free, so an existing file there is never overwritten.
            if (QFileInfo::exists(kept))
                throw DbError(kErrFileExists, QStringLiteral("'%1' is in the way.").arg(kept));
            convertJetToSqlite(path, part, { kTable });
            if (!QFile::rename(path, kept) || !QFile::rename(part, path))
                throw DbError(3044, QStringLiteral("'%1' could not be replaced.").arg(path));
            s.converted = true;
            inform(s.notices,
                QStringLiteral("%1 was a file of the earlier product. Its bench calibration was copied into a"
                               " new file of that name; the old file is kept as %2.")
                    .arg(path, kept));
            // The format is detected again so that the converted file continues through the SQLite
            // path below.
            format = detectFileFormat(path);
        } catch (const DbError& e) {
            // On any conversion error the part file is removed and the bench runs on the in-memory
            // defaults.
            QFile::remove(part);
            warn(s.notices,
                QStringLiteral(
                    "The bench calibration file %1 cannot be used: %2\nThe default bench calibration"
                    " is used; the file is left as it was.")
                    .arg(path, e.text()));
            defaultsInMemory();
            return s;
        }
    }

    if (format.kind == FileKind::Missing) {
        // A missing file is created with no password, then filled with the default records; if
        // either step fails, the defaults are held only in memory.
        s.created = CreateBenchCalDatabase(path, QString(), s.notices);
        if (!s.created || !UseDefaultBenchCal(path, active, s.notices))
            defaultsInMemory();
        s.defaultsWritten = s.created;
        return s;
    }
    if (format.kind != FileKind::SQLite) {
        warn(s.notices,
            QStringLiteral(
                "The bench calibration file %1 cannot be used: %2\nThe default bench calibration is"
                " used; the file is left as it was.")
                .arg(path, fileFormatProblem(path, format)));
        defaultsInMemory();
        return s;
    }

    BenchCalTable table;
    const BenchCalRead read = ReadBenchCalFromFile(path, table, active);
    // When a flagged record was found, ReadBenchCalFromFile has already set active and the file is
    // left unchanged.
    if (read.found)
        return s;
    // The file counts as unreadable only when there is an error text, no record was read and the
    // table exists. A missing table, or records of which none is flagged, fall through to a
    // rewrite with defaults.
    if (!read.problem.isEmpty() && read.records == 0 && !read.tableMissing) {
        // The file itself could not be read: it is not rewritten.
        warn(s.notices,
            QStringLiteral(
                "The bench calibration file %1 cannot be read: %2\nThe default bench calibration is"
                " used; the file is left as it was.")
                .arg(path, read.problem));
        defaultsInMemory();
        return s;
    }
    // The rewrite replaces every record, after rewriteRecords copies a non-empty table to ".bak";
    // for example, a file with no flagged record is backed up and then replaced by the defaults.
    s.defaultsWritten = UseDefaultBenchCal(path, active, s.notices);
    if (!s.defaultsWritten)
        defaultsInMemory();
    return s;
}

void loadBenchCalibration(AppContext& ctx, ActiveBench& active)
{
    const BenchCalStartup s = RetriveBenchCalibration(ctx.state().DataRoot, active);
    // The start-up notices are shown before the active bench's ID is copied into the app state.
    show(s.notices, ctx.prompter());
    ctx.state().ActiveBenchID = active.ActiveBenchID;
}

} // namespace parvane::bench
