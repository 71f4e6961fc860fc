/*
 * Exercises the Hardware & Units Setup dialog against a scratch data root with a fresh bench
 * calibration database, in-memory ports and a manual scheduler. Shell builds that world and hands
 * the dialog a BenchServices bundle reaching the shared SensorIO, calibration, active bench, ports
 * and scheduler. The tests edit boxes through leave, press the dialog's keys, accept or reject,
 * and then check the calibration, the app state, the saved file and what went out on the ports.
 */
#include "bench/frmBenchCal.h"

#include "bench/BenchRangeEditor.h"
#include "bench/SensorCalibrationFile.h"

#include "common/FakeSeams.h"
#include "common/ManualScheduler.h"
#include "common/TestSupport.h"
#include "core/serial/MemorySerialPort.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace parvane;
using namespace parvane::bench;

namespace {

struct Shell {
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    SerialPorts ports = makeMemorySerialPorts();
    testsupport::ManualScheduler scheduler;
    SensorCalibration cal = DefaultSensorCalibration();
    ActiveBench active;
    std::unique_ptr<SensorIO> io;
    Shell()
    {
        // The trailing slash matters because file names such as the calibration file are appended
        // straight to DataRoot.
        ctx->state().DataRoot = root.path() + "/";
        db::Notices n;
        // The database is created and its default bench made active before any dialog is built, so
        // the dialog always finds a bench to show.
        EXPECT_TRUE(CreateBenchCalDatabase(benchCalPath(ctx->state().DataRoot), QString(), n));
        EXPECT_TRUE(UseDefaultBenchCal(benchCalPath(ctx->state().DataRoot), active, n));
        ctx->state().ActiveBenchID = active.ActiveBenchID;
        // Empty hooks: messages and errors from the port layer are not looked at in these tests.
        io = std::make_unique<SensorIO>(ports, cal, scheduler, SensorIOHooks {});
    }
    BenchServices services()
    {
        // The first function is called for the SensorIO each time it is needed, so it always
        // returns the Shell's current io.
        return { [this] { return io.get(); }, [] {}, cal, active, ports, scheduler };
    }
    MemorySerialPort& port(std::unique_ptr<SerialPort>& p) { return static_cast<MemorySerialPort&>(*p); }
    // Paced commands set their next timer as each fires: time moves in steps.
    void run(int ms)
    {
        // A remainder under 10 ms still takes a whole step, so run(5) moves time by 10 ms.
        for (int t = 0; t < ms; t += 10)
            scheduler.advance(10);
    }
};

// Sets the modified flag and emits editingFinished, as a user's edit would, since that signal is
// what the dialog acts on.
void leave(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setModified(true);
    emit box->editingFinished();
}

} // namespace

TEST(frmBenchCal, GainsAreCheckedAndCancelPutsTheUnitsBack)
{
    Shell s;
    frmBenchCal w(*s.ctx, s.services());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hardware & Units Setup"));
    // 30 is refused: the box goes back to the old 45 and the prompter beeps once; 37 is then taken
    // into DGain.
    leave(w.gainBox(Gain::D), QStringLiteral("30"));
    EXPECT_EQ(w.gainBox(Gain::D)->text(), QStringLiteral("45"));
    EXPECT_EQ(s.ctx.prompter->beeps, 1);
    leave(w.gainBox(Gain::D), QStringLiteral("37"));
    EXPECT_EQ(s.cal.DGain, 37);

    w.unitOption(kHalfMetric)->setChecked(true);
    w.tabs()->setCurrentIndex(2);
    // The unit choice is written to the app state as soon as it changes, before the dialog closes.
    EXPECT_EQ(s.ctx->state().units.UnitSystem, kHalfMetric); // the other tabs show it at once
    // Rejecting puts back both the units and the gain held when the dialog opened.
    w.reject();
    EXPECT_EQ(s.ctx->state().units.UnitSystem, kEnglish);
    EXPECT_EQ(s.cal.DGain, 45);
}

TEST(frmBenchCal, OkWritesTheSensorCalibrationAndTheBench)
{
    Shell s;
    s.cal.DCVer = 2;
    s.cal.HardwareVer = 5;
    frmBenchCal w(*s.ctx, s.services());
    // An entry of 7 in the second port box is stored as SwirlPort 11, so the box shows a different
    // number from the field.
    leave(w.portBox(1), QStringLiteral("7"));
    w.accept();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(s.cal.SwirlPort, 11);
    EXPECT_EQ(s.cal.DCVer, 2);
    EXPECT_EQ(s.cal.HardwareVer, 5);
    SensorCalibration back;
    // The calibration is read back from its file in the data root to prove accept saved it, not
    // only changed memory.
    EXPECT_TRUE(SensorCalibrationRW(s.ctx->state().DataRoot + "Tarvik.cal", true, false, back).ok);
    EXPECT_EQ(back.SwirlPort, 11);
}

TEST(frmBenchCal, MotorTestOnTheDcPortAndStopOnCancel)
{
    Shell s;
    s.cal.HardwareVer = 8;
    s.cal.DCVer = 1;
    s.cal.SensorPort = 0;
    s.cal.DCPort = 2;
    // The power level sent in the motor sequence comes from the project's DprPLv.
    s.ctx->state().project.DprPLv = 50;
    auto& dc = s.port(s.ports.DCPort);
    {
        frmBenchCal w(*s.ctx, s.services());
        w.toggleMotors();
        EXPECT_EQ(w.motorKey()->text(), QStringLiteral("Stop Motors"));
        // Five seconds of 10 ms steps is enough for every paced motor command to go out.
        s.run(5000);
        // Each character twice, as the motor controller takes them.
        auto twice = [](const QByteArray& bytes) {
            QByteArray doubled;
            for (char c : bytes)
                doubled.append(c).append(c);
            return doubled;
        };
        QByteArray expected;
        for (int b : { 138, 82 + 172, 141, 45 + 155, 139, 42 + 175, 142 })
            expected += char(b);
        expected += powerLevelCommand(50);
        expected += char(129);
        // The expected start sequence is built from fixed command values and the power level
        // command, then doubled, since the controller takes each character twice.
        EXPECT_EQ(dc.takeWritten(), twice(expected));
        w.reject();
        // Cancelling stops the motors with its own pair of commands, again doubled.
        s.run(5000);
        EXPECT_EQ(dc.takeWritten(), twice(QByteArray("\x82\x8f")));
    }
    // Once the dialog is destroyed its setup claim is gone and the DC port is closed.
    EXPECT_FALSE(dc.isOpen()); // this window's claim ended
    EXPECT_EQ(s.io->claim(SensorOwners::kSetup), OwnerClaims::kNone);
}

TEST(frmBenchCal, AFlowDataSetBecomesTheActiveRowOfItsBaseKind)
{
    Shell s;
    frmBenchCal w(*s.ctx, s.services());
    BenchRangeEditor* page = w.findChild<BenchRangeEditor*>();
    ASSERT_NE(page, nullptr);
    // Set C of kind 32 is edited as kind 2032, yet after accept the active bench is 32 with that
    // set's value in slot 1.
    page->showKind(32);
    page->setList()->setCurrentIndex(2); // set C
    EXPECT_EQ(page->kind(), 2032);
    leave(page->box(1), QStringLiteral("123.5"));
    w.accept();
    EXPECT_EQ(s.ctx->state().ActiveBenchID, 32);
    EXPECT_FLOAT_EQ(s.active.ActiveBenchCal(1), 123.5f);
}

TEST(frmBenchCal, TheMeasuringWindowLeavingEndsOnlyItsOwnClaim)
{
    Shell s;
    s.cal.HardwareVer = 4;
    // The measuring owner holds the port before the dialog opens; the monitor then adds the
    // dialog's setup claim on top.
    s.io->setOwnerHandler(SensorOwners::kMeasuring, [] {});
    ASSERT_TRUE(s.io->OpenSensorComPort(SensorOwners::kMeasuring, true, 0));
    frmBenchCal w(*s.ctx, s.services());
    w.toggleMonitor();
    // With measuring gone the port stays open and setup holds the route.
    s.io->CloseSensorComPort(SensorOwners::kMeasuring); // its watchdog gave up
    EXPECT_TRUE(s.ports.ComPort->isOpen());
    EXPECT_EQ(s.io->OnCommRoute(), SensorOwners::kSetup);
    w.reject();
    // The port is closed only after the scheduler moves on following reject, not during the reject
    // call itself.
    s.scheduler.advance(200);
    EXPECT_FALSE(s.ports.ComPort->isOpen());
}

TEST(frmBenchCal, Version7ShowsItsInletAndHumidityRows)
{
    // The inlet and humidity rows show only for version 7, yet the probe calibration box is
    // written the same way on both versions.
    for (int version : { 7, 4 }) {
        Shell s;
        s.cal.HardwareVer = version;
        frmBenchCal w(*s.ctx, s.services());
        w.tabs()->setCurrentIndex(2);
        EXPECT_EQ(w.calBox(CalField::Aux2HiCount)->isVisibleTo(&w), version == 7) << version;
        EXPECT_EQ(w.calBox(CalField::RHLowCount)->isVisibleTo(&w), version == 7) << version;
        leave(w.calBox(CalField::Probe1TCal), QStringLiteral("1300"));
        EXPECT_EQ(s.cal.Probe1.TCalCount, 1300) << version;
    }
}
