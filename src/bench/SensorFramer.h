#pragma once
// The framer between the port and the readers: which reader and frame length
// a hardware version uses, which of the waiting frames is decoded, and the
// counts of frames, bad checksums and drops for the diagnostics view.
#include "bench/FrameReader.h"

#include <cstdint>

namespace parvane {

using FrameReaderFn = FrameResult (*)(std::span<const uint8_t>, const ReaderContext&, SensorReadings&);

// Frame length of a hardware version in bytes (version 8: 23 for model code
// 5, else the text protocol's threshold of 9); 0 for no electronics.
int sensorFrameLength(int hardwareVer, int modelCode);
// The reader of a framed version; nullptr for the text protocol and for none.
FrameReaderFn sensorFrameReader(int hardwareVer, int modelCode);
// Whether queued frames are skipped so that the newest is decoded.
bool newestFrameWins(int hardwareVer, int modelCode);

struct FramerStats {
    uint64_t frames = 0; // frames handed to a reader
    uint64_t decoded = 0;
    uint64_t badChecksums = 0;
    uint64_t dropped = 0; // every frame not decoded, checksum failures included
    uint64_t skipped = 0; // older frames passed over for a newer one
    FrameDrop lastDrop = FrameDrop::None;
};

// How many bytes a read should take from `waiting` bytes: whole frames only;
// all whole frames when the newest wins, else one.
size_t frameBytesToTake(size_t waiting, int frameLength, bool newestWins);

// Decodes the last whole frame of `bytes` (whole frames of frameLength) with
// the reader and counts the outcome. Nothing happens for fewer bytes than a frame.
FrameResult decodeNewestFrame(std::span<const uint8_t> bytes, int frameLength, FrameReaderFn reader,
    const ReaderContext& ctx, SensorReadings& r, FramerStats& stats);

} // namespace parvane
