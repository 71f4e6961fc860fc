/*
 * Tests importSource, which vets a file chosen for import: it returns an empty path for files that
 * hold no tests, and a path to read otherwise. The fixture points the state at a new database and
 * creates a temporary folder. expectRefused checks for exactly one prompter message naming the
 * file, unchanged source bytes and nothing left in the temporary folder. The second test builds a
 * database with an older, smaller table layout. It follows the returned path through a TestFinder
 * search and an import into the main database.
 */
#include "database/DatabaseWindows.h"

#include "FinderSupport.h"
#include "common/FakeSeams.h"
#include "database/TestFinder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

class ImportSourceTest : public ::testing::Test {
protected:
    ImportSourceTest() { ctx->state().databaseFile = path; }
    // The source is refused with a message naming it, before any question,
    // and left as it was.
    void expectRefused(const QString& source)
    {
        const QByteArray before = dbtest::bytesOf(source);
        // Clearing the recorded prompts first makes the size check count only this call's
        // messages.
        ctx.prompter->shown.clear();
        EXPECT_TRUE(importSource(*ctx, source, temp).isEmpty());
        ASSERT_EQ(ctx.prompter->texts().size(), 1);
        EXPECT_TRUE(ctx.prompter->texts()[0].startsWith("Not able to use: " + source));
        EXPECT_EQ(dbtest::bytesOf(source), before);
        EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
    }
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    QString path = dbtest::newDatabase(root);
    // The folder is created during member initialization, after root, so it exists before any test
    // body runs.
    QString temp = [this] {
        QDir().mkpath(root.file("tmp"));
        return root.file("tmp");
    }();
};

} // namespace

TEST_F(ImportSourceTest, RefusesWhatHoldsNoTests)
{
    const QString jet = root.file("nwind.mdb");
    QFile::copy(testsupport::fixturePath("jet/nwind.mdb"), jet);
    expectRefused(jet);
    const QString text = root.file("notes.mdb");
    dbtest::writeBytes(text, "just some text");
    expectRefused(text);
    const QString cut = root.file("cut.mdb");
    // The first 1024 bytes of a valid test database, giving a truncated file.
    dbtest::writeBytes(cut, dbtest::bytesOf(path).left(1024));
    expectRefused(cut);
    const QString empty = root.file("empty.mdb");
    {
        // A database with one unrelated table and none of the test tables.
        db::Database::create(empty).exec("CREATE TABLE Other (x)");
    }
    expectRefused(empty);
    expectRefused(path); // the test database itself
}

TEST_F(ImportSourceTest, AnOlderShapeIsReadThroughARepairedCopy)
{
    const QString old = root.file("old.mdb");
    {
        // The tables have only a few of the expected columns, so the file cannot be read as it
        // stands.
        db::Database db = db::Database::create(old);
        db.exec(
            "CREATE TABLE TblTest (ID INTEGER PRIMARY KEY, TestKind SMALLINT, TestName TEXT, Date DATETIME)");
        db.exec("CREATE TABLE TblManualByLift (TestID INTEGER, HeadIntakeVDia REAL)");
        db.exec("CREATE TABLE TblByLiftOrDeprData (TestID INTEGER, ItemNo SMALLINT, Lift REAL, CFM REAL)");
        db.exec("INSERT INTO TblTest VALUES (4, 5, 'OLD ONE', '2020-01-02 00:00:00')");
        db.exec("INSERT INTO TblManualByLift VALUES (4, 1.5)");
        db.exec("INSERT INTO TblByLiftOrDeprData VALUES (4, 1, 0.1, 50)");
    }
    const QByteArray before = dbtest::bytesOf(old);
    const QString source = importSource(*ctx, old, temp);
    ASSERT_FALSE(source.isEmpty()) << ctx.prompter->texts().join("|").toStdString();
    // A different path comes back while the original's bytes stay the same, so the repair worked
    // on a copy.
    EXPECT_NE(source, old);
    EXPECT_EQ(dbtest::bytesOf(old), before);
    // LdADat is set and the source is marked read-only before searching; importing ID 4 then
    // stores one test in the main database.
    ctx->state().project.find.LdADat = true;
    TestFinder f(*ctx, FinderMode::ImportWin, source);
    f.setSourceReadOnly(true);
    ASSERT_TRUE(f.search());
    ASSERT_EQ(f.results().rows.size(), 1u);
    EXPECT_EQ(f.importFromFile({ 4 }).done, 1);
    EXPECT_TRUE(ctx.prompter->texts().isEmpty()); // no question about deleting from a copy
    // A fresh finder over the main database must see exactly the one imported test.
    TestFinder here(*ctx, FinderMode::Open);
    ASSERT_TRUE(here.search());
    EXPECT_EQ(here.results().rows.size(), 1u);
}
