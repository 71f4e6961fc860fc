#pragma once
// One flow test: its condition, the bench it was measured on with that bench's
// range calibration, bookkeeping, nine lines of notes and rows 0..Records of
// up to 37 single-precision values addressed by data id.
//
// Rows are one contiguous block, row r at r * kStride with column c (1..37) at
// index c, so the flow arithmetic can walk them without allocating.
//
// As in TestCondition, copying and comparing follow the members: the scalar
// and text properties are FlowTestValues (defaulted ==), the indexed tables
// are one record compared whole, the condition has its own SameAs.
#include "model/DataItems.h"
#include "model/TestCondition.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace parvane {

// Row columns (English units). Head and port tests / carburetor tests.
namespace flowcol {
inline constexpr int Lift = 1; // lift, inches / barrel 0 whole, 1 LF/F, 2 RF, 3 LR/R, 4 RR
inline constexpr int Barrel = 1;
inline constexpr int ACFM = 2;
inline constexpr int CCFM = 3; // corrected flow / flow
inline constexpr int Depression = 4; // test depression, inches of water
inline constexpr int ActualDepr = 5;
inline constexpr int Swirl = 6;
inline constexpr int Booster = 7; // carburetor booster signal
inline constexpr int Velocity1 = 8; // 8..19 pitot velocities 1..12, ft/s
inline constexpr int TotalFlow = 19; // carburetor: flow of the total group's rows
inline constexpr int PotentialFlow = 20;
inline constexpr int ValveCoeff = 21;
inline constexpr int XCoeff1 = 22; // 22..25
inline constexpr int XVelocity1 = 26; // 26..29
inline constexpr int Aux = 30;
inline constexpr int Temp1 = 31;
inline constexpr int Temp2 = 32;
inline constexpr int FlowRange = 33; // +n intake range n, -n exhaust range n
inline constexpr int RawFlow = 34;
inline constexpr int TumbleLeft = 36;
inline constexpr int TumbleRight = 37;
} // namespace flowcol

// Rows of one carburetor barrel group (entry of the venturi table).
struct VenturiRecs {
    int16_t first = 0; // first row
    int16_t count = 0; // number of rows
    bool operator==(const VenturiRecs&) const = default;
};

struct FlowTestValues {
    QString BenchFileName;
    int32_t BenchKind = 0; // base bench kind, without a calibration-set offset
    bool InDB = false;
    int32_t TestID = -1; // -1: not saved yet
    int32_t CustomerID = -1; // -1: none
    QString Operator;
    float AvgCfm = 0.0f;
    float MaxCfm = 0.0f;
    int32_t PlotColor = 0; // 0x00BBGGRR
    QString PathFile; // file the test came from or goes to
    int16_t RecordLength = 0;

    bool operator==(const FlowTestValues&) const = default;
};

class FlowTest : public FlowTestValues {
public:
    static constexpr int kColumns = 37;
    static constexpr int kStride = kColumns + 1; // column 0 unused
    static constexpr int kRanges = 12;
    static constexpr int kNoteLines = 9;
    static constexpr int kNoteWidth = 57;
    static constexpr int kVenturiEntries = 6; // 0 whole carburetor, 1..4 barrels, 5 total group

    FlowTest();

    TestCondition Condition;
    bool BeingEdited = false;

    // Working state of the earlier product's DOS file reader and writer.
    QByteArray FileBuffer;
    bool FileBufferWriting = false;
    int32_t FileBufferPos = 0;

    // Rows 1..Records hold data; row 0 is the zero row.
    int16_t Records() const { return records_; }
    // Resizes to rows 0..n keeping existing values (n below 0 counts as 0).
    void setRecords(int n);

    // By data id: 1..35 read their column, 36/37 columns 33/34, 74/75 columns
    // 36/37. 0 for a port map test, a row outside 0..Records or another id.
    float FlowData(int row, int id) const;
    // Accepts ids 1..32, 36, 37, 74, 75; ignored for a port map test or a row
    // outside 0..Records.
    void setFlowData(int row, int id, float v);
    // Column of a data id, 0 when the id addresses no column.
    static int columnOfId(int id);

    // The raw cell, column 1..37 (0 outside).
    float FDataForClone(int column, int row) const;
    void setFDataForClone(int column, int row, float v);
    // Row r's cells with column c at index c; rows 0..Records.
    const float* row(int r) const { return data_.data() + size_t(r) * kStride; }
    float* row(int r) { return data_.data() + size_t(r) * kStride; }

    void InsertRow(int row);
    void DeleteRow(int row);

    // i = 1..12; outside, reads 0 and writes nothing.
    float IntakeRangeCal(int i) const;
    void setIntakeRangeCal(int i, float v);
    float ExhaustRangeCal(int i) const;
    void setExhaustRangeCal(int i, float v);
    // +1..+12 intake ranges, -1..-12 exhaust ranges.
    float IERangeCal(int i) const;
    void setIERangeCal(int i, float v);

    // Entry n (0..5) of the venturi table; outside, reads 0 and writes nothing.
    int16_t VenturiRecsFirst(int n) const;
    int16_t VenturiRecsCount(int n) const;
    void setVenturiRecs(int n, int16_t first, int16_t count);

    QString Name() const { return Condition.Name; }
    // Leading and trailing spaces and NULs are dropped first.
    void setName(const QString& name);

    // Free text, one line per stored line, each ending in CR LF.
    QString Notes() const;
    // Wraps the text into nine lines of exactly 57 characters.
    void setNotes(const QString& text);
    const QString& FullLineNotes() const { return fullLineNotes_; }
    // The raw 513 characters; other lengths are padded or cut to 513.
    void setFullLineNotes(const QString& text);

    int32_t BenchBrand() const;
    int32_t MaxRange() const;
    void SetRecordLength();

    // Copies every stored property but BeingEdited and the file buffer.
    void Clone(const FlowTest& other);
    bool SameAs(const FlowTest& other) const;

    // Carburetor tests: rows by barrel then depression; rebuilds the venturi
    // table and the total group's column 19.
    void SortCarbTestRecords();

    bool isPortMap() const { return Condition.Kind == testkind::PortMap; }
    bool isCarb() const { return Condition.Kind == testkind::Carburetor; }

private:
    struct Tables {
        std::array<VenturiRecs, kVenturiEntries> venturi {};
        std::array<float, kRanges + 1> intakeRange {}; // index 0 unused
        std::array<float, kRanges + 1> exhaustRange {}; // index 0 unused
        bool operator==(const Tables&) const = default;
    } tables_;
    QString fullLineNotes_;
    int16_t records_ = 0;
    std::vector<float> data_; // (records_ + 1) * kStride
};

// A loaded-test list: owns its tests, at positions 1..count, each with a
// display record (the data-item record, used for the shown flag, the colour
// and the label); display record 0 holds no test.
class LoadedTestList {
public:
    int count() const { return int(tests_.size()); }
    bool empty() const { return tests_.empty(); }
    FlowTest& test(int i) { return *tests_[size_t(i - 1)]; }
    const FlowTest& test(int i) const { return *tests_[size_t(i - 1)]; }
    DataItem& display(int i) { return display_[size_t(i)]; }
    const DataItem& display(int i) const { return display_[size_t(i)]; }
    // Position of that very test, 0 when it is not in the list.
    int indexOf(const FlowTest* t) const;
    // Appends the test; its label is its file name without folder and
    // extension. Returns its position.
    int add(std::unique_ptr<FlowTest> t, bool shown);
    // Takes that very test out (the display records after it move down) and
    // hands it back; null when it is not in the list.
    std::unique_ptr<FlowTest> remove(const FlowTest* t);
    void clear();

private:
    std::vector<std::unique_ptr<FlowTest>> tests_;
    std::vector<DataItem> display_ = std::vector<DataItem>(1);
};

// The values a new test takes from the program's current state.
struct NewTestSource {
    const TestCondition* condition = nullptr; // the current setup's condition
    QString testName; // current test name ("TInc")
    double today = 0.0; // days since 1899-12-30
    QString timeText; // long time text of now
    int32_t customerID = -1; // "CustID"
    QString operatorName; // "Oper"
    int32_t benchKind = 0; // base kind of the active bench
    std::array<float, 12> intakeRange {}; // active calibration +1..+12
    std::array<float, 12> exhaustRange {}; // active calibration -1..-12
};

// Steps 1..7 of starting a test from the current setup: the caller places the
// test in its list and gives it a colour.
void StartNewTest(FlowTest& test, const NewTestSource& source);

// "hh:mm:ss AM" -> "hh:mm AM": the seconds cut out after the second ":".
QString timeWithoutSeconds(const QString& longTime);

// Date fields hold days since 1899-12-30 (the earlier product's dates).
double dateToDays(const QDate& date);
QDate daysToDate(double days);

} // namespace parvane
