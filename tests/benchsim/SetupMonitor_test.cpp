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

    explicit Live(int hardware)
    {
        opt.device.hardware = hardware;
        opt.bench.noise = 0;
        opt.bench.depressionControl = false;
        opt.bench.fixedDepression = 28;
        sim = std::make_unique<Simulator>(opt);
        sim->setClock([this] { return double(scheduler.nowMs()) / 1000.0; });
        EXPECT_TRUE(sim->start()) << sim->errorString().toStdString();
        qputenv("PARVANE_COM1", sim->devicePath(Port::Sensor).toLocal8Bit());
        ctx->state().DataRoot = root.path() + "/";
        db::Notices n;
        EXPECT_TRUE(bench::CreateBenchCalDatabase(bench::benchCalPath(ctx->state().DataRoot), QString(), n));
        EXPECT_TRUE(bench::UseDefaultBenchCal(bench::benchCalPath(ctx->state().DataRoot), active, n));
        cal.HardwareVer = hardware;
        cal.SensorPort = 0;
        cal.SwirlPort = 8;
        cal.DCVer = 0;
        io = std::make_unique<SensorIO>(ports, cal, scheduler, SensorIOHooks {});
        io->setBench(2, 0);
    }
    ~Live() { qunsetenv("PARVANE_COM1"); }
    BenchServices services()
    {
        return { [this] { return io.get(); }, [] {}, cal, active, ports, scheduler };
    }
    // Moves the shared clock a millisecond at a time, the window's ticks every
    // 100 ms, until `done` or 10 s of bench time.
    template <typename Done> bool run(bench::frmBenchCal& w, Done done)
    {
        QElapsedTimer stuck; // only ends a test that hangs
        stuck.start();
        while (!done() && scheduler.nowMs() < 10000 && !stuck.hasExpired(60000)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            scheduler.advance(1);
            if (scheduler.nowMs() % 100 == 0)
                w.monitorTick();
        }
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
    l.scheduler.advance(200);
    EXPECT_EQ(l.io->claim(SensorOwners::kSetup), OwnerClaims::kNone);
}

TEST(SetupMonitor, CalibrationIsReadFromAndSentToTheElectronicsOfVersions5And10)
{
    for (int version : { 5, 10 }) {
        Live l(version);
        l.cal.DeprLowCount = 1; // differs from what the electronics hold
        bench::frmBenchCal w(*l.ctx, l.services());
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
