#include "app/FrameCommands.h"

#include "app/Program.h"
#include "core/FileMisc.h"
#include "core/GetFileName.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "core/StartupValues.h"
#include "database/DatabaseStartup.h"

#include <QDir>

namespace parvane {

namespace {

void notifyAllLists(AppContext& ctx)
{
    for (LoadedList list : { LoadedList::Head, LoadedList::Map, LoadedList::Carb })
        emit ctx.notifier().loadedListChanged(list);
}

} // namespace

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
        for (int i = list->count(); i >= 1; --i) {
            const FlowTest& t = list->test(i);
            if (t.BeingEdited) {
                refused = true;
                continue;
            }
            RemoveTestFromList(st, t);
        }
    }
    if (refused)
        ctx.prompter().message(QStringLiteral("Can not unload an unfinished test."), MessageIcon::Warning);
    notifyAllLists(ctx);
    return true;
}

bool openProjectCommand(Program& program)
{
    AppContext& ctx = program.context();
    AppState& st = ctx.state();
    const Answer save = ctx.prompter().ask(
        QStringLiteral("Save changes to ") + st.projectFile, Buttons::YesNoCancel, MessageIcon::Question);
    if (save == Answer::Cancel)
        return false;
    if (save == Answer::Yes)
        ProjectFileRw(ctx, st.projectFile, false, false);
    bool cancelled = false;
    QString path = st.projectFile;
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
    if (!ProjectFileRw(ctx, path, false, false))
        return false;
    st.projectFile = path;
    if (const auto& status = ctx.projectHooks().setStatusText)
        status();
    return true;
}

bool changeDatabaseCommand(Program& program)
{
    AppContext& ctx = program.context();
    const QString before = ctx.state().databaseFile;
    database::changeDatabaseFile(ctx, program.databaseLock(), {});
    if (ctx.state().databaseFile == before)
        return false;
    emit ctx.notifier().databaseFileChanged();
    notifyAllLists(ctx);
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
