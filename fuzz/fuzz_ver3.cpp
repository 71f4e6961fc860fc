// ReadSensorsVer3: any bytes, and sealed frames of its length.
#include "FuzzFrames.h"
#include "bench/ReadSensorsVer3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzframes::runReader(&parvane::ReadSensorsVer3, 4, parvane::FrameLengths::kVer3, data, size);
}
