// The measuring logic over the whole program on fakes: frames of the
// simulated electronics delivered to the memory sensor port, the clock and the
// timers moved by hand.
#include "MeasureRig.h"

#include "bench/SensorCalibrationFile.h"
#include "database/TestStore.h"

#include <QFileInfo>

using namespace parvane;
using namespace parvane::measure;
using testsupport::MeasureRig;

// The twelve frames fill the smoothing first. The loop holds Enter for ten frames, alternating a
// flagged repeat and a quick release and press. One row of the mean results and one testChanged
// signal is sent.
TEST(MeasureMachine, EnterHeldASecondGivesOneRowOfTheMean)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.bench.setLift(0.3);
    rig.frames(12); // the smoothing rings fill
    int changes = 0;
    QObject::connect(&rig.ctx().notifier(), &ChangeNotifier::testChanged, &rig.listener, [&] { ++changes; });
    m.keyDown(Qt::Key_Return, false, {});
    for (int i = 0; i < 10; ++i) {
        // The keyboard's repeat changes nothing, flagged or as a quick
        // release and press.
        if (i % 2) {
            m.keyDown(Qt::Key_Return, true, {});
        } else {
            m.keyUp(Qt::Key_Return, false);
            m.keyDown(Qt::Key_Return, false, {});
        }
        rig.frames(1);
    }
    m.keyUp(Qt::Key_Return, false);
    rig.frames(3);
    FlowTest& t = *m.test();
    ASSERT_EQ(t.Records(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(t.FlowData(1, 1), 0.3, 1e-4);
    // Field 4 holds exactly the 28 setpoint after correction, while field 5 is only near 28.
    EXPECT_FLOAT_EQ(t.FlowData(1, 4), 28.0f); // corrected to the setpoint
    EXPECT_NEAR(t.FlowData(1, 5), 28.0, 0.05);
    EXPECT_NEAR(t.FlowData(1, 2), rig.bench.flowCfm(), rig.bench.flowCfm() * 0.02) << t.FlowData(
        1, 37) << " " << t.FlowData(1, 36) << " " << rig.bench.flowPercent() << " " << rig.bench.range();
    EXPECT_EQ(m.lastRow(), 1);
    EXPECT_EQ(m.row(), 2);
    // After row 1 the highlight moves to row 2. Row 1's cell in grid column 2 shows the lift.
    EXPECT_EQ(rig.grid.HLRow(), 2);
    EXPECT_EQ(rig.grid.TextMatrix(1, 2).trimmed(), "0.3000");
}

// A lift of 0.3 in with a 1.5 in valve shows as 0.3 / 1.5 = 0.2000 in the grid, but the test
// stores 0.3.
TEST(MeasureMachine, AnLDLiftIsShownAsARatioAndStoredInInches)
{
    MeasureRig rig;
    rig.st().CurrentCondition.UseLDRatio = true;
    rig.st().CurrentCondition.HeadIntake.VDia = 1.5f;
    rig.st().CurrentCondition.IsIntake = true;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.bench.setLift(0.3);
    rig.recordRow();
    EXPECT_NEAR(m.test()->FlowData(1, 1), 0.3, 1e-4);
    EXPECT_EQ(rig.grid.TextMatrix(1, 2).trimmed(), "0.2000");
}

// With method 2 and two samples, a row is recorded on the second frame after the press. Holding
// the key adds no more rows, and a new press records again two frames later.
TEST(MeasureMachine, MethodTwoRecordsOncePerPress)
{
    MeasureRig rig;
    rig.st().project.MRMthd = 2;
    rig.st().project.MRSmpls = 2;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.frames(10);
    m.keyDown(Qt::Key_Return, false, {});
    rig.frames(1);
    EXPECT_EQ(m.test()->Records(), 0);
    rig.frames(1);
    EXPECT_EQ(m.test()->Records(), 1);
    rig.frames(6);
    EXPECT_EQ(m.test()->Records(), 1);
    m.keyUp(Qt::Key_Return, false);
    rig.frames(1);
    m.keyDown(Qt::Key_Return, false, {});
    rig.frames(2);
    m.keyUp(Qt::Key_Return, false);
    EXPECT_EQ(m.test()->Records(), 2);
}

// With MRSmpls = 0 the first frame after the press records a row, as one sample would.
TEST(MeasureMachine, SamplesBelowOneCountAsOne)
{
    MeasureRig rig;
    rig.st().project.MRMthd = 2;
    rig.st().project.MRSmpls = 0;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.frames(10);
    m.keyDown(Qt::Key_Return, false, {});
    rig.frames(1);
    EXPECT_EQ(m.test()->Records(), 1);
}

// The stored test already has 40 rows, so recording starts at row 41. That row is refused with
// kTooManyReadings and a beep, and the test keeps its 40 rows.
TEST(MeasureMachine, TheFortyFirstReadingIsRefusedAndAStoredTestGoesOnAfterItsRows)
{
    MeasureRig rig;
    FlowTest& stored = rig.storedTest(40);
    MeasureMachine& m = rig.machine();
    m.EditOldTest(stored);
    EXPECT_EQ(m.lastRow(), 40);
    EXPECT_EQ(m.row(), 41);
    rig.recordRow();
    EXPECT_EQ(stored.Records(), 40);
    EXPECT_TRUE(rig.fp.prompter->texts().contains(kTooManyReadings));
    EXPECT_GE(rig.fp.prompter->beeps, 1);
}

TEST(MeasureMachine, ANewTestStartsAtRowOne)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    for (int i = 0; i < 3; ++i)
        rig.recordRow();
    ASSERT_EQ(m.test()->Records(), 3);
    rig.fp.prompter->answers = { Answer::Yes };
    // Answer Yes saves the three-row test, and the next test starts empty at lastRow 0.
    m.NewTestCommand();
    EXPECT_EQ(m.lastRow(), 0);
    rig.recordRow();
    EXPECT_EQ(m.test()->Records(), 1);
}

// The single range flow of 35.7 is far below what a lift of 0.6 gives. With the motors running and
// depression 28 at or below the target of 30, the over-range stop appears once.
TEST(MeasureMachine, NoOverRangeStopWithinTenSecondsOfTheLast)
{
    MeasureRig rig;
    rig.st().CurrentCondition.Kind = testkind::ByDepression;
    rig.bench.settings().rangeFlows = { 35.7 };
    rig.bench.setLift(0.6); // far beyond range 1
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    m.motorsRunning = true;
    rig.st().targetDepression = 30; // the depression (28) is at or below it
    auto stops = [&] { return rig.fp.prompter->texts().count(kOverRange); };
    rig.frames(2);
    EXPECT_GT(m.readings().FlowReading, 100) << m.readings().Range;
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(m.display().flow.caption, " Flow  ! Over Range ! ");
    // Fifty frames of 0.1 s each (5 s) bring no second stop. Sixty more (11 s in all) do.
    rig.frames(50, 0.1); // 5 s
    EXPECT_EQ(stops(), 1);
    rig.frames(60, 0.1);
    EXPECT_EQ(stops(), 2);
}

TEST(MeasureMachine, ThreeWatchdogExpiriesReopenThePort)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    const int opens = rig.com().openCount();
    // After 21 × 3 = 63 watchdog calls the port is closed, and it is reopened once after the
    // scheduler advances 150. The timeout count then returns to 0.
    for (int i = 0; i < 21 * 3; ++i)
        m.onWatchdog();
    EXPECT_FALSE(rig.com().isOpen());
    rig.scheduler().advance(150);
    EXPECT_TRUE(rig.com().isOpen());
    EXPECT_EQ(rig.com().openCount(), opens + 1);
    EXPECT_EQ(m.timeouts(), 0);
}

TEST(MeasureMachine, TheWatchdogLeavesAPortAnotherWindowOwns)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    // Once the setup owner holds the port, the same 63 watchdog calls leave it open.
    rig.fp.program->sensorIO()->OpenSensorComPort(SensorOwners::kSetup, true, 0);
    for (int i = 0; i < 21 * 3; ++i)
        m.onWatchdog();
    EXPECT_TRUE(rig.com().isOpen());
}

class GarbledFrames : public ::testing::TestWithParam<int> { };

// For each hardware version, one damaged frame is counted as dropped and leaves the depression and
// flow readings as they were.
TEST_P(GarbledFrames, ChangeNothing)
{
    MeasureRig rig(GetParam());
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.bench.setLift(0.3);
    rig.frames(12);
    const SensorReadings before = m.readings();
    ASSERT_GT(before.FlowReading, 10);
    rig.st().targetDepression = 30; // a reading corrected again would show it
    const uint64_t dropped = rig.fp.program->sensorIO()->stats().dropped;
    rig.damagedFrame();
    ASSERT_EQ(rig.fp.program->sensorIO()->stats().dropped, dropped + 1);
    EXPECT_FLOAT_EQ(m.readings().Depression, before.Depression);
    EXPECT_FLOAT_EQ(m.readings().FlowReading, before.FlowReading);
}

// Version 4 counts; version 5 corrects each new frame's reading to the setpoint.
INSTANTIATE_TEST_SUITE_P(ByVersion, GarbledFrames, ::testing::Values(4, 5));

// On version 5 with no setpoint, the flow reading stays near the bench's own percentage.
TEST(MeasureMachine, FlowComReadingIsLeftAloneWithoutASetpoint)
{
    MeasureRig rig(5);
    rig.st().targetDepression = 0;
    rig.bench.setLift(0.3);
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.frames(5);
    ASSERT_NE(m.readings().ReadingStatus, 0);
    EXPECT_NEAR(m.readings().FlowReading, rig.bench.flowPercent(), 0.5);
}

// With PitotPerLift at 14 only twelve sub-readings are taken before row 2 comes up. The 123 placed
// at field 20 survives, while field 19 gets a reading.
TEST(MeasureMachine, PitotSubReadingsStopAtTwelve)
{
    MeasureRig rig;
    rig.st().CurrentCondition.PitotPerLift = 14;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.bench.setLift(0.2);
    rig.recordRow();
    m.test()->setFlowData(1, 20, 123.0f);
    for (int i = 0; i < 12; ++i)
        rig.recordRow();
    EXPECT_EQ(m.row(), 2); // on to the next row after the twelfth
    EXPECT_FLOAT_EQ(m.test()->FlowData(1, 20), 123.0f);
    EXPECT_GT(m.test()->FlowData(1, 19), 0.0f);
}

// Hardware version, and whether zero tracking is expected on it.
struct ZeroCase {
    int hardware;
    bool tracks;
};
class ZeroTracking : public ::testing::TestWithParam<ZeroCase> { };

// The stored zeros are 980 low and 3190 high. The file is removed first so that its existence
// shows a write. Forty frames 1 s apart at zero lift and depression move the low count only where
// tracking is expected, and the 2210 span is kept.
TEST_P(ZeroTracking, MovesTheZerosOnlyWhereTheElectronicsReportCounts)
{
    const ZeroCase c = GetParam();
    MeasureRig rig(c.hardware);
    SensorCalibration& cal = rig.fp.program->sensorCalibration();
    cal.FlowLowCount = 980;
    cal.FlowHiCount = 3190;
    const QString file = rig.st().DataRoot + QLatin1String(kSensorCalibrationFileName);
    QFile::remove(file);
    rig.bench.setLift(0);
    rig.bench.settings().fixedDepression = 0;
    rig.bench.setDepression(0);
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.frames(40, 1.0);
    EXPECT_NE(m.readings().ReadingStatus, 0); // the frames were read
    EXPECT_EQ(cal.FlowLowCount != 980, c.tracks);
    EXPECT_EQ(cal.FlowHiCount - cal.FlowLowCount, 3190 - 980); // the span is kept
    EXPECT_EQ(QFileInfo::exists(file), c.tracks);
}

INSTANTIATE_TEST_SUITE_P(ByVersion, ZeroTracking,
    ::testing::Values(ZeroCase { 4, true }, ZeroCase { 12, false }),
    [](const ::testing::TestParamInfo<ZeroCase>& i) { return "Version" + std::to_string(i.param.hardware); });

// `root` = sqrt(28 / 27.8). With setpoint 28 and band 0.5, depression 27.8 lies within the band
// and 26 does not. Bench code 2 scales flowReading by `root`, codes 35 and 10 by 28 / 27.8, and
// codes 8 and 9 only set the test pressure. Code 122 scales flow when the incoming test pressure
// is inside the band. A depression of 0 leaves everything unchanged.
TEST(MeasureMachine, CorrectionToTheSetpoint)
{
    struct Case {
        int bench;
        float depression;
        SetpointCorrection in;
        SetpointCorrection out;
    };
    const float root = std::sqrt(28.0f / 27.8f);
    const Case cases[] = {
        { 2, 27.8f, { 100, 50, 0 }, { 100, 50 * root, 28 } }, // square root
        { 35, 27.8f, { 100, 50, 0 }, { 100, 50 * 28 / 27.8f, 28 } }, // linear
        { 10, 27.8f, { 100, 50, 0 }, { 100, 50 * 28 / 27.8f, 28 } }, // brand 3, linear
        { 8, 20.0f, { 100, 50, 26 }, { 100, 50, 28 } }, // always the setpoint
        { 9, 27.8f, { 100, 50, 26 }, { 100, 50, 28 } },
        { 122, 27.0f, { 100, 50, 27.8f }, { 100 * root, 50, 28 } }, // actual flow
        { 122, 27.0f, { 100, 50, 26.0f }, { 100, 50, 26 } }, // outside the band
        { 2, 26.0f, { 100, 50, 0 }, { 100, 50, 26 } }, // outside the band
        { 2, 0.0f, { 100, 50, 0 }, { 100, 50, 0 } },
    };
    for (const Case& c : cases) {
        const SetpointCorrection r = correctToSetpoint(c.bench, c.in, c.depression, 28, 0.5f);
        EXPECT_FLOAT_EQ(r.flow, c.out.flow) << c.bench;
        EXPECT_FLOAT_EQ(r.flowReading, c.out.flowReading) << c.bench;
        EXPECT_FLOAT_EQ(r.testPressure, c.out.testPressure) << c.bench;
    }
}

namespace {

enum class Change { None, Yes, No, Cancel };
struct LeaveCase {
    bool stored;
    Change change;
    // Whether the list count is unchanged after leaving. A new test that is dropped lowers it.
    bool inList; // the test stays in its list
    int savedRows; // rows in the database afterwards (-1: not stored)
    bool closes;
};

} // namespace

std::string leaveCaseName(const ::testing::TestParamInfo<LeaveCase>& i)
{
    static const char* const names[] = { "Unchanged", "Yes", "No", "Cancel" };
    return std::string(i.param.stored ? "Stored" : "New") + names[int(i.param.change)];
}

class Leaving : public ::testing::TestWithParam<LeaveCase> { };

// A change here is one recorded row, and the answer queued for the save question follows from
// Change. Leave returns whether the window closes.
TEST_P(Leaving, ListBeingEditedDatabaseAndWindow)
{
    const LeaveCase c = GetParam();
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    FlowTest* t = nullptr;
    if (c.stored) {
        t = &rig.storedTest(2, true);
        m.EditOldTest(*t);
    } else {
        ASSERT_TRUE(m.NewTest());
        t = m.test();
    }
    ASSERT_TRUE(t->BeingEdited);
    if (c.change != Change::None)
        rig.recordRow();
    if (c.change == Change::Yes)
        rig.fp.prompter->answers = { Answer::Yes };
    else if (c.change == Change::No)
        rig.fp.prompter->answers = { Answer::No };
    else if (c.change == Change::Cancel)
        rig.fp.prompter->answers = { Answer::Cancel };
    const int32_t kind = t->Condition.Kind;
    const int before = rig.st().LoadedHeadTests.count();
    const bool closes = m.Leave();
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(rig.fp.prompter->texts().contains(kSaveQuestion), c.change != Change::None);
    const bool inList = rig.st().LoadedHeadTests.count() == before;
    EXPECT_EQ(inList, c.inList);
    (void)kind;
    if (inList) {
        // Closing clears the test's mark, while a Cancel that keeps the window open leaves it
        // marked.
        EXPECT_EQ(t->BeingEdited, !c.closes);
        // The stored test starts with 2 rows in the database. Yes adds the recorded one (3), and
        // No keeps 2. A new test saved with Yes has 1.
        if (c.savedRows >= 0) {
            FlowTest back;
            back.TestID = t->TestID;
            ASSERT_TRUE(database::ReadTest(back, rig.st().databaseFile));
            EXPECT_EQ(back.Records(), c.savedRows);
        } else {
            EXPECT_FALSE(t->InDB);
        }
        if (!c.closes) {
            // A window that stays open shows the last row's number in grid column 1.
            EXPECT_EQ(rig.grid.TextMatrix(int16_t(t->Records()), 1), QString::number(t->Records()));
        }
    }
    if (c.closes) {
        // Once the window closes, the port is shut after the scheduler advances 1000.
        rig.scheduler().advance(1000);
        EXPECT_FALSE(rig.com().isOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(NewOrStored, Leaving,
    ::testing::Values(LeaveCase { false, Change::None, false, -1, true },
        LeaveCase { false, Change::Yes, true, 1, true }, LeaveCase { false, Change::No, false, -1, true },
        LeaveCase { false, Change::Cancel, true, -1, false }, LeaveCase { true, Change::None, true, 2, true },
        LeaveCase { true, Change::Yes, true, 3, true }, LeaveCase { true, Change::No, true, 2, true },
        LeaveCase { true, Change::Cancel, true, 2, false }),
    leaveCaseName);

// Cancel keeps the current test, its mark, the watchdog and the open port.
TEST(MeasureMachine, NewTestCancelKeepsPortWatchdogAndTest)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    FlowTest* first = m.test();
    rig.recordRow();
    rig.fp.prompter->answers = { Answer::Cancel };
    m.NewTestCommand();
    EXPECT_EQ(m.test(), first);
    EXPECT_TRUE(m.watchdogRunning());
    EXPECT_TRUE(m.ownsPort());
    EXPECT_TRUE(rig.com().isOpen());
    EXPECT_TRUE(first->BeingEdited);

    // No: the unsaved test leaves its list, the next one takes its place.
    rig.fp.prompter->answers = { Answer::No };
    const int count = rig.st().LoadedHeadTests.count();
    // Answer No drops the unsaved test and adds an empty new one, so the list count ends where it
    // began.
    m.NewTestCommand();
    EXPECT_EQ(rig.st().LoadedHeadTests.count(), count);
    EXPECT_NE(m.test(), nullptr);
    EXPECT_EQ(m.test()->Records(), 0);
}

// The database path points into a folder that does not exist, so the save fails and Leave returns
// false. The test keeps its row and is not in the database.
TEST(MeasureMachine, AFailedSaveKeepsWindowAndTest)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.recordRow();
    rig.st().databaseFile = rig.st().DataRoot + "no such folder/tests.db";
    rig.fp.prompter->answers = { Answer::Yes };
    EXPECT_FALSE(m.Leave());
    ASSERT_NE(m.test(), nullptr);
    EXPECT_EQ(m.test()->Records(), 1);
    EXPECT_FALSE(m.test()->InDB);
}

// Row 5 lies beyond the two recorded rows, so the delete only beeps. Deleting row 1 leaves one row
// and counts one deleted row.
TEST(MeasureMachine, DeletingARowBeyondTheRecordedOnesBeeps)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.recordRow();
    rig.recordRow();
    rig.grid.setHLRow(5);
    const int beeps = rig.fp.prompter->beeps;
    m.DeleteHighlightedRow();
    EXPECT_EQ(rig.fp.prompter->beeps, beeps + 1);
    rig.grid.setHLRow(1);
    m.DeleteHighlightedRow();
    EXPECT_EQ(m.test()->Records(), 1);
    EXPECT_EQ(m.lastRow(), 1);
    EXPECT_EQ(m.deletedRows(), 1);
}

// Values from 0 to 3 s are stored in sensorDelay. Values of 3.5 and -0.1 each beep once and leave
// the stored 1.5.
TEST(MeasureMachine, HalvardFixTakesZeroToThreeSeconds)
{
    MeasureRig rig;
    MeasureMachine& m = rig.machine();
    EXPECT_TRUE(m.setHalvardFix(1.5));
    EXPECT_FLOAT_EQ(rig.st().sensorDelay, 1.5f);
    const int beeps = rig.fp.prompter->beeps;
    EXPECT_FALSE(m.setHalvardFix(3.5));
    EXPECT_FALSE(m.setHalvardFix(-0.1));
    EXPECT_EQ(rig.fp.prompter->beeps, beeps + 2);
    EXPECT_FLOAT_EQ(rig.st().sensorDelay, 1.5f);
}

TEST(MeasureMachine, DisplaysRefreshByInterval)
{
    MeasureRig rig;
    // A DspIntv of -1 refreshes the displays on every frame, so twelve frames are enough for them
    // to show the lift and depression.
    rig.st().project.DspIntv = -1; // every frame
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    rig.bench.setLift(0.25);
    rig.frames(12);
    EXPECT_EQ(m.display().lift.text.trimmed(), "0.2500");
    EXPECT_NEAR(m.display().depression.text.toDouble(), 28.0, 0.03);
    EXPECT_TRUE(m.display().flow.below.endsWith("%"));
}

// On version 5 a range key is written only once the paced queue runs, here after the scheduler
// advances 2000.
TEST(MeasureMachine, RangeKeysOnFlowComGoThroughThePacedQueue)
{
    MeasureRig rig(5);
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    ASSERT_TRUE(rig.com().isOpen());
    rig.com().takeWritten();
    m.keyDown(Qt::Key_3, false, {});
    rig.scheduler().advance(2000);
    EXPECT_TRUE(rig.com().takeWritten().contains(QByteArray("\x02\x05\x12"
                                                            "3"
                                                            "\x03",
        5)));
    const int beeps = rig.fp.prompter->beeps;
    // Of the next three keys only the 7 beeps, and none of them writes a frame carrying the byte
    // that the key 3 frame carried.
    m.keyDown(Qt::Key_7, false, {}); // above the bench's six ranges
    m.keyDown(Qt::Key_I, false, {}); // already on the intake side
    m.keyDown(Qt::Key_4, false, Qt::ControlModifier);
    rig.scheduler().advance(2000);
    EXPECT_EQ(rig.fp.prompter->beeps, beeps + 1);
    const QByteArray after = rig.com().takeWritten();
    EXPECT_FALSE(after.contains('\x12')) << after.toHex().toStdString();
}

// The first machine moves the Swirl column to position 2 and leaves. It is destroyed when its
// block ends, and a later machine on a new grid finds Swirl at position 2 with its header in row
// 0.
TEST(MeasureMachine, AMovedColumnKeepsItsPlaceInTheNextWindow)
{
    MeasureRig rig;
    {
        MeasureMachine m(rig.ctx(), rig.fp.program->benchServices());
        m.setGrid(&rig.grid);
        ASSERT_TRUE(m.NewTest());
        int16_t from = int16_t(m.sheet().positionOf(sheetcol::Swirl));
        int16_t to = 2;
        m.sheet().onColumnMove(from, to);
        ASSERT_TRUE(m.Leave());
    }
    tabulo::TabuloGrid grid;
    MeasureMachine next(rig.ctx(), rig.fp.program->benchServices());
    next.setGrid(&grid);
    ASSERT_TRUE(next.NewTest());
    EXPECT_EQ(next.sheet().positionOf(sheetcol::Swirl), 2);
    EXPECT_EQ(grid.TextMatrix(0, 2).trimmed(), "SWIRL");
}

TEST(MeasureMachine, AZeroThatCannotBeWrittenIsToldOnce)
{
    MeasureRig rig;
    // A folder that cannot be: a file stands where it would be.
    QFile blocker(rig.root.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.st().DataRoot = blocker.fileName() + "/";
    SensorCalibration& cal = rig.fp.program->sensorCalibration();
    rig.bench.settings().fixedDepression = 0;
    rig.bench.setDepression(0);
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    const size_t before = rig.fp.prompter->shown.size();
    // Each of the three rounds resets the low count to 980 so that tracking tries to write again.
    // Only one message is added to the prompter in all.
    for (int i = 0; i < 3; ++i) {
        cal.FlowLowCount = 980; // each round finds a zero to move
        rig.frames(25, 1.0);
    }
    EXPECT_NE(cal.FlowLowCount, 980);
    EXPECT_EQ(rig.fp.prompter->shown.size(), before + 1);
}
