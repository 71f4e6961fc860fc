#pragma once
// The byte layouts of the earlier product's DOS files, as tables of offset,
// size and meaning. The readers and writers walk the fields in this order;
// they take the offsets and sizes they need from here, by meaning, and the
// static checks below keep each table without gaps or overlaps. All numbers
// are little-endian; floats are IEEE singles; texts are code page 1252,
// padded with blanks.
#include <array>
#include <cstddef>
#include <string_view>

namespace parvane::dos::layout {

struct Field {
    int offset;
    int size;
    std::string_view meaning;
};

// The offset of the field named `meaning`; a name not in the table does not compile.
template <std::size_t N> consteval int offsetOf(const std::array<Field, N>& table, std::string_view meaning)
{
    for (const Field& f : table)
        if (f.meaning == meaning)
            return f.offset;
    throw "no such field";
}

template <std::size_t N> consteval int sizeOf(const std::array<Field, N>& table, std::string_view meaning)
{
    for (const Field& f : table)
        if (f.meaning == meaning)
            return f.size;
    throw "no such field";
}

// The bytes a table spans, first to last.
template <std::size_t N> consteval int spanOf(const std::array<Field, N>& table)
{
    return table[N - 1].offset + table[N - 1].size - table[0].offset;
}

// Each field starts where the one before it ends.
template <std::size_t N> consteval bool contiguous(const std::array<Field, N>& table)
{
    for (std::size_t i = 1; i < N; ++i)
        if (table[i].offset != table[i - 1].offset + table[i - 1].size)
            return false;
    return true;
}

// ---- The single-test file (".TK"): one test by lift.
inline constexpr std::array<Field, 23> kSingle { {
    { 0, 3, "magic" }, // "TK" 0x1E
    { 3, 1, "version letter" }, // B, C, a: short block; D, E, b, j, q, t, v, l: long block
    { 4, 513, "notes" },
    { 517, 2, "rows" }, // modulo 1000
    { 519, 2,
        "kind code" }, // 0 keyed in, -1/-2 manual with/without weather correction, +100 averaged, +200 totaled
    { 521, 8, "bench file name" },
    { 529, 36, "exhaust range calibrations 9..1" },
    { 565, 36, "intake range calibrations 1..9" },
    { 601, 4, "bench number" },
    { 605, 16, "port areas 1..4" },
    { 621, 4, "unused 1" },
    { 625, 4, "leakage" },
    { 629, 4, "barometer" },
    { 633, 4, "wet bulb" },
    { 637, 4, "dry bulb" },
    { 641, 4, "unused 2" },
    { 645, 4, "valve diameter" },
    { 649, 4, "stem diameter" },
    { 653, 4, "valve area" },
    { 657, 8, "date" }, // mm/dd/yy
    { 665, 8, "time" },
    { 673, 2, "pitot per lift" }, // long block only
    { 675, 0, "end" },
} };
static_assert(contiguous(kSingle));
inline constexpr int kSingleBlockStart = offsetOf(kSingle, "rows");
// The conditions block: up to the time (short), or the pitot count too (long).
inline constexpr int kSingleShortBlock = offsetOf(kSingle, "pitot per lift") - kSingleBlockStart;
inline constexpr int kSingleLongBlock = offsetOf(kSingle, "end") - kSingleBlockStart;
static_assert(kSingleShortBlock == 156 && kSingleLongBlock == 158);

// A row of a single-test file, by row layout: 2 (version B), 3 (C, a),
// 4 (D), 5 (the others). Lift, flows, swirl, aux, raw flow and depression
// are floats; the range is a whole number, temperatures are tenths.
inline constexpr std::array<Field, 12> kSingleRow5 { {
    { 0, 4, "lift" },
    { 4, 4, "actual flow" },
    { 8, 4, "corrected flow" },
    { 12, 4, "swirl" }, // layouts 2 and 3 have 4 unused bytes before it
    { 16, 4, "aux" },
    { 20, 4, "raw flow" },
    { 24, 4, "depression" },
    { 28, 2, "flow range" },
    { 30, 2, "temperature 1" },
    { 32, 48, "pitot readings 1..12" }, // layouts 4 and 5
    { 80, 2, "temperature 2" }, // layout 5
    { 82, 0, "end" },
} };
static_assert(contiguous(kSingleRow5));
// Row sizes: 2 = seven floats, 4 unused bytes, two shorts; 3 = layout 2 and 8
// unused bytes; 4 = layout 5 without the second temperature.
inline constexpr int kRowSize2 = offsetOf(kSingleRow5, "pitot readings 1..12") + 4;
inline constexpr int kRowSize3 = kRowSize2 + 8;
inline constexpr int kRowSize4 = offsetOf(kSingleRow5, "temperature 2");
inline constexpr int kRowSize5 = offsetOf(kSingleRow5, "end");
static_assert(kRowSize2 == 36 && kRowSize3 == 44 && kRowSize4 == 80 && kRowSize5 == 82);

// ---- The multi-test file (".TK3"): a directory, then one block per test.
// Version 1 ('A') keeps file notes before the count; version 2 ('B') keeps
// notes in each test's block instead.
inline constexpr std::array<Field, 4> kMultiPrefix1 { {
    { 0, 4, "magic" }, // "TK3" 0x1E
    { 4, 1, "version letter" },
    { 5, 513, "notes" },
    { 518, 2, "test count" },
} };
inline constexpr std::array<Field, 3> kMultiPrefix2 { {
    { 0, 4, "magic" },
    { 4, 1, "version letter" },
    { 5, 2, "test count" },
} };
static_assert(contiguous(kMultiPrefix1) && contiguous(kMultiPrefix2));
inline constexpr int kCountAt1 = offsetOf(kMultiPrefix1, "test count");
inline constexpr int kCountAt2 = offsetOf(kMultiPrefix2, "test count");
inline constexpr int kDirectoryAt2 = spanOf(kMultiPrefix2);
// A new file leaves room for 20 entries, so that tests can be added in place.
inline constexpr int kNewFileRoom = 20;

inline constexpr std::array<Field, 4> kDirEntry { {
    { 0, 8, "name" },
    { 8, 2, "full kind" }, // kind, +100 averaged, +200 totaled
    { 10, 2, "block length" },
    { 12, 4, "block offset" },
} };
static_assert(contiguous(kDirEntry));

// A test's block: (version 2: its notes, 513 bytes, then) this header, then the rows.
inline constexpr std::array<Field, 27> kTestHeader { {
    { 0, 16, "valve, stem, inner diameters and seat angle" },
    { 16, 2, "pitot per lift" },
    { 18, 2, "flags" }, // 2 swirl/tumble, 4 no weather correction
    { 20, 16, "port areas 1..4" },
    { 36, 32, "unused 1" },
    { 68, 10, "plane bytes 1..10" }, // bits 0-1 kind, 2-4 rows, 5-7 columns
    { 78, 2, "unused 2" },
    { 80, 2, "rows" },
    { 82, 2, "values per row or map length" },
    { 84, 8, "date" },
    { 92, 8, "time" },
    { 100, 2, "plot colour" }, // 0..15
    { 102, 4, "leakage" },
    { 106, 4, "barometer" },
    { 110, 4, "wet bulb" },
    { 114, 4, "dry bulb" },
    { 118, 4, "humidity" },
    { 122, 4, "valve area" },
    { 126, 4, "seat area" },
    { 130, 8, "bench file name" },
    { 138, 2, "bench kind" },
    { 140, 88, "range calibrations" }, // 22 slots, by bench kind
    { 228, 80, "lifts 1..20" },
    { 308, 4, "flow adjustment" },
    { 312, 1, "status" },
    { 313, 49, "unused 3" },
    { 362, 0, "values" },
} };
static_assert(contiguous(kTestHeader));
inline constexpr int kTestHeaderSize = offsetOf(kTestHeader, "values");
static_assert(kTestHeaderSize == 362);

// ---- The sensor calibration file: 64 bytes (counts only), 98 (a bridge,
// full scales and temperature adjustments) or 114 (and two RTD channels).
// Counts are 16-bit whole numbers, the rest floats.
inline constexpr std::array<Field, 13> kCal64 { {
    { 0, 8, "unused 1" },
    { 8, 2, "depression low count" },
    { 10, 2, "depression high count" },
    { 12, 2, "flow low count" },
    { 14, 2, "flow high count" },
    { 16, 2, "aux low count" },
    { 18, 2, "aux high count" },
    { 20, 8, "unused 2" },
    { 28, 2, "pitot low count" },
    { 30, 2, "pitot high count" },
    { 32, 24, "unused 3" },
    { 56, 4, "temperature 1 and 2 counts" },
    { 60, 4, "unused 4" },
} };
static_assert(contiguous(kCal64) && spanOf(kCal64) == 64);

inline constexpr std::array<Field, 14> kCal114 { {
    { 0, 26, "unused 1" },
    { 26, 16, "bridge resistances and ratios" },
    { 42, 4, "unused 2" },
    { 46, 4, "temperature 1 and 2 counts" },
    { 50, 16, "low and high counts: depression, flow, pitot, aux" },
    { 66, 4, "unused 3" },
    { 70, 16, "full scales: depression, flow, pitot, aux" },
    { 86, 4, "unused 4" },
    { 90, 8, "temperature 1 and 2 adjustments" }, // above 100: a platinum probe, 150 added
    { 98, 0, "end of the 98-byte file" },
    { 98, 4, "unused 5" },
    { 102, 4, "RTD 1 and 2 counts" },
    { 106, 8, "RTD gains 1 and 2" },
    { 114, 0, "end of the 114-byte file" },
} };
static_assert(contiguous(kCal114));
inline constexpr int kCalSizeCounts = spanOf(kCal64);
inline constexpr int kCalSizeBridge = offsetOf(kCal114, "end of the 98-byte file");
inline constexpr int kCalSizeRtd = offsetOf(kCal114, "end of the 114-byte file");

} // namespace parvane::dos::layout
