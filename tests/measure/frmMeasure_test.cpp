// The measuring window in the running program (offscreen): reached from the
// main window's Test menu, one at a time, and let go of on closing.
#include "MeasureRig.h"
#include "measure/frmExactMove.h"
#include "measure/frmMeasure.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

using namespace parvane;
using testsupport::MeasureRig;

namespace {

// Finds an action by object name anywhere under the main window. It returns null when none exists,
// which the tests assert before use.
QAction* menuAction(frmMain& frame, const char* name)
{
    return frame.findChild<QAction*>(QLatin1String(name));
}

// Collects only the MDI children whose widget is a measuring window, so the other children the
// tests add are ignored.
QList<measure::frmMeasure*> measuringWindows(frmMain& frame)
{
    QList<measure::frmMeasure*> out;
    for (QMdiSubWindow* s : frame.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<measure::frmMeasure*>(s->widget()))
            out << w;
    return out;
}

} // namespace

TEST(frmMeasure, TheTestMenuOpensOneWindowAndThenFocusesIt)
{
    MeasureRig rig;
    frmMain& frame = *rig.mainWindow;
    QAction* open = menuAction(frame, "mnuTestNewSensors");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    ASSERT_EQ(measuringWindows(frame).size(), 1);
    measure::frmMeasure* w = measuringWindows(frame).front();
    EXPECT_EQ(w->objectName(), "frmMeasure");
    EXPECT_EQ(w->windowTitle(), "New Test");
    // Opening adds one test to the head list, and the window takes the sensor port.
    EXPECT_EQ(rig.st().LoadedHeadTests.count(), 1);
    EXPECT_TRUE(w->machine().ownsPort());

    // Going through the edit entry and then New again must not open a second window; the existing
    // one is brought to the front.
    menuAction(frame, "mnuTestEditSensors")->trigger();
    open->trigger();
    ASSERT_EQ(measuringWindows(frame).size(), 1);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow()->widget(), w);

    // Print goes through the print dialog (cancelled here: nothing printed).
    ASSERT_TRUE(w->action("mnuFilePrint")->isEnabled());
    w->action("mnuFilePrint")->trigger();
    // The fake print dialog was shown with its one printer.
    EXPECT_EQ(rig.fp.printDialog->printers.size(), 1u);
    EXPECT_TRUE(w->action("mnuEditPrintout")->isEnabled());
    EXPECT_TRUE(w->action("mnuTestStartStop")->isEnabled());

    // An unchanged new test leaves with the window.
    w->action("mnuFileExit")->trigger();
    // Closing deletes the window later, so deferred deletions are flushed before counting. The
    // unchanged test is dropped from the head list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(measuringWindows(frame).isEmpty());
    EXPECT_EQ(rig.st().LoadedHeadTests.count(), 0);
}

TEST(frmMeasure, MenuKeysFireFromTheSheetOnlyWhileTheWindowIsActive)
{
    MeasureRig rig;
    frmMain& frame = *rig.mainWindow;
    menuAction(frame, "mnuTestNewSensors")->trigger();
    measure::frmMeasure* w = measuringWindows(frame).front();
    // Shortcuts reach only an active window, so the frame is activated and pending events are run
    // before the check.
    frame.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.isActiveWindow());
    QWidget* sheet = w->grid()->surface();
    // A second child holding a line edit serves as the other active window.
    auto* other = frame.mdiArea()->addSubWindow(new QLineEdit);
    other->show();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* entry;
    };
    const Case cases[] = {
        { Qt::Key_F8, Qt::NoModifier, "mnuTestStartStop" },
        { Qt::Key_F12, Qt::NoModifier, "mnuSetpoint" },
        { Qt::Key_E, Qt::ControlModifier, "mnuEditDetails" },
        { Qt::Key_F4, Qt::NoModifier, "mnuValveStepOpen" },
        { Qt::Key_F5, Qt::NoModifier, "mnuValveStepClose" },
        { Qt::Key_F8, Qt::ShiftModifier, "mnuValveExact" },
        { Qt::Key_Escape, Qt::NoModifier, "mnuValveCancel" },
        { Qt::Key_B, Qt::ControlModifier, "mnuBenchSetup" },
    };
    for (const Case& c : cases) {
        QAction* a = w->action(QLatin1String(c.entry));
        ASSERT_NE(a, nullptr) << c.entry;
        // Only the key's arrival is in question here, not what the entry does.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        // Forcing the entry on means a disabled entry cannot hide whether the key arrived.
        a->setEnabled(true);
        QSignalSpy fired(a, &QAction::triggered);

        // With the measuring child active and the sheet focused, each key fires its entry once.
        // With the other child active, the same key must leave the count at 1.
        frame.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        sheet->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), sheet);
        QTest::keyClick(sheet, c.key, c.mods);
        EXPECT_EQ(fired.count(), 1) << c.entry;

        frame.mdiArea()->setActiveSubWindow(other);
        other->widget()->setFocus();
        QTest::keyClick(other->widget(), c.key, c.mods);
        EXPECT_EQ(fired.count(), 1) << c.entry << " with another child active";
    }
    other->close();
}

TEST(frmMeasure, EnterInTheSheetIsTheRecordKey)
{
    MeasureRig rig;
    menuAction(*rig.mainWindow, "mnuTestNewSensors")->trigger();
    measure::frmMeasure* w = measuringWindows(*rig.mainWindow).front();
    QWidget* surface = w->grid()->surface();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    rig.frames(2);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &release);
    rig.frames(1);
    EXPECT_EQ(w->machine().test()->Records(), 1);
    EXPECT_EQ(w->grid()->HLRow(), 2);
}

namespace {

// A measuring window with the motor controller on the sensor port.
measure::frmMeasure* openWithMotors(MeasureRig& rig)
{
    // Pointing DCPort at the sensor port and reopening puts the motor controller there. The 2 s
    // advance and the drain of writes drop whatever opening sent, so later checks see only new
    // output.
    rig.fp.program->sensorCalibration().DCVer = 1;
    rig.fp.program->sensorCalibration().DCPort = rig.fp.program->sensorCalibration().SensorPort;
    rig.fp.program->reopenSensorIO();
    menuAction(*rig.mainWindow, "mnuTestNewSensors")->trigger();
    measure::frmMeasure* w = measuringWindows(*rig.mainWindow).front();
    rig.scheduler().advance(2000);
    rig.com().takeWritten();
    return w;
}

void closeWindow(measure::frmMeasure* w)
{
    w->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray sentWithin(MeasureRig& rig, int ms)
{
    // Paced characters: each pause is a timer set when the last one ran.
    for (int t = 0; t < ms; t += 10)
        rig.scheduler().advance(10);
    // Each "SS" pair is removed from what was written before comparing.
    return rig.com().takeWritten().replace("SS", "");
}

} // namespace

TEST(frmMeasure, AnotherChildInFrontStopsTheMotorsButTheSetpointDialogDoesNot)
{
    MeasureRig rig;
    measure::frmMeasure* w = openWithMotors(rig);
    // The motors are marked running by hand so the test can see what stops them.
    w->machine().motorsRunning = true;

    w->action("mnuSetpoint")->trigger();
    auto* dialog = w->findChild<measure::frmExactMove*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Depression Setpoint");
    // The setpoint dialog sends nothing in a second and leaves the motors running.
    EXPECT_TRUE(sentWithin(rig, 1000).isEmpty());
    EXPECT_TRUE(w->machine().motorsRunning);
    dialog->reject();

    auto* other = rig.mainWindow->mdiArea()->addSubWindow(new QWidget);
    other->show();
    rig.mainWindow->mdiArea()->setActiveSubWindow(other);
    // Bringing another child to the front sends this stop sequence within a second and clears
    // motorsRunning.
    EXPECT_EQ(sentWithin(rig, 1000), QByteArray("TT\x82\x82"));
    EXPECT_FALSE(w->machine().motorsRunning);
    closeWindow(w);
}

TEST(frmMeasure, TheSetpointDialogRefusesAndStaysThenSendsTheSetpoint)
{
    MeasureRig rig;
    measure::frmMeasure* w = openWithMotors(rig);
    w->action("mnuSetpoint")->trigger();
    auto* dialog = w->findChild<measure::frmExactMove*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->levelBox()->isHidden()); // a manual test by lift may use the power level
    const int beeps = rig.fp.prompter->beeps;
    // Each bad entry beeps and keeps the dialog open. The last one, 211, leaves the too-high
    // message showing.
    for (const char* bad : { "", "0", "211" }) {
        dialog->entry()->setText(QLatin1String(bad));
        QMetaObject::invokeMethod(dialog->findChild<QDialogButtonBox*>(), "accepted");
        EXPECT_TRUE(dialog->isVisible()) << bad;
    }
    EXPECT_EQ(dialog->refusalLabel()->text(), "Depression Is Too High");
    EXPECT_EQ(rig.fp.prompter->beeps - beeps, 3);
    dialog->entry()->setText(QStringLiteral("30"));
    QMetaObject::invokeMethod(dialog->findChild<QDialogButtonBox*>(), "accepted");
    // Accepting 30 sets the target and sends the setpoint on the paced line checked next.
    EXPECT_FLOAT_EQ(rig.st().targetDepression, 30);
    // 300 = 4 x 64 + 44: each character twice, 0.08 s apart.
    EXPECT_EQ(sentWithin(rig, 1000), QByteArray("\x8c\x8c\xec\xec\xc4\xc4"));
    closeWindow(w);
}
