// ReadSensorsVer2: any bytes, and sealed frames of its length.
#include "FuzzFrames.h"
#include "bench/ReadSensorsVer2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzframes::runReader(&parvane::ReadSensorsVer2, 2, parvane::FrameLengths::kVer2, data, size);
}
