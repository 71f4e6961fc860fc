/*
 * Tests the in-memory lists that edit the customer and operator tables, the custom data names, and
 * the customer and name-edit windows. A MasterList is opened on a database path with a list kind
 * and keeps its entries sorted by name, with one selected. Changes go through Details that select
 * returns and that add, ok and deleteSelected take. Destroying the list without ok leaves the
 * table as it was. quickEntry adds straight to a choice list, and the custom names are stored as
 * rows for items 1 to 26. The windows are driven through their boxes and a recording prompter.
 */
#include "database/MasterList.h"

#include "DbTestSupport.h"
#include "common/FakeSeams.h"
#include "common/TestSupport.h"
#include "database/CustomNames.h"
#include "database/DBTestData.h"
#include "database/TestStore.h"
#include "database/frmCustomer.h"
#include "database/frmNameEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;
using parvane::db::Database;

namespace {

// Inserts directly into TblCustomer, outside any MasterList, and returns the new row's id.
qint64 addCustomer(const QString& path, const QString& name)
{
    Database db = Database::open(path);
    return db.insert("INSERT INTO TblCustomer (Name) VALUES (?)", name);
}

QStringList names(const MasterList& l)
{
    QStringList n;
    for (const auto& e : l.entries())
        n << e.name;
    return n;
}

} // namespace

TEST(MasterList, CustomersAddEditDeleteAndCancelRestoresTheTable)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    addCustomer(path, "Zed");
    const qint64 dup1 = addCustomer(path, "Acme");
    addCustomer(path, "Acme");
    // A snapshot of every row, compared after the list is destroyed without ok.
    const QString before = dbtest::dumpRows(path);
    {
        MasterList l(customerListKind(), path);
        EXPECT_EQ(names(l), QStringList({ "Acme", "Acme", "Zed" }));
        EXPECT_EQ(l.findTyped("Acme"), 0); // the first of two equal names
        EXPECT_EQ(l.entries()[0].id, dup1);
        EXPECT_FALSE(l.findTyped("acme")); // differs in case: ask to add
        // select(0, {}) returns the details of the first Acme, which are edited and then handed to
        // add.
        MasterList::Details d = l.select(0, {});
        d.texts = QStringList { "x1", "x2", "555-1", "555-2" };
        d.inactive = true;
        const QString longName = QString("O'Brien ") + QString(40, 'x');
        d = l.add(longName, d); // writes back Acme's values, adds O'Brien
        // "O'Brien " is 8 characters plus 40 x's, 48 in all; the stored name is its first 30.
        EXPECT_EQ(l.entries()[size_t(l.selected())].name, longName.left(30));
        EXPECT_EQ(l.select(0, d).texts, QStringList({ "x1", "x2", "555-1", "555-2" }));
        MasterList::Details now;
        // The select just above made the first Acme the selection again; it has no tests, so
        // deleting it succeeds.
        EXPECT_EQ(l.deleteSelected(&now), MasterList::DeleteOutcome::Deleted);
        // Cancel: nothing of it stays.
    }
    // The dump matches, so the edit, the add and the delete all vanished once the list was
    // destroyed without ok.
    EXPECT_EQ(dbtest::dumpRows(path), before);

    {
        MasterList l(customerListKind(), path);
        MasterList::Details d = l.add("O'Brien", l.select(0, {}));
        // With ok the add is kept: exactly one O'Brien row is found afterwards.
        l.ok(d);
    }
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblCustomer WHERE Name = ?", QString("O'Brien")).toInt(), 1);
}

TEST(MasterList, DeletingMovesTheSelectionAndACustomerWithTestsStays)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    for (const char* n : { "A", "B", "C" })
        addCustomer(path, n);
    FlowTest t;
    t.Condition.Kind = testkind::ByLiftAuto;
    t.CustomerID = 2; // B
    // A stored test tied to customer 2 is what keeps B from being deleted.
    SaveTest(t, path, true);

    MasterList l(customerListKind(), path);
    l.select(1, {});
    // B, at index 1, has a test, so HasTests comes back and all three names stay.
    EXPECT_EQ(l.deleteSelected(nullptr), MasterList::DeleteOutcome::HasTests);
    EXPECT_EQ(names(l), QStringList({ "A", "B", "C" }));
    l.select(2, {});
    EXPECT_EQ(l.deleteSelected(nullptr), MasterList::DeleteOutcome::Deleted);
    EXPECT_EQ(l.selected(), 1); // the last was deleted: the one before
    l.select(0, {});
    EXPECT_EQ(l.deleteSelected(nullptr), MasterList::DeleteOutcome::Deleted);
    EXPECT_EQ(l.selected(), 0); // B moved up into the place
    EXPECT_EQ(names(l), QStringList({ "B" }));
}

TEST(MasterList, OperatorsAreKeyedByNameWithoutRegardToCase)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    {
        MasterList l(operatorListKind(), path);
        // Surrounding spaces are trimmed; the inactive flag goes on Pat's details and is written
        // to Pat's row when bob is added, as the final query checks.
        MasterList::Details d = l.add("  Pat O'Neil  ", {});
        d.inactive = true;
        d = l.add("bob", d);
        EXPECT_EQ(names(l), QStringList({ "bob", "Pat O'Neil" }));
        // Operator lookup ignores case, unlike the customer lookup, where "acme" did not match.
        EXPECT_EQ(l.findTyped("BOB"), 0);
        l.add("BOB", d); // the key is taken: shows bob instead of failing
        EXPECT_EQ(l.entries().size(), 2u);
        l.ok(l.select(0, {}));
    }
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_NE(db.scalar("SELECT Inactive FROM TblOperator WHERE Name = ?", QString("Pat O'Neil")).toInt(), 0);
}

TEST(MasterList, QuickEntryAddsAtOnceCutToLength)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    Database db = Database::open(path);
    // A new database already holds one customer choice, with id -2.
    std::vector<Choice> customers = customerChoices(db);
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].id, -2);
    // All-space text adds nothing, and 0 comes back.
    EXPECT_EQ(quickEntry(db, customerListKind(), customers, "   "), 0);
    // 35 q's are stored cut to 30; entering the 30-character name again returns the same index
    // instead of adding a second entry.
    const int i = quickEntry(db, customerListKind(), customers, QString(35, 'q'));
    EXPECT_EQ(customers[size_t(i)].text, QString(30, 'q'));
    EXPECT_EQ(quickEntry(db, customerListKind(), customers, QString(30, 'q')), i);
    EXPECT_EQ(CustomerName(db, customers[size_t(i)].id), QString(30, 'q'));
    std::vector<Choice> ops = operatorChoices(db);
    quickEntry(db, operatorListKind(), ops, "Ann");
    // One operator is added to a list that starts with one, giving two.
    EXPECT_EQ(operatorChoices(db).size(), 2u);
}

TEST(CustomNames, StoreOnAnEmptyTableAndReadBack)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    {
        Database db = Database::open(path);
        db.execute("DELETE FROM TblCustomNames");
        // Only an item 0 row remains; reading ignores it and returns a default array.
        db.execute("INSERT INTO TblCustomNames (ItemNo, Name) VALUES (0, 'zero')");
    }
    EXPECT_EQ(ReadCustomDataNames(path), CustomNameArray {});
    CustomNameArray n;
    n[1] = "Cam";
    n[26] = QString(21, 'z');
    // Item 26 holds 21 z's and is stored cut to 20; storing writes one row for each item from 1 to
    // 26, in item order.
    StoreCustomDataNames(path, n);
    CustomNameArray back = ReadCustomDataNames(path);
    EXPECT_EQ(back[1], "Cam");
    EXPECT_EQ(back[26], QString(20, 'z'));
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblCustomNames").toInt(), 26);
    QStringList order;
    db::Statement st = db.prepare("SELECT ItemNo FROM TblCustomNames ORDER BY rowid");
    while (st.next())
        order << st.row().textAt(0);
    EXPECT_EQ(order.join(','), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26");
    EXPECT_EQ(customDataCaption(back, 1), "Cam");
    // An unnamed item falls back to a lettered caption, so item 2 reads as Custom Data B.
    EXPECT_EQ(customDataCaption(back, 2), "Custom Data B");
}

TEST(CustomNames, SurplusRowsGoAndLaterRowsWin)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    {
        Database db = Database::open(path);
        // Adds a second row for item 3 and a row for item 27; reading takes the later item 3 row,
        // and storing again leaves only the 26 rows.
        db.execute("INSERT INTO TblCustomNames (ItemNo, Name) VALUES (3, 'later'), (27, 'x')");
    }
    EXPECT_EQ(ReadCustomDataNames(path)[3], "later");
    StoreCustomDataNames(path, ReadCustomDataNames(path));
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblCustomNames").toInt(), 26);
}

TEST(CustomerWindow, TypingAddsCancelRestoresOkKeeps)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    addCustomer(path, "Acme");
    const QString before = dbtest::dumpRows(path);
    testsupport::RecordingPrompter prompter;
    {
        auto w = frmCustomer(path, prompter);
        EXPECT_EQ(w->windowTitle(), "Customers");
        // The phone is typed first; leaving the name box with a new name asks to add it, the
        // prompter answers yes, and the name is stored trimmed.
        w->textBox(2)->setText("555");
        w->nameBox()->setEditText("  O'Brien ");
        prompter.answers.push_back(Answer::Yes);
        w->nameBoxLeft();
        EXPECT_EQ(prompter.texts().value(0), "Add a New Customer?");
        EXPECT_EQ(w->nameBox()->currentText(), "O'Brien");
        // Rejecting discards the add, so the dump must match the snapshot.
        w->reject();
    }
    EXPECT_EQ(dbtest::dumpRows(path), before);
    {
        auto w = frmCustomer(path, prompter); // closed without OK or Cancel: rolled back too
        prompter.answers.push_back(Answer::Yes);
        w->nameBox()->setEditText("Temp");
        w->nameBoxLeft();
    }
    EXPECT_EQ(dbtest::dumpRows(path), before);
    {
        auto w = frmCustomer(path, prompter);
        w->textBox(2)->setText("555");
        // Accepting keeps the phone typed for the selected Acme.
        w->accept();
    }
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT Phone FROM TblCustomer WHERE Name = 'Acme'").toString(), "555");
}

TEST(CustomerWindow, CustomerWithTestsShowsTheWarning)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    FlowTest t;
    t.Condition.Kind = testkind::ByLiftAuto;
    t.CustomerID = qint32(addCustomer(path, "Acme"));
    SaveTest(t, path, true);
    testsupport::RecordingPrompter prompter;
    auto w = frmCustomer(path, prompter);
    // Acme has a stored test, so deleting it shows the warning line, beeps once and keeps the only
    // entry.
    w->deleteSelected();
    EXPECT_TRUE(w->warningLine()->text().startsWith("Tests are already asigned"));
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(w->nameBox()->count(), 1);
}

TEST(NameEditWindow, LongNamesAreCutAndOkStores)
{
    testsupport::ScratchDataRoot root;
    const QString path = dbtest::newDatabase(root);
    testsupport::RecordingPrompter prompter;
    CustomNameArray names;
    frmNameEdit w(names, path, prompter);
    w.box(2)->setText(QString(21, 'b'));
    // 21 b's: leaving the box cuts the text to 20, beeps once and reports failure.
    EXPECT_FALSE(w.boxLeft(2));
    EXPECT_EQ(w.box(2)->text(), QString(20, 'b'));
    EXPECT_EQ(prompter.beeps, 1);
    w.box(1)->setText("Cam   ");
    // Trailing spaces alone do not fail the check.
    EXPECT_TRUE(w.boxLeft(1));
    // Accepting writes the names into the given array and into the database.
    w.accept();
    EXPECT_EQ(names[2], QString(20, 'b'));
    EXPECT_EQ(ReadCustomDataNames(path)[2], QString(20, 'b'));
}

TEST(CustomNames, StartUpStepReadsTheNamesOfTheFileInUse)
{
    testsupport::ScratchDataRoot root;
    const QString first = dbtest::newDatabase(root);
    const QString second = root.file("second.db");
    Notices notices;
    ASSERT_TRUE(CreateDatabaseFile(second, {}, notices));
    CustomNameArray a, b;
    a[1] = "Cam";
    b[1] = "Spring";
    StoreCustomDataNames(first, a);
    StoreCustomDataNames(second, b);
    testsupport::FakeContext ctx;
    ctx->state().databaseFile = first;
    // Names are read from whatever databaseFile is set to at the call, so the two files each give
    // back their own name for item 1.
    loadCustomDataNames(*ctx);
    EXPECT_EQ(ctx->state().CustomDataNames[1], "Cam");
    ctx->state().databaseFile = second; // what Change Database File does before reading them again
    loadCustomDataNames(*ctx);
    EXPECT_EQ(ctx->state().CustomDataNames[1], "Spring");
}
