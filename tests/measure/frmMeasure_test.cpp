// The measuring window in the running program (offscreen): reached from the
// main window's Test menu, one at a time, and let go of on closing.
#include "MeasureRig.h"
#include "measure/frmMeasure.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace parvane;
using testsupport::MeasureRig;

namespace {

QAction* menuAction(frmMain& frame, const char* name)
{
    return frame.findChild<QAction*>(QLatin1String(name));
}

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
    EXPECT_EQ(rig.st().LoadedHeadTests.count(), 1);
    EXPECT_TRUE(w->machine().ownsPort());

    menuAction(frame, "mnuTestEditSensors")->trigger();
    open->trigger();
    ASSERT_EQ(measuringWindows(frame).size(), 1);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow()->widget(), w);

    // Print goes through the print dialog (cancelled here: nothing printed).
    ASSERT_TRUE(w->action("mnuFilePrint")->isEnabled());
    w->action("mnuFilePrint")->trigger();
    EXPECT_EQ(rig.fp.printDialog->printers.size(), 1u);
    EXPECT_TRUE(w->action("mnuEditPrintout")->isEnabled());
    // Entries whose windows are not part of this program stay disabled.
    EXPECT_FALSE(w->action("mnuTestStartStop")->isEnabled());

    // An unchanged new test leaves with the window.
    w->action("mnuFileExit")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(measuringWindows(frame).isEmpty());
    EXPECT_EQ(rig.st().LoadedHeadTests.count(), 0);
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
