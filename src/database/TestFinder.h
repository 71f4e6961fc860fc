#pragma once
// The test finder's logic: one searched file, the operator's working copy of
// the find settings, the result rows, and the six things done with the tagged
// tests. The window (frmFindTests) only shows it.
//
// Tests are always named by the id carried in their result row, never by a
// grid position, so a moved grid column cannot point an action at the wrong
// test. A test that a window is measuring or editing (BeingEdited) is never
// deleted or moved out from under it.
#include "core/AppContext.h"
#include "core/GetFileName.h"
#include "core/db/Database.h"
#include "core/db/Notice.h"
#include "database/TestQuery.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace parvane::database {

using db::Notices;

enum class FinderMode {
    Open = 0,
    Delete = 1,
    ExportDos = 2,
    ExportWin = 3,
    ImportWin = 4,
    Edit = 5,
    ExportCsv = 6
};

QString finderCaption(FinderMode mode);
QString finderActionText(FinderMode mode);

// The message for a test that cannot leave its list.
inline QString unfinishedTestText()
{
    return QStringLiteral("Can not unload an unfinished test.");
}

// The loaded copy of stored test `id` that a window is editing, or null.
const FlowTest* editedCopy(const AppState& st, int32_t id);

class TestFinder {
public:
    // Searches the test database, or `sourcePath` in the import mode.
    TestFinder(AppContext& ctx, FinderMode mode, const QString& sourcePath = {});

    FinderMode mode() const { return mode_; }
    const QString& searchedPath() const { return searched_; }
    // A source that is a read-only copy: the import never offers to delete
    // from it.
    void setSourceReadOnly(bool v) { sourceReadOnly_ = v; }

    // The working copy of the find settings, and moving it to and from the
    // application state (closing the window keeps it there).
    FindCriteria& criteria() { return find_; }
    void SaveSettings() { ctx_.state().project.find = find_; }
    void RestoreSettings() { find_ = ctx_.state().project.find; }

    // "[ANY]" and the names of the test database's operators / customers.
    QStringList operatorNames() const { return operators_; }
    QStringList customerNames() const { return customers_; }

    // Runs the search; false (with the reason in `error`) when the settings
    // are refused or the file cannot be searched; the rows are then empty.
    bool search(QString* error = nullptr);
    const FoundTests& results() const { return found_; }
    QString notesOf(int32_t id);

    // Told before each test of an action: "Opening Test No." and the id (and
    // the like), and the percentage done.
    void setProgress(std::function<void(const QString&, int)> progress) { progress_ = std::move(progress); }

    // What an action did, for the window: the ids it handled (to untag) and
    // whether the search should run again.
    struct Outcome {
        int done = 0;
        std::vector<int32_t> handled;
        bool researched = false;
        bool closeWindow = false;
    };

    // Mode 0: opens each test into its list.
    Outcome openTests(const std::vector<int32_t>& ids);
    // Mode 1: after "Delete n tests from the database?", deletes each test
    // (and its loaded copies), skipping tests being edited.
    Outcome deleteTests(const std::vector<int32_t>& ids);
    // Mode 2: writes each test into a multi-test DOS file (asked for).
    Outcome exportDos3(const std::vector<int32_t>& ids);
    // Mode 2, second button: each manual or keyed-in test into its own
    // single-test DOS file (asked for per test).
    Outcome exportDos2(const std::vector<int32_t>& ids, const std::vector<QString>& descriptions);
    // Mode 3: copies each test into a tests export file (asked for), then
    // deletes it from the test database when the operator said so.
    Outcome exportToFile(const std::vector<int32_t>& ids);
    // Mode 6: the tests as comma-separated text, in one file or one file per
    // test ("<name>-<id>.csv" beside the chosen file), as the operator answers.
    Outcome exportCsv(const std::vector<int32_t>& ids);
    // Mode 4: copies each test of the source into the test database, then
    // deletes it from the source when the operator said so.
    Outcome importFromFile(const std::vector<int32_t>& ids);

    // The copy and delete loops of modes 3 and 4 with the destination and the
    // answer given (the commands above ask for them).
    Outcome copyTests(
        const std::vector<int32_t>& ids, const QString& from, const QString& to, bool deleteAfter);

private:
    void readLists();
    void listsChanged();
    void step(const QString& verb, int32_t id, size_t done, size_t count);

    AppContext& ctx_;
    FinderMode mode_;
    QString searched_;
    FindCriteria find_;
    QStringList operators_;
    QStringList customers_;
    FoundTests found_;
    bool sourceReadOnly_ = false;
    std::function<void(const QString&, int)> progress_;
};

// What the checks of an export destination need of its kind of file.
struct TransferFileKind {
    std::function<bool(const QString&, bool checkOnly, Notices&)> fix;
    std::function<bool(const QString&, Notices&)> create;
    QString existingQuestion; // the file has the tables
    QString missingQuestion; // it lacks them: add them?
};
// The test database is refused; an existing file is checked and, as the
// operator answers, used or given the tables; a new file is created.
DatabaseFileChecks transferFileChecks(AppContext& ctx, TransferFileKind kind);

// The checks of a tests export destination (file kind 12) for GetFileName:
// the test tables are checked, added or created as the operator answers; the
// test database itself is refused.
DatabaseFileChecks testsExportChecks(AppContext& ctx);

// Asks for the single-test DOS file of one test (title "Exporting " and the
// test's description): a name the acceptance rule refuses is refused, an
// existing file asks "Over-write existing file?" with No preselected.
// Nothing when the operator cancels.
std::optional<QString> GetTK2FileName(AppContext& ctx, const QString& title, const QString& initial);

// A transfer file that must not be used: the test database itself.
bool refusedTransferFile(AppContext& ctx, const QString& path);

} // namespace parvane::database
