// The text protocol: the key scan, the line assembler under a key, and the
// decoding of each line.
#include "FuzzFrames.h"
#include "bench/ReadPV.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::span<const uint8_t> bytes(data + 2, size - 2);
    parvane::pvSyncKey(bytes);
    parvane::SensorCalibration cal = parvane::DefaultSensorCalibration();
    cal.HardwareVer = 8;
    const parvane::ReaderContext ctx { cal, data[1] % 5 };
    parvane::SensorReadings r;
    parvane::PvLineAssembler lines;
    lines.setKey(data[0]);
    lines.append(bytes, [&](std::span<const uint8_t> line) { parvane::readPVLine(line, ctx, r); });
    parvane::clearPVExtras(r);
    return 0;
}
