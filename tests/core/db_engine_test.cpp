#include "common/TestSupport.h"
#include "core/db/Database.h"
#include "core/db/FileFormat.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane::db;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

Database makeTests(const QString& path)
{
    Database db = Database::create(path);
    db.exec(
        "CREATE TABLE TblTest (ID INTEGER PRIMARY KEY AUTOINCREMENT, TestName VARCHAR(20) COLLATE NOCASE,"
        " AvgCFM FLOAT DEFAULT 0, IsIntake BOOLEAN, TestKind SMALLINT, CylinderNo TINYINT, Date DATETIME)");
    return db;
}

int countRows(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

} // namespace

TEST(DbEngine, TypedReadersFindFieldsWithoutRegardToCaseAndTurnNullIntoTheDefault)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("t.db"));
    const QDateTime when(QDate(2024, 3, 1), QTime(14, 5, 9));
    db.execute(
        "INSERT INTO TblTest (TestName, AvgCFM, IsIntake, TestKind, CylinderNo, Date) VALUES (?,?,?,?,?,?)",
        QString("Ported 1"), 123.456f, true, qint16(5), quint8(3), when);
    db.execute("INSERT INTO TblTest (TestName) VALUES (NULL)");

    Statement st = db.prepare("SELECT * FROM TblTest ORDER BY ID");
    ASSERT_TRUE(st.next());
    Row r = st.row();
    EXPECT_EQ(r.readText("testname"), "Ported 1");
    EXPECT_EQ(r.readSingle("AVGCFM"), 123.456f); // narrowed back to the single that was stored
    EXPECT_TRUE(r.readBoolean("IsIntake"));
    EXPECT_EQ(r.readInt64("IsIntake"), -1); // booleans are stored -1 / 0
    EXPECT_EQ(r.readInteger("TestKind"), 5);
    EXPECT_EQ(r.readByte("cylinderno"), 3);
    EXPECT_EQ(r.readDate("Date"), when);

    ASSERT_TRUE(st.next());
    r = st.row();
    EXPECT_EQ(r.readText("TestName", "none"), "none");
    EXPECT_EQ(r.readSingle("AvgCfm", 7.5f), 0.0f); // the column default was stored
    EXPECT_FALSE(r.readBoolean("IsIntake", false));
    EXPECT_TRUE(r.readBoolean("IsIntake", true));
    EXPECT_EQ(r.readSingle("Barometer", 29.92f), 29.92f); // a column that does not exist
    EXPECT_EQ(r.readDate("Date", QDateTime(QDate(1980, 1, 1), QTime(0, 0))).date(), QDate(1980, 1, 1));
    EXPECT_FALSE(st.next());
}

TEST(DbEngine, TextComparesWithoutRegardToCaseAndValuesStayBound)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("t.db"));
    const QString hostile = "x'); DROP TABLE TblTest; --";
    db.execute("INSERT INTO TblTest (TestName) VALUES (?1)", hostile);
    db.execute("INSERT INTO TblTest (TestName) VALUES (?1)", QString("Big Valve"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblTest WHERE TestName = ?1", QString("BIG VALVE")).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT TestName FROM TblTest WHERE ID = 1").toString(), hostile);
    Statement named = db.prepare("SELECT ID FROM TblTest WHERE TestName = :name");
    named.bind(":name", QString("big valve"));
    ASSERT_TRUE(named.next());
    EXPECT_EQ(named.row().int64At(0), 2);
}

TEST(DbEngine, InsertReturnsTheNewKeyAndKeysAreNeverReused)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("t.db"));
    const qint64 a = db.insert("INSERT INTO TblTest (TestName) VALUES (?)", QString("a"));
    const qint64 b = db.insert("INSERT INTO TblTest (TestName) VALUES (?)", QString("b"));
    EXPECT_EQ(b, a + 1);
    db.execute("DELETE FROM TblTest WHERE ID = ?", b);
    EXPECT_EQ(db.insert("INSERT INTO TblTest (TestName) VALUES (?)", QString("c")), b + 1);
}

TEST(DbEngine, TransactionsNestThroughSavepointsAndRollBackUnlessCommitted)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("t.db"));
    {
        Transaction outer(db);
        db.execute("INSERT INTO TblTest (TestName) VALUES ('kept')");
        {
            Transaction inner(db);
            db.execute("INSERT INTO TblTest (TestName) VALUES ('dropped')");
        } // not committed: only the inner work goes
        {
            Transaction inner(db);
            db.execute("INSERT INTO TblTest (TestName) VALUES ('inner kept')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(countRows(db, "TblTest"), 2);
    {
        Transaction outer(db);
        db.execute("INSERT INTO TblTest (TestName) VALUES ('gone')");
        Transaction inner(db);
        db.execute("INSERT INTO TblTest (TestName) VALUES ('gone too')");
        inner.commit();
    } // the outer one never commits
    EXPECT_EQ(countRows(db, "TblTest"), 2);
    EXPECT_FALSE(db.inTransaction());
}

TEST(DbEngine, OneTransactionSpansAnAttachedFile)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("main.db"));
    makeTests(root.file("other.db")).close();
    db.attach(root.file("other.db"), "other");
    for (const bool commit : { false, true }) {
        Transaction tx(db);
        db.execute("INSERT INTO TblTest (TestName) VALUES ('m')");
        db.execute("INSERT INTO other.TblTest (TestName) VALUES ('o')");
        if (commit)
            tx.commit();
    }
    db.detach("other");
    Database other = Database::open(root.file("other.db"));
    EXPECT_EQ(countRows(db, "TblTest"), 1);
    EXPECT_EQ(countRows(other, "TblTest"), 1);
}

TEST(DbEngine, AWriteFailingPartWayLeavesNothingHalfDone)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("t.db"));
    db.execute("INSERT INTO TblTest (TestName) VALUES ('before')");
    for (int allowed = 0; allowed < 5; ++allowed) {
        db.failWriteAfter(allowed);
        try {
            Transaction tx(db);
            for (int i = 0; i < 5; ++i)
                db.execute("INSERT INTO TblTest (TestName) VALUES (?)", QString("row %1").arg(i));
            tx.commit();
            ADD_FAILURE() << "the write after " << allowed << " should have failed";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), kErrInjectedFault);
        }
        db.failWriteAfter(-1);
        EXPECT_EQ(countRows(db, "TblTest"), 1) << "after " << allowed << " writes";
    }
}

TEST(DbEngine, AFileKeptReadOnlyRefusesWritesOnlyWhileItsSetIsInForce)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("t.db");
    makeTests(path).close();
    ReadOnlyFiles files;
    {
        const ReadOnlyFiles::InForce inForce(files);
        keepReadOnly(root.file("./t.db")); // the same file by another spelling
        Database db = Database::open(path);
        EXPECT_THROW(db.execute("INSERT INTO TblTest (TestName) VALUES ('x')"), DbError);
    }
    EXPECT_TRUE(files.contains(path));
    Database db = Database::open(path);
    db.execute("INSERT INTO TblTest (TestName) VALUES ('x')");
    EXPECT_EQ(countRows(db, "TblTest"), 1);
}

TEST(DbEngine, FilesThatAreNotUsableDatabasesAreRefusedAndLeftAsTheyWere)
{
    testsupport::ScratchDataRoot root;
    {
        Database whole = makeTests(root.file("whole.db"));
        for (int i = 0; i < 200; ++i)
            whole.execute("INSERT INTO TblTest (TestName) VALUES (?)", QString("test %1").arg(i));
    }
    const QByteArray whole = bytesOf(root.file("whole.db"));
    QByteArray jet(4096, '\0');
    jet.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    QByteArray ace = jet;
    ace.replace(4, 16, QByteArray("Standard ACE DB\0", 16));
    ace[0x14] = 3;

    struct Case {
        const char* name;
        QByteArray bytes;
        FileKind kind;
        const char* says;
    };
    const Case cases[] = {
        { "notes.txt", "Intake port, 1.60 valve\r\n", FileKind::Unknown, "is not a database file" },
        { "empty.mdb", "", FileKind::Empty, "is empty" },
        { "cut.db", whole.left(whole.size() / 2), FileKind::SQLiteTruncated, "is damaged" },
        { "old.mdb", jet, FileKind::Jet3, "earlier product" },
        { "new.accdb", ace, FileKind::JetUnsupported, "version 3" },
    };
    for (const Case& c : cases) {
        const QString path = root.file(c.name);
        writeFile(path, c.bytes);
        EXPECT_EQ(detectFileFormat(path).kind, c.kind) << c.name;
        try {
            Database::open(path);
            ADD_FAILURE() << c.name << " opened";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(c.says)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        }
        EXPECT_EQ(bytesOf(path), c.bytes) << c.name;
        EXPECT_FALSE(QFile::exists(path + "-journal")) << c.name;
    }
    EXPECT_THROW(Database::open(root.file("missing.db")), DbError);
    EXPECT_THROW(Database::create(root.file("whole.db")), DbError);
    EXPECT_EQ(bytesOf(root.file("whole.db")), whole);
}

TEST(DbEngine, VacuumKeepsEveryRowAndTheFilePassesTheIntegrityCheck)
{
    testsupport::ScratchDataRoot root;
    Database db = makeTests(root.file("t.db"));
    {
        Transaction tx(db);
        for (int i = 0; i < 500; ++i)
            db.execute(
                "INSERT INTO TblTest (TestName, AvgCFM) VALUES (?, ?)", QString("t%1").arg(i), i * 0.5f);
        tx.commit();
    }
    db.execute("DELETE FROM TblTest WHERE ID % 2 = 0");
    EXPECT_GT(db.freePageCount(), 0);
    const QString before = db.scalar("SELECT group_concat(ID || TestName || AvgCFM) FROM TblTest").toString();
    db.vacuum();
    EXPECT_EQ(db.freePageCount(), 0);
    EXPECT_EQ(db.scalar("SELECT group_concat(ID || TestName || AvgCFM) FROM TblTest").toString(), before);
    EXPECT_TRUE(db.integrityCheck().isEmpty());
}
