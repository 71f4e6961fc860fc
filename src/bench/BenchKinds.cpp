/*
 * Holds the fixed table of the 35 bench kinds, in table order, each with its model-list text. It
 * maps a table index to its kind number and text, and a kind number back to its index. It also
 * names the seven electronics model codes. Lookups outside range give -1 or an empty string.
 */
#include "bench/BenchKinds.h"

#include <array>

namespace parvane::bench {

namespace {

struct Kind {
    int32_t number;
    const char* text;
};

const std::array<Kind, kBenchKindCount> kKinds = { {
    { 0, "Superflow: SF110" }, { 1, "Superflow: SF300" }, { 2, "Superflow: SF600" },
    { 4, "Superflow: SF600 - Pink" }, { 3, "Superflow: SF1200" }, { 8, "Superflow: SF1020" },
    { 9, "Superflow: Flow Com" }, { 40, "JKM: Standard" }, { 31, "Flow Data: Regular" },
    { 32, "Flow Data: Large" }, { 33, "Flow Data: LSQ Fit" }, { 50, "Flow Data: 2 Temperature" },
    { 100, "Racers Research: R-105" }, { 60, "Custom: Sonic Flow" }, { 10, "Custom: Ideal Orifice" },
    { 20, "Custom: Air Speed" }, { 70, "Custom: Pitot & Pipe" }, { 80, "Custom: Int Aero" },
    { 90, "Custom: Dwyer DS" }, { 110, "Custom: Meriam LFE" }, { 120, "Saenz: J-600" }, { 130, "Parvane" },
    { 140, "" }, // not in the model list
    { 1031, "" }, { 2031, "" }, { 3031, "" }, { 4031, "" }, // calibration sets B-E of kind 31
    { 1032, "" }, { 2032, "" }, { 3032, "" }, { 4032, "" }, // of kind 32
    { 1033, "" }, { 2033, "" }, { 3033, "" }, { 4033, "" }, // of kind 33
} };

} // namespace

int32_t BenchIDNo(int index)
{
    return index >= 0 && index < kBenchKindCount ? kKinds[size_t(index)].number : -1;
}

// A linear search returning the first match, so a set kind not listed (such as 5031) gives -1.
int BenchIndexOf(int32_t kind)
{
    for (int i = 0; i < kBenchKindCount; ++i)
        if (kKinds[size_t(i)].number == kind)
            return i;
    return -1;
}

QString benchModelText(int index)
{
    return index >= 0 && index < kBenchKindCount ? QString::fromUtf8(kKinds[size_t(index)].text) : QString();
}

QString benchModelCodeText(int code)
{
    // Indexed by code. Code 6 has its own text, although effectiveModelCode treats it as code 2.
    static const char* const texts[kBenchModelCodes] = {
        "Standard",
        "Dual Pipe (2\" and 3\")",
        "Dual Pipe (2\" and 4\")",
        "High Depression",
        "3\" w/ high actual depression",
        "Rev. D (has pitot)",
        "Dual 2\" Pipe",
    };
    return code >= 0 && code < kBenchModelCodes ? QString::fromUtf8(texts[code]) : QString();
}

} // namespace parvane::bench
