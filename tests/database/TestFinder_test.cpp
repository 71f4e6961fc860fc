/*
 * Drives TestFinder through a fake context whose prompter and file dialog hand back queued
 * answers, covering the open, delete, export and import modes against a scratch test database. The
 * fixture points the state at that database, lets any date match, picks the shown columns and sets
 * the Windows tests folder to the scratch root. Each test stores tests, loads some into the
 * application lists through LoadTKTest, and then checks several things. These are the ids search
 * lists, which rows are marked loaded, what the prompter was shown and the done count each
 * operation reports.
 */
#include "database/TestFinder.h"

#include "FinderSupport.h"
#include "common/FakeSeams.h"
#include "core/ProjectTests.h"
#include "database/TKDatabase.h"
#include "model/DosFiles.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;
using findertest::store;

namespace {

class TestFinderFixture : public ::testing::Test {
protected:
    TestFinderFixture()
    {
        ctx->state().databaseFile = path;
        ctx->state().project.find.LdADat = true;
        ctx->state().project.find.ShCol = { 4, 5, 3, 0, 0 };
        ctx->state().winTestsFolder = root.path() + "/";
    }
    // Runs a search and returns the listed ids sorted, so comparisons do not depend on the row
    // order of the query.
    std::vector<int32_t> listed(TestFinder& f)
    {
        EXPECT_TRUE(f.search());
        std::vector<int32_t> ids;
        for (const FoundTest& t : f.results().rows)
            ids.push_back(t.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Loads the test into the application lists and returns the last head-list entry, which is the
    // one just loaded when the test is a head test; callers use it to mark the entry, for example
    // as being edited.
    FlowTest& load(int32_t id)
    {
        EXPECT_EQ(LoadTKTest(ctx->state(), {}, {}, kAnyKind, true, id), 0);
        LoadedTestList& l = ctx->state().LoadedHeadTests;
        return l.test(l.count());
    }

    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    // Declared after root, so the database is created inside a scratch root that already exists
    // when this initialiser runs.
    QString path = dbtest::newDatabase(root);
};

} // namespace

TEST_F(TestFinderFixture, EveryKindIsListedAndLoadedTestsAreMarked)
{
    std::vector<int32_t> ids;
    // Stores one test of each listed kind; kind 6 is the one that lands in the carburetor list
    // when opened, as the final counts show.
    for (int kind : { 2, 3, 4, 5, 6, 10 })
        ids.push_back(store(path, { .kind = kind }));
    load(ids[0]);
    TestFinder f(*ctx, FinderMode::Open);
    EXPECT_EQ(listed(f), ids);
    // Only the test already loaded through load() is marked.
    for (const FoundTest& t : f.results().rows)
        EXPECT_EQ(t.loaded, t.id == ids[0]);
    // Opening a loaded test again loads a second copy.
    QStringList steps;
    f.setProgress(
        [&steps](const QString& text, int percent) { steps << text + QString(" %1").arg(percent); });
    // Progress is reported as each test starts, at 0 percent for the first of the two and 50 for
    // the second.
    TestFinder::Outcome o = f.openTests({ ids[0], ids[4] });
    EXPECT_EQ(steps,
        (QStringList {
            QString("Opening Test No.%1 0").arg(ids[0]), QString("Opening Test No.%1 50").arg(ids[4]) }));
    EXPECT_EQ(o.done, 2);
    // ids[0] is now in the head list twice, and ids[4], of kind 6, went to the carburetor list.
    EXPECT_EQ(ctx->state().LoadedHeadTests.count(), 2);
    EXPECT_EQ(ctx->state().LoadedCarbTests.count(), 1);
}

TEST_F(TestFinderFixture, DeleteAsksAndSparesATestBeingEdited)
{
    const int32_t a = store(path, {}), b = store(path, {}), c = store(path, {});
    load(b).BeingEdited = true;
    load(c);
    TestFinder f(*ctx, FinderMode::Delete);
    f.deleteTests({ a, b, c }); // no answer given: No
    // With No as the answer, nothing was deleted.
    EXPECT_EQ(listed(f), (std::vector<int32_t> { a, b, c }));
    ctx.prompter->answers = { Answer::Yes };
    // One confirmation covers all three tests; b is being edited, so the unfinished-test text is
    // shown and b is spared, which leaves two done.
    const TestFinder::Outcome o = f.deleteTests({ a, b, c });
    EXPECT_EQ(ctx.prompter->texts().front(), "Delete 3 tests from the database?");
    EXPECT_TRUE(ctx.prompter->texts().contains(unfinishedTestText()));
    EXPECT_EQ(o.done, 2);
    EXPECT_EQ(listed(f), std::vector<int32_t> { b });
    ASSERT_EQ(ctx->state().LoadedHeadTests.count(), 1);
    EXPECT_TRUE(ctx->state().LoadedHeadTests.test(1).BeingEdited);
}

TEST_F(TestFinderFixture, MoveOutAndBackKeepsCustomersByName)
{
    const QString other = root.file("export.db");
    // Filler is added first, so Acme's id in the test database is not the first id; the final id
    // check then passes only if the customer is matched by name rather than by a carried id.
    findertest::addCustomer(path, "Filler");
    const int32_t acme = findertest::addCustomer(path, "Acme");
    const int32_t a = store(path, { .name = "A", .customerId = acme });
    const int32_t b = store(path, { .name = "B" });
    load(a);
    // The export target is a new file: the first Yes agrees to create it, and the second agrees to
    // delete the exported test from the source.
    ctx.fileDialog->answers = { other };
    ctx.prompter->answers = { Answer::Yes /* create */, Answer::Yes /* delete after */ };
    TestFinder out(*ctx, FinderMode::ExportWin);
    EXPECT_EQ(out.exportToFile({ a }).done, 1);
    EXPECT_EQ(listed(out), std::vector<int32_t> { b });
    EXPECT_EQ(ctx->state().LoadedHeadTests.count(), 0); // the loaded copy closed with it

    // Back in with "No": the source keeps its copy, the customer is found by name.
    ctx->state().project.find.LdCust = "Acme";
    // LdCust filters the listing by customer name, and the name is matched among the customers of
    // the file being searched.
    TestFinder in(*ctx, FinderMode::ImportWin, other);
    const std::vector<int32_t> there = listed(in);
    ASSERT_EQ(there.size(), 1u);
    // Nothing is loaded any more, so the row is not marked.
    EXPECT_FALSE(in.results().rows[0].loaded);
    // No to deleting after the import, so the export file keeps its copy, as the last check shows.
    ctx.prompter->answers = { Answer::No };
    in.importFromFile(there);
    TestFinder again(*ctx, FinderMode::Open);
    const std::vector<int32_t> here = listed(again);
    ASSERT_EQ(here.size(), 1u);
    FlowTest t;
    t.TestID = here[0];
    ASSERT_TRUE(ReadTest(t, path));
    EXPECT_EQ(t.CustomerID, acme);
    EXPECT_EQ(t.Name(), "A");
    EXPECT_EQ(listed(in).size(), 1u);
}

TEST_F(TestFinderFixture, ImportDeleteSparesLoadedCopiesOfTheSameNumber)
{
    const QString other = root.file("export.db");
    Notices notices;
    ASSERT_TRUE(CreateTestsExportFile(other, notices));
    const int32_t src = store(other, {});
    const int32_t mine = store(path, {});
    ASSERT_EQ(src, mine); // the same number in two files
    load(mine);
    ctx.prompter->answers = { Answer::Yes };
    TestFinder in(*ctx, FinderMode::ImportWin, other);
    // Yes deletes the source test after the import, yet the loaded copy with the same number from
    // the test database stays open.
    EXPECT_EQ(in.importFromFile({ src }).done, 1);
    EXPECT_TRUE(listed(in).empty());
    EXPECT_EQ(ctx->state().LoadedHeadTests.count(), 1);
}

TEST_F(TestFinderFixture, TheTestDatabaseIsNoTransferFile)
{
    // The first dialog answer is the test database itself, which is refused; the second answer
    // cancels, so nothing is exported.
    ctx.fileDialog->answers = { path, std::nullopt };
    const int32_t a = store(path, {});
    TestFinder f(*ctx, FinderMode::ExportWin);
    EXPECT_EQ(f.exportToFile({ a }).done, 0);
    EXPECT_TRUE(ctx.prompter->texts().contains("Not able to use: " + path));
    EXPECT_EQ(listed(f), std::vector<int32_t> { a });
}

TEST_F(TestFinderFixture, AFileAnotherProgramWritesIsNoTransferFile)
{
    const QString other = root.file("busy.mdb");
    Notices notices;
    ASSERT_TRUE(CreateTestsExportFile(other, notices));
    db::Database writer = db::Database::open(other);
    // An open write transaction on another connection keeps the file busy, and refusedTransferFile
    // shows the "Not able to use" text; after the rollback the same file is accepted.
    writer.exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(refusedTransferFile(*ctx, other));
    EXPECT_EQ(ctx.prompter->texts(), QStringList { "Not able to use: " + other });
    writer.exec("ROLLBACK");
    EXPECT_FALSE(refusedTransferFile(*ctx, other));
}

TEST_F(TestFinderFixture, Dos2ExportRefusesACarburetorTest)
{
    const int32_t carb = store(path, { .kind = 6 });
    // Ok dismisses the refusal; no file dialog is requested, because the kind check comes before
    // it.
    ctx.prompter->answers = { Answer::Ok };
    TestFinder f(*ctx, FinderMode::ExportDos);
    const TestFinder::Outcome o = f.exportDos2({ carb }, {});
    EXPECT_EQ(o.done, 0);
    EXPECT_TRUE(ctx.prompter->texts().front().startsWith("Only By Lift (Manual) and By Lift (Keyed In CFM)"));
    EXPECT_TRUE(ctx.fileDialog->requests.empty());
}

TEST_F(TestFinderFixture, Dos3ExportAsksBeforeOverwriting)
{
    const QString file = root.file("out.tk3");
    const int32_t a = store(path, { .name = "RUN1" });
    // The same file is chosen for all three exports, so the second and third find RUN1 already
    // there and ask before overwriting.
    ctx.fileDialog->answers = { file, file, file };
    TestFinder f(*ctx, FinderMode::ExportDos);
    EXPECT_EQ(f.exportDos3({ a }).done, 1);
    ctx.prompter->answers = { Answer::No };
    EXPECT_EQ(f.exportDos3({ a }).done, 0);
    EXPECT_TRUE(ctx.prompter->texts().last().endsWith("Overwrite existing test?"));
    ctx.prompter->answers = { Answer::Yes };
    EXPECT_EQ(f.exportDos3({ a }).done, 1);
    QStringList names;
    QList<int> kinds;
    // After one refusal and one overwrite the file holds RUN1 only once.
    ASSERT_TRUE(dos::ReadTK3TestNames(file, names, kinds).ok());
    EXPECT_EQ(names.count("RUN1"), 1);
}

TEST_F(TestFinderFixture, Dos2ExportAsksForEachFileAndKeepsExistingOnes)
{
    const int32_t a = store(path, { .kind = 5, .name = "A" });
    const int32_t b = store(path, { .kind = 10, .name = "B" });
    const QString file = root.file("one.tk");
    // A is written to one.tk; B picks the same file, the overwrite question gets No, and the
    // further dialog that follows is cancelled.
    ctx.fileDialog->answers = { file, file, std::nullopt };
    ctx.prompter->answers = { Answer::No };
    TestFinder f(*ctx, FinderMode::ExportDos);
    // The second argument gives, for each test, the text that goes into its dialog title.
    const TestFinder::Outcome o = f.exportDos2({ a, b }, { "A   x   ", "B   y   " });
    EXPECT_EQ(o.done, 1);
    ASSERT_EQ(ctx.fileDialog->requests.size(), 3u);
    EXPECT_EQ(ctx.fileDialog->requests[0].title, "Exporting A   x   ");
    EXPECT_EQ(ctx.fileDialog->requests[1].title, "Exporting B   y   ");
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_EQ(ctx.prompter->shown[0].text, "Over-write existing file?");
    EXPECT_EQ(ctx.prompter->shown[0].defaultButton, Answer::No);
    FlowTest back;
    back.PathFile = file;
    ASSERT_TRUE(dos::R2DataFile(back).ok());
    EXPECT_TRUE(back.Notes().startsWith("notes of A")); // the first test, not the second
}
