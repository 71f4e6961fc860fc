/*
 * Exercises the reader for Jet database files and their conversion to SQLite, using a fixture file
 * and damaged copies of it. JetFile is built from a path and throws DbError when the file cannot
 * be opened. It then serves tableNames, columns and readRows, which passes each row to a callback
 * as a QVariantList; the callbacks here return true to go on or false to stop. convertJetToSqlite
 * copies the chosen tables into a new file and must refuse an existing target and leave no file
 * behind on failure. Copies with one byte changed or cut short must each end in a DbError whose
 * text names the problem.
 */
#include "common/TestSupport.h"
#include "core/db/Database.h"
#include "core/db/JetConvert.h"
#include "core/db/JetReader.h"
#include "core/db/Schema.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane::db;

namespace {

// The fixture folder of this source tree (set on the test program).
QString nwind()
{
    // Adjacent string literals join at compile time, so PARVANE_FIXTURES must expand to a string
    // literal.
    return QStringLiteral(PARVANE_FIXTURES "/jet/nwind.mdb");
}

// Returns the first row of the table whose value at `column` equals `key`, or an empty list when
// none matches. Callers pass qint64 keys for integer columns and QString keys for text.
QVariantList rowWhere(const JetFile& f, const QString& table, int column, const QVariant& key)
{
    QVariantList found;
    f.readRows(table, [&](const QVariantList& v) {
        if (v[column] == key) {
            found = v;
            // Returning false asks readRows to stop, so no rows after the match are read.
            return false;
        }
        return true;
    });
    return found;
}

} // namespace

TEST(DbJet, ListsTablesWithTheirColumnTypes)
{
    const JetFile f(nwind());
    EXPECT_EQ(f.version(), 3);
    const QStringList tables = f.tableNames();
    for (const char* t : { "Customers", "Employees", "Orders", "Order Details", "Products", "Shippers" })
        EXPECT_TRUE(tables.contains(t)) << t;
    // System tables such as MSysObjects must not appear in tableNames.
    EXPECT_FALSE(tables.contains("MSysObjects"));

    // Each entry names a column by its position and gives the expected name, type constant and
    // size. Only the text column has a nonzero size (5 for CustomerID).
    struct Want {
        const char* table;
        int column;
        const char* name;
        int type;
        int size;
    };
    const Want wants[] = {
        { "Order Details", 0, "OrderID", dbLong, 0 },
        { "Order Details", 2, "UnitPrice", dbCurrency, 0 },
        { "Order Details", 3, "Quantity", dbInteger, 0 },
        { "Order Details", 4, "Discount", dbSingle, 0 },
        { "Orders", 1, "CustomerID", dbText, 5 },
        { "Orders", 3, "OrderDate", dbDate, 0 },
        { "Products", 9, "Discontinued", dbBoolean, 0 },
        { "Employees", 15, "Notes", dbMemo, 0 },
    };
    for (const Want& w : wants) {
        const auto cols = f.columns(w.table);
        // ASSERT ends the test before cols is indexed past its end when a table has fewer columns
        // than expected.
        ASSERT_GT(int(cols.size()), w.column) << w.table;
        EXPECT_EQ(cols[w.column].name, w.name);
        EXPECT_EQ(cols[w.column].type, w.type) << w.name;
        EXPECT_EQ(cols[w.column].size, w.size) << w.name;
    }
}

TEST(DbJet, YieldsTypedValuesAndNulls)
{
    const JetFile f(nwind());
    qint64 details = 0;
    float discount = -1;
    // The return value of readRows is compared with the table's row count, 2155. The callback
    // always returns true, so every row is visited.
    details = f.readRows("Order Details", [&](const QVariantList& v) {
        // Order 10260 with product 41 is the one row whose Discount is checked. It is kept as a
        // float, so the comparison with 0.25f does not go through double.
        if (v[0].toLongLong() == 10260 && v[1].toLongLong() == 41)
            discount = v[4].value<float>();
        return true;
    });
    EXPECT_EQ(details, 2155);
    EXPECT_EQ(discount, 0.25f); // the stored single itself

    const QVariantList order = rowWhere(f, "Orders", 0, qint64(10330));
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order[1].toString(), "LILAS");
    EXPECT_EQ(order[3].toDateTime(), QDateTime(QDate(1994, 11, 16), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(order[7].toDouble(), 12.75);

    const QVariantList customer = rowWhere(f, "Customers", 0, QString("ANATR"));
    ASSERT_FALSE(customer.isEmpty());
    EXPECT_EQ(
        customer[4].toString(), QString::fromUtf8("Avda. de la Constitución 2222")); // Windows-1252 text
    EXPECT_FALSE(customer[6].isValid()); // Region is null

    const QVariantList product = rowWhere(f, "Products", 0, qint64(5));
    ASSERT_FALSE(product.isEmpty());
    // A boolean column must come back as a QVariant holding bool, not as a number.
    EXPECT_EQ(product[9].typeId(), QMetaType::Bool);
    EXPECT_TRUE(product[9].toBool());

    const QVariantList employee = rowWhere(f, "Employees", 0, qint64(1));
    ASSERT_FALSE(employee.isEmpty());
    EXPECT_TRUE(employee[15].toString().startsWith("Education includes a BA in psychology"));
}

TEST(DbJet, UnreadableFilesGetAClearMessage)
{
    testsupport::ScratchDataRoot root;
    QFile src(nwind());
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // Only the first 8192 bytes are copied. later.mdb is therefore a short file whose header
    // differs from the fixture only in the version byte.
    QByteArray later = src.read(8192);
    later[0x14] = 4; // an ACE version byte
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        { "later.mdb", later, "version 4" },
        { "text.mdb", "not a database", "is not a database file" },
    };
    for (const Case& c : cases) {
        QFile out(root.file(c.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        try {
            // Constructing JetFile must throw; reaching the next line means the file was accepted.
            JetFile f(root.file(c.name));
            ADD_FAILURE() << c.name;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(c.says)) << e.text().toStdString();
        }
    }
    // A path with no file behind it must also throw.
    EXPECT_THROW(JetFile(root.file("none.mdb")), DbError);
}

TEST(DbJet, ConvertsTablesIntoANewSqliteFileOnce)
{
    testsupport::ScratchDataRoot root;
    const QString target = root.file("converted.db");
    // Only the three named tables are converted, so c.rows is the sum of their row counts: 77 +
    // 2155 + 91 = 2323.
    const JetConversion c = convertJetToSqlite(nwind(), target, { "Products", "Order Details", "Customers" });
    EXPECT_EQ(c.tables.size(), 3);
    EXPECT_EQ(c.rows, 77 + 2155 + 91);

    Database db = Database::open(target);
    EXPECT_EQ(describeTable(db, "Order Details").field("Discount")->type, dbSingle);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM \"Order Details\"").toInt(), 2155);
    Statement st = db.prepare("SELECT * FROM \"Order Details\" WHERE OrderID = ? AND ProductID = ?");
    st.bindAll(10260, 41);
    ASSERT_TRUE(st.next());
    // The column is defined as Discount, but the lower-case name is expected to find it.
    EXPECT_EQ(st.row().readSingle("discount"), 0.25f);
    // The lower-case 'anatr' is expected to match the stored 'ANATR'.
    EXPECT_EQ(db.scalar("SELECT Address FROM Customers WHERE CustomerID = 'anatr'").toString(),
        QString::fromUtf8("Avda. de la Constitución 2222"));
    // A true boolean from the source is expected to be stored as -1.
    EXPECT_EQ(db.scalar("SELECT Discontinued FROM Products WHERE ProductID = 5").toInt(), -1);

    // Never over an existing file, and a failed conversion leaves nothing behind.
    EXPECT_THROW(convertJetToSqlite(nwind(), target), DbError);
    // The table list names a missing table after a valid one, so the conversion fails part way
    // through. Neither partial.db nor its .part file may remain afterwards.
    EXPECT_THROW(
        convertJetToSqlite(nwind(), root.file("partial.db"), { "Products", "NoSuchTable" }), DbError);
    EXPECT_FALSE(QFile::exists(root.file("partial.db")));
    EXPECT_FALSE(QFile::exists(root.file("partial.db.part")));
}

namespace {

// A copy of the fixture with one byte changed (at < 0: none) and cut to `length` bytes (-1: whole).
QString damagedCopy(
    const testsupport::ScratchDataRoot& root, const QString& name, int at, char value, qint64 length = -1)
{
    // EXPECT is used rather than ASSERT because gtest allows ASSERT only in functions that return
    // void.
    QFile src(nwind());
    EXPECT_TRUE(src.open(QIODevice::ReadOnly));
    QByteArray bytes = src.readAll();
    if (at >= 0)
        bytes[at] = value;
    if (length >= 0)
        bytes.truncate(length);
    QFile out(root.file(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // The return value is built before `out` is destroyed, and destroying it closes the file. The
    // bytes are therefore written out before the caller opens the path.
    return root.file(name);
}

// Opens the file and reads every row of every table. Returns the text of the first DbError, or an
// empty string when every read succeeds.
QString readEveryTable(const QString& path)
{
    try {
        const JetFile f(path);
        for (const QString& t : f.tableNames())
            f.readRows(t, [](const QVariantList&) { return true; });
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST(DbJet, DamagedFilesAreRefusedWithAClearMessage)
{
    testsupport::ScratchDataRoot root;
    // 0x107fa.. are the variable-length offsets at the end of a row of Categories.
    struct Case {
        const char* name;
        int at;
        char value;
        qint64 length;
        const char* says;
    };
    const Case cases[] = {
        { "offset past the row.mdb", 0x107fd, char(0xff), -1, "A value of table 'Categories' in " },
        { "offsets backwards.mdb", 0x107fc, 0, -1, "A value of table 'Categories' in " },
        { "row skipped.mdb", 0x107fc, char(0xff), -1,
            "The table 'Categories' of %1 is damaged: only 7 of its 8 rows can be read." },
        { "cut off.mdb", -1, 0, 100000,
            "%1 is damaged: it is not a whole number of pages (it may have been cut off while copying)." },
    };
    for (const Case& c : cases) {
        const QString path = damagedCopy(root, c.name, c.at, c.value, c.length);
        // A message holding %1 has the damaged copy's path substituted before it is matched.
        const QString says = QString(c.says).contains("%1") ? QString(c.says).arg(path) : QString(c.says);
        // The streamed message is evaluated only when the check fails, so the second
        // readEveryTable call runs only to print what was actually said.
        EXPECT_TRUE(readEveryTable(path).contains(says))
            << c.name << ": " << readEveryTable(path).toStdString();
    }
    // The undamaged fixture must read without error, which ties each message above to its damage.
    EXPECT_EQ(readEveryTable(nwind()), QString());
}

TEST(DbJet, AConversionThatComesUpShortIsRefusedAndLeavesNothing)
{
    testsupport::ScratchDataRoot root;
    // This is the same byte change as the 'row skipped' case, where only 7 of the 8 Categories
    // rows can be read.
    const QString damaged = damagedCopy(root, "damaged.mdb", 0x107fc, char(0xff));
    const QString target = root.file("converted.db");
    try {
        convertJetToSqlite(damaged, target);
        ADD_FAILURE() << "converted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("'Categories'")) << e.text().toStdString();
    }
    // A failed conversion must leave no target, no .part file and no journal of the .part file.
    for (const QString& left : { target, target + ".part", target + ".part-journal" })
        EXPECT_FALSE(QFile::exists(left)) << left.toStdString();
}
