/*
 * Implements the storage of a flow test: one flat float array holding row 0 plus records_ rows,
 * each kStride floats wide, behind bounds-checked accessors that map data ids to columns. The same
 * class holds the range calibration and venturi tables, fixed-width notes, cloning and comparison.
 * Sorting a carburetor test orders its rows by barrel and depression, then rebuilds the venturi
 * table from the sorted rows and fills the total group's flows. LoadedTestList owns its tests
 * alongside display items, with display_ always one entry longer than tests_. Date and time
 * helpers and StartNewTest prepare a fresh test from a source.
 */
#include "model/FlowTest.h"

#include "model/BenchFlow.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace parvane {
namespace {

constexpr int kNotesLength = FlowTest::kNoteLines * FlowTest::kNoteWidth; // 513

// Always returns exactly `width` characters, truncating or padding with spaces: "ab" at width 4
// gives "ab  ".
QString fitted(const QString& text, int width)
{
    return text.size() >= width ? text.left(width) : text + QString(width - text.size(), u' ');
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Clamps to the int16_t range so an oversized record length saturates instead of wrapping.
int16_t saturate16(int n)
{
    return int16_t(std::clamp(n, -32768, 32767));
}

// Barrel number of a carburetor row, rounded half to even as stored numbers are.
int barrelOf(float v)
{
    // Non-finite cells give -1, which callers reject as outside barrels 0..4; with the default
    // rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::isfinite(v) ? int(std::nearbyint(v)) : -1;
}

// NaN sorts last so a damaged cell cannot break the ordering.
float sortKey(float v)
{
    return std::isnan(v) ? HUGE_VALF : v;
}

} // namespace

// A new test is all-blank notes and a single zeroed row 0.
FlowTest::FlowTest()
    : fullLineNotes_(kNotesLength, u' ')
    , data_(kStride, 0.0f)
{
}

// Row 0 always exists, so n records need n + 1 rows; resize keeps existing rows and zero-fills new
// ones, and n is clamped so it fits records_.
void FlowTest::setRecords(int n)
{
    n = std::clamp(n, 0, 32767);
    records_ = int16_t(n);
    data_.resize(size_t(n + 1) * kStride, 0.0f);
}

// Ids 1..35 are their own columns and four ids map to named columns; 0 means no column, and every
// caller treats it as a reject.
int FlowTest::columnOfId(int id)
{
    if (id >= 1 && id <= 35)
        return id;
    switch (id) {
    case 36:
        return flowcol::FlowRange;
    case 37:
        return flowcol::RawFlow;
    case 74:
        return flowcol::TumbleLeft;
    case 75:
        return flowcol::TumbleRight;
    default:
        return 0;
    }
}

// Unknown ids, port map tests and rows outside 0..records_ all read as 0.
float FlowTest::FlowData(int r, int id) const
{
    const int c = columnOfId(id);
    if (c == 0 || isPortMap() || r < 0 || r > records_)
        return 0.0f;
    return row(r)[c];
}

void FlowTest::setFlowData(int r, int id, float v)
{
    // Columns 33..35 are written by id (36, 37) only; 35 is never written.
    const int c = (id >= 33 && id <= 35) ? 0 : columnOfId(id);
    if (c == 0 || isPortMap() || r < 0 || r > records_)
        return;
    row(r)[c] = v;
}

// Raw column access for copying, bypassing the id mapping, so columns that setFlowData refuses can
// still be copied.
float FlowTest::FDataForClone(int column, int r) const
{
    if (column < 1 || column > kColumns || r < 0 || r > records_)
        return 0.0f;
    return row(r)[column];
}

void FlowTest::setFDataForClone(int column, int r, float v)
{
    if (column >= 1 && column <= kColumns && r >= 0 && r <= records_)
        row(r)[column] = v;
}

// Only an existing row 1..records_ can be duplicated, and the count stays within int16_t.
// Inserting at 2 of 3 rows gives rows 1, copy of 2, old 2, old 3. The row is copied out first
// because vector::insert may not take a range from the same vector.
void FlowTest::InsertRow(int r)
{
    if (r < 1 || r > records_ || records_ == 32767)
        return;
    // The new row r is a copy of the old row r, which moves down with the rest.
    const auto at = data_.begin() + std::ptrdiff_t(r) * kStride;
    const std::vector<float> copy(at, at + kStride);
    data_.insert(at, copy.begin(), copy.end());
    ++records_;
}

void FlowTest::DeleteRow(int r)
{
    // Row 0 is never deleted.
    if (r < 1 || r > records_)
        return;
    const auto at = data_.begin() + std::ptrdiff_t(r) * kStride;
    data_.erase(at, at + kStride);
    --records_;
}

// The tables are indexed 1..kRanges directly; anything else reads as 0.
float FlowTest::IntakeRangeCal(int i) const
{
    return i >= 1 && i <= kRanges ? tables_.intakeRange[size_t(i)] : 0.0f;
}

void FlowTest::setIntakeRangeCal(int i, float v)
{
    if (i >= 1 && i <= kRanges)
        tables_.intakeRange[size_t(i)] = v;
}

float FlowTest::ExhaustRangeCal(int i) const
{
    return i >= 1 && i <= kRanges ? tables_.exhaustRange[size_t(i)] : 0.0f;
}

void FlowTest::setExhaustRangeCal(int i, float v)
{
    if (i >= 1 && i <= kRanges)
        tables_.exhaustRange[size_t(i)] = v;
}

// The sign selects the table: -3 reads exhaust range 3, while 3 reads intake range 3.
float FlowTest::IERangeCal(int i) const
{
    return i >= 0 ? IntakeRangeCal(i) : ExhaustRangeCal(-i);
}

void FlowTest::setIERangeCal(int i, float v)
{
    if (i >= 0)
        setIntakeRangeCal(i, v);
    else
        setExhaustRangeCal(-i, v);
}

// Out-of-range entries read as an empty group (first and count 0).
int16_t FlowTest::VenturiRecsFirst(int n) const
{
    return n >= 0 && n < kVenturiEntries ? tables_.venturi[size_t(n)].first : int16_t(0);
}

int16_t FlowTest::VenturiRecsCount(int n) const
{
    return n >= 0 && n < kVenturiEntries ? tables_.venturi[size_t(n)].count : int16_t(0);
}

void FlowTest::setVenturiRecs(int n, int16_t first, int16_t count)
{
    if (n >= 0 && n < kVenturiEntries)
        tables_.venturi[size_t(n)] = { first, count };
}

// Only leading and trailing spaces and NULs are trimmed; interior ones stay, so "  A B\0" becomes
// "A B".
void FlowTest::setName(const QString& name)
{
    qsizetype b = 0;
    qsizetype e = name.size();
    auto blank = [](QChar c) { return c == u' ' || c == QChar(0); };
    while (b < e && blank(name[b]))
        ++b;
    while (e > b && blank(name[e - 1]))
        --e;
    Condition.Name = name.mid(b, e - b);
}

// Every one of the kNoteLines lines is emitted, blank ones included, each with trailing spaces
// stripped and ending in CR LF.
QString FlowTest::Notes() const
{
    QString out;
    out.reserve(kNotesLength + 2 * kNoteLines);
    for (int i = 0; i < kNoteLines; ++i) {
        QString line = fullLineNotes_.mid(i * kNoteWidth, kNoteWidth);
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == u' ')
            --end;
        line.truncate(end);
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

// Word-wraps text into kNoteLines fixed-width lines and drops whatever does not fit. With width 5,
// "ab cdefg" first cuts "ab cd"; the next character is not a space, so it backs up to the last
// space, storing "ab" and then "cdefg".
void FlowTest::setNotes(const QString& text)
{
    QString full;
    full.reserve(kNotesLength);
    const qsizetype n = text.size();
    qsizetype start = 0; // 0-based
    for (int i = 0; i < kNoteLines; ++i) {
        QString line;
        qsizetype brk = start;
        while (brk < n && !isLineBreak(text[brk]))
            ++brk;
        // A break further away than the width falls through to the wrapping branches, so long
        // lines still wrap.
        if (brk < n && brk - start <= kNoteWidth) {
            // A line of its own: CR LF, CR or LF alone end it.
            line = text.mid(start, brk - start);
            start = brk + 1;
            if (text[brk] == u'\r' && start < n && text[start] == u'\n')
                ++start;
        } else if (n - start <= kNoteWidth) {
            line = text.mid(start); // the rest fits whole
            start = n;
        } else {
            line = text.mid(start, kNoteWidth);
            // This index is in range because more than kNoteWidth characters remain.
            if (text[start + kNoteWidth] == u' ') {
                start += kNoteWidth + 1;
            } else {
                const qsizetype space = line.lastIndexOf(u' ');
                // A space only at position 0 would give an empty line, so it is treated like no
                // space.
                if (space <= 0) {
                    start += kNoteWidth; // one long word: cut it
                } else {
                    line.truncate(space);
                    start += space + 1;
                }
            }
        }
        full += fitted(line, kNoteWidth);
    }
    fullLineNotes_ = full;
}

// Stores the block as-is, padded or cut to the full notes length, without wrapping.
void FlowTest::setFullLineNotes(const QString& text)
{
    fullLineNotes_ = fitted(text, kNotesLength);
}

int32_t FlowTest::BenchBrand() const
{
    return parvane::BenchBrand(BenchKind);
}

// The number of flow ranges of each bench kind; unlisted kinds have one.
int32_t FlowTest::MaxRange() const
{
    const int32_t k = BenchKind;
    if ((k >= 1 && k <= 4) || k == 20 || k == 70 || k == 80 || k == 121)
        return 6;
    switch (k) {
    case 0:
    case 10:
    case 100:
        return 9;
    case 8:
    case 9:
    case 60:
        return 10;
    case 90:
        // This bench keeps its highest range in intake calibration value 10,
        // read as the flow arithmetic reads it (0 counts as 1).
        return probeRangeCount(IntakeRangeCal(10));
    case 120:
        return 2;
    case 122:
        return 8;
    case 123:
        return 4;
    case 140:
        return 7;
    default:
        return 1;
    }
}

// Kinds not listed keep their current RecordLength. By-lift tests add pitot readings: PitotPerLift
// -1 adds one, a positive value adds that many. A port map adds 2 per region plus 2 for each
// active plane and sets the record count to the active planes, so planes of 3 and 4 regions give
// 18 and 2 records.
void FlowTest::SetRecordLength()
{
    switch (Condition.Kind) {
    case testkind::OldNoLift:
    case testkind::ByDepression:
        RecordLength = 10;
        break;
    case testkind::Old:
    case testkind::ByLiftKeyedIn:
        RecordLength = 9;
        break;
    case testkind::ByLiftAuto:
    case testkind::ByLiftManual:
        RecordLength = 11;
        if (Condition.PitotPerLift == -1)
            RecordLength += 1;
        else if (Condition.PitotPerLift > 0)
            RecordLength += Condition.PitotPerLift;
        break;
    case testkind::Carburetor:
        RecordLength = 11;
        break;
    case testkind::PortMap: {
        int length = 0;
        int planes = 0;
        for (int p = 1; p <= TestCondition::kPlanes; ++p) {
            if (Condition.PlaneKind(p) == 0)
                continue;
            length += Condition.PlaneRegionCnt(p) * 2 + 2;
            ++planes;
        }
        RecordLength = saturate16(length);
        setRecords(planes);
        break;
    }
    default:
        break;
    }
}

void FlowTest::Clone(const FlowTest& other)
{
    if (this == &other)
        return;
    // Assigns only the FlowTestValues part; the condition, tables, notes and rows are copied
    // separately below.
    static_cast<FlowTestValues&>(*this) = other;
    Condition.Clone(other.Condition);
    // The whole venturi table, entry 0 (the whole carburetor) included, though
    // the earlier copy took entries 1..5 only: a copy that kept its own entry 0
    // would point at rows it does not have.
    tables_ = other.tables_;
    fullLineNotes_ = other.fullLineNotes_;
    records_ = other.records_;
    data_ = other.data_;
}

bool FlowTest::SameAs(const FlowTest& other) const
{
    // Venturi entry 0 is compared too, as Clone copies it.
    if (!(static_cast<const FlowTestValues&>(*this) == other) || !(tables_ == other.tables_)
        || fullLineNotes_ != other.fullLineNotes_ || records_ != other.records_
        || !Condition.SameAs(other.Condition))
        return false;
    // Port map tests keep their readings in the planes; their rows mean nothing.
    return isPortMap() || data_ == other.data_;
}

// The stable sort keeps row 0 in place and orders rows by barrel, then depression, with NaN cells
// last.
void FlowTest::SortCarbTestRecords()
{
    if (!isCarb() || records_ < 1)
        return;
    const int n = records_;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const float ba = sortKey(row(a)[flowcol::Barrel]);
        const float bb = sortKey(row(b)[flowcol::Barrel]);
        if (ba != bb)
            return ba < bb;
        return sortKey(row(a)[flowcol::Depression]) < sortKey(row(b)[flowcol::Depression]);
    });
    std::vector<float> sorted(data_.size());
    std::copy_n(row(0), kStride, sorted.begin());
    for (int i = 1; i <= n; ++i)
        std::copy_n(row(order[size_t(i - 1)]), kStride, sorted.begin() + std::ptrdiff_t(i) * kStride);
    data_.swap(sorted);

    auto& v = tables_.venturi;
    v.fill(VenturiRecs {});
    // Rows are now grouped by barrel, so each entry's first row and count describe one contiguous
    // block.
    for (int r = 1; r <= n; ++r) {
        const int b = barrelOf(row(r)[flowcol::Barrel]);
        if (b < 0 || b > 4)
            continue;
        if (v[size_t(b)].count == 0)
            v[size_t(b)].first = int16_t(r);
        ++v[size_t(b)].count;
    }
    if (Condition.CarbVenturis == 1)
        v[1] = v[0];

    // The total group: the barrel of the row with the highest depression.
    int top = 0;
    // Only positive depressions count; on a tie the earliest row is kept.
    for (int r = 1; r <= n; ++r) {
        const float d = row(r)[flowcol::Depression];
        if (d > 0.0f && (top == 0 || d > row(top)[flowcol::Depression]))
            top = r;
    }
    if (top == 0)
        return;
    const int b = barrelOf(row(top)[flowcol::Barrel]);
    if (b < 0 || b > 4)
        return; // no group of its own to total
    // Entry 5 copies the group holding the top row; that group's total flow is its corrected flow,
    // so top depression in barrel 2 makes v[5] equal v[2].
    v[5] = v[size_t(b)];
    for (int r = v[5].first; r < v[5].first + v[5].count; ++r)
        row(r)[flowcol::TotalFlow] = row(r)[flowcol::CCFM];
}

// Returns a 1-based position, 0 when the test is not in the list.
int LoadedTestList::indexOf(const FlowTest* t) const
{
    for (size_t i = 0; i < tests_.size(); ++i) {
        if (tests_[i].get() == t)
            return int(i + 1);
    }
    return 0;
}

// Backslashes become slashes so QFileInfo splits Windows paths on every platform; completeBaseName
// drops only the last extension. Returns the new test's 1-based index.
int LoadedTestList::add(std::unique_ptr<FlowTest> t, bool shown)
{
    DataItem d;
    d.shown = shown;
    d.color = uint32_t(t->PlotColor);
    d.name = QFileInfo(QString(t->PathFile).replace(u'\\', u'/')).completeBaseName();
    tests_.push_back(std::move(t));
    display_.push_back(std::move(d));
    return count();
}

std::unique_ptr<FlowTest> LoadedTestList::remove(const FlowTest* t)
{
    const int i = indexOf(t);
    if (i == 0)
        return nullptr;
    std::unique_ptr<FlowTest> out = std::move(tests_[size_t(i - 1)]);
    tests_.erase(tests_.begin() + (i - 1));
    // display_ carries one leading entry with no test, so test i sits at display index i.
    display_.erase(display_.begin() + i);
    return out;
}

void LoadedTestList::clear()
{
    tests_.clear();
    // Keeps that leading display entry while dropping every test.
    display_.resize(1);
}

// Drops the second colon and the two characters after it: "10:42:17 AM" becomes "10:42 AM"; text
// with fewer than two colons is returned unchanged.
QString timeWithoutSeconds(const QString& longTime)
{
    const qsizetype first = longTime.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : longTime.indexOf(u':', first + 1);
    if (second < 0)
        return longTime;
    return longTime.left(second) + longTime.mid(second + 3);
}

// Days counted from 1899-12-30, the OLE Automation date epoch.
double dateToDays(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

QDate daysToDate(double days)
{
    // Non-finite or out-of-range values give the epoch itself; floor makes -0.5 become -1, the day
    // before.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDate(1899, 12, 30);
    return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
}

void StartNewTest(FlowTest& test, const NewTestSource& source)
{
    if (source.condition)
        test.Condition.Clone(*source.condition);
    TestCondition& c = test.Condition;
    // A new test is never started as an automatic by-lift test.
    if (c.Kind == testkind::ByLiftAuto)
        c.Kind = testkind::ByLiftManual;
    c.TheDate = source.today;
    c.Name = source.testName;
    c.TheTime = timeWithoutSeconds(source.timeText);
    // An empty barometer reading defaults to 29.92, standard sea-level pressure in inches of
    // mercury.
    if (c.Barometer == 0.0f)
        c.Barometer = 29.92f;
    test.CustomerID = source.customerID;
    test.Operator = source.operatorName;
    test.BenchKind = source.benchKind;
    // The source arrays are 0-based while the test's tables are 1-based.
    for (int i = 1; i <= FlowTest::kRanges; ++i) {
        test.setIntakeRangeCal(i, source.intakeRange[size_t(i - 1)]);
        test.setExhaustRangeCal(i, source.exhaustRange[size_t(i - 1)]);
    }
    c.SetHRatio();
    test.TestID = -1;
}

} // namespace parvane
