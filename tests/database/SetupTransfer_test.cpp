/*
 * Tests CopySetups, which copies setup tables from a setups export file into a test database, and
 * the import command that wraps it. The fixture fills a source export file with two heads, two
 * setups, an operator and two customer names that differ only in case. It gives the destination
 * database its own head, setup, operator and customers. The tests check in turn: what is replaced
 * and what is merged, how setup head ids are remapped, that an injected write fault rolls
 * everything back, and which message each command outcome shows.
 */
#include "database/SetupTransfer.h"

#include "DbTestSupport.h"
#include "common/FakeSeams.h"
#include "core/db/DbError.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;
using parvane::db::Database;

namespace {

// Creates an empty setups export file and returns its path even if creation failed, so the failure
// is reported by the EXPECT rather than by a crash.
QString setupsFile(const testsupport::ScratchDataRoot& root, const QString& name)
{
    Notices notices;
    const QString path = root.file(name);
    EXPECT_TRUE(CreateSetupsExportFile(path, notices));
    return path;
}

// Returns the first column of every row of the query as text, read through a read-only connection.
QStringList column(const QString& path, const QString& sql)
{
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    db::Statement st = db.prepare(sql);
    QStringList out;
    while (st.next())
        out << st.row().textAt(0);
    return out;
}

// Members are initialised in declaration order: root first, then source and dest, which both need
// it. So the constructor body can already open both files.
class CopySetupsTest : public ::testing::Test {
protected:
    CopySetupsTest()
    {
        Database s = Database::open(source);
        // Head ids 7 and 9 are chosen to differ from the ids the destination will assign, so a
        // setup's HeadID must be remapped.
        s.execute("INSERT INTO TblHead (ID, Description) VALUES (7, 'Big head')");
        s.execute("INSERT INTO TblHead (ID, Description) VALUES (9, 'Small head')");
        s.execute("INSERT INTO TblTestSetups (TestName, HeadID, CarbID, MapID) VALUES ('S1', 9, 0, 0)");
        // HeadID 44 names no head in the source, so this setup has nothing to follow.
        s.execute("INSERT INTO TblTestSetups (TestName, HeadID, CarbID, MapID) VALUES ('S2', 44, 0, 0)");
        s.execute("INSERT INTO TblOperator (Name) VALUES ('Ann')");
        s.execute("INSERT INTO TblCustomer (Name) VALUES ('Acme')");
        // Same name as the destination's first customer except for case, so it tests whether
        // merging by name is case-sensitive.
        s.execute("INSERT INTO TblCustomer (Name) VALUES ('acme')");
        Database d = Database::open(dest);
        d.execute("INSERT INTO TblHead (Description) VALUES ('Old head')");
        d.execute("INSERT INTO TblTestSetups (TestName, HeadID) VALUES ('Old', 1)");
        d.execute("INSERT INTO TblOperator (Name) VALUES ('Bob')");
        d.execute("INSERT INTO TblCustomer (Name) VALUES ('Acme')");
        d.execute("INSERT INTO TblCustomer (Name) VALUES ('Zed')");
    }
    testsupport::ScratchDataRoot root;
    QString source = setupsFile(root, "source.db");
    QString dest = dbtest::newDatabase(root, "dest.db");
};

} // namespace

TEST_F(CopySetupsTest, ReplacesSetupsAndMergesCustomersByName)
{
    ASSERT_TRUE(CopySetups(source, dest));
    // The destination's own head is gone; the source heads replace it in source order.
    EXPECT_EQ(column(dest, "SELECT Description FROM TblHead ORDER BY rowid"),
        (QStringList { "Big head", "Small head" }));
    EXPECT_EQ(column(dest, "SELECT Name FROM TblOperator"), QStringList { "Ann" });
    // Customers merge by exact name: "Acme" matches the existing row, while "acme" is added after
    // "Zed", so the match is case-sensitive.
    EXPECT_EQ(
        column(dest, "SELECT Name FROM TblCustomer ORDER BY ID"), (QStringList { "Acme", "Zed", "acme" }));
    // S1 follows its head to its new id; S2's head was never in the source.
    const QString small = column(dest, "SELECT ID FROM TblHead WHERE Description = 'Small head'").value(0);
    // The old setup is gone. S1 points at the new id of "Small head", and S2 gets -1.
    EXPECT_EQ(column(dest, "SELECT HeadID FROM TblTestSetups ORDER BY rowid"), (QStringList { small, "-1" }));
}

TEST_F(CopySetupsTest, AFailureChangesNothing)
{
    const QString before = dbtest::dumpRows(dest);
    QString error;
    db::Database connection = db::Database::open(dest);
    // The injected fault makes a write fail partway through the copy. The overload taking an open
    // connection uses it, and the error text begins with kErrInjectedFault's number.
    connection.failWriteAfter(5);
    const bool ok = CopySetups(source, connection, &error);
    connection.close();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.startsWith(QString::number(db::kErrInjectedFault)));
    // Every row is as before, so the writes made before the fault were rolled back.
    EXPECT_EQ(dbtest::dumpRows(dest), before);
}

TEST_F(CopySetupsTest, CommandsReportOnlyWhatHappened)
{
    testsupport::FakeContext ctx;
    ctx->state().databaseFile = dest;
    // The test database itself as the transfer file.
    ctx.fileDialog->answers = { dest };
    importSetupsCommand(*ctx);
    // Choosing the open test database as the transfer file is refused by name, and its operators
    // are untouched.
    EXPECT_EQ(ctx.prompter->texts(), QStringList { "Not able to use: " + dest });
    EXPECT_EQ(column(dest, "SELECT Name FROM TblOperator"), QStringList { "Bob" });

    // Clearing shown before each run leaves texts() holding only that run's messages.
    ctx.prompter->shown.clear();
    // A destination that cannot be written (the operator's read-only choice for it).
    ctx->readOnlyFiles().add(dest);
    ctx.fileDialog->answers = { source };
    importSetupsCommand(*ctx);
    // The read-only mark is removed so the third run can write.
    ctx->readOnlyFiles().remove(dest);
    ASSERT_EQ(ctx.prompter->texts().size(), 1);
    EXPECT_TRUE(ctx.prompter->texts()[0].startsWith("Error while copying test setups"));

    ctx.prompter->shown.clear();
    ctx.fileDialog->answers = { source };
    importSetupsCommand(*ctx);
    // A successful run shows only the completion message and replaces the operators with the
    // source's.
    EXPECT_EQ(ctx.prompter->texts(), QStringList { "Setup Transfer Completed" });
    EXPECT_EQ(column(dest, "SELECT Name FROM TblOperator"), QStringList { "Ann" });
}
