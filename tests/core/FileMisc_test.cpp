/*
 * Exercises the FileMisc string, path and file helpers, mostly against a temporary directory. It
 * covers trimming, stepping names in sequence, splitting paths, finding stored paths without
 * regard to case, listing and writing files, and Pause against a fake clock. touch and contents
 * create and read files, so each test sets up only what it checks.
 */
#include "common/FakeSeams.h"
#include "core/FileMisc.h"
#include "model/ErrorTrace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

// ASSERT_TRUE only returns from this helper, so a calling test continues after a failed open.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

// QPTrim removes blanks and NULs from both ends. QPHTrim also strips character 255, yet on the
// mixed blanks-and-NULs text it leaves one blank. trimBlanks keeps a trailing tab. charCodeText
// gives 128 for text starting with € and -1 for empty text.
TEST(FileMisc, Trims)
{
    const QString blanksAndNuls = QStringLiteral("  ") + QChar(0) + QStringLiteral(" ") + QChar(0);
    EXPECT_EQ(QPTrim(blanksAndNuls), QString());
    EXPECT_EQ(QPHTrim(blanksAndNuls), QStringLiteral(" "));
    EXPECT_EQ(QPHTrim(QString()), QString());
    EXPECT_EQ(QPTrim(QChar(0) + QStringLiteral(" ab c ") + QChar(0)), QStringLiteral("ab c"));
    EXPECT_EQ(QPHTrim(QChar(255) + QStringLiteral("ab") + QChar(255) + QChar(0)), QStringLiteral("ab"));
    EXPECT_EQ(trimBlanks(QStringLiteral(" a\t ")), QStringLiteral("a\t"));
    EXPECT_EQ(charCodeText(QString::fromUtf8("€uro")), QStringLiteral("128"));
    EXPECT_EQ(charCodeText(QString()), QStringLiteral("-1"));
}

// Sequence steps a name like an odometer from its last character: digits roll 9 to 0 and letters z
// to a or Z to A, carrying left. "A9z" becomes "B0a". Characters such as '-' or ' ' are skipped
// ("1-9" to "2-0"), and a carry out of the first character is lost, so "999" becomes "000".
TEST(FileMisc, SequenceAndAdvance)
{
    const std::pair<const char*, const char*> sequence[] = {
        { "A9z", "B0a" },
        { "Z", "A" },
        { "1-9", "2-0" },
        { "999", "000" },
        { "PV000009", "PV000010" },
        { "TEST", "TESU" },
        { "a b", "a c" },
        { "", "" },
    };
    for (auto [in, out] : sequence)
        EXPECT_EQ(Sequence(QLatin1String(in)), QLatin1String(out)) << in;
    // AdvanceFileName trims blanks and steps only the base name, keeping the folder (even one
    // containing a dot) and the extension. "  AB9.x  " becomes "AC0.x", and a name that is all
    // extension gives empty text.
    const std::pair<const char*, const char*> advance[] = {
        { "PV000009.PRJ", "PV000010.PRJ" },
        { "TEST", "TESU" },
        { ".PRJ", "" },
        { "", "" },
        { "  AB9.x  ", "AC0.x" },
        { "dir.v1/PV0.PRJ", "dir.v1/PV1.PRJ" },
    };
    for (auto [in, out] : advance)
        EXPECT_EQ(AdvanceFileName(QLatin1String(in)), QLatin1String(out)) << in;
}

// The path part keeps its final '\', '/' or drive colon, and a bare name gets an empty path.
// SplitOffFileExt splits at the last dot. FindDoubleDot is true for any second dot, adjacent or
// not. programFolderName strips the folder prefix only when the path starts with it.
TEST(FileMisc, PathSplitting)
{
    using P = std::pair<QString, QString>;
    EXPECT_EQ(SplitPathFromFileName(QStringLiteral("C:TEST.TK")),
        P(QStringLiteral("C:"), QStringLiteral("TEST.TK")));
    EXPECT_EQ(SplitPathFromFileName(QStringLiteral("C:\\a\\b.prj")),
        P(QStringLiteral("C:\\a\\"), QStringLiteral("b.prj")));
    EXPECT_EQ(SplitPathFromFileName(QStringLiteral("/data/PRJ/x.PRJ")),
        P(QStringLiteral("/data/PRJ/"), QStringLiteral("x.PRJ")));
    EXPECT_EQ(SplitPathFromFileName(QStringLiteral("name")), P(QString(), QStringLiteral("name")));
    EXPECT_EQ(SplitOffFileExt(QStringLiteral("a.b.txt")), P(QStringLiteral("a.b"), QStringLiteral("txt")));
    EXPECT_EQ(SplitOffFileExt(QStringLiteral("plain")), P(QStringLiteral("plain"), QString()));
    EXPECT_TRUE(FindDoubleDot(QStringLiteral("a..b")));
    EXPECT_TRUE(FindDoubleDot(QStringLiteral("a.b.c")));
    EXPECT_FALSE(FindDoubleDot(QStringLiteral("a.b")));
    EXPECT_EQ(programFolderName(QStringLiteral("/opt/pv/Tarvik.cal"), QStringLiteral("/opt/pv/")),
        QStringLiteral("Tarvik.cal"));
    EXPECT_EQ(programFolderName(QStringLiteral("/home/Tarvik.cal"), QStringLiteral("/opt/pv/")),
        QStringLiteral("/home/Tarvik.cal"));
}

// A stored path with backslashes and wrong case resolves to the real file, so "\win tk\tests.mdb"
// finds "Win TK/Tests.MDB". find_file is false for a folder, a missing name and empty text.
TEST(FileMisc, FilesFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Win TK"));
    touch(dir.filePath(QStringLiteral("Win TK/Tests.MDB")));
    const QString stored = dir.path() + QStringLiteral("\\win tk\\tests.mdb");
    EXPECT_EQ(localPath(stored), dir.filePath(QStringLiteral("Win TK/Tests.MDB")));
    EXPECT_TRUE(find_file(stored));
    EXPECT_FALSE(find_file(dir.filePath(QStringLiteral("Win TK"))));
    EXPECT_FALSE(find_file(dir.filePath(QStringLiteral("missing.mdb"))));
    EXPECT_FALSE(find_file(QString()));

    // With PV000000 and PV000001 on disk, nextFreeName skips both and gives PV000002.
    touch(dir.filePath(QStringLiteral("PV000000.PRJ")));
    touch(dir.filePath(QStringLiteral("PV000001.PRJ")));
    EXPECT_EQ(nextFreeName(dir.filePath(QStringLiteral("PV000000.PRJ"))),
        dir.filePath(QStringLiteral("PV000002.PRJ")));
    deleteFile(dir.filePath(QStringLiteral("PV000001.PRJ")));
    // Deleting a name that is not there must not throw or fail the test.
    deleteFile(dir.filePath(QStringLiteral("never there")));
    EXPECT_FALSE(find_file(dir.filePath(QStringLiteral("PV000001.PRJ"))));
}

// The extension pattern matches without case, so "a.PRJ" matches "*.prj". With true the names come
// sorted by base name ignoring case. "*.*" lists all four files, and a pattern with no match gives
// an empty list.
TEST(FileMisc, DirListerSortsByBaseName)
{
    QTemporaryDir dir;
    for (const char* name : { "c.prj", "a.PRJ", "B.prj", "notes.txt" })
        touch(dir.filePath(QLatin1String(name)));
    QStringList sorted = dirLister(dir.path() + QStringLiteral("/*.prj"), true);
    EXPECT_EQ(
        sorted, (QStringList { QStringLiteral("a.PRJ"), QStringLiteral("B.prj"), QStringLiteral("c.prj") }));
    EXPECT_EQ(dirLister(dir.path() + QStringLiteral("/*.*"), false).size(), 4);
    EXPECT_TRUE(dirLister(dir.path() + QStringLiteral("/*.xyz"), true).isEmpty());
}

// The longer old text must vanish entirely. '€' is written as the single byte 0x80, and the flag
// is set to 0 on success. For a missing folder the flag becomes -1 and a Failure is thrown.
TEST(FileMisc, WriteTextFileReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    touch(path, "a much longer old report text");
    int16_t flag = 1;
    WriteTextFile(path, QString::fromUtf8("new €"), flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(contents(path), QByteArray("new \x80"));

    testsupport::FakeContext ctx; // collects what a handler reports
    int16_t failed = 0;
    EXPECT_THROW(WriteTextFile(dir.filePath(QStringLiteral("no such folder/r.txt")), QByteArray("x"), failed),
        Failure);
    EXPECT_EQ(failed, -1);
    // Clearing drops the failure the throw left pending, so it cannot appear in another test's
    // report.
    ctx->trace().Clear();
}

// A missing DEALER.TXT gives empty text. The 614-byte file gives 501 characters, consistent with
// reading the first 500 and then doubling its single '&'.
TEST(FileMisc, DealerInfoDoublesAmpersands)
{
    QTemporaryDir dir;
    EXPECT_EQ(ReadDealerInfo(dir.path()), QString());
    touch(dir.filePath(QStringLiteral("DEALER.TXT")), QByteArray("Smith & Sons\r\n") + QByteArray(600, 'x'));
    QString info = ReadDealerInfo(dir.path());
    EXPECT_TRUE(info.startsWith(QStringLiteral("Smith && Sons\r\n")));
    EXPECT_EQ(info.size(), 501);
}

// Each pause must sleep at least the requested seconds and under 51 ms more on the fake clock.
// This includes a start at 86399.5 s, half a second before midnight, and a zero pause.
TEST(Pause, WaitsOnTheClockAcrossMidnight)
{
    struct Case {
        double start;
        double seconds;
    };
    for (Case c : { Case { 1000, 1.3 }, Case { 86399.5, 1.3 }, Case { 50, 0 } }) {
        testsupport::FakeClock clock;
        clock.seconds = c.start;
        Pause(clock, c.seconds);
        EXPECT_GE(clock.slept, c.seconds - 0.001) << c.start;
        EXPECT_LT(clock.slept, c.seconds + 0.051) << c.start;
    }
}
