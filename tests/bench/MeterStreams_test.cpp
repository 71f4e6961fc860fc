/*
 * Feeds byte streams to the swirl and tumble parsers, reply bytes to inverterStatus and digit
 * bytes to the two dial decoders, and checks each value or nullopt returned. The parsers keep
 * state between feed calls, so a frame split over calls still decodes. Each frame begins with two
 * 255 bytes, and its 16-bit values are low byte first in sign and magnitude: 0xE8, 0x83 is 0x83E8,
 * which reads as -1000.
 */
#include "bench/DialIndicator.h"
#include "bench/MeterStreams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace parvane;
using Bytes = std::vector<uint8_t>;

TEST(SwirlStream, FramesAcrossCallsWithGarbageSkipped)
{
    SwirlStreamParser p;
    // Garbage comes before the 255 pair, and the pair itself is split across calls; a value comes
    // out only once its high byte 0x83 arrives.
    EXPECT_EQ(p.feed(Bytes { 0x12, 0x34, 255 }), std::nullopt);
    EXPECT_EQ(p.feed(Bytes { 255, 0xE8 }), std::nullopt);
    EXPECT_EQ(p.feed(Bytes { 0x83 }), -1000.0f); // 0x83E8: sign and magnitude
    EXPECT_EQ(p.feed(Bytes { 255, 255, 0x10, 0x27, 255, 255, 0x0F, 0x27 }), 9999.0f); // 10000 ignored
    EXPECT_EQ(p.feed(Bytes { 255, 255, 0x05, 0x00, 255, 255, 0x06, 0x00 }), 6.0f); // newest wins
}

TEST(TumbleStream, ChecksumRestartAndRange)
{
    struct Case {
        Bytes bytes;
        std::optional<std::pair<float, float>> expected;
    };
    // The checksum is the low byte of the sum of the four data bytes: 0x64 + 0x00 + 0xC8 + 0x80 =
    // 0x1AC, which is stored as 0xAC, and 1 + 0 + 2 + 0 = 3. A 255 pair inside a frame restarts
    // it. 10000 has a correct sum but is out of range.
    const Case cases[] = {
        { { 255, 255, 0x64, 0x00, 0xC8, 0x80, 0xAC }, std::make_pair(100.0f, -200.0f) },
        { { 0x01, 0x02, 255, 255, 0x01, 0x00, 0x02, 0x00, 0x03 },
            std::make_pair(1.0f, 2.0f) }, // garbage first
        { { 255, 255, 0x01, 0x00, 0x02, 0x00, 0x04 }, std::nullopt }, // bad sum
        { { 255, 255, 0x01, 255, 255, 0x01, 0x00, 0x02, 0x00, 0x03 }, std::make_pair(1.0f, 2.0f) }, // restart
        { { 255, 255, 0x10, 0x27, 0x00, 0x00, 0x37 }, std::nullopt }, // 10000 out of range
    };
    for (const Case& c : cases) {
        TumbleStreamParser p;
        EXPECT_EQ(p.feed(c.bytes), c.expected);
    }
    TumbleStreamParser split;
    // The frame is split after its first data byte; only the second call, which brings the rest,
    // returns the pair.
    EXPECT_EQ(split.feed(Bytes { 255, 255, 0x01 }), std::nullopt);
    EXPECT_EQ(split.feed(Bytes { 0x00, 0x02, 0x00, 0x03 }), std::make_pair(1.0f, 2.0f));
}

TEST(inverterStatus, Replies)
{
    // Builds a 14-byte reply: STX, '0', '1', two two-character fields, six '0's and CR.
    auto reply = [](const char* a, const char* b) {
        Bytes r { 2, '0', '1', uint8_t(a[0]), uint8_t(a[1]), uint8_t(b[0]), uint8_t(b[1]), '0', '0', '0', '0',
            '0', '0', 13 };
        return r;
    };
    // The first field "10", or the second field "02", gives 1; "09" gives 2, "11" gives 3 and "12"
    // gives 0. A wrong last byte or a short reply gives nullopt.
    EXPECT_EQ(inverterStatus(reply("10", "00")), 1);
    EXPECT_EQ(inverterStatus(reply("00", "02")), 1);
    EXPECT_EQ(inverterStatus(reply("09", "00")), 2);
    EXPECT_EQ(inverterStatus(reply("11", "00")), 3);
    EXPECT_EQ(inverterStatus(reply("12", "00")), 0);
    Bytes bad = reply("10", "00");
    bad[13] = 0;
    EXPECT_EQ(inverterStatus(bad), std::nullopt);
    EXPECT_EQ(inverterStatus(Bytes { 2, '0', '1' }), std::nullopt);
}

TEST(DialIndicator, FormatsAAndB)
{
    struct CaseA {
        std::array<uint8_t, 4> d;
        bool valid;
        float inches;
    };
    // In format A a last byte of 0x05 reads as inches, 0x15 as negative inches and 0x06 as
    // millimetres converted to inches; 0x07 is invalid.
    const CaseA a[] = {
        { { 0x01, 0x23, 0x45, 0x05 }, true, 0.12345f },
        { { 0x01, 0x23, 0x45, 0x15 }, true, -0.12345f },
        { { 0x02, 0x54, 0x00, 0x06 }, true, 25.4f * 0.03937007874015748f },
        { { 0x01, 0x23, 0x45, 0x07 }, false, 0 },
    };
    for (const CaseA& c : a) {
        const DialReading r = dialFormatA(c.d);
        EXPECT_EQ(r.valid, c.valid);
        if (c.valid) {
            EXPECT_NEAR(r.inches, c.inches, 1e-6);
        }
    }
    struct CaseB {
        std::array<uint8_t, 5> d;
        bool valid;
        float inches;
    };
    // In format B a first byte of 0x08 gives a positive reading and 0x00 a negative one. The same
    // digits with a last byte of 0x00, or with 0x35 in place of 0x45, are invalid.
    const CaseB b[] = {
        { { 0x08, 0x21, 0x43, 0x45, 0x01 }, true, 1.2345f },
        { { 0x00, 0x21, 0x43, 0x45, 0x01 }, true, -1.2345f },
        { { 0x08, 0x20, 0x45, 0x20, 0x00 }, true, 1.0f },
        { { 0x08, 0x21, 0x43, 0x45, 0x00 }, false, 0 },
        { { 0x08, 0x21, 0x43, 0x35, 0x01 }, false, 0 },
    };
    for (const CaseB& c : b) {
        const DialReading r = dialFormatB(c.d);
        EXPECT_EQ(r.valid, c.valid);
        if (c.valid) {
            EXPECT_NEAR(r.inches, c.inches, 1e-6);
        }
    }
}
