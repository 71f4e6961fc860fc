// Companion electronics, version 6.
//
// Line: 9600 baud, 8 data bits. Request: "CC". The newest whole frame wins.
// Frame, 84 bytes, words big-endian:
//   0       status: bit 6 record key, bit 7 lift valid
//   1-2     flow count          3-4   depression count
//   5-6     pitot count         7-8   unused
//   9-10    temperature 2       11-12 temperature 1
//           (segment in the top 4 bits, position 0..4095 below)
//   13-14   swirl count         15-16 auxiliary count
//   17-18   flow of the current range, m3/h x 10^e(9)
//   19-20   flow span
//   21+i    exponent e(i), i = 0..14
//   36+2i   zero count Z(i), i = 0..7
//   52+2i   full scale F(i), i = 0..7
//   68-69   unused
//   70      range               71    mode byte
//   72-73   unused              74    range status: bit 0 set = exhaust
//   75      unused
//   76-80   dial indicator (format A when DLGKind is 1, else format B)
//   81      ValveStepsPending
//   82-83   CRC-16/XMODEM of bytes 0-81, high byte first
// Values as Flow Com, except: the depression keeps its sign unless the mode
// is 5, and the swirl of channel 6 has no lower cut.
#include "bench/ReadCompanion.h"

#include "bench/Crc16.h"
#include "bench/DialIndicator.h"

namespace parvane {

FrameDrop parseCompanionFrame(std::span<const uint8_t> f, FlowComRaw& raw)
{
    if (f.size() != size_t(FrameLengths::kCompanion))
        return FrameDrop::Length;
    if (!frameCrcOk(f))
        return FrameDrop::Checksum;
    raw.status = f[0];
    raw.flowCount = be16(f, 1);
    raw.deprCount = be16(f, 3);
    raw.pitotCount = be16(f, 5);
    raw.temp2Count = be16(f, 9);
    raw.temp1Count = be16(f, 11);
    raw.temp2Segment = raw.temp2Count / 4096;
    raw.temp2Position = raw.temp2Count & 0xFFF;
    raw.temp1Segment = raw.temp1Count / 4096;
    raw.temp1Position = raw.temp1Count & 0xFFF;
    raw.swirlCount = be16(f, 13);
    raw.auxCount = be16(f, 15);
    raw.rangeFlowRaw = be16(f, 17);
    raw.span = be16(f, 19);
    for (size_t i = 0; i < raw.e.size(); ++i)
        raw.e[i] = f[21 + i];
    for (size_t i = 0; i < 8; ++i) {
        raw.Z[i] = be16(f, 36 + 2 * i);
        raw.F[i] = be16(f, 52 + 2 * i);
    }
    raw.range = f[70];
    raw.mode = f[71];
    raw.rangeStatus = f[74];
    return FrameDrop::None;
}

FrameResult ReadCompanion(std::span<const uint8_t> f, const ReaderContext& ctx, SensorReadings& r)
{
    FlowComRaw raw;
    const FrameDrop drop = parseCompanionFrame(f, raw);
    if (drop != FrameDrop::None)
        return { drop, {} };
    applyFlowComValues(raw, true, ctx.cal.SwirlPort, r);
    const DialReading dial = dialByKind(ctx.cal.DLGKind, f.subspan<76, 5>());
    if (dial.valid)
        r.Lift = dial.inches;
    if ((raw.status & 0x80) && (ctx.cal.DLGKind != 1 || dial.valid))
        r.ReadingStatus = ReadingStatuses::kNewWithLift;
    r.ValveStepsPending = f[81];
    return {};
}

} // namespace parvane
