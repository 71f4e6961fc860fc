// Valve moves and the motors against the simulated bench, asserted on what
// the simulated hardware logged.
#include "ActuatorRig.h"

using namespace parvane;
using namespace parvane::measure;
using benchsim::Port;
using testsupport::ActuatorRig;
using testsupport::logged;

namespace {

// Keeps only the sensor-port log lines that mention steps, so commands such as stop valve or end
// of test do not disturb the move sequence.
std::vector<std::string> valveMoves(const benchsim::Device& d)
{
    std::vector<std::string> out;
    for (const std::string& w : logged(d, Port::Sensor))
        if (w.find("steps") != std::string::npos)
            out.push_back(w);
    return out;
}

} // namespace

TEST(ValveControl, AMoveOfAFractionOfAnInchEndsWithinTheTolerance)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    // Clearing the log after opening leaves only what this move sends.
    rig.device.clearLog();
    seq.valve().moveTo(0.1234f);
    ASSERT_TRUE(rig.runUntil([&] { return rig.machine().state == 0; }, 20));
    EXPECT_NEAR(rig.bench.lift(), 0.1234, 0.0009);
    const auto moves = valveMoves(rig.device);
    // The move goes from coarse to fine: 100, 20 and 2 steps, then single steps until the lift is
    // within 0.0009 of 0.1234.
    ASSERT_GE(moves.size(), 4u);
    EXPECT_EQ(moves[0], "open 100 steps");
    EXPECT_EQ(moves[1], "open 20 steps");
    EXPECT_EQ(moves[2], "open 2 steps");
    for (size_t i = 3; i < moves.size(); ++i)
        EXPECT_EQ(moves[i], "open 1 steps");
}

TEST(ValveControl, ALongMoveOnVersionFourSendsTheThousandStepsTwice)
{
    ActuatorRig rig;
    // Speeding the simulated valve to 2000 steps a second lets the long move finish within the
    // time allowed.
    rig.bench.settings().valveStepsPerSecond = 2000;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    rig.device.clearLog();
    seq.valve().moveTo(2.5f);
    ASSERT_TRUE(rig.runUntil([&] { return rig.machine().state == 0; }, 30));
    const auto moves = valveMoves(rig.device);
    ASSERT_GE(moves.size(), 3u);
    // The 2.5-inch move is sent as two separate 1000-step commands, then 200 steps.
    EXPECT_EQ(moves[0], "open 1000 steps");
    EXPECT_EQ(moves[1], "open 1000 steps");
    EXPECT_EQ(moves[2], "open 200 steps");
    EXPECT_NEAR(rig.bench.lift(), 2.5, 0.0009);
}

TEST(ValveControl, StepsOfAnLDTestAimAtInches)
{
    ActuatorRig rig;
    TestCondition& c = rig.st().CurrentCondition;
    // With UseLDRatio set and a valve diameter of 2.0, a lift of 0.2 shows as 0.2 / 2.0 = 0.1. The
    // step increment of 0.05 still applies in inches, so one step open moves the bench from 0.2 to
    // 0.25.
    c.UseLDRatio = true;
    c.setValveDiameter(2.0f);
    rig.bench.setLift(0.2);
    rig.st().project.LiftInc = 0.05f;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    EXPECT_NEAR(rig.machine().readings().Lift, 0.1, 1e-4); // shown as a ratio
    seq.valve().stepMove(true);
    ASSERT_TRUE(rig.runUntil([&] { return rig.machine().state == 0; }, 20));
    EXPECT_NEAR(rig.bench.lift(), 0.25, 0.0009);
}

TEST(ValveControl, AHeldToolbarKeyRunsUntilReleasedThenCancels)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    rig.device.clearLog();
    // Holding extend shows EXTENDING and sends another 1000 steps each time one is made. Releasing
    // sends stop valve, then ends the automatic test, and leaves no steps pending on the bench.
    seq.valve().toolbarHold(true, true);
    rig.run(3.0);
    EXPECT_EQ(rig.machine().display().status, "EXTENDING");
    seq.valve().toolbarHold(true, false);
    rig.run(0.5);
    EXPECT_EQ(rig.machine().state, 0);
    const auto log = logged(rig.device, Port::Sensor);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "open 1000 steps");
    EXPECT_EQ(log[1], "open 1000 steps"); // sent again once the first was made
    EXPECT_EQ(log[log.size() - 2], "stop valve");
    EXPECT_EQ(log.back(), "end of automatic test");
    EXPECT_EQ(rig.bench.valveStepsPending(), 0);
}

TEST(ValveControl, AFunctionKeyTappedStepsHeldRuns)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    MeasureMachine& m = rig.machine();
    // A tap: F2 is down for only 0.1 s around functionKey, so the valve makes a single step and
    // the lift ends near 0.05.
    m.keyDown(Qt::Key_F2, false, {});
    seq.valve().functionKey(true);
    rig.run(0.1);
    m.keyUp(Qt::Key_F2, false);
    ASSERT_TRUE(rig.runUntil([&] { return m.state == 0; }, 20));
    EXPECT_NEAR(rig.bench.lift(), 0.05, 0.0009);

    // With F3 held for a second, the machine stays in state 8. Releasing it returns the machine to
    // 0, and the last command sent ends the automatic test.
    m.keyDown(Qt::Key_F3, false, {});
    seq.valve().functionKey(false);
    rig.run(1.0);
    EXPECT_EQ(m.state, 8); // closing while F3 stays down
    m.keyUp(Qt::Key_F3, false);
    rig.run(0.5);
    EXPECT_EQ(m.state, 0);
    EXPECT_EQ(logged(rig.device, Port::Sensor).back(), "end of automatic test");
}

TEST(DepressionControl, HoldingPowerUpClimbsTheLadder)
{
    float level = 20;
    std::vector<float> seen;
    for (int tick = 1; tick <= 30; ++tick) {
        // While the key is held, the step grows with the tick count: tenths up to 20.5, halves up
        // to 23, ones up to 28, then 30 and fives up to 50, tens up to 100, where the level stays.
        level = nextPowerLevel(level, true, tick);
        seen.push_back(level);
    }
    const std::vector<float> want { 20.1f, 20.2f, 20.3f, 20.4f, 20.5f, 21, 21.5f, 22, 22.5f, 23, 24, 25, 26,
        27, 28, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 100, 100, 100, 100, 100 };
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(seen[i], want[i], 1e-4) << i;
    // Going down, 0.05 at tick 1 drops to 0 and 23 at tick 16 drops to 20.
    EXPECT_FLOAT_EQ(nextPowerLevel(0.05f, false, 1), 0);
    EXPECT_FLOAT_EQ(nextPowerLevel(23, false, 16), 20);
}

TEST(DepressionControl, PowerKeysSendTheLevelEachTickAndReturnToIdle)
{
    ActuatorRig rig;
    // Power is driven by level, starting from 20. Holding power up puts the machine in state 35,
    // and releasing returns it to 0 with the level raised above 20.
    rig.st().depressionControlByLevel = true;
    rig.st().project.DprPLv = 20;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    rig.device.clearLog();
    seq.depression().powerKey(true, true);
    EXPECT_EQ(rig.machine().state, 35);
    rig.run(0.3);
    seq.depression().powerKey(true, false);
    EXPECT_EQ(rig.machine().state, 0);
    EXPECT_GT(rig.st().project.DprPLv, 20.0f);
    rig.run(2);
    const auto log = logged(rig.device, Port::Sensor);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("setpoint ", 0), 0u); // the controller is in setpoint mode here
}

TEST(DepressionControl, TheSetpointDialogRefusesWhatTheMotorsCannotTake)
{
    // The form is built from a bare state: the target of 28 fills the field, and a power level is
    // offered for a manual test by lift.
    AppState st;
    st.targetDepression = 28;
    st.project.DprPLv = 20;
    SetpointForm f(st, testkind::ByLiftManual, 1);
    EXPECT_TRUE(f.levelOffered());
    EXPECT_EQ(f.prompt(), "Setpoint = ");
    EXPECT_EQ(f.text(), "28");
    struct Case {
        const char* typed;
        bool ok;
        const char* refusal;
    } cases[] = {
        { "", false, "Enter a Number" },
        { "abc", false, "Enter a Number" },
        { "0", false, "Depression Must Be Above 0" },
        { "-3", false, "Depression Must Be Above 0" },
        { "210.5", false, "Depression Is Too High" },
        { "210", true, "" },
        { "12,5", true, "" },
    };
    // Each case checks both the result and the refusal left behind, and an accepted entry clears
    // the refusal. 210 passes and 210.5 is too high, and "12,5" is accepted as well.
    for (const Case& c : cases) {
        EXPECT_EQ(f.accept(QString::fromLatin1(c.typed)).has_value(), c.ok) << c.typed;
        EXPECT_EQ(f.refusal(), QString::fromLatin1(c.refusal)) << c.typed;
    }
    // In level mode the prompt and field switch to the level of 20, and 100.5 and -1 are refused.
    // Accepting 55 returns levelMode. Switching back restores the 31 that was in the field when
    // level mode was chosen.
    f.setLevelChecked(true, QStringLiteral("31"));
    EXPECT_EQ(f.prompt(), "Level (%) = ");
    EXPECT_EQ(f.text(), "20");
    EXPECT_FALSE(f.accept(QStringLiteral("100.5")).has_value());
    EXPECT_FALSE(f.accept(QStringLiteral("-1")).has_value());
    const auto a = f.accept(QStringLiteral("55"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->levelMode);
    f.setLevelChecked(false, QStringLiteral("55"));
    EXPECT_EQ(f.text(), "31"); // what was typed before comes back
    // An automatic test by lift offers no power level.
    EXPECT_FALSE(SetpointForm(st, testkind::ByLiftAuto, 1).levelOffered());
}

TEST(DepressionControl, StartingTheMotorsOnTheControllerSendsModeGainsSetpointAndStart)
{
    ActuatorRig rig;
    // Starting stores a P gain of 90 as 82. The controller then gets the mode, gains of 82, 42 and
    // 45, a setpoint of 280 and start, and the bench settles within 1 of 28.
    rig.fp.program->sensorCalibration().PGain = 90;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    rig.device.clearLog();
    seq.StartTest();
    EXPECT_EQ(rig.machine().display().status, "Initializing Motor Control & Starting Motors");
    EXPECT_EQ(rig.machine().display().statusColour, kDarkRed);
    rig.run(3);
    EXPECT_EQ(rig.fp.program->sensorCalibration().PGain, 82);
    EXPECT_EQ(logged(rig.device, Port::Sensor),
        (std::vector<std::string> { "dial format A", "setpoint mode", "P gain 82", "Y gain 42", "D gain 45",
            "setpoint 280", "motor start" }));
    EXPECT_TRUE(rig.bench.motorsRunning());
    EXPECT_NEAR(rig.bench.depression(), 28, 1);
    seq.StartTest(); // again: stops
    rig.run(1);
    EXPECT_FALSE(rig.bench.motorsRunning());
    EXPECT_FALSE(rig.machine().motorsRunning);
}

TEST(DepressionControl, NoSetpointNoStart)
{
    ActuatorRig rig;
    // With a target of zero, StartTest shows kSetpointNotPositive, leaves the machine idle and
    // never starts the motors.
    rig.st().targetDepression = 0;
    AutoTestSequence& seq = rig.open(testkind::ByLiftAuto, { 0.1f });
    seq.StartTest();
    rig.run(1);
    EXPECT_FALSE(rig.machine().motorsRunning);
    EXPECT_EQ(rig.machine().state, 0);
    EXPECT_TRUE(rig.fp.prompter->texts().contains(kSetpointNotPositive));
    EXPECT_FALSE(rig.bench.motorsRunning());
}

TEST(DepressionControl, TheInverterRefusingKeepsTheMotorsStill)
{
    // On this rig the motors are run through the inverter on the DC port: setpoint mode, value
    // 1008, then start.
    ActuatorRig rig(9, 1);
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    seq.StartTest();
    rig.run(3);
    ASSERT_TRUE(rig.bench.motorsRunning());
    EXPECT_EQ(logged(rig.device, Port::DC),
        (std::vector<std::string> { "inverter setpoint mode", "inverter value 1008", "inverter start" }));
    // Once the inverter reports this status, the stop still goes through. A later StartTest sends
    // nothing on the DC port, and the motors stay still.
    rig.device.setInverterStatus("10", "00");
    seq.StartTest(); // stops; the reply tells of the fault
    rig.run(2);
    EXPECT_FALSE(rig.bench.motorsRunning());
    rig.device.clearLog();
    seq.StartTest();
    rig.run(2);
    EXPECT_FALSE(rig.machine().motorsRunning);
    EXPECT_FALSE(rig.bench.motorsRunning());
    EXPECT_TRUE(logged(rig.device, Port::DC).empty());
}

TEST(ValveControl, TheStatusSaysMeasuringWhileTheOperatorRecords)
{
    ActuatorRig rig;
    rig.open(testkind::ByLiftManual);
    MeasureMachine& m = rig.machine();
    // While Enter is held the status reads MEASURING. On release the status clears and one record
    // is stored.
    m.keyDown(Qt::Key_Return, false, {});
    rig.run(0.3);
    EXPECT_EQ(m.display().status, "MEASURING");
    m.keyUp(Qt::Key_Return, false);
    rig.run(0.5);
    EXPECT_EQ(m.display().status, "");
    EXPECT_EQ(m.test()->Records(), 1);
}

TEST(DepressionControl, SwitchingToThePowerLevelWhileRunningRestartsInThatMode)
{
    ActuatorRig rig;
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    seq.StartTest();
    rig.run(3);
    rig.device.clearLog();
    // Switching to a level of 40 while running stops the motors, changes the mode, sends the level
    // as 800 and restarts the motors. DprPLv then holds 40.
    seq.depression().applySetpoint({ true, 40 }, true);
    rig.run(3);
    EXPECT_EQ(logged(rig.device, Port::Sensor),
        (std::vector<std::string> { "motor stop", "power-level mode", "power level 800", "motor start" }));
    EXPECT_TRUE(rig.bench.motorsRunning());
    EXPECT_TRUE(rig.bench.powerMode());
    EXPECT_FLOAT_EQ(rig.st().project.DprPLv, 40);
}

TEST(ValveControl, VersionNineKeysDriveTheSolventValve)
{
    // On this rig F2 opens the solvent valve instead: the status reads OPENING SOLVENT VALVE, the
    // first command is solvent open 200, and the extend tip reads Open Fuel Valve.
    ActuatorRig rig(9, 1);
    AutoTestSequence& seq = rig.open(testkind::ByLiftManual);
    MeasureMachine& m = rig.machine();
    rig.device.clearLog();
    m.keyDown(Qt::Key_F2, false, {});
    seq.valve().functionKey(true);
    rig.run(0.5);
    EXPECT_EQ(m.display().status, "OPENING SOLVENT VALVE");
    m.keyUp(Qt::Key_F2, false);
    rig.run(0.5);
    EXPECT_EQ(m.state, 0);
    const auto log = logged(rig.device, Port::Sensor);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "solvent open 200");
    EXPECT_EQ(log.back(), "end of automatic test");
    EXPECT_EQ(seq.entries().extendTip, "Open Fuel Valve");
}
