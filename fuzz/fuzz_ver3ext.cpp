// ReadSensorsVer3Ext: any bytes, and sealed frames of its length.
#include "FuzzFrames.h"
#include "bench/ReadSensorsVer3Ext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzframes::runReader(
        &parvane::ReadSensorsVer3Ext, 11, parvane::FrameLengths::kVer3Ext, data, size);
}
