// Every command of the menus, the toolbar and the test lists' pop-ups, walked
// as an operator would click them on a fresh data folder: a disabled one says
// why; an enabled one opens a window, shows a message, asks, beeps, opens a
// dialog or changes a check mark, and never ends in an error trace.
#include "FakeProgram.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDirIterator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>
#include <set>

using namespace parvane;

namespace {

using testsupport::FakeProgram;

// What the operator can see of the program: counts that any visible answer to a click changes.
struct Seen {
    size_t messages, beeps, files, colours, prints, help;
    int windows, dialogs, checked;
    QStringList written; // the data folder's files with their times
    bool operator==(const Seen&) const = default;
};

std::set<QWidget*> openDialogs()
{
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w))
            out.insert(w);
    return out;
}

Seen seen(FakeProgram& p, frmMain& frame)
{
    int windows = 0;
    for (QMdiSubWindow* w : frame.mdiArea()->subWindowList())
        windows += w->isVisible() ? 1 : 0;
    int checked = 0;
    for (QAction* a : frame.findChildren<QAction*>())
        checked += a->isChecked() ? 1 : 0;
    QStringList written;
    QDirIterator it(p.program->state().DataRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        written << it.filePath() + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    return { p.prompter->shown.size(), size_t(p.prompter->beeps), p.fileDialog->requests.size(),
        p.colorDialog->requests.size(), p.printDialog->printers.size(), p.help->topics.size(), windows,
        int(openDialogs().size()), checked, written };
}

// Closes what a command opened: dialogs are cancelled, and child windows are
// closed with every question answered No (nothing is kept).
void closeWhatOpened(FakeProgram& p, frmMain& frame)
{
    for (QWidget* d : openDialogs())
        static_cast<QDialog*>(d)->reject();
    for (int round = 0; round < 3; ++round) {
        for (QMdiSubWindow* w : frame.mdiArea()->subWindowList()) {
            p.prompter->answers.assign(8, Answer::No);
            w->close();
        }
        QCoreApplication::processEvents();
    }
    p.prompter->answers.clear();
}

} // namespace

TEST(MainWindowSmoke, EveryCommandAnswersAClickAndNoneEndsInAnErrorTrace)
{
    testsupport::ScratchDataRoot root;
    FakeProgram p;
    QStringList traces;
    p.ctx->trace().setSink([&](const QString& message) { traces << message; });
    std::unique_ptr<frmMain> frame = startProgram(*p.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    frame->show();

    std::vector<std::pair<QString, QAction*>> clicks;
    for (const MenuEntry& e : menuTree())
        if (e.text && e.id != CommandId::FileExit && e.id != CommandId::FileExitNoWrite)
            clicks.emplace_back(QString::fromLatin1(e.objectName), frame->action(e.id));
    for (const ToolKeyInfo& k : toolKeys())
        clicks.emplace_back(QStringLiteral("key ") + QString::fromLatin1(k.name), frame->toolKey(k.key));

    QStringList silent;
    QStringList tipless;
    for (const auto& [name, action] : clicks) {
        frame->refreshCommands();
        if (!action->isEnabled()) {
            if (action->toolTip().isEmpty() || action->toolTip() == action->text())
                tipless << name;
            continue;
        }
        const Seen before = seen(p, *frame);
        action->trigger();
        QCoreApplication::processEvents();
        // Arranging no windows is nothing to see.
        const bool arranging = name.startsWith(QLatin1String("mnuWindowTile")) || name == "mnuWindowCascade";
        if (seen(p, *frame) == before && !(arranging && before.windows == 0))
            silent << name;
        EXPECT_TRUE(traces.isEmpty()) << name.toStdString() << ": " << traces.join(u'\n').toStdString();
        traces.clear();
        closeWhatOpened(p, *frame);
    }
    EXPECT_TRUE(tipless.isEmpty()) << "disabled without a reason: " << tipless.join(", ").toStdString();
    EXPECT_TRUE(silent.isEmpty()) << "nothing to see: " << silent.join(", ").toStdString();

    // E&xit writes the project file.
    frame->action(CommandId::FileExit)->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("PRJ/Parvane.PRJ"))));
}
