// The DOS sensor calibration file into the program's sensor calibration: each
// file size changes exactly the fields it holds.
#include "bench/DosSensorCal.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

// Byte builder for little-endian test files. i16 appends the low byte then the high byte, f32
// copies the float's four bytes as the host stores them, and zero appends n zero bytes; each
// returns *this for chaining.
struct Le {
    QByteArray b;
    Le& i16(int v)
    {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    Le& f32(float v)
    {
        char x[4];
        std::memcpy(x, &v, 4);
        b.append(x, 4);
        return *this;
    }
    Le& zero(int n)
    {
        b.append(QByteArray(n, '\0'));
        return *this;
    }
};

// Fields and zero padding add up to exactly 64 bytes: 8, 12, 8, 4, 24, then 4 and 4.
QByteArray file64()
{
    Le f;
    f.zero(8).i16(991).i16(2201).i16(992).i16(3202).i16(1003).i16(2004).zero(8).i16(995).i16(2205).zero(24);
    f.i16(1261).i16(1262).zero(4);
    return f.b;
}

// Fields and zero padding add up to exactly 98 bytes.
QByteArray file98()
{
    Le f;
    f.zero(26).f32(994.5f).f32(1.25f).f32(990.0f).f32(1.5f).zero(4);
    for (int v : { 1271, 1272, 981, 2181, 982, 3182, 983, 2183, 1084, 2084 })
        f.i16(v);
    f.zero(4).f32(33.0f).f32(101.0f).f32(31.0f).f32(99.0f).zero(4).f32(160.0f).f32(-2.0f);
    return f.b;
}

// Appends 16 bytes to the 98-byte file (4 of padding, two 16-bit counts, two floats), giving 114.
QByteArray file114()
{
    Le f { file98() };
    f.zero(4).i16(3123).i16(3101).f32(10.4f).f32(10.5f);
    return f.b;
}

// A calibration that differs from the defaults everywhere the files do not reach.
SensorCalibration start()
{
    SensorCalibration c = DefaultSensorCalibration();
    c.SensorPort = 3;
    c.HardwareVer = 5;
    c.AuxLoReal = 7;
    c.Aux2HiCount = 1234;
    c.RHHiReal = 90;
    c.DLGKind = 1;
    c.Temp1Kind = 1;
    c.Temp2Kind = 1;
    c.Temp1Adjust = 3;
    c.PGain = 11;
    c.SampleTime = 9;
    c.Probe1 = { 2000, 1111, 3000, 9.5f, 1.1f };
    c.Probe2 = { 2001, 1112, 3001, 9.6f, 1.2f };
    return c;
}

// Sets the low and high counts in pairs, in the order depression, flow, pitot, aux.
void setCounts(SensorCalibration& c, std::array<int, 8> v)
{
    c.DeprLowCount = v[0];
    c.DeprHiCount = v[1];
    c.FlowLowCount = v[2];
    c.FlowHiCount = v[3];
    c.PitotLowCount = v[4];
    c.PitotHiCount = v[5];
    c.AuxLowCount = v[6];
    c.AuxHiCount = v[7];
}

void setReals(SensorCalibration& c, std::array<float, 4> v)
{
    c.DeprHiReal = v[0];
    c.FlowHiReal = v[1];
    c.PitotHiReal = v[2];
    c.AuxHiReal = v[3];
}

} // namespace

TEST(DosSensorCal, EachSizeFillsTheFieldsItHolds)
{
    SensorCalibration e64 = start();
    setCounts(e64, { 991, 2201, 992, 3202, 995, 2205, 1003, 2004 });
    setReals(e64, { 34, 100, 34, 34 });
    // The 64-byte file also resets both temperature adjusts and kinds to zero.
    e64.Temp1Adjust = e64.Temp2Adjust = 0;
    e64.Temp1Kind = e64.Temp2Kind = 0;
    e64.Probe1.TCalCount = 1261;
    e64.Probe2.TCalCount = 1262;

    SensorCalibration e98 = start();
    setCounts(e98, { 981, 2181, 982, 3182, 983, 2183, 1084, 2084 });
    setReals(e98, { 33, 101, 31, 99 });
    e98.Temp1Adjust = 10; // 160 marks a platinum probe and carries 150
    e98.Temp1Kind = 1;
    e98.Temp2Adjust = -2;
    e98.Temp2Kind = 0;
    e98.Probe1.TCalCount = 1271;
    e98.Probe2.TCalCount = 1272;
    e98.Probe1.BrRes = 994.5f;
    e98.Probe1.BrRatio = 1.25f;
    e98.Probe2.BrRes = 990.0f;
    e98.Probe2.BrRatio = 1.5f;

    // The 114-byte file changes everything the 98-byte file does, plus four more probe fields.
    SensorCalibration e114 = e98;
    e114.Probe1.RCalCount = 3123;
    e114.Probe2.RCalCount = 3101;
    e114.Probe1.RtdGain = 10.4f;
    e114.Probe2.RtdGain = 10.5f;

    const struct {
        QByteArray bytes;
        SensorCalibration expected;
    } cases[] = { { file64(), e64 }, { file98(), e98 }, { file114(), e114 } };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        ASSERT_TRUE(c.bytes.size() == 64 || c.bytes.size() == 98 || c.bytes.size() == 114);
        const QString path = dir.filePath("TARVIK.CAL");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Each case starts from the same non-default calibration, so any field the file does not
        // hold must come through unchanged.
        SensorCalibration cal = start();
        ASSERT_TRUE(importDosSensorCal(path, cal)) << c.bytes.size();
        EXPECT_EQ(cal, c.expected) << c.bytes.size();
    }

    // Another length, or no file: nothing changes.
    const QString odd = dir.filePath("ODD.CAL");
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two extra bytes make a 100-byte file, a length the importer refuses.
    f.write(file98() + QByteArray(2, '\0'));
    f.close();
    SensorCalibration cal = start();
    EXPECT_FALSE(importDosSensorCal(odd, cal));
    EXPECT_FALSE(importDosSensorCal(dir.filePath("NONE.CAL"), cal));
    // The refused length and the missing file both leave the calibration untouched.
    EXPECT_EQ(cal, start());
}
