// Keying tests in: the lifecycle of both keyboard windows' tests (OK, Cancel,
// "&New Test" on new and stored tests, changed or not, and each answer), the
// port map keying itself and the data sheet's main path.
#include "MapPlanes.h"
#include "MeasureRig.h"
#include "controls/ductgrid/Ductgrid.h"
#include "measure/KbdEntry.h"
#include "measure/KeyedMap.h"
#include "measure/KeyedSheet.h"
#include "measure/frmKbdMap.h"
#include "model/AirFunctions.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace parvane;
using namespace parvane::measure;
using namespace testsupport;

namespace {

// Puts planes 2 and 5 in use, each a grid of 2 rows by 2 columns, so each plane has four regions.
// The map tests below rely on plane 2 being shown as PLANE 1 and on region 4 being the last region
// of plane 2.
void setMapPlanes(TestCondition& c)
{
    setPlanes(c, { { 2, 2, 2 }, { 5, 2, 2 } });
}

// One keyboard window's logic as the lifecycle table drives it.
struct Keyed {
    virtual ~Keyed() = default;
    // Returns false when no test could be opened. On success the new test is already in the
    // window's list, which the lifecycle test allows for when it computes its base count.
    virtual bool openNew() = 0;
    virtual void openOld(FlowTest& t) = 0;
    // Each call saves one more test to the database and adds it to the list. The returned
    // reference points into the list, so tests that want a different test must call it again.
    virtual FlowTest& stored() = 0; // a saved test in its list
    virtual void change() = 0;
    virtual bool changed(const FlowTest& t) const = 0;
    virtual bool ok() = 0;
    virtual void cancel() = 0;
    virtual bool newTest() = 0;
    virtual FlowTest* test() const = 0;
    virtual LoadedTestList& list() = 0;
};

// Drives KeyedMap for the lifecycle table. The constructor sets the two map planes on the current
// condition before any test is opened, and `stored` copies those planes.
struct MapKeyed : Keyed {
    explicit MapKeyed(MeasureRig& r)
        : rig(r)
        , logic(r.ctx(), r.fp.program->benchServices().activeBench)
    {
        setMapPlanes(rig.st().CurrentCondition);
    }
    bool openNew() override { return logic.NewTest(); }
    void openOld(FlowTest& t) override { logic.EditOldTest(t); }
    // The stored test gets 4 inches and 120 velocity in plane 2 region 1. This is not the 9 that
    // `change` writes, so `changed` reads a stored test as unchanged until it is edited.
    FlowTest& stored() override
    {
        auto t = std::make_unique<FlowTest>();
        t->Condition = rig.st().CurrentCondition;
        t->Condition.setPlaneInches(2, 1, 4);
        t->Condition.setPlaneVelocity(2, 1, 120);
        database::SaveTest(*t, rig.st().databaseFile, true);
        // The list is 1-based. `pos` is where AddTestToList placed the test, and the reference is
        // taken from the list rather than from `t`, which has been moved.
        const int pos = AddTestToList(rig.st(), std::move(t), true);
        return rig.st().LoadedMapTests.test(pos);
    }
    // Keys 9.0 into plane 2 region 1. Only `changed` checks that value; neither the new nor the
    // stored starting condition holds it.
    void change() override { logic.DataChange(9.0f, 2, 1); }
    bool changed(const FlowTest& t) const override { return t.Condition.PlaneInches(2, 1) == 9.0f; }
    bool ok() override { return logic.OK(); }
    void cancel() override { logic.Cancel(); }
    bool newTest() override { return logic.NewTestCommand(); }
    FlowTest* test() const override { return logic.test(); }
    LoadedTestList& list() override { return rig.st().LoadedMapTests; }

    MeasureRig& rig;
    KeyedMap logic;
};

// Drives KeyedSheet over the rig's grid. The kind is set to ByLiftManual before the window opens
// anything, so new tests take the sheet's layout.
struct SheetKeyed : Keyed {
    explicit SheetKeyed(MeasureRig& r)
        : rig(r)
        , logic(r.ctx(), r.fp.program->benchServices().activeBench, &r.grid)
    {
        rig.st().CurrentCondition.Kind = testkind::ByLiftManual;
    }
    bool openNew() override { return logic.NewTest(); }
    void openOld(FlowTest& t) override { logic.EditOldTest(t); }
    FlowTest& stored() override { return rig.storedTest(2, true); }
    // Looks up the grid column where the field currently sits, because columns can be moved. It
    // writes the text into row 1 and then reports the edit. Writing to the grid alone does not
    // reach the test; `cellEdited` carries the text over.
    void type(int id, const QString& text)
    {
        const int pos = logic.sheet().positionOf(id);
        rig.grid.setTextMatrix(1, int16_t(pos), text);
        logic.cellEdited(1, pos);
    }
    // A new test has no row yet, so lift, depression, second temperature, range and reading are
    // keyed first. Temp1 = 99 is then the one edit that both new and stored tests share.
    void change() override
    {
        if (logic.isNew()) {
            type(sheetcol::Lift, "0.1");
            type(sheetcol::Depr, "28");
            type(sheetcol::Temp2, "70");
            type(sheetcol::Range, "I1");
            type(sheetcol::Reading, "50");
        }
        type(sheetcol::Temp1, "99");
    }
    // The 99 keyed into Temp1 is read back as field 31 of row 1. A test with no rows never counts
    // as changed.
    bool changed(const FlowTest& t) const override { return t.Records() >= 1 && t.FlowData(1, 31) == 99.0f; }
    bool ok() override { return logic.OK(); }
    void cancel() override { logic.Cancel(); }
    bool newTest() override { return logic.NewTestCommand(); }
    FlowTest* test() const override { return logic.test(); }
    LoadedTestList& list() override { return rig.st().LoadedHeadTests; }

    MeasureRig& rig;
    KeyedSheet logic;
};

enum class Window { Map, Sheet };
enum class Action { OK, Cancel, NewTest };
// None means no edit. Yes, No and Cancel are the answers given to the save question after an edit.
enum class Change { None, Yes, No, Cancel };

struct Case {
    Window window;
    bool stored;
    Action action;
    Change change;
};

// Builds names such as "SheetStoredNewTestAnswerCancel". The arrays are indexed by enum value, so
// their order must match the enum declarations.
std::string caseName(const ::testing::TestParamInfo<Case>& i)
{
    static const char* const windows[] = { "Map", "Sheet" };
    static const char* const actions[] = { "OK", "Cancel", "NewTest" };
    static const char* const changes[] = { "Unchanged", "Yes", "No", "AnswerCancel" };
    const Case& c = i.param;
    return std::string(windows[int(c.window)]) + (c.stored ? "Stored" : "New") + actions[int(c.action)]
        + changes[int(c.change)];
}

std::unique_ptr<Keyed> keyedFor(Window w, MeasureRig& rig)
{
    if (w == Window::Map)
        return std::make_unique<MapKeyed>(rig);
    return std::make_unique<SheetKeyed>(rig);
}

// Counts entries in the 1-based list that carry `testId`. A saved test must appear once and not be
// added a second time.
int copiesOf(const LoadedTestList& list, int32_t testId)
{
    int n = 0;
    for (int i = 1; i <= list.count(); ++i)
        n += list.test(i).TestID == testId ? 1 : 0;
    return n;
}

class KeyedLifecycle : public ::testing::TestWithParam<Case> { };

} // namespace

TEST_P(KeyedLifecycle, NothingLeftBehindOneCopyMarksClearedNameAdvancedOnce)
{
    const Case c = GetParam();
    MeasureRig rig;
    std::unique_ptr<Keyed> k = keyedFor(c.window, rig);
    FlowTest* t = nullptr;
    if (c.stored) {
        t = &k->stored();
        k->openOld(*t);
    } else {
        ASSERT_TRUE(k->openNew());
        t = k->test();
    }
    // After openNew the list already holds the window's own new test, so one is subtracted. For
    // example, if a new test brings the count to 3, base is 2.
    const int base = k->list().count() - (c.stored ? 0 : 1);
    // Kept so that the test can check whether saving advanced the project's test name, and by how
    // much.
    const QString nameBefore = rig.st().project.TInc;
    ASSERT_TRUE(t->BeingEdited);
    if (c.change != Change::None)
        k->change();
    ASSERT_EQ(k->changed(*t), c.change != Change::None);
    const Answer answers[] = { Answer::Yes, Answer::Yes, Answer::No, Answer::Cancel };
    rig.fp.prompter->answers = { answers[int(c.change)] };

    bool goesOn = true;
    if (c.action == Action::OK)
        goesOn = k->ok();
    else if (c.action == Action::Cancel)
        k->cancel();
    else
        goesOn = k->newTest();

    // Cancel discards without asking, and an unchanged test is never asked about. Only an edit
    // followed by OK or "&New Test" raises the save question.
    const bool asked = c.change != Change::None && c.action != Action::Cancel;
    // Answering Cancel to the question keeps the window on its test, so OK and "&New Test" then
    // return false.
    const bool stays = asked && c.change == Change::Cancel;
    const bool saved = asked && c.change == Change::Yes;
    EXPECT_EQ(rig.fp.prompter->texts().contains(kSaveQuestion), asked);
    EXPECT_EQ(goesOn, !stays);
    // "&New Test" opens a fresh test unless the answer Cancel kept the current one.
    const bool follows = c.action == Action::NewTest && !stays;
    // A stored test stays in the list whatever the answer. A new test stays only when it is saved,
    // or when Cancel keeps it open.
    const bool kept = c.stored || saved || stays;
    // Example: a new test, edited, answer Yes, "&New Test" gives base + 1 for the saved test + 1
    // for the fresh one = base + 2. A new unchanged test with OK gives base, because the test
    // leaves the list.
    EXPECT_EQ(k->list().count(), base + (kept && !c.stored ? 1 : 0) + (follows ? 1 : 0));

    if (stays) {
        EXPECT_EQ(k->test(), t);
        EXPECT_TRUE(t->BeingEdited);
        EXPECT_TRUE(k->changed(*t));
    } else if (kept) {
        ASSERT_GT(k->list().indexOf(t), 0);
        EXPECT_FALSE(t->BeingEdited);
        // After answer No the edit is undone in memory. A stored test then reads as unchanged, and
        // only a saved one keeps the edit.
        EXPECT_EQ(k->changed(*t), saved);
        if (saved) {
            EXPECT_EQ(copiesOf(k->list(), t->TestID), 1);
            FlowTest back;
            back.TestID = t->TestID;
            // Reading the test back by its ID shows that the edit reached the database as well as
            // the list.
            ASSERT_TRUE(database::ReadTest(back, rig.st().databaseFile));
            EXPECT_TRUE(k->changed(back));
        }
    }
    // Only saving a new test advances the name, and only once. The expected name is produced by
    // one AdvanceTestName call on a fresh AppState seeded with the old name.
    if (!c.stored && saved) {
        AppState once;
        once.project.TInc = nameBefore;
        AdvanceTestName(once);
        EXPECT_EQ(rig.st().project.TInc, once.project.TInc);
    } else {
        EXPECT_EQ(rig.st().project.TInc, nameBefore);
    }
    // The fresh test from "&New Test" is not yet in the database, carries no edit, is marked as
    // being edited and is already in the list.
    if (follows) {
        ASSERT_NE(k->test(), nullptr);
        EXPECT_FALSE(k->test()->InDB);
        EXPECT_FALSE(k->changed(*k->test()));
        EXPECT_TRUE(k->test()->BeingEdited);
        EXPECT_GT(k->list().indexOf(k->test()), 0);
    } else if (!stays) {
        EXPECT_EQ(k->test(), nullptr);
    }
    // Only the test a window still holds is marked.
    for (int i = 1; i <= k->list().count(); ++i)
        EXPECT_EQ(k->list().test(i).BeingEdited, &k->list().test(i) == k->test()) << i;
}

// Cancel asks nothing, so only None and Yes are kept for it, and the answers No and Cancel would
// repeat those runs. That gives 2 windows × 2 × (4 + 2 + 4) = 40 cases.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (Window w : { Window::Map, Window::Sheet })
        for (bool stored : { false, true })
            for (Action a : { Action::OK, Action::Cancel, Action::NewTest })
                for (Change ch : { Change::None, Change::Yes, Change::No, Change::Cancel })
                    if (a != Action::Cancel || ch == Change::None || ch == Change::Yes)
                        cases.push_back({ w, stored, a, ch });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BothWindows, KeyedLifecycle, ::testing::ValuesIn(allCases()), caseName);

// The database path points into a folder that does not exist, so the save after Yes fails. OK
// returns false, the test stays open and marked, and the name is not advanced.
TEST(KeyedEntry, AFailedSaveKeepsTheTestMarkedAndTheNameUnchanged)
{
    for (Window w : { Window::Map, Window::Sheet }) {
        MeasureRig rig;
        std::unique_ptr<Keyed> k = keyedFor(w, rig);
        ASSERT_TRUE(k->openNew());
        k->change();
        const QString name = rig.st().project.TInc;
        rig.st().databaseFile = rig.st().DataRoot + "no such folder/tests.db";
        rig.fp.prompter->answers = { Answer::Yes };
        EXPECT_FALSE(k->ok());
        ASSERT_NE(k->test(), nullptr);
        EXPECT_TRUE(k->test()->BeingEdited);
        EXPECT_FALSE(k->test()->InDB);
        EXPECT_EQ(rig.st().project.TInc, name);
    }
}

// Removing another test from the list while `mine` is open would shift list positions. The window
// must still edit and then release `mine` itself.
TEST(KeyedEntry, TheTestIsHeldByIdentityWhenOtherTestsLeaveTheList)
{
    MeasureRig rig;
    MapKeyed k(rig);
    FlowTest& other = k.stored();
    FlowTest& mine = k.stored();
    k.openOld(mine);
    RemoveTestFromList(rig.st(), other);
    k.change();
    EXPECT_TRUE(k.changed(mine));
    // Answer No undoes the 9 on `mine` in place, which shows that the window held that object.
    rig.fp.prompter->answers = { Answer::No };
    ASSERT_TRUE(k.ok());
    EXPECT_FALSE(k.changed(mine));
    EXPECT_FALSE(mine.BeingEdited);
}

// With MKbdMode false the map opens in entry mode 2. ToggleDataEntryMode sets MKbdMode and entry
// mode 0.
TEST(KeyedMap, OpensOnTheFirstPlaneInUseAndTypesIntoTheHighlightedRegion)
{
    MeasureRig rig;
    MapKeyed k(rig);
    rig.st().project.MKbdMode = false;
    ASSERT_TRUE(k.openNew());
    KeyedMap& m = k.logic;
    EXPECT_EQ(m.view().plane, 2);
    EXPECT_EQ(m.view().caption, "PLANE 1");
    EXPECT_EQ(m.view().entryMode, 2);
    EXPECT_FALSE(m.view().prevRegion);
    m.NextPlane();
    EXPECT_EQ(m.view().caption, "PLANE 2");
    // Plane 5 is the last plane in use, so no next plane is offered.
    EXPECT_FALSE(m.view().nextPlane);
    m.PrevPlane();
    // Two steps from region 1 land on region 3.
    m.NextRegion();
    m.NextRegion();
    ASSERT_EQ(m.view().region, 3);
    m.DataChange(9.0f, 2, 3);
    const TestCondition& c = m.test()->Condition;
    // The velocity is derived from the keyed 9 inches at 70 F, the plane temperature that
    // setPlanes gives, with the condition's barometer and HRatio.
    EXPECT_FLOAT_EQ(c.PlaneVelocity(2, 3), VelocityFromPressure(9.0f, 70, c.Barometer, c.HRatio));
    m.ToggleDataEntryMode();
    EXPECT_TRUE(rig.st().project.MKbdMode);
    EXPECT_EQ(m.view().entryMode, 0);

    // A temperature that is no number beeps and keeps the old one.
    const int beeps = rig.fp.prompter->beeps;
    // Text that is not a number is refused with one beep, and the plane keeps 70.
    EXPECT_FALSE(m.setTemperature("warm"));
    EXPECT_EQ(rig.fp.prompter->beeps, beeps + 1);
    EXPECT_EQ(c.PlaneTemperature(2), 70.0f);
    EXPECT_TRUE(m.setTemperature("85"));
    EXPECT_EQ(c.PlaneTemperature(2), 85.0f);
    // The view shows the accepted temperature with one decimal place.
    EXPECT_EQ(m.view().temperature, "85.0");
}

// With both planes set to kind 0 the view reports no planes. DataChange and NextRegion do nothing,
// so region 1 of plane 1 keeps the -1 that setPlanes left.
TEST(KeyedMap, ATestWithNoPlaneInUseSaysSoAndTakesNoValues)
{
    MeasureRig rig;
    MapKeyed k(rig);
    rig.st().CurrentCondition.setPlaneKind(2, 0);
    rig.st().CurrentCondition.setPlaneKind(5, 0);
    ASSERT_TRUE(k.openNew());
    EXPECT_TRUE(k.logic.view().noPlanes);
    EXPECT_FALSE(k.logic.view().nextRegion);
    k.logic.DataChange(9.0f, 1, 1);
    k.logic.NextRegion();
    EXPECT_EQ(k.logic.test()->Condition.PlaneInches(1, 1), -1.0f);
}

// Saving with Yes turns the keyed row into record 1: lift 0.1 in field 1, and a positive value in
// field 3 derived from the reading 50 on range I1.
TEST(KeyedSheet, AKeyedRowIsSavedWithItsFlows)
{
    MeasureRig rig;
    SheetKeyed k(rig);
    ASSERT_TRUE(k.openNew());
    k.change();
    rig.fp.prompter->answers = { Answer::Yes };
    FlowTest* t = k.test();
    ASSERT_TRUE(k.ok());
    ASSERT_EQ(t->Records(), 1);
    EXPECT_FLOAT_EQ(t->FlowData(1, 1), 0.1f);
    EXPECT_GT(t->FlowData(1, 3), 0.0f); // corrected flow from the keyed reading
    EXPECT_TRUE(t->InDB);
}

TEST(KeyboardWindows, OpenFromTheMenusAndTestSetupsReachesTheActiveOne)
{
    MeasureRig rig;
    frmMain& frame = *rig.mainWindow;
    WindowHost& host = frame;
    setMapPlanes(rig.st().CurrentCondition);
    // Opening from the menu shows the frmKbdMap window together with the new test's details
    // editor, which is a QDialog child of the frame.
    host.commands().run(CommandId::TestNewViaKeyboard);
    auto* w = rig.mainWindow->findChild<frmKbdMap*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "New Test");
    // The new test's details editor is open; closing it shows the first plane.
    auto* editor = frame.findChild<QDialog*>();
    ASSERT_NE(editor, nullptr);
    // Rejecting the editor leaves the diagram on plane 2 captioned PLANE 1, ready for typed
    // numbers.
    editor->reject();
    EXPECT_EQ(w->diagram()->HLPlane(), 2);
    EXPECT_EQ(w->diagram()->Caption(), "PLANE 1");
    EXPECT_TRUE(w->diagram()->EditNumbers());

    // A pitot reading typed into region 3 of plane 2 and Enter: its
    // velocity follows, the highlight moves on, and the velocity shows once
    // the entry mode is switched.
    w->logic().regionChosen(3);
    auto* entry = w->diagram()->findChild<QLineEdit*>();
    ASSERT_NE(entry, nullptr);
    entry->setText("9");
    // The text is marked as modified, and Return is sent straight to the line edit, as a typed
    // entry would be.
    entry->setModified(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(entry, &enter);
    const TestCondition& c = w->logic().test()->Condition;
    EXPECT_FLOAT_EQ(c.PlaneInches(2, 3), 9.0f);
    EXPECT_GT(c.PlaneVelocity(2, 3), 0.0f);
    // After Enter the highlight moves on from region 3 to region 4, and the diagram repaints with
    // 9 inches stored for region 3.
    EXPECT_EQ(w->diagram()->HLRegionNo(), 4);
    EXPECT_FALSE(w->diagram()->NoRepaint());
    EXPECT_EQ(w->diagram()->PlaneData(2).inchesAt(3), 9.0f);
    w->findChild<QAction*>("mnuToggleMode")->trigger();
    // Switching the mode makes the diagram show region values in velocity, and region 3's value
    // matches the velocity in the condition.
    EXPECT_EQ(w->diagram()->DataEntryMode(), DUCTGRID_DATA_MODE_VEL_FT);
    EXPECT_FLOAT_EQ(
        float(ductgrid::regionValue(w->diagram()->PlaneData(2), 3, w->diagram()->DataEntryMode())),
        c.PlaneVelocity(2, 3));

    // F5 and the other keys belong to the window, not only to its menu bar.
    EXPECT_TRUE(w->actions().contains(w->findChild<QAction*>("mnuNextRegion")));

    // A second request focuses the open window.
    host.commands().run(CommandId::TestNewViaKeyboard);
    // The second request opens no second window.
    EXPECT_EQ(rig.mainWindow->findChildren<frmKbdMap*>().size(), 1);

    // TestSetups acts on the active subwindow, so this window's subwindow is activated first.
    host.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    host.commands().run(CommandId::TestSetups);
    QDialog* details = nullptr;
    // The first editor was rejected earlier, so the last visible QDialog is taken as the details
    // editor that TestSetups opened.
    for (QDialog* d : frame.findChildren<QDialog*>())
        if (d->isVisible())
            details = d;
    ASSERT_NE(details, nullptr);
    details->reject();

    const int before = rig.st().LoadedMapTests.count();
    rig.fp.prompter->answers = { Answer::No };
    // Closing acts as OK. The edited new test brings the save question, and answer No drops it
    // from the list, so the count falls by one.
    w->parentWidget()->close(); // the close box is OK: a new test not saved goes
    EXPECT_EQ(rig.st().LoadedMapTests.count(), before - 1);
}

// In the map part, Tab, CR-LF, LF and spaces all separate numbers. Starting at plane 2 region 4:
// 4→(2,4), 5→(5,1), 6→(5,2), 7→(5,3), 8→(5,4). The 9 finds no region, so 5 values are taken.
TEST(KeyedEntry, PastedNumbersFillConsecutiveRegionsAndCells)
{
    MeasureRig rig;
    {
        MapKeyed k(rig);
        // MKbdMode false makes pasted numbers inches, from which velocities are derived at 70 F.
        rig.st().project.MKbdMode = false;
        ASSERT_TRUE(k.openNew());
        k.logic.NextRegion();
        k.logic.NextRegion();
        k.logic.NextRegion(); // region 4, the last of plane 2
        EXPECT_EQ(k.logic.paste("4\t5\r\n6\n7 8 9"), 5); // the map ends at plane 5's region 4
        const TestCondition& c = k.test()->Condition;
        EXPECT_EQ(c.PlaneInches(2, 4), 4.0f);
        EXPECT_EQ(c.PlaneInches(5, 1), 5.0f);
        EXPECT_EQ(c.PlaneInches(5, 4), 8.0f);
        EXPECT_FLOAT_EQ(c.PlaneVelocity(5, 4), VelocityFromPressure(8.0f, 70, c.Barometer, c.HRatio));
        // The map test is cancelled so it does not stay open when the sheet window starts on the
        // same rig.
        k.cancel();
    }
    SheetKeyed k(rig);
    ASSERT_TRUE(k.openNew());
    FlowTest* t = k.test();
    // The paste starts at row 1 in the Lift column. Each line fills one row across the next cells,
    // and a newline moves to the next row.
    rig.grid.setHLRow(1);
    rig.grid.setHLCol(int16_t(k.logic.sheet().positionOf(sheetcol::Lift)));
    // Two lines of five fields give at least 10 cells.
    EXPECT_GE(k.logic.paste("0.1\t28\t70\tI1\t50\n0.2\t28\t70\tI1\t60\n"), 10);
    rig.fp.prompter->answers = { Answer::Yes };
    ASSERT_TRUE(k.ok());
    ASSERT_EQ(t->Records(), 2);
    EXPECT_FLOAT_EQ(t->FlowData(2, 1), 0.2f);
    // Row 2's reading of 60 is above row 1's 50, so its field 3 value is larger.
    EXPECT_GT(t->FlowData(2, 3), t->FlowData(1, 3));
}
