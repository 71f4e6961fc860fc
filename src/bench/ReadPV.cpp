// The system's own electronics, model codes 0-4: a text protocol.
//
// Line: 9600 baud, 8 data bits. Every byte arrives XOR-ed with a key byte.
// Re-synchronisation (at most every 5 s): the key is taken as 0, the input
// discarded, LF (10) sent; 0.3 s later the bytes that came back are scanned
// and the byte repeated more than 5 times in a row is the key; when anything
// came back, BEL (7) is sent and the input discarded again.
// Lines end with CR (13); a line of exactly 9 characters is a frame:
//   1     code b: bit 2 record key; b / 16 is the range code
//         (6 -> 1, 5 -> 2, 3 -> 3, 11 -> 4, 13 -> 5, 14 -> 6, else 0)
//   2-5   depression, decimal: c / 110 in H2O (c / 50 on model code 3)
//   6-9   flow display: a code below 58 is the character itself, 58-67 the
//         digit (code - 10) followed by a decimal point, 68 and more an
//         error (over range); spaces are dropped
// Ranges 4-6 on model codes 0, 3 and 4 show m3/min, converted to CFM.
// Nominal test pressure by range: 1 -> 28, 2 -> 10, 4 -> 27.952755
// (710 mm), 5 -> 10.039371 (255 mm), else the measured depression.
#include "bench/ReadPV.h"

#include <string>

namespace parvane {
namespace {

// A number read the lenient way the electronics' text was always read: skip
// spaces, take an optional sign, digits and one decimal point, stop at the
// first other character; nothing numeric gives 0.
double leadingNumber(const std::string& text)
{
    std::string t;
    for (char c : text)
        if (c != ' ')
            t.push_back(c);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    double v = 0, scale = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                v = v * 10 + (c - '0');
            } else {
                v += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return negative ? -v : v;
}

int16_t rangeOfCode(int code)
{
    switch (code) {
    case 6:
        return 1;
    case 5:
        return 2;
    case 3:
        return 3;
    case 11:
        return 4;
    case 13:
        return 5;
    case 14:
        return 6;
    default:
        return 0;
    }
}

} // namespace

std::optional<uint8_t> pvSyncKey(std::span<const uint8_t> bytes)
{
    int run = 0;
    for (size_t i = 1; i < bytes.size(); ++i) {
        run = bytes[i] == bytes[i - 1] ? run + 1 : 0;
        if (run > 5)
            return bytes[i];
    }
    return std::nullopt;
}

void clearPVExtras(SensorReadings& r)
{
    r.DepressionCount = r.FlowCount = r.PitotCount = r.Temp1Count = r.Temp2Count = 0;
    r.AuxCount = 0;
    r.FlowReading = 0;
    r.Pitot = 0;
    r.AirSpeed = 0;
    r.Temperature1 = r.Temperature2 = 0;
    r.ValveStepsPending = 0;
    r.ElectronicsMode = -1;
}

FrameResult readPVLine(std::span<const uint8_t> line, const ReaderContext& ctx, SensorReadings& r)
{
    if (line.size() != 9)
        return { FrameDrop::LineLength, {} };
    const uint8_t b = line[0];
    r.RecordRequest = (b & 0x04) ? 1 : 0;
    r.Range = rangeOfCode(b / 16);

    std::string depr(line.begin() + 1, line.begin() + 5);
    const double c = leadingNumber(depr);
    r.Depression = c <= 0 ? 0.0f : float(c / (ctx.modelCode == 3 ? 50.0 : 110.0));
    switch (r.Range) {
    case 1:
        r.TestPressure = 28;
        break;
    case 2:
        r.TestPressure = 10;
        break;
    case 4:
        r.TestPressure = 27.952755f;
        break;
    case 5:
        r.TestPressure = 10.039371f;
        break;
    default:
        r.TestPressure = r.Depression;
        break;
    }

    std::string flow;
    bool error = false;
    for (size_t i = 5; i < 9; ++i) {
        const uint8_t code = line[i];
        if (code >= 68) {
            error = true;
        } else if (code < 58) {
            flow.push_back(char(code));
        } else {
            flow.push_back(char(code - 10));
            flow.push_back('.');
        }
    }
    if (error) {
        r.Flow = 0;
        r.Depression = 0;
        r.TestPressure = 0;
        r.ReadingStatus = ReadingStatuses::kFlowInvalid;
        return {};
    }
    double v = leadingNumber(flow);
    const int m = ctx.modelCode;
    if (r.Range >= 4 && r.Range <= 6 && (m == 0 || m == 3 || m == 4))
        v *= 35.31445483391204;
    r.Flow = float(v);
    r.ReadingStatus = ReadingStatuses::kNew;
    return {};
}

} // namespace parvane
