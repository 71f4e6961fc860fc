// ReadCompanion: any bytes, and sealed frames of its length.
#include "FuzzFrames.h"
#include "bench/ReadCompanion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzframes::runReader(&parvane::ReadCompanion, 6, parvane::FrameLengths::kCompanion, data, size);
}
