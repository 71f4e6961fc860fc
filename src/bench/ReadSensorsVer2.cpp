// Version 2 electronics.
//
// Line: 9600 baud, 8 data bits. Request: "S" after a pause of 0.08 s (a site
// may set a longer one); the request is sent again after every read attempt.
// Frame, 24 bytes, words little-endian:
//   0-1   unused
//   2-3   Temp1Count          4-5   Temp2Count
//   6-7   range word          8-9   PitotCount
//   10-11 DepressionCount     12-13 FlowCount
//   14-15 AuxCount
//   16-19 dial indicator, always format A
//   20    unused
//   21    status: bit 3 record key, bit 5 set = intake
//   22-23 CRC-16/XMODEM of bytes 0-21, high byte first
// Range = round(1 + word / 512) half to even, clipped to 1..9.
// Quirk: the frame has no room for a valve-step count (byte 22 is the CRC),
// so ValveStepsPending reads 0.
#include "bench/ReadSensorsVer2.h"

#include "bench/Crc16.h"
#include "bench/DialIndicator.h"

namespace parvane {

FrameResult ReadSensorsVer2(std::span<const uint8_t> f, const ReaderContext& ctx, SensorReadings& r)
{
    if (f.size() != size_t(FrameLengths::kVer2))
        return { FrameDrop::Length, {} };
    if (!frameCrcOk(f))
        return { FrameDrop::Checksum, {} };
    const uint8_t status = f[21];
    r.Temp1Count = le16(f, 2);
    r.Temp2Count = le16(f, 4);
    r.Range = rangeFromWord(le16(f, 6), status);
    r.PitotCount = le16(f, 8);
    r.DepressionCount = le16(f, 10);
    r.FlowCount = le16(f, 12);
    r.AuxCount = le16(f, 14);
    r.RecordRequest = (status & 0x08) ? 1 : 0;
    r.ValveStepsPending = 0;
    const DialReading dial = dialFormatA(f.subspan<16, 4>());
    r.ReadingStatus = ReadingStatuses::kNew;
    if (dial.valid) {
        r.Lift = dial.inches;
        r.ReadingStatus = ReadingStatuses::kNewWithLift;
    }
    return {};
}

} // namespace parvane
