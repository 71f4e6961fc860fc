// The simulated devices, driven byte by byte with synthetic times.
#include "Device.h"
#include "Scenario.h"

#include <gtest/gtest.h>

using namespace benchsim;

namespace {

// A quiet bench with round numbers: no noise, no leak, depression held at 32.
BenchSettings quietSettings()
{
    // No noise and a fixed depression make the frames the same on every run, so byte comparisons
    // hold.
    BenchSettings s;
    s.noise = 0;
    s.depressionControl = false;
    s.fixedDepression = 32;
    s.pitotFraction = 0.5;
    s.airTemperature = 32;
    s.benchTemperature = 32;
    return s;
}

TestPiece sealedPiece()
{
    TestPiece p;
    // A zero leak area seals the piece, so no leakage flow mixes into the readings.
    p.leakArea = 0;
    return p;
}

struct Rig {
    explicit Rig(int hardware, BenchSettings s = quietSettings(), TestPiece p = sealedPiece())
        : bench(s, p)
        , device(config(hardware), bench)
    {
    }
    static DeviceConfig config(int hardware)
    {
        DeviceConfig c;
        c.hardware = hardware;
        return c;
    }
    // Feeds the bytes, lets the device act at time t, and gathers every output due within one
    // second after it into one buffer.
    Bytes send(Port port, Bytes b, double t)
    {
        device.receive(port, b, t);
        device.tick(t);
        Bytes out;
        for (const Output& o : device.takeDue(t + 1.0))
            out.insert(out.end(), o.bytes.begin(), o.bytes.end());
        return out;
    }
    PhysicalBench bench;
    Device device;
};

bool crcOk(const Bytes& f)
{
    // A frame with its CRC-16/XMODEM appended checks to 0 over the whole frame; anything under two
    // bytes is refused outright.
    return f.size() >= 2 && crc16Xmodem(f.data(), f.size()) == 0;
}

} // namespace

TEST(SimWire, CrcCheckValue)
{
    const char* s = "123456789";
    // 0x31C3 is the standard check value of CRC-16/XMODEM over the nine digits.
    EXPECT_EQ(crc16Xmodem(reinterpret_cast<const uint8_t*>(s), 9), 0x31C3);
}

// Golden frames, written out from the devices' byte layouts.
TEST(SimFrames, Version2GoldenFrame)
{
    Rig rig(2);
    const Bytes golden { 0x00, 0x00, 0x05, 0x08, 0x05, 0x08, 0x00, 0x00, 0x3B, 0x06, 0x98, 0x08, 0xDE, 0x03,
        0xE8, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x20, 0x0D, 0x70 };
    // Version 2 answers a single S; the quiet settings make its frame match byte for byte.
    EXPECT_EQ(rig.send(Port::Sensor, { 'S' }, 0.0), golden);
}

TEST(SimFrames, Version12GoldenFrame)
{
    BenchSettings s = quietSettings();
    s.fixedDepression = 28;
    s.pitotFraction = 0;
    s.airTemperature = 70;
    Rig rig(12, s);
    const Bytes golden { 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x60, 0x6D, 0x00, 0x00, 0xBC, 0x02, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0xB2 };
    // Version 12 answers a doubled S, here with depression 28, no pitot and air at 70.
    EXPECT_EQ(rig.send(Port::Sensor, { 'S', 'S' }, 0.0), golden);
}

TEST(SimFrames, DialIndicatorFormats)
{
    EXPECT_EQ(dialFormatA(0.25), (Bytes { 0x02, 0x50, 0x00, 0x05 }));
    EXPECT_EQ(dialFormatA(-0.12345), (Bytes { 0x01, 0x23, 0x45, 0x15 }));
    // Digits d2 low, d2 high, d3 low, d3 high, d4 low = 0 2 5 0 0 -> 0.2500.
    EXPECT_EQ(dialFormatB(0.25), (Bytes { 0x08, 0x20, 0x05, 0x40, 0x01 }));
}

TEST(SimFrames, MeterStreams)
{
    EXPECT_EQ(swirlFrame(-300), (Bytes { 255, 255, 0x2C, 0x81 }));
    EXPECT_EQ(tumbleFrame(5, 258), (Bytes { 255, 255, 5, 0, 2, 1, 8 }));
}

// Which request each version answers, and with how many bytes.
TEST(SimRequests, EachVersionAnswersItsRequest)
{
    struct Case {
        int hardware;
        int model;
        Bytes request;
        size_t frame;
    } cases[] = {
        { 2, 0, { 'S' }, 24 },
        { 3, 0, { 'S', 'S' }, 25 },
        { 4, 0, { 'S', 'S' }, 25 },
        { 7, 0, { 'S', 'S' }, 25 },
        { 9, 0, { 'S', 'S' }, 25 },
        { 11, 0, { 'S', 'S' }, 29 },
        { 12, 0, { 'S', 'S' }, 22 },
        { 8, 5, { 'S', 'S' }, 23 },
        { 6, 0, { 'C', 'C' }, 84 },
        { 5, 0, { 2, 0x13, 3 }, 328 },
        { 10, 0, { 2, 0x13, 3 }, 316 },
    };
    // Each case builds its own bench and device, so state from one version's reply cannot reach
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware);
        PhysicalBench bench(quietSettings(), sealedPiece());
        DeviceConfig cfg;
        cfg.hardware = c.hardware;
        cfg.modelCode = c.model;
        Device d(cfg, bench);
        d.receive(Port::Sensor, c.request, 0.0);
        const auto out = d.takeDue(0.0);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].bytes.size(), c.frame);
        // Versions 5 and 10 send framed text bounded by bytes 2 and 3 instead of a CRC, so they
        // are checked by their ends.
        if (c.hardware != 5 && c.hardware != 10)
            EXPECT_TRUE(crcOk(out[0].bytes));
        else
            EXPECT_TRUE(out[0].bytes.front() == 2 && out[0].bytes.back() == 3);
    }
}

TEST(SimRequests, LoneRequestByteIsNotAnswered)
{
    Rig rig(4);
    rig.device.receive(Port::Sensor, Bytes { 'S' }, 0.0);
    // A lone request byte times out as a partial command by the tick, and no reply ever comes.
    rig.device.tick(1.0); // the partial command times out
    EXPECT_TRUE(rig.device.takeDue(2.0).empty());
}

TEST(SimRequests, Version3PairWindow)
{
    Rig strict(3);
    // On version 3 the second S 9 ms after the first completes the request, while one 200 ms later
    // does not.
    strict.device.receive(Port::Sensor, Bytes { 'S' }, 0.0);
    strict.device.receive(Port::Sensor, Bytes { 'S' }, 0.009);
    EXPECT_EQ(strict.device.takeDue(1.0).size(), 1u);

    strict.device.receive(Port::Sensor, Bytes { 'S' }, 2.0);
    strict.device.receive(Port::Sensor, Bytes { 'S' }, 2.2);
    strict.device.tick(3.0);
    EXPECT_TRUE(strict.device.takeDue(3.0).empty());

    PhysicalBench bench(quietSettings(), sealedPiece());
    DeviceConfig lenient;
    lenient.hardware = 3;
    // A window of 0 lifts the limit, so the same 200 ms pair is answered.
    lenient.version3PairWindow = 0;
    Device d(lenient, bench);
    d.receive(Port::Sensor, Bytes { 'S' }, 0.0);
    d.receive(Port::Sensor, Bytes { 'S' }, 0.2);
    EXPECT_EQ(d.takeDue(1.0).size(), 1u);
}

TEST(SimCommands, ValveChunksMoveTheValveAndReportPendingSteps)
{
    Rig rig(4);
    // 32 + 5 asks to open 100 steps; the pending count shows in frame byte 22.
    rig.device.receive(Port::Sensor, Bytes { 32 + 5, 32 + 5 }, 0.0); // open 100, doubled
    EXPECT_EQ(rig.bench.valveStepsPending(), 100);
    const Bytes f = rig.send(Port::Sensor, { 'S', 'S' }, 0.0);
    EXPECT_EQ(f[22], 100);
    // At 400 steps per second the 100 steps are done within the second, and 100 steps move the
    // lift by 0.100 in.
    rig.device.tick(1.0); // 400 steps per second
    EXPECT_NEAR(rig.bench.lift(), 0.100, 1e-9);
    rig.device.receive(Port::Sensor, Bytes { 2, 2 }, 1.5); // close 10
    rig.device.receive(Port::Sensor, Bytes { 'Y', 'Y' }, 1.5);
    // After close 10, Y leaves -1010 pending, and T clears the pending count to 0.
    EXPECT_EQ(rig.bench.valveStepsPending(), -1010);
    rig.device.receive(Port::Sensor, Bytes { 'T', 'T' }, 1.5);
    EXPECT_EQ(rig.bench.valveStepsPending(), 0);
}

TEST(SimCommands, MotorControllerSetpointInBothSendingForms)
{
    BenchSettings s = quietSettings();
    s.depressionControl = true;
    for (const Bytes& setpoint :
        { Bytes { 140, 140, 0xD8, 0xD8, 0xC4, 0xC4 }, Bytes { 140, 0xD8, 0xC4, 140, 0xD8, 0xC4 } }) {
        Rig rig(4, s);
        rig.device.receive(Port::DC, setpoint, 0.0);
        rig.device.receive(Port::DC, Bytes { 129, 129 }, 0.1);
        EXPECT_TRUE(rig.bench.motorsRunning());
        EXPECT_DOUBLE_EQ(rig.bench.setpoint(), 28.0); // c = 24 + 64 x 4 = 280 tenths
        // Ten seconds is long enough for the depression to settle on the setpoint within 0.01.
        rig.device.tick(10.0); // many time constants later
        EXPECT_NEAR(rig.bench.depression(), 28.0, 0.01);
        rig.device.receive(Port::DC, Bytes { 130, 130 }, 10.1);
        EXPECT_FALSE(rig.bench.motorsRunning());
    }
}

TEST(SimCommands, FlowComRegistersAreWrittenAndReadBack)
{
    Rig rig(5);
    // Register 103 = 0x1234: low byte to 104, then high byte to 103.
    rig.send(Port::Sensor, { 2, 13, 104, 0x34, 3 }, 0.0);
    rig.send(Port::Sensor, { 2, 13, 103, 0x12, 3 }, 0.1);
    EXPECT_EQ(rig.device.registerValue(103), 0x1234);
    // A read request then returns the register as four hex characters at offset 207 of the
    // 328-byte frame.
    const Bytes f = rig.send(Port::Sensor, { 2, 0x13, 3 }, 0.2);
    ASSERT_EQ(f.size(), 328u);
    EXPECT_EQ(std::string(f.begin() + 207, f.begin() + 211), "1234"); // F(0) at H4(207)
}

TEST(SimCommands, CompanionRegisterWriteThroughDoubledCharacters)
{
    Rig rig(6);
    // "D", (r/16)|0x60, (r&15)|0x60, high nibble|0x60, low nibble|0x60 with r = 104, byte 0xAB; doubled.
    const Bytes d { 'D', 0x66, 0x68, 0x6A, 0x6B };
    Bytes doubled;
    for (uint8_t b : d) {
        doubled.push_back(b);
        doubled.push_back(b);
    }
    rig.device.receive(Port::Sensor, doubled, 0.0);
    EXPECT_EQ(rig.device.registerByte(104), 0xAB);
}

TEST(SimCommands, TextModelRevealsItsKeyAndStreamsXorLines)
{
    Rig rig(8);
    // A newline makes the text model send its key eight times; the test takes the key from the
    // first byte.
    const Bytes run = rig.send(Port::Sensor, { 10 }, 0.0);
    ASSERT_EQ(run.size(), 8u);
    const uint8_t key = run[0];
    EXPECT_EQ(Bytes(8, key), run);
    // 7 starts the line stream; each line is the text XORed with the key, ten characters ending in
    // a carriage return.
    rig.send(Port::Sensor, { 7 }, 0.3);
    rig.device.tick(0.5);
    const auto out = rig.device.takeDue(0.5);
    ASSERT_FALSE(out.empty());
    std::string line;
    for (uint8_t b : out[0].bytes)
        line.push_back(char(b ^ key));
    ASSERT_EQ(line.size(), 10u);
    EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(line.substr(1, 4), "3520"); // 32 in H2O x 110
}

TEST(SimCommands, InverterAnswersCheckedTextsOnly)
{
    Rig rig(9);
    // "FF001" with its XOR check "07" ('F'^'F'^'0'^'0'^'1' = 0x01? computed below).
    std::string body = "FF001";
    // The check is the XOR of the body's characters, written as two upper-case hex digits between
    // the body and the carriage return.
    uint8_t x = 0;
    for (char c : body)
        x ^= uint8_t(c);
    char check[3];
    std::snprintf(check, sizeof check, "%02X", x);
    Bytes text { 2 };
    for (char c : body + check)
        text.push_back(uint8_t(c));
    text.push_back(13);
    const Bytes reply = rig.send(Port::DC, text, 0.0);
    ASSERT_EQ(reply.size(), 14u);
    EXPECT_EQ(reply[0], 2);
    EXPECT_EQ(reply[13], 13);
    EXPECT_TRUE(rig.bench.motorsRunning());

    text[text.size() - 2] ^= 1; // spoil the check
    // With one bit of the check spoilt, the inverter stays silent.
    EXPECT_TRUE(rig.send(Port::DC, text, 1.0).empty());
}

TEST(SimRecordKey, AcknowledgedVersionsHoldTheKeyUntilFF)
{
    Rig rig(12);
    // The record key stays flagged in every frame until FF comes back, then clears on the next
    // frame.
    rig.device.pressRecordKey();
    for (int i = 0; i < 2; ++i) {
        const Bytes f = rig.send(Port::Sensor, { 'S', 'S' }, 0.1 * i);
        EXPECT_EQ(f[0] & 0x48, 0x48); // record key and acknowledgement request
    }
    rig.send(Port::Sensor, { 'F', 'F' }, 0.5);
    EXPECT_EQ(rig.send(Port::Sensor, { 'S', 'S' }, 0.6)[0] & 0x48, 0);
}

TEST(SimFaults, EachFaultArrivesAsConfigured)
{
    Rig rig(4);
    // Injected faults are spent one per request, in the order given.
    rig.device.inject(Fault::BadCrc);
    rig.device.inject(Fault::DoubleFrame);
    rig.device.inject(Fault::Silence);
    rig.device.inject(Fault::Garbage);
    rig.device.inject(Fault::Split);

    // Bad CRC: a full-length frame whose check fails.
    Bytes f = rig.send(Port::Sensor, { 'S', 'S' }, 0.0);
    EXPECT_EQ(f.size(), 25u);
    EXPECT_FALSE(crcOk(f));

    f = rig.send(Port::Sensor, { 'S', 'S' }, 1.0);
    // Double frame: two valid frames back to back, and they differ.
    ASSERT_EQ(f.size(), 50u);
    EXPECT_TRUE(crcOk(Bytes(f.begin(), f.begin() + 25)));
    EXPECT_TRUE(crcOk(Bytes(f.begin() + 25, f.end())));
    EXPECT_NE(Bytes(f.begin(), f.begin() + 25), Bytes(f.begin() + 25, f.end()));

    // Silence: the request gets no answer.
    EXPECT_TRUE(rig.send(Port::Sensor, { 'S', 'S' }, 2.0).empty());

    f = rig.send(Port::Sensor, { 'S', 'S' }, 3.0);
    // Garbage: three stray bytes, then a valid 25-byte frame.
    ASSERT_EQ(f.size(), 28u);
    EXPECT_TRUE(crcOk(Bytes(f.begin() + 3, f.end())));

    rig.device.receive(Port::Sensor, Bytes { 'S', 'S' }, 4.0);
    const auto first = rig.device.takeDue(4.0);
    ASSERT_EQ(first.size(), 1u);
    // Split: part of the frame is due at once and the rest 10 ms later; joined, they check.
    EXPECT_LT(first[0].bytes.size(), 25u);
    const auto second = rig.device.takeDue(4.01);
    ASSERT_EQ(second.size(), 1u);
    Bytes whole = first[0].bytes;
    whole.insert(whole.end(), second[0].bytes.begin(), second[0].bytes.end());
    EXPECT_TRUE(crcOk(whole));
}

TEST(SimLog, RecordsWhatTheProgramSentWithTimes)
{
    Rig rig(4);
    rig.device.receive(Port::DC, Bytes { 129, 129 }, 1.25);
    rig.device.receive(Port::Sensor, Bytes { 'S', 'S' }, 2.5);
    const auto& log = rig.device.log();
    ASSERT_GE(log.size(), 3u);
    // The doubled 129 logs the motor start at its arrival time, and the second byte is logged as a
    // repeat.
    EXPECT_EQ(log[0].what, "motor start");
    EXPECT_DOUBLE_EQ(log[0].time, 1.25);
    EXPECT_EQ(log[1].what, "repeat");
    EXPECT_EQ(log.back().what, "request");
    EXPECT_EQ(log.back().port, Port::Sensor);
}

TEST(SimPhysics, FlowFollowsLiftAndDepression)
{
    BenchSettings s = quietSettings();
    s.fixedDepression = 28;
    PhysicalBench b(s, TestPiece {});
    b.setLift(0.1);
    const double low = b.flowCfm();
    b.setLift(0.5);
    const double high = b.flowCfm();
    EXPECT_GT(high, low);
    // Orifice law: flow grows with the square root of the depression.
    b.setDepression(28 * 4);
    // Four times the depression gives exactly twice the flow, as the square-root law requires.
    EXPECT_NEAR(b.flowCfm() / high, 2.0, 1e-9);
    // A 1.8 in valve at 0.5 in lift and 28 in H2O flows a few hundred CFM.
    EXPECT_GT(high, 150);
    EXPECT_LT(high, 400);
}

TEST(Scenario, ParsesEventsAndNamesBadLines)
{
    std::vector<ScenarioEvent> ev;
    std::string error;
    // The comment line gives no event, so five lines yield four events.
    ASSERT_TRUE(parseScenario(
        "# warm-up\n0 set depression 28\n1.5 record\n2 fault badcrc 2\n5 unplug dc\n", ev, error));
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_DOUBLE_EQ(ev[1].time, 1.5);
    EXPECT_EQ(ev[3].args[0], "dc");

    const struct {
        const char* text;
        const char* says;
    } bad[] = { { "x record\n", "line 1" }, { "1 fly\n", "unknown action" }, { "1 set lift\n", "set takes" },
        { "0 record\n2 fault meltdown\n", "line 2" }, { "1 unplug printer\n", "unknown port" } };
    // Each bad text must fail and its message must contain the expected words, either a line
    // number or the cause.
    for (const auto& b : bad) {
        std::vector<ScenarioEvent> e;
        std::string why;
        EXPECT_FALSE(parseScenario(b.text, e, why)) << b.text;
        EXPECT_NE(why.find(b.says), std::string::npos) << why;
    }
}

TEST(Device, RangeCommandsHoldTheRangeAndSideWhileTheTemperatureSettles)
{
    BenchSettings s = quietSettings();
    s.rangeFlows = { 20, 40, 80 };
    Rig flowCom(5, s);
    flowCom.bench.setLift(0.5);
    flowCom.bench.advance(0.1);
    ASSERT_GT(std::abs(flowCom.bench.range()), 1);
    // Range 1 is held even while the flow passes full scale, and the bench temperature moves until
    // about 3.5 s, then settles on the set value.
    flowCom.send(Port::Sensor, Bytes { 2, 5, 18, '1', 3 }, 1.0);
    EXPECT_EQ(flowCom.bench.range(), 1);
    EXPECT_GT(flowCom.bench.flowPercent(), 100); // held: the flow passes full scale
    flowCom.bench.advance(1.5);
    const double moving = flowCom.bench.benchTemperature();
    flowCom.bench.advance(1.7);
    EXPECT_NE(flowCom.bench.benchTemperature(), moving);
    flowCom.bench.advance(3.5);
    EXPECT_DOUBLE_EQ(flowCom.bench.benchTemperature(), s.benchTemperature);
    // This command switches to range -1 and is logged as exhaust.
    flowCom.send(Port::Sensor, Bytes { 2, 5, 4, '1', 3 }, 4.0);
    EXPECT_EQ(flowCom.bench.range(), -1);
    EXPECT_EQ(flowCom.device.log().back().what, "exhaust");

    DeviceConfig c = Rig::config(6);
    c.electronicsMode = 5;
    PhysicalBench bench(s, sealedPiece());
    Device companion(c, bench);
    // On the companion, the two G commands leave range 2; F then picks the other side, -2, and E
    // goes back to 2.
    companion.receive(Port::Sensor, Bytes { 'G', 'G', 0x63, 0x63, 0x6A, 0x6A }, 0.0); // ":" would be 10
    companion.receive(Port::Sensor, Bytes { 'G', 'G', 0x63, 0x63, 0x62, 0x62 }, 0.1);
    EXPECT_EQ(bench.range(), 2);
    companion.receive(Port::Sensor, Bytes { 'F', 'F' }, 0.2); // a side here, not the acknowledgement
    EXPECT_EQ(bench.range(), -2);
    companion.receive(Port::Sensor, Bytes { 'E', 'E' }, 0.3);
    EXPECT_EQ(bench.range(), 2);
    // The configured electronics mode 5 is reported at byte 71 of the companion's frame.
    EXPECT_EQ(companion.currentFrame()[71], 5); // the mode byte
}

TEST(Scenario, TheOperatorsRangeSwitchAndThePitotOfARegion)
{
    std::vector<ScenarioEvent> events;
    std::string error;
    ASSERT_TRUE(parseScenario("0 set range 3\n1 set pitot 0.6\n2 set range 0\n", events, error)) << error;
    Rig rig(4);
    Port unplug;
    ASSERT_TRUE(applyEvent(events[0], rig.device, &unplug, error));
    EXPECT_EQ(rig.bench.range(), 3);
    ASSERT_TRUE(applyEvent(events[1], rig.device, &unplug, error));
    EXPECT_DOUBLE_EQ(rig.bench.settings().pitotFraction, 0.6);
    ASSERT_TRUE(applyEvent(events[2], rig.device, &unplug, error));
    // Range 0 is checked through selectedRange, while the earlier range 3 is checked through
    // range.
    EXPECT_EQ(rig.bench.selectedRange(), 0);
}
