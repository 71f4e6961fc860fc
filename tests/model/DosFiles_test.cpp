// The earlier product's DOS files: hand-built byte fixtures (written here from
// the file layouts, not by the program's writer), round trips, and damaged
// files that must be refused.
#include "model/DosFiles.h"
#include "model/DosLayouts.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::dos;

namespace {

// A little-endian byte builder for fixtures.
struct Le {
    QByteArray b;
    // Writes the low byte first, so 0x1234 appends 0x34 then 0x12; a negative value keeps its low
    // 16 bits, so -1 gives FF FF.
    Le& i16(int v)
    {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    // Shifts through uint32_t so that a negative value such as -5 emits FB FF FF FF without
    // relying on signed shifts.
    Le& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Copies the float's bit pattern into an int32 and writes it like one, giving its four IEEE
    // bytes in little-endian order.
    Le& f32(float v)
    {
        int32_t x;
        std::memcpy(&x, &v, 4);
        return i32(x);
    }
    // Builds a fixed-width text field by cutting to n bytes and then padding with spaces, so
    // "BENCH1" in 8 bytes becomes "BENCH1" plus two blanks.
    Le& str(const char* s, int n)
    {
        QByteArray t(s);
        t = t.left(n);
        t.append(QByteArray(n - t.size(), ' '));
        b.append(t);
        return *this;
    }
    Le& zero(int n)
    {
        b.append(QByteArray(n, '\0'));
        return *this;
    }
    Le& u8(int v)
    {
        b.append(char(v));
        return *this;
    }
};

// A single-test file of layout 5 ('E'): bench number 4, two rows.
QByteArray singleFile(char letter = 'E', int records = 2, int kindCode = -1)
{
    // The header is 3 + 1 + 513 + 2 + 2 + 8 bytes, then 18 range floats and the rest of the
    // conditions, 675 bytes in all. Each row is 7 floats, two shorts, 12 floats and one short, 82
    // bytes, so the default file is 675 + 2 x 82 = 839 bytes.
    Le f;
    f.b.append("TK\x1e", 3);
    f.u8(letter);
    f.str("Ported head, stage 2", 513);
    f.i16(records).i16(kindCode).str("BENCH1", 8);
    for (int i = 9; i >= 1; --i)
        f.f32(-float(i)); // exhaust 9..1
    for (int i = 1; i <= 9; ++i)
        f.f32(float(i) * 10); // intake 1..9
    f.f32(4.0f); // bench number
    f.f32(1.5f).f32(1.6f).f32(1.7f).f32(1.8f); // areas 1..4
    f.zero(4);
    f.f32(2.5f).f32(29.5f).f32(60.0f).f32(70.0f); // leakage, baro, wet, dry
    f.zero(4);
    f.f32(1.94f).f32(0.34f).f32(2.95f); // valve, stem, area
    f.str("07/04/96", 8).str("10:15 AM", 8);
    // Written as 2, but the reader takes PitotPerLift from the highest velocity column holding
    // data, and only row 2 fills column 9.
    f.i16(2); // pitot per lift
    for (int row = 1; row <= 2; ++row) {
        f.f32(0.1f * row).f32(100.0f * row).f32(101.0f * row); // columns 1, 2, 3
        f.f32(0.5f).f32(3.0f).f32(55.5f).f32(28.0f); // 6, 30, 34, 4
        // Stored in tenths, so 725 reads back as 72.5 in column 31.
        f.i16(3).i16(725); // 33, 31 tenths
        // Columns 8 to 19 are the velocity columns: 75 in column 8 of every row, 80 in column 9 of
        // row 2 only, and zero elsewhere.
        for (int col = 8; col <= 19; ++col)
            f.f32(col == 9 && row == 2 ? 80.0f : col == 8 ? 75.0f : 0.0f);
        f.i16(-123); // column 32 tenths
    }
    return f.b;
}

// A multi-test file of version "B" with one by-depression test (kind 3, 1 row),
// or of version "A" when v1 is set (rows one value short).
QByteArray multiFile(bool v1 = false, int storedLength = -1, int pitot = 0, int colour = 2, int records = 1)
{
    // Version A rows carry 9 values and version B rows 10; storedLength overrides the length
    // written in the header, so a mismatched file can be built.
    const int perRow = v1 ? 9 : 10;
    const int rl = storedLength >= 0 ? storedLength : perRow;
    // Row 0 is stored ahead of the data rows, so one record means two rows: 2 x 10 x 4 = 80 bytes
    // of values.
    const int values = (records + 1) * rl;
    // The fixed part of a B block is 875 bytes: 513 bytes of notes plus 362 bytes of header.
    // Version A keeps its notes at file level, hence 362.
    const int blockLen = values * 4 + (v1 ? 362 : 875);
    Le f;
    f.b.append("TK3\x1e", 4);
    f.u8(v1 ? 'A' : 'B');
    if (v1)
        f.str("file notes", 513);
    f.i16(1);
    // In version B the 4-byte magic, the letter and the 2-byte count end at byte 7. Version A adds
    // 513 bytes of notes, ending at 520.
    const int headerEnd = v1 ? 520 : 7;
    // A directory entry is 16 bytes (8 name, 2 kind, 2 length, 4 offset), so the B block starts at
    // 7 + 16 + 40 = 63.
    const int blockAt = headerEnd + 16 + 40; // a small gap after the directory
    f.str("DEPR1", 8).i16(3).i16(blockLen).i32(blockAt);
    f.zero(blockAt - f.b.size());
    if (!v1)
        f.str("test notes", 513);
    f.f32(1.9f).f32(0.3f).f32(1.6f).f32(45.0f);
    f.i16(pitot).i16(2); // flags: swirl measured, weather on
    f.f32(1.1f).f32(1.2f).f32(1.3f).f32(1.4f);
    f.zero(32);
    // 3 + 8 + 160 = 171: the kind sits in bits 0-1, the figure in bits 2-4 and the column count in
    // bits 5-7.
    f.u8(3 | (2 << 2) | (5 << 5)); // plane 1: kind 3, figure 2 (8 rows), 5 columns
    f.zero(9 + 2);
    f.i16(records).i16(rl);
    f.str("12/31/99", 8).str("08:00 AM", 8);
    // Palette index: 2 reads back as 0x008000, and 16 is refused in DamagedFilesAreRefused.
    f.i16(colour);
    f.f32(1.0f).f32(29.92f).f32(60.0f).f32(70.0f).f32(40.0f).f32(2.8f).f32(2.9f);
    f.str("BENCHB", 8).i16(4);
    // Writes 22 range values, 1 to 22. The reader gives the first as ExhaustRangeCal(1) and the
    // last as IntakeRangeCal(11).
    for (int i = 0; i < 22; ++i)
        f.f32(float(i + 1));
    // Twenty lifts from 0.05 to 1.0, so Lift(20) reads 1.0.
    for (int i = 1; i <= 20; ++i)
        f.f32(0.05f * i);
    f.f32(1.02f).u8(1).zero(49);
    // Each value is row x 100 + position, so position 6 of row 1 is 106, and the kind 3 row layout
    // puts it in Depression.
    for (int row = 0; row <= records; ++row)
        for (int v = 0; v < rl; ++v)
            f.f32(row * 100.0f + v);
    return f.b;
}

// Builds a by-lift test with fixed header values. Only ByLiftManual gets weather correction, and
// the four-digit date is written back with a two-digit year.
FlowTest keyedTest(int kind, int records, int pitot)
{
    FlowTest t;
    t.Condition.Kind = kind;
    t.Condition.Name = "ROUND";
    t.Condition.PitotPerLift = int16_t(pitot);
    t.Condition.IsIntake = true;
    t.Condition.HeadIntake.VDia = 2.02f;
    t.Condition.HeadIntake.StemDia = 0.3125f;
    t.Condition.WeatherCorrection = kind == testkind::ByLiftManual;
    t.Condition.Barometer = 29.92f;
    t.Condition.DryBulb = 70.0f;
    t.Condition.WetBulb = 60.0f;
    t.Condition.TheDate = dosDateValue("03/15/2024");
    t.Condition.TheTime = "09:30 AM";
    t.BenchKind = 40;
    t.setRecords(records);
    for (int r = 1; r <= records; ++r) {
        float* v = t.row(r);
        v[flowcol::Lift] = 0.05f * r;
        v[flowcol::ACFM] = 0.1f + r;
        v[flowcol::CCFM] = 1.6f * r;
        v[flowcol::Depression] = 28.0f;
        v[flowcol::Temp1] = 150.5f; // above 100 F must survive
        v[flowcol::Temp2] = -12.3f;
        // A negative range and a tiny velocity must come back exactly, since the round-trip test
        // compares these columns with EXPECT_EQ.
        v[flowcol::FlowRange] = -3;
        v[flowcol::Velocity1] = 1e-7f;
    }
    return t;
}

} // namespace

TEST(DosSingleFile, ReadsAHandBuiltFile)
{
    FlowTest t;
    ASSERT_TRUE(readSingleTest(singleFile(), t).ok());
    EXPECT_EQ(t.Condition.Kind, testkind::ByLiftManual);
    EXPECT_TRUE(t.Condition.WeatherCorrection);
    EXPECT_EQ(t.BenchKind, 4);
    EXPECT_EQ(t.BenchFileName, "BENCH1");
    EXPECT_EQ(t.Records(), 2);
    EXPECT_FLOAT_EQ(t.ExhaustRangeCal(9), -9.0f);
    EXPECT_FLOAT_EQ(t.IntakeRangeCal(3), 30.0f);
    // Range 12 is not in a layout 5 file; the reader supplies 153.2 itself, the same value the
    // multi-test read shows.
    EXPECT_FLOAT_EQ(t.IntakeRangeCal(12), 153.2f);
    EXPECT_FLOAT_EQ(t.Condition.ExhaustXArea(4), 1.8f);
    EXPECT_FLOAT_EQ(t.Condition.HeadExhaust.VDia, 1.94f);
    // The single valve diameter field feeds both the exhaust valve diameter and the intake inner
    // diameter.
    EXPECT_FLOAT_EQ(t.Condition.HeadIntake.InnerDia, 1.94f);
    EXPECT_FLOAT_EQ(t.Condition.SeatArea, 2.95f);
    EXPECT_EQ(dosDateText(t.Condition.TheDate), "07/04/96");
    EXPECT_EQ(t.Condition.TheTime, "10:15 AM");
    const float* r2 = t.row(2);
    EXPECT_FLOAT_EQ(r2[flowcol::Lift], 0.2f);
    // Column 3 of row 2 is 101 x 2 = 202.
    EXPECT_FLOAT_EQ(r2[flowcol::CCFM], 202.0f);
    EXPECT_FLOAT_EQ(r2[flowcol::FlowRange], 3.0f);
    EXPECT_FLOAT_EQ(r2[flowcol::Temp1], 72.5f);
    EXPECT_FLOAT_EQ(r2[flowcol::Temp2], -12.3f);
    EXPECT_FLOAT_EQ(r2[flowcol::Velocity1 + 1], 80.0f);
    // The highest pitot column in use gives the count.
    EXPECT_EQ(t.Condition.PitotPerLift, 2);
    EXPECT_EQ(t.RecordLength, 13);
    EXPECT_TRUE(t.Notes().startsWith("Ported head, stage 2"));
    EXPECT_FALSE(t.InDB);
}

// Lists kind codes the single-file reader accepts, with the kind and the three marks it derives
// from each. The fixture's default of -1 gives ByLiftManual with weather correction.
TEST(DosSingleFile, KindCodes)
{
    const struct {
        int code;
        int kind;
        bool weather, averaged, totaled;
    } cases[] = {
        { 200, testkind::ByLiftKeyedIn, false, false, true },
        { -2, testkind::ByLiftManual, false, false, false },
        { 101, testkind::ByLiftManual, true, true, false },
        { 0, testkind::ByLiftKeyedIn, false, false, false },
        { 98, testkind::ByLiftManual, true, false, false },
        { 198, testkind::ByLiftManual, true, true, false },
    };
    for (const auto& c : cases) {
        FlowTest t;
        ASSERT_TRUE(readSingleTest(singleFile('E', 2, c.code), t).ok()) << c.code;
        EXPECT_EQ(t.Condition.Kind, c.kind) << c.code;
        EXPECT_EQ(t.Condition.WeatherCorrection, c.weather) << c.code;
        EXPECT_EQ(t.Condition.AveragedTest, c.averaged) << c.code;
        EXPECT_EQ(t.Condition.TotaledTest, c.totaled) << c.code;
    }
}

TEST(DosSingleFile, DamagedFilesAreRefused)
{
    QByteArray bad = singleFile();
    bad[0] = 'X';
    QByteArray rowsCut = singleFile();
    // Chopping 10 bytes leaves the last 82-byte row incomplete.
    rowsCut.chop(10);
    // 516 bytes is one short of magic, letter and notes (517), and 600 bytes stops inside the
    // range values of the 675-byte header. Only the bad magic gives Failed and zero rows give
    // NoRows; each other case gives BadFile, and every refusal carries a message.
    const struct {
        const char* what;
        QByteArray file;
        int flag;
    } cases[] = {
        { "516 bytes", singleFile().left(516), BadFile },
        { "wrong magic", bad, Failed },
        { "unknown letter", singleFile('Z'), BadFile },
        { "41 rows", singleFile('E', 41), BadFile },
        { "negative rows", singleFile('E', -3), BadFile },
        { "no rows", singleFile('E', 0), NoRows },
        { "rows cut short", rowsCut, BadFile },
        { "conditions cut short", singleFile().left(600), BadFile },
    };
    for (const auto& c : cases) {
        FlowTest t;
        const Result r = readSingleTest(c.file, t);
        EXPECT_EQ(r.flag, c.flag) << c.what;
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
    }
}

TEST(DosSingleFile, ThousandsFlagOnTheRowCount)
{
    // 1005 reads as 5 rows (count modulo 1000, then 1..40).
    QByteArray f = singleFile('E', 1005);
    // The fixture holds 2 rows; three more 82-byte rows make up the 5 that the count asks for.
    f.append(QByteArray(82 * 3, '\0'));
    FlowTest t;
    ASSERT_TRUE(readSingleTest(f, t).ok());
    EXPECT_EQ(t.Records(), 5);
}

TEST(DosSingleFile, WriteAndReadBack)
{
    const struct {
        int kind;
        int pitot;
        int benchKind;
    } cases[] = { { testkind::ByLiftManual, 0, 40 }, { testkind::ByLiftManual, 3, 70 },
        { testkind::ByLiftKeyedIn, 1, 80 } };
    for (const auto& c : cases) {
        FlowTest t = keyedTest(c.kind, 3, c.pitot);
        t.BenchKind = c.benchKind;
        t.Condition.AveragedTest = true;
        QByteArray bytes;
        ASSERT_TRUE(encodeSingleTest(t, bytes).ok());
        FlowTest back;
        ASSERT_TRUE(readSingleTest(bytes, back).ok()) << c.kind;
        EXPECT_EQ(back.Condition.Kind, c.kind);
        EXPECT_EQ(back.BenchKind, c.benchKind);
        EXPECT_EQ(back.Condition.AveragedTest, true);
        EXPECT_EQ(back.Condition.WeatherCorrection, t.Condition.WeatherCorrection);
        EXPECT_EQ(back.Records(), 3);
        // These columns are compared exactly, while temperatures pass through tenths and are
        // compared as floats.
        for (int r = 1; r <= 3; ++r)
            for (int col : { flowcol::Lift, flowcol::ACFM, flowcol::CCFM, flowcol::Depression,
                     flowcol::FlowRange, flowcol::Velocity1 })
                EXPECT_EQ(back.row(r)[col], t.row(r)[col]) << "row " << r << " column " << col;
        EXPECT_FLOAT_EQ(back.row(1)[flowcol::Temp1], 150.5f);
        EXPECT_FLOAT_EQ(back.row(1)[flowcol::Temp2], -12.3f);
        // The four-digit year is written as two and read back whole.
        EXPECT_EQ(daysToDate(back.Condition.TheDate), QDate(2024, 3, 15));
    }
}

TEST(DosSingleFile, OnlyTestsByLiftCanBeWritten)
{
    QByteArray out;
    // ByLiftAuto is refused with KindNotWritable, and a test with no rows is refused with Failed.
    EXPECT_EQ(encodeSingleTest(keyedTest(testkind::ByLiftAuto, 2, 0), out).flag, KindNotWritable);
    EXPECT_EQ(encodeSingleTest(keyedTest(testkind::ByLiftManual, 0, 0), out).flag, Failed);
    FlowTest hot = keyedTest(testkind::ByLiftManual, 1, 0);
    hot.row(1)[flowcol::Temp1] = 2000.0f; // cannot be held in tenths: stored as 70.0
    ASSERT_TRUE(encodeSingleTest(hot, out).ok());
    FlowTest back;
    ASSERT_TRUE(readSingleTest(out, back).ok());
    EXPECT_FLOAT_EQ(back.row(1)[flowcol::Temp1], 70.0f);
}

TEST(DosMultiFile, ReadsHandBuiltVersionB)
{
    FlowTest t;
    // The name and kind match the fixture's only directory entry.
    t.Condition.Name = "DEPR1";
    t.Condition.Kind = testkind::ByDepression;
    ASSERT_TRUE(readMultiTest(multiFile(), t).ok());
    EXPECT_TRUE(t.Notes().startsWith("test notes"));
    EXPECT_EQ(t.Records(), 1);
    EXPECT_EQ(t.RecordLength, 10);
    EXPECT_EQ(t.Condition.PlaneKind(1), 3);
    EXPECT_EQ(t.Condition.PlaneWallRow(1), 8);
    EXPECT_EQ(t.Condition.PlaneCenterCol(1), 5);
    EXPECT_EQ(t.Condition.SwirlTumble, 1);
    EXPECT_TRUE(t.Condition.WeatherCorrection);
    EXPECT_EQ(t.PlotColor, 0x008000); // palette entry 2, green
    EXPECT_FLOAT_EQ(t.Condition.HeadExhaust.SeatAngle, 45.0f);
    EXPECT_FLOAT_EQ(t.Condition.Lift(20), 1.0f);
    EXPECT_FLOAT_EQ(t.ExhaustRangeCal(1), 1.0f);
    // These are the first and last of the 22 stored range values; range 12 is again supplied by
    // the reader.
    EXPECT_FLOAT_EQ(t.IntakeRangeCal(11), 22.0f);
    EXPECT_FLOAT_EQ(t.ExhaustRangeCal(12), 153.2f);
    // Stored as 12/31/99, and the pivot places 99 in 1999.
    EXPECT_EQ(daysToDate(t.Condition.TheDate), QDate(1999, 12, 31));
    // Row layout of kind 3: 2, 3, 6, 30, 31, 32, 4, 34, 33, 5.
    EXPECT_FLOAT_EQ(t.row(1)[flowcol::ACFM], 100.0f);
    // Values are row x 100 + position: Depression is position 6, FlowRange position 8 and
    // ActualDepr position 9 of the layout above.
    EXPECT_FLOAT_EQ(t.row(1)[flowcol::Depression], 106.0f);
    EXPECT_FLOAT_EQ(t.row(1)[flowcol::FlowRange], 108.0f);
    EXPECT_FLOAT_EQ(t.row(1)[flowcol::ActualDepr], 109.0f);
}

TEST(DosMultiFile, VersionOneRowsLackTheirLastValue)
{
    FlowTest t;
    t.Condition.Name = "DEPR1";
    t.Condition.Kind = testkind::ByDepression;
    ASSERT_TRUE(readMultiTest(multiFile(true), t).ok());
    EXPECT_TRUE(t.Notes().startsWith("file notes"));
    // RecordLength is still 10 though the file stored 9 values per row; the missing ActualDepr
    // reads as 0.
    EXPECT_EQ(t.RecordLength, 10);
    EXPECT_FLOAT_EQ(t.row(1)[flowcol::FlowRange], 108.0f);
    EXPECT_FLOAT_EQ(t.row(1)[flowcol::ActualDepr], 0.0f);

    // convertVersion1 rewrites the file with letter B at byte 4, and the result must read back as
    // the same test.
    QByteArray converted;
    ASSERT_TRUE(convertVersion1(multiFile(true), converted).ok());
    FlowTest c;
    c.Condition.Name = "DEPR1";
    c.Condition.Kind = testkind::ByDepression;
    ASSERT_TRUE(readMultiTest(converted, c).ok());
    EXPECT_EQ(converted[4], 'B');
    EXPECT_TRUE(c.SameAs(t));
}

TEST(DosMultiFile, DamagedFilesAreRefused)
{
    // The entry count sits at bytes 5-6, right after magic and letter; written as 0xFFFF it is -1
    // as a signed count.
    auto withCount = [](int n) {
        QByteArray f = multiFile();
        f[5] = char(n & 0xFF);
        f[6] = char(n >> 8);
        return f;
    };
    // Overwrites the first entry's block offset at 7 + 12, in host byte order.
    auto withOffset = [](int32_t off) {
        QByteArray f = multiFile();
        std::memcpy(f.data() + 7 + 12, &off, 4);
        return f;
    };
    // Bytes 17-18 hold the first entry's block length; 100 is far below the 875-byte fixed part.
    QByteArray shortBlock = multiFile();
    shortBlock[7 + 10] = char(100);
    shortBlock[7 + 11] = 0;
    // The intact fixture is 63 + 955 = 1018 bytes, so 600 bytes cuts into the block itself.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        { "entry count beyond the file", withCount(5000) },
        { "negative entry count", withCount(0xFFFF) },
        { "block beyond the file", withOffset(1 << 30) },
        { "negative offset", withOffset(-5) },
        { "block shorter than its header", shortBlock },
        { "length disagrees with the row layout", multiFile(false, 11) },
        { "13 pitot readings", multiFile(false, -1, 13) },
        { "palette index 16", multiFile(false, -1, 0, 16) },
        { "negative rows", multiFile(false, -1, 0, 2, -2) },
        { "cut short", multiFile().left(600) },
        { "unknown version",
            [] {
                QByteArray f = multiFile();
                f[4] = 'C';
                return f;
            }() },
    };
    // Every kind of damage gives Failed from this reader, each with a message.
    for (const auto& c : cases) {
        FlowTest t;
        t.Condition.Name = "DEPR1";
        t.Condition.Kind = testkind::ByDepression;
        const Result r = readMultiTest(c.file, t);
        EXPECT_EQ(r.flag, Failed) << c.what;
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
    }
}

TEST(DosMultiFile, TwentyOneTestsThenReplacementsKeepEveryOtherTest)
{
    QByteArray file;
    std::vector<FlowTest> tests;
    for (int i = 1; i <= 21; ++i) {
        // Kinds alternate, row counts run 2 to 6 and pitot counts 0 to 2, so blocks differ in
        // length; ACFM of row 1 is set to i so that each test can be told apart.
        FlowTest t = keyedTest(i % 2 ? testkind::ByLiftManual : testkind::ByLiftKeyedIn, 2 + i % 5, i % 3);
        t.Condition.Name = QStringLiteral("T%1").arg(i);
        t.row(1)[flowcol::ACFM] = float(i);
        QByteArray next;
        // Each call starts from the previous file, the first from an empty one, and adds the named
        // test.
        ASSERT_TRUE(rewriteMultiTest(file, t, false, next).ok()) << i;
        file = next;
        tests.push_back(t);
    }
    // Reads every expected test back by name and kind, row 0 included, to show that no other entry
    // was disturbed.
    auto checkAll = [&](const QByteArray& f) {
        QStringList names;
        for (const FlowTest& want : tests) {
            FlowTest got;
            got.Condition.Name = want.Condition.Name;
            got.Condition.Kind = want.Condition.Kind;
            ASSERT_TRUE(readMultiTest(f, got).ok()) << want.Condition.Name.toStdString();
            ASSERT_EQ(got.Records(), want.Records());
            for (int r = 0; r <= want.Records(); ++r)
                for (int col : { flowcol::Lift, flowcol::ACFM, flowcol::CCFM, flowcol::Temp1 })
                    EXPECT_EQ(got.row(r)[col], want.row(r)[col]);
        }
    };
    checkAll(file);
    // 0x15 = 21, little-endian at bytes 5-6.
    EXPECT_EQ(file.mid(5, 2), QByteArray("\x15\x00", 2)); // 21 entries

    // The 11th test replaced by a shorter and then by a longer one.
    for (int rows : { 1, 9 }) {
        // One row shrinks T11's block and nine rows grow it past its old length; in both cases the
        // other twenty tests must still read back.
        FlowTest t = keyedTest(tests[10].Condition.Kind, rows, 2);
        t.Condition.Name = "T11";
        QByteArray next;
        ASSERT_TRUE(rewriteMultiTest(file, t, false, next).ok());
        file = next;
        tests[10] = t;
        checkAll(file);
    }
}

TEST(DosMultiFile, NamesAreKeptToEightCharacters)
{
    FlowTest a = keyedTest(testkind::ByLiftManual, 2, 0);
    a.Condition.Name = "CYLHEAD1";
    QByteArray file;
    ASSERT_TRUE(rewriteMultiTest({}, a, false, file).ok());

    FlowTest b = keyedTest(testkind::ByLiftManual, 2, 0);
    // Cut to eight characters this becomes CYLHEAD1, which is already in the file, so the write
    // fails and the message names the clash.
    b.Condition.Name = "CYLHEAD1-PORTED";
    QByteArray out;
    const Result clash = rewriteMultiTest(file, b, false, out);
    EXPECT_EQ(clash.flag, Failed);
    EXPECT_TRUE(clash.message.contains("CYLHEAD1"));

    b.Condition.Name = "PORTED-HEAD";
    // PORTED-HEAD becomes PORTED-H and is written, and the message gives the shortened name.
    const Result shortened = rewriteMultiTest(file, b, false, out);
    EXPECT_TRUE(shortened.ok());
    EXPECT_TRUE(shortened.message.contains("PORTED-H"));
}

TEST(DosMultiFile, PlanesAndFlagsAreWrittenFaithfully)
{
    FlowTest map;
    map.Condition.Kind = testkind::PortMap;
    map.Condition.Name = "MAP";
    map.Condition.PitotPerLift = 3;
    map.Condition.WeatherCorrection = true;
    map.Condition.setPlaneKind(1, 3);
    map.Condition.setPlaneWallRow(1, 8);
    map.Condition.setPlaneCenterCol(1, 4);
    map.Condition.setPlaneKind(2, 2);
    map.Condition.setPlaneWallRow(2, 3);
    map.Condition.setPlaneCenterCol(2, 3);
    // Plane 2 gets one velocity per region, 10 x region, so region 9 reads back as 90.
    for (int g = 1; g <= map.Condition.PlaneRegionCnt(2); ++g)
        map.Condition.setPlaneVelocity(2, g, 10.0f * g);
    QByteArray file;
    ASSERT_TRUE(rewriteMultiTest({}, map, false, file).ok());
    // 7 + 20 x 16 = 327: a new file's directory leaves room for twenty 16-byte entries before its
    // first block.
    const int block = 327; // a new file's first block
    // After the 513 bytes of notes the plane byte sits at header offset 68 (16 + 4 + 16 + 32). 3 +
    // 8 + 128 = 139 holds kind 3, figure 2 for wall row 8, and 4 columns.
    EXPECT_EQ(uint8_t(file[block + 513 + 68]), 3 | (2 << 2) | (4 << 5));
    // The flags word holds flags only: no pitot count in it.
    EXPECT_EQ(file[block + 513 + 18], 0);

    FlowTest back;
    back.Condition.Name = "MAP";
    back.Condition.Kind = testkind::PortMap;
    ASSERT_TRUE(readMultiTest(file, back).ok());
    EXPECT_EQ(back.Condition.PlaneWallRow(1), 8);
    EXPECT_FLOAT_EQ(back.Condition.PlaneVelocity(2, 9), 90.0f);

    map.Condition.setPlaneCenterCol(2, 9); // columns beyond the plane byte
    EXPECT_EQ(rewriteMultiTest({}, map, false, file).flag, Failed);
}

TEST(DosMultiFile, FilesOnDiskAndListing)
{
    QTemporaryDir dir;
    FlowTest t = keyedTest(testkind::ByLiftManual, 2, 0);
    t.PathFile = dir.filePath("heads.tk3");
    QStringList names;
    QList<int> kinds;
    // With no file yet the listing reports Missing but still holds element 0, a null placeholder.
    EXPECT_EQ(ReadTK3TestNames(t.PathFile, names, kinds).flag, Missing);
    EXPECT_EQ(names.size(), 1);
    for (const char* n : { "ONE", "TWO" }) {
        t.Condition.Name = n;
        ASSERT_TRUE(W3DataFile(t).ok());
    }
    ASSERT_TRUE(ReadTK3TestNames(t.PathFile, names, kinds).ok());
    // Element 0 is the placeholder, with kind 0; each ByLiftManual test is listed with kind 5.
    EXPECT_EQ(names, (QStringList { QString(), "ONE", "TWO" }));
    EXPECT_EQ(kinds, (QList<int> { 0, 5, 5 }));

    // A damaged file is left exactly as it was.
    QFile f(t.PathFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Bytes 19 and 22 are the low and high bytes of the first entry's block offset; 0x7F in the
    // high byte puts the block far past the end.
    bytes[7 + 12] = char(0x7F);
    bytes[7 + 15] = char(0x7F); // first block far beyond the end
    f.seek(0);
    f.write(bytes);
    f.close();
    t.Condition.Name = "THREE";
    // The failed write must leave the damaged file byte for byte as it was.
    EXPECT_EQ(W3DataFile(t).flag, Failed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

TEST(DosDates, WrittenWithTwoDigitYearsReadWithAPivot)
{
    EXPECT_EQ(dosDateText(dosDateValue("12/31/1999")), "12/31/99");
    // Two-digit years pivot: 05 reads as 2005 and 85 as 1985.
    EXPECT_EQ(daysToDate(dosDateValue("01/02/05")), QDate(2005, 1, 2));
    EXPECT_EQ(daysToDate(dosDateValue("1/2/85")), QDate(1985, 1, 2));
    // Text that is not a date, or a month of 13, gives 0.
    EXPECT_EQ(dosDateValue("not date"), 0.0);
    EXPECT_EQ(dosDateValue("13/45/99"), 0.0);
}

TEST(DosRangeEntry, DerivedForBenchKindZero)
{
    FlowTest t;
    t.BenchKind = 0;
    // Both sides get the same nine range values; the ninth, 185, is the divisor in the expected
    // result below.
    const float F[9] = { 10, 18, 29, 40, 59, 84, 105, 140, 185 };
    for (int k = 1; k <= 9; ++k) {
        t.setIntakeRangeCal(k, F[k - 1]);
        t.setExhaustRangeCal(k, F[k - 1]);
    }
    t.setIntakeRangeCal(10, 20.0f);
    t.setIntakeRangeCal(11, 10.0f);
    t.setExhaustRangeCal(12, 153.2f);
    deriveRangeEntry(t);
    // g = 1, l = 1 - 10 x 0.00076363..., h = 100 x (153.2 / l) / 185.
    const double l = 1.0 - 10 * 0.0007636363636363637;
    EXPECT_NEAR(t.ExhaustRangeCal(11), 100.0 * (153.2 / l) / 185.0, 1e-3);
    EXPECT_FLOAT_EQ(t.ExhaustRangeCal(10), 10.0f);
}

TEST(DosCalibration, EachSizeAndTheProbeAdjustRule)
{
    Le f98;
    // The 98-byte layout is 26 zero bytes, four floats and 4 zero bytes, then ten counts, then
    // more floats ending with the two probe entries 160 and -2.
    f98.zero(26).f32(994.5f).f32(1.447f).f32(990.0f).f32(1.5f).zero(4);
    for (int v : { 1260, 1270, 990, 2200, 990, 3200, 990, 2200, 1000, 2000 })
        f98.i16(v);
    // The probe rule: 160 yields Temp1Adjust 10 with Temp1Kind 1, while -2 is kept as Temp2Adjust
    // with Temp2Kind 0.
    f98.zero(4).f32(32.0f).f32(100.0f).f32(32.0f).f32(100.0f).zero(4).f32(160.0f).f32(-2.0f);
    ASSERT_EQ(f98.b.size(), 98);
    DosSensorCal c;
    ASSERT_TRUE(parseDosCal(f98.b, c));
    EXPECT_EQ(c.T2CalCount, 1270);
    EXPECT_EQ(c.FlowHiCount, 3200);
    EXPECT_FLOAT_EQ(c.BrRes1, 994.5f);
    EXPECT_FLOAT_EQ(c.Temp1Adjust, 10.0f);
    EXPECT_EQ(c.Temp1Kind, 1);
    EXPECT_FLOAT_EQ(c.Temp2Adjust, -2.0f);
    EXPECT_EQ(c.Temp2Kind, 0);

    // The 114-byte layout is the 98-byte one plus 4 zero bytes, two counts and two floats, and
    // parsing it sets hasRtd.
    Le f114 = f98;
    f114.zero(4).i16(3122).i16(3100).f32(10.4f).f32(10.5f);
    ASSERT_TRUE(parseDosCal(f114.b, c));
    EXPECT_TRUE(c.hasRtd);
    EXPECT_EQ(c.R2CalCount, 3100);

    // The 64-byte layout holds counts only; DeprHiReal reads as 34 though that value is not in the
    // bytes.
    Le f64;
    f64.zero(8)
        .i16(990)
        .i16(2200)
        .i16(990)
        .i16(3200)
        .i16(1000)
        .i16(2000)
        .zero(8)
        .i16(991)
        .i16(2201)
        .zero(24)
        .i16(1260)
        .i16(1261)
        .zero(4);
    ASSERT_EQ(f64.b.size(), 64);
    ASSERT_TRUE(parseDosCal(f64.b, c));
    EXPECT_EQ(c.PitotHiCount, 2201);
    EXPECT_FLOAT_EQ(c.DeprHiReal, 34.0f);

    // A 100-byte file matches no layout and is refused, and so is a path that cannot be opened.
    EXPECT_FALSE(parseDosCal(QByteArray(100, '\0'), c));
    EXPECT_FALSE(ReadDosCalFile("/nonexistent/TARVIK.CAL", c));
}

TEST(DosSingleFile, AveragedAndTotaledMarksRoundTripWhereTheFormatHoldsThem)
{
    // With weather correction off the marks are lost: the write still succeeds but returns a
    // message, and both marks read back false.
    const struct {
        bool weather, averaged, totaled;
        bool kept; // the mark survives
    } cases[] = { { true, true, false, true }, { true, false, true, true }, { false, true, false, false } };
    for (const auto& c : cases) {
        FlowTest t = keyedTest(testkind::ByLiftManual, 2, 0);
        t.Condition.WeatherCorrection = c.weather;
        t.Condition.AveragedTest = c.averaged;
        t.Condition.TotaledTest = c.totaled;
        QByteArray bytes;
        const Result w = encodeSingleTest(t, bytes);
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.message.isEmpty(), c.kept);
        FlowTest back;
        ASSERT_TRUE(readSingleTest(bytes, back).ok());
        EXPECT_EQ(back.Condition.WeatherCorrection, c.weather);
        EXPECT_EQ(back.Condition.AveragedTest, c.kept && c.averaged);
        EXPECT_EQ(back.Condition.TotaledTest, c.kept && c.totaled);
    }
}

TEST(DosMultiFile, ListingNamesAsTheReaderSeesThem)
{
    // Names padded with blanks or NULs, one with code-page letters, one empty.
    const QByteArray raw[] = { QByteArray("  AB  \0\0", 8),
        QByteArray("\x80"
                   "uro\x9f"
                   "ZZ ",
            8),
        QByteArray(8, ' '), QByteArray("EIGHTCHR", 8) };
    Le f;
    // Magic, letter B and a count of 4, then four 16-byte entries with kinds 100 to 103, length
    // 900 and offsets 400 to 403, then zero padding up to 400 bytes.
    f.b.append("TK3\x1e"
               "B",
        5);
    f.i16(4);
    for (int i = 0; i < 4; ++i) {
        f.b.append(raw[i]);
        f.i16(100 + i).i16(900).i32(400 + i);
    }
    f.zero(400 - f.b.size());
    QStringList names;
    QList<int> kinds;
    ASSERT_TRUE(parseTk3Names(f.b, f.b.size(), names, kinds).ok());
    // Padding is trimmed, and bytes 0x80 and 0x9F decode as € and Ÿ. An all-blank name becomes
    // empty but not null, unlike the placeholder at element 0.
    const QStringList expected { QString(), "AB", QString::fromUtf8("\u20acuro\u0178ZZ"), "", "EIGHTCHR" };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(kinds, (QList<int> { 0, 100, 101, 102, 103 }));
    EXPECT_FALSE(names[3].isNull());
    Tk3Head head;
    ASSERT_TRUE(parseTk3Head(f.b, f.b.size(), head).ok());
    ASSERT_EQ(head.entries.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(head.entries[size_t(i)].name, expected[i + 1]);
        EXPECT_EQ(head.entries[size_t(i)].offset, 400 + i);
        EXPECT_EQ(head.entries[size_t(i)].length, 900);
    }

    // Each name is a string of its own: changing one leaves the others, and
    // they outlive the listing.
    QStringList kept = names;
    names.clear();
    head = {};
    kept[1] += "X";
    kept[4].replace(0, 1, "e");
    EXPECT_EQ(
        kept, (QStringList { QString(), "ABX", QString::fromUtf8("\u20acuro\u0178ZZ"), "", "eIGHTCHR" }));
    // fromUtf16 with no length reads up to a terminator, so each name's data must end right after
    // its text: "€uroŸZZ" gives 7.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(kept[1].utf16())), QStringLiteral("ABX"));
    // ends where it should
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(kept[2].utf16())).size(), 7);

    // A directory longer than the bytes at hand is refused, and the lists hold element 0 only.
    EXPECT_EQ(parseTk3Names(f.b.left(7 + 16 * 3), f.b.size(), names, kinds).flag, Failed);
    // 7 + 16 x 3 bytes hold only three of the four entries, so the listing fails and is reset to
    // the placeholder.
    EXPECT_EQ(names, QStringList { QString() });
    EXPECT_EQ(kinds, QList<int> { 0 });
}

namespace {

// Copies sizeof(T) bytes starting at the offset into a T, in host byte order, to read back a field
// the writer placed.
template <typename T> T at(const QByteArray& bytes, int offset)
{
    T v {};
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

} // namespace

// The layout tables are what the writers write, field by field.
TEST(DosLayouts, TheWrittenBytesSitWhereTheTablesSay)
{
    namespace L = layout;
    // Pitot 3, a leakage of 1.25 and a flow adjustment of 0.985 give fields with distinct values
    // to find at their table offsets.
    FlowTest t = keyedTest(testkind::ByLiftManual, 2, 3);
    t.Condition.Leakage = 1.25f;
    t.Condition.FudgeFactor = 0.985f;
    t.BenchFileName = "BENCH7";
    QByteArray single;
    ASSERT_TRUE(encodeSingleTest(t, single).ok());
    EXPECT_EQ(single.left(L::sizeOf(L::kSingle, "magic")), QByteArray("TK\x1e", 3));
    EXPECT_EQ(at<int16_t>(single, L::offsetOf(L::kSingle, "rows")), 2);
    EXPECT_EQ(single.mid(L::offsetOf(L::kSingle, "bench file name"), 6), QByteArray("BENCH7"));
    EXPECT_EQ(at<float>(single, L::offsetOf(L::kSingle, "bench number")), 40.0f);
    EXPECT_EQ(at<float>(single, L::offsetOf(L::kSingle, "leakage")), 1.25f);
    EXPECT_EQ(at<float>(single, L::offsetOf(L::kSingle, "barometer")), 29.92f);
    EXPECT_EQ(at<float>(single, L::offsetOf(L::kSingle, "valve diameter")), 2.02f);
    EXPECT_EQ(single.mid(L::offsetOf(L::kSingle, "date"), 8), QByteArray("03/15/24"));
    EXPECT_EQ(at<int16_t>(single, L::offsetOf(L::kSingle, "pitot per lift")), 3);
    // Row 2 starts one row size past the header's end, and the file must end with it.
    const int row2 = L::offsetOf(L::kSingle, "end") + L::kRowSize5;
    EXPECT_EQ(at<float>(single, row2 + L::offsetOf(L::kSingleRow5, "lift")), 0.1f);
    // 150.5 F stored in tenths is 1505.
    EXPECT_EQ(at<int16_t>(single, row2 + L::offsetOf(L::kSingleRow5, "temperature 1")), 1505);
    EXPECT_EQ(single.size(), row2 + L::kRowSize5);

    QTemporaryDir dir;
    t.PathFile = dir.filePath("one.tk3");
    ASSERT_TRUE(W3DataFile(t).ok());
    QFile f(t.PathFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray multi = f.readAll();
    EXPECT_EQ(multi.at(L::offsetOf(L::kMultiPrefix2, "version letter")), 'B');
    EXPECT_EQ(at<int16_t>(multi, L::kCountAt2), 1);
    const int entry = L::kDirectoryAt2;
    EXPECT_EQ(multi.mid(entry, 5), QByteArray("ROUND"));
    EXPECT_EQ(at<int16_t>(multi, entry + L::offsetOf(L::kDirEntry, "full kind")), testkind::ByLiftManual);
    // The first block sits just past the room the directory leaves for new entries.
    const int block = at<int32_t>(multi, entry + L::offsetOf(L::kDirEntry, "block offset"));
    EXPECT_EQ(block, L::kDirectoryAt2 + L::spanOf(L::kDirEntry) * L::kNewFileRoom);
    const int header = block + L::sizeOf(L::kSingle, "notes"); // version 2 blocks start with their notes
    EXPECT_EQ(at<float>(multi, header + L::offsetOf(L::kTestHeader, "barometer")), 29.92f);
    EXPECT_EQ(at<float>(multi, header + L::offsetOf(L::kTestHeader, "leakage")), 1.25f);
    EXPECT_EQ(at<int16_t>(multi, header + L::offsetOf(L::kTestHeader, "pitot per lift")), 3);
    EXPECT_EQ(at<int16_t>(multi, header + L::offsetOf(L::kTestHeader, "rows")), 2);
    EXPECT_EQ(at<int16_t>(multi, header + L::offsetOf(L::kTestHeader, "bench kind")), 40);
    EXPECT_EQ(multi.mid(header + L::offsetOf(L::kTestHeader, "bench file name"), 6), QByteArray("BENCH7"));
    EXPECT_EQ(at<float>(multi, header + L::offsetOf(L::kTestHeader, "flow adjustment")), 0.985f);
    const int entryLength = at<uint16_t>(multi, entry + L::offsetOf(L::kDirEntry, "block length"));
    // Nothing follows the only block: the file ends at its offset plus its stored length.
    EXPECT_EQ(multi.size(), block + entryLength);
}
