// Version 11: the version 4 electronics with swirl and tumble channels.
//
// Line: 9600 baud, 8 data bits. Request: "SS". The newest whole frame wins.
// Frame, 29 bytes, words little-endian:
//   0-1   FlowCount           2-3   DepressionCount
//   4-5   PitotCount          6-7   Temp2Count
//   8-9   Temp1Count          10-11 range word
//   12-13 AuxCount            14-15 Aux2Count
//   16-20 dial indicator (format A when DLGKind is 1, else format B)
//   21    status: bit 4 record key, bit 5 set = intake, bit 6 lift valid
//   22    ValveStepsPending
//   23-24 Tumble1 (when TmbPort is 9) or Swirl (when SwirlPort is 4)
//   25-26 Tumble2 (when TmbPort is 9)
//   27-28 CRC-16/XMODEM of bytes 0-26, high byte first
// Swirl and tumble words are sign and magnitude (bit 15 = minus).
// Range = round(word / 512 + 1), half to even, clipped to 1..9.
#include "bench/ReadSensorsVer3Ext.h"

#include "bench/Crc16.h"
#include "bench/ReadSensorsVer3.h"

namespace parvane {

FrameResult ReadSensorsVer3Ext(std::span<const uint8_t> f, const ReaderContext& ctx, SensorReadings& r)
{
    if (f.size() != size_t(FrameLengths::kVer3Ext))
        return { FrameDrop::Length, {} };
    if (!frameCrcOk(f))
        return { FrameDrop::Checksum, {} };
    r.FlowCount = le16(f, 0);
    r.DepressionCount = le16(f, 2);
    r.PitotCount = le16(f, 4);
    r.Temp2Count = le16(f, 6);
    r.Temp1Count = le16(f, 8);
    r.Range = rangeFromWord(le16(f, 10), f[21]);
    r.AuxCount = le16(f, 12);
    r.Aux2Count = le16(f, 14);
    readVer3Trailer(f, ctx.cal, r);
    if (ctx.cal.TmbPort == 9) {
        r.Tumble1 = float(signMagnitude(le16(f, 23)));
        r.Tumble2 = float(signMagnitude(le16(f, 25)));
    }
    if (ctx.cal.SwirlPort == 4)
        r.Swirl = float(signMagnitude(le16(f, 23)));
    return {};
}

} // namespace parvane
