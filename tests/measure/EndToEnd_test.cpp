// A test measured end to end over pseudo-terminals: the simulated version-4
// electronics on the default bench, rows recorded at three lifts with the
// Enter key, saved on leaving and read back from the database.
#include "Simulator.h"
#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "bench/SensorConversions.h"
#include "common/FakeSeams.h"
#include "common/ManualScheduler.h"
#include "common/TestSupport.h"
#include "controls/tabulo/TabuloGrid.h"
#include "database/TestStore.h"
#include "measure/MeasureMachine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace parvane;

TEST(MeasureEndToEnd, RowsMeasuredOverTheSimulatorComeBackFromTheDatabase)
{
    // No noise, and a fixed 28 with depression control off, keep the simulator's readings steady
    // between the frames read and the row stored.
    testsupport::ScratchDataRoot root;
    benchsim::SimulatorOptions opt;
    opt.device.hardware = 4;
    opt.device.dlgKind = 1;
    opt.device.cal.manometerFlow = true;
    opt.bench.noise = 0;
    opt.bench.depressionControl = false;
    opt.bench.fixedDepression = 28;
    opt.bench.rangeFlows = { 35.7, 72.1, 152, 302, 453, 607 };
    // The scheduler's ownership passes to the Program, but the pointer is kept: it drives time in
    // the loops below, and the simulator's clock reads it. For example, 1500 ms gives 1.5 s.
    auto* scheduler = new testsupport::ManualScheduler;
    benchsim::Simulator sim(opt);
    sim.setClock([scheduler] { return double(scheduler->nowMs()) / 1000.0; });
    sim.bench().setDepression(28);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    // Points PARVANE_COM1 at the simulator's sensor device path. It is unset at the end.
    qputenv("PARVANE_COM1", sim.devicePath(benchsim::Port::Sensor).toLocal8Bit());

    Seams seams;
    // The prompter and clock pointers are kept after their ownership moves into Seams, to script
    // answers and to advance time.
    auto* prompter = new testsupport::RecordingPrompter;
    seams.prompter.reset(prompter);
    auto* clock = new testsupport::FakeClock;
    seams.clock.reset(clock);
    seams.fileDialog = std::make_unique<testsupport::ScriptedFileDialog>();
    seams.settings = std::make_unique<testsupport::MemorySettings>();
    seams.printers = std::make_unique<PdfPrinterFactory>(QDir::tempPath());
    seams.colorDialog = std::make_unique<testsupport::ScriptedColorDialog>();
    seams.printDialog = std::make_unique<testsupport::ScriptedPrintDialog>();
    seams.help = std::make_unique<testsupport::RecordingHelpViewer>();
    Program program(std::move(seams), makeDeviceSerialPorts(), std::unique_ptr<IoScheduler>(scheduler));
    std::unique_ptr<frmMain> frame = startProgram(program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    // These values are set after startup, and reopenSensorIO applies them, so the sensor I/O runs
    // with hardware 4 and DLG kind 1, matching the simulated device options above.
    SensorCalibration& cal = program.sensorCalibration();
    cal.HardwareVer = 4;
    cal.SensorPort = 0;
    cal.SwirlPort = 8;
    cal.TmbPort = 9;
    cal.DLGKind = 1;
    cal.DCVer = 0;
    CalibrateTemperatureBridge(cal);
    program.reopenSensorIO();
    program.state().project.DspIntv = 0;
    program.state().project.MRMthd = 0;

    tabulo::TabuloGrid grid;
    measure::MeasureMachine m(program.context(), program.benchServices());
    m.setGrid(&grid);
    ASSERT_TRUE(m.NewTest());
    ASSERT_TRUE(m.ownsPort()) << prompter->texts().join("; ").toStdString();

    // Wall time here only bounds the loops at 60 s; test time comes from the scheduler and the
    // fake clock.
    QElapsedTimer stuck; // only ends a test that hangs
    stuck.start();
    // Each pass waits for Qt events, then moves the scheduler by 1 ms and the fake clock by 0.001
    // s together. It stops once the sensor I/O has counted n more frames than when called.
    auto pumpFrames = [&](int n) {
        const uint64_t until = program.sensorIO()->stats().frames + uint64_t(n);
        while (program.sensorIO()->stats().frames < until && !stuck.hasExpired(60000)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            scheduler->advance(1);
            clock->advance(0.001);
        }
    };
    auto pumpUntilRows = [&](int rows) {
        while (m.test()->Records() < rows && !stuck.hasExpired(60000)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            scheduler->advance(1);
            clock->advance(0.001);
        }
    };
    std::vector<double> lifts { 0.1, 0.2, 0.3 };
    std::vector<double> flows;
    // For each lift: set it, let 12 frames settle, take the simulator's flow as the expected
    // value, press Enter for 3 frames, then wait until the row count equals the number of lifts
    // done.
    for (double lift : lifts) {
        sim.bench().setLift(lift);
        pumpFrames(12);
        flows.push_back(sim.bench().flowCfm());
        m.keyDown(Qt::Key_Return, false, {});
        pumpFrames(3);
        m.keyUp(Qt::Key_Return, false);
        pumpUntilRows(int(flows.size()));
    }
    ASSERT_FALSE(stuck.hasExpired(60000)) << "the simulator stopped answering";
    ASSERT_EQ(m.test()->Records(), 3);

    // Leaving asks one question; Yes saves the test, which sets InDB and gives the TestID used to
    // read it back.
    prompter->answers = { Answer::Yes };
    FlowTest* measured = m.test();
    ASSERT_TRUE(m.Leave());
    ASSERT_TRUE(measured->InDB);
    FlowTest back;
    back.TestID = measured->TestID;
    ASSERT_TRUE(database::ReadTest(back, program.state().databaseFile));
    ASSERT_EQ(back.Records(), 3);
    // Lifts must come back within 1e-4, and flows within 2 % of the simulator's own figure. For
    // example, 100 CFM allows ±2. The stored flow must also equal the in-memory row exactly.
    for (int r = 1; r <= 3; ++r) {
        EXPECT_NEAR(back.FlowData(r, 1), lifts[size_t(r - 1)], 1e-4) << r;
        EXPECT_NEAR(back.FlowData(r, 2), flows[size_t(r - 1)], flows[size_t(r - 1)] * 0.02) << r;
        EXPECT_FLOAT_EQ(back.FlowData(r, 2), measured->FlowData(r, 2)) << r;
    }
    frame->close();
    qunsetenv("PARVANE_COM1");
}
