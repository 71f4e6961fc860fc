// Flow Com electronics (version 5, and version 10 with a shorter frame).
//
// Line: 9600 baud, 8 data bits. Request: STX (2), 0x13, ETX (3). Frames may
// queue: the newest whole frame wins.
// Frame: 328 bytes (version 10: 316), STX first and ETX last, between them
// upper-case hexadecimal text. Hn(i) is the n-digit number starting at byte i.
//   H2(1)          status s: bit 6 record key
//   H4(39)         flow count      H4(45) depression count
//   H4(51)         pitot count
//   H1(63) H3(64)  temperature 2: segment and position (count = H3(64))
//   H1(69) H3(70)  temperature 1: segment and position (count = H3(70))
//   H4(75)         swirl count (auxiliary channel 6)
//   H4(81)         auxiliary count
//   H4(119)        flow of the current range, m3/h x 10^e(9)
//   H4(123)        flow span
//   H2(127 + 2i)   exponent e(i), i = 0..14
//   H4(175 + 4i)   zero count Z(i), i = 0..7
//   H4(207 + 4i)   full scale F(i), i = 0..7
//   H2(289)        range          H2(291) mode byte
//   H2(305)        range status: bit 0 set = exhaust
// No checksum. A frame without its delimiters, or with any other character
// where a digit belongs, is dropped. After a frame with the record key the
// electronics want their status register back with bit 6 cleared:
// STX, CR, 0, s & 0xBF, ETX.
#include "bench/ReadFlowCom.h"

namespace parvane {
namespace {

constexpr uint8_t kStx = 2, kEtx = 3, kCr = 13;

class HexFields {
public:
    explicit HexFields(std::span<const uint8_t> f)
        : f_(f)
    {
    }
    int32_t h(size_t at, size_t digits)
    {
        int32_t v = 0;
        for (size_t i = at; i < at + digits; ++i) {
            const uint8_t c = i < f_.size() ? f_[i] : 0;
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else {
                bad_ = true;
                d = 0;
            }
            v = v * 16 + d;
        }
        return v;
    }
    bool bad() const { return bad_; }

private:
    std::span<const uint8_t> f_;
    bool bad_ = false;
};

} // namespace

FrameDrop parseFlowComFrame(std::span<const uint8_t> f, FlowComRaw& raw)
{
    if (f.size() != size_t(FrameLengths::kFlowCom) && f.size() != size_t(FrameLengths::kFlowComShort))
        return FrameDrop::Length;
    if (f.front() != kStx || f.back() != kEtx)
        return FrameDrop::Delimiters;
    HexFields h(f.first(f.size() - 1));
    FlowComRaw out;
    out.status = h.h(1, 2);
    out.flowCount = h.h(39, 4);
    out.deprCount = h.h(45, 4);
    out.pitotCount = h.h(51, 4);
    out.temp2Segment = h.h(63, 1);
    out.temp2Position = out.temp2Count = h.h(64, 3);
    out.temp1Segment = h.h(69, 1);
    out.temp1Position = out.temp1Count = h.h(70, 3);
    out.swirlCount = h.h(75, 4);
    out.auxCount = h.h(81, 4);
    out.rangeFlowRaw = h.h(119, 4);
    out.span = h.h(123, 4);
    for (size_t i = 0; i < out.e.size(); ++i)
        out.e[i] = h.h(127 + 2 * i, 2);
    for (size_t i = 0; i < 8; ++i) {
        out.Z[i] = h.h(175 + 4 * i, 4);
        out.F[i] = h.h(207 + 4 * i, 4);
    }
    out.range = h.h(289, 2);
    out.mode = h.h(291, 2);
    out.rangeStatus = h.h(305, 2);
    if (h.bad())
        return FrameDrop::Digit;
    raw = out;
    return FrameDrop::None;
}

FrameResult ReadFlowCom(std::span<const uint8_t> f, const ReaderContext& ctx, SensorReadings& r)
{
    FlowComRaw raw;
    const FrameDrop drop = parseFlowComFrame(f, raw);
    if (drop != FrameDrop::None)
        return { drop, {} };
    applyFlowComValues(raw, false, ctx.cal.SwirlPort, r);
    FrameResult result;
    if (r.RecordRequest)
        result.reply = { kStx, kCr, 0, uint8_t(raw.status & 0xBF), kEtx };
    return result;
}

} // namespace parvane
