/*
 * Turns the simulated bench state into the bytes each electronics version sends. Versions 2, 3 and
 * 11 get calibration counts, probe counts and BCD dial readings. Version 12 and Rev. D get
 * finished values, Flow Com and Companion get register-based channel counts, and the version-8
 * models get display text. flowComValues computes the Flow Com counts once for both its binary and
 * hex-text layouts. The register helpers give Device the same register bank these encoders read.
 */
#include "Encoders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace benchsim {

namespace {

constexpr double kInPerMm = 0.03937007874015748;
constexpr double kCfmPerCmm = 35.31445483391204;

double fToC(double f)
{
    return (f - 32.0) / 1.8;
}

// Platinum probe: 1000 ohm at 0 C, 3.85 ohm per degree.
double rtdOhms(double tempF)
{
    // 68 F is 20 C, giving 1077 ohms.
    return 1000.0 + 3.85 * fToC(tempF);
}

uint8_t bcd(int hi, int lo)
{
    return uint8_t((hi << 4) | lo);
}

// Temperature of the segment table (deg F) as segment and position 0..4095.
const double kSegments[17] = { 0, 0, 15.77, 32.19, 45.46, 58.95, 68, 78.53, 89.06, 100, 111.67, 124.68,
    139.82, 158.7, 185.05, 231.62, 288.97 };

// Picks segment s, 1 to 15, holding t and scales t's place in it to 0..4095; colder lands at
// segment 1 position 0, hotter at 15 and 4095. 70 F lies between 68 and 78.53, giving s 6 and c
// 778.
void segmentOf(double t, int& s, int& c)
{
    s = 1;
    while (s < 15 && t >= kSegments[s + 1])
        ++s;
    const double span = kSegments[s + 1] - kSegments[s];
    c = int(std::clamp(std::lround((t - kSegments[s]) / span * 4095.0), 0L, 4095L));
}

uint16_t u16(double v)
{
    return toWord(v);
}

// Counts of a Flow Com / Companion channel: value = F x (count - Z) / 32768 / 2.54 / 10^e.
uint16_t pressureCount(double inH2O, int z, int f, int e)
{
    // With no full scale the count is the zero. Zero 2000, full 1000, exponent 1 and 10 inches
    // give 2000 + 10 x 2.54 x 10 x 32768 / 1000, about 10323.
    if (f <= 0)
        return uint16_t(z);
    return u16(z + inH2O * 2.54 * std::pow(10.0, e) * 32768.0 / f);
}

// Fixed exponents of the simulated Flow Com / Companion channels (0..14).
constexpr int kExp[15] = { 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 };
constexpr int kFlowSpan = 10000;

struct FcValues {
    uint16_t flow, depr, pitot, swirl, aux, temp1, temp2, rangeFlow, span;
    int e9;
};

// Each count inverts the reading formula above it, using the zero and full-scale words from the
// registers.
FcValues flowComValues(const PhysicalBench& b, const EncodeOptions& o, const uint8_t regs[256])
{
    FcValues v {};
    auto Z = [&](int i) { return int(registerWord(regs, reg::kZero0 + 2 * i)); };
    auto F = [&](int i) { return int(registerWord(regs, reg::kFull0 + 2 * i)); };
    // FlowReading = 100 sqrt(|F0 (count - Z0) / 32768 / span|)
    const double frac = std::pow(std::clamp(b.flowPercent(), 0.0, 140.0) / 100.0, 2.0);
    v.span = kFlowSpan;
    v.flow = F(0) > 0 ? u16(Z(0) + frac * kFlowSpan * 32768.0 / F(0)) : uint16_t(Z(0));
    v.depr = pressureCount(b.depression(), Z(1), F(1), kExp[1]);
    v.pitot = pressureCount(b.pitot(), Z(2), F(2), kExp[2]);
    // Swirl on auxiliary channel 6 or 7: F x (count - Z) / (65520 - Z) / 10^e (x 1.84 on 7).
    const int ch = o.flowComChannelSwirl == 7 ? 7 : 6;
    const double k = ch == 7 ? 1.84 : 1.0;
    const double sw = std::max(0.0, b.swirl());
    v.swirl = F(ch) > 0 ? u16(Z(ch) + sw / k / F(ch) * (65520 - Z(ch)) * std::pow(10.0, kExp[ch]))
                        : uint16_t(Z(ch));
    // With swirl on channel 7 the auxiliary word repeats the swirl count; otherwise it is channel
    // 7's zero.
    v.aux = o.flowComChannelSwirl == 7 ? v.swirl : uint16_t(Z(7));
    int s, c;
    segmentOf(b.airTemperature(), s, c);
    // Temperature words hold the segment in the top four bits: s 6, c 778 gives 25354.
    v.temp1 = uint16_t(s * 4096 + c);
    segmentOf(b.benchTemperature(), s, c);
    v.temp2 = uint16_t(s * 4096 + c);
    // Full-scale CFM becomes cubic metres per hour, with one decimal when ten times it fits 16
    // bits: 400 CFM is about 679.6, sent as 6796 with exponent 1.
    const double rf = b.rangeFullScale(b.range()) * 60.0 / kCfmPerCmm;
    v.e9 = rf * 10 <= 65535 ? 1 : 0;
    v.rangeFlow = u16(rf * std::pow(10.0, v.e9));
    return v;
}

void putHex(Bytes& f, size_t at, unsigned v, int digits)
{
    const std::string h = hexDigits(v, digits);
    for (int i = 0; i < digits; ++i)
        f[at + size_t(i)] = uint8_t(h[size_t(i)]);
}

} // namespace

// r is the high byte and r + 1 the low; r outside 0..254 reads 0, since r + 1 would leave the
// bank.
uint16_t registerWord(const uint8_t regs[256], int r)
{
    if (r < 0 || r > 254)
        return 0;
    return uint16_t((regs[r] << 8) | regs[r + 1]);
}

// Channels left with full scale 0 read as their zero in pressureCount and the swirl count.
void defaultFlowComRegisters(uint8_t regs[256])
{
    std::fill(regs, regs + 256, uint8_t(0));
    auto set = [&](int r, uint16_t v) {
        regs[r] = uint8_t(v >> 8);
        regs[r + 1] = uint8_t(v & 0xFF);
    };
    for (int i = 0; i < 8; ++i)
        set(reg::kZero0 + 2 * i, 2000);
    set(reg::kFull0 + 0, 10000); // flow channel
    set(reg::kFull0 + 2, 1000); // depression: 1000 / 2.54 / 10 = 39.4 in H2O full scale
    set(reg::kFull0 + 4, 1000); // pitot
    set(reg::kFull0 + 12, 2000); // auxiliary 6
    set(reg::kFull0 + 14, 2000); // auxiliary 7
}

// Linear through loReal to lowCount and hiReal to hiCount: counts 1000 to 3000 over 0 to 20 give
// 1500 for 5. Equal reals give lowCount clamped to 16 bits.
uint16_t countFor(double value, int lowCount, int hiCount, double hiReal, double loReal)
{
    if (hiReal == loReal)
        return uint16_t(std::clamp(lowCount, 0, 65535));
    return u16(lowCount + (value - loReal) * (hiCount - lowCount) / (hiReal - loReal));
}

uint16_t rtdCount(double tempF, const SimCalibration& cal)
{
    const double r = rtdOhms(tempF);
    // The ratio less one half is scaled by the calibration gain over 4096 counts.
    const double f = r / (r + cal.bridge); // bridge ratio
    return u16((f - 0.5) * cal.rtdGain * 4096.0);
}

uint16_t dividerCount(double tempF, const SimCalibration& cal)
{
    const double r = rtdOhms(tempF);
    return u16(4095.0 * r / (r + cal.bridge));
}

Bytes dialFormatA(double lift)
{
    // Six BCD digits, most significant first: lift x 100000 (the inch display
    // shows five decimals); bit 4 of d4 = negative; (d4 and 7) = 5 marks the
    // inch display.
    const long n = std::min(999999L, std::lround(std::fabs(lift) * 100000.0));
    int d[6];
    long m = n;
    for (int i = 5; i >= 0; --i) {
        d[i] = int(m % 10);
        m /= 10;
    }
    // Lift 0.25 gives 25000, digits 0 2 5 0 0 0 and bytes 0x02 0x50 0x00 0x05; lifts are capped at
    // 999999 counts.
    Bytes out { bcd(d[0], d[1]), bcd(d[2], d[3]), bcd(d[4], d[5]), uint8_t(0x05 | (lift < 0 ? 0x10 : 0)) };
    return out;
}

Bytes dialFormatB(double lift)
{
    // Five digits, most significant first, in the order d2 low nibble, d2 high,
    // d3 low, d3 high, d4 low; m = 4 in d4's high nibble (inch display, four
    // decimals) with the low nibble of d5 = 1; d1 bit 3 set = positive.
    const long n = std::min(99999L, std::lround(std::fabs(lift) * 10000.0));
    int m[5]; // m[0] most significant
    long rest = n;
    for (int i = 4; i >= 0; --i) {
        m[i] = int(rest % 10);
        rest /= 10;
    }
    // Lift 0.25 gives 2500, digits 0 2 5 0 0 and bytes 0x08 0x20 0x05 0x40 0x01.
    Bytes out { uint8_t(lift < 0 ? 0x00 : 0x08), bcd(m[1], m[0]), bcd(m[3], m[2]), uint8_t(0x40 | m[4]),
        0x01 };
    return out;
}

static void putDial(Bytes& f, size_t at, const PhysicalBench& b, const EncodeOptions& o)
{
    const Bytes d = o.dlgKind == 1 ? dialFormatA(b.lift()) : dialFormatB(b.lift());
    std::copy(d.begin(), d.end(), f.begin() + long(at));
}

// Manometer inches against percent of full flow, as the bench's scale reads.
static const double kManometer[][2] = { { 0, 0 }, { 1, 22.5 }, { 2, 33.5 }, { 3, 39.5 }, { 4, 45 },
    { 5, 50.1 }, { 6, 55 }, { 7, 59.5 }, { 8, 63.6 }, { 9, 67.5 }, { 10, 71 }, { 11, 74.4 }, { 12, 77.75 },
    { 13, 81 }, { 14, 84.1 }, { 15, 87 }, { 16, 89.8 }, { 17, 92.55 }, { 18, 95.28 }, { 19, 98 },
    { 20, 100.67 }, { 21, 103.28 } };

// Without a manometer the percent maps linearly. With one, it becomes inches by table
// interpolation: 50.1 percent lies between (4, 45) and (5, 50.1), giving 5 inches, which then map
// with 1975 / flowHiReal as their high real.
uint16_t flowCount(double percent, const SimCalibration& c)
{
    if (!c.manometerFlow)
        return countFor(percent, c.flowLow, c.flowHi, c.flowHiReal);
    constexpr size_t n = sizeof(kManometer) / sizeof(kManometer[0]);
    size_t i = 1;
    // Past the last row the last segment extends; negative percent reads 0 inches.
    while (i + 1 < n && percent > kManometer[i][1])
        ++i;
    const double* a = kManometer[i - 1];
    const double* b = kManometer[i];
    const double inches = a[0] + (std::max(0.0, percent) - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
    return countFor(inches, c.flowLow, c.flowHi, c.flowHiReal != 0 ? 1975.0 / c.flowHiReal : 0.0);
}

static uint16_t rangeWord(int range)
{
    // Magnitude 1 gives 0 and each step adds 512: range 3 gives 1024; the sign is not kept.
    return uint16_t((std::abs(range) - 1) * 512);
}

Bytes encodeVer2(const PhysicalBench& b, const EncodeOptions& o)
{
    const SimCalibration& c = o.cal;
    Bytes f(22, 0);
    putLE(f, 2, dividerCount(b.airTemperature(), c));
    putLE(f, 4, dividerCount(b.benchTemperature(), c));
    putLE(f, 6, rangeWord(b.range()));
    putLE(f, 8, countFor(b.pitot(), c.pitotLow, c.pitotHi, c.pitotHiReal));
    putLE(f, 10, countFor(b.depression(), c.deprLow, c.deprHi, c.deprHiReal));
    putLE(f, 12, flowCount(b.flowPercent(), c));
    putLE(f, 14, countFor(b.swirl(), c.auxLow, c.auxHi, c.auxHiReal, c.auxLoReal));
    const Bytes d = dialFormatA(b.lift()); // version 2 always sends format A
    std::copy(d.begin(), d.end(), f.begin() + 16);
    // Bit 32 marks a positive range and 8 the record key; the check follows the 22 bytes.
    f[21] = uint8_t((b.range() > 0 ? 32 : 0) | (o.recordKey ? 8 : 0));
    appendCrc(f);
    return f;
}

Bytes encodeVer3(const PhysicalBench& b, const EncodeOptions& o)
{
    const SimCalibration& c = o.cal;
    Bytes f(23, 0);
    putLE(f, 0, countFor(0, c.aux2Low, c.aux2Hi, c.aux2HiReal, c.aux2LoReal));
    putLE(f, 2, rtdCount(b.benchTemperature(), c));
    putLE(f, 4, rtdCount(b.airTemperature(), c));
    if (o.hardware == 7) {
        // The range word carries the humidity count, signed by the flow direction.
        const int rh = countFor(b.humidity(), c.rhLow, c.rhHi, c.rhHiReal, c.rhLoReal);
        // A negative count wraps to its 16-bit two's complement.
        putLE(f, 6, uint16_t(b.range() > 0 ? rh : -rh));
    } else {
        putLE(f, 6, rangeWord(b.range()));
    }
    putLE(f, 8, countFor(b.pitot(), c.pitotLow, c.pitotHi, c.pitotHiReal));
    putLE(f, 10, countFor(b.depression(), c.deprLow, c.deprHi, c.deprHiReal));
    putLE(f, 12, flowCount(b.flowPercent(), c));
    putLE(f, 14, countFor(b.airTemperature(), c.auxLow, c.auxHi, c.auxHiReal, c.auxLoReal));
    putDial(f, 16, b, o);
    // Unlike version 2 the record key is bit 16, bit 64 is always set, and byte 22 holds pending
    // valve steps capped at 255.
    f[21] = uint8_t((b.range() > 0 ? 32 : 0) | (o.recordKey ? 16 : 0) | 64);
    f[22] = uint8_t(std::min(255, std::abs(b.valveStepsPending())));
    appendCrc(f);
    return f;
}

Bytes encodeVer11(const PhysicalBench& b, const EncodeOptions& o)
{
    const SimCalibration& c = o.cal;
    Bytes f(27, 0);
    putLE(f, 0, flowCount(b.flowPercent(), c));
    putLE(f, 2, countFor(b.depression(), c.deprLow, c.deprHi, c.deprHiReal));
    putLE(f, 4, countFor(b.pitot(), c.pitotLow, c.pitotHi, c.pitotHiReal));
    putLE(f, 6, rtdCount(b.benchTemperature(), c));
    putLE(f, 8, rtdCount(b.airTemperature(), c));
    putLE(f, 10, rangeWord(b.range()));
    putLE(f, 12, countFor(0, c.auxLow, c.auxHi, c.auxHiReal, c.auxLoReal));
    putLE(f, 14, countFor(0, c.aux2Low, c.aux2Hi, c.aux2HiReal, c.aux2LoReal));
    putDial(f, 16, b, o);
    f[21] = uint8_t((b.range() > 0 ? 32 : 0) | (o.recordKey ? 16 : 0) | 64);
    f[22] = uint8_t(std::min(255, std::abs(b.valveStepsPending())));
    // Tumble takes both extra words when set, otherwise swirl the first, otherwise they stay zero.
    if (o.tumbleInFrame) {
        putLE(f, 23, signMagnitude(int(std::lround(b.tumble1()))));
        putLE(f, 25, signMagnitude(int(std::lround(b.tumble2()))));
    } else if (o.swirlInFrame) {
        putLE(f, 23, signMagnitude(int(std::lround(b.swirl()))));
    }
    appendCrc(f);
    return f;
}

// Finished values as versions 12 and 8 "Rev. D" send them: pressures in
// thousandths of an inch of water (English) or tenths of a millimetre (metric).
static uint16_t pressureWord(double inH2O, bool metric)
{
    return metric ? u16(inH2O / kInPerMm * 10.0) : u16(inH2O * 1000.0);
}
static uint16_t speedWord(double ftPerS, bool metric)
{
    return metric ? u16(ftPerS / 3.2808333333333333 * 10.0) : u16(ftPerS * 10.0);
}

Bytes encodeVer12(const PhysicalBench& b, const EncodeOptions& o)
{
    Bytes f(20, 0);
    const int r = b.range();
    // Test pressure kind 2 = 28 in H2O, 1 = 10, 0 = the measured depression.
    const int tp = std::fabs(b.depression() - 28.0) < 0.5 ? 2
        : std::fabs(b.depression() - 10.0) < 0.5          ? 1
                                                          : 0;
    // Flags 8 record key, 16 metric, 64 acknowledge request; a depression of 27.7 gives kind 2.
    f[0] = uint8_t(tp | (o.recordKey ? 8 : 0) | (o.metric ? 16 : 0) | (o.ackRequest ? 64 : 0));
    // Magnitude less one, plus 8 for a positive range: 3 gives 0x0A, -3 gives 2.
    f[1] = uint8_t(r < 0 ? (-r - 1) : (8 | (r - 1)));
    putLE(f, 2, pressureWord(b.pitot(), o.metric));
    putLE(f, 4, speedWord(b.airSpeed(), o.metric));
    putLE(f, 6, pressureWord(b.depression(), o.metric));
    putLE(f, 8, u16(b.flowCfm() * 10.0));
    putLE(f, 10, u16((o.metric ? fToC(b.airTemperature()) : b.airTemperature()) * 10.0));
    appendCrc(f);
    return f;
}

Bytes encodeRevD(const PhysicalBench& b, const EncodeOptions& o)
{
    Bytes f(21, 0);
    // The record bit is 0 while the key is down.
    f[0] = uint8_t((o.recordKey ? 0 : 1) | (o.ackRequest ? 2 : 0) | (o.metric ? 4 : 0));
    f[1] = 0; // mode 0: flag mask 1
    f[2] = uint8_t(std::abs(b.range()) & 0xFF); // range group
    f[3] = 1; // pitot channel reports pressure
    putLE(f, 4, pressureWord(b.pitot(), o.metric));
    putLE(f, 6, speedWord(b.airSpeed(), o.metric));
    putLE(f, 8, pressureWord(b.depression(), o.metric));
    putLE(f, 10, u16(b.flowCfm() * 10.0));
    f[20] = 0; // flow in CFM, never cubic metres
    appendCrc(f);
    return f;
}

// Flags byte with 128 always set, channel words from byte 1, fifteen exponents from 21 with the
// range-flow exponent at position 9, zero and full-scale words at 36 and 52, then range, mode,
// side, dial and valve steps.
Bytes encodeCompanion(const PhysicalBench& b, const EncodeOptions& o, const uint8_t regs[256])
{
    const FcValues v = flowComValues(b, o, regs);
    Bytes f(82, 0);
    f[0] = uint8_t((o.recordKey ? 64 : 0) | 128);
    putBE(f, 1, v.flow);
    putBE(f, 3, v.depr);
    putBE(f, 5, v.pitot);
    putBE(f, 9, v.temp2);
    putBE(f, 11, v.temp1);
    putBE(f, 13, v.swirl);
    putBE(f, 15, v.aux);
    putBE(f, 17, v.rangeFlow);
    putBE(f, 19, v.span);
    for (int i = 0; i < 15; ++i)
        f[size_t(21 + i)] = uint8_t(i == 9 ? v.e9 : kExp[i]);
    for (int i = 0; i < 8; ++i) {
        putBE(f, size_t(36 + 2 * i), registerWord(regs, reg::kZero0 + 2 * i));
        putBE(f, size_t(52 + 2 * i), registerWord(regs, reg::kFull0 + 2 * i));
    }
    f[70] = uint8_t(std::abs(b.range()));
    f[71] = uint8_t(o.electronicsMode);
    f[74] = uint8_t(b.range() < 0 ? 1 : 0);
    putDial(f, 76, b, o);
    f[81] = uint8_t(std::min(255, std::abs(b.valveStepsPending())));
    appendCrc(f);
    return f;
}

// Hex text in a frame pre-filled with '0', bounded by STX and ETX with no appended check; every
// field ends by 306, inside both lengths.
Bytes encodeFlowCom(const PhysicalBench& b, const EncodeOptions& o, int length, const uint8_t regs[256])
{
    const FcValues v = flowComValues(b, o, regs);
    Bytes f(size_t(length), uint8_t('0'));
    f[0] = 0x02;
    f[size_t(length - 1)] = 0x03;
    // Register 0 except bit 0x40, which follows the record key.
    const unsigned status = (o.recordKey ? 0x40u : 0u) | (regs[0] & 0xBFu);
    putHex(f, 1, status, 2);
    putHex(f, 39, v.flow, 4);
    putHex(f, 45, v.depr, 4);
    putHex(f, 51, v.pitot, 4);
    // One hex digit for the segment, three for the position.
    putHex(f, 63, v.temp2 >> 12, 1);
    putHex(f, 64, v.temp2 & 0xFFF, 3);
    putHex(f, 69, v.temp1 >> 12, 1);
    putHex(f, 70, v.temp1 & 0xFFF, 3);
    putHex(f, 75, v.swirl, 4);
    putHex(f, 81, v.aux, 4);
    putHex(f, 119, v.rangeFlow, 4);
    putHex(f, 123, v.span, 4);
    for (int i = 0; i < 15; ++i)
        putHex(f, size_t(127 + 2 * i), unsigned(i == 9 ? v.e9 : kExp[i]), 2);
    for (int i = 0; i < 8; ++i) {
        putHex(f, size_t(175 + 4 * i), registerWord(regs, reg::kZero0 + 2 * i), 4);
        putHex(f, size_t(207 + 4 * i), registerWord(regs, reg::kFull0 + 2 * i), 4);
    }
    putHex(f, 289, unsigned(std::abs(b.range())), 2);
    putHex(f, 291, unsigned(o.electronicsMode) & 0xFF, 2);
    putHex(f, 305, b.range() < 0 ? 1u : 0u, 2);
    return f;
}

std::string textModelLine(const PhysicalBench& b, const EncodeOptions& o)
{
    // Character 1: range code in the high nibble, record key in bit 2.
    static const int kRangeCode[7] = { 0, 6, 5, 3, 11, 13, 14 };
    const int r = std::clamp(std::abs(b.range()), 1, 6);
    // Range 2 without the key gives 5 x 16 + 1 = 81; ranges beyond 6 use code 14.
    const char c1 = char(kRangeCode[r] * 16 + (o.recordKey ? 4 : 0) + 1);
    // Characters 2-5: depression x 110 (x 50 on model 3) as four digits.
    const double k = o.modelCode == 3 ? 50.0 : 110.0;
    // 10 inches on models other than 3 gives 1100.
    const long dep = std::clamp(std::lround(b.depression() * k), 0L, 9999L);
    char depText[8];
    std::snprintf(depText, sizeof depText, "%04ld", dep);
    // Characters 6-9: the flow display; a digit followed by the decimal point
    // travels as the digit's code + 10. Ranges 4-6 show cubic metres per
    // minute on models 0, 3 and 4.
    double flow = b.flowCfm();
    if (r >= 4 && (o.modelCode == 0 || o.modelCode == 3 || o.modelCode == 4))
        flow /= kCfmPerCmm;
    // Fewer decimals as flow grows keep four digits: 45.67 prints 45.7 and travels as a space,
    // '4', '5' + 10, '7'.
    int decimals = flow < 10 ? 2 : flow < 100 ? 1 : 0;
    char num[16];
    std::snprintf(num, sizeof num, "%.*f", decimals, std::min(flow, 9999.0));
    std::string digits;
    for (const char* p = num; *p; ++p) {
        if (*p == '.') {
            if (!digits.empty())
                digits.back() = char(digits.back() + 10);
        } else {
            digits.push_back(*p);
        }
    }
    while (digits.size() < 4)
        digits.insert(digits.begin(), ' ');
    digits = digits.substr(digits.size() - 4);
    std::string line;
    line += c1;
    line += depText;
    line += digits;
    line += '\r';
    return line;
}

Bytes swirlFrame(int value)
{
    const uint16_t w = signMagnitude(value);
    return { 255, 255, uint8_t(w & 0xFF), uint8_t(w >> 8) };
}

Bytes tumbleFrame(int a, int b)
{
    const uint16_t wa = signMagnitude(a), wb = signMagnitude(b);
    Bytes f { 255, 255, uint8_t(wa & 0xFF), uint8_t(wa >> 8), uint8_t(wb & 0xFF), uint8_t(wb >> 8), 0 };
    // The check byte is the sum of the four value bytes modulo 256.
    f[6] = uint8_t((f[2] + f[3] + f[4] + f[5]) & 0xFF);
    return f;
}

} // namespace benchsim
