#include "common/TestSupport.h"
#include "core/db/Database.h"

#include <gtest/gtest.h>

using namespace parvane::db;

namespace {

Database withRows(const QString& path)
{
    Database db = Database::create(path);
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Flow REAL)");
    db.execute("INSERT INTO T (ID, Name, Flow) VALUES (1, 'a', 1.5), (2, 'b', 2.5)");
    return db;
}

QStringList namesOf(Database& db)
{
    QStringList out;
    CachedStatement st = db.cached("SELECT * FROM T ORDER BY ID");
    while (st->next())
        out << st->row().readText("Name") + ":" + st->row().readText("Extra", "-");
    return out;
}

} // namespace

TEST(DbCache, AKeptStatementComesBackRewoundWithoutItsBindings)
{
    testsupport::ScratchDataRoot root;
    Database db = withRows(root.file("c.db"));
    const QString sql = "SELECT Name FROM T WHERE ID = ?";
    {
        CachedStatement st = db.cached(sql);
        st->bind(1, 2);
        ASSERT_TRUE(st->next()); // left on its row
        EXPECT_EQ(st->row().readText("Name"), "b");
        // The same text while it is leased: a statement of its own.
        CachedStatement inner = db.cached(sql);
        EXPECT_NE(&*inner, &*st);
        inner->bind(1, 1);
        ASSERT_TRUE(inner->next());
        EXPECT_EQ(inner->row().readText("Name"), "a");
        EXPECT_EQ(st->row().readText("Name"), "b");
    }
    CachedStatement again = db.cached(sql);
    EXPECT_FALSE(again->next()); // no binding left: ID = NULL matches nothing
}

TEST(DbCache, ALeaseLeavesNoReadOpenAndSchemaChangesAreSeen)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("c.db");
    Database db = withRows(path);
    EXPECT_EQ(namesOf(db), QStringList({ "a:-", "b:-" }));
    {
        CachedStatement st = db.cached("SELECT * FROM T ORDER BY ID");
        ASSERT_TRUE(st->next()); // stopped part-way
    }
    // Another connection can write, and this one can compact and change its
    // tables: nothing is left running.
    Database other = Database::open(path, OpenMode::ReadWrite, 0);
    other.execute("UPDATE T SET Name = 'c' WHERE ID = 2");
    db.vacuum();
    db.exec("ALTER TABLE T ADD COLUMN Extra TEXT DEFAULT 'x'");
    EXPECT_EQ(namesOf(db), QStringList({ "a:x", "c:x" }));
    db.exec("ALTER TABLE T RENAME COLUMN Extra TO Other");
    EXPECT_EQ(namesOf(db), QStringList({ "a:-", "c:-" }));

    // Moved, the connection keeps its statements and reports their errors.
    Database moved = std::move(db);
    EXPECT_EQ(namesOf(moved), QStringList({ "a:-", "c:-" }));
    CachedStatement bad = moved.cached("SELECT Name FROM T WHERE ID = ?");
    EXPECT_THROW(bad->bind(7, 1), DbError);
}
