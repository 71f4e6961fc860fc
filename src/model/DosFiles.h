#pragma once
// The earlier product's DOS test files: single-test files (".tk", version 2)
// and multi-test files (".tk3", version 3 with file versions "A" and "B"),
// plus its DOS sensor calibration file.
//
// Every reader works on bytes it has checked: counts, offsets and lengths are
// compared with the file before anything is taken from it, and a damaged file
// is refused with a message rather than read in part. Multi-test files are
// rewritten whole through a temporary file and a rename, so a failure leaves
// the old file as it was.
//
// Choices where the old format leaves room (each a rule of this file):
// - Dates are written as MM/DD/YY. Two-digit years below 80 are 20xx, the
//   others 19xx; a four-digit year in the stored text is read as written.
// - A single-test file's row count is taken modulo 1000 (old files carry a
//   thousands flag), then must be 1..40.
// - A multi-test row holds exactly the values of its kind's row layout, and
//   the stored RecordLength is that count; a file that disagrees is refused.
//   Writing stores the same count, so every file written reads back.
// - Letter "l" (bench kind 70, as the writer labels it) reads as layout 5 with
//   bench kind 70, so the program's own files of that bench read back.
// - Directory names are 8 bytes. A longer test name is shortened to 8; if that
//   shortened name would replace a different test of the same kind, the write
//   is refused.
// - A rewritten multi-test file ends at its last block (blocks are laid out
//   one after another); nothing beyond the last block is kept.
#include "model/FlowTest.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace parvane::dos {

// The 16-bit error flag of every operation.
enum Flag : int16_t {
    Ok = 0,
    BadFile = 1, // too short, unknown version or bad row count
    Missing = 2, // multi-test file missing or empty
    NoRows = 3, // a single-test file with no rows
    Failed = -1, // wrong magic, entry not found, length mismatch, I/O error
    KindNotWritable = -2, // the test's kind has no single-test form
};

struct Result {
    int16_t flag = Ok;
    QString message; // for the operator; may be set on success (a note)
    bool ok() const { return flag == Ok; }
};

enum Action { WholeTest = 1, HeaderOnly = 2 };

// Called at the fixed points of a read, for a progress bar: after the test's
// conditions and after each row (each plane of a port map).
using ReadStep = std::function<void()>;

// --- single-test files ---------------------------------------------------
// Reads test.PathFile into the test.
Result R2DataFile(FlowTest& test, int action = WholeTest, const ReadStep& step = {});
Result readSingleTest(
    const QByteArray& file, FlowTest& test, int action = WholeTest, const ReadStep& step = {});
// Writes the test to test.PathFile (kinds 5 and 10 only).
Result W2DataFile(const FlowTest& test);
Result encodeSingleTest(const FlowTest& test, QByteArray& out);

// --- multi-test files -----------------------------------------------------
struct DirEntry {
    QString name; // trimmed
    int16_t fullKind = 0;
    uint16_t length = 0;
    int32_t offset = 0;
};

struct Tk3Head {
    int version = 2; // 1 ("A") or 2 ("B")
    QString notes; // version 1: the file's notes
    std::vector<DirEntry> entries;
    qint64 fileSize = 0;
};

// Header and directory only; the blocks are not read.
Result Read3Head(const QString& path, Tk3Head& head);
Result parseTk3Head(const QByteArray& headAndDirectory, qint64 fileSize, Tk3Head& head);
// The names and full kinds of the file's tests, in elements 1..n (element 0
// unused); on failure both hold only element 0.
Result ReadTK3TestNames(const QString& path, QStringList& names, QList<int>& kinds);
// The same from the header and directory bytes (what parseTk3Head takes).
Result parseTk3Names(
    const QByteArray& headAndDirectory, qint64 fileSize, QStringList& names, QList<int>& kinds);
// Reads the test named by the condition's Name and FullTestKind.
Result R3DataFile(FlowTest& test, int action = WholeTest, const ReadStep& step = {});
Result readMultiTest(
    const QByteArray& file, FlowTest& test, int action = WholeTest, const ReadStep& step = {});
// Puts the test into test.PathFile, replacing the test of the same name and
// full kind or adding it; a missing file is created.
Result W3DataFile(FlowTest& test, bool noNotes = false);
// The new file's bytes; `file` is the old file (empty when there is none).
Result rewriteMultiTest(const QByteArray& file, const FlowTest& test, bool noNotes, QByteArray& out);
// Rewrites a version-1 ("A") file as version 2 ("B").
Result convertVersion1(const QByteArray& file, QByteArray& out);

// The derived range entry of bench kinds 0 and 100 (exhaust 10 and 11).
void deriveRangeEntry(FlowTest& test);

// Values per row in a multi-test block for a kind and pitot count.
int rowValueCount(int kind, int pitotPerLift);

// A directory's full kind: +200 totaled, +100 averaged, the rest the kind.
void splitFullKind(int full, int& kind, bool& averaged, bool& totaled);

// --- DOS sensor calibration file ----------------------------------------
struct DosSensorCal {
    int size = 0; // 64, 98 or 114
    int32_t DeprLowCount = 0, DeprHiCount = 0, FlowLowCount = 0, FlowHiCount = 0;
    int32_t PitotLowCount = 0, PitotHiCount = 0, AuxLowCount = 0, AuxHiCount = 0;
    int32_t T1CalCount = 0, T2CalCount = 0;
    float DeprHiReal = 0, FlowHiReal = 0, PitotHiReal = 0, AuxHiReal = 0;
    float Temp1Adjust = 0, Temp2Adjust = 0;
    int32_t Temp1Kind = 0, Temp2Kind = 0;
    // 98 and 114 bytes only.
    bool hasBridge = false;
    float BrRes1 = 0, BrRatio1 = 0, BrRes2 = 0, BrRatio2 = 0;
    // 114 bytes only.
    bool hasRtd = false;
    int32_t R1CalCount = 0, R2CalCount = 0;
    float RtdGain1 = 0, RtdGain2 = 0;
};

// False (and nothing filled) for a missing file or one of another length.
bool ReadDosCalFile(const QString& path, DosSensorCal& out);
bool parseDosCal(const QByteArray& file, DosSensorCal& out);

// Dates as the old files store them.
QString dosDateText(double days);
double dosDateValue(const QString& text); // 0 when it is not a date

} // namespace parvane::dos
