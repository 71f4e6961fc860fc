#pragma once
// Shared by the frame-reader fuzz targets. The first input byte picks the
// calibration choices a reader branches on; the rest is the frame. Half the
// inputs are also cut to the frame length and sealed with a valid CRC, so the
// fuzzer reaches past the checksum into the field decoding.
#include "bench/Crc16.h"
#include "bench/SensorConversions.h"
#include "bench/SensorFramer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzframes {

inline parvane::SensorCalibration calibrationFor(int version, uint8_t selector)
{
    parvane::SensorCalibration cal = parvane::DefaultSensorCalibration();
    cal.HardwareVer = version;
    cal.DLGKind = selector & 1;
    cal.TmbPort = (selector & 2) ? 9 : 1;
    static const int32_t swirlPorts[4] = { 1, 4, 6, 7 };
    cal.SwirlPort = swirlPorts[(selector >> 2) & 3];
    cal.Temp1Kind = (selector >> 4) & 1;
    return cal;
}

inline int runReader(parvane::FrameReaderFn reader, int version, int frameLength, const uint8_t* data,
    size_t size, bool sealWithCrc = true, int modelCode = 0)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    parvane::SensorCalibration cal = calibrationFor(version, selector);
    const parvane::ReaderContext ctx { cal, modelCode };
    std::vector<uint8_t> frame(data + 1, data + size);
    parvane::SensorReadings r;
    parvane::FramerStats stats;
    reader(frame, ctx, r);
    if (frame.size() >= size_t(frameLength))
        parvane::decodeNewestFrame(frame, frameLength, reader, ctx, r, stats);
    if (sealWithCrc && (selector & 0x80) && frame.size() >= size_t(frameLength - 2)) {
        frame.resize(size_t(frameLength - 2));
        const uint16_t crc = parvane::crc16Xmodem(frame);
        frame.push_back(uint8_t(crc >> 8));
        frame.push_back(uint8_t(crc & 0xFF));
        if (reader(frame, ctx, r).ok()) {
            static const int kinds[4] = { 0, 1, 20, 140 };
            parvane::completeReadings(r, cal, kinds[(selector >> 5) & 3], 1.2f);
        }
    }
    return 0;
}

} // namespace fuzzframes
