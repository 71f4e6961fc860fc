// Version 3 electronics and the version 4 family (4; 7 with humidity in the
// range word; 9 with an inverter on the DC port).
//
// Line: 9600 baud, 8 data bits. Request: version 3 "S", about 9 ms, "S";
// 4, 7, 9 "SS". Frames may queue: the newest whole frame wins.
// Frame, 25 bytes, words little-endian:
//   0-1   Aux2Count           2-3   Temp2Count
//   4-5   Temp1Count          6-7   range word
//   8-9   PitotCount          10-11 DepressionCount
//   12-13 FlowCount           14-15 AuxCount
//   16-20 dial indicator (format A when DLGKind is 1, else format B)
//   21    status: bit 4 record key, bit 5 set = intake, bit 6 lift valid
//   22    ValveStepsPending
//   23-24 CRC-16/XMODEM of bytes 0-22, high byte first
// Range word: except on version 7 it also becomes AuxCount and Range =
// round(word / 512 + 1), half to even, clipped to 1..9. Version 7 carries the
// humidity count in it instead: RHCount = word and Range is +1 or -1.
#include "bench/ReadSensorsVer3.h"

#include "bench/Crc16.h"
#include "bench/DialIndicator.h"

namespace parvane {

void readVer3Trailer(std::span<const uint8_t> f, const SensorCalibration& cal, SensorReadings& r)
{
    const uint8_t status = f[21];
    r.RecordRequest = (status & 0x10) ? 1 : 0;
    r.ValveStepsPending = f[22];
    const DialReading dial = dialByKind(cal.DLGKind, f.subspan<16, 5>());
    if (dial.valid)
        r.Lift = dial.inches;
    r.ReadingStatus = ReadingStatuses::kNew;
    if ((status & 0x40) && (cal.DLGKind != 1 || dial.valid))
        r.ReadingStatus = ReadingStatuses::kNewWithLift;
}

FrameResult ReadSensorsVer3(std::span<const uint8_t> f, const ReaderContext& ctx, SensorReadings& r)
{
    if (f.size() != size_t(FrameLengths::kVer3))
        return { FrameDrop::Length, {} };
    if (!frameCrcOk(f))
        return { FrameDrop::Checksum, {} };
    const uint8_t status = f[21];
    const uint16_t word = le16(f, 6);
    r.Aux2Count = le16(f, 0);
    r.Temp2Count = le16(f, 2);
    r.Temp1Count = le16(f, 4);
    r.PitotCount = le16(f, 8);
    r.DepressionCount = le16(f, 10);
    r.FlowCount = le16(f, 12);
    r.AuxCount = le16(f, 14);
    if (ctx.cal.HardwareVer == 7) {
        r.RHCount = word;
        r.Range = (status & 0x20) ? 1 : -1;
    } else {
        r.AuxCount = word;
        r.Range = rangeFromWord(word, status);
    }
    readVer3Trailer(f, ctx.cal, r);
    return {};
}

} // namespace parvane
