// The program's own port layer and readers against the simulator, over real
// pseudo-terminals: each electronics version decodes to the physical values the
// simulated bench was set to, within the resolution of its counts.
#include "Simulator.h"
#include "bench/SensorConversions.h"
#include "bench/SensorIO.h"
#include "common/ManualScheduler.h"
#include "core/serial/SerialPorts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace benchsim;

namespace {

struct Case {
    int hardware;
    int model;
    double depressionTol; // in H2O: one count of the channel, or the display step
    bool dial; // the frame carries the dial indicator
    bool counts; // the flow channel arrives as a count (percent reading)
    bool finishedFlow; // the electronics report CFM themselves
    double temperatureTol;
};

const Case kCases[] = {
    { 2, 0, 0.03, true, true, false, 0.3 },
    { 3, 0, 0.03, true, true, false, 0.3 },
    { 4, 0, 0.03, true, true, false, 0.3 },
    { 11, 0, 0.03, true, true, false, 0.3 },
    { 12, 0, 0.002, false, false, true, 0.1 },
    { 8, 5, 0.002, false, false, true, -1 },
    { 6, 0, 0.002, true, false, false, 1.0 },
    { 5, 0, 0.002, false, false, false, 1.0 },
    { 10, 0, 0.002, false, false, false, 1.0 },
    { 8, 0, 0.01, false, false, true, -1 },
};

// The program's port to the electronics, counting what it queues so that the
// test knows when the simulator has everything.
class CountingPort : public parvane::SerialPort {
public:
    explicit CountingPort(std::unique_ptr<parvane::SerialPort> inner)
        : inner_(std::move(inner))
    {
        inner_->setReceiveThreshold(1);
        inner_->setReceiveHandler([this] { bytesArrived(); });
    }
    void setPortNumber(int number) override { inner_->setPortNumber(number); }
    int portNumber() const override { return inner_->portNumber(); }
    void open() override { inner_->open(); }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    qsizetype bytesWaiting() const override { return inner_->bytesWaiting(); }
    QByteArray read(qsizetype maxBytes) override { return inner_->read(maxBytes); }
    void write(const QByteArray& bytes) override
    {
        inner_->write(bytes);
        written += bytes.size();
    }
    void clearInput() override { inner_->clearInput(); }

    qint64 written = 0;

private:
    std::unique_ptr<parvane::SerialPort> inner_;
};

} // namespace

class ProgramReads : public ::testing::TestWithParam<Case> { };

TEST_P(ProgramReads, DecodesTheSimulatedBench)
{
    const Case c = GetParam();
    SimulatorOptions opt;
    opt.device.hardware = c.hardware;
    opt.device.modelCode = c.model;
    opt.bench.noise = 0;
    opt.bench.depressionControl = false;
    opt.bench.fixedDepression = 28;
    opt.bench.airTemperature = 70;
    opt.bench.benchTemperature = 72;
    // One clock for both sides, moved by the test: the program's pauses and the
    // unit's timing windows are judged in the same milliseconds, however loaded
    // the machine is.
    testsupport::ManualScheduler scheduler;
    Simulator sim(opt);
    sim.setClock([&] { return double(scheduler.nowMs()) / 1000.0; });
    sim.bench().setLift(0.3);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    qputenv("PARVANE_COM1", sim.devicePath(Port::Sensor).toLocal8Bit());

    parvane::SensorCalibration cal = parvane::DefaultSensorCalibration();
    cal.HardwareVer = c.hardware;
    cal.SensorPort = 0; // port 1
    cal.SwirlPort = 8; // no swirl meter
    cal.TmbPort = 9;
    cal.DLGKind = 1;
    parvane::CalibrateTemperatureBridge(cal); // the probes' reference counts set the bridge
    parvane::SerialPorts ports = parvane::makeDeviceSerialPorts();
    auto counting = std::make_unique<CountingPort>(std::move(ports.ComPort));
    CountingPort& com = *counting;
    ports.ComPort = std::move(counting);
    QStringList warnings;
    parvane::SensorIO io(ports, cal, scheduler,
        { [&](const QString& w) { warnings << w; }, [&](int n, const QString& t) { warnings << t; } });
    io.setBench(10, c.model); // a bench kind whose flow channel is linear in the reading

    parvane::SensorReadings r;
    int frames = 0;
    io.setOwnerHandler(parvane::SensorOwners::kMeasuring, [&] {
        io.ReadSensors(r);
        if (r.ReadingStatus != 0)
            ++frames;
        io.SendXmitRequest(0, parvane::SensorOwners::kMeasuring);
    });
    ASSERT_TRUE(io.OpenSensorComPort(parvane::SensorOwners::kMeasuring, true, 0))
        << warnings.join("; ").toStdString();
    io.SendXmitRequest(0, parvane::SensorOwners::kMeasuring);
    // Time moves a millisecond at a time, and only once the unit has every byte
    // the program queued, so the unit's timing windows see exactly the
    // program's pauses. Each step also waits for at least one event (the
    // simulator ticks every few milliseconds), so the clock runs slower than
    // the replies cross the pseudo-terminals, however loaded the machine.
    QElapsedTimer stuck; // only ends a test that hangs
    stuck.start();
    while (frames < 2 && scheduler.nowMs() < 5000 && !stuck.hasExpired(60000)) {
        while (sim.bytesReceived(Port::Sensor) < com.written && !stuck.hasExpired(60000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        scheduler.advance(1);
    }
    ASSERT_GE(frames, 2) << "no frame decoded; " << warnings.join("; ").toStdString();
    // The pacing each version needs, as the program sends it: version 2 waits
    // before each "S"; version 3's pair arrives inside the unit's window.
    double lastRequest = -1;
    for (const LoggedCommand& l : sim.device().log()) {
        EXPECT_NE(l.what, "second S too late");
        if (c.hardware == 2 && l.what == "request") {
            if (lastRequest >= 0) {
                EXPECT_GE(l.time - lastRequest, 0.075);
            }
            lastRequest = l.time;
        }
    }
    io.CloseSensorComPort(parvane::SensorOwners::kMeasuring);
    qunsetenv("PARVANE_COM1");

    PhysicalBench& b = sim.bench();
    EXPECT_NEAR(r.Depression, b.depression(), c.depressionTol);
    if (c.dial) {
        EXPECT_NEAR(r.Lift, 0.3, 1e-4);
    }
    if (c.counts) {
        EXPECT_NEAR(r.FlowReading, b.flowPercent(), 0.05);
        EXPECT_EQ(r.Range, b.range());
    }
    if (c.finishedFlow) {
        EXPECT_NEAR(r.Flow, b.flowCfm(), std::max(0.1, b.flowCfm() * 0.002));
    }
    if (c.temperatureTol > 0) {
        EXPECT_NEAR(r.Temperature1, 70.0, c.temperatureTol);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryVersion, ProgramReads, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& i) {
        return "Version" + std::to_string(i.param.hardware) + "Model" + std::to_string(i.param.model);
    });
