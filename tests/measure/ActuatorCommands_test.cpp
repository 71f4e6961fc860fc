// The motor and valve commands as bytes, and what the simulated hardware
// makes of them.
#include "Device.h"
#include "measure/ActuatorCommands.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::measure;

namespace {

// Each value is narrowed to char, so values from 128 to 255 still come out as the intended single
// byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Feeds a command to a simulated device and returns what it logged.
struct Hardware {
    // The version goes into DeviceConfig.hardware, which picks the command set the simulator
    // decodes.
    explicit Hardware(int version)
        : device(config(version), bench)
    {
    }
    static benchsim::DeviceConfig config(int version)
    {
        benchsim::DeviceConfig c;
        c.hardware = version;
        return c;
    }
    // Sends the bytes at the current time, then advances the clock by one and ticks so the device
    // acts on them. It returns every logged command except "repeat" and clears the log, so each
    // call reports only its own commands.
    std::vector<std::string> take(benchsim::Port port, const QByteArray& b)
    {
        device.receive(port, reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()), t);
        t += 1;
        device.tick(t);
        std::vector<std::string> out;
        for (const benchsim::LoggedCommand& c : device.log())
            if (c.what != "repeat")
                out.push_back(c.what);
        device.clearLog();
        return out;
    }
    // The bench is declared before the device so that it is already constructed when the device's
    // initializer is given a reference to it.
    benchsim::PhysicalBench bench;
    benchsim::Device device;
    double t = 0;
};

SetpointInput at28(int version, int dcVer)
{
    SetpointInput in;
    in.version = version;
    in.dcVer = dcVer;
    in.setpoint = 28;
    in.depressionDecimals = 1;
    return in;
}

} // namespace

// Each row pairs a requested step count with the single command expected and the steps that
// command accounts for. Magnitudes of 0.45 give no command, while 0.7 still moves one step. Larger
// requests are cut to one chunk, e.g. 123 gives 100 and -175 gives -150.
TEST(ActuatorCommands, ValveStepChunks)
{
    struct Case {
        double steps;
        int version;
        bool solvent;
        QByteArray command;
        int commanded;
    } cases[] = {
        { 0.45, 4, false, {}, 0 },
        { -0.45, 4, false, {}, 0 },
        { 0.7, 4, false, bytes({ 32 }), 1 }, // below one step still moves one
        { -0.95, 4, false, bytes({ 0 }), -1 },
        { 123, 4, false, bytes({ 32 + 5 }), 100 },
        { 1000, 4, false, "X", 1000 },
        { -2500, 11, false, "Y", -1000 },
        { 2500, 3, false, bytes({ 32 + 7 }), 200 }, // no "X" on version 3
        { -175, 4, false, bytes({ 6 }), -150 },
        { -12, 4, false, bytes({ 2 }), -10 },
        { 60, 9, true, bytes({ 48 + 4 }), 50 },
        { -3, 9, true, bytes({ 16 + 1 }), -2 },
        { 1500, 9, true, bytes({ 48 + 7 }), 200 },
    };
    for (const Case& c : cases) {
        const ValveStep s = valveStepCommand(c.steps, c.version, c.solvent);
        EXPECT_EQ(s.command, c.command) << c.steps;
        EXPECT_EQ(s.steps, c.commanded) << c.steps;
    }
}

TEST(ActuatorCommands, SetpointOf28OnEachHardware)
{
    // Version 4 needs one command, version 6 needs two, and version 9 uses a framed text string.
    EXPECT_EQ(setpointCommands(at28(4, 1)), std::vector<QByteArray> { bytes({ 140, 0xD8, 196 }) });
    EXPECT_EQ(setpointCommands(at28(6, 2)),
        (std::vector<QByteArray> {
            bytes({ 'B', 0x60, 0x62, 0x6C, 0x67 }), bytes({ 'H', 0x62, 0x63, 0x6D, 0x67 }) }));
    EXPECT_EQ(setpointCommands(at28(9, 0)),
        std::vector<QByteArray> { "\x02"
                                  "010100100809\r" });
    // Motor start and stop bytes depend on both the version and dcVer, as the version 5 and
    // version 6 cases with the same dcVer show.
    EXPECT_EQ(motorStartCommand(9, 0),
        QByteArray("\x02"
                   "FF00131\r"));
    EXPECT_EQ(motorStopCommand(9, 0),
        QByteArray("\x02"
                   "FF00030\r"));
    EXPECT_EQ(motorStartCommand(6, 2), QByteArray("A"));
    EXPECT_EQ(motorStopCommand(6, 2), bytes({ 64 }));
    EXPECT_EQ(motorStartCommand(5, 2), bytes({ 2, 16, '1', 3 }));
    EXPECT_EQ(motorStartCommand(4, 1), bytes({ 129 }));
    EXPECT_EQ(motorStopCommand(4, 1), bytes({ 130 }));
}

TEST(ActuatorCommands, FlowComHoldsTheSetpointRegisters)
{
    Hardware h(5);
    const std::vector<QByteArray> c = setpointCommands(at28(5, 2));
    ASSERT_EQ(c.size(), 2u); // the pair of register writes goes twice
    EXPECT_EQ(c[0], c[1]);
    for (const QByteArray& b : c)
        h.take(benchsim::Port::Sensor, b);
    EXPECT_EQ(h.device.registerValue(146), 711);
    EXPECT_EQ(h.device.registerValue(150), 9175);
    EXPECT_NEAR(h.bench.setpoint(), 28, 0.01);
}

TEST(ActuatorCommands, EncodingsStayInsideTheirFields)
{
    // Version 9's six digits and the controller's bytes never wrap.
    SetpointInput in = at28(9, 0);
    in.setpoint = 500;
    EXPECT_EQ(setpointCommands(in)[0].mid(5, 6), "007560"); // limited to 210
    // In power level mode an oversized power level saturates all six digits to 9.
    in.powerLevelMode = true;
    in.powerLevel = 1e9f;
    EXPECT_EQ(setpointCommands(in)[0].mid(5, 6), "999999");
    in = at28(4, 1);
    in.setpoint = -5;
    EXPECT_EQ(setpointCommands(in)[0], bytes({ 140, 0xC0, 192 }));
    in = at28(5, 2);
    // With four decimals, 210 needs more counts than 16 bits hold, so both register high bytes are
    // pinned at 0xFF rather than wrapping.
    in.depressionDecimals = 4;
    in.setpoint = 210; // 533400 counts do not fit 16 bits
    const QByteArray regs = setpointCommands(in)[0];
    EXPECT_EQ(uint8_t(regs[3]), 0xFF);
    EXPECT_EQ(uint8_t(regs[8]), 0xFF);
    // 70000 exceeds 16 bits, and the four nibble bytes come out identical.
    EXPECT_EQ(companionNibbles(70000), bytes({ 0x6F, 0x6F, 0x6F, 0x6F }));
}

TEST(ActuatorCommands, GainsOutsideTheirRangesAreReplaced)
{
    SensorCalibration cal;
    cal.PGain = 90;
    cal.DGain = 50;
    cal.YGain = 10;
    // P at 90 and Y at 10 are replaced with 82 and 42, while D at 50 is kept as it is.
    checkMotorGains(cal);
    EXPECT_EQ(cal.PGain, 82);
    EXPECT_EQ(cal.DGain, 50);
    EXPECT_EQ(cal.YGain, 42);
    Hardware h(4);
    const auto log = h.take(benchsim::Port::Sensor, gainCommands(cal));
    // The log order shows that gainCommands emits P, then Y, then D.
    EXPECT_EQ(log, (std::vector<std::string> { "P gain 82", "Y gain 42", "D gain 50" }));
}

TEST(ActuatorCommands, TheSimulatedHardwareUnderstandsEachCommand)
{
    Hardware v4(4);
    // Three commands concatenated into one buffer are still decoded separately and in order.
    EXPECT_EQ(v4.take(benchsim::Port::Sensor,
                  modeByte(false) + setpointCommands(at28(4, 1))[0] + motorStartCommand(4, 1)),
        (std::vector<std::string> { "setpoint mode", "setpoint 280", "motor start" }));
    EXPECT_NEAR(v4.bench.setpoint(), 28, 1e-9);
    Hardware v6(6);
    for (const QByteArray& c : setpointCommands(at28(6, 2)))
        v6.take(benchsim::Port::Sensor, c);
    // The version 6 encoding is checked within 0.02 of the setpoint, whereas version 4 matches
    // exactly.
    EXPECT_NEAR(v6.bench.setpoint(), 28, 0.02);
    Hardware v9(9);
    // Version 9 takes its inverter commands on the DC port, not the Sensor port.
    EXPECT_EQ(v9.take(benchsim::Port::DC, inverterModeText(false)),
        std::vector<std::string> { "inverter setpoint mode" });
    EXPECT_EQ(v9.take(benchsim::Port::DC, setpointCommands(at28(9, 0))[0]),
        std::vector<std::string> { "inverter value 1008" });
    EXPECT_EQ(
        v9.take(benchsim::Port::DC, motorStartCommand(9, 0)), std::vector<std::string> { "inverter start" });
    EXPECT_TRUE(v9.bench.motorsRunning());
}
