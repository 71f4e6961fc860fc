/*
 * Checks that registering the database windows on a host gives each listed database command an
 * opener that shows a modal dialog with the expected object name and caption. A fake host supplies
 * a real frame widget and MDI area, and each command runs through the host's command openers. The
 * visible dialog that is a direct child of the frame is read back, then deleted before the next
 * case. The Windows import first needs a file answer from the fake file dialog, and the close and
 * reorder commands run with an MDI subwindow active.
 */
#include "database/DatabaseWindows.h"

#include "FinderSupport.h"
#include "common/FakeSeams.h"
#include "core/AppContext.h"
#include "database/frmFindTests.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// Gives the openers a real frame and MDI area but no popup menus, so the test sees only what the
// registered openers create.
class FakeHost : public WindowHost {
public:
    explicit FakeHost(AppContext& ctx)
        : ctx_(ctx)
    {
        // The MDI area is a child of frame_, so the frame deletes it; mdi_ is only a non-owning
        // pointer to it.
        mdi_ = new QMdiArea(&frame_);
    }
    AppContext& context() override { return ctx_; }
    CommandOpeners& commands() override { return commands_; }
    QWidget* frame() override { return &frame_; }
    QMdiArea* mdiArea() override { return mdi_; }
    QMenu* popupMenu(const QString&) override { return nullptr; }
    void refreshCommands() override { }

    // The dialog the last command opened, by its object name and caption.
    QDialog* openDialog()
    {
        QDialog* last = nullptr;
        // Only direct children of the frame are searched, and the last visible one in child order
        // wins, so dialogs left from an earlier case would be picked up if they were not deleted.
        for (QDialog* d : frame_.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            if (d->isVisible())
                last = d;
        return last;
    }
    void closeDialogs()
    {
        // Deleting, not just hiding, removes each dialog from the frame's children, so the next
        // search starts with none.
        for (QDialog* d : frame_.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            delete d;
    }

private:
    AppContext& ctx_;
    CommandOpeners commands_;
    QWidget frame_;
    QMdiArea* mdi_ = nullptr;
};

} // namespace

TEST(DatabaseWindows, EveryCommandOpensItsWindow)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    const QString path = dbtest::newDatabase(root);
    // The openers read the database file and the tests folder from the shared state, so both are
    // set before registering; one stored default test gives the finders something to list.
    ctx->state().databaseFile = path;
    ctx->state().winTestsFolder = root.path() + "/";
    findertest::store(path, {});
    FakeHost host(*ctx);
    registerDatabaseWindows(host);
    struct Case {
        CommandId id;
        const char* objectName;
        const char* caption;
    };
    // Every finder-based command shares the frmFindTests object name and differs only by caption;
    // the DOS import has its own window.
    const Case cases[] = {
        { CommandId::FileOpenTests, "frmFindTests", "Open Tests" },
        { CommandId::FileDeleteTests, "frmFindTests", "Delete Tests" },
        { CommandId::ExportDosTests, "frmFindTests", "Export Tests to DOS File" },
        { CommandId::ExportWindowsTests, "frmFindTests", "Export Tests to Windows File" },
        { CommandId::ExportCsvTests, "frmFindTests", "Export Tests to CSV File" },
        { CommandId::EditSelectedTests, "frmFindTests", "Edit Selected Tests" },
        { CommandId::ImportDosTests, "frmImportTK", "Open Tests" },
    };
    for (const Case& c : cases) {
        // Each case must report that it ran and must show a visible modal dialog with the expected
        // name and caption.
        ASSERT_TRUE(host.commands().run(c.id)) << c.caption;
        QDialog* d = host.openDialog();
        ASSERT_TRUE(d) << c.caption;
        EXPECT_EQ(d->objectName(), c.objectName);
        EXPECT_EQ(d->windowTitle(), c.caption);
        EXPECT_TRUE(d->isModal());
        host.closeDialogs();
    }

    // The import asks for its file first; an export file of this program opens
    // the finder on it.
    const QString other = root.file("export.mdb");
    Notices notices;
    ASSERT_TRUE(CreateTestsExportFile(other, notices));
    // The fake file dialog answers with a real export file, so the import gets past its file
    // question and reaches the finder.
    ctx.fileDialog->answers = { other };
    host.commands().run(CommandId::ImportWindowsTests);
    ASSERT_TRUE(host.openDialog());
    EXPECT_EQ(host.openDialog()->windowTitle(), "Select Tests to Import into Main Database");
    host.closeDialogs();

    // Close acts on the list the active window shows.
    auto* graph = new QWidget;
    graph->setObjectName("Graph");
    host.mdiArea()->addSubWindow(graph)->show();
    host.mdiArea()->setActiveSubWindow(host.mdiArea()->subWindowList().first());
    host.commands().run(CommandId::FileClose);
    ASSERT_TRUE(host.openDialog());
    EXPECT_EQ(host.openDialog()->windowTitle(), "Close (Unload) Tests");
    host.closeDialogs();
    host.commands().run(CommandId::FileReorderTests);
    ASSERT_TRUE(host.openDialog());
    EXPECT_EQ(host.openDialog()->windowTitle(), "Re-Order List");
    host.closeDialogs();
}
