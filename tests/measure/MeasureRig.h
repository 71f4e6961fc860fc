#pragma once
// The whole program started on fakes over a scratch data folder, with a
// simulated bench whose frames the test delivers to the memory sensor port,
// and a measuring machine over a real (hidden) grid.
#include "Device.h"
#include "PhysicalBench.h"
#include "app/FakeProgram.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "bench/SensorConversions.h"
#include "common/TestSupport.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/ProjectTests.h"
#include "database/TestStore.h"
#include "measure/MeasureMachine.h"
#include "model/FlowCalc.h"

#include <gtest/gtest.h>

namespace testsupport {

inline benchsim::BenchSettings quietBench()
{
    benchsim::BenchSettings s;
    s.noise = 0;
    s.depressionControl = false;
    s.fixedDepression = 28;
    s.rangeFlows = { 35.7, 72.1, 152, 302, 453, 607 }; // the intake ranges of the default bench
    return s;
}

inline benchsim::DeviceConfig deviceOf(int hardware)
{
    benchsim::DeviceConfig c;
    c.hardware = hardware;
    c.dlgKind = 1;
    c.cal.manometerFlow = true; // the default bench reads its percent from a manometer table
    return c;
}

struct MeasureRig {
    explicit MeasureRig(int hardware = 4)
        : bench(quietBench())
        , device(deviceOf(hardware), bench)
    {
        mainWindow = parvane::startProgram(*fp.program, QStringLiteral("/opt/parvane/bin"), 0);
        parvane::SensorCalibration& cal = fp.program->sensorCalibration();
        cal.HardwareVer = hardware;
        cal.SensorPort = 0;
        cal.SwirlPort = 8;
        cal.TmbPort = 9;
        cal.DLGKind = 1;
        cal.DCVer = 0;
        parvane::CalibrateTemperatureBridge(cal);
        fp.program->reopenSensorIO();
        st().project.DspIntv = 0;
        st().project.MRMthd = 0;
        bench.setDepression(28);
        grid.setNumberLocale(QLocale::c());
    }
    ~MeasureRig()
    {
        machine_.reset();
        if (mainWindow)
            mainWindow->close();
    }

    parvane::AppContext& ctx() { return fp.program->context(); }
    parvane::AppState& st() { return fp.program->state(); }
    parvane::MemorySerialPort& com()
    {
        return static_cast<parvane::MemorySerialPort&>(*fp.program->ports().ComPort);
    }
    ManualScheduler& scheduler() { return static_cast<ManualScheduler&>(fp.program->scheduler()); }

    parvane::measure::MeasureMachine& machine()
    {
        if (!machine_) {
            machine_ = std::make_unique<parvane::measure::MeasureMachine>(ctx(), fp.program->benchServices());
            machine_->setGrid(&grid);
        }
        return *machine_;
    }

    // n frames, dt seconds apart on the program's clock and the bench's.
    void frames(int n, double dt = 0.1)
    {
        for (int i = 0; i < n; ++i) {
            fp.clock->advance(dt);
            simTime += dt;
            scheduler().advance(int(dt * 1000));
            bench.advance(simTime);
            device.tick(simTime);
            const benchsim::Bytes b = device.currentFrame();
            com().deliver(QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        }
    }

    // The next frame with a byte damaged on the way, as a noisy line does it.
    void damagedFrame()
    {
        benchsim::Bytes b = device.currentFrame();
        if (b.size() > 100)
            b[40] = 'Z'; // a text frame: no digit where the flow count belongs
        else
            b[b.size() / 2] ^= 0x10; // a binary frame: its checksum fails
        com().deliver(QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
    }

    // Enter pressed for two frames, then let go.
    void recordRow()
    {
        frames(10);
        machine().keyDown(Qt::Key_Return, false, {});
        frames(2);
        machine().keyUp(Qt::Key_Return, false);
        frames(1);
    }

    // A test by lift of n rows in the head list; stored in the database when asked.
    parvane::FlowTest& storedTest(int n, bool save = false)
    {
        auto t = std::make_unique<parvane::FlowTest>();
        t->Condition = st().CurrentCondition;
        t->BenchKind = 2;
        for (int i = 1; i <= 6; ++i) {
            t->setIntakeRangeCal(i, fp.program->activeBench().ActiveBenchCal(i));
            t->setExhaustRangeCal(i, fp.program->activeBench().ActiveBenchCal(-i));
        }
        t->setRecords(n);
        for (int r = 1; r <= n; ++r) {
            t->setFlowData(r, 1, 0.01f * float(r));
            t->setFlowData(r, 4, 28);
            t->setFlowData(r, 5, 28);
            t->setFlowData(r, 31, 70);
            t->setFlowData(r, 36, 1);
            t->setFlowData(r, 37, 50);
        }
        (void)parvane::ReCalcAll(*t);
        if (save)
            parvane::database::SaveTest(*t, st().databaseFile, true);
        const int pos = parvane::AddTestToList(st(), std::move(t), true);
        return st().LoadedHeadTests.test(pos);
    }

    ScratchDataRoot root;
    FakeProgram fp;
    std::unique_ptr<parvane::frmMain> mainWindow;
    benchsim::PhysicalBench bench;
    benchsim::Device device;
    tabulo::TabuloGrid grid;
    QObject listener;
    double simTime = 0;

private:
    std::unique_ptr<parvane::measure::MeasureMachine> machine_;
};

} // namespace testsupport
