// The automatic tests run to their ends against the simulated bench.
#include "ActuatorRig.h"

using namespace parvane;
using namespace parvane::measure;
using benchsim::Port;
using testsupport::ActuatorRig;
using testsupport::logged;

namespace {

// Searches the filtered log that logged() builds: only entries on the given port count, and
// "request" and "repeat" entries are dropped first, so this matches a named command by its exact
// text.
bool hasLogged(const benchsim::Device& d, Port port, const std::string& what)
{
    const auto log = logged(d, port);
    return std::find(log.begin(), log.end(), what) != log.end();
}

} // namespace

// Hardware 6 is not 9, so the rig puts the motor controller on the sensor port and every command
// below is looked for in the sensor-port log. Three list lifts should give exactly three rows, one
// per lift.
TEST(AutoTestSequence, ByLiftOnCompanionRecordsEachLiftOnce)
{
    ActuatorRig rig(6, 2);
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.1f, 0.2f, 0.3f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    // StartTest changes the state at once, before any slice runs. The ASSERT stops the test rather
    // than letting it run on from a wrong state.
    ASSERT_EQ(m.state, 15);
    // A watchdog tick between the last sample and its recording leaves the
    // row where it is.
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 24; }, 60));
    // Calls the watchdog's work directly, twice, with no slice in between, so nothing else can
    // move the state before the check.
    m.hooks().stateTick();
    m.hooks().stateTick();
    EXPECT_EQ(m.state, 24);
    // Each second of budget is 100 slices of 10 ms, so 120 s allows at most 12000 slices.
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 120));
    const FlowTest& t = *m.test();
    ASSERT_EQ(t.Records(), 3);
    // Row r holds its list lift in column 1; for example row 2 holds 0.2. The 0.0009 tolerance is
    // far below the 0.1 spacing, so a row holding its neighbour's lift fails.
    for (int r = 1; r <= 3; ++r)
        EXPECT_NEAR(t.FlowData(r, 1), 0.1 * r, 0.0009) << r;
    EXPECT_NEAR(rig.bench.lift(), 0, 0.0009); // back at the start
    EXPECT_FALSE(rig.bench.motorsRunning());
    EXPECT_FALSE(m.motorsRunning);
    EXPECT_TRUE(hasLogged(rig.device, Port::Sensor, "motor start"));
    EXPECT_TRUE(hasLogged(rig.device, Port::Sensor, "stop valve"));
    EXPECT_TRUE(hasLogged(rig.device, Port::Sensor, "end of automatic test"));
}

// The zero third entry ends the list, so the 0.3 after it is never measured.
TEST(AutoTestSequence, AThirdLiftOfZeroEndsAfterTwoRows)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.05f, 0.1f, 0, 0.3f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 120));
    EXPECT_EQ(m.test()->Records(), 2);
    EXPECT_NEAR(rig.bench.lift(), 0, 0.0009);
    EXPECT_FALSE(rig.bench.motorsRunning());
}

// Both settings go on the current condition before open(), which writes its lifts into that same
// condition before NewTest. The list value is a ratio: 0.05 × diameter 2.0 = 0.1 in. The bench is
// expected at 0.1 by state 21, and the row stores 0.1 rather than 0.05.
TEST(AutoTestSequence, AnLDListOpensToInchesAndStoresInches)
{
    ActuatorRig rig;
    TestCondition& c = rig.st().CurrentCondition;
    c.UseLDRatio = true;
    c.setValveDiameter(2.0f);
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.05f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 21; }, 60));
    EXPECT_NEAR(rig.bench.lift(), 0.1, 0.0009);
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 60));
    EXPECT_NEAR(m.test()->FlowData(1, 1), 0.1, 0.0009);
}

// A second StartTest while the sequence is in state 22 acts as a stop. It goes to state 25 at
// once, drives the valve back to zero, stops the motors and leaves no row.
TEST(AutoTestSequence, StartTestWhileStabilizingDrivesTheValveBack)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.15f, 0.3f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 22; }, 60));
    seq.StartTest();
    EXPECT_EQ(m.state, 25);
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 60));
    EXPECT_FALSE(rig.bench.motorsRunning());
    EXPECT_NEAR(rig.bench.lift(), 0, 0.0009);
    EXPECT_EQ(m.test()->Records(), 0);
}

// At 100 steps per second the close from 0.5 is slow enough to catch in the middle. The wait needs
// state 17 and more than 50 closing steps still pending, shown as negative.
TEST(AutoTestSequence, StoppingAClosingMoveReturnsToTheStart)
{
    ActuatorRig rig;
    rig.bench.setLift(0.5);
    rig.bench.settings().valveStepsPerSecond = 100;
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.2f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 17 && rig.bench.valveStepsPending() < -50; }, 30));
    seq.StartTest(); // stops with closing steps still pending
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 60));
    // The steps left are those of the last frame before "T" arrived: a few
    // steps at most, where subtracting them the wrong way doubled them.
    EXPECT_NEAR(rig.bench.lift(), 0.5, 0.005);
}

// The first run stops after one row, and that row is then deleted. The restart must carry on with
// the second list lift, 0.1, as the new row 1, rather than measure 0.05 again.
TEST(AutoTestSequence, ARestartAfterADeletedRowGoesOnWithTheNextLift)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.05f, 0.1f, 0.15f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return m.test()->Records() == 1; }, 60));
    seq.StartTest(); // stop after the first row
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 60));
    rig.grid.setHLRow(1);
    m.DeleteHighlightedRow();
    ASSERT_EQ(m.deletedRows(), 1);
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return m.lastRow() == 1; }, 60));
    EXPECT_NEAR(m.test()->FlowData(1, 1), 0.1, 0.0009);
}

// In depression mode the list values are setpoints, stored in column 5. StartTest puts the machine
// in state 29 at once, with no slice run.
TEST(AutoTestSequence, ByDepressionStepsThroughTheListWithoutRepeatingADeletedRow)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByDepression, { 10, 20, 30, 40 });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    EXPECT_EQ(m.state, 29);
    ASSERT_TRUE(rig.runUntil([&] { return m.lastRow() == 2; }, 60));
    // The operator deletes row 1 while the sequence runs on.
    rig.grid.setHLRow(1);
    // The delete runs with the machine in state 0, and the sequence is then put back in state 28
    // to go on.
    m.state = 0;
    m.DeleteHighlightedRow();
    m.state = 28;
    // Row 1 (setpoint 10) is gone and not measured again, so the three rows left hold 20, 30 and
    // 40, each within 0.6.
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 120));
    const FlowTest& t = *m.test();
    ASSERT_EQ(t.Records(), 3);
    EXPECT_NEAR(t.FlowData(1, 5), 20, 0.6);
    EXPECT_NEAR(t.FlowData(2, 5), 30, 0.6);
    EXPECT_NEAR(t.FlowData(3, 5), 40, 0.6);
    rig.run(1);
    EXPECT_FALSE(rig.bench.motorsRunning());
}

// Per the table, rows form groups of 1 row for one venturi, 3 rows for two, and 5 rows for four or
// any other count. Group g takes lift g. For example, with two venturis row 7 is in group 3,
// giving 30. With one venturi row 7 is in group 7, past the sixth, giving 0 even though lift 7
// holds 70.
TEST(AutoTestSequence, CarburetorSetpointsFollowTheVenturiGroups)
{
    TestCondition c;
    for (int i = 1; i <= 7; ++i)
        c.setLift(i, float(10 * i));
    c.setLift(2, 250); // above 210: sent as 210
    struct Case {
        int venturis;
        int row;
        float setpoint;
    } cases[] = {
        { 1, 1, 10 }, { 1, 2, 210 }, { 1, 3, 30 }, { 2, 3, 10 }, { 2, 4, 210 }, { 2, 7, 30 }, { 4, 5, 10 },
        { 4, 6, 210 }, { 3, 6, 210 }, // other counts count as 4
        { 0, 11, 30 }, { 1, 7, 0 }, // past the sixth group
    };
    for (const Case& k : cases) {
        c.CarbVenturis = int16_t(k.venturis);
        EXPECT_FLOAT_EQ(carbSetpoint(c, k.row), k.setpoint) << k.venturis << " " << k.row;
    }
}

// Row 1's column 5 is checked against lifts 5 and 9 (20 to 24), and row 2's against lifts 6 and 10
// (30 to 34). Both ends pass, and 0.01 past either end fails.
TEST(AutoTestSequence, TheSiteVerdictAtItsLimits)
{
    FlowTest t;
    t.Condition.setLift(5, 20);
    t.Condition.setLift(9, 24);
    t.Condition.setLift(6, 30);
    t.Condition.setLift(10, 34);
    t.setRecords(2);
    struct Case {
        float d1, d2;
        bool pass;
    } cases[] = {
        { 20, 30, true },
        { 24, 34, true },
        { 19.99f, 30, false },
        { 24.01f, 30, false },
        { 22, 29.99f, false },
        { 22, 34.01f, false },
    };
    for (const Case& c : cases) {
        t.setFlowData(1, 5, c.d1);
        t.setFlowData(2, 5, c.d2);
        EXPECT_EQ(marlundPass(t), c.pass) << c.d1 << " " << c.d2;
    }
}

// The installation name is set before open() so this sequence runs. The list holds power levels 40
// and 50 in entries 1 and 2, and each row's limits in entries 5/9 and 6/10, wide enough (0.1 to
// 200) to pass.
TEST(AutoTestSequence, TheSiteSequenceRunsOnPowerLevelAndGivesItsVerdict)
{
    ActuatorRig rig;
    rig.st().InstallationCustomer = QStringLiteral("Marlund");
    // Power levels 1..2, then the limits of rows 1 and 2 at 5, 6, 9 and 10.
    AutoTestSequence& seq = rig.open(testkind::ByDepression, { 40, 50, 0, 0, 0.1f, 0.1f, 0, 0, 200, 200 });
    MeasureMachine& m = rig.machine();
    std::optional<bool> verdict;
    seq.onVerdict = [&](bool pass) { verdict = pass; };
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return verdict.has_value(); }, 120));
    EXPECT_TRUE(*verdict);
    EXPECT_TRUE(hasLogged(rig.device, Port::Sensor, "power-level mode"));
    EXPECT_EQ(m.test()->Records(), 2);
    const FlowTest* first = m.test();
    // After verdictOk, the old test pointer is kept only to compare with the new one and to check
    // its InDB flag. State 29 is the same state a fresh StartTest gives in depression mode.
    seq.verdictOk(); // saved without asking, a new test, started again
    EXPECT_NE(m.test(), first);
    EXPECT_TRUE(first->InDB);
    EXPECT_TRUE(m.motorsRunning);
    EXPECT_EQ(m.state, 29);
}

TEST(AutoTestSequence, OverRangeWithTheMotorsRunningStopsWarnsAndRestarts)
{
    ActuatorRig rig;
    // A single range with a low top flow, a large valve and an open lift push the flow past 100 %
    // of that range. maxRange 1 leaves the bench no higher range.
    rig.bench.settings().rangeFlows = { 35.7 }; // one range: the flow passes 100 %
    rig.bench.settings().maxRange = 1;
    rig.bench.piece().valveDiameter = 1.8;
    rig.bench.setLift(0.4);
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.4f });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    ASSERT_TRUE(rig.runUntil([&] { return rig.fp.prompter->texts().contains(kOverRange); }, 60));
    rig.run(2);
    const auto log = logged(rig.device, Port::Sensor);
    const auto stop = std::find(log.begin(), log.end(), "motor stop");
    ASSERT_NE(stop, log.end());
    // The search starts at the stop, so the start must come after it in the log.
    EXPECT_NE(std::find(stop, log.end(), "motor start"), log.end());
    EXPECT_TRUE(m.motorsRunning);
}

TEST(AutoTestSequence, ARangeKeyWithTheMotorsRunningWaitsForTheRangeChange)
{
    // The log is cleared before open(), so the count of exactly two motor starts covers everything
    // sent from open() on. One start comes from the test's start and one from the restart after
    // the range change.
    ActuatorRig rig(5, 2);
    rig.device.clearLog();
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    rig.run(2);
    ASSERT_TRUE(rig.bench.motorsRunning());
    // A range key with the motors running does not switch at once: the machine enters state 37 and
    // reaches 38 within 5 s, showing the waiting text.
    m.rangeKey(2);
    EXPECT_EQ(m.state, 37);
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 38; }, 5));
    EXPECT_EQ(m.display().status, "Waiting for Range Change to Complete");
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 120));
    EXPECT_EQ(m.display().status, "Range change complete.  Restarting motors.");
    EXPECT_EQ(rig.bench.range(), 2);
    rig.run(1);
    const auto log = logged(rig.device, Port::Sensor);
    EXPECT_EQ(std::count(log.begin(), log.end(), "motor start"), 2);
    EXPECT_NE(std::find(log.begin(), log.end(), "range 2"), log.end());
}

TEST(AutoTestSequence, ACarburetorTestStepsTheSetpointPerGroupOfBarrels)
{
    ActuatorRig rig;
    // Two venturis make groups of three rows, so each setpoint (target depression) in the list is
    // held for three recorded rows.
    rig.st().CurrentCondition.CarbVenturis = 2;
    AutoTestSequence& seq = rig.open(testkind::Carburetor, { 10, 20 });
    MeasureMachine& m = rig.machine();
    seq.StartTest();
    rig.run(3);
    EXPECT_EQ(m.state, 34);
    EXPECT_FLOAT_EQ(rig.st().targetDepression, 10);
    // Each row is Enter held for 0.3 s, then released, then 0.5 s for the row to be stored.
    auto recordRow = [&] {
        m.keyDown(Qt::Key_Return, false, {});
        rig.run(0.3);
        m.keyUp(Qt::Key_Return, false);
        rig.run(0.5);
    };
    for (int i = 0; i < 3; ++i)
        recordRow();
    EXPECT_FLOAT_EQ(rig.st().targetDepression, 20); // the second group of three rows
    rig.run(2);
    EXPECT_NEAR(rig.bench.setpoint(), 20, 0.01);
    for (int i = 0; i < 3; ++i)
        recordRow();
    // After six rows the third group would take list entry 3, which is zero, so the test ends with
    // six rows and the motors stopped.
    rig.run(1);
    EXPECT_EQ(m.test()->Records(), 6);
    EXPECT_EQ(m.state, 0); // no third group: the end
    EXPECT_FALSE(rig.bench.motorsRunning());
}
