// A 24-lift automatic test by lift run by the measuring machine against the
// simulated bench (version-4 electronics, the motor controller on the sensor
// port), timed in simulated seconds from "&Start Test" until the valve is back
// at its start. Against a bare script that drives the same simulated bench
// through the same lifts: each move as whole steps at once, then the
// stabilising and sampling times, and the valve sent home at the end. Every
// second of overhead per lift costs the operator 24; simulated time makes the
// figure exact and repeatable.
#include "BenchSeams.h"
#include "Device.h"
#include "Figures.h"
#include "PhysicalBench.h"

#include "bench/BenchCal.h"
#include "bench/SensorConversions.h"
#include "core/ProjectFile.h"
#include "core/serial/MemorySerialPort.h"
#include "measure/AutoTestSequence.h"
#include "setups/SetupStore.h"

#include <QTemporaryDir>
#include <cmath>
#include <map>

namespace {

using namespace parvane;

constexpr int kLifts = 24;
constexpr double kSlice = 0.01; // s

float liftAt(int i)
{
    return 0.025f * float(i);
}

benchsim::BenchSettings benchSettings()
{
    benchsim::BenchSettings s;
    s.noise = 0;
    s.rangeFlows = { 35.7, 72.1, 152, 302, 453, 607 };
    return s;
}

// Simulated time for the machine's clock and timers.
struct SimTime : Clock, IoScheduler {
    double t = 36000;
    std::multimap<double, std::function<void()>> due;
    double secondsSinceMidnight() const override { return t; }
    QDate today() const override { return QDate(2024, 5, 17); }
    QTime timeOfDay() const override { return QTime(0, 0).addMSecs(int(t * 1000)); }
    void sleep(double s) override { t += s; }
    void after(int ms, std::function<void()> fn) override { due.emplace(t + ms / 1000.0, std::move(fn)); }
    void advance(double dt)
    {
        t += dt;
        while (!due.empty() && due.begin()->first <= t + 1e-9) {
            auto fn = std::move(due.begin()->second);
            due.erase(due.begin());
            fn();
        }
    }
};

// Seconds of simulated time the machine takes for the whole test.
double machineRun()
{
    QTemporaryDir data;
    auto* time = new SimTime;
    Seams seams = Seams::standard();
    seams.clock.reset(time);
    seams.prompter = std::make_unique<SilentPrompter>();
    AppContext ctx(std::move(seams));
    AppState& st = ctx.state();
    DefaultIniValues(st, QDate(2024, 5, 17));
    st.DataRoot = data.path() + u'/';
    setups::NewBlankSetup(st.CurrentCondition, true);
    for (int i = 1; i <= kLifts; ++i)
        st.CurrentCondition.setLift(i, liftAt(i));
    st.project.DspIntv = 0;
    SerialPorts ports = makeMemorySerialPorts();
    SensorCalibration cal = DefaultSensorCalibration();
    cal.HardwareVer = 4;
    cal.SensorPort = 0;
    cal.SwirlPort = 8;
    cal.TmbPort = 9;
    cal.DLGKind = 1;
    cal.DCVer = 1;
    cal.DCPort = 0;
    CalibrateTemperatureBridge(cal);
    bench::ActiveBench active { 2, bench::defaultBenchCalRow(2) };
    SensorIO io(ports, cal, *time, SensorIOHooks {});
    io.setBench(2, 0);
    io.useAppState(st);
    BenchServices services { [&io] { return &io; }, [] {}, cal, active, ports, *time };

    benchsim::PhysicalBench bench(benchSettings());
    benchsim::DeviceConfig dc;
    dc.hardware = 4;
    dc.dlgKind = 1;
    dc.cal.manometerFlow = true;
    benchsim::Device device(dc, bench);
    double sim = 0;
    auto& com = static_cast<MemorySerialPort&>(*ports.ComPort);
    long slices = 0;
    measure::MeasureMachine m(ctx, services);
    auto step = [&] {
        time->advance(kSlice);
        sim += kSlice;
        const QByteArray w = com.takeWritten();
        if (!w.isEmpty())
            device.receive(benchsim::Port::Sensor, reinterpret_cast<const uint8_t*>(w.constData()),
                size_t(w.size()), sim);
        device.tick(sim);
        for (const benchsim::Output& o : device.takeDue(sim))
            if (o.port == benchsim::Port::Sensor)
                com.deliver(
                    QByteArray(reinterpret_cast<const char*>(o.bytes.data()), qsizetype(o.bytes.size())));
        if (++slices % 5 == 0 && m.watchdogRunning())
            m.onWatchdog();
    };
    m.NewTest();
    m.test()->Condition.Kind = testkind::ByLiftAuto; // as its details would make it
    m.afterDetailsEdited();
    measure::AutoTestSequence seq(ctx, services, m);
    for (int i = 0; i < 100; ++i)
        step();
    const double start = sim;
    seq.StartTest();
    while (m.state != 0 && sim - start < 3600)
        step();
    if (m.test()->Records() != kLifts)
        std::fprintf(stderr, "auto_by_lift: %d rows recorded, not %d\n", m.test()->Records(), kLifts);
    return sim - start;
}

// The same bench driven by a bare script.
double bareRun()
{
    const SensorCalibration cal = DefaultSensorCalibration();
    benchsim::PhysicalBench bench(benchSettings());
    double t = 0;
    auto runUntil = [&](const std::function<bool()>& done) {
        while (!done() && t < 3600) {
            t += kSlice;
            bench.advance(t);
        }
    };
    bench.setSetpoint(28);
    bench.startMotors();
    runUntil([&] { return std::fabs(bench.depression() - 28) < 0.5; });
    for (int i = 1; i <= kLifts; ++i) {
        bench.commandSteps(int(std::lround((liftAt(i) - bench.lift()) * 1000)));
        runUntil([&] { return bench.valveStepsPending() == 0; });
        const double until = t + cal.StabilizeTime + cal.SampleTime;
        runUntil([&] { return t >= until - 1e-9; });
    }
    bench.stopMotors();
    bench.commandSteps(-int(std::lround(bench.lift() * 1000)));
    runUntil([&] { return bench.valveStepsPending() == 0; });
    return t;
}

void BM_MachineByLift(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(machineRun());
}
BENCHMARK(BM_MachineByLift)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_BareScriptByLift(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(bareRun());
}
BENCHMARK(BM_BareScriptByLift)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

PARVANE_FIGURE(auto_by_lift_vs_bench_minimum, "BM_MachineByLift/iterations:1/manual_time",
    "BM_BareScriptByLift/iterations:1/manual_time");
PARVANE_BENCH_MAIN();
