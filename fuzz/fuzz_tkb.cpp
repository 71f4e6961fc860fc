// ReadTKB: any bytes, and sealed frames of its length.
#include "FuzzFrames.h"
#include "bench/ReadTKB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzframes::runReader(&parvane::ReadTKB, 12, parvane::FrameLengths::kTKB, data, size);
}
