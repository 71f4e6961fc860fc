/*
 * Tests the bench setup dialog's session logic without a window. The Bench fixture builds a
 * scratch calibration database with kind 31 active, plus a default sensor calibration. Each test
 * opens a BenchSetupSession over the AppState, sensor calibration, active bench and database path,
 * edits its fields, and then calls ok, which writes the sensor calibration file and applies the
 * changes, or cancel. Other tests cover port, gain and calibration boxes that reject unusable
 * text, cursor rescaling between unit systems, motor command bytes, how a SensorMonitor re-asks
 * after a lost reply and averages readings, and the display-unit text of bench model pages.
 */
#include "bench/BenchSetup.h"

#include "bench/BenchRangeEditor.h"

#include "bench/SensorCalibrationFile.h"
#include "common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::bench;

namespace {

// Members are initialised in declaration order, so root exists before benchPath and calPath are
// built from it.
struct Bench {
    testsupport::ScratchDataRoot root;
    QString benchPath = root.file("FlowBenchCal.mdb");
    QString calPath = root.file("Tarvik.cal");
    AppState st;
    SensorCalibration cal = DefaultSensorCalibration();
    ActiveBench active;
    // Creates the database, writes the default calibration, then saves with kind 31 active, so the
    // file, active and AppState all start on bench 31.
    Bench()
    {
        db::Notices n;
        EXPECT_TRUE(CreateBenchCalDatabase(benchPath, QString(), n));
        EXPECT_TRUE(UseDefaultBenchCal(benchPath, active, n));
        active.ActiveBenchID = 31;
        active.ActiveBenchCal = defaultBenchCalRow(31);
        EXPECT_TRUE(SaveInputsToFile(benchPath, *std::make_unique<BenchCalTable>(), active, n));
        st.ActiveBenchID = 31;
    }
    // Reads back the file that ok wrote, so tests compare what reached disk rather than the
    // in-memory copy.
    SensorCalibration readBackCal()
    {
        SensorCalibration back;
        EXPECT_TRUE(SensorCalibrationRW(calPath, true, false, back).ok);
        return back;
    }
};

} // namespace

TEST(BenchSetup, AUnitsOnlyOkKeepsTheBenchPortsVersionAndSwirlSource)
{
    Bench b;
    b.cal.HardwareVer = 5;
    b.cal.DCVer = 2;
    b.cal.SwirlPort = 5; // the auxiliary channel
    BenchSetupSession s(b.st, b.cal, b.active, b.benchPath);
    EXPECT_EQ(s.chosenKind, 31); // opens on the bench in use
    // A stored SwirlPort of 5 shows as none in the swirl box.
    EXPECT_TRUE(s.swirlPort.none);
    s.shownUnits.UnitSystem = kHalfMetric;
    s.applyShownUnits();
    // A units-only change must leave the hardware version, DC version and swirl port as they were.
    ASSERT_TRUE(s.ok(b.calPath, nullptr));
    const SensorCalibration back = b.readBackCal();
    EXPECT_EQ(back.HardwareVer, 5);
    EXPECT_EQ(back.DCVer, 2);
    EXPECT_EQ(back.SwirlPort, 5);
    EXPECT_EQ(b.st.ActiveBenchID, 31);
    EXPECT_EQ(b.st.units.UnitSystem, kHalfMetric);
}

TEST(BenchSetup, PortBoxesMapToTheStoredPorts)
{
    struct Case {
        const char* typed;
        bool none;
        int32_t swirl;
    };
    // A typed 7 is stored as 11 and a 3 as 2. Both 300, which is out of range, and a blank box
    // with none ticked leave the stored value at 8.
    for (const Case& k :
        { Case { "7", false, 11 }, Case { "3", false, 2 }, Case { "300", false, 8 }, Case { "", true, 8 } }) {
        Bench b;
        BenchSetupSession s(b.st, b.cal, b.active, b.benchPath);
        s.swirlPort.text = QString::fromLatin1(k.typed);
        s.swirlPort.touched = true;
        s.setNone(s.swirlPort, k.none);
        ASSERT_TRUE(s.ok(b.calPath, nullptr));
        EXPECT_EQ(b.cal.SwirlPort, k.swirl) << k.typed;
    }
    Bench b;
    b.cal.SwirlPort = 11;
    BenchSetupSession s(b.st, b.cal, b.active, b.benchPath);
    // The mapping also runs backwards: a stored 11 shows as 7.
    EXPECT_EQ(s.swirlPort.text, QStringLiteral("7"));
    // portLeft refuses 300, and the box keeps its previous text.
    EXPECT_FALSE(s.portLeft(s.swirlPort, QStringLiteral("300")));
    EXPECT_EQ(s.swirlPort.text, QStringLiteral("7"));
    // Typing 4 into the DC port box and clearing none stores DCPort 3 and sets DCVer to 1.
    EXPECT_TRUE(s.portLeft(s.dcPort, QStringLiteral("4")));
    s.setNone(s.dcPort, false);
    ASSERT_TRUE(s.ok(b.calPath, nullptr));
    EXPECT_EQ(b.cal.DCVer, 1);
    EXPECT_EQ(b.cal.DCPort, 3);
}

TEST(BenchSetup, GainsAndCalibrationBoxesRefuseWhatTheyCannotUse)
{
    Bench b;
    BenchSetupSession s(b.st, b.cal, b.active, b.benchPath);
    // 30 is below the valid range of 37 to 99, so DGain keeps its default of 45.
    EXPECT_FALSE(s.gainLeft(Gain::D, QStringLiteral("30")));
    EXPECT_EQ(b.cal.DGain, 45);
    EXPECT_TRUE(s.gainLeft(Gain::D, QStringLiteral("37")));
    EXPECT_EQ(b.cal.DGain, 37);
    EXPECT_EQ(gainRangeText(Gain::D), QStringLiteral("Valid Range is 37 to 99"));

    // Non-numeric text and zero are both refused, and FlowHiReal stays 100.
    EXPECT_FALSE(s.calLeft(CalField::FlowHiReal, QStringLiteral("abc")));
    EXPECT_FALSE(s.calLeft(CalField::FlowHiReal, QStringLiteral("0")));
    EXPECT_FLOAT_EQ(b.cal.FlowHiReal, 100);
    EXPECT_TRUE(s.calLeft(CalField::DeprHiCount, QStringLiteral("2300")));
    // Counts are shown with a leading space.
    EXPECT_EQ(s.calText(CalField::DeprHiCount), QStringLiteral(" 2300"));

    EXPECT_EQ(resolutionOf(true, false), 0);
    EXPECT_EQ(resolutionOf(false, true), 2);
    EXPECT_EQ(resolutionOf(false, false), 1);
}

TEST(BenchSetup, CancelAfterAUnitChangePutsEverythingBack)
{
    Bench b;
    b.st.units.CarbInHg = true;
    // A snapshot of the calibration, compared after cancel.
    const SensorCalibration before = b.cal;
    BenchSetupSession s(b.st, b.cal, b.active, b.benchPath);
    EXPECT_TRUE(s.shownUnits.CarbInHg); // the stored setting is shown
    s.shownUnits.UnitSystem = kFullMetricCmm;
    s.shownUnits.CarbInHg = false;
    s.applyShownUnits();
    s.chosenKind = 2;
    EXPECT_TRUE(s.gainLeft(Gain::P, QStringLiteral("50")));
    b.st.targetDepression = 10; // the motor test's setpoint
    b.st.project.FlwDec = 2;
    // After cancel, target depression is 28 and FlwDec is 0, although both were changed outside
    // the session. Units, active bench and sensor calibration return to their opening values.
    s.cancel();
    EXPECT_FLOAT_EQ(b.st.targetDepression, 28);
    EXPECT_EQ(b.st.project.FlwDec, 0);
    EXPECT_EQ(b.st.units.UnitSystem, kEnglish);
    EXPECT_TRUE(b.st.units.CarbInHg);
    EXPECT_EQ(b.st.ActiveBenchID, 31);
    EXPECT_TRUE(b.cal == before);
}

TEST(BenchSetup, AFailedWriteKeepsTheWindowsValuesAndTheProgramsAlone)
{
    Bench b;
    BenchSetupSession s(b.st, b.cal, b.active, b.benchPath);
    s.shownUnits.UnitSystem = kHalfMetric;
    QFile blocker(b.root.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder should be
    blocker.close();
    QString error;
    // ok returns false with an error message, and AppState keeps English units, so nothing is
    // applied when the file cannot be written.
    EXPECT_FALSE(s.ok(b.root.file("blocker/Tarvik.cal"), &error));
    EXPECT_EQ(b.st.units.UnitSystem, kEnglish);
    EXPECT_FALSE(error.isEmpty());
}

TEST(BenchSetup, CursorLinesStayWhereTheyWere)
{
    CursorLines c;
    c.LftLine = 0.2f;
    Units from, to;
    to.UnitSystem = kHalfMetric;
    // A 0.2-inch lift cursor becomes 5.08 in half-metric (0.2 × 25.4), while an L/D cursor is a
    // ratio and stays at 0.2.
    EXPECT_NEAR(rescaleCursor(c, kXLift, from, to).LftLine, 5.08f, 1e-4);
    EXPECT_FLOAT_EQ(rescaleCursor(c, kXLOverD, from, to).LftLine, 0.2f);
}

TEST(BenchSetup, MotorBytes)
{
    SensorCalibration cal = DefaultSensorCalibration();
    cal.HardwareVer = 8;
    // With power level 50, the start command is 11 bytes, and bytes 7 to 9 must equal the power
    // level command for 50.
    const QByteArray start = motorStartBytes(cal, 50, 28, 0);
    ASSERT_EQ(start.size(), 11);
    EXPECT_EQ(uint8_t(start[0]), 138);
    EXPECT_EQ(uint8_t(start[1]), 82 + 172);
    EXPECT_EQ(uint8_t(start[2]), 141);
    EXPECT_EQ(uint8_t(start[4]), 139);
    EXPECT_EQ(uint8_t(start[6]), 142);
    EXPECT_EQ(start.mid(7, 3), powerLevelCommand(50));
    EXPECT_EQ(uint8_t(start[10]), 129);
    EXPECT_EQ(motorStopBytes(8), QByteArray("\x82\x8f"));
    // Versions 10 and 5 give the same stop bytes.
    EXPECT_EQ(motorStopBytes(10), motorStopBytes(5));

    cal.PGain = 5; // out of range: all three reset first
    const QByteArray reset = motorStartBytes(cal, 0, 28, 0);
    EXPECT_EQ(cal.PGain, 82);
    EXPECT_EQ(cal.YGain, 42);
    // The command built after the reset uses the reset gains.
    EXPECT_EQ(uint8_t(reset[5]), 42 + 175);
}

TEST(SensorMonitor, ALostReplyIsAskedForAgainSoonerByVersion)
{
    struct Case {
        int version, ticks;
    };
    // After one frame, ticks with no reply are counted until tick returns true. The count depends
    // on version: 3 for 4, 11 for 2, 5 for 8, and 21 for both 5 and 10.
    for (const Case& k : { Case { 4, 3 }, Case { 2, 11 }, Case { 5, 21 }, Case { 10, 21 }, Case { 8, 5 } }) {
        SensorMonitor m(k.version);
        m.frame({});
        int ticks = 1;
        while (!m.tick())
            ++ticks;
        EXPECT_EQ(ticks, k.ticks) << k.version;
    }
}

TEST(SensorMonitor, MeansAreOverTheSamplesReceived)
{
    // 28 then 30 gives 29. After twenty more frames of 30 the mean is exactly 30, so the first
    // sample no longer counts.
    SensorMonitor m(4);
    SensorReadings r;
    r.Depression = 28;
    r.DepressionCount = 2000;
    m.frame(r);
    EXPECT_DOUBLE_EQ(m.mean(SensorMonitor::Depression), 28);
    r.Depression = 30;
    m.frame(r);
    EXPECT_DOUBLE_EQ(m.mean(SensorMonitor::Depression), 29);
    for (int i = 0; i < 20; ++i)
        m.frame(r);
    EXPECT_DOUBLE_EQ(m.mean(SensorMonitor::Depression), 30);
    // Depression is shown with the two decimals asked for, and the count as a whole number.
    const auto t = m.texts(DefaultSensorCalibration(), Units {}, 2);
    EXPECT_EQ(t.values[SensorMonitor::Depression], QStringLiteral(" 30.00"));
    EXPECT_EQ(t.values[SensorMonitor::DeprCount], QStringLiteral(" 2000"));
}

TEST(BenchSetup, ModelCodesAndTheSF110Correction)
{
    EXPECT_EQ(benchModelCodeText(6), QStringLiteral("Dual 2\" Pipe"));
    // Code 6 maps to 2, while 5 maps to itself.
    EXPECT_EQ(effectiveModelCode(6), 2);
    EXPECT_EQ(effectiveModelCode(5), 5);

    // For kind 0's defaults, the factor rounds to 1.0000 at four places and the flow shows as
    // 153.2.
    const SF110Texts t = sf110Texts(0, defaultBenchCalRow(0), kEnglish);
    EXPECT_EQ(t.correctionFactor, QStringLiteral("1.0000"));
    EXPECT_EQ(t.calibrationFlow, QStringLiteral("153.2"));
}

TEST(BenchSetup, ModelPagesShowTheirValuesInDisplayUnits)
{
    Units half;
    half.UnitSystem = kHalfMetric;
    // 95 °F shows as 35.0 °C, and 25.4 mm parses back to 1.0 inch. Text that is not a number
    // yields no value.
    EXPECT_EQ(benchValueText(BenchValue::Temperature, 95, half), QStringLiteral("35.0"));
    EXPECT_NEAR(*benchValueFromText(BenchValue::PipeDiameter, QStringLiteral("25.4"), half), 1.0f, 1e-6);
    EXPECT_FALSE(benchValueFromText(BenchValue::Flow, QStringLiteral("x"), half));

    // Kind 3031 has as many fields as 31, and one of them is a flag at index -9 whose on value is
    // 1243.
    const auto setC = benchFields(3031);
    EXPECT_EQ(setC.size(), benchFields(31).size());
    const auto flag = std::find_if(setC.begin(), setC.end(), [](const BenchField& f) { return f.i == -9; });
    ASSERT_NE(flag, setC.end());
    EXPECT_EQ(flag->value, BenchValue::Flag);
    EXPECT_FLOAT_EQ(flag->on, 1243);
    // Kind 8 has no editable fields, only a page note.
    EXPECT_TRUE(benchFields(8).empty());
    EXPECT_FALSE(benchPageNote(8).isEmpty());
}
