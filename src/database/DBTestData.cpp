/*
 * Builds, checks, repairs and compacts SQLite test databases and export files from the schema's
 * table definitions. New files go through buildNewFile, which creates each listed table with
 * CreateTable, optionally fills default rows, stamps the schema version and commits, building a
 * local file under a temporary name. Checking and repair both run through fixGroup over one group
 * of tables. A check compares each table strictly with TableMatchesDefs. A repair uses the looser
 * inLineWithDefs, rewrites differing tables with fixTable and remakes tables it cannot fix through
 * CreateTable, which sets rows aside. A DbError becomes a Notice and false at the public entry
 * points.
 */
#include "database/DBTestData.h"

#include "core/db/BuildThenRename.h"
#include "core/db/DatabaseLock.h"
#include "core/db/Dialect.h"
#include "core/db/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace parvane::database {

using namespace parvane::db;

namespace {

// The message boxes put each part on its own line.
const QString kBreak = QStringLiteral("\n");

// Three lines for the message box: the title, the DbError's number, then its text.
QString errorLayout(const QString& title, const DbError& e)
{
    return title + kBreak + QString::number(e.number()) + kBreak + e.text();
}

// The name is quoted because CreateTable passes the name as the file stores it, which findTable
// returned.
qint64 rowCount(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteName(table)).toLongLong();
}

// Returns the first "<table>_Kept<n>" not in the file, counting from 1: with TblHead_Kept1 already
// present, TblHead_Kept2 comes back. The loop ends only when it finds a free name.
QString asideName(Database& db, const QString& table)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1_Kept%2").arg(table).arg(n);
        if (findTable(db, name).isEmpty())
            return name;
    }
}

// Column names here are the schema's own constants; every value is bound.
using Values = std::vector<std::pair<QString, QVariant>>;

// The column list and the ? marks are built side by side in the pairs' order, and the values bind
// at 1-based positions (first pair to ?1). The id from lastInsertId is what the default content
// uses to link rows together.
qint64 insertRow(Database& db, const QString& table, const Values& values)
{
    QStringList names, marks;
    for (const auto& v : values) {
        names << quoteName(v.first);
        marks << QStringLiteral("?");
    }
    Statement st = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    int i = 0;
    for (const auto& v : values)
        st.bind(++i, v.second);
    st.execute();
    return db.lastInsertId();
}

// Export files and a recreated TblCompatible get one row with Version 1. The export builders pass
// this as their fill step, and fixGroup calls it after recreating that table.
void addCompatibleRow(Database& db)
{
    insertRow(db, QStringLiteral("TblCompatible"), { { "Version", 1 } });
}

// Builds a new file under a temporary name beside `path` and renames it into
// place only when every step worked, so a failure leaves no file at all.
bool buildNewFile(const QString& path, const QStringList& tables, const std::function<void(Database&)>& fill,
    Notices& notices)
{
    const QString title = QStringLiteral("Error Creating Database File.");
    // Every step runs on one connection in one transaction. A CreateTable failure returns false
    // before the commit, and the fill and the version stamp go into the same commit. A DbError
    // thrown inside reaches the catches below.
    const auto build = [&](const QString& location) {
        Database db = Database::create(location);
        Transaction tx(db);
        for (const QString& t : tables) {
            if (!CreateTable(db, t, notices))
                return false;
        }
        if (fill)
            fill(db);
        db.setUserVersion(db::kSchemaVersion);
        tx.commit();
        db.close();
        return true;
    };
    // A server location skips both the existence test and the temporary file: it builds in place,
    // and a DbError becomes a Notice.
    if (db::isServerLocation(path)) {
        // The server's database exists already; one transaction makes all of it or none.
        try {
            return build(path);
        } catch (const DbError& e) {
            fail(notices, errorLayout(title, e));
            return false;
        }
    }
    // A local path that already exists is refused outright, so creation never writes over a file.
    if (QFileInfo::exists(path)) {
        fail(notices,
            errorLayout(
                title, DbError(kErrFileExists, QStringLiteral("Database '%1' already exists.").arg(path))));
        return false;
    }
    bool ok = false;
    try {
        // buildThenRename runs build on a temporary location. ok stays false when build returned
        // false or a DbError was caught.
        ok = buildThenRename(path, build);
    } catch (const DbError& e) {
        fail(notices, errorLayout(title, e));
    }
    return ok;
}

// Table names in the order allTableDefs lists them, used as the creation order for a full database
// file.
QStringList creationOrder()
{
    QStringList names;
    for (const TableDefs& t : allTableDefs())
        names << t.name;
    return names;
}

// Type, required flag and attributes must agree. Text also compares size and zero-length
// allowance, and memo compares only zero-length. Boolean, date and auto-increment fields need
// nothing more. Any other type matches only when both have a default and the two defaults are
// equal once narrowed to float, so a default of 0.1 and one of 0.1f count as equal.
bool sameField(const FieldDef& have, const FieldDef& want)
{
    if (have.type != want.type || have.required != want.required || have.attributes != want.attributes)
        return false;
    if (want.type == dbText)
        return have.size == want.size && have.allowZeroLength == want.allowZeroLength;
    if (want.type == dbMemo)
        return have.allowZeroLength == want.allowZeroLength;
    if (want.type == dbBoolean || want.type == dbDate || want.isAutoIncrement())
        return true;
    return have.defaultValue && want.defaultValue && float(*have.defaultValue) == float(*want.defaultValue);
}

// The index name is already matched by the caller's lookup; here only the primary flag, uniqueness
// and field are compared.
bool sameIndex(const IndexDef& have, const IndexDef& want)
{
    return have.primary == want.primary && have.unique == want.unique && have.field == want.field;
}

// Every field and index the lists name is there and equal (fields and indexes
// of the site's own are left alone).
bool inLineWithDefs(
    const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes, const TableDef& table)
{
    // Fields and indexes are looked up by name and the counts are not compared, unlike
    // TableMatchesDefs.
    for (const FieldDef& w : fields) {
        const FieldDef* have = table.field(w.name);
        if (!have || !sameField(*have, w))
            return false;
    }
    for (const IndexDef& w : indexes) {
        const IndexDef* have = table.index(w.name);
        if (!have || !sameIndex(*have, w))
            return false;
    }
    return true;
}

// Brings one table into line in one transaction; throws DbError (and changes
// nothing) when it cannot.
void fixTable(Database& db, const QStringList& fieldDefs, const QStringList& indexDefs, const QString& table)
{
    // The definitions are parsed before the transaction, so a bad definition string throws before
    // anything is opened.
    const TableDef want = parseTableDefs({ table, fieldDefs, indexDefs });
    Transaction tx(db);
    TableDef current = describeTable(db, table);
    // Fields are compared alone here (empty index list). When any field differs, rebuildTable
    // rewrites the table with the wanted fields, and the table is described again so that the
    // index pass sees what the rebuild left.
    if (!inLineWithDefs(want.fields, {}, current)) {
        rebuildTable(db, current.name, want.fields);
        current = describeTable(db, table);
    }
    // An equal index is kept, a differing one is dropped and recreated, and a missing one is
    // created. Indexes the definitions do not name stay. Rows that break a new unique index throw
    // here, before the commit.
    for (const IndexDef& w : want.indexes) {
        const IndexDef* have = current.index(w.name);
        if (have && sameIndex(*have, w))
            continue;
        if (have)
            dropIndex(db, current.name, w.name);
        createIndex(db, current.name, w);
    }
    tx.commit();
}

// A table whose rows do not fit its definition (duplicates under a unique
// index, a key that is not a number): the table must be set aside. Any other
// failure (a disk error, a lock) stops the repair with the table untouched.
bool rowsDoNotFit(const DbError& e)
{
    // The low eight bits hold SQLite's primary result code, so extended constraint codes still
    // count as 19.
    const int primary = e.number() & 0xff;
    return e.number() == kErrBadDefString || primary == 19 /*constraint*/ || primary == 20 /*mismatch*/;
}

// Returns true when every table of the group ends up present and, for a check, matching. A file
// stamped with a newer schema version returns false before its tables are looked at. rep falls
// back to a local report so the steps below can always write to it.
bool fixGroup(Database& db, bool checkOnly, const QStringList& group, Notices& notices, RepairReport* report)
{
    RepairReport local;
    RepairReport& rep = report ? *report : local;
    const QString& path = db.path();
    try {
        const int version = db.userVersion();
        if (version > db::kSchemaVersion)
            return false;
        int count = 0;
        int seen = 0; // bit set of the group's tables found (and in line, when repairing)
        QStringList needsWork;
        // Only tables whose names are in the group are looked at, matched by exact name. Bit i of
        // seen stands for group[i], so a group of eight tables uses bits 0 to 7.
        for (const QString& t : tableNames(db)) {
            const int i = group.indexOf(t);
            if (i < 0)
                continue;
            const TableDefs& defs = tableDefs(t);
            const TableDef have = describeTable(db, t);
            const TableDef want = parseTableDefs(defs);
            // A check marks every table it finds as seen and counts only the matching ones. A
            // repair marks only the tables already in line and queues the rest in needsWork.
            const bool matches = checkOnly ? TableMatchesDefs(defs.fields, defs.indexes, have)
                                           : inLineWithDefs(want.fields, want.indexes, have);
            if (checkOnly || matches) {
                seen |= 1 << i;
                count += matches ? 1 : 0;
            } else {
                needsWork << t;
            }
        }
        // For example, eight tables found with one differing gives count 7 of 8, so false.
        if (checkOnly)
            return count == group.size();

        // A server database is repaired in one transaction instead of from a copy.
        std::optional<Transaction> whole;
        if (db.isServer())
            whole.emplace(db);
        // The copy is made once, only for a local file and only when some table needs work. One
        // report passed to both groups keeps the first group's backupPath, so the second group
        // does not copy the file again.
        if (!needsWork.isEmpty() && rep.backupPath.isEmpty() && !db.isServer()) {
            // A copy of the file as it was, before the first change.
            db.copyTo(path + QStringLiteral(".bak"));
            rep.backupPath = path + QStringLiteral(".bak");
        }
        // A table whose rows break the new definition keeps its bit clear, so the creation pass
        // below sets it aside through CreateTable. Any other DbError is rethrown to the outer
        // catch.
        for (const QString& t : needsWork) {
            const TableDefs& defs = tableDefs(t);
            try {
                fixTable(db, defs.fields, defs.indexes, t);
                seen |= 1 << group.indexOf(t);
                rep.fixed << t;
                ++count;
            } catch (const DbError& e) {
                if (!rowsDoNotFit(e))
                    throw;
            }
        }
        // Each table still without its bit is either missing or could not be fixed. CreateTable
        // renames the old table aside, or drops it when it is empty, and makes it new in its own
        // transaction. TblCompatible gets its Version row before the commit.
        for (int i = 0; i < group.size(); ++i) {
            if (seen & (1 << i))
                continue;
            const QString& t = group[i];
            Transaction tx(db);
            if (CreateTable(db, t, notices, &rep)) {
                if (t == QLatin1String("TblCompatible"))
                    addCompatibleRow(db);
                tx.commit();
                seen |= 1 << i;
                rep.created << t;
                ++count;
            }
        }
        // The group in line: the file now has this version's schema (an older
        // or unstamped file has been upgraded by the steps above).
        if (count == group.size() && version < db::kSchemaVersion)
            db.setUserVersion(db::kSchemaVersion);
        // The server's outer transaction commits whenever no DbError escaped. The result still
        // shows whether any table could not be created.
        if (whole)
            whole->commit();
        return count == group.size();
    } catch (const DbError& e) {
        // Any DbError that escapes, including one rethrown from the fix loop, becomes a notice
        // naming the file.
        fail(notices, errorLayout(QStringLiteral("Error checking database file %1.").arg(path), e));
        return false;
    }
}

// Adds the Version row, 26 custom-name rows with only ItemNo set, one map, one carburettor and one
// head. It then adds three test setups that point at those rows through the ids insertRow returns.
void addDefaultContent(Database& db, qint32* currentSetupId)
{
    insertRow(db, "TblCompatible", { { "Version", 1 } });
    for (int n = 1; n <= 26; ++n)
        insertRow(db, "TblCustomNames", { { "ItemNo", n } });

    Values map;
    // Planes 1 to 3 take kinds 2, 1, 3, rows 2, 3, 6 and columns 3, 4, 3. Planes 4 to 10 take kind
    // 0 with 2 rows and 2 columns, so PlaneRows3 is 6 and PlaneRows4 is 2.
    for (int n = 1; n <= 10; ++n) {
        static const int kinds[] = { 2, 1, 3 }, rows[] = { 2, 3, 6 }, cols[] = { 3, 4, 3 };
        map.push_back({ QStringLiteral("PlaneKind%1").arg(n), n <= 3 ? kinds[n - 1] : 0 });
        map.push_back({ QStringLiteral("PlaneRows%1").arg(n), n <= 3 ? rows[n - 1] : 2 });
        map.push_back({ QStringLiteral("PlaneCols%1").arg(n), n <= 3 ? cols[n - 1] : 2 });
    }
    const qint64 mapId = insertRow(db, "TblMapDef", map);

    const qint64 carbId = insertRow(db, "TblCarbDef",
        { { "Description", "Sample Carb" }, { "Mfg", "ABC Manufacturing" }, { "ModelNo", "Model A" },
            { "SerialNo", "1" }, { "Venturis", 2 }, { "Restrictor", 0.0f }, { "JetMethod", false },
            { "JetSize", 0.03f }, { "AirBleed", 0.1f }, { "PrimaryVenturi", 1.0f }, { "PrimaryBody", 2.0f },
            { "PrimaryBoosterID", 0.375f }, { "PrimaryBoosterOD", 0.625f }, { "SecondaryVenturi", 1.0f },
            { "SecondaryBody", 2.0f }, { "SecondaryBoosterID", 0.375f }, { "SecondaryBoosterOD", 0.625f } });

    const qint64 headId = insertRow(db, "TblHead",
        { { "Description", "Sample Head" }, { "Mfg", "Acme Heads" }, { "ModelNo", "SH-44" },
            { "SerialNo", "1" }, { "IntakePer", 1 }, { "IntakeVDia", 1.6f }, { "IntakeStemDia", 0.343f },
            { "IntakeProfileDia", 0.3f }, { "IntakeSeatAngle", 45.0f }, { "IntakeInnerDia", 1.45f },
            { "IntakeXArea1", 3.1f }, { "IntakeXArea2", 3.3f }, { "IntakeXArea3", 2.6f },
            { "IntakeXArea4", 2.9f }, { "ExhaustPer", 1 }, { "ExhaustVDia", 1.4f },
            { "ExhaustStemDia", 0.343f }, { "ExhaustProfileDia", 0.3f }, { "ExhaustSeatAngle", 45.0f },
            { "ExhaustInnerDia", 1.25f }, { "ExhaustXArea1", 2.8f }, { "ExhaustXArea2", 2.9f },
            { "ExhaustXArea3", 3.1f }, { "ExhaustXArea4", 3.3f } });

    // Lifts are worked in double and narrowed once, so that each is the single
    // nearest to step x n (a single-precision product is one unit off at times).
    auto setup = [&](int kind, const char* name, int lifts, double step) {
        // Every setup is an intake test tied to the sample head. Lift1 up to Lift<lifts> are
        // filled, and later lift columns are left out of the insert.
        Values v { { "TestKind", kind }, { "TestName", name }, { "IsIntake", true },
            { "WeatherCorrect", false }, { "SwirlOn", true }, { "TumbleOn", false }, { "Leakage", 0.0f },
            { "FudgeFactor", 1.0f }, { "PitotPerLift", 0 }, { "UseLDRatio", false }, { "HeadID", headId } };
        for (int n = 1; n <= lifts; ++n)
            v.push_back({ QStringLiteral("Lift%1").arg(n), float(step * n) });
        return v;
    };
    // The head setup gets 24 lifts of 0.05 (0.05 to 1.2). The carburettor setup gets 6 lifts of
    // 5.0 (5 to 30) plus CarbID, and the map setup gets 24 lifts of 0.05 plus MapID.
    const qint64 head = insertRow(db, "TblTestSetups", setup(5, "My Head", 24, 0.05));
    Values carb = setup(6, "My Carb", 6, 5.0);
    carb.push_back({ "CarbID", carbId });
    insertRow(db, "TblTestSetups", carb);
    Values map4 = setup(4, "My Map", 24, 0.05);
    map4.push_back({ "MapID", mapId });
    insertRow(db, "TblTestSetups", map4);
    // Only the head setup's id is handed back, narrowed to 32 bits.
    if (currentSetupId)
        *currentSetupId = qint32(head);
}

} // namespace

// Parsing comes first, so a name with no definition, or a bad definition, is reported before the
// file is touched. The lookup, the rename or drop, and the creation share one transaction. Any
// DbError becomes a notice and false.
bool CreateTable(Database& db, const QString& name, Notices& notices, RepairReport* report)
{
    try {
        const TableDef def = parseTableDefs(tableDefs(name));
        Transaction tx(db);
        // findTable gives the name as the file stores it, and the rename and drop use that name.
        const QString existing = findTable(db, name);
        if (!existing.isEmpty()) {
            if (rowCount(db, existing) > 0) {
                const QString aside = asideName(db, name);
                renameTable(db, existing, aside);
                warn(notices,
                    QStringLiteral("Table %1 could not be brought into line with this program's structure."
                                   " Its rows are kept in table %2, and a new, empty %1 was made.")
                        .arg(name, aside));
                if (report)
                    report->keptAside << existing + QStringLiteral(" -> ") + aside;
            } else {
                dropTable(db, existing);
            }
        }
        createTable(db, def);
        tx.commit();
        return true;
    } catch (const DbError& e) {
        fail(notices, errorLayout(QStringLiteral("Error Creating Database Table: ") + name, e));
        return false;
    }
}

// A non-empty password is refused before anything is built; otherwise every table is built empty.
bool CreateDatabaseFile(const QString& path, const QString& password, Notices& notices)
{
    if (!password.isEmpty()) {
        fail(notices,
            errorLayout(QStringLiteral("Error Creating Database File."),
                DbError(3031, QStringLiteral("A password cannot be given to a database file."))));
        return false;
    }
    return buildNewFile(path, creationOrder(), {}, notices);
}

// The fill lambda runs inside buildNewFile's transaction, so the default rows commit together with
// the tables.
bool CreateNewDatabase(const QString& path, Notices& notices, qint32* currentSetupId)
{
    return buildNewFile(
        path, creationOrder(), [&](Database& db) { addDefaultContent(db, currentSetupId); }, notices);
}

// Compaction runs only after a successful build. A failed compaction makes the result false even
// though the file then exists.
bool CreateTestsExportFile(const QString& path, Notices& notices)
{
    return buildNewFile(path, testTables(), addCompatibleRow, notices) && CompactDatabaseFile(path);
}

bool CreateSetupsExportFile(const QString& path, Notices& notices)
{
    // The setup export's table list, in the order the tables are created.
    const QStringList order = { "TblCarbDef", "TblCompatible", "TblCustomer", "TblCustomNames", "TblHead",
        "TblMapDef", "TblOperator", "TblTestSetups" };
    return buildNewFile(path, order, addCompatibleRow, notices) && CompactDatabaseFile(path);
}

// A strict comparison: the table must have exactly as many fields and indexes as the definitions
// list, and each listed one must be present and equal. A definition string that fails to parse
// gives false rather than an exception.
bool TableMatchesDefs(const QStringList& fieldDefs, const QStringList& indexDefs, const TableDef& table)
{
    if (fieldDefs.size() != qsizetype(table.fields.size())
        || indexDefs.size() != qsizetype(table.indexes.size()))
        return false;
    try {
        for (const QString& s : fieldDefs) {
            const FieldDef want = parseFieldDef(s);
            const FieldDef* have = table.field(want.name);
            if (!have || !sameField(*have, want))
                return false;
        }
        for (const QString& s : indexDefs) {
            const IndexDef want = parseIndexDef(s);
            const IndexDef* have = table.index(want.name);
            if (!have || !sameIndex(*have, want))
                return false;
        }
    } catch (const DbError&) {
        return false;
    }
    return true;
}

bool FixTableToDefs(
    Database& db, const QStringList& fieldDefs, const QStringList& indexDefs, const QString& table)
{
    try {
        fixTable(db, fieldDefs, indexDefs, table);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// The file is opened read-only for a check and read-write for a repair. A file that cannot be
// opened gives false with no notice.
bool fixGroupFile(
    const QString& path, bool checkOnly, const QStringList& group, Notices& notices, RepairReport* report)
{
    try {
        // Read-write refuses a file of a newer schema: it is never repaired downwards.
        Database db = Database::open(path, checkOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
        return fixGroup(db, checkOnly, group, notices, report);
    } catch (const DbError&) {
        return false;
    }
}

bool FixSetupsExportFile(const QString& path, bool checkOnly, Notices& notices, RepairReport* report)
{
    return fixGroupFile(path, checkOnly, setupTables(), notices, report);
}

bool FixTestsExportFile(const QString& path, bool checkOnly, Notices& notices, RepairReport* report)
{
    return fixGroupFile(path, checkOnly, testTables(), notices, report);
}

bool FixSetupsExportFile(Database& db, bool checkOnly, Notices& notices, RepairReport* report)
{
    return fixGroup(db, checkOnly, setupTables(), notices, report);
}

bool FixTestsExportFile(Database& db, bool checkOnly, Notices& notices, RepairReport* report)
{
    return fixGroup(db, checkOnly, testTables(), notices, report);
}

// A file that cannot be opened gives false.
bool CompactDatabaseFile(const QString& path, bool force)
{
    try {
        Database db = Database::open(path);
        return CompactDatabaseFile(db, force);
    } catch (const DbError&) {
        return false;
    }
}

bool CompactDatabaseFile(Database& db, bool force)
{
    try {
        if (!force && db.freePageCount() == 0)
            return true; // nothing to reclaim
        // Rebuilding a damaged file would carry the damage into every page, or lose rows for good.
        if (!db.integrityCheck().isEmpty())
            return false;
        // VACUUM runs only on a file that has free pages (or when forced) and passed its integrity
        // check. Any DbError gives false.
        db.vacuum();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Returns true as soon as another process holds the lock file. Otherwise it tries for SQLite's
// write lock with a zero wait, so a busy file answers at once instead of waiting.
bool DatabaseInUse(const QString& path)
{
    if (db::isServerLocation(path))
        return false; // a server database is there to be shared
    if (DatabaseLock::acquire(path).state() == DatabaseLock::State::HeldByOther)
        return true;
    try {
        Database db = Database::open(path, OpenMode::ReadWrite, 0);
        // Taking the write lock and letting it go writes nothing.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        db.exec(QStringLiteral("ROLLBACK"));
        return false;
    } catch (const DbError& e) {
        // Only the locked error means the file is in use; any other DbError goes back to the
        // caller.
        if (e.number() == kErrTableLocked)
            return true;
        throw;
    }
}

} // namespace parvane::database
