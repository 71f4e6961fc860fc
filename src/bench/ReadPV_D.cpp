// The system's own electronics, model code 5, "Rev. D (has pitot)".
//
// Line: 9600 baud, 8 data bits. Request: "SS". The newest whole frame wins.
// Frame, 23 bytes, words little-endian:
//   0     flags: bit 0 clear = record key; bit 1 the electronics ask for an
//         acknowledgement "FF"; bit 2 metric units
//   1     mode 0..3: selects the cubic-metre flag mask a = 1, 4, 16, 64
//   2     range group g
//   3     2 = the pitot channel shows pressure, else air speed
//   4-5   pitot        English 1/1000 in H2O, metric 1/10 mm H2O
//   6-7   air speed    English 1/10 ft/s, metric 1/10 m/s
//   8-9   depression   as pitot
//   10-11 flow         1/10 CFM, or 1/100 m3/min when cubic metres
//   12-19 unused
//   20    flags f: flow in cubic metres when (f & a) for g below 4, (f & 2a) else
//   21-22 CRC-16/XMODEM of bytes 0-20, high byte first
// The frame carries no range; Range keeps its value and TestPressure follows
// it (10 for ranges 1 and 5, 28 for 3 and 4, else the measured depression).
// A mode byte above 3 is not something these electronics send: the frame is
// dropped. Counts, AuxCount, ValveStepsPending, FlowReading and both
// temperatures read 0 and ElectronicsMode -1, also when a frame is dropped.
#include "bench/ReadPV_D.h"

#include "bench/Crc16.h"
#include "bench/ReadTKB.h"

namespace parvane {

FrameResult ReadPV_D(std::span<const uint8_t> f, const ReaderContext&, SensorReadings& r)
{
    r.DepressionCount = r.FlowCount = r.PitotCount = r.Temp1Count = r.Temp2Count = 0;
    r.AuxCount = 0;
    r.ValveStepsPending = 0;
    r.FlowReading = 0;
    r.Temperature1 = r.Temperature2 = 0;
    r.ElectronicsMode = -1;
    if (f.size() != size_t(FrameLengths::kPV_D))
        return { FrameDrop::Length, {} };
    if (!frameCrcOk(f))
        return { FrameDrop::Checksum, {} };
    const uint8_t mode = f[1];
    if (mode > 3)
        return { FrameDrop::Mode, {} };

    const uint8_t flags = f[0];
    const bool metric = (flags & 0x04) != 0;
    r.RecordRequest = (flags & 0x01) ? 0 : 1;
    r.AckRequest = (flags & 0x02) ? 1 : 0;
    const unsigned mask = 1u << (2 * mode);
    const uint8_t group = f[2];
    const bool cubic = (f[20] & (group < 4 ? mask : 2 * mask)) != 0;
    r.PitotShowsAirSpeed = f[3] != 2 ? 1 : 0;
    r.Pitot = finishedPressure(le16(f, 4), metric);
    r.AirSpeed = finishedAirSpeed(le16(f, 6), metric);
    r.Depression = finishedPressure(le16(f, 8), metric);
    r.Flow = finishedFlow(le16(f, 10), cubic);
    r.TestFlow = r.Flow;
    if (r.Range == 1 || r.Range == 5)
        r.TestPressure = 10;
    else if (r.Range == 3 || r.Range == 4)
        r.TestPressure = 28;
    else
        r.TestPressure = r.Depression;
    r.ReadingStatus = ReadingStatuses::kNew;
    FrameResult result;
    if (r.AckRequest)
        result.reply = { 'F', 'F' };
    return result;
}

} // namespace parvane
