/*
 * Maps a hardware version to its frame length and reader, decides how many waiting bytes a read
 * takes, and decodes the last whole frame of those bytes while counting outcomes in FramerStats. A
 * caller passes the length and newestFrameWins to frameBytesToTake, reads that many bytes, then
 * hands them to decodeNewestFrame. A version with length 0 or no reader is never decoded here.
 */
#include "bench/SensorFramer.h"

#include "bench/ReadCompanion.h"
#include "bench/ReadFlowCom.h"
#include "bench/ReadPV_D.h"
#include "bench/ReadSensorsVer2.h"
#include "bench/ReadSensorsVer3.h"
#include "bench/ReadSensorsVer3Ext.h"
#include "bench/ReadTKB.h"

namespace parvane {

int sensorFrameLength(int v, int modelCode)
{
    switch (v) {
    case 2:
        return FrameLengths::kVer2;
    case 3:
    case 4:
    case 7:
    case 9:
        return FrameLengths::kVer3;
    case 11:
        return FrameLengths::kVer3Ext;
    case 12:
        return FrameLengths::kTKB;
    case 5:
        return FrameLengths::kFlowCom;
    case 10:
        return FrameLengths::kFlowComShort;
    case 6:
        return FrameLengths::kCompanion;
    case 8:
        // Version 8 is framed only for model code 5; any other model uses the line-based text
        // protocol, whose length is only a receive threshold.
        return modelCode == 5 ? FrameLengths::kPV_D : FrameLengths::kPVThreshold;
    default:
        return 0;
    }
}

FrameReaderFn sensorFrameReader(int v, int modelCode)
{
    switch (v) {
    case 2:
        return &ReadSensorsVer2;
    case 3:
    case 4:
    case 7:
    case 9:
        return &ReadSensorsVer3;
    case 11:
        return &ReadSensorsVer3Ext;
    case 12:
        return &ReadTKB;
    case 5:
    case 10:
        return &ReadFlowCom;
    case 6:
        return &ReadCompanion;
    case 8:
        return modelCode == 5 ? &ReadPV_D : nullptr;
    default:
        return nullptr;
    }
}

bool newestFrameWins(int v, int modelCode)
{
    // Versions 2 and 12 take frames one at a time in arrival order; every other version that has a
    // reader skips to the newest.
    return v != 2 && v != 12 && sensorFrameReader(v, modelCode) != nullptr;
}

size_t frameBytesToTake(size_t waiting, int frameLength, bool newestWins)
{
    if (frameLength <= 0 || waiting < size_t(frameLength))
        return 0;
    // Example: 50 bytes waiting with 23-byte frames gives 46 (two frames) when the newest wins,
    // else 23. The trailing partial frame stays queued either way.
    return newestWins ? waiting - waiting % size_t(frameLength) : size_t(frameLength);
}

FrameResult decodeNewestFrame(std::span<const uint8_t> bytes, int frameLength, FrameReaderFn reader,
    const ReaderContext& ctx, SensorReadings& r, FramerStats& stats)
{
    const size_t len = size_t(frameLength);
    if (!reader || len == 0 || bytes.size() < len)
        return { FrameDrop::Length, {} };
    // whole is at least 1 past the length check, so whole - 1 cannot underflow. With 46 bytes and
    // length 23, one frame counts as skipped and bytes 23..45 are decoded.
    const size_t whole = bytes.size() / len;
    stats.skipped += whole - 1;
    ++stats.frames;
    FrameResult result = reader(bytes.subspan((whole - 1) * len, len), ctx, r);
    stats.lastDrop = result.drop;
    // A checksum failure is counted in both dropped and badChecksums.
    if (result.ok()) {
        ++stats.decoded;
    } else {
        ++stats.dropped;
        if (result.drop == FrameDrop::Checksum)
            ++stats.badChecksums;
    }
    return result;
}

} // namespace parvane
