// The swirl and tumble meter streams, fed in pieces, and the inverter reply.
#include "bench/MeterStreams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parvane::SwirlStreamParser swirl;
    parvane::TumbleStreamParser tumble;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    const std::span<const uint8_t> all(data, size);
    swirl.feed(all.first(cut));
    swirl.feed(all.subspan(cut));
    tumble.feed(all.first(cut));
    tumble.feed(all.subspan(cut));
    parvane::inverterStatus(all);
    return 0;
}
