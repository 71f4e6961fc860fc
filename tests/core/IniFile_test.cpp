/*
 * Tests IniFile parsing, lookup, section rewriting and atomic saving, plus the profile helpers
 * that convert numbers, booleans, singles and dates to and from text. kSample mixes a comment, a
 * repeated key, a repeated section in other case, a section of free lines and Windows-1252 bytes.
 * It also has bare LF line ends and a last line with no break, so one parse covers most lookup and
 * round-trip rules.
 */
#include "core/IniFile.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

const QByteArray kSample = "; written by hand\r\n"
                           "[GRAPH]\r\n"
                           "Metric = 2\r\n"
                           "  nums=-1  \r\n"
                           "METRIC = 1\r\n"
                           "\r\n"
                           "[Other Tool]\r\n"
                           "Key=Value with  spaces  \r\n"
                           "Anything goes here\r\n"
                           "\r\n"
                           "[graph]\r\n"
                           "Metric = 3\r\n"
                           "[REPORTS]\n"
                           "Ann = caf\xe9 \x80 text\n"
                           "Broken line\n"
                           "Note = -1";

} // namespace

TEST(IniFile, LookupTable)
{
    const IniFile f = IniFile::parse(kSample);
    struct Case {
        const char* section;
        const char* key;
        std::optional<QString> value;
    } cases[] = {
        { "GRAPH", "Metric", QStringLiteral("2") }, // first of a repeated key
        { "graph", "METRIC", QStringLiteral("2") }, // names match without case; first section wins
        { "Graph", "Nums", QStringLiteral("-1") }, // spaces around key and value trimmed
        { "Other Tool", "key", QStringLiteral("Value with  spaces") },
        { "Other Tool", "Anything goes here", std::nullopt },
        { "REPORTS", "Ann", QStringLiteral("caf\u00e9 \u20ac text") }, // Windows-1252, bare LF line ends
        { "REPORTS", "Note", std::nullopt }, // after a line with no "=": not seen
        { "MISSING", "Metric", std::nullopt },
    };
    // The direct lookup and the lookup through the section object must agree for every row.
    for (const Case& c : cases) {
        EXPECT_EQ(f.value(c.section, c.key), c.value) << c.section << "/" << c.key;
        EXPECT_EQ(f.section(c.section).value(c.key), c.value) << c.section << "/" << c.key;
    }
    // sectionNames keeps every header in file order and case, duplicates included, though lookups
    // use only the first.
    EXPECT_EQ(f.sectionNames(), (QStringList { "GRAPH", "Other Tool", "graph", "REPORTS" }));
}

TEST(IniFile, UnchangedFileSerializesToItsOwnBytesInCrLf)
{
    // Every line end becomes CRLF and a final CRLF follows the last line, which had none. Parsing
    // that output again gives the same bytes.
    const QByteArray crlf = QByteArray(kSample).replace("\r\n", "\n").replace("\n", "\r\n") + "\r\n";
    EXPECT_EQ(IniFile::parse(kSample).serialize(), crlf);
    EXPECT_EQ(IniFile::parse(crlf).serialize(), crlf);
}

// writeSection replaces the whole body of "[GRAPH]", the first match, dropping "nums" and the
// second Metric while keeping its trailing blank line. The later "[graph]" stays. A new section is
// appended after a blank line. setValue finds no Note, because lookup stops at "Broken line", so
// it inserts after "Ann". "annotation" follows, and the old "Note = -1" is kept.
TEST(IniFile, WholeSectionRewriteKeepsOtherSectionsInPlace)
{
    IniFile f = IniFile::parse(kSample);
    f.writeSection("graph", { { "Metric", "0" }, { "Stacked", "0" } });
    f.writeSection("NEW", { { "A", "1" } });
    f.setValue("Reports", "Note", "0");
    f.setValue("Reports", "annotation", "x");
    const QByteArray expected = "; written by hand\r\n"
                                "[GRAPH]\r\n"
                                "Metric = 0\r\n"
                                "Stacked = 0\r\n"
                                "\r\n"
                                "[Other Tool]\r\n"
                                "Key=Value with  spaces  \r\n"
                                "Anything goes here\r\n"
                                "\r\n"
                                "[graph]\r\n"
                                "Metric = 3\r\n"
                                "[REPORTS]\r\n"
                                "Ann = caf\xe9 \x80 text\r\n"
                                "Note = 0\r\n"
                                "annotation = x\r\n"
                                "Broken line\r\n"
                                "Note = -1\r\n"
                                "\r\n"
                                "[NEW]\r\n"
                                "A = 1\r\n";
    EXPECT_EQ(f.serialize().toStdString(), expected.toStdString());
    EXPECT_EQ(IniFile::parse(expected).serialize(), expected);
}

// Keys holding '=', starting with '[' or a blank, or empty are dropped, including "x=y" passed to
// setValue. Each CR, LF or CRLF in a value becomes one space, so no entry can start a new line,
// key or section.
TEST(IniFile, EntriesThatWouldBreakTheFileAreMadeSafe)
{
    IniFile f;
    f.writeSection("S",
        { { "a=b", "1" }, { "[X]Tag", "2" }, { " pad", "3" }, { "", "4" }, { "k", "two\r\nlines\nand\rmore" },
            { "last", "5" } });
    f.setValue("S", "x=y", "6");
    EXPECT_EQ(f.serialize(), QByteArray("[S]\r\nk = two lines and more\r\nlast = 5\r\n"));
    EXPECT_EQ(IniFile::parse(f.serialize()).value("S", "last"), QStringLiteral("5"));
}

// A missing path loads as Missing and a folder as Unreadable. save creates the missing "PRJ/sub"
// folders, and keys read back without case. Saving onto a folder fails and fills error.
TEST(IniFile, SaveIsAtomicAndLoadTellsMissingFromUnreadable)
{
    testsupport::ScratchDataRoot root;
    IniFile f;
    EXPECT_EQ(f.load(root.file("none.PRJ")), IniFile::LoadStatus::Missing);
    EXPECT_EQ(f.load(root.path()), IniFile::LoadStatus::Unreadable);

    f.writeSection("ID", { { "Purpose", "x" } });
    const QString path = root.file("PRJ/sub/a.PRJ");
    ASSERT_TRUE(f.save(path));
    IniFile g;
    ASSERT_EQ(g.load(path), IniFile::LoadStatus::Loaded);
    EXPECT_EQ(g.value("id", "purpose"), QStringLiteral("x"));

    // A path that cannot be written leaves nothing half done and says why.
    QString error;
    EXPECT_FALSE(f.save(root.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Each text is read four ways. Either '.' or ',' may be the decimal separator and the other the
// grouping, as "1,234.5" and "1.234,5" show. Integer reads give 0 when out of range: 40000 and
// 1234567 for 16 bits, 3000000000 for 32. nan, inf and junk read 0, and toBool is true for any
// nonzero number.
TEST(ProfileConversions, NumbersTable)
{
    struct Case {
        const char* text;
        double number;
        int16_t i16;
        int32_t i32;
    } cases[] = {
        { "400", 400, 400, 400 },
        { " -1 ", -1, -1, -1 },
        { "0", 0, 0, 0 },
        { "0.05", 0.05, 0, 0 },
        { "0,05", 0.05, 0, 0 }, // decimal comma
        { "2.5", 2.5, 2, 2 }, // half to even
        { "3,5", 3.5, 4, 4 },
        { "1,234.5", 1234.5, 1234, 1234 },
        { "1.234,5", 1234.5, 1234, 1234 },
        { "1.234.567", 1234567, 0, 1234567 }, // 16-bit overflow reads 0
        { "1E-05", 1e-5, 0, 0 },
        { "+7", 7, 7, 7 },
        { "12,34,5", 0, 0, 0 }, // not a grouping: no number
        { "12abc", 0, 0, 0 },
        { "", 0, 0, 0 },
        { "nan", 0, 0, 0 },
        { "inf", 0, 0, 0 },
        { "1e999", 0, 0, 0 },
        { "40000", 40000, 0, 40000 },
        { "-32768", -32768, -32768, -32768 },
        { "3000000000", 3e9, 0, 0 },
    };
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_DOUBLE_EQ(profile::toDouble(t), c.number) << c.text;
        EXPECT_EQ(profile::toInt16(t), c.i16) << c.text;
        EXPECT_EQ(profile::toInt32(t), c.i32) << c.text;
        EXPECT_EQ(profile::toBool(t), c.number != 0) << c.text;
    }
    // "True" reads as true but "yes" does not, and toSingle gives 0 past float range.
    EXPECT_TRUE(profile::toBool(u"True"));
    EXPECT_FALSE(profile::toBool(u"yes"));
    EXPECT_EQ(profile::toSingle(u"1e39"), 0.0f); // beyond a single
}

// fromSingle writes the shortest text that reads back to exactly the same float, with the chosen
// separator. Whole numbers get no decimals, and true is written as -1.
TEST(ProfileConversions, SinglesWriteShortestAndReadBackInEitherSeparator)
{
    const float values[] = { 0.05f, 0.1f, 400.0f, -100.0f, 3.01f, 1.0f / 3.0f, 1e-5f, 12632256.0f, 0.0f };
    for (float v : values) {
        for (QChar sep : { QChar(u'.'), QChar(u',') }) {
            const QString text = profile::fromSingle(v, sep);
            EXPECT_EQ(profile::toSingle(text), v) << text.toStdString();
        }
    }
    EXPECT_EQ(profile::fromSingle(0.05f, u','), QStringLiteral("0,05"));
    EXPECT_EQ(profile::fromSingle(400.0f, u'.'), QStringLiteral("400"));
    EXPECT_EQ(profile::fromBool(true), QStringLiteral("-1"));
}

// Under a US default locale, toDate accepts month/day/year with four- or two-digit years ("99" to
// 1999, "26" to 2026), ISO dates and day.month.year. Other text gives 30 December 1899. fromDate
// output reads back under US and German locales. The saved default is restored at the end so later
// tests are unaffected.
TEST(ProfileConversions, DatesTable)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* text;
        QDate date;
    } cases[] = {
        { "3/14/2026", QDate(2026, 3, 14) },
        { "3/14/26", QDate(2026, 3, 14) },
        { "2026-03-14", QDate(2026, 3, 14) },
        { "14.3.2026", QDate(2026, 3, 14) },
        { "12/31/99", QDate(1999, 12, 31) },
        { "not a date", QDate(1899, 12, 30) },
        { "", QDate(1899, 12, 30) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::toDate(QString::fromLatin1(c.text)), c.date) << c.text;
    const QDate d(2026, 12, 13);
    EXPECT_EQ(profile::toDate(profile::fromDate(d)), d);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(profile::toDate(profile::fromDate(d)), d);
    QLocale::setDefault(saved);
}
