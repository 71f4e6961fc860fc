#pragma once
// The swirl and tumble meters stream their values unasked; the streams are
// polled and parsed here. Both keep their partial frame between calls, so a
// frame may arrive in pieces; bytes before a frame's 255, 255 are skipped.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace parvane {

// Swirl meter: 255, 255, low, high; the value low + 256 x high is sign and
// magnitude (bit 15 = minus). Values outside -9999..9999 are ignored.
class SwirlStreamParser {
public:
    // The newest accepted value in the bytes, if any.
    std::optional<float> feed(std::span<const uint8_t> bytes);
    void reset() { state_ = 0; }

private:
    int state_ = 0; // 0, 1: 255s seen; 2: expecting low; 3: expecting high
    uint8_t low_ = 0;
};

// Tumble meter: 255, 255, a-low, a-high, b-low, b-high, sum; sum is the low
// 8 bits of the four data bytes; a and b are sign and magnitude. Two 255s in a
// row restart the frame; a bad sum restarts it at the current byte. Accepted
// only when both values are within -9999..9999.
class TumbleStreamParser {
public:
    std::optional<std::pair<float, float>> feed(std::span<const uint8_t> bytes);
    void reset() { size_ = 0; }

private:
    void push(uint8_t b);
    uint8_t buf_[7] = {};
    int size_ = 0;
};

// Version 9's inverter reply on the DC port: at least 14 bytes, STX, "0", "1"
// first and CR at byte 13; a = bytes 3-4, b = bytes 5-6 as text. Status 1
// when a is "10" or b is "02", else 2 when a is "09", else 3 when a is "11",
// else 0. Nothing for a malformed reply.
std::optional<int> inverterStatus(std::span<const uint8_t> reply);

} // namespace parvane
