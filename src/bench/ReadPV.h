#pragma once
#include "bench/FrameReader.h"

#include <optional>
#include <string>

namespace parvane {

// The system's own electronics, model codes 0-4: XOR-coded text lines (see
// ReadPV.cpp). Pieces: the key scan of a re-synchronisation, the line
// assembler that undoes the XOR, and the decoder of one 9-character line.

// The key is the byte that repeats more than 5 times in a row (after the LF
// that asks for it); none when no byte does.
std::optional<uint8_t> pvSyncKey(std::span<const uint8_t> bytes);

class PvLineAssembler {
public:
    // Longest line kept; the rest of a longer line is discarded, and the line
    // (not 9 characters) is then dropped by the decoder.
    static constexpr size_t kMaxLine = 64;

    void setKey(uint8_t key) { key_ = key; }
    uint8_t key() const { return key_; }
    // Forgets a partial line (at every re-synchronisation).
    void clear() { line_.clear(); }
    // Undoes the XOR and cuts lines at CR; calls onLine for each whole line
    // (without the CR).
    template <class OnLine> void append(std::span<const uint8_t> bytes, OnLine&& onLine)
    {
        for (uint8_t raw : bytes) {
            const uint8_t c = raw ^ key_;
            if (c == 13) {
                onLine(std::span<const uint8_t>(line_.data(), line_.size()));
                clear();
            } else if (line_.size() < kMaxLine) {
                line_.push_back(c);
            }
        }
    }

private:
    std::basic_string<uint8_t> line_;
    uint8_t key_ = 0;
};

// Decodes one line (already un-XOR-ed, without CR). Only 9-character lines
// are frames; ReadingStatus becomes 1, or 3 when the flow display shows an error.
FrameResult readPVLine(std::span<const uint8_t> line, const ReaderContext& ctx, SensorReadings& r);

// What every read of the text protocol leaves in the record, frame or not:
// no counts, pitot, temperatures or valve steps; ElectronicsMode -1.
void clearPVExtras(SensorReadings& r);

} // namespace parvane
