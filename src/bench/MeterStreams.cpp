/*
 * Parses the swirl and tumble meter streams byte by byte, keeping any partial frame in the parser
 * between feed calls. It also classifies the inverter's status reply.
 */
#include "bench/MeterStreams.h"

#include "bench/FrameReader.h"

namespace parvane {
namespace {

bool inMeterRange(int32_t v)
{
    return v >= -9999 && v <= 9999;
}

} // namespace

std::optional<float> SwirlStreamParser::feed(std::span<const uint8_t> bytes)
{
    std::optional<float> out;
    for (uint8_t b : bytes) {
        switch (state_) {
        case 0:
        case 1:
            // States 0 and 1 count consecutive 255s. Any other byte there starts over at 0.
            state_ = b == 255 ? state_ + 1 : 0;
            break;
        case 2:
            low_ = b;
            state_ = 3;
            break;
        default: {
            // Example: low 0x10 and high 0x80 give -16.
            const int32_t v = signMagnitude(uint16_t(low_ | (b << 8)));
            if (inMeterRange(v))
                out = float(v);
            // Accepted or not, the next byte must begin a new header.
            state_ = 0;
            break;
        }
        }
    }
    // When one call holds several frames, the last accepted one wins.
    return out;
}

void TumbleStreamParser::push(uint8_t b)
{
    // Keep only what can still start a frame: 255 first, then 255 again.
    if ((size_ == 0 && b != 255) || (size_ == 1 && b != 255)) {
        size_ = b == 255 ? 1 : 0;
        if (size_ == 1)
            buf_[0] = 255;
        return;
    }
    buf_[size_++] = b;
}

std::optional<std::pair<float, float>> TumbleStreamParser::feed(std::span<const uint8_t> bytes)
{
    std::optional<std::pair<float, float>> out;
    for (uint8_t b : bytes) {
        // Any 255 that follows a 255 from position 2 on restarts the frame, data bytes included.
        if (size_ >= 2 && b == 255 && buf_[size_ - 1] == 255) {
            size_ = 2; // 255, 255 restarts the frame
            continue;
        }
        push(b);
        if (size_ < 7)
            continue;
        // The sum wraps modulo 256.
        const uint8_t sum = uint8_t(buf_[2] + buf_[3] + buf_[4] + buf_[5]);
        if (sum == buf_[6]) {
            const int32_t a = signMagnitude(uint16_t(buf_[2] | (buf_[3] << 8)));
            const int32_t c = signMagnitude(uint16_t(buf_[4] | (buf_[5] << 8)));
            if (inMeterRange(a) && inMeterRange(c))
                out = std::make_pair(float(a), float(c));
            size_ = 0;
        } else {
            size_ = 0;
            // The failed sum byte gets a second chance as the first header byte.
            push(b);
        }
    }
    return out;
}

std::optional<int> inverterStatus(std::span<const uint8_t> reply)
{
    if (reply.size() < 14 || reply[0] != 2 || reply[1] != '0' || reply[2] != '1' || reply[13] != 13)
        return std::nullopt;
    auto is = [&](size_t at, const char* text) {
        return reply[at] == uint8_t(text[0]) && reply[at + 1] == uint8_t(text[1]);
    };
    // This test runs first, so "10" or "02" wins over "09" and "11".
    if (is(3, "10") || is(5, "02"))
        return 1;
    if (is(3, "09"))
        return 2;
    if (is(3, "11"))
        return 3;
    return 0;
}

} // namespace parvane
