/*
 * Tests the listing of a folder of DOS test files and the conversion of chosen tests into the
 * database, through the plain functions and through the import window. The fixture points the
 * shared state at a new database. It writes two tests into one multi-test file and one test into a
 * single-test file, each with a differently cased extension, and adds a junk file. listDosFolder
 * turns the folder into file nodes that hold tests. Selection flags on those tests pick what
 * convertDosTests stores, and the window's checked tree items do the same.
 */
#include "database/DosImport.h"

#include "FinderSupport.h"
#include "common/FakeSeams.h"
#include "database/frmImportTK.h"
#include "model/DosFiles.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

class DosImportTest : public ::testing::Test {
protected:
    // Setting PathFile before each write picks the target file; both W3DataFile calls write into
    // multi.tk3, so it holds AAA then BBB.
    DosImportTest()
    {
        ctx->state().databaseFile = path;
        QDir().mkpath(folder);
        FlowTest a = findertest::makeTest({ .name = "AAA" });
        a.PathFile = folder + "/multi.tk3";
        EXPECT_TRUE(dos::W3DataFile(a).ok());
        FlowTest b = findertest::makeTest({ .kind = 10, .name = "BBB" });
        b.PathFile = folder + "/multi.tk3";
        EXPECT_TRUE(dos::W3DataFile(b).ok());
        FlowTest c = findertest::makeTest({ .name = "CCC" });
        c.PathFile = folder + "/single.Tk";
        EXPECT_TRUE(dos::W2DataFile(c).ok());
        // The extension is that of a test file, but the content is not a test, so the listing
        // skips it and reading its notes gives the error text.
        dbtest::writeBytes(folder + "/junk.TK3", "not a test file");
    }
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    QString path = dbtest::newDatabase(root);
    QString folder = root.file("dos");
};

// The highest ID is the most recently stored test, so this reads the customer of the last
// converted test.
int32_t storedCustomer(const QString& path)
{
    db::Database db = db::Database::open(path, db::OpenMode::ReadOnly);
    return db.scalar("SELECT CustomerID FROM TblTest ORDER BY ID DESC").toInt();
}

} // namespace

TEST_F(DosImportTest, ListsTheFolderWhateverTheCaseOfItsNames)
{
    const std::vector<DosFileNode> nodes = listDosFolder(folder);
    ASSERT_EQ(nodes.size(), 2u); // the junk file is not listed
    EXPECT_TRUE(nodes[0].multi);
    ASSERT_EQ(nodes[0].tests.size(), 2u);
    EXPECT_EQ(nodes[0].tests[1].name, "BBB");
    EXPECT_FALSE(nodes[1].multi);
    EXPECT_TRUE(dosNotes(nodes[0].tests[0]).startsWith("notes of AAA"));
    // A hand-built entry pointing at the junk file, to show that unreadable notes come back as the
    // fixed error text.
    EXPECT_EQ(dosNotes({ folder + "/junk.TK3", "X", 5, true }), "*** ERROR READING FILE ***");
}

TEST_F(DosImportTest, ConvertsTheSelectedTestsWithoutACustomerAndOpensThem)
{
    std::vector<DosFileNode> nodes = listDosFolder(folder);
    nodes[0].tests[1].selected = true;
    nodes[1].tests[0].selected = true;
    QSignalSpy grew(&ctx->notifier(), &ChangeNotifier::loadedListChanged);
    // Customer -2 is stored on each converted test; with both flags true, the converted tests also
    // end up loaded, announced by one loadedListChanged signal for the whole batch.
    const DosImportResult r = convertDosTests(*ctx, nodes, -2, true, true);
    EXPECT_EQ(r.converted, 2);
    EXPECT_EQ(storedCustomer(path), -2);
    ASSERT_EQ(ctx->state().LoadedHeadTests.count(), 2);
    EXPECT_EQ(ctx->state().LoadedHeadTests.test(1).Name(), "BBB");
    // The loaded list counts from 1: BBB comes first, then the single-file test, whose notes start
    // with its source path.
    EXPECT_TRUE(ctx->state().LoadedHeadTests.test(2).Notes().startsWith(folder + "/single.Tk"));
    EXPECT_EQ(grew.count(), 1);
}

TEST_F(DosImportTest, WindowConvertsWithTheBlankCustomerAndKeepsItsOptions)
{
    // With LdOnI false nothing is loaded after the window converts; TKPath is given without a
    // trailing slash and is expected back with one.
    ctx->state().project.TKPath = folder;
    ctx->state().project.LdOnI = false;
    frmImportTK w(*ctx);
    ASSERT_EQ(w.tests()->topLevelItemCount(), 2);
    EXPECT_FALSE(w.convertButton()->isEnabled());
    w.tests()->topLevelItem(0)->setCheckState(0, Qt::Checked); // the whole file
    EXPECT_TRUE(w.convertButton()->isEnabled());
    w.convert();
    EXPECT_EQ(storedCustomer(path), -2);
    EXPECT_EQ(ctx->state().LoadedHeadTests.count(), 0);
    EXPECT_EQ(ctx->state().project.TKPath, folder + "/");
    db::Database db = db::Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TblTest").toInt(), 2);
}
