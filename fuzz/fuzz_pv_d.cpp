// ReadPV_D ("Rev. D"): any bytes, and sealed frames of its length.
#include "FuzzFrames.h"
#include "bench/ReadPV_D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzframes::runReader(&parvane::ReadPV_D, 8, parvane::FrameLengths::kPV_D, data, size, true, 5);
}
