/*
 * Connects the database menu commands to the windows that carry them out, and prepares files for
 * the Windows-test import. registerDatabaseWindows stores one opener per command in the host's
 * command table. Most openers show a modal, self-deleting form through openModal. The close and
 * reorder commands choose their form from the loaded list that the active child window shows. The
 * import command first passes the chosen file through importSource, which returns either the file
 * itself or a repaired temporary copy that the finder window deletes when it is destroyed.
 */
#include "database/DatabaseWindows.h"

#include "core/AppContext.h"
#include "core/GetFileName.h"
#include "core/MenuRules.h"
#include "core/db/FileFormat.h"
#include "core/db/JetConvert.h"
#include "core/db/Schema.h"
#include "database/DBTestData.h"
#include "database/SetupTransfer.h"
#include "database/frmFindTests.h"
#include "database/frmImportTK.h"
#include "database/frmSpreadEdit.h"
#include "database/frmUnloadTests.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUuid>

namespace parvane::database {

namespace {

// open() shows the dialog window-modally and returns at once. With WA_DeleteOnClose the dialog
// deletes itself on closing, so a caller may use the pointer only while the dialog is open.
void openModal(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Beeps, then shows a warning naming the file, with the reason on a second line.
void refuse(AppContext& ctx, const QString& path, const QString& why)
{
    ctx.prompter().beep();
    ctx.prompter().message(
        QStringLiteral("Not able to use: ") + path + QStringLiteral("\r\n") + why, MessageIcon::Warning);
}

// Opens the file read-only and matches TblTest whatever its case.
bool hasTestTable(const QString& path)
{
    db::Database db = db::Database::open(path, db::OpenMode::ReadOnly);
    return db::tableNames(db).contains(QStringLiteral("TblTest"), Qt::CaseInsensitive);
}

// The loaded-test list the active child window shows (0 head, 1 map, 2
// carburetor); -1 for any other window.
int activeList(WindowHost& host)
{
    // A host without an MDI area, with no active child, or with a child that has no widget gives
    // -1.
    QMdiSubWindow* sub = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr;
    if (!sub || !sub->widget())
        return -1;
    // The list is looked up by the child widget's object name, so a window that listOfWindow does
    // not map gives -1.
    const std::optional<LoadedList> list = listOfWindow(sub->widget()->objectName());
    return list ? int(*list) : -1;
}

} // namespace

// Returns the file to read Windows tests from, or an empty string once the file has been refused.
// An SQLite file that FixTestsExportFile accepts with true is returned as it is. Otherwise a
// temporary copy in tempFolder is brought into line and returned, and the caller tells the two
// apart by comparing the result with `path`.
QString importSource(AppContext& ctx, const QString& path, const QString& tempFolder)
{
    if (refusedTransferFile(ctx, path))
        return {};
    const db::FileFormat format = db::detectFileFormat(path);
    // Only SQLite and Jet files go on; a truncated SQLite file gets its own reason.
    if (format.kind != db::FileKind::SQLite && !format.isJet()) {
        refuse(ctx, path,
            format.kind == db::FileKind::SQLiteTruncated
                ? QStringLiteral("The file is cut short.")
                : QStringLiteral("The file is not a database of tests."));
        return {};
    }
    // A fresh UUID in the name keeps this copy from meeting an earlier one, since QFile::copy does
    // not overwrite an existing file.
    const QString copy
        = QDir(tempFolder)
              .filePath(QStringLiteral("import-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                  + QStringLiteral(".db"));
    try {
        Notices notices;
        if (format.kind == db::FileKind::SQLite) {
            if (!hasTestTable(path)) {
                refuse(ctx, path, QStringLiteral("The file holds no tests."));
                return {};
            }
            if (FixTestsExportFile(path, true, notices))
                return path;
            // An older shape is read through a repaired copy; the file
            // itself stays as it is.
            if (!QFile::copy(path, copy))
                throw db::DbError(0, QStringLiteral("The file could not be copied."));
        } else {
            // The earlier product's file is only read: its tables go into a
            // copy that is brought to this program's schema.
            db::convertJetToSqlite(path, copy);
            if (!hasTestTable(copy)) {
                QFile::remove(copy);
                refuse(ctx, path, QStringLiteral("The file holds no tests."));
                return {};
            }
        }
        // Both kinds of copy are brought into line with false as the second argument. A failure is
        // thrown as a DbError so it takes the same cleanup path as the other errors.
        if (!FixTestsExportFile(copy, false, notices))
            throw db::DbError(0, QStringLiteral("The file's tables could not be brought into line."));
        return copy;
    } catch (const db::DbError& e) {
        // When the error came before the copy was made, there is no file, and the removal simply
        // fails.
        QFile::remove(copy);
        refuse(ctx, path, e.text());
        return {};
    }
}

void registerDatabaseWindows(WindowHost& host)
{
    AppContext& ctx = host.context();
    CommandOpeners& c = host.commands();
    // The opener captures host and ctx by reference, so both must outlive the registered commands.
    // It returns the new window so a command can set it up after it is shown.
    auto finder = [&host, &ctx](FinderMode mode, const QString& source = {}) {
        auto* w = new frmFindTests(ctx, mode, source, host.frame());
        openModal(w);
        return w;
    };
    c.set(CommandId::FileOpenTests, [finder] { finder(FinderMode::Open); });
    c.set(CommandId::FileDeleteTests, [finder] { finder(FinderMode::Delete); });
    c.set(CommandId::ExportDosTests, [finder] { finder(FinderMode::ExportDos); });
    c.set(CommandId::ExportWindowsTests, [finder] { finder(FinderMode::ExportWin); });
    c.set(CommandId::ExportCsvTests, [finder] { finder(FinderMode::ExportCsv); });
    c.set(CommandId::ImportWindowsTests, [&ctx, finder] {
        // `path` starts as the stored winTestsFolder; after a choice, its new value is stored back
        // there.
        QString path = ctx.state().winTestsFolder;
        bool cancelled = false;
        GetFileName(ctx, kFileImportTests, cancelled, path);
        if (cancelled)
            return;
        ctx.state().winTestsFolder = path;
        const QString source = importSource(ctx, path, QDir::tempPath());
        if (source.isEmpty())
            return;
        frmFindTests* w = finder(FinderMode::ImportWin, source);
        // A result other than `path` is a temporary copy, so the finder gets it read-only. The
        // copy is deleted once the finder window is destroyed, which its WA_DeleteOnClose causes
        // on closing.
        if (source != path) {
            w->finder().setSourceReadOnly(true);
            QObject::connect(w, &QObject::destroyed, [source] { QFile::remove(source); });
        }
    });
    c.set(CommandId::FileClose, [&host, &ctx] {
        // In a window showing a loaded list, Close opens the unload form for that list; any other
        // active child window is simply closed.
        const int list = activeList(host);
        if (list >= 0)
            openModal(new frmUnloadTests(ctx, list, host.frame()));
        else if (QMdiSubWindow* sub = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr)
            sub->close();
    });
    c.set(CommandId::FileReorderTests, [&host, &ctx] {
        const int list = activeList(host);
        // Reordering uses the same form with the list number raised by 3, so head list 0 is passed
        // as 3 and carburetor list 2 as 5. Other windows do nothing.
        if (list >= 0)
            openModal(new frmUnloadTests(ctx, list + 3, host.frame()));
    });
    c.set(CommandId::ImportDosTests, [&host, &ctx] { openModal(new frmImportTK(ctx, host.frame())); });
    c.set(CommandId::ExportSetups, [&ctx] { exportSetupsCommand(ctx); });
    c.set(CommandId::ImportSetups, [&ctx] { importSetupsCommand(ctx); });
    c.set(CommandId::EditSelectedTests, [&host, &ctx, finder] {
        frmFindTests* f = finder(FinderMode::Edit);
        // The finder calls this with the ids the operator picked, and each call opens a
        // spreadsheet editor over those tests.
        f->setEditor([&host, &ctx, f](const std::vector<int32_t>& ids) {
            auto* editor = new frmSpreadEdit(ctx, ids, host.frame());
            // The connection's context is the finder, so it is dropped if the finder is destroyed
            // first. When the editor reports reselect, the finder runs its search again; otherwise
            // the finder closes.
            QObject::connect(editor, &QDialog::finished, f, [f, editor] {
                if (editor->reselect())
                    f->runSearch();
                else
                    f->close();
            });
            openModal(editor);
        });
    });
}

} // namespace parvane::database
