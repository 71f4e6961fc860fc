/*
 * Reads and writes the DOS single-test file: a three-byte magic, a version letter, the notes, a
 * block of test conditions and up to 40 rows. readSingleTest parses the bytes into a FlowTest. It
 * picks the row layout (2 to 5), and sometimes the bench kind, from the letter, and calls the step
 * callback once after the conditions and once per row. R2DataFile loads the file named by
 * test.PathFile and hands it to readSingleTest. encodeSingleTest always writes rows in the full
 * form of layout 5, under a letter chosen from the bench kind, and W2DataFile writes those bytes
 * to test.PathFile only when encoding succeeds.
 */
#include "model/DosCommon.h"

#include "model/ByteBuffer.h"
#include "model/Colours.h"
#include "model/Cp1252.h"
#include "model/FlowCalc.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

// The single-test file (".TK"): one test by lift, in one of four row layouts.
namespace parvane::dos {

using namespace detail;

// With any action other than WholeTest only the header and conditions are read; the rows and
// RecordLength are left as they were.
Result readSingleTest(const QByteArray& file, FlowTest& test, int action, const ReadStep& step)
{
    if (file.size() < kSingleStart)
        return fail(BadFile, QStringLiteral("The file is too short to be a DOS test file."));
    ByteReader r(file);
    const QByteArray magic = r.bytes(3);
    // A wrong magic is reported as Failed, while a short or damaged file is reported as BadFile.
    if (magic != QByteArray("TK\x1e", 3))
        return fail(Failed, QStringLiteral("The file is not a DOS test file."));
    const char letter = char(r.u8());
    int layout = 0;
    int benchKind = 0;
    bool kindFromNumber = false;
    // Upper-case letters (B, C, D, E) leave the bench kind to the number read after the range
    // calibrations; lower-case letters fix it here, with 'a' and 'b' as kind 50, which that number
    // may still turn into 31.
    switch (letter) {
    case 'B':
        layout = 2;
        kindFromNumber = true;
        break;
    case 'C':
        layout = 3;
        kindFromNumber = true;
        break;
    case 'a':
        layout = 3;
        benchKind = 50;
        break;
    case 'D':
        layout = 4;
        kindFromNumber = true;
        break;
    case 'E':
        layout = 5;
        kindFromNumber = true;
        break;
    case 'b':
        layout = 5;
        benchKind = 50;
        break;
    case 'j':
        layout = 5;
        benchKind = 10;
        break;
    case 'q':
        layout = 5;
        benchKind = 40;
        break;
    case 't':
        layout = 5;
        benchKind = 60;
        break;
    case 'v':
        layout = 5;
        benchKind = 80;
        break;
    case 'l':
        layout = 5;
        benchKind = 70;
        break;
    default:
        return fail(BadFile, QStringLiteral("The DOS test file has an unknown version."));
    }
    test.BenchKind = benchKind;
    test.setFullLineNotes(r.text(kNotesSize));

    // Layouts 2 and 3 have the short condition block, 4 and 5 the long one; the size check covers
    // the whole block before any of its fields are read.
    const int blockSize = layout <= 3 ? layout::kSingleShortBlock : layout::kSingleLongBlock;
    if (file.size() < kSingleStart + blockSize)
        return fail(BadFile, QStringLiteral("The DOS test file ends inside its test conditions."));
    const int rawRecords = r.i16();
    if (rawRecords < 0)
        return fail(BadFile, QStringLiteral("The DOS test file has a bad row count."));
    // The stored count is taken modulo 1000, so 1012 reads as 12 rows; a count still above 40 is
    // rejected, and 0 gives NoRows.
    const int records = rawRecords % 1000;
    if (records > 40)
        return fail(BadFile, QStringLiteral("The DOS test file has a bad row count."));
    if (records == 0)
        return fail(NoRows, QStringLiteral("The DOS test file holds no rows."));

    TestCondition& c = test.Condition;
    // Kind code: 200 and up marks a totaled test, 100 to 199 an averaged one. The remainder after
    // %100 keeps its sign, so 0 is keyed in, -2 is manual without weather correction, and -1, 1
    // (from 101 or 201) or any other value is manual with it.
    int code = r.i16();
    c.TotaledTest = code >= 200;
    c.AveragedTest = code >= 100 && code <= 199;
    code %= 100;
    if (code != 0) {
        c.Kind = testkind::ByLiftManual;
        c.WeatherCorrection = code != -2;
    } else {
        c.Kind = testkind::ByLiftKeyedIn;
        c.WeatherCorrection = false;
    }
    test.BenchFileName = trimmed8(r.text(8));
    // Exhaust calibrations are stored from slot 9 down to 1 and intake ones from 1 up to 9;
    // encodeSingleTest writes them in the same order.
    for (int i = 9; i >= 1; --i)
        test.setExhaustRangeCal(i, r.f32());
    for (int i = 1; i <= 9; ++i)
        test.setIntakeRangeCal(i, r.f32());
    // One stored number serves two uses: for kind 50 a nonzero value makes the kind 31, and for
    // upper-case letters it is the bench kind itself, rounded after clamping to ±1e6, with NaN or
    // infinity giving 0.
    const float number = r.f32();
    if (test.BenchKind == 50 && number != 0.0f)
        test.BenchKind = 31;
    if (kindFromNumber) {
        test.BenchKind
            = std::isfinite(number) ? int32_t(std::lround(std::clamp(double(number), -1e6, 1e6))) : 0;
        test.setIntakeRangeCal(12, 153.2f);
        test.setExhaustRangeCal(12, 153.2f);
    }
    // The file holds one set of four cross-section areas, and it is given to intake and exhaust
    // alike.
    float areas[4];
    for (float& a : areas)
        a = r.f32();
    for (int i = 1; i <= 4; ++i) {
        c.setIntakeXArea(i, areas[i - 1]);
        c.setExhaustXArea(i, areas[i - 1]);
    }
    // These four bytes, and four more after the dry bulb, are skipped; the writer fills them with
    // zeros.
    r.skip(4);
    c.Leakage = r.f32();
    c.Barometer = r.f32();
    c.WetBulb = r.f32();
    c.DryBulb = r.f32();
    r.skip(4);
    const float vdia = r.f32();
    const float stem = r.f32();
    setBothSides(c, vdia, stem, vdia, 0.0f);
    c.ValveArea = r.f32();
    c.TheDate = dosDateValue(r.text(8));
    c.TheTime = r.text(8).trimmed();
    // Only a 158-byte block carries the pitot count; after a whole-test read of layout 4 or 5 it
    // is replaced by the count found in the rows.
    c.PitotPerLift = blockSize == 158 ? r.i16() : 0;
    // Reads past the end are checked once here, after the whole block, rather than after each
    // field.
    if (!r.ok())
        return fail(BadFile, QStringLiteral("The DOS test file ends inside its test conditions."));
    // SetHRatio and CalcHumidity run only once barometer and bulb readings are in place; the
    // remaining fields take fixed values, and the seat area copies the valve area.
    c.SetHRatio();
    c.CalcHumidity();
    c.HeadIntake.Per = 1;
    c.HeadExhaust.Per = 1;
    c.FudgeFactor = 1.0f;
    c.SeatArea = c.ValveArea;
    if (step)
        step();

    if (action == WholeTest) {
        const int rowSize = layout == 2 ? layout::kRowSize2
            : layout == 3               ? layout::kRowSize3
            : layout == 4               ? layout::kRowSize4
                                        : layout::kRowSize5;
        // The whole row area is checked before the test is resized, so a file that is too short
        // leaves the rows of the test untouched.
        if (file.size() < kSingleStart + blockSize + qsizetype(rowSize) * records)
            return fail(BadFile, QStringLiteral("The DOS test file ends before its last row."));
        test.setRecords(0);
        test.setRecords(records);
        int highestPitot = 0;
        // Rows are numbered from 1; row 0 is not read from the file.
        for (int row = 1; row <= records; ++row) {
            float* v = test.row(row);
            v[flowcol::Lift] = r.f32();
            v[flowcol::ACFM] = r.f32();
            v[flowcol::CCFM] = r.f32();
            // Layouts 2 and 3 carry four unused bytes after the corrected flow, and layout 3 has
            // eight more after the first temperature.
            if (layout <= 3)
                r.skip(4);
            v[flowcol::Swirl] = r.f32();
            v[flowcol::Aux] = r.f32();
            v[flowcol::RawFlow] = r.f32();
            v[flowcol::Depression] = r.f32();
            v[flowcol::FlowRange] = float(r.i16());
            // Temperatures are stored as tenths in 16-bit integers, so 725 reads as 72.5.
            v[flowcol::Temp1] = r.i16() / 10.0f;
            if (layout == 3)
                r.skip(8);
            if (layout >= 4) {
                // Columns 8 to 19 are the twelve pitot readings; highestPitot keeps the number of
                // the highest nonzero one, so a reading only in column 10 gives 3.
                for (int col = 8; col <= 19; ++col) {
                    v[col] = r.f32();
                    if (v[col] != 0.0f)
                        highestPitot = std::max(highestPitot, col - 7);
                }
            }
            if (layout == 5)
                v[flowcol::Temp2] = r.i16() / 10.0f;
            // CalcAVel works from this row's corrected flow and the areas set above, so it must
            // follow the row's fields.
            CalcAVel(test, row);
            if (step)
                step();
        }
        if (!r.ok())
            return fail(BadFile, QStringLiteral("The DOS test file ends before its last row."));
        if (layout >= 4) {
            // The stored count is the number of pitot columns in use.
            c.PitotPerLift = int16_t(highestPitot);
            // The record length is the eleven fixed columns plus the pitot columns in use.
            test.RecordLength = int16_t(11 + highestPitot);
        } else {
            c.PitotPerLift = 0;
            test.RecordLength = 11;
        }
    }
    // InDB is cleared, and an empty Result means success.
    test.InDB = false;
    return {};
}

// A read failure is reported as BadFile with the reason readWholeFile gives.
Result R2DataFile(FlowTest& test, int action, const ReadStep& step)
{
    QByteArray file;
    QString why;
    if (!readWholeFile(test.PathFile, file, why))
        return fail(BadFile, why);
    return readSingleTest(file, test, action, step);
}

// out is filled only once the checks pass; a successful Result may still carry a message when a
// mark had to be dropped.
Result encodeSingleTest(const FlowTest& test, QByteArray& out)
{
    const TestCondition& c = test.Condition;
    if (c.Kind != testkind::ByLiftManual && c.Kind != testkind::ByLiftKeyedIn)
        return fail(KindNotWritable,
            QStringLiteral(
                "Only tests by lift (manual or keyed in) can be written as a DOS single-test file."));
    if (test.Records() < 1 || test.Records() > 40)
        return fail(Failed,
            QStringLiteral("A DOS single-test file holds 1 to 40 rows; this test has %1.")
                .arg(test.Records()));
    ByteWriter w;
    w.bytes(QByteArray("TK\x1e", 3));
    // Bench kinds without a letter of their own get 'E', whose reader takes the kind from the
    // stored number; kinds 31 to 33 and 50 share 'b'.
    char letter = 'E';
    switch (test.BenchKind) {
    case 20:
        letter = 'j';
        break;
    case 31:
    case 32:
    case 33:
    case 50:
        letter = 'b';
        break;
    case 40:
        letter = 'q';
        break;
    case 60:
        letter = 't';
        break;
    case 70:
        letter = 'l';
        break;
    case 80:
        letter = 'v';
        break;
    default:
        break;
    }
    w.u8(uint8_t(letter));
    w.text(test.FullLineNotes(), kNotesSize);

    // The row count is written as is, with none of the thousands the reader strips.
    w.i16(test.Records());
    // Kind codes: 0 keyed in, -1 / -2 manual with weather correction on / off,
    // +200 totaled, +100 averaged. A manual test with weather correction that is
    // averaged or totaled is written on base +1 (101, 201): -1 + 100 = 99 would
    // read back as not averaged, and -1 + 200 = 199 as averaged. Weather
    // correction off has no averaged or totaled form; the weather flag, which
    // changes the numbers, is kept.
    const int extra = c.TotaledTest ? 200 : c.AveragedTest ? 100 : 0;
    int code = extra;
    if (c.Kind == testkind::ByLiftManual) {
        if (!c.WeatherCorrection)
            code = -2;
        else
            code = extra ? 1 + extra : -1;
    }
    w.i16(int16_t(code));
    w.text(test.BenchFileName, 8);
    for (int i = 9; i >= 1; --i)
        w.f32(test.ExhaustRangeCal(i));
    for (int i = 1; i <= 9; ++i)
        w.f32(test.IntakeRangeCal(i));
    // The bench kind goes into the number field, except for kinds 20 and 100, which store 0.
    w.f32(test.BenchKind == 20 || test.BenchKind == 100 ? 0.0f : float(test.BenchKind));
    // Only the tested side's areas are written, exhaust ones by negative index.
    for (int i = 1; i <= 4; ++i)
        w.f32(c.XArea(c.IsIntake ? i : -i));
    w.zeros(4);
    w.f32(c.Leakage);
    w.f32(c.Barometer);
    w.f32(c.WetBulb);
    w.f32(c.DryBulb);
    w.zeros(4);
    w.f32(c.ValveDiameter());
    w.f32(c.StemDiameter());
    w.f32(c.ValveArea);
    w.text(dosDateText(c.TheDate), 8);
    w.text(c.TheTime, 8);
    // A pitot count of -1 is written as 1.
    w.i16(c.PitotPerLift == -1 ? 1 : c.PitotPerLift);

    // Every row is written in the full layout-5 form, twelve pitot columns and the second
    // temperature included.
    for (int row = 1; row <= test.Records(); ++row) {
        const float* v = test.row(row);
        w.f32(v[flowcol::Lift]);
        w.f32(v[flowcol::ACFM]);
        w.f32(v[flowcol::CCFM]);
        w.f32(v[flowcol::Swirl]);
        w.f32(v[flowcol::Aux]);
        w.f32(v[flowcol::RawFlow]);
        w.f32(v[flowcol::Depression]);
        // Flow range and temperatures go through toInt16 and toTenths, the counterparts of the
        // reader's 16-bit and tenths fields.
        w.i16(toInt16(v[flowcol::FlowRange]));
        w.i16(toTenths(v[flowcol::Temp1]));
        for (int col = 8; col <= 19; ++col)
            w.f32(v[col]);
        w.i16(toTenths(v[flowcol::Temp2]));
    }
    out = w.data();
    // A successful Result with a message tells the caller that the averaged or totaled mark was
    // dropped.
    Result note;
    if (c.Kind == testkind::ByLiftManual && !c.WeatherCorrection && extra)
        note.message = QStringLiteral("A DOS test file cannot mark a test without weather correction as "
                                      "averaged or totaled; it is written without that mark.");
    return note;
}

// Encoding comes first, so nothing is written when it fails; on success the encoder's Result, with
// any message, is returned.
Result W2DataFile(const FlowTest& test)
{
    QByteArray bytes;
    Result r = encodeSingleTest(test, bytes);
    if (!r.ok())
        return r;
    QString why;
    if (!writeWholeFile(test.PathFile, bytes, why))
        return fail(Failed, why);
    return r;
}

// --- multi-test files ----------------------------------------------------

} // namespace parvane::dos
