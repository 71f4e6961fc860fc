#pragma once
// The bench kinds: every make of flow bench the program serves, in the order
// of the bench table (index 0..34). Flow Data kinds 31, 32 and 33 have five
// calibration sets each: set A is the kind itself, sets B..E add 1000..4000.
#include <QString>
#include <cstdint>

namespace parvane::bench {

inline constexpr int kBenchKindCount = 35;
inline constexpr int kDefaultBenchRows = 21; // indices 0..20 get a default row

// Kind number of table index 0..34; -1 outside.
int32_t BenchIDNo(int index);
// Table index of a kind number; -1 for a number not in the table.
int BenchIndexOf(int32_t kind);
// The make of bench, without the calibration-set offset.
inline int32_t BaseBenchKind(int32_t kind)
{
    return kind % 1000;
}
// The bench model list's text of a table index ("" for kinds not in the list).
QString benchModelText(int index);

// BenchModelCode of the system's own electronics (value I1 of kind 130).
// Code 6, "Dual 2\" Pipe", has a code of its own (so the list shows it again
// as chosen) and behaves as code 2.
inline constexpr int kBenchModelCodes = 7;
QString benchModelCodeText(int code); // "" outside 0..6
// The code whose behaviour a model code has.
inline int effectiveModelCode(int code)
{
    return code == 6 ? 2 : code;
}

} // namespace parvane::bench
