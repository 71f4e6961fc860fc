/*
 * Tests the Program and its main frame, built over FakeProgram's fakes. They cover the start and
 * stop step order, a run against a scratch data folder, the change notifier, the menu tree's
 * captions, shortcuts and enabling, and the frame commands on loaded tests. Most tests start the
 * program with startProgram on a ScratchDataRoot and script the prompter, file and colour dialogs,
 * whose answers are consumed in order; they then check the state, the files written and the
 * messages shown. One test runs the built executable as its own process and stops it with SIGTERM.
 */
#include "FakeProgram.h"
#include "app/FrameCommands.h"
#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "app/frmTestListColumns.h"
#include "common/TestSupport.h"
#include "core/ProjectTests.h"
#include "core/WindowHost.h"
#include "database/TestStore.h"
#include "model/TestCondition.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <csignal>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

using testsupport::FakeProgram;

// Reduces load steps to their procedure names, so a whole order is compared as one string list.
QStringList names(const std::vector<LoadStep>& steps)
{
    QStringList out;
    for (const LoadStep& s : steps)
        out << QString::fromLatin1(s.procedure);
    return out;
}

} // namespace

TEST(Program, StartupAndStopOrderIsOneList)
{
    FakeProgram p;
    // The full startup order is pinned; inserting or moving a step means updating this list.
    EXPECT_EQ(names(p.program->startupSteps()),
        (QStringList { "CreateDataFolders", "ReadWindowGeometry", "BuildDataItems", "AmbientDefaults",
            "DefaultIniValues", "ReadDatabaseFile", "LoadTestDatabase", "RetriveBenchCalibration",
            "ReadProjectFile", "ProjectFileRw", "ReadSensorCalFile", "OpenSensorIO" }));
    // ProjectFileRw runs on both the way in and the way out.
    EXPECT_EQ(names(p.program->stopSteps()),
        (QStringList { "WriteWindowGeometry", "WriteProjectFile", "ProjectFileRw", "CloseSensorIO" }));
}

TEST(Program, StartsAgainstAScratchDataRootAndOwnsItsServices)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    const AppState& s = p.program->state();
    EXPECT_TRUE(QFile::exists(s.databaseFile));
    // The database lock stays held for as long as the program runs.
    EXPECT_TRUE(p.program->databaseLock().held());
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("Tarvik.cal"))));
    ASSERT_NE(p.program->sensorIO(), nullptr); // made after the sensor calibration
    // The current setup, not an empty kind -100, in the status bar.
    EXPECT_EQ(frame->statusPanelText(2), QStringLiteral("Test Setup =  By Lift (Manual):     My Head"));
    // Another setup chosen anywhere shows at once.
    p.program->state().CurrentCondition.Kind = 4;
    p.program->state().CurrentCondition.Name = QStringLiteral("My Map");
    p.program->context().notifier().currentSetupChanged();
    EXPECT_EQ(frame->statusPanelText(2), QStringLiteral("Test Setup =  Port Map:     My Map"));
    // Closing the frame runs the stop steps: the sensor IO is released and the project file is
    // written.
    frame->close();
    EXPECT_EQ(p.program->sensorIO(), nullptr);
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("PRJ/Parvane.PRJ"))));
}

TEST(Program, NotifierReachesEachListenerOnceAndNeverADestroyedOne)
{
    FakeProgram p;
    ChangeNotifier& n = p.program->context().notifier();
    int heard = 0;
    LoadedList which = LoadedList::Head;
    QObject listener;
    QObject::connect(&n, &ChangeNotifier::loadedListChanged, &listener, [&](LoadedList l) {
        ++heard;
        which = l;
    });
    int gone = 0;
    {
        // This receiver is destroyed at the end of the block, and Qt drops its connection, so the
        // later emit must not reach it.
        QObject shortLived;
        QObject::connect(&n, &ChangeNotifier::loadedListChanged, &shortLived, [&] { ++gone; });
    }
    // One emit reaches the living listener exactly once and passes the list kind through.
    emit n.loadedListChanged(LoadedList::Carb);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(which, LoadedList::Carb);
    EXPECT_EQ(gone, 0);
}

TEST(Program, MenuTreeHasEveryCaptionAndShortcutAndNoDeadClicks)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    frmMain frame(*p.program);
    struct Item {
        const char* text;
        const char* shortcut;
    };
    // Captions keep their mnemonic ampersands and a doubled one for a literal ampersand; an empty
    // shortcut means the action has none.
    const Item items[] = {
        { "&Open Tests in Database", "Ctrl+O" },
        { "&Close", "" },
        { "Close &All Tests", "Ctrl+L" },
        { "Make Highlighted Test the &Reference", "Ctrl+R" },
        { "Re-Order &Tests", "" },
        { "Re-Order Cur&ves", "" },
        { "Tests from &DOS Tarvik Files", "" },
        { "&Tests to Windows Tarvik File", "" },
        { "&Delete Tests from Database", "" },
        { "Change Database &File", "" },
        { "&Save Report / Graph", "Ctrl+S" },
        { "&Print", "Ctrl+P" },
        { "Exit -- No PR&J write", "Ctrl+J" },
        { "E&xit", "" },
        { "&Open Project", "" },
        { "Save Project &As", "" },
        { "&Head Graph", "" },
        { "&Show/Hide Lists", "F9" },
        { "Details of &Highlighted Test", "Ctrl+E" },
        { "&Graph Setup", "Ctrl+G" },
        { "Port &Map Diagram Setup", "Ctrl+M" },
        { "&Carburetor Graph Setup", "Ctrl+T" },
        { "&Tests List Column Setup", "" },
        { "&Names for Custom Data Entries", "" },
        { "Edit &Selected Tests", "F4" },
        { "&Hardware, && Units Setup", "Ctrl+H" },
        { "New &Test via Sensors", "" },
        { "Edit Highlighted Test via Ke&yboard", "" },
        { "Test Set&ups", "" },
        { "&Intake / Exhaust Report", "" },
        { "&Notes Report", "" },
        { "Report &Setup", "" },
        { "&UnZoom Graph", "" },
        { "&Status Window", "" },
        { "Tile &Vertical", "" },
        { "&Cascade Windows", "" },
        { "&Contents", "" },
        { "&About Parvane", "" },
        { "C&lose Test     [Remove from list]", "" },
        { "Make This Test the &Reference", "" },
    };
    const QList<QAction*> all = frame.findChildren<QAction*>();
    for (const Item& item : items) {
        const QString text = QString::fromLatin1(item.text);
        // Actions are found by visible text, so a caption change fails here with the caption
        // named.
        auto it = std::find_if(all.begin(), all.end(), [&](QAction* a) { return a->text() == text; });
        ASSERT_NE(it, all.end()) << item.text;
        EXPECT_EQ((*it)->shortcut().toString(), QString::fromLatin1(item.shortcut)) << item.text;
    }
    int commands = 0;
    for (const MenuEntry& e : menuTree()) {
        // Entries without text are skipped and not counted as commands.
        if (!e.text)
            continue;
        ++commands;
        QAction* a = frame.action(e.id);
        ASSERT_TRUE(a) << e.objectName;
        EXPECT_EQ(a->objectName(), QString::fromLatin1(e.objectName));
        // Disabled: not there yet, or not for what the operator has in front of them now.
        if (!p.program->commands().has(e.id)) {
            EXPECT_EQ(a->toolTip(), QStringLiteral("Not available yet")) << e.objectName;
        }
        EXPECT_TRUE(!a->isEnabled() || p.program->commands().has(e.id)) << e.objectName;
    }
    // The report at index 3 gets the mnemonic D and the placeholder caption Report 4.
    EXPECT_EQ(frame.action(reportCommand(1, 3))->text(), QStringLiteral("&D:  (Report 4)"));
    // The name's ampersand is doubled so it shows literally, while the name's trailing blank and
    // NUL do not reach the caption.
    EXPECT_EQ(
        reportMenuCaption(8, QStringLiteral(" Flow & Swirl \0")), QStringLiteral("  &I:  Flow && Swirl"));
    EXPECT_EQ(reportMenuCaption(0, QStringLiteral("A & B")), QStringLiteral("&A:  A && B"));
    // Popups are addressed by a menu path; this one holds exactly five entries.
    ASSERT_TRUE(frame.popupMenu(QStringLiteral("&Edit/port map tests")));
    EXPECT_EQ(frame.popupMenu(QStringLiteral("&Edit/port map tests"))->actions().size(), 5);

    // A window that lands registers its opener; the command comes alive.
    int opened = 0;
    // Registering a handler alone is not enough; refreshCommands must run before the action turns
    // enabled.
    p.program->commands().set(CommandId::ViewHeadGraph, [&] { ++opened; });
    frame.refreshCommands();
    ASSERT_TRUE(frame.action(CommandId::ViewHeadGraph)->isEnabled());
    frame.action(CommandId::ViewHeadGraph)->trigger();
    EXPECT_EQ(opened, 1);
}

TEST(Program, AChildThatRefusesKeepsTheProgramOpenAndWritesNothing)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    // Stands for a child window that refuses to close, which must abort any exit.
    struct Stubborn : QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto* child = frame->mdiArea()->addSubWindow(new Stubborn);
    child->show();
    // The refused no-write exit must neither set NoProjectWrite nor write the project file.
    frame->action(CommandId::FileExitNoWrite)->trigger();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(p.program->state().NoProjectWrite);
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("PRJ/Parvane.PRJ"))));
    // Deleting the refusing child lets the ordinary exit go through and write the project file.
    delete child;
    frame->action(CommandId::FileExit)->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("PRJ/Parvane.PRJ"))));
}

TEST(Program, TerminationSignalClosesTheProgramAndWritesTheProjectFile)
{
    testsupport::ScratchDataRoot root;
    const QString prj = root.file(QStringLiteral("PRJ/Parvane.PRJ"));
    {
        // A first run in-process, so the program's own start finds its files
        // and shows no box.
        FakeProgram first;
        std::unique_ptr<frmMain> frame = startProgram(*first.program, QStringLiteral("/opt/parvane/bin"), 0);
        ASSERT_TRUE(frame);
        frame->close();
    }
    // The project file from the first run is backdated by a day, so a new write by the child
    // process can be told apart.
    QFile written(prj);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    ASSERT_TRUE(written.setFileTime(past, QFileDevice::FileModificationTime));
    written.close();

    QProcess parvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PARVANE_DATA points the child at the scratch folder, XDG_CONFIG_HOME keeps its settings
    // apart, and the offscreen platform needs no display.
    env.insert(QStringLiteral("PARVANE_DATA"), root.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.file(QStringLiteral("child-config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    parvane.setProcessEnvironment(env);
    parvane.start(QStringLiteral(PARVANE_EXE), {});
    ASSERT_TRUE(parvane.waitForStarted());
    // The database lock is taken during the load; a signal from then on is
    // answered once the load is done.
    const QString lock = db::DatabaseLock::lockPathFor(root.file(QStringLiteral("PV Tests.mdb")));
    // Waits up to 60 seconds for the lock file, so the signal only arrives once the load is under
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, 60000));
    ::kill(pid_t(parvane.processId()), SIGTERM);
    ASSERT_TRUE(parvane.waitForFinished(60000));
    // NormalExit means the program handled SIGTERM itself; QProcess reports a process killed by a
    // signal as CrashExit.
    EXPECT_EQ(parvane.exitStatus(), QProcess::NormalExit);
    // A write must come later than the backdated time by over a minute, so the file was written
    // again on shutdown.
    EXPECT_GT(QFileInfo(prj).lastModified(), past.addSecs(60));
    // A clean shutdown removes the database lock file.
    EXPECT_FALSE(QFile::exists(lock));
}

TEST(FrameCommands, CloseAllAsksWithNoPreselectedAndKeepsATestBeingEdited)
{
    FakeProgram p;
    AppState& st = p.program->state();
    // Three tests are loaded, and only the middle one is marked as being edited.
    for (int i = 0; i < 3; ++i) {
        auto t = std::make_unique<FlowTest>();
        t->Condition.Kind = testkind::ByLiftManual;
        t->BeingEdited = i == 1;
        AddTestToList(st, std::move(t), true);
    }
    int notified = 0;
    QObject listener;
    QObject::connect(&p.ctx->notifier(), &ChangeNotifier::loadedListChanged, &listener, [&] { ++notified; });

    // With no scripted answer the prompter takes the preselected No, so nothing is removed.
    EXPECT_FALSE(closeAllTests(*p.program)); // nothing scripted: the No preselected
    ASSERT_EQ(p.prompter->shown.size(), 1u);
    EXPECT_EQ(p.prompter->shown[0].text, QStringLiteral("Remove all tests from lists?"));
    EXPECT_EQ(p.prompter->shown[0].defaultButton, Answer::No);
    EXPECT_EQ(st.LoadedHeadTests.count(), 3);

    p.prompter->answers = { Answer::Yes };
    // After Yes the two free tests go; the edited one stays, now the only test at position 1, and
    // a message explains why.
    EXPECT_TRUE(closeAllTests(*p.program));
    EXPECT_EQ(p.prompter->texts().last(), QStringLiteral("Can not unload an unfinished test."));
    ASSERT_EQ(st.LoadedHeadTests.count(), 1);
    EXPECT_TRUE(st.LoadedHeadTests.test(1).BeingEdited);
    // The notification count after the removals is pinned exactly.
    EXPECT_EQ(notified, 3);
}

TEST(FrameCommands, ProjectFileCommands)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    AppState& st = p.program->state();
    const QString current = st.projectFile;

    // The factory-reset file is never written.
    const QString reset = root.file(QStringLiteral("PRJ/FactoryReset.PRJ"));
    // The factory-reset file name is refused with a message and the current project stays as it
    // was.
    p.fileDialog->answers = { reset };
    EXPECT_FALSE(saveProjectAs(*p.program));
    EXPECT_EQ(p.prompter->texts().last(), QStringLiteral("Not able to use: ") + reset);
    EXPECT_FALSE(QFile::exists(reset));
    EXPECT_EQ(st.projectFile, current);

    const QString shop = root.file(QStringLiteral("PRJ/Shop.PRJ"));
    p.fileDialog->answers = { shop };
    EXPECT_TRUE(saveProjectAs(*p.program));
    EXPECT_TRUE(QFile::exists(shop));
    // The status bar's project panel follows the new file name.
    EXPECT_EQ(frame->statusPanelText(1), QStringLiteral("Project = ") + shop);

    // Open Project: Cancel at the first question changes nothing.
    p.prompter->answers = { Answer::Cancel };
    EXPECT_FALSE(openProjectCommand(*p.program));
    EXPECT_EQ(st.projectFile, shop);

    // Neither another project nor another database while a window edits a loaded test.
    auto edited = std::make_unique<FlowTest>();
    edited->Condition.Kind = testkind::ByLiftManual;
    edited->BeingEdited = true;
    AddTestToList(st, std::move(edited), true);
    // Each of the two refused commands shows exactly one message.
    const size_t asked = p.prompter->shown.size();
    const QString database = st.databaseFile;
    EXPECT_FALSE(openProjectCommand(*p.program));
    EXPECT_FALSE(changeDatabaseCommand(*p.program));
    ASSERT_EQ(p.prompter->shown.size(), asked + 2);
    EXPECT_EQ(p.prompter->texts().last(), QStringLiteral("Can not unload an unfinished test."));
    EXPECT_EQ(st.LoadedHeadTests.count(), 1);
    EXPECT_EQ(st.databaseFile, database);
    // Clears the edit mark so the final frame close is not blocked by it.
    st.LoadedHeadTests.test(1).BeingEdited = false;

    frame->action(CommandId::HelpContents)->trigger();
    EXPECT_EQ(p.help->topics, std::vector<int> { 1 });
    // A help folder that does not exist still yields the version text.
    EXPECT_TRUE(aboutText(QStringLiteral("/nowhere/")).contains(QStringLiteral("version 0.01")));
    frame->close();
}

TEST(Program, TheActiveChildWindowDecidesWhatTheMenusAndKeysAllow)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    frame->show();
    int ran = 0;
    // Stub handlers make these commands count as available, so only the active child decides their
    // enabled state.
    for (CommandId id :
        { reportCommand(0, 0), CommandId::FilePrint, CommandId::WindowUnzoom, CommandId::QuickColor })
        p.program->commands().set(id, [&] { ++ran; });
    // The head graph opens at start-up; closed, it hides.
    for (QMdiSubWindow* w : frame->mdiArea()->subWindowList())
        w->close();
    // With the head graph closed, the frame has no child window left.
    frame->refreshCommands();
    // No child window: the reports run, nothing can be printed or unzoomed.
    EXPECT_TRUE(frame->action(reportCommand(0, 0))->isEnabled());
    EXPECT_FALSE(frame->action(CommandId::FilePrint)->isEnabled());
    EXPECT_FALSE(frame->toolKey(ToolKey::Color)->isEnabled());
    // The Exit key acts on a child window only, so it is off without one.
    EXPECT_FALSE(frame->toolKey(ToolKey::Exit)->isEnabled());
    // Every unimplemented tool key, Exit aside, carries the same tooltip.
    for (const ToolKeyInfo& k : toolKeys()) {
        if (k.key != ToolKey::Exit && !p.program->commands().has(k.command)) {
            EXPECT_EQ(frame->toolKey(k.key)->toolTip(), QStringLiteral("Not available yet")) << k.name;
        }
    }

    // A child implementing ChildWindow reports its zoom state, which is what enables Unzoom.
    struct Graph : QWidget, ChildWindow {
        bool zoom = false;
        bool zoomed() const override { return zoom; }
    };
    auto* graph = new Graph;
    graph->setObjectName(QStringLiteral("Graph"));
    auto* map = new QWidget;
    map->setObjectName(QStringLiteral("frmDuctgrid"));
    QMdiSubWindow* graphWindow = frame->mdiArea()->addSubWindow(graph);
    QMdiSubWindow* mapWindow = frame->mdiArea()->addSubWindow(map);
    graphWindow->show();
    mapWindow->show();
    // The child whose object name is frmDuctgrid is treated as the port map.
    frame->mdiArea()->setActiveSubWindow(mapWindow);
    frame->refreshCommands();
    EXPECT_FALSE(frame->action(reportCommand(0, 0))->isEnabled()); // the port map shows no head list
    EXPECT_TRUE(frame->action(CommandId::FilePrint)->isEnabled());
    EXPECT_TRUE(frame->toolKey(ToolKey::Color)->isEnabled());
    EXPECT_TRUE(frame->toolKey(ToolKey::Exit)->isEnabled());
    EXPECT_EQ(frame->toolKey(ToolKey::Exit)->toolTip(), QStringLiteral("Close Window"));

    graph->zoom = true;
    frame->mdiArea()->setActiveSubWindow(graphWindow);
    frame->refreshCommands();
    EXPECT_TRUE(frame->action(CommandId::WindowUnzoom)->isEnabled());
    // The Unzoom tool key runs the same registered handler as the menu command; it is the only
    // trigger so far, hence one run.
    frame->toolKey(ToolKey::Unzoom)->trigger();
    EXPECT_EQ(ran, 1);

    // The Window menu lists the open windows, the active one checked, and switches to one.
    QMenu* windowMenu = frame->popupMenu(QStringLiteral("&Window"));
    ASSERT_TRUE(windowMenu);
    graphWindow->setWindowTitle(QStringLiteral("Head Tests"));
    mapWindow->setWindowTitle(QStringLiteral("Port Maps"));
    emit windowMenu->aboutToShow();
    // Building the menu a second time must replace the window entries, not append them.
    emit windowMenu->aboutToShow(); // made anew, not added twice
    QStringList listed;
    for (QAction* a : windowMenu->actions())
        if (a->property("childWindow").toBool() && a->isCheckable())
            listed << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(listed, (QStringList { "&1 Head Tests*", "&2 Port Maps" }));
    // The last entry is the second window, and triggering it activates that subwindow.
    windowMenu->actions().last()->trigger();
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), mapWindow);
    frame->mdiArea()->setActiveSubWindow(graphWindow);

    // The Exit key closes the active child; the one left is not counted twice.
    frame->toolKey(ToolKey::Exit)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(graphWindow->isVisible());
    EXPECT_FALSE(frame->toolKey(ToolKey::Exit)->isEnabled());
    // Counts the one remaining child once, after the event loop has processed the close.
    EXPECT_EQ(frame->menuSnapshot().visibleChildren, 1);
    frame->close();
}

TEST(FrameCommands, TestListColumnsAreChosenByFieldAndEveryListIsRebuilt)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    AppState& s = p.program->state();
    s.CustomDataNames[2] = QStringLiteral("Cam");
    // A named custom entry shows its name and an unnamed one keeps its default caption; 60 choices
    // in all.
    const QStringList choices = testListColumnChoices(s.units, { QString(), QStringLiteral("Cam") });
    ASSERT_EQ(choices.size(), 60);
    EXPECT_EQ(choices[2], QStringLiteral("Type"));
    EXPECT_EQ(choices[32], QStringLiteral("Cam"));
    EXPECT_EQ(choices[33], QStringLiteral("Custom Data C"));

    QSignalSpy rebuilt(&p.program->context().notifier(), &ChangeNotifier::loadedListChanged);
    {
        // A cancelled dialog leaves the default columns untouched.
        frmTestListColumns cancelled(p.program->context(), frame.get());
        cancelled.column(0)->setCurrentIndex(0);
        cancelled.reject();
    }
    EXPECT_EQ(s.testListColumns, (std::array<int16_t, 5> { 5, 4, 6, 11, 12 }));
    frmTestListColumns dialog(p.program->context(), frame.get());
    EXPECT_EQ(dialog.chosen(), s.testListColumns);
    // Column values are combo index plus one: index 0 stores 1 and index 32 stores 33.
    dialog.column(0)->setCurrentIndex(0);
    dialog.column(4)->setCurrentIndex(32);
    dialog.accept();
    EXPECT_EQ(s.testListColumns, (std::array<int16_t, 5> { 1, 4, 6, 11, 33 }));
    // The number of list rebuilds after accept is pinned exactly.
    EXPECT_EQ(rebuilt.count(), 3);
    frame->close();
}

TEST(FrameCommands, TheListPopupsActOnTheHighlightedTestAndNeverOnOneBeingEdited)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    AppState& st = p.program->state();
    auto addTest = [&](int32_t kind, const char* name) {
        auto t = std::make_unique<FlowTest>();
        t->Condition.Kind = kind;
        t->Condition.Name = QString::fromLatin1(name);
        // Gives each test two records.
        t->setRecords(2);
        FlowTest* raw = t.get();
        AddTestToList(st, std::move(t), true);
        return raw;
    };
    FlowTest* stored = addTest(testkind::ByLiftManual, "stored");
    // Only the first test is saved to the database; the one being measured is never stored.
    database::SaveTest(*stored, st.databaseFile, true);
    FlowTest* measuring = addTest(testkind::ByLiftManual, "measuring");
    measuring->BeingEdited = true;
    auto& prompter = *p.prompter;

    // Delete: a test never stored is refused with the reason, also as the entry's tip.
    st.headGraphHighlight = 2;
    frame->refreshCommands();
    EXPECT_FALSE(frame->action(CommandId::HeadPopupDelete)->isEnabled());
    EXPECT_FALSE(deleteHighlightedTest(*p.program, LoadedList::Head));
    EXPECT_FALSE(closeHighlightedTest(*p.program, LoadedList::Head));
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("Can not unload an unfinished test."));
    EXPECT_EQ(st.LoadedHeadTests.count(), 2);

    // Colour: shown at once, stored only for the stored test that no window edits.
    p.colorDialog->answers = { 0x0000ff, 0x00ff00 };
    EXPECT_TRUE(changeHighlightedTestColor(*p.program, LoadedList::Head));
    // The colour is applied to the edited test in memory but not written, since it is not in the
    // database.
    EXPECT_EQ(measuring->PlotColor, 0x0000ff);
    EXPECT_FALSE(measuring->InDB);
    st.headGraphHighlight = 1;
    EXPECT_TRUE(changeHighlightedTestColor(*p.program, LoadedList::Head));
    // Reading the test back by its id shows that the new colour was stored.
    FlowTest back;
    back.TestID = stored->TestID;
    ASSERT_TRUE(database::ReadTest(back, st.databaseFile));
    EXPECT_EQ(back.PlotColor, 0x00ff00);

    // Reference: not on the port map; then delete after the warning, answered No and Yes.
    EXPECT_FALSE(makeHighlightedTestReference(*p.program, LoadedList::Map));
    st.headGraphHighlight = 2;
    EXPECT_TRUE(makeHighlightedTestReference(*p.program, LoadedList::Head));
    EXPECT_EQ(st.HeadReference, 2);
    st.headGraphHighlight = 1;
    const int32_t id = stored->TestID;
    // The first delete is answered No and refused; the second is answered Yes and erases the test.
    prompter.answers = { Answer::No, Answer::Yes };
    EXPECT_FALSE(deleteHighlightedTest(*p.program, LoadedList::Head));
    EXPECT_TRUE(deleteHighlightedTest(*p.program, LoadedList::Head));
    EXPECT_TRUE(prompter.shown.back().text.startsWith("This will permanently erase this test"));
    EXPECT_EQ(p.colorDialog->requests.back().title, QStringLiteral("Graphing Color"));
    EXPECT_EQ(st.LoadedHeadTests.count(), 1);
    FlowTest gone;
    gone.TestID = id;
    // The erased test can no longer be read from the database.
    EXPECT_FALSE(database::ReadTest(gone, st.databaseFile));
    measuring->BeingEdited = false;
    // Once editing is over, the last test can be closed.
    EXPECT_TRUE(closeHighlightedTest(*p.program, LoadedList::Head));
    EXPECT_EQ(st.LoadedHeadTests.count(), 0);
    frame->close();
}

TEST(Program, AChildWithItsOwnMenusReplacesTheFramesMenusKeysAndShortcuts)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    frame->show();
    auto* measuring = new QWidget;
    measuring->setObjectName(QStringLiteral("frmMeasure"));
    // The child's own toolbar stays shown while the frame's menu bar and its Tbar toolbar are
    // hidden.
    auto* ownKeys = new QToolBar(measuring);
    QMdiSubWindow* sub = frame->mdiArea()->addSubWindow(measuring);
    sub->show();
    frame->mdiArea()->setActiveSubWindow(sub);
    frame->refreshCommands();
    EXPECT_TRUE(frame->menuBar()->isHidden());
    EXPECT_TRUE(frame->findChild<QToolBar*>(QStringLiteral("Tbar"))->isHidden());
    EXPECT_FALSE(ownKeys->isHidden());
    // Frame shortcuts drop to widget scope, so they do not fire while this child is active.
    EXPECT_EQ(frame->action(CommandId::EditTestDetails)->shortcutContext(), Qt::WidgetShortcut);

    sub->close();
    QCoreApplication::processEvents();
    frame->refreshCommands();
    EXPECT_FALSE(frame->menuBar()->isHidden());
    EXPECT_FALSE(frame->findChild<QToolBar*>(QStringLiteral("Tbar"))->isHidden());
    // Closing the child brings back the frame's menus, keys and window-wide shortcuts.
    EXPECT_EQ(frame->action(CommandId::EditTestDetails)->shortcutContext(), Qt::WindowShortcut);
    frame->close();
}

TEST(Program, EveryHelpPageTheContentsLinksIsThere)
{
    const QString folder = QStringLiteral(PARVANE_SOURCE_HELP);
    QFile contents(folder + QStringLiteral("/1.html"));
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(contents.readAll());
    // Each href in the contents page is checked as a path relative to the help folder.
    QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    QStringList missing;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString page = it.next().captured(1);
        if (!QFile::exists(folder + u'/' + page))
            missing << page;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}
