/*
 * Checks each bench frame reader against the hand-built golden frames in FrameTestData.h. Each
 * test builds a calibration with calFor and hands it to a reader together with a frame. It then
 * compares the SensorReadings the reader filled in, and the FrameResult's reply bytes or drop
 * reason. Readers write into a SensorReadings passed by reference, so a field preset before the
 * call shows whether a reader overwrites it, clears it or leaves it alone. The PV tests push
 * XOR-keyed text through PvLineAssembler into readPVLine. The SensorFramer test checks that only
 * the newest of several waiting frames is decoded, and that FramerStats counts the rest.
 */
#include "FrameTestData.h"

#include "bench/Crc16.h"
#include "bench/ReadCompanion.h"
#include "bench/ReadFlowCom.h"
#include "bench/ReadPV.h"
#include "bench/ReadPV_D.h"
#include "bench/ReadSensorsVer2.h"
#include "bench/ReadSensorsVer3.h"
#include "bench/ReadSensorsVer3Ext.h"
#include "bench/ReadTKB.h"
#include "bench/SensorFramer.h"

#include <gtest/gtest.h>

using namespace parvane;
using golden::Bytes;

namespace {

// Starts from the default calibration so that HardwareVer is the only difference. The readers
// branch on it: the same kVer3 frame gives Range -4 at version 4, but Range -1 and an RHCount at
// version 7.
SensorCalibration calFor(int version)
{
    SensorCalibration cal = DefaultSensorCalibration();
    cal.HardwareVer = version;
    return cal;
}

} // namespace

TEST(Crc16, KnownAnswer)
{
    // The nine ASCII digits are the usual CRC check input; CRC-16/XMODEM over them must come to
    // 0x31C3.
    const std::string check = "123456789";
    EXPECT_EQ(crc16Xmodem({ reinterpret_cast<const uint8_t*>(check.data()), check.size() }), 0x31C3);
}

TEST(Crc16, FramePassesHighByteFirstAndFailsOnAnyFlippedBit)
{
    Bytes frame = golden::kVer3;
    EXPECT_TRUE(frameCrcOk(frame));
    // Flips each of the 200 bits of the 25-byte frame in turn, the two CRC bytes included, so a
    // one-bit error anywhere must fail the check.
    for (size_t bit = 0; bit < frame.size() * 8; ++bit) {
        Bytes bad = frame;
        bad[bit / 8] ^= uint8_t(1u << (bit % 8));
        EXPECT_FALSE(frameCrcOk(bad)) << "bit " << bit;
    }
    // Swapping the CRC bytes at offsets 23 and 24 must fail, which shows the stored CRC is
    // compared in one fixed byte order only.
    std::swap(frame[23], frame[24]);
    EXPECT_FALSE(frameCrcOk(frame));
}

TEST(ReadSensorsVer2, GoldenFrame)
{
    const SensorCalibration cal = calFor(2);
    SensorReadings r;
    // Preset to 5 so the test shows that the version 2 reader overwrites it with 0 rather than
    // leaving the old value.
    r.ValveStepsPending = 5;
    ASSERT_TRUE(ReadSensorsVer2(golden::kVer2, { cal }, r).ok());
    EXPECT_EQ(r.Temp1Count, 2048);
    EXPECT_EQ(r.Temp2Count, 1024);
    EXPECT_EQ(r.Range, 2); // round(1 + 768 / 512) = round(2.5), half to even
    EXPECT_EQ(r.PitotCount, 1595);
    EXPECT_EQ(r.DepressionCount, 2200);
    EXPECT_EQ(r.FlowCount, 3200);
    EXPECT_EQ(r.AuxCount, 1500);
    EXPECT_FLOAT_EQ(r.Lift, 0.12345f);
    EXPECT_EQ(r.RecordRequest, 1);
    EXPECT_EQ(r.ValveStepsPending, 0); // byte 22 is the CRC
    EXPECT_EQ(r.ReadingStatus, ReadingStatuses::kNewWithLift);
}

TEST(ReadSensorsVer3, GoldenFrameVersion4)
{
    const SensorCalibration cal = calFor(4);
    SensorReadings r;
    ASSERT_TRUE(ReadSensorsVer3(golden::kVer3, { cal }, r).ok());
    EXPECT_EQ(r.Aux2Count, 1500);
    EXPECT_EQ(r.Temp2Count, 1000);
    EXPECT_EQ(r.Temp1Count, 2000);
    EXPECT_EQ(r.Range, -4); // round(1792 / 512 + 1) = round(4.5) = 4; exhaust
    // At version 4 AuxCount takes the range word, while at version 7 the same frame puts the range
    // word in RHCount and AuxCount takes 1234.
    EXPECT_EQ(r.AuxCount, 1792); // the range word
    EXPECT_EQ(r.PitotCount, 990);
    EXPECT_EQ(r.DepressionCount, 990);
    EXPECT_EQ(r.FlowCount, 1000);
    EXPECT_FLOAT_EQ(r.Lift, 1.2345f); // format B, m = 4
    EXPECT_EQ(r.RecordRequest, 1);
    EXPECT_EQ(r.ValveStepsPending, 7);
    EXPECT_EQ(r.ReadingStatus, ReadingStatuses::kNewWithLift);
}

TEST(ReadSensorsVer3, Version7KeepsTheRangeWordAsHumidity)
{
    const SensorCalibration cal = calFor(7);
    SensorReadings r;
    ASSERT_TRUE(ReadSensorsVer3(golden::kVer3, { cal }, r).ok());
    EXPECT_EQ(r.RHCount, 1792);
    // Same frame as the version 4 test, but here the range word is not turned into a range, so
    // Range stays -1 instead of -4.
    EXPECT_EQ(r.Range, -1);
    EXPECT_EQ(r.AuxCount, 1234);
}

TEST(ReadSensorsVer3Ext, GoldenFrameWithTumbleAndSwirl)
{
    SensorCalibration cal = calFor(11);
    // DLGKind, TmbPort and SwirlPort are set because the tumble and swirl fields of the extended
    // frame are read under them. The frame's words -100 and 200 come out as Tumble1 and Tumble2,
    // and Swirl also reads -100.
    cal.DLGKind = 1;
    cal.TmbPort = 9;
    cal.SwirlPort = 4;
    SensorReadings r;
    ASSERT_TRUE(ReadSensorsVer3Ext(golden::kVer3Ext, { cal }, r).ok());
    EXPECT_EQ(r.FlowCount, 3200);
    EXPECT_EQ(r.DepressionCount, 2200);
    EXPECT_EQ(r.PitotCount, 2200);
    EXPECT_EQ(r.Temp2Count, 1000);
    EXPECT_EQ(r.Temp1Count, 2000);
    EXPECT_EQ(r.Range, 6);
    EXPECT_EQ(r.AuxCount, 1500);
    EXPECT_EQ(r.Aux2Count, 1750);
    EXPECT_NEAR(r.Lift, -0.1f, 1e-6); // format A: -2.540 mm
    EXPECT_EQ(r.RecordRequest, 0);
    EXPECT_EQ(r.ReadingStatus, ReadingStatuses::kNewWithLift);
    EXPECT_EQ(r.Tumble1, -100); // sign and magnitude
    EXPECT_EQ(r.Tumble2, 200);
    EXPECT_EQ(r.Swirl, -100);
}

TEST(ReadTKB, GoldenFramesEnglishAndMetric)
{
    const SensorCalibration cal = calFor(12);
    SensorReadings r;
    // FlowCount and Temperature2 are preset to nonzero values so the test shows that ReadTKB
    // zeroes them. TKB frames carry scaled values rather than counts: pitot 12500 reads as 12.5,
    // depression 28000 as 28.0 and temperature 725 as 72.5.
    r.FlowCount = 9;
    r.Temperature2 = 50;
    FrameResult res = ReadTKB(golden::kTKB, { cal }, r);
    ASSERT_TRUE(res.ok());
    // This English frame sets AckRequest and gets the two-byte reply 'F','F'; the metric frame
    // below, whose flags carry no ack, gets an empty reply.
    EXPECT_EQ(res.reply, (std::vector<uint8_t> { 'F', 'F' }));
    EXPECT_EQ(r.Range, -4);
    EXPECT_FLOAT_EQ(r.TestPressure, 10);
    EXPECT_EQ(r.RecordRequest, 1);
    EXPECT_EQ(r.AckRequest, 1);
    EXPECT_EQ(r.PitotShowsAirSpeed, 0);
    EXPECT_FLOAT_EQ(r.Pitot, 12.5f);
    EXPECT_FLOAT_EQ(r.AirSpeed, 234.5f);
    EXPECT_FLOAT_EQ(r.Depression, 28.0f);
    EXPECT_FLOAT_EQ(r.Flow, 456.7f);
    EXPECT_FLOAT_EQ(r.TestFlow, 456.7f);
    EXPECT_FLOAT_EQ(r.Temperature1, 72.5f);
    EXPECT_EQ(r.FlowCount, 0);
    EXPECT_EQ(r.Temperature2, 0);

    // The metric frame has the same raw words, so the expectations are the English values
    // converted. Pitot and depression are multiplied by about 3.937 (12.5 becomes 49.2126), air
    // speed by about 3.2808, flow by about 3.5314 (456.7 becomes 1612.81), and temperature goes
    // from Celsius to Fahrenheit (72.5 becomes 162.5).
    res = ReadTKB(golden::kTKBMetric, { cal }, r);
    ASSERT_TRUE(res.ok());
    EXPECT_TRUE(res.reply.empty());
    EXPECT_EQ(r.Range, 3);
    EXPECT_FLOAT_EQ(r.TestPressure, 28);
    EXPECT_NEAR(r.Pitot, 49.2126, 1e-3);
    EXPECT_NEAR(r.AirSpeed, 769.355, 1e-2);
    EXPECT_NEAR(r.Depression, 110.2362, 1e-3);
    EXPECT_NEAR(r.Flow, 1612.811, 1e-2);
    EXPECT_FLOAT_EQ(r.Temperature1, 162.5f);
}

TEST(ReadTKB, DroppedFrameStillClearsTheCounts)
{
    const SensorCalibration cal = calFor(12);
    SensorReadings r;
    r.FlowCount = 9;
    r.ValveStepsPending = 3;
    Bytes bad = golden::kTKB;
    // One flipped payload bit breaks the checksum, yet ReadTKB still zeroes FlowCount,
    // ValveStepsPending and ReadingStatus, so the preset values do not outlive a bad frame.
    bad[5] ^= 1;
    EXPECT_EQ(ReadTKB(bad, { cal }, r).drop, FrameDrop::Checksum);
    EXPECT_EQ(r.FlowCount, 0);
    EXPECT_EQ(r.ValveStepsPending, 0);
    EXPECT_EQ(r.ReadingStatus, 0);
}

TEST(ReadPV_D, GoldenFrameMetricCubicMetres)
{
    const SensorCalibration cal = calFor(8);
    SensorReadings r;
    // The Rev. D frame gives the range no new value, so the preset 3 is kept and TestPressure 28
    // is derived from it.
    r.Range = 3;
    // The 5 after the calibration is the group number; it picks the flow mask that turns the
    // frame's flow 1000 into 353.1445.
    const FrameResult res = ReadPV_D(golden::kPV_D, { cal, 5 }, r);
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(res.reply, (std::vector<uint8_t> { 'F', 'F' }));
    EXPECT_EQ(r.RecordRequest, 1); // bit 0 clear
    EXPECT_EQ(r.PitotShowsAirSpeed, 0);
    EXPECT_NEAR(r.Pitot, 1.0, 1e-5);
    EXPECT_NEAR(r.AirSpeed, 98.425, 1e-3);
    EXPECT_NEAR(r.Depression, 28.0, 1e-4);
    EXPECT_NEAR(r.Flow, 353.1445, 1e-3); // group 5 uses mask 2a = 8
    EXPECT_FLOAT_EQ(r.TestPressure, 28); // from the range kept
    EXPECT_EQ(r.Range, 3);
    EXPECT_EQ(r.ElectronicsMode, -1);
}

TEST(ReadPV_D, ModeAboveThreeDropsTheFrame)
{
    const SensorCalibration cal = calFor(8);
    SensorReadings r;
    r.Temperature1 = 70;
    // Mode byte 4 with a valid CRC isolates the mode check: the drop is Mode, not Checksum.
    // Temperature1, preset to 70, is cleared even on this drop.
    EXPECT_EQ(ReadPV_D(golden::kPV_DMode4, { cal, 5 }, r).drop, FrameDrop::Mode);
    EXPECT_EQ(r.ReadingStatus, 0);
    EXPECT_EQ(r.Temperature1, 0);
}

TEST(ReadCompanion, GoldenFrame)
{
    const SensorCalibration cal = calFor(6);
    SensorReadings r;
    // Preset to 5 so the test shows that the Companion reader sets Swirl to 0.
    r.Swirl = 5;
    ASSERT_TRUE(ReadCompanion(golden::companion(), { cal }, r).ok());
    EXPECT_EQ(r.FlowCount, 20384);
    EXPECT_FLOAT_EQ(r.FlowReading, 50); // 100 x sqrt(4096 / 16384)
    EXPECT_FLOAT_EQ(r.Depression, 10);
    EXPECT_FLOAT_EQ(r.TestPressure, 10);
    EXPECT_FLOAT_EQ(r.DepressionFullScale, 10);
    EXPECT_EQ(r.DepressionDecimals, 1);
    EXPECT_NEAR(r.Pitot, 25.19685, 1e-4);
    EXPECT_NEAR(r.RangeFlow, 353.1445, 1e-3);
    EXPECT_EQ(r.Range, 3);
    // Temperature 2 sits in segment 5, which spans 58.95 to 68, and position 2047 of 4095 puts it
    // near the middle of that span. Temperature 1 in segment 9 at position 0 reads as 100.
    EXPECT_NEAR(r.Temperature2, 58.95 + 2047.0 / 4095 * (68 - 58.95), 1e-4);
    EXPECT_FLOAT_EQ(r.Temperature1, 100);
    EXPECT_NEAR(r.Lift, 1.0, 1e-6); // format B, 25.40 mm
    EXPECT_EQ(r.ReadingStatus, ReadingStatuses::kNewWithLift);
    EXPECT_EQ(r.ValveStepsPending, 9);
    EXPECT_EQ(r.RecordRequest, 1);
    EXPECT_EQ(r.Swirl, 0);
}

TEST(ReadFlowCom, GoldenFramesOfBothLengths)
{
    SensorCalibration cal = calFor(5);
    cal.SwirlPort = 7;
    // Both lengths put every field at the same offset, ETX aside, so the two frames share all
    // their expectations.
    for (size_t length : { 328u, 316u }) {
        SensorReadings r;
        const FrameResult res = ReadFlowCom(golden::flowCom(length), { cal }, r);
        ASSERT_TRUE(res.ok()) << length;
        EXPECT_EQ(res.reply, (std::vector<uint8_t> { 2, 13, 0, 0x00, 3 }));
        EXPECT_FLOAT_EQ(r.FlowReading, 50);
        EXPECT_FLOAT_EQ(r.Depression, 10);
        EXPECT_FLOAT_EQ(r.TestPressure, 10);
        EXPECT_NEAR(r.Pitot, 25.19685, 1e-4);
        EXPECT_NEAR(r.Swirl, 1.84 * 100 * 32768.0 / 65520, 1e-3);
        EXPECT_NEAR(r.RangeFlow, 353.1445, 1e-3);
        // The range field holds 3, but the range status marks exhaust, so Range comes out
        // negative, as with the version 4 exhaust frame.
        EXPECT_EQ(r.Range, -3);
        EXPECT_EQ(r.RangeStatus, 1);
        EXPECT_EQ(r.ElectronicsMode, 2);
        EXPECT_EQ(r.Temp2Count, 0x7FF);
        EXPECT_NEAR(r.Temperature2, 58.95 + 2047.0 / 4095 * (68 - 58.95), 1e-4);
        EXPECT_FLOAT_EQ(r.Temperature1, 100);
        EXPECT_EQ(r.RecordRequest, 1);
        EXPECT_EQ(r.ReadingStatus, ReadingStatuses::kNew);
    }
}

TEST(ReadFlowCom, UntrustedTextIsDropped)
{
    const SensorCalibration cal = calFor(5);
    struct Case {
        size_t at;
        uint8_t byte;
        FrameDrop drop;
    };
    // Each case corrupts one byte of a good frame. A non-hex character, lower case included, in a
    // field gives Digit; a wrong byte where STX or ETX belongs gives Delimiters.
    const Case cases[] = {
        { 40, 'G', FrameDrop::Digit },
        { 40, 'a', FrameDrop::Digit }, // upper-case digits only
        { 290, ' ', FrameDrop::Digit },
        { 0, '0', FrameDrop::Delimiters },
        { 327, '0', FrameDrop::Delimiters },
    };
    for (const Case& c : cases) {
        Bytes f = golden::flowCom();
        f[c.at] = c.byte;
        SensorReadings r;
        r.FlowReading = 7;
        EXPECT_EQ(ReadFlowCom(f, { cal }, r).drop, c.drop) << c.at;
        // FlowReading, preset to 7, must survive each drop, so a rejected Flow Com frame leaves
        // the readings untouched, unlike ReadTKB.
        EXPECT_EQ(r.FlowReading, 7);
    }
    SensorReadings r;
    // A frame of any length other than 328 or 316 is dropped with Length.
    EXPECT_EQ(ReadFlowCom(Bytes(100, '0'), { cal }, r).drop, FrameDrop::Length);
}

TEST(ReadFlowCom, HugeExponentOrFullScaleZeroGivesZero)
{
    SensorCalibration cal = calFor(5);
    cal.SwirlPort = 7;
    Bytes f = golden::flowCom();
    const std::string e1 = "FF", z7 = "FFF0"; // e(1) = 255, Z(7) = 65520
    std::copy(e1.begin(), e1.end(), f.begin() + 129);
    std::copy(z7.begin(), z7.end(), f.begin() + 203);
    SensorReadings r;
    ASSERT_TRUE(ReadFlowCom(f, { cal }, r).ok());
    // The frame still decodes, but with e(1) at 255 both Depression and DepressionFullScale come
    // out 0, and with Z(7) at 65520 Swirl comes out 0, instead of huge or undefined values.
    EXPECT_EQ(r.Depression, 0);
    EXPECT_EQ(r.DepressionFullScale, 0);
    EXPECT_EQ(r.Swirl, 0);
}

TEST(ReadPV, LinesDecodeAfterTheXorKey)
{
    const SensorCalibration cal = calFor(8);
    struct Case {
        std::string line;
        int model;
        int status;
        int range;
        float depression, testPressure, flow;
        int record;
    };
    // 'd' = 0x64: range code 6 (range 1), bit 2 record. '=' (61) is "3.".
    const Case cases[] = {
        { "d308012=4", 0, 1, 1, 28.0f, 28.0f, 123.4f, 1 }, { "d015012=4", 3, 1, 1, 3.0f, 28.0f, 123.4f, 1 },
        { "\xb0"
          "1100 5.1",
            0, 1, 4, 10.0f, 27.952755f, 5.1f * 35.31445483391204f, 0 },
        { "\xb0"
          "1100 5.1",
            1, 1, 4, 10.0f, 27.952755f, 5.1f, 0 },
        { "P1100 5.1", 0, 1, 2, 10.0f, 10.0f, 5.1f, 0 },
        { "d30801D34", 0, 3, 1, 0, 0, 0, 1 }, // 'D' (68) marks an error
    };
    for (const Case& c : cases) {
        SensorReadings r;
        PvLineAssembler lines;
        // The assembler gets the same key used to XOR the line and its CR on the wire, so it can
        // undo the XOR before splitting lines on CR.
        lines.setKey(0x5A);
        std::vector<uint8_t> wire;
        for (char ch : c.line + "\r")
            wire.push_back(uint8_t(ch) ^ 0x5A);
        int decoded = 0;
        lines.append(wire, [&](std::span<const uint8_t> line) {
            EXPECT_TRUE(readPVLine(line, { cal, c.model }, r).ok());
            ++decoded;
        });
        // Exactly one callback shows that the CR closed the line and that nothing earlier was
        // taken for a line end.
        ASSERT_EQ(decoded, 1) << c.line;
        EXPECT_EQ(r.ReadingStatus, c.status) << c.line;
        EXPECT_EQ(r.Range, c.range) << c.line;
        EXPECT_NEAR(r.Depression, c.depression, 1e-4) << c.line;
        EXPECT_NEAR(r.TestPressure, c.testPressure, 1e-4) << c.line;
        EXPECT_NEAR(r.Flow, c.flow, 1e-3) << c.line;
        EXPECT_EQ(r.RecordRequest, c.record) << c.line;
    }
}

TEST(ReadPV, OnlyNineCharacterLinesAreFrames)
{
    const SensorCalibration cal = calFor(8);
    // Lines of 8, 10 and 0 characters are all dropped with LineLength and leave ReadingStatus at
    // 0; only nine-character lines decode.
    for (const std::string text : { "d308012=", "d308012=4X", "" }) {
        SensorReadings r;
        const std::vector<uint8_t> line(text.begin(), text.end());
        EXPECT_EQ(readPVLine(line, { cal }, r).drop, FrameDrop::LineLength) << text;
        EXPECT_EQ(r.ReadingStatus, 0);
    }
}

TEST(ReadPV, LineBufferIsBoundedAndClearedAtResync)
{
    PvLineAssembler lines;
    std::vector<size_t> sizes;
    auto collect = [&](std::span<const uint8_t> line) { sizes.push_back(line.size()); };
    const std::vector<uint8_t> noise(10000, 'x');
    // 10000 bytes with no CR are capped, so the CR hands over a line of exactly kMaxLine bytes and
    // noise cannot grow the buffer without bound.
    lines.append(noise, collect);
    const std::vector<uint8_t> cr { 13 };
    lines.append(cr, collect);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], PvLineAssembler::kMaxLine);

    const std::vector<uint8_t> partial { 'a', 'b', 'c' };
    lines.append(partial, collect);
    // clear discards the partial "abc", so the next CR yields an empty line rather than "abc".
    lines.clear();
    lines.append(cr, collect);
    EXPECT_EQ(sizes.back(), 0u);
}

TEST(ReadPV, SyncKeyIsTheByteRepeatedMoreThanFiveTimes)
{
    // Seven 0x5A in a row among other bytes give the key. A buffer of only six 0x5A gives none,
    // and so does an empty one.
    EXPECT_EQ(pvSyncKey(Bytes { 1, 2, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 3 }), uint8_t(0x5A));
    EXPECT_EQ(pvSyncKey(Bytes { 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A }), std::nullopt);
    EXPECT_EQ(pvSyncKey(Bytes {}), std::nullopt);
}

TEST(SensorFramer, NewestOfTwoWaitingFramesWins)
{
    const SensorCalibration cal = calFor(4);
    Bytes two = golden::kVer3;
    two.insert(two.end(), golden::kVer3Steps8.begin(), golden::kVer3Steps8.end());
    two.push_back(0xAA); // the start of a third frame stays waiting
    // Two full 25-byte frames plus one byte give 50: whole frames only, so the trailing 0xAA waits
    // for the next call.
    const size_t take = frameBytesToTake(two.size(), FrameLengths::kVer3, newestFrameWins(4, 0));
    EXPECT_EQ(take, 50u);
    SensorReadings r;
    FramerStats stats;
    // The older frame is skipped and only the newer one is decoded, so ValveStepsPending is 8, not
    // 7, and the stats count one skip and one decode.
    ASSERT_TRUE(decodeNewestFrame(
        std::span(two).first(take), FrameLengths::kVer3, &ReadSensorsVer3, { cal }, r, stats)
                    .ok());
    EXPECT_EQ(r.ValveStepsPending, 8);
    EXPECT_EQ(stats.skipped, 1u);
    EXPECT_EQ(stats.decoded, 1u);

    // stats carries over from the first call. A corrupted single frame adds one bad checksum and
    // one drop, so each of those counters reads 1.
    Bytes bad = golden::kVer3;
    bad[3] ^= 0x10;
    EXPECT_EQ(decodeNewestFrame(bad, FrameLengths::kVer3, &ReadSensorsVer3, { cal }, r, stats).drop,
        FrameDrop::Checksum);
    EXPECT_EQ(stats.badChecksums, 1u);
    EXPECT_EQ(stats.dropped, 1u);
    // Versions 2 and 12 take one frame at a time.
    EXPECT_EQ(frameBytesToTake(48, FrameLengths::kVer2, newestFrameWins(2, 0)), 24u);
    // 23 bytes are less than one 24-byte version 2 frame, so nothing is taken yet.
    EXPECT_EQ(frameBytesToTake(23, FrameLengths::kVer2, false), 0u);
}
