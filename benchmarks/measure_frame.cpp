// One version-4 frame from the port to the measuring window's big digits:
// the frame is delivered to the sensor port, read, converted, run through the
// bench arithmetic and the display means ("DspIntv" 0, so every frame
// refreshes), the labels are set and the large ones repainted. Against the
// frame's time on the wire at 9600 baud: the operator watches these digits
// settle while the same thread serves the sheet, the graphs and the keys.
#include "Device.h"
#include "Figures.h"
#include "PhysicalBench.h"

#include "bench/BenchCal.h"
#include "bench/FrameReader.h"
#include "bench/SensorConversions.h"
#include "core/ProjectFile.h"
#include "core/WindowHost.h"
#include "core/serial/MemorySerialPort.h"
#include "measure/frmMeasure.h"
#include "setups/SetupStore.h"

#include <QLabel>
#include <QMdiArea>
#include <QTemporaryDir>

namespace {

using namespace parvane;

class BenchHost : public WindowHost {
public:
    explicit BenchHost(AppContext& ctx)
        : ctx_(ctx)
    {
    }
    AppContext& context() override { return ctx_; }
    CommandOpeners& commands() override { return commands_; }
    QWidget* frame() override { return &area_; }
    QMdiArea* mdiArea() override { return &area_; }
    QMenu* popupMenu(const QString&) override { return nullptr; }
    void refreshCommands() override { }

private:
    AppContext& ctx_;
    CommandOpeners commands_;
    QMdiArea area_;
};

struct Rig {
    QTemporaryDir data;
    AppContext ctx { Seams::standard() };
    SerialPorts ports = makeMemorySerialPorts();
    QtIoScheduler scheduler;
    SensorCalibration cal = DefaultSensorCalibration();
    bench::ActiveBench active { 2, bench::defaultBenchCalRow(2) };
    std::unique_ptr<SensorIO> io;
    BenchHost host { ctx };
    std::unique_ptr<measure::frmMeasure> window;
    std::vector<QByteArray> frames; // lifts that differ, so the digits change
    std::vector<QLabel*> digits;

    Rig()
    {
        AppState& st = ctx.state();
        DefaultIniValues(st, QDate::currentDate());
        st.DataRoot = data.path() + u'/';
        setups::NewBlankSetup(st.CurrentCondition, true);
        st.project.DspIntv = 0;
        cal.HardwareVer = 4;
        cal.SensorPort = 0;
        cal.SwirlPort = 8;
        cal.TmbPort = 9;
        cal.DLGKind = 1;
        CalibrateTemperatureBridge(cal);
        io = std::make_unique<SensorIO>(ports, cal, scheduler, SensorIOHooks {});
        io->setBench(2, 0);
        io->useAppState(st);
        BenchServices services { [this] { return io.get(); }, [] {}, cal, active, ports, scheduler };
        window = std::make_unique<measure::frmMeasure>(host, services);
        window->resize(900, 640);
        window->show();
        window->machine().NewTest();

        benchsim::BenchSettings b;
        b.noise = 0;
        b.depressionControl = false;
        benchsim::PhysicalBench physical(b);
        physical.setDepression(28);
        benchsim::DeviceConfig d;
        d.hardware = 4;
        d.cal.manometerFlow = true;
        benchsim::Device device(d, physical);
        for (int i = 0; i < 8; ++i) {
            physical.setLift(0.1 + 0.037 * i);
            const benchsim::Bytes bytes = device.currentFrame();
            frames.emplace_back(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        }
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->font().pointSize() >= 20)
                digits.push_back(l);
    }
    MemorySerialPort& com() { return static_cast<MemorySerialPort&>(*ports.ComPort); }
    QString shown() const
    {
        QString all;
        for (const QLabel* l : digits)
            all += l->text() + u'|';
        return all;
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// Ten bits a byte: start, eight data bits, stop.
constexpr double kWireSeconds = FrameLengths::kVer3 * 10.0 / 9600.0;

void BM_Ver4FrameToBigDigits(benchmark::State& state)
{
    Rig& r = rig();
    if (r.frames.front().size() != FrameLengths::kVer3 || r.digits.size() < 5 || !r.window->isVisible()) {
        state.SkipWithError("the big displays were not found");
        return;
    }
    r.com().deliver(r.frames[0]);
    const QString first = r.shown();
    r.com().deliver(r.frames[1]);
    if (r.shown() == first) {
        state.SkipWithError("the digits do not follow the frames");
        return;
    }
    uint64_t before = r.io->stats().decoded;
    size_t next = 0;
    for (auto _ : state) {
        r.com().deliver(r.frames[next]);
        next = (next + 1) % r.frames.size();
        for (QLabel* l : r.digits)
            l->repaint();
        state.PauseTiming();
        r.com().takeWritten();
        state.ResumeTiming();
    }
    if (r.io->stats().decoded - before < uint64_t(state.iterations()))
        state.SkipWithError("frames were dropped");
}
BENCHMARK(BM_Ver4FrameToBigDigits);

} // namespace

PARVANE_FIGURE_OVER_SECONDS(measure_frame_to_digits_vs_wire, "BM_Ver4FrameToBigDigits", kWireSeconds);
PARVANE_BENCH_MAIN();
