// Version 12: electronics that report finished values instead of counts.
//
// Line: 9600 baud, 8 data bits. Request: "SS". One frame per read.
// Frame, 22 bytes, words little-endian:
//   0     flags: bits 0-1 test pressure (0 = measured depression, 1 = 10,
//         2 = 28 in H2O); bit 3 record key; bits 4-5 units (0 English,
//         16 metric, 32 or 48 metric with flow in m3/min); bit 6 the
//         electronics ask for an acknowledgement "FF"; bit 7 the pitot
//         channel shows air speed
//   1     range code r: below 8 exhaust range r + 1, else intake (r & 7) + 1
//   2-3   pitot        English 1/1000 in H2O, metric 1/10 mm H2O
//   4-5   air speed    English 1/10 ft/s, metric 1/10 m/s
//   6-7   depression   as pitot
//   8-9   flow         1/10 CFM, or 1/100 m3/min with cubic-metre units
//   10-11 temperature  1/10 degree (F English, C metric)
//   12-19 unused
//   20-21 CRC-16/XMODEM of bytes 0-19, high byte first
// The counts, AuxCount, ValveStepsPending, FlowReading and Temperature2 mean
// nothing here and read 0, also when a frame is dropped.
#include "bench/ReadTKB.h"

#include "bench/Crc16.h"

namespace parvane {
namespace {

constexpr double kInchPerMm = 0.03937007874015748;
constexpr double kFeetPerMetre = 3.2808333333333333;
constexpr double kCfmPerCubicMetrePerMinute = 35.31445483391204;

} // namespace

float finishedPressure(uint16_t sum, bool metric)
{
    return metric ? float(sum / 10.0 * kInchPerMm) : float(sum / 1000.0);
}

float finishedAirSpeed(uint16_t sum, bool metric)
{
    return metric ? float(sum / 10.0 * kFeetPerMetre) : float(sum / 10.0);
}

float finishedFlow(uint16_t sum, bool cubicMetres)
{
    return cubicMetres ? float(sum / 100.0 * kCfmPerCubicMetrePerMinute) : float(sum / 10.0);
}

FrameResult ReadTKB(std::span<const uint8_t> f, const ReaderContext&, SensorReadings& r)
{
    r.DepressionCount = r.FlowCount = r.PitotCount = r.Temp1Count = r.Temp2Count = 0;
    r.AuxCount = 0;
    r.ValveStepsPending = 0;
    r.FlowReading = 0;
    r.Temperature2 = 0;
    if (f.size() != size_t(FrameLengths::kTKB))
        return { FrameDrop::Length, {} };
    if (!frameCrcOk(f))
        return { FrameDrop::Checksum, {} };

    const uint8_t flags = f[0];
    const int units = flags & 0x30;
    const bool metric = units != 0;
    const bool cubic = units >= 32;
    r.RecordRequest = (flags & 0x08) ? 1 : 0;
    r.AckRequest = (flags & 0x40) ? 1 : 0;
    r.PitotShowsAirSpeed = (flags & 0x80) ? 1 : 0;
    const uint8_t code = f[1];
    r.Range = code < 8 ? int16_t(-(code + 1)) : int16_t((code & 7) + 1);
    r.Pitot = finishedPressure(le16(f, 2), metric);
    r.AirSpeed = finishedAirSpeed(le16(f, 4), metric);
    r.Depression = finishedPressure(le16(f, 6), metric);
    r.Flow = finishedFlow(le16(f, 8), cubic);
    r.TestFlow = r.Flow;
    const float t = float(le16(f, 10) / 10.0);
    r.Temperature1 = metric ? t * 1.8f + 32.0f : t;
    switch (flags & 3) {
    case 1:
        r.TestPressure = 10;
        break;
    case 2:
        r.TestPressure = 28;
        break;
    default:
        r.TestPressure = r.Depression;
        break;
    }
    r.ReadingStatus = ReadingStatuses::kNew;
    FrameResult result;
    if (r.AckRequest)
        result.reply = { 'F', 'F' };
    return result;
}

} // namespace parvane
