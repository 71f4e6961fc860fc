/*
 * Runs the main window's menu and pop-up commands on a Program's AppContext. Each command checks
 * the highlighted test or the three lists, asks the operator through the prompter, changes
 * AppState or the database, then emits ChangeNotifier signals so the lists redraw.
 * refusedForUnfinishedTest and whyNoDelete are the guards: these commands never remove, delete or
 * re-save a test whose BeingEdited is set. Each returns false when a guard refuses or the operator
 * cancels.
 */
#include "app/FrameCommands.h"

#include "app/Program.h"
#include "core/FileMisc.h"
#include "core/GetFileName.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "core/StartupValues.h"
#include "database/DatabaseStartup.h"
#include "database/TestDelete.h"
#include "database/TestStore.h"
#include "model/ErrorTrace.h"

#include <QDir>

namespace parvane {

namespace {

// Deleting a test or switching the database can touch tests in any list, so all three are redrawn.
void notifyAllLists(AppContext& ctx)
{
    for (LoadedList list : { LoadedList::Head, LoadedList::Map, LoadedList::Carb })
        emit ctx.notifier().loadedListChanged(list);
}

// Closing, deleting, closing all and the guard below share this text, so the operator always sees
// the same wording.
const QString kUnfinished = QStringLiteral("Can not unload an unfinished test.");

// A window is measuring or editing one of the loaded tests: a command that
// would empty the lists under it is refused.
bool refusedForUnfinishedTest(AppContext& ctx)
{
    const AppState& st = ctx.state();
    // Scans slots 1 to count of every list; the first test being edited ends the scan with a
    // single warning.
    for (const LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests })
        for (int i = 1; i <= list->count(); ++i)
            if (list->test(i).BeingEdited) {
                ctx.prompter().message(kUnfinished, MessageIcon::Warning);
                return true;
            }
    return false;
}

} // namespace

bool closeHighlightedTest(Program& program, LoadedList list)
{
    AppContext& ctx = program.context();
    FlowTest* test = highlightedTest(ctx.state(), list);
    if (!test) {
        ctx.prompter().beep();
        return false;
    }
    if (test->BeingEdited) {
        ctx.prompter().message(kUnfinished, MessageIcon::Warning);
        return false;
    }
    // Only the list the test left is signalled.
    RemoveTestFromList(ctx.state(), *test);
    emit ctx.notifier().loadedListChanged(list);
    return true;
}

QString whyNoDelete(AppState& st, LoadedList list)
{
    const FlowTest* test = highlightedTest(st, list);
    if (!test)
        return QStringLiteral("No test is highlighted.");
    // Not being stored is checked before being edited, so a test that is both reports that it is
    // not stored.
    if (!test->InDB)
        return QStringLiteral("The highlighted test is not stored in the database.");
    if (test->BeingEdited)
        return kUnfinished;
    return QString();
}

bool deleteHighlightedTest(Program& program, LoadedList list)
{
    AppContext& ctx = program.context();
    AppState& st = ctx.state();
    const QString why = whyNoDelete(st, list);
    if (!why.isEmpty()) {
        ctx.prompter().beep();
        ctx.prompter().message(why, MessageIcon::Information);
        return false;
    }
    // The carburetor and port map lists asked nothing; an erased test cannot come back.
    if (ctx.prompter().ask(
            QStringLiteral("This will permanently erase this test from the database.\nDelete it now?"),
            Buttons::YesNo, MessageIcon::Warning, QStringLiteral("WARNING"))
        != Answer::Yes)
        return false;
    // whyNoDelete has already shown a test is highlighted. The id is read before DeleteTest runs.
    const int32_t id = highlightedTest(st, list)->TestID;
    ETracker et("frmMain", "mnuDeleteTest_Click");
    // When runStep reports a failure under frmMain/mnuDeleteTest_Click, no list is signalled.
    if (!runStep(et, [&] { database::DeleteTest(st, id, st.databaseFile); }))
        return false;
    notifyAllLists(ctx);
    return true;
}

bool makeHighlightedTestReference(Program& program, LoadedList list)
{
    AppContext& ctx = program.context();
    AppState& st = ctx.state();
    // The map list has no reference, so it beeps like a missing highlight.
    if (list == LoadedList::Map || !highlightedTest(st, list)) {
        ctx.prompter().beep();
        return false;
    }
    // Binds to the head or carburetor reference; the map list was turned away above.
    int16_t& reference = list == LoadedList::Head ? st.HeadReference : st.CarbReference;
    reference = highlightRow(st, list);
    emit ctx.notifier().loadedListChanged(list);
    return true;
}

bool changeHighlightedTestColor(Program& program, LoadedList list)
{
    AppContext& ctx = program.context();
    FlowTest* test = highlightedTest(ctx.state(), list);
    if (!test) {
        ctx.prompter().beep();
        return false;
    }
    const std::optional<uint32_t> colour
        = ctx.colorDialog().choose(QStringLiteral("Graphing Color"), uint32_t(test->PlotColor));
    // A cancelled dialog or the same colour changes nothing and emits nothing.
    if (!colour || int32_t(*colour) == test->PlotColor)
        return false;
    // A failed save puts this colour back, so memory keeps matching the database.
    const int32_t before = test->PlotColor;
    test->PlotColor = int32_t(*colour);
    // Saving a test mid-measurement would store half its rows; a test never
    // stored would be stored as a new one behind the operator's back.
    if (test->InDB && !test->BeingEdited) {
        ETracker et("frmMain", "QuickColorEdit");
        // The id is captured before the save so savedMessage gets both the old id and the test as
        // saved.
        const qint32 oldId = test->TestID;
        database::Saved saved = database::Saved::InPlace;
        if (!runStep(et, [&] { saved = database::SaveTest(*test, ctx.state().databaseFile, false); })) {
            test->PlotColor = before;
            return false;
        }
        if (const QString text = database::savedMessage(saved, oldId, *test); !text.isEmpty())
            ctx.prompter().message(text, MessageIcon::Information);
    }
    // An unstored or edited test still shows its new colour; only the database write is skipped.
    emit ctx.notifier().testChanged(test);
    emit ctx.notifier().loadedListChanged(list);
    return true;
}

bool closeAllTests(Program& program)
{
    AppContext& ctx = program.context();
    if (ctx.prompter().ask(QStringLiteral("Remove all tests from lists?"), Buttons::YesNo,
            MessageIcon::Question, QString(), Answer::No)
        != Answer::Yes)
        return false;
    AppState& st = ctx.state();
    bool refused = false;
    for (LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedMapTests, &st.LoadedCarbTests }) {
        // Walks each list from its end, so removing slot i leaves the slots still to visit where
        // they were.
        for (int i = list->count(); i >= 1; --i) {
            const FlowTest& t = list->test(i);
            if (t.BeingEdited) {
                refused = true;
                continue;
            }
            RemoveTestFromList(st, t);
        }
    }
    // One warning, however many tests were kept.
    if (refused)
        ctx.prompter().message(kUnfinished, MessageIcon::Warning);
    notifyAllLists(ctx);
    return true;
}

bool openProjectCommand(Program& program)
{
    AppContext& ctx = program.context();
    AppState& st = ctx.state();
    // Reading a project empties the lists first.
    if (refusedForUnfinishedTest(ctx))
        return false;
    const Answer save = ctx.prompter().ask(
        QStringLiteral("Save changes to ") + st.projectFile, Buttons::YesNoCancel, MessageIcon::Question);
    if (save == Answer::Cancel)
        return false;
    if (save == Answer::Yes)
        ProjectFileRw(ctx, st.projectFile, false, false);
    bool cancelled = false;
    QString path = st.projectFile;
    // The dialog starts at the current project path and may replace it.
    GetFileName(ctx, kFileProjectOpen, cancelled, path);
    if (cancelled)
        return false;
    return openProject(ctx, path, false, programHooksFor(ctx), programActivationFor(ctx, false));
}

bool saveProjectAs(Program& program)
{
    AppContext& ctx = program.context();
    AppState& st = ctx.state();
    bool cancelled = false;
    QString path = st.projectFile;
    GetFileName(ctx, kFileProjectSave, cancelled, path);
    if (cancelled)
        return false;
    // The factory-reset file is only ever read.
    if (QDir::cleanPath(path).compare(QDir::cleanPath(factoryResetProjectFile(st)), Qt::CaseInsensitive)
        == 0) {
        ctx.prompter().message(QStringLiteral("Not able to use: ") + path, MessageIcon::Warning);
        return false;
    }
    // projectFile is changed only after the write succeeds, so a failed write keeps the old name.
    if (!ProjectFileRw(ctx, path, false, false))
        return false;
    st.projectFile = path;
    // setStatusText is optional and runs only when set.
    if (const auto& status = ctx.projectHooks().setStatusText)
        status();
    return true;
}

bool changeDatabaseCommand(Program& program)
{
    AppContext& ctx = program.context();
    // The switch closes the stored tests, and the window would save into the new file.
    if (refusedForUnfinishedTest(ctx))
        return false;
    const QString before = ctx.state().databaseFile;
    database::changeDatabaseFile(ctx, program.databaseLock(), {});
    // An unchanged path means the switch did not happen, so nothing is signalled.
    if (ctx.state().databaseFile == before)
        return false;
    emit ctx.notifier().databaseFileChanged();
    notifyAllLists(ctx);
    if (const auto& status = ctx.projectHooks().setStatusText)
        status(); // the status bar names a server database
    return true;
}

QString aboutText(const QString& programFolder)
{
    QString text = applicationTitle() + QStringLiteral("  ") + versionText()
        + QStringLiteral("\r\nThe operator's station of an air flow bench.");
    // The dealer text comes with its "&" doubled for labels; a message shows it as it is.
    const QString dealer = ReadDealerInfo(programFolder).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (!dealer.isEmpty())
        text += QStringLiteral("\r\n\r\n") + dealer;
    return text;
}

} // namespace parvane
