/*
 * Tests the sensor calibration file through SensorCalibrationRW, where the second argument true
 * reads and false writes, and through the two startup paths. Each test runs in a scratch data
 * root. It either writes INI text and reads it into a calibration, or writes a calibration and
 * inspects the file's text or parsed entries. loadSensorCalibrationAtStartup tries the data root,
 * then the program folder, then falls back to defaults, which it writes out, and returns warnings.
 * sensorCalibrationStartup shows those warnings through the context's prompter with a beep.
 */
#include "bench/SensorCalibrationFile.h"
#include "common/FakeSeams.h"
#include "common/TestSupport.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

// ASSERT_TRUE in a void helper only returns from the helper on failure; the calling test carries
// on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readText(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so the contains checks that follow simply fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The header a file must carry to be accepted; tests put it first so only the CALIBRATION DATA
// section varies.
const QByteArray kIdentification
    = "[IDENTIFICATION]\r\nPurpose = Tarvik Sensor Calibration File\r\nVersion = 0\r\n";

} // namespace

TEST(SensorCalibrationFile, RoundTripWithDecimalComma)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("Tarvik.cal");
    SensorCalibration cal = DefaultSensorCalibration();
    cal.HardwareVer = 11;
    cal.DeprHiReal = 27.5f;
    cal.FlowHiCount = 3321;
    cal.Temp2Adjust = -1.25f;
    cal.Probe2.RtdGain = 10.5f;
    cal.SwirlPort = 9;
    cal.DCVer = 2;
    cal.PGain = 90;
    // The comma is used only for writing; the read below is given no separator and still parses
    // "27,5".
    ASSERT_TRUE(SensorCalibrationRW(path, false, false, cal, QChar(',')).ok);
    const QByteArray text = readText(path);
    EXPECT_TRUE(text.contains("Depression Hi Real = 27,5")) << text.constData();
    EXPECT_TRUE(text.contains("Temperature 2 Adjust = -1,25"));
    EXPECT_FALSE(text.contains("HasDC"));

    SensorCalibration back = DefaultSensorCalibration();
    ASSERT_TRUE(SensorCalibrationRW(path, true, false, back).ok);
    // Comparing the whole struct shows that every changed field, including the nested Probe2 one,
    // survives the round trip.
    EXPECT_EQ(back, cal);
}

TEST(SensorCalibrationFile, DefaultsWriteOnlyWhatDiffersFromTheReadingDefaults)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("Tarvik.cal");
    SensorCalibration cal = DefaultSensorCalibration();
    ASSERT_TRUE(SensorCalibrationRW(path, false, false, cal, QChar('.')).ok);
    const IniFile file = IniFile::parse(readText(path));
    EXPECT_EQ(file.entries("IDENTIFICATION"),
        (QList<IniEntry> { { "Purpose", "Tarvik Sensor Calibration File" }, { "Version", "0" } }));
    // Only Sensor Port and HardwareVer are written, because a read of an empty section yields
    // SensorPort 0 and HardwareVer 11, as the next test shows.
    EXPECT_EQ(file.entries("CALIBRATION DATA"),
        (QList<IniEntry> { { "Sensor Port", "1" }, { "HardwareVer", "8" } }));
}

TEST(SensorCalibrationFile, IdentificationOnlyAndHasDC)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("Tarvik.cal");
    struct Case {
        QByteArray data;
        int hardware, dcVer;
    };
    // HasDC -1 yields DCVer 2 with HardwareVer 5 and DCVer 1 with HardwareVer 8 or 10. HasDC 0
    // yields 0 even when DCVer 7 is present.
    const Case cases[] = {
        { "", 11, 0 },
        { "HasDC = -1\r\nHardwareVer = 5\r\n", 5, 2 },
        { "HasDC = -1\r\nHardwareVer = 8\r\n", 8, 1 },
        { "HasDC = 0\r\nDCVer = 7\r\n", 11, 0 },
        { "HasDC = -1\r\nDCVer = 1\r\nHardwareVer = 10\r\n", 10, 1 },
    };
    for (const Case& c : cases) {
        writeText(path, kIdentification + "[CALIBRATION DATA]\r\n" + c.data);
        SensorCalibration cal;
        cal.DeprHiCount = 1;
        ASSERT_TRUE(SensorCalibrationRW(path, true, false, cal).ok);
        EXPECT_EQ(cal.HardwareVer, c.hardware) << c.data.constData();
        EXPECT_EQ(cal.DCVer, c.dcVer) << c.data.constData();
        EXPECT_EQ(cal.SensorPort, 0);
        // DeprHiCount, preset to 1, comes back as 2200, so a field absent from the file is reset
        // to its default rather than kept.
        EXPECT_EQ(cal.DeprHiCount, 2200);
    }
    // The next write stores "DCVer", never "HasDC".
    SensorCalibration cal;
    // Reads the last case's file (HasDC -1, HardwareVer 10), so the write that follows stores
    // DCVer 1.
    SensorCalibrationRW(path, true, false, cal);
    ASSERT_TRUE(SensorCalibrationRW(path, false, false, cal).ok);
    const QByteArray text = readText(path);
    EXPECT_TRUE(text.contains("DCVer = 1"));
    EXPECT_FALSE(text.contains("HasDC"));
}

TEST(SensorCalibrationFile, BadValuesReadAsZeroAndTheBridgeIsRecalibrated)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("Tarvik.cal");
    writeText(path,
        kIdentification
            + "[CALIBRATION DATA]\r\nFlow Hi Count = lots\r\nPitot Hi Real = 1,5\r\n"
              "HardwareVer = 4\r\nT1 Cal Count = 1365\r\n");
    SensorCalibration cal;
    // "lots" is not a number, so FlowHiCount reads 0; "1,5" with a comma parses as 1.5.
    ASSERT_TRUE(SensorCalibrationRW(path, true, false, cal).ok);
    EXPECT_EQ(cal.FlowHiCount, 0);
    EXPECT_FLOAT_EQ(cal.PitotHiReal, 1.5f);
    EXPECT_FLOAT_EQ(cal.Probe1.BrRes, 884.0f); // (4095 - 1365) x 442 / 1365
}

TEST(SensorCalibrationFile, ForeignFileIsRejectedAndNeverOverwritten)
{
    testsupport::ScratchDataRoot root;
    const QString dataRoot = root.path() + "/";
    const QString path = root.file("Tarvik.cal");
    writeText(path, "[IDENTIFICATION]\r\nPurpose = Something Else\r\n");
    SensorCalibration cal;
    cal.FlowHiCount = 1234;
    // A wrong Purpose fails the read with a warning and leaves cal untouched, so FlowHiCount stays
    // 1234.
    const SensorCalFileResult r = SensorCalibrationRW(path, true, false, cal);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.warning, path + " is not a Tarvik or Parvane sensor calibration file.");
    EXPECT_EQ(cal.FlowHiCount, 1234);

    // With no program folder, startup returns at least two warnings and resets cal to defaults.
    const QStringList warnings = loadSensorCalibrationAtStartup(dataRoot, QString(), cal);
    ASSERT_GE(warnings.size(), 2);
    EXPECT_EQ(warnings[0],
        path + " is missing or is not a Tarvik or Parvane sensor calibration file.\r\nUsing default values");
    EXPECT_EQ(cal, DefaultSensorCalibration());
    // The foreign file is kept aside whole; the defaults are written in its place.
    const QStringList aside = QDir(root.path()).entryList({ "Tarvik.cal.unreadable-*" });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readText(root.file(aside[0])), "[IDENTIFICATION]\r\nPurpose = Something Else\r\n");
    EXPECT_TRUE(readText(path).contains("Tarvik Sensor Calibration File"));
}

TEST(SensorCalibrationFile, StartupReadsTheProgramFolderCopyWhenDataRootHasNone)
{
    testsupport::ScratchDataRoot root;
    QDir(root.path()).mkdir("data");
    QDir(root.path()).mkdir("program");
    const QString dataRoot = root.file("data/"), programFolder = root.file("program/");
    writeText(
        programFolder + "Tarvik.cal", kIdentification + "[CALIBRATION DATA]\r\nFlow Hi Count = 4000\r\n");
    SensorCalibration cal;
    // The data root has no file, so startup reads the program folder's copy and returns no
    // warnings.
    EXPECT_TRUE(loadSensorCalibrationAtStartup(dataRoot, programFolder, cal).isEmpty());
    EXPECT_EQ(cal.FlowHiCount, 4000);

    // Nothing anywhere: defaults, written to DataRoot.
    QFile::remove(programFolder + "Tarvik.cal");
    // With neither copy present there is one warning and cal holds defaults; the defaults are then
    // written to the data root.
    const QStringList warnings = loadSensorCalibrationAtStartup(dataRoot, programFolder, cal);
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(cal, DefaultSensorCalibration());
    EXPECT_TRUE(QFile::exists(dataRoot + "Tarvik.cal"));
}

TEST(SensorCalibrationFile, StartupStepWarnsWithABeep)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    ctx->state().DataRoot = root.path() + "/";
    QStringList splash;
    SensorCalibration cal;
    cal.FlowHiCount = 1;
    // The first start finds no file, so it shows the splash text, beeps once and shows the warning
    // ending "Using default values".
    sensorCalibrationStartup(*ctx, cal, [&](const QString& s) { splash << s; });
    EXPECT_EQ(splash, QStringList { "READING SENSOR CALIBRATION FILE" });
    EXPECT_EQ(ctx.prompter->beeps, 1);
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_TRUE(ctx.prompter->shown[0].text.endsWith("Using default values"));
    EXPECT_EQ(cal, DefaultSensorCalibration());

    // The file now exists: the next start reads it quietly.
    sensorCalibrationStartup(*ctx, cal, {});
    EXPECT_EQ(ctx.prompter->beeps, 1);
}
