/*
 * Decodes the BCD dial indicator bytes of both formats into inches. A reading carries a validity
 * flag that depends on the display unit the bytes report.
 */
#include "bench/DialIndicator.h"

namespace parvane {
namespace {

constexpr double kInchPerMm = 0.03937007874015748;

int hi(uint8_t b)
{
    return b >> 4;
}
int lo(uint8_t b)
{
    return b & 15;
}

} // namespace

DialReading dialFormatA(std::span<const uint8_t, 4> d)
{
    const int display = d[3] & 7;
    // The six nibbles form a decimal number: bytes 0x12 0x34 0x56 give 123456, which is 123.456
    // before the unit step, and with display 5 that gives 1.23456 inches.
    const long digits
        = ((((hi(d[0]) * 10L + lo(d[0])) * 10 + hi(d[1])) * 10 + lo(d[1])) * 10 + hi(d[2])) * 10 + lo(d[2]);
    double v = double(digits) / 1000.0;
    if (d[3] & 0x10)
        v = -v;
    v = display == 5 ? v / 100.0 : v * kInchPerMm;
    return { display == 5 || display == 6, float(v) };
}

DialReading dialFormatB(std::span<const uint8_t, 5> d)
{
    // The decimal exponent m also selects the unit. The value is computed even when the
    // combination is invalid, with only the flag marking it.
    const int m = hi(d[3]);
    const int unit = lo(d[4]);
    const bool valid = (m == 4 && unit == 1) || (m == 2 && unit == 0);
    // Within bytes 2 and 3 the low nibble comes first, unlike format A.
    const long digits = (((lo(d[1]) * 10L + hi(d[1])) * 10 + lo(d[2])) * 10 + hi(d[2])) * 10 + lo(d[3]);
    double scale = 1;
    for (int i = 0; i < m; ++i)
        scale *= 10;
    double v = double(digits) / scale;
    if (!(d[0] & 0x08))
        v = -v;
    if (m == 2)
        v *= kInchPerMm;
    return { valid, float(v) };
}

DialReading dialByKind(int dlgKind, std::span<const uint8_t, 5> d)
{
    // Format A reads only the first four of the five bytes.
    return dlgKind == 1 ? dialFormatA(d.first<4>()) : dialFormatB(d);
}

} // namespace parvane
