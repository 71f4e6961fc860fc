/*
 * Drives SensorIO over in-memory serial ports and a manual scheduler, so opening ports, handing
 * them between owners, pacing requests, parsing frames and calibration traffic all run without
 * hardware or real time. The fixture builds the ports, a default calibration with the sensor on
 * index 0, and a SensorIO whose message and error hooks collect into lists; the measuring owner's
 * handler counts each notification and calls ReadSensors into one readings record. Tests feed
 * bytes with deliver, move time with advance and pick up what the program wrote with takeWritten.
 */
#include "FrameTestData.h"
#include "common/ManualScheduler.h"

#include "bench/ReadFlowCom.h"
#include "bench/SensorIO.h"
#include "common/ManualScheduler.h"
#include "common/TestSupport.h"
#include "core/serial/MemorySerialPort.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

using testsupport::ManualScheduler;

// Gives a golden byte sequence the same length and contents as a QByteArray, the form deliver and
// the written-bytes comparisons take.
QByteArray qbytes(const golden::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

class SensorIOTest : public ::testing::Test {
protected:
    SensorIOTest()
    {
        ports = makeMemorySerialPorts();
        cal.SensorPort = 0;
        // The tests change cal, HardwareVer above all, after io exists, and those changes take
        // effect, so io reads the fixture's calibration on each use rather than a snapshot.
        io = std::make_unique<SensorIO>(ports, cal, scheduler,
            SensorIOHooks { [this](const QString& m) { messages << m; },
                [this](int n, const QString&) { errors << n; } });
        // Every frame the measuring owner is told about is read straight into readings, so
        // notified and readings always move together.
        io->setOwnerHandler(SensorOwners::kMeasuring, [this] {
            ++notified;
            io->ReadSensors(readings);
        });
    }
    // The ports come from makeMemorySerialPorts, so the cast gives access to deliver, takeWritten
    // and the failure switches.
    MemorySerialPort& com() { return static_cast<MemorySerialPort&>(*ports.ComPort); }
    MemorySerialPort& port(std::unique_ptr<SerialPort>& p) { return static_cast<MemorySerialPort&>(*p); }

    SerialPorts ports;
    SensorCalibration cal = DefaultSensorCalibration();
    ManualScheduler scheduler;
    std::unique_ptr<SensorIO> io;
    SensorReadings readings;
    QStringList messages;
    QList<int> errors;
    int notified = 0;
};

} // namespace

TEST_F(SensorIOTest, OwnersTakeOverAndGiveBack)
{
    cal.HardwareVer = 4;
    // Sensor index 0 opens port number 1, and version 4 raises a receive event after 25 bytes, the
    // length of its frames.
    ASSERT_TRUE(io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0));
    EXPECT_EQ(com().portNumber(), 1);
    EXPECT_EQ(com().receiveThreshold(), 25);
    EXPECT_EQ(io->OnCommRoute(), 1);

    // A second owner takes the route without reopening the port: openCount stays 1 and measuring
    // is only suspended.
    ASSERT_TRUE(io->OpenSensorComPort(SensorOwners::kSetup, false, 0));
    EXPECT_EQ(io->OnCommRoute(), 2);
    EXPECT_EQ(io->claim(1), OwnerClaims::kSuspended);
    EXPECT_EQ(io->claim(2), OwnerClaims::kActive);
    EXPECT_EQ(com().openCount(), 1);

    // Closing the active setup owner hands the open port back to the suspended measuring owner
    // instead of closing it.
    io->CloseSensorComPort(SensorOwners::kSetup);
    EXPECT_TRUE(com().isOpen());
    EXPECT_EQ(io->OnCommRoute(), 1);
    EXPECT_EQ(io->claim(1), OwnerClaims::kActive);

    // A one-off owner opening and closing on top leaves measuring as the route.
    ASSERT_TRUE(io->OpenSensorComPort(SensorOwners::kOneOff, true, 0));
    io->CloseSensorComPort(SensorOwners::kOneOff);
    EXPECT_EQ(io->OnCommRoute(), 1);

    // The port shuts only once the last owner has gone, and the route drops to 0.
    io->CloseSensorComPort(SensorOwners::kMeasuring);
    EXPECT_FALSE(com().isOpen());
    EXPECT_EQ(io->OnCommRoute(), 0);
}

TEST_F(SensorIOTest, SuspendedOwnerLeavingKeepsTheActiveOwnersPorts)
{
    cal.HardwareVer = 4;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    io->OpenSensorComPort(SensorOwners::kSetup, false, 0);
    // Closing the suspended owner first must not disturb the active one: the port stays open and
    // setup keeps the route.
    io->CloseSensorComPort(SensorOwners::kMeasuring);
    EXPECT_TRUE(com().isOpen());
    EXPECT_EQ(io->OnCommRoute(), 2);
    io->CloseSensorComPort(SensorOwners::kSetup);
    EXPECT_FALSE(com().isOpen());
}

TEST_F(SensorIOTest, OpenFailuresNameThePort)
{
    struct Case {
        std::set<int> missing, busy;
        bool quiet;
        int dcVer;
        QStringList expected;
    };
    // Missing and busy ports give different messages; quiet drops the message but not the failure;
    // a missing motor-control port on index 3 is reported by its own name while the sensor port
    // still opens.
    const Case cases[] = {
        { { 1 }, {}, false, 0,
            { "Unable to open Sensor COM Port because it does not exist or is not available" } },
        { {}, { 1 }, false, 0, { "Unable to open Sensor COM Port because it is already in use" } },
        { { 1 }, {}, true, 0, {} },
        { { 3 }, {}, false, 1,
            { "Unable to open Vacuum Motor Control COM Port because it does not exist or is not "
              "available" } },
    };
    for (const Case& c : cases) {
        messages.clear();
        cal.HardwareVer = 4;
        cal.DCVer = c.dcVer;
        com().setMissingPorts(c.missing);
        com().setBusyPorts(c.busy);
        port(ports.DCPort).setMissingPorts(c.missing);
        const bool open = io->OpenSensorComPort(SensorOwners::kMeasuring, c.quiet, 0);
        EXPECT_EQ(messages, c.expected);
        // Only the sensor port on 1 decides the result, so the missing DC port in the last case
        // leaves open true.
        EXPECT_EQ(open, c.missing.count(1) == 0 && c.busy.count(1) == 0);
        EXPECT_EQ(io->OnCommRoute(), open ? 1 : 0);
        // Each case closes its claim so the next one starts with no owner on the port.
        io->CloseSensorComPort(SensorOwners::kMeasuring);
    }
}

TEST_F(SensorIOTest, SwirlAndTumbleShareNoPort)
{
    // The last argument of OpenSensorComPort picks the meter port here: 2 opens tumble, 1 opens
    // swirl.
    cal.HardwareVer = 4;
    cal.SwirlPort = 2;
    cal.TmbPort = 2;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 2);
    EXPECT_TRUE(io->tumblePortOpen());
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 1);
    EXPECT_TRUE(io->swirlPortOpen());
    // Both meters are set to index 2, so opening one closes the other first.
    EXPECT_FALSE(io->tumblePortOpen()); // closed first: same index
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 2);
    EXPECT_TRUE(io->tumblePortOpen());
    EXPECT_FALSE(io->swirlPortOpen());
    io->CloseSensorComPort(SensorOwners::kMeasuring);
    EXPECT_FALSE(io->tumblePortOpen());

    // With the motor controller also on index 2, that port takes the index and swirl stays shut.
    cal.DCVer = 1;
    cal.DCPort = 2;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 1);
    EXPECT_TRUE(ports.DCPort->isOpen());
    EXPECT_FALSE(io->swirlPortOpen()); // the DC port holds index 2
}

TEST_F(SensorIOTest, TransmitRequestsArePacedByTimers)
{
    struct Case {
        int version, model;
        QByteArray now, after9ms, after80ms;
    };
    // Each row gives what the request writes at once, within 9 ms and by 80 ms: version 2 sends
    // one S after its pause, version 3 sends its two S bytes 9 ms apart, and the other versions
    // write their whole request at once.
    const Case cases[] = {
        { 2, 0, "", "", "S" },
        { 3, 0, "S", "S", "" },
        { 4, 0, "SS", "", "" },
        { 11, 0, "SS", "", "" },
        { 12, 0, "SS", "", "" },
        { 5, 0, QByteArray("\x02\x13\x03"), "", "" },
        { 6, 0, "CC", "", "" },
        { 8, 5, "SS", "", "" },
        { 8, 0, "\n", "", "" },
    };
    for (const Case& c : cases) {
        cal.HardwareVer = c.version;
        io->setBench(1, c.model);
        // Stale bytes are already waiting when the request is made, and bytesWaiting must be 0
        // afterwards, so a request drops old input first.
        com().deliver("junk");
        io->SendXmitRequest(0, SensorOwners::kMeasuring);
        EXPECT_EQ(com().bytesWaiting(), 0) << c.version;
        EXPECT_EQ(com().takeWritten(), c.now) << c.version;
        scheduler.advance(9);
        EXPECT_EQ(com().takeWritten(), c.after9ms) << c.version;
        scheduler.advance(71);
        EXPECT_EQ(com().takeWritten(), c.after80ms) << c.version;
        // The long advance lets every pending timer fire before the close, so nothing paced spills
        // into the next version's case.
        scheduler.advance(1000);
        io->CloseSensorComPort(SensorOwners::kMeasuring);
        com().takeWritten();
    }
}

TEST_F(SensorIOTest, SitePauseBeforeVersion2Request)
{
    // With this installation named in the app state, version 2's pause before its request is 400
    // ms instead of 80: nothing by 399, the S at 400.
    AppState state;
    state.InstallationCustomer = "Halvard Racing";
    io->useAppState(state);
    cal.HardwareVer = 2;
    io->SendXmitRequest(0, SensorOwners::kMeasuring);
    scheduler.advance(399);
    EXPECT_TRUE(com().takeWritten().isEmpty());
    scheduler.advance(1);
    EXPECT_EQ(com().takeWritten(), "S");
}

TEST_F(SensorIOTest, NewestFrameWinsAndIsCompleted)
{
    cal.HardwareVer = 4;
    io->setBench(10, 0);
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    // Two frames arrive together; only the second is read, the first is counted as skipped, and
    // the handler is notified once.
    com().deliver(qbytes(golden::kVer3) + qbytes(golden::kVer3Steps8));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(readings.ValveStepsPending, 8);
    EXPECT_EQ(readings.ReadingStatus, ReadingStatuses::kNewWithLift);
    EXPECT_EQ(readings.ElectronicsMode, -1);
    EXPECT_EQ(readings.Depression, 0); // 990 is the zero count
    // With the default calibration a flow count of 1000 reads (1000 - 990) x 100 / 2210 on kind
    // 10.
    EXPECT_NEAR(readings.FlowReading, 0.45249f, 1e-4); // (1000 - 990) x 100 / 2210
    EXPECT_EQ(com().bytesWaiting(), 0);
    EXPECT_EQ(io->stats().skipped, 1u);
}

TEST_F(SensorIOTest, FrameSplitAcrossTwoArrivals)
{
    cal.HardwareVer = 2;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    const QByteArray frame = qbytes(golden::kVer2);
    // The first 10 bytes are short of a version 2 frame, so nothing is read until the rest
    // completes it.
    com().deliver(frame.left(10));
    EXPECT_EQ(notified, 0);
    com().deliver(frame.mid(10));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(readings.DepressionCount, 2200);
    EXPECT_FLOAT_EQ(readings.Depression, 32.0f);
    // Version 2 asks again after every read, after its pause.
    scheduler.advance(80);
    EXPECT_EQ(com().takeWritten(), "S");
}

TEST_F(SensorIOTest, AcknowledgementsAndBadFrames)
{
    cal.HardwareVer = 12;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    // A version 12 frame that asks for acknowledgement gets FF written back once it has been read.
    com().deliver(qbytes(golden::kTKB));
    EXPECT_EQ(com().takeWritten(), "FF");
    EXPECT_EQ(readings.ReadingStatus, 1);
    QByteArray bad = qbytes(golden::kTKB);
    // One flipped bit breaks the checksum: status falls to 0, the counter rises, earlier values
    // stay, and no acknowledgement is sent.
    bad[4] = char(bad[4] ^ 0x40);
    com().deliver(bad);
    EXPECT_EQ(readings.ReadingStatus, 0);
    EXPECT_FLOAT_EQ(readings.Flow, 456.7f); // previous values kept
    EXPECT_EQ(io->stats().badChecksums, 1u);
    EXPECT_TRUE(com().takeWritten().isEmpty());
}

TEST_F(SensorIOTest, TextProtocolSynchronisesOnItsKey)
{
    // In the text protocol the request is a newline; the device answers with eight copies of its
    // key, which are learnt as the key and never parsed as a line.
    cal.HardwareVer = 8;
    io->setBench(1, 0);
    io->SendXmitRequest(0, SensorOwners::kMeasuring);
    EXPECT_EQ(com().takeWritten(), "\n");
    com().deliver(QByteArray(8, char(0x5A))); // the key, over the threshold: not taken as a line
    EXPECT_EQ(readings.ReadingStatus, 0);
    scheduler.advance(300);
    // 300 ms later the program sends 0x07, and lines arriving after that are XOR-decoded with the
    // key.
    EXPECT_EQ(com().takeWritten(), "\x07");
    QByteArray line;
    for (char c : QByteArray("d308012=4\r"))
        line.append(char(c ^ 0x5A));
    com().deliver(line);
    EXPECT_EQ(readings.ReadingStatus, 1);
    EXPECT_FLOAT_EQ(readings.Flow, 123.4f);
    EXPECT_FLOAT_EQ(readings.Depression, 28.0f);
    EXPECT_EQ(readings.ElectronicsMode, -1);
    // Five seconds on, the next read re-synchronises first.
    scheduler.advance(5000);
    com().deliver(line);
    EXPECT_EQ(com().takeWritten(), "\n");
    EXPECT_EQ(readings.ReadingStatus, 0);
}

TEST_F(SensorIOTest, FlowComCalibrationReadThenWriteGivesTheRegistersBack)
{
    // FlowComCal reading is done by the setup window itself; its empty handler leaves the frame
    // waiting for ReadFlowComCal to consume.
    cal.HardwareVer = 5;
    cal.FlowHiReal = 50;
    // The setup window holds the port and reads the calibration itself.
    io->setOwnerHandler(SensorOwners::kSetup, [] {});
    io->OpenSensorComPort(SensorOwners::kSetup, true, 0);
    // With nothing waiting, the read fails and the calibration is untouched.
    EXPECT_FALSE(io->ReadFlowComCal()); // nothing waiting
    com().deliver(qbytes(golden::flowCom()));
    ASSERT_TRUE(io->ReadFlowComCal());
    EXPECT_EQ(cal.FlowLowCount, 4000);
    EXPECT_EQ(cal.FlowHiCount, 4000 + 16384);
    EXPECT_EQ(cal.DeprLowCount, 256);
    EXPECT_EQ(cal.DeprHiCount, 105114);

    FlowComRaw raw;
    ASSERT_EQ(parseFlowComFrame(golden::flowCom(), raw), FrameDrop::None);
    // The registers worked from a parsed frame and the calibration must be these eight writes in
    // this order.
    const auto regs = flowComCalibrationRegisters(raw, cal);
    const std::vector<RegisterWrite> expected = { { 87, 4000 }, { 89, 256 }, { 91, 0 }, { 101, 0 },
        { 103, 8192 }, { 105, 254 }, { 107, 256 }, { 117, 100 } };
    EXPECT_EQ(regs, expected);

    com().deliver(qbytes(golden::flowCom()));
    // Each register goes out as two five-byte frames, so eight registers make 80 bytes.
    ASSERT_TRUE(io->SendFlowComCalibration());
    const QByteArray written = com().takeWritten();
    EXPECT_EQ(written.left(10), QByteArray("\x02\x0D\x58\xA0\x03\x02\x0D\x57\x0F\x03", 10)); // 87 = 4000
    EXPECT_EQ(written.size(), 8 * 10);

    golden::Bytes bad = golden::flowCom();
    // A frame with one spoilt character at offset 52 fails to parse, and ReadFlowComCal reports
    // false.
    bad[52] = 'x';
    com().deliver(qbytes(bad));
    EXPECT_FALSE(io->ReadFlowComCal());
}

TEST_F(SensorIOTest, CompanionRegistersGoThroughDoubledCommands)
{
    // Version 6 reads through ReadCompanionCal but writes through the same SendFlowComCalibration,
    // with doubled characters in place of framed bytes.
    cal.HardwareVer = 6;
    io->setOwnerHandler(SensorOwners::kSetup, [] {});
    io->OpenSensorComPort(SensorOwners::kSetup, true, 0);
    com().deliver(qbytes(golden::companion()));
    ASSERT_TRUE(io->ReadCompanionCal());
    com().deliver(qbytes(golden::companion()));
    ASSERT_TRUE(io->SendFlowComCalibration());
    // Register 87 = 4000 (0x0FA0): "D", 88/16, 88&15, (v/16)&15, v&15 | 0x60, each sent twice.
    EXPECT_EQ(com().takeWritten().left(20), QByteArray("DDeehhjj``DDeegg``oo"));
}

TEST_F(SensorIOTest, FlowComCaptureWritesOnlyTheFramesText)
{
    // For version 10 the frame length is 316 and received frames are copied to the capture file.
    testsupport::ScratchDataRoot root;
    cal.HardwareVer = 10;
    io->setFlowComCapture(root.file("aaaaaaaaaa.txt"));
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    EXPECT_EQ(io->flowComFrameLength(), 316);
    com().deliver(qbytes(golden::flowCom(316)));
    EXPECT_EQ(readings.ReadingStatus, 1);
    EXPECT_EQ(com().takeWritten(), QByteArray("\x02\x0D\x00\x00\x03", 5)); // record status cleared
    QFile f(root.file("aaaaaaaaaa.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The file length, 314 + 2, and its opening characters show the frame's text was written
    // rather than the whole raw frame.
    EXPECT_EQ(text.size(), 314 + 2);
    EXPECT_EQ(text.left(3), "400");
}

TEST_F(SensorIOTest, NotificationsFollowTheRoute)
{
    cal.HardwareVer = 4;
    // A one-off owner gets no notification; its incoming frame is thrown away so it cannot reach a
    // later owner.
    io->OpenSensorComPort(SensorOwners::kOneOff, true, 0);
    com().deliver(qbytes(golden::kVer3));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(com().bytesWaiting(), 0); // discarded for a one-off owner

    int dcCalls = 0;
    // Replies on the motor-controller port go to the DC handler, not the measuring one, and
    // ReadInverterStatus then reports 1.
    io->setDCHandler([&] { ++dcCalls; });
    cal.DCVer = 1;
    cal.DCPort = 3;
    cal.HardwareVer = 9;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    auto& dc = port(ports.DCPort);
    dc.deliver(QByteArray("\x02"
                          "011000"
                          "000000"
                          "\r",
        14));
    EXPECT_EQ(dcCalls, 1);
    EXPECT_EQ(io->ReadInverterStatus(), 1);
    EXPECT_EQ(io->inverterStatus(), 1);

    // A device that vanished ends the handler quietly; the next request reopens.
    com().setGone(true);
    io->setOwnerHandler(SensorOwners::kMeasuring, [this] { com().read(); });
    com().deliver(qbytes(golden::kVer3));
    EXPECT_TRUE(errors.isEmpty());
    // The next request reopens the port and sends the version 4 request as normal.
    io->SendXmitRequest(0, SensorOwners::kMeasuring);
    EXPECT_TRUE(com().isOpen());
    EXPECT_EQ(com().takeWritten(), "SS");
}

#include "bench/SensorConversions.h"
#include "model/AirFunctions.h"

// The live air speed is worked with the density of the previous frame's
// Temperature1 (the record holds it when the next frame comes) under the
// ambient barometer and humidity ratio; swirl set to the auxiliary channel
// (SwirlPort 5) is read from the frame's auxiliary count, not from a port.
TEST_F(SensorIOTest, AirSpeedUsesThePreviousTemperatureAndTheAmbientAirAndSwirlCanComeFromTheAuxiliary)
{
    // The barometer of 25 and humidity ratio of 0.02 are far enough from standard air that the
    // density used can be told apart.
    AppState state;
    state.ambient.barometer = 25.0f;
    state.ambient.humidityRatio = 0.02;
    io->useAppState(state);
    cal.HardwareVer = 2;
    // Version 2 frames carry the auxiliary count, so swirl is taken from there and no swirl port
    // is opened.
    cal.SwirlPort = 5;
    io->OpenSensorComPort(SensorOwners::kMeasuring, false, 0);
    readings.Temperature1 = 150; // the previous frame's
    com().deliver(qbytes(golden::kVer2));
    ASSERT_EQ(notified, 1);

    // Pitot count 1595: (1595 - 990) x 32 / (2200 - 990) = 16 inches of water.
    const double atPrevious = 73.1556667 * std::sqrt(16.0 / AirDensity(150, 25.0, 0.02));
    EXPECT_NEAR(readings.AirSpeed, atPrevious, 1e-3 * atPrevious);
    const double atNew = 73.1556667 * std::sqrt(16.0 / AirDensity(readings.Temperature1, 25.0, 0.02));
    const double standard = 73.1556667 * std::sqrt(16.0 / kStandardAirDensity);
    // Both checks make sure the expected speed differs by more than 1 % from speeds worked with
    // the new temperature or with standard density, so the near-match above can only come from the
    // previous temperature.
    EXPECT_GT(std::abs(atPrevious - atNew), 0.01 * atPrevious); // the test tells them apart
    EXPECT_GT(std::abs(atPrevious - standard), 0.01 * atPrevious);

    // Auxiliary count 1500 on 1000..2000 = 0..100.
    EXPECT_FLOAT_EQ(readings.Swirl, 50.0f);
    EXPECT_FALSE(io->swirlPortOpen());
}
