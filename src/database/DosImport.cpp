/*
 * Lists the DOS test files of one folder, reads a listed test's notes and converts the selected
 * tests into stored tests. listDosFolder builds one DosFileNode per usable file, and the window
 * marks entries as selected. convertDosTests then imports each selected entry in list order,
 * reporting failures and optionally loading each new test. Finally it signals each loaded-test
 * list whose count changed.
 */
#include "database/DosImport.h"

#include "core/FileMisc.h"
#include "database/TKDatabase.h"
#include "model/DosFiles.h"

#include <QDir>
#include <QFileInfo>

namespace parvane::database {

std::vector<DosFileNode> listDosFolder(const QString& folder)
{
    std::vector<DosFileNode> out;
    const QString base = withTrailingSlash(folder);
    // Multi-test files come first. A file whose names cannot be read is skipped, blank names are
    // dropped, and a file left with no names is not listed.
    for (const QString& file : dirLister(base + QStringLiteral("*.TK3"), true)) {
        QStringList names;
        QList<int> kinds;
        if (!dos::ReadTK3TestNames(base + file, names, kinds).ok())
            continue;
        DosFileNode node { base + file, true, {} };
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!names[i].trimmed().isEmpty())
                node.tests.push_back({ base + file, names[i].trimmed(), kinds.value(i), false });
        if (!node.tests.empty())
            out.push_back(std::move(node));
    }
    for (const QString& file : dirLister(base + QStringLiteral("*.TK"), true))
        out.push_back({ base + file, false, { { base + file, QString(), -1, false } } });
    return out;
}

QString dosNotes(const DosListed& test)
{
    const TKRead r = openTKTest({}, { false, -1, test.path, test.name, test.kind });
    return r.ok() ? r.test->Notes() : QStringLiteral("*** ERROR READING FILE ***");
}

DosImportResult convertDosTests(AppContext& ctx, const std::vector<DosFileNode>& nodes, int32_t customerId,
    bool addPath, bool openAfter, const std::function<void(const QString&)>& progress)
{
    DosImportResult out;
    AppState& st = ctx.state();
    LoadedTestList* lists[3] = { &st.LoadedHeadTests, &st.LoadedMapTests, &st.LoadedCarbTests };
    // Counts are taken before importing so that only the lists that changed are signalled at the
    // end.
    int before[3];
    for (int l = 0; l < 3; ++l)
        before[l] = lists[l]->count();
    for (const DosFileNode& node : nodes)
        for (const DosListed& t : node.tests) {
            if (!t.selected)
                continue;
            int32_t kind = t.kind;
            if (progress)
                progress(importingText(t.path, t.name, kind));
            const int32_t id = ImportTKTest(st.databaseFile, t.path, t.name, kind, addPath, customerId);
            // A negative ID means the import failed: the operator is told, the path is recorded
            // and the remaining selected tests are still tried.
            if (id < 0) {
                ctx.prompter().beep();
                ctx.prompter().message(QStringLiteral("Error trying to read DOS file ")
                        + QFileInfo(t.path).fileName()
                        + (t.name.isEmpty() ? QString() : QStringLiteral(": ") + t.name),
                    MessageIcon::Warning);
                out.failed << t.path;
                continue;
            }
            ++out.converted;
            // The new test is loaded by its stored ID, with no path or name, and the kind is left
            // open.
            if (openAfter)
                LoadTKTest(st, {}, {}, kAnyKind, true, id);
        }
    // Every window whose list grew rebuilds (the lists are numbered as the
    // notifier numbers them).
    for (int l = 0; l < 3; ++l)
        if (lists[l]->count() != before[l])
            emit ctx.notifier().loadedListChanged(parvane::LoadedList(l));
    return out;
}

} // namespace parvane::database
