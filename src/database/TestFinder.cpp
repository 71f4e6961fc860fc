/*
 * Carries out the test finder's commands on one searched file: the test database, or the chosen
 * source file for imports. TestFinder reads the operator and customer lists when it is built, and
 * search fills found_ from the find criteria. Each command (open, delete, copy between files, CSV
 * and DOS exports) takes the selected ids and returns an Outcome listing the ids handled, how many
 * succeeded, and whether the window should close or was searched again. The three loaded-test
 * lists are checked so that a test being edited is neither deleted nor moved, and listeners are
 * told when those lists change.
 */
#include "database/TestFinder.h"

#include "core/FileMisc.h"
#include "core/ProjectTests.h"
#include "core/db/FileFormat.h"
#include "database/DBTestData.h"
#include "database/TKDatabase.h"
#include "database/TestCsv.h"
#include "database/TestDelete.h"
#include "database/TestStore.h"
#include "model/DosFiles.h"
#include "model/ErrorTrace.h"
#include "model/TestFields.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace parvane::database {

namespace {

QStringList namesOf(db::Database& db, const QString& sql)
{
    // Each list starts with the "any" entry, so it is never empty and that choice comes first.
    QStringList out { KindText(kAnyTestKind) };
    db::Statement st = db.prepare(sql);
    while (st.next())
        out << st.row().textAt(0).trimmed();
    return out;
}

} // namespace

QString finderCaption(FinderMode mode)
{
    switch (mode) {
    case FinderMode::Open:
        return QStringLiteral("Open Tests");
    case FinderMode::Delete:
        return QStringLiteral("Delete Tests");
    case FinderMode::ExportDos:
        return QStringLiteral("Export Tests to DOS File");
    case FinderMode::ExportWin:
        return QStringLiteral("Export Tests to Windows File");
    case FinderMode::ImportWin:
        return QStringLiteral("Select Tests to Import into Main Database");
    case FinderMode::Edit:
        return QStringLiteral("Edit Selected Tests");
    case FinderMode::ExportCsv:
        return QStringLiteral("Export Tests to CSV File");
    }
    // Reached only for a value outside the listed modes.
    return {};
}

QString finderActionText(FinderMode mode)
{
    switch (mode) {
    case FinderMode::Open:
        return QStringLiteral("Open");
    case FinderMode::Delete:
        return QStringLiteral("Delete");
    case FinderMode::ExportDos:
        // The button text carries a CR LF line break.
        return QStringLiteral("Export To\r\nTK ver. 3");
    case FinderMode::ExportWin:
    case FinderMode::ExportCsv:
        return QStringLiteral("Export");
    case FinderMode::ImportWin:
        return QStringLiteral("Import");
    case FinderMode::Edit:
        return QStringLiteral("Edit");
    }
    return {};
}

const FlowTest* editedCopy(const AppState& st, int32_t id)
{
    // Searches the head, carburetor and map lists in turn for a loaded copy of stored test id that
    // a window marks as being edited; null when there is none.
    for (const LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests })
        for (int i = 1; i <= list->count(); ++i) {
            const FlowTest& t = list->test(i);
            if (t.InDB && t.TestID == id && t.BeingEdited)
                return &t;
        }
    return nullptr;
}

TestFinder::TestFinder(AppContext& ctx, FinderMode mode, const QString& sourcePath)
    : ctx_(ctx)
    , mode_(mode)
    , searched_(mode == FinderMode::ImportWin ? sourcePath : ctx.state().databaseFile)
    , find_(ctx.state().project.find)
{
    readLists();
}

void TestFinder::readLists()
{
    // Both lists come from the test database whatever the file searched:
    // the customer filter is a name, found again in the searched file.
    try {
        db::Database db = db::Database::open(ctx_.state().databaseFile, db::OpenMode::ReadOnly);
        operators_ = namesOf(db, QStringLiteral("SELECT Name FROM TblOperator ORDER BY Name"));
        customers_ = namesOf(db, QStringLiteral("SELECT Name FROM TblCustomer ORDER BY ID"));
    } catch (const db::DbError&) {
        // If the test database can't be read, both lists hold only the "any" entry.
        operators_ = customers_ = QStringList { KindText(kAnyTestKind) };
    }
}

bool TestFinder::search(QString* error)
{
    // found_ is cleared first, so a failed search never leaves the previous results in place.
    found_ = {};
    const AppState& st = ctx_.state();
    const int32_t kind = kindOfTypePosition(find_.LdTKind);
    const TestQuery q = BuildTestQuery(find_, kind, customNameList(st), st.units, ctx_.clock().today());
    // The marks name loaded copies of test-database tests: another file's
    // numbers are not theirs.
    const std::set<int32_t> loaded
        = mode_ == FinderMode::ImportWin ? std::set<int32_t> {} : loadedTestIds(st);
    // A bad query still gives the list its header row, and the query's error goes to the caller.
    if (!q.ok()) {
        found_ = listHeader(find_, customNameList(st), st.units);
        if (error)
            *error = q.error;
        return false;
    }
    try {
        db::Database db = db::Database::open(searched_, db::OpenMode::ReadOnly);
        found_ = FillTestList(db, q, find_, loaded, customNameList(st), st.units);
        return true;
    } catch (const db::DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

QString TestFinder::notesOf(int32_t id)
{
    try {
        db::Database db = db::Database::open(searched_, db::OpenMode::ReadOnly);
        return ShowTestNotes(db, id);
    } catch (const db::DbError&) {
        return {};
    }
}

void TestFinder::step(const QString& verb, int32_t id, size_t done, size_t count)
{
    // Rounded percentage, capped at 100: done 1 of 3 gives (100 + 1) / 3 = 33, and done 2 of 3
    // gives 67. A count of 0 gives 100. The id is appended to the verb.
    if (progress_)
        progress_(verb + QString::number(id),
            count ? int(std::min<size_t>(100, (done * 100 + count / 2) / count)) : 100);
}

void TestFinder::listsChanged()
{
    // All three lists are announced, whichever of them changed.
    for (parvane::LoadedList l :
        { parvane::LoadedList::Head, parvane::LoadedList::Map, parvane::LoadedList::Carb })
        emit ctx_.notifier().loadedListChanged(l);
}

TestFinder::Outcome TestFinder::openTests(const std::vector<int32_t>& ids)
{
    Outcome out;
    size_t done = 0;
    for (int32_t id : ids) {
        // done is counted before the open, so the bar shows the share finished before this id.
        step(QStringLiteral("Opening Test No."), id, done++, ids.size());
        // A failed open still counts the id as handled but not done, and the window is closed
        // whatever happened.
        if (LoadTKTest(ctx_.state(), {}, {}, kAnyKind, true, id) == 0)
            ++out.done;
        out.handled.push_back(id);
    }
    if (out.done > 0)
        listsChanged();
    out.closeWindow = true;
    return out;
}

TestFinder::Outcome TestFinder::deleteTests(const std::vector<int32_t>& ids)
{
    Outcome out;
    if (ids.empty())
        return out;
    Prompter& p = ctx_.prompter();
    // The default answer is No, so anything but Yes leaves every test where it is.
    if (p.askDefault(QStringLiteral("Delete %1 tests from the database?").arg(ids.size()), Buttons::YesNo,
            Answer::No, MessageIcon::Warning)
        != Answer::Yes)
        return out;
    size_t done = 0;
    for (int32_t id : ids) {
        step(QStringLiteral("Deleting Test No."), id, done++, ids.size());
        // A test that a window is editing is skipped with a warning and left out of handled.
        if (editedCopy(ctx_.state(), id)) {
            p.beep();
            p.message(unfinishedTestText(), MessageIcon::Warning);
            continue;
        }
        // The test is deleted from the searched file. Loaded copies are closed only when that file
        // is the test database.
        DeleteTest(ctx_.state(), id, searched_);
        out.handled.push_back(id);
        ++out.done;
    }
    if (out.done > 0)
        listsChanged();
    // The list is searched again after deleting, even when every test was skipped.
    search();
    out.researched = true;
    return out;
}

TestFinder::Outcome TestFinder::copyTests(
    const std::vector<int32_t>& ids, const QString& from, const QString& to, bool deleteAfter)
{
    Outcome out;
    bool removedLoaded = false;
    size_t done = 0;
    for (int32_t id : ids) {
        // The verb depends only on whether the destination is the test database.
        step(sameFile(to, ctx_.state().databaseFile) ? QStringLiteral("Importing Test No.")
                                                     : QStringLiteral("Exporting Test No."),
            id, done++, ids.size());
        FlowTest test;
        test.TestID = id;
        // A test that can't be read from the source is skipped and not reported as handled.
        if (!ReadTest(test, from))
            continue;
        // The move-out leaves a test a window edits where it is.
        const bool edited
            = deleteAfter && sameFile(from, ctx_.state().databaseFile) && editedCopy(ctx_.state(), id);
        // The customer is carried into the destination before the test is saved there.
        CopyCustomerToDBFile(from, to, test);
        // Cleared so the copy is saved as a new test in the destination. After SaveTest, test.InDB
        // is true only if SaveTest set it, and that is what allows the deletion below.
        test.InDB = false;
        SaveTest(test, to, true);
        ++out.done;
        out.handled.push_back(id);
        if (deleteAfter && test.InDB) {
            if (edited) {
                ctx_.prompter().beep();
                ctx_.prompter().message(unfinishedTestText(), MessageIcon::Warning);
                continue;
            }
            DeleteTest(ctx_.state(), id, from);
            // The lists are announced only when a test left the test database, which is where
            // loaded copies come from.
            removedLoaded = removedLoaded || sameFile(from, ctx_.state().databaseFile);
        }
    }
    if (removedLoaded)
        listsChanged();
    return out;
}

bool refusedTransferFile(AppContext& ctx, const QString& path)
{
    // The test database itself, or a file another program is writing.
    bool refused = sameFile(path, ctx.state().databaseFile);
    // Only a file detected as SQLite is checked for use by another program.
    if (!refused && db::detectFileFormat(path).kind == db::FileKind::SQLite) {
        try {
            refused = DatabaseInUse(path);
        } catch (const db::DbError&) {
            // Not a question of who holds it: the checks that follow say what is wrong.
        }
    }
    if (!refused)
        return false;
    ctx.prompter().beep();
    ctx.prompter().message(QStringLiteral("Not able to use: ") + path, MessageIcon::Warning);
    return true;
}

DatabaseFileChecks transferFileChecks(AppContext& ctx, TransferFileKind kind)
{
    DatabaseFileChecks checks;
    // ctx is captured by reference, so the checks must not outlive the context; kind is copied.
    checks.useExisting = [&ctx, kind](int, const QString& path) {
        if (refusedTransferFile(ctx, path))
            return false;
        Prompter& p = ctx.prompter();
        Notices notices;
        try {
            // First a check-only pass: a file that passes only asks whether to add to it.
            // Otherwise, after the warning question, kind.fix runs again without checkOnly and its
            // result decides.
            if (kind.fix(path, true, notices))
                return p.ask(kind.existingQuestion, Buttons::YesNo) == Answer::Yes;
            if (p.ask(kind.missingQuestion, Buttons::YesNo, MessageIcon::Warning) != Answer::Yes)
                return false;
            return kind.fix(path, false, notices);
        } catch (const db::DbError& e) {
            // A database error while checking or changing the file refuses it, showing the error
            // text.
            p.message(QStringLiteral("Not able to use: ") + path + QStringLiteral("\r\n") + e.text(),
                MessageIcon::Warning);
            return false;
        }
    };
    // A new file is created with the kind's structures; the first argument is ignored here, as in
    // useExisting.
    checks.createNew = [kind](int, const QString& path) {
        Notices notices;
        return kind.create(path, notices);
    };
    return checks;
}

DatabaseFileChecks testsExportChecks(AppContext& ctx)
{
    return transferFileChecks(ctx,
        { [](const QString& path, bool checkOnly, Notices& notices) {
             return FixTestsExportFile(path, checkOnly, notices);
         },
            CreateTestsExportFile, QStringLiteral("Add tests to existing file?"),
            QStringLiteral(
                "Warning:  This may delete data already in this file!\rThat file does not have the "
                "required structures.  Add structures and store tests?") });
}

TestFinder::Outcome TestFinder::exportToFile(const std::vector<int32_t>& ids)
{
    Outcome out;
    AppState& st = ctx_.state();
    // The dialog starts in the remembered folder, and the chosen file becomes the new remembered
    // value.
    QString dest = st.winTestsFolder;
    bool cancelled = false;
    GetFileName(ctx_, kFileExportTests, cancelled, dest, testsExportChecks(ctx_));
    if (cancelled)
        return out;
    st.winTestsFolder = dest;
    const Answer a
        = ctx_.prompter().askDefault(QStringLiteral("Delete files from main database after exporting?"),
            Buttons::YesNoCancel, Answer::No, MessageIcon::Warning);
    // Cancel copies nothing. Yes moves the tests instead of copying them, so the list is searched
    // again afterwards.
    if (a == Answer::Cancel)
        return out;
    out = copyTests(ids, searched_, dest, a == Answer::Yes);
    if (a == Answer::Yes) {
        search();
        out.researched = true;
    }
    return out;
}

TestFinder::Outcome TestFinder::importFromFile(const std::vector<int32_t>& ids)
{
    // A read-only source can't lose tests, so the question is not asked and the tests are only
    // copied.
    const Answer a = sourceReadOnly_
        ? Answer::No
        : ctx_.prompter().askDefault(QStringLiteral("Delete files from source database after importing?"),
            Buttons::YesNoCancel, Answer::No, MessageIcon::Warning);
    if (a == Answer::Cancel)
        return {};
    Outcome out = copyTests(ids, searched_, ctx_.state().databaseFile, a == Answer::Yes);
    if (a == Answer::Yes) {
        search();
        out.researched = true;
    }
    return out;
}

TestFinder::Outcome TestFinder::exportCsv(const std::vector<int32_t>& ids)
{
    Outcome out;
    AppState& st = ctx_.state();
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Select Destination File for CSV Export");
    request.filter = QStringLiteral("CSV Files (*.csv)");
    request.defaultExtension = QStringLiteral("CSV");
    request.initialPath = st.winTestsFolder;
    const std::optional<QString> chosen = ctx_.fileDialog().choose(request);
    // Cancelling the dialog exports nothing and leaves handled empty.
    if (!chosen)
        return out;
    Prompter& p = ctx_.prompter();
    // One file per test is offered only when there is more than one test; the default is a single
    // file.
    const Answer perTest = ids.size() > 1
        ? p.askDefault(QStringLiteral("Write one file per test?"), Buttons::YesNoCancel, Answer::No)
        : Answer::No;
    if (perTest == Answer::Cancel)
        return out;
    std::vector<std::unique_ptr<FlowTest>> tests;
    for (int32_t id : ids) {
        auto t = std::make_unique<FlowTest>();
        t->TestID = id;
        // Tests that can't be read are dropped but still counted as handled.
        if (ReadTest(*t, searched_))
            tests.push_back(std::move(t));
        out.handled.push_back(id);
    }
    // Customer names are looked up in the searched file, the one the tests and their customer ids
    // came from.
    db::Database db = db::Database::open(searched_, db::OpenMode::ReadOnly);
    auto customer = [&db](const FlowTest& t) { return CustomerName(db, t.CustomerID); };
    auto write = [&](const QString& path, const std::vector<const FlowTest*>& some) {
        int16_t flag = 0;
        try {
            WriteTextFile(path, testsCsv(some, st, customer).toUtf8(), flag);
        } catch (const Failure& e) {
            p.message(QStringLiteral("Error writing ") + path + QStringLiteral("\r\n") + e.description(),
                MessageIcon::Warning);
        }
        // Success is judged by the flag WriteTextFile leaves; a thrown Failure is shown to the
        // operator as a message.
        return flag == 0;
    };
    const QFileInfo info(*chosen);
    for (size_t i = 0; i < tests.size(); ++i) {
        // Per-test mode only; in single-file mode this loop ends at once.
        if (perTest != Answer::Yes)
            break;
        QString name = tests[i]->Name().trimmed();
        // Characters other than letters, digits, space, _, . and - become _. With runs.csv chosen,
        // test "Head #2" and id 41, the file is runs-Head _2-41.csv in the same folder.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.-]")), QStringLiteral("_"));
        const QString path = info.dir().filePath(info.completeBaseName() + u'-' + name + u'-'
            + QString::number(tests[i]->TestID) + QStringLiteral(".csv"));
        if (write(path, { tests[i].get() }))
            ++out.done;
    }
    if (perTest != Answer::Yes) {
        std::vector<const FlowTest*> all;
        for (const auto& t : tests)
            all.push_back(t.get());
        // One file with every readable test; done becomes the number written, or stays 0 if the
        // write fails.
        if (write(*chosen, all))
            out.done = int(all.size());
    }
    return out;
}

TestFinder::Outcome TestFinder::exportDos3(const std::vector<int32_t>& ids)
{
    Outcome out;
    AppState& st = ctx_.state();
    QString file = st.dosTestsFolder;
    bool cancelled = false;
    // No file checks are passed here, unlike the Windows export.
    GetFileName(ctx_, kFileDosMultiTest, cancelled, file);
    if (cancelled)
        return out;
    st.dosTestsFolder = file;
    Prompter& p = ctx_.prompter();
    size_t done = 0;
    for (int32_t id : ids) {
        step(QStringLiteral("Exporting Test No."), id, done++, ids.size());
        FlowTest test;
        test.TestID = id;
        if (!ReadTest(test, searched_))
            continue;
        // A test with no name is written under its id as its name.
        if (test.Name().trimmed().isEmpty())
            test.setName(QString::number(id));
        QStringList names;
        QList<int> kinds;
        // Existing names are checked only if the file exists and its names can be read. A name
        // matches on its first eight characters, without regard to case, and only together with
        // the same full kind.
        if (QFileInfo::exists(file) && dos::ReadTK3TestNames(file, names, kinds).ok()) {
            bool exists = false;
            for (qsizetype i = 0; i < names.size(); ++i)
                exists = exists
                    || (names[i].trimmed().compare(test.Name().left(8).trimmed(), Qt::CaseInsensitive) == 0
                        && kinds.value(i) == test.Condition.FullTestKind());
            if (exists) {
                const Answer a = p.ask(test.Name() + QStringLiteral(" test exists in ") + file
                        + QStringLiteral("\r\nOverwrite existing test?"),
                    Buttons::YesNoCancel, MessageIcon::Warning);
                // Cancel stops the export of this test and all the rest; No skips this test, which
                // is reported as handled but not done.
                if (a == Answer::Cancel)
                    break;
                if (a == Answer::No) {
                    out.handled.push_back(id);
                    continue;
                }
            }
        }
        test.PathFile = file;
        const dos::Result r = dos::W3DataFile(test);
        if (!r.ok()) {
            p.message(QStringLiteral("Error writing ") + file + QStringLiteral("\r\n") + r.message,
                MessageIcon::Warning);
            // A write error ends the whole export, leaving the later tests unhandled.
            break;
        }
        out.handled.push_back(id);
        ++out.done;
    }
    return out;
}

std::optional<QString> GetTK2FileName(AppContext& ctx, const QString& title, const QString& initial)
{
    FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.filter = qtFilter("Tarvik ver. 2 files (*.tk)|*.TK");
    request.defaultExtension = QStringLiteral("TK");
    request.initialPath = initial.trimmed();
    Prompter& p = ctx.prompter();
    // Loops until a usable name is chosen or the dialog is cancelled; each retry reopens the
    // dialog at the last candidate.
    for (;;) {
        const std::optional<QString> chosen = ctx.fileDialog().choose(request);
        if (!chosen)
            return std::nullopt;
        const QString candidate = localPath(*chosen);
        request.initialPath = candidate;
        const QFileInfo info(candidate);
        // Refused: an existing path that is not a file or can't be written, or a name that
        // FindDoubleDot flags. The dialog then opens again.
        if ((info.exists() && (!info.isFile() || !info.isWritable())) || FindDoubleDot(info.fileName())) {
            p.beep();
            p.message(QStringLiteral("Not able to use: ") + candidate, MessageIcon::Warning);
            continue;
        }
        if (info.exists()) {
            p.beep();
            // Overwriting needs an explicit Yes; No goes back to the dialog.
            if (p.askDefault(QStringLiteral("Over-write existing file?"), Buttons::YesNo, Answer::No)
                != Answer::Yes)
                continue;
        }
        return candidate;
    }
}

TestFinder::Outcome TestFinder::exportDos2(
    const std::vector<int32_t>& ids, const std::vector<QString>& descriptions)
{
    Outcome out;
    AppState& st = ctx_.state();
    Prompter& p = ctx_.prompter();
    for (size_t k = 0; k < ids.size(); ++k) {
        const int32_t id = ids[k];
        FlowTest test;
        test.TestID = id;
        if (!ReadTest(test, searched_))
            continue;
        const int32_t kind = test.Condition.Kind;
        // Only kinds 5 and 10 go to this format. Any other test is reported and counted as
        // handled, and Cancel ends the run.
        if (kind != 5 && kind != 10) {
            p.beep();
            const Answer a = p.ask(QStringLiteral("Only ") + KindText(5) + QStringLiteral(" and ")
                    + KindText(10) + QStringLiteral(" tests can be exported as a TK ver. 2 file"),
                Buttons::OkCancel, MessageIcon::Warning);
            out.handled.push_back(id);
            if (a == Answer::Cancel)
                break;
            continue;
        }
        // Descriptions pair with ids by position, and a missing one falls back to the test name.
        const QString description = k < descriptions.size() ? descriptions[k] : test.Name();
        const std::optional<QString> chosen
            = GetTK2FileName(ctx_, QStringLiteral("Exporting ") + description, st.dosTestsFolder);
        // Cancelling a file dialog ends the export of all remaining tests.
        if (!chosen)
            break;
        const QString file = *chosen;
        // The remembered folder becomes the chosen file, so the next dialog starts there.
        st.dosTestsFolder = file;
        test.PathFile = file;
        const dos::Result r = dos::W2DataFile(test);
        // The id counts as handled whether or not the write worked; only a good write counts as
        // done.
        out.handled.push_back(id);
        if (!r.ok()) {
            p.beep();
            // After a write error, Ok goes on to the next test and Cancel ends the export.
            if (p.ask(
                    QStringLiteral("Error Writing File for ") + file, Buttons::OkCancel, MessageIcon::Warning)
                == Answer::Cancel)
                break;
            continue;
        }
        ++out.done;
    }
    return out;
}

} // namespace parvane::database
