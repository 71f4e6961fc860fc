// The bench setup window's live readings and calibration transfer against the
// simulator over real pseudo-terminals.
#include "Simulator.h"
#include "bench/frmBenchCal.h"
#include "common/FakeSeams.h"
#include "common/ManualScheduler.h"
#include "common/TestSupport.h"
#include "core/serial/SerialPorts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

using namespace benchsim;
using namespace parvane;

namespace {

// `io` is declared last, so it is destroyed first, before the ports, calibration, scheduler and
// simulator it was built from.
struct Live {
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    testsupport::ManualScheduler scheduler;
    SimulatorOptions opt;
    std::unique_ptr<Simulator> sim;
    SerialPorts ports = makeDeviceSerialPorts();
    SensorCalibration cal = DefaultSensorCalibration();
    bench::ActiveBench active;
    std::unique_ptr<SensorIO> io;

    explicit Live(int hardware, bool dcPort = false)
    {
        opt.device.hardware = hardware;
        opt.openPort[int(Port::DC)] = dcPort;
        opt.bench.noise = 0;
        opt.bench.depressionControl = false;
        opt.bench.fixedDepression = 28;
        // The simulator is built in the body rather than in the initialiser list because its
        // options are filled in just above.
        sim = std::make_unique<Simulator>(opt);
        // The simulator reads the same manual clock in seconds, so its timing windows and the
        // program's pauses are measured in the same milliseconds.
        sim->setClock([this] { return double(scheduler.nowMs()) / 1000.0; });
        EXPECT_TRUE(sim->start()) << sim->errorString().toStdString();
        qputenv("PARVANE_COM1", sim->devicePath(Port::Sensor).toLocal8Bit());
        // COM3 is pointed at the motor-controller pseudo-terminal only when that port was opened;
        // the destructor unsets both variables either way.
        if (dcPort)
            qputenv("PARVANE_COM3", sim->devicePath(Port::DC).toLocal8Bit());
        ctx->state().DataRoot = root.path() + "/";
        db::Notices n;
        // A fresh bench calibration database is created in the scratch data root so that the
        // defaults loaded into `active` come from it and not from any real installation.
        EXPECT_TRUE(bench::CreateBenchCalDatabase(bench::benchCalPath(ctx->state().DataRoot), QString(), n));
        EXPECT_TRUE(bench::UseDefaultBenchCal(bench::benchCalPath(ctx->state().DataRoot), active, n));
        cal.HardwareVer = hardware;
        cal.SensorPort = 0;
        cal.SwirlPort = 8;
        cal.DCVer = 0;
        io = std::make_unique<SensorIO>(ports, cal, scheduler, SensorIOHooks {});
        io->setBench(2, 0);
    }
    ~Live()
    {
        qunsetenv("PARVANE_COM1");
        qunsetenv("PARVANE_COM3");
    }
    std::vector<std::string> dcLog()
    {
        std::vector<std::string> what;
        for (const LoggedCommand& c : sim->device().log())
            if (c.port == Port::DC && c.what != "repeat") // the second of a doubled character
                what.push_back(c.what);
        return what;
    }
    BenchServices services()
    {
        // The window gets `io` through a getter, so it always sees the fixture's current SensorIO.
        return { [this] { return io.get(); }, [] {}, cal, active, ports, scheduler };
    }
    // Moves the shared clock a step at a time (a millisecond unless the test
    // needs no finer timing), the window's ticks every 100 ms, until `done` or
    // 10 s of bench time.
    template <typename Done> bool run(bench::frmBenchCal& w, Done done, int stepMs = 1)
    {
        QElapsedTimer stuck; // only ends a test that hangs
        stuck.start();
        while (!done() && scheduler.nowMs() < 10000 && !stuck.hasExpired(60000)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            scheduler.advance(stepMs);
            // The window ticks only when the clock lands on a multiple of 100 ms, so `stepMs` must
            // divide 100: with 10, ticks fall at 100, 200, and so on; with 3, only every 300 ms.
            if (scheduler.nowMs() % 100 == 0)
                w.monitorTick();
        }
        // `done` is checked again here, so a loop that ended on the 10 s or 60 s limit reports
        // false.
        return done();
    }
};

} // namespace

TEST(SetupMonitor, ReadSensorsShowsTheSimulatedDepression)
{
    Live l(4);
    bench::frmBenchCal w(*l.ctx, l.services());
    w.toggleMonitor();
    EXPECT_EQ(w.monitorKey()->text(), QStringLiteral("Stop Reading"));
    ASSERT_TRUE(l.run(w, [&] { return w.monitor() && w.monitor()->samples() >= 3; }));
    // 28.00 within one count of the channel.
    EXPECT_NEAR(w.readingText(bench::SensorMonitor::Depression)->text().toDouble(), 28.0, 0.03);
    w.toggleMonitor();
    EXPECT_EQ(w.monitorKey()->text(), QStringLiteral("Read Sensors"));
    // The 200 ms lets any timers scheduled by stopping the monitor run before the setup owner's
    // claim is checked.
    l.scheduler.advance(200);
    EXPECT_EQ(l.io->claim(SensorOwners::kSetup), OwnerClaims::kNone);
}

TEST(SetupMonitor, CalibrationIsReadFromAndSentToTheElectronicsOfVersions5And10)
{
    for (int version : { 5, 10 }) {
        Live l(version);
        // A value the electronics do not hold, so a change in it shows the read has completed.
        l.cal.DeprLowCount = 1; // differs from what the electronics hold
        bench::frmBenchCal w(*l.ctx, l.services());
        // Taken before the read, so the later Cancel check covers both the values read in and the
        // 1234 sent out.
        const SensorCalibration before = l.cal;
        w.readElectronicsCalibration();
        ASSERT_TRUE(l.run(w, [&] { return l.cal.DeprLowCount != before.DeprLowCount; })) << version;
        l.scheduler.advance(200);
        EXPECT_EQ(l.io->claim(SensorOwners::kSetup), OwnerClaims::kNone) << version;

        // "Send" puts the window's calibration into the electronics' registers.
        l.cal.DeprLowCount = 1234;
        w.sendElectronicsCalibration();
        ASSERT_TRUE(l.run(w, [&] { return l.sim->device().registerValue(89) == 1234; })) << version;
        w.reject();
        EXPECT_TRUE(l.cal == before) << version; // Cancel puts it back
    }
}

TEST(SetupMonitor, MotorTestOnTheMotorControllerOfVersion8)
{
    Live l(8, true);
    l.cal.DCVer = 1;
    l.cal.DCPort = 2; // port 3
    l.ctx->state().project.DprPLv = 50;
    bench::frmBenchCal w(*l.ctx, l.services());
    w.toggleMotors();
    ASSERT_TRUE(l.run(
        w, [&] { return l.dcLog().size() >= 6; }, 10));
    const std::vector<std::string> started { "P gain 82", "D gain 45", "Y gain 42", "power-level mode",
        "power level 1000", "motor start" };
    EXPECT_EQ(l.dcLog(), started);
    w.reject();
    // Closing the window must send two more commands after the six that started the motors.
    ASSERT_TRUE(l.run(
        w, [&] { return l.dcLog().size() >= 8; }, 10));
    const std::vector<std::string> log = l.dcLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.end()),
        (std::vector<std::string> { "motor stop", "setpoint mode" }));
}
