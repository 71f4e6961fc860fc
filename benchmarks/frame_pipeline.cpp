// One sensor frame decoded and all its readings converted, against the time
// the frame takes on the wire at 9600 baud (ten bits a byte: start, 8 data,
// stop). The figure is taken on version 2, whose work takes the largest share
// of its wire time: a short frame (24 bytes, 25 ms) with every count to
// convert, both probe temperatures and the pitot air speed included. The other
// versions are measured beside it.
#include "Figures.h"

#include "bench/Crc16.h"
#include "bench/SensorConversions.h"
#include "bench/SensorFramer.h"

#include <string>
#include <vector>

namespace {

using namespace parvane;

constexpr double wireSeconds(int bytes)
{
    return bytes * 10.0 / 9600.0;
}

std::vector<uint8_t> sealed(std::vector<uint8_t> body)
{
    const uint16_t crc = crc16Xmodem(body);
    body.push_back(uint8_t(crc >> 8));
    body.push_back(uint8_t(crc & 0xFF));
    return body;
}

// Mid-scale counts in every word, a valid dial reading, intake, lift valid.
std::vector<uint8_t> countFrame(int length)
{
    std::vector<uint8_t> body(size_t(length - 2), 0);
    for (size_t i = 0; i + 1 < 16; i += 2) {
        body[i] = uint8_t(0x34 + i);
        body[i + 1] = 0x08;
    }
    const uint8_t dial[5] = { 0x08, 0x21, 0x43, 0x45, 0x01 };
    std::copy(dial, dial + 5, body.begin() + 16);
    body[21] = 0x60;
    return sealed(body);
}

std::vector<uint8_t> flowComFrame()
{
    std::string t(328, '0');
    t.front() = '\x02';
    t.back() = '\x03';
    const std::pair<size_t, const char*> fields[] = {
        { 39, "4FA0" },
        { 45, "8100" },
        { 51, "2000" },
        { 63, "57FF" },
        { 69, "9000" },
        { 81, "8000" },
        { 119, "0258" },
        { 123, "4000" },
        { 129, "01" },
        { 175, "0FA0" },
        { 179, "0100" },
        { 207, "2000" },
        { 211, "00FE" },
        { 215, "0100" },
        { 235, "0064" },
        { 289, "03" },
    };
    for (const auto& [at, text] : fields)
        t.replace(at, std::char_traits<char>::length(text), text);
    return { t.begin(), t.end() };
}

void decodeAndConvert(benchmark::State& state, int version, std::vector<uint8_t> frame)
{
    SensorCalibration cal = DefaultSensorCalibration();
    cal.HardwareVer = version;
    cal.Temp1Kind = 0; // thermistor table: the longer conversion
    cal.TmbPort = 9;
    cal.SwirlPort = 4;
    const FrameReaderFn reader = sensorFrameReader(version, 0);
    const int length = int(frame.size());
    SensorReadings r;
    FramerStats stats;
    for (auto _ : state) {
        const FrameResult result = decodeNewestFrame(frame, length, reader, { cal }, r, stats);
        completeReadings(r, cal, 1, 1.2f);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(r);
    }
    if (stats.decoded != stats.frames)
        state.SkipWithError("frame was dropped");
}

void BM_Ver11FrameDecodeAndConvert(benchmark::State& state)
{
    decodeAndConvert(state, 11, countFrame(FrameLengths::kVer3Ext));
}
BENCHMARK(BM_Ver11FrameDecodeAndConvert);

void BM_Ver2FrameDecodeAndConvert(benchmark::State& state)
{
    decodeAndConvert(state, 2, countFrame(FrameLengths::kVer2));
}
BENCHMARK(BM_Ver2FrameDecodeAndConvert);

void BM_Ver4FrameDecodeAndConvert(benchmark::State& state)
{
    decodeAndConvert(state, 4, countFrame(FrameLengths::kVer3));
}
BENCHMARK(BM_Ver4FrameDecodeAndConvert);

void BM_FlowComFrameDecodeAndConvert(benchmark::State& state)
{
    decodeAndConvert(state, 5, flowComFrame());
}
BENCHMARK(BM_FlowComFrameDecodeAndConvert);

} // namespace

PARVANE_FIGURE_OVER_SECONDS(
    frame_pipeline_vs_wire, "BM_Ver2FrameDecodeAndConvert", wireSeconds(FrameLengths::kVer2));
PARVANE_BENCH_MAIN();
