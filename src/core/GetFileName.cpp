/*
 * Asks the operator for a file name of one numbered kind and checks the choice before handing it
 * back. GetFileName looks the kind up in a fixed table and builds a FileDialogRequest from the
 * entry's save flag, title, filter and default extension. It then loops: it shows the dialog
 * through the context, refuses names that cannot be used, and settles existing or missing files by
 * the kind's rules, either asking the operator or calling the DatabaseFileChecks callbacks. Only a
 * cancel or an accepted name ends the loop.
 */
#include "core/GetFileName.h"

#include "core/AppContext.h"
#include "core/FileMisc.h"

#include <QFileInfo>

namespace parvane {

namespace {

const char kTextFilter[] = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const char kProjectFilter[] = "Project Files (*.prj)|*.prj";
const char kMdbFilter[] = "TK WIN Database File (*.MDB)|*.MDB";

// One entry per kind, giving its number, whether a save dialog is shown, the default extension,
// the filter as description/pattern pairs, and the title; fileKind returns the first entry whose
// number matches.
const FileKind kKinds[] = {
    { 1, true, "TXT", kTextFilter, "Designate a file for the report" },
    { 4, true, "PRJ", kProjectFilter, "Save Project File As" },
    { 5, false, "PRJ", kProjectFilter, "Select a Project File" },
    { 10, false, "CAL", "TK DOS Calibration Files (*.CAL)|*.CAL",
        "Import DOS Tarvik Sensor Calibration File" },
    { 11, false, "MDB", kMdbFilter, "Select Source File for Import" },
    { 12, true, "MDB", kMdbFilter, "Select Destination File for Export" },
    { 13, false, "MDB", kMdbFilter, "Select Source File for Setup Import" },
    { 14, true, "MDB", kMdbFilter, "Select Destination File for Setup Export" },
    { 15, false, "MDB", kMdbFilter, "Select a File for Database" },
    { 16, true, "BMP", "bmp Files (*.bmp)|*.bmp|All Files (*.*)|*.*",
        "Designate a file for the graph image" },
    { 17, true, "pdf", "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*",
        "Designate a file for the printed pages" },
    { -1, true, "TK3", "Tarvik ver. 3 files (*.tk3)|*.TK3", "Provide a file name for the data" },
    { -2, false, "TK", "Tarvik ver. 2 files (*.tk)|*.TK", "Provide a file name for the data" },
};

bool oneOf(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A file the program may not use: not a plain file, or read-only.
bool unusableFile(const QFileInfo& info)
{
    return info.exists() && (!info.isFile() || !info.isWritable());
}

} // namespace

const FileKind* fileKind(int kind)
{
    for (const FileKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// Keeps the even-numbered parts, the descriptions, which carry their own patterns in brackets:
// "Project Files (*.prj)|*.prj" gives "Project Files (*.prj)".
QString qtFilter(const char* pairs)
{
    const QStringList parts = QString::fromLatin1(pairs).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

void GetFileName(AppContext& ctx, int kind, bool& cancelled, QString& path, const DatabaseFileChecks& checks)
{
    cancelled = false;
    const FileKind* k = fileKind(kind);
    // An unknown kind is treated as a cancel, and path is left unchanged.
    if (!k) {
        cancelled = true;
        return;
    }
    FileDialogRequest request;
    request.save = k->save;
    // Kind 15 may name a database that is to be created.
    request.mustExist = !k->save && kind != kFileDatabase;
    request.title = QString::fromLatin1(k->title);
    request.filter = qtFilter(k->filter);
    request.defaultExtension = QString::fromLatin1(k->defaultExtension);
    QString initial = trimBlanks(path);
    // The calibration import always starts at this name, whatever path held.
    if (kind == kFileDosCalibration)
        initial = QStringLiteral("TARVIK.CAL");
    initial.replace(u'\\', u'/');
    request.initialPath = initial;

    for (;;) {
        std::optional<QString> chosen = ctx.fileDialog().choose(request);
        if (!chosen) {
            cancelled = true;
            return;
        }
        const QString candidate = localPath(*chosen);
        // Each refusal shows the dialog again, starting at the refused name.
        request.initialPath = candidate;
        QFileInfo info(candidate);
        if (unusableFile(info) || FindDoubleDot(info.fileName())) {
            ctx.prompter().beep();
            ctx.prompter().message(QStringLiteral("Not able to use: ") + candidate, MessageIcon::Warning);
            continue;
        }
        if (info.exists()) {
            // Opening kinds, and kind -1, take an existing file as it is. The database kinds let
            // the caller decide, and a missing useExisting callback accepts. Every other kind asks
            // before over-writing.
            if (oneOf(kind, { 5, 10, 11, 13, -1 })) {
                path = candidate;
                return;
            }
            if (oneOf(kind, { 12, 14, 15 })) {
                if (!checks.useExisting || checks.useExisting(kind, candidate)) {
                    path = candidate;
                    return;
                }
                continue;
            }
            if (ctx.prompter().ask(QStringLiteral("Over-write existing file?"), Buttons::YesNo)
                == Answer::Yes) {
                path = candidate;
                return;
            }
            continue;
        }
        // Opening kinds refuse a name that does not exist; kinds -1 and -2 are not among them, so
        // they accept a new name.
        if (oneOf(kind, { 5, 10, 11, 13 })) {
            ctx.prompter().beep();
            ctx.prompter().message(
                QStringLiteral("Can not read a file that does not exist"), MessageIcon::Warning);
            continue;
        }
        if (oneOf(kind, { 12, 14, 15 })) {
            if (ctx.prompter().ask(QStringLiteral("Create new file?"), Buttons::YesNo) != Answer::Yes)
                continue;
            // Unlike useExisting, a missing createNew callback counts as a failure, so the dialog
            // shows again.
            if (!checks.createNew || !checks.createNew(kind, candidate)) {
                ctx.prompter().message(
                    QStringLiteral("Error while creating new file."), MessageIcon::Warning);
                continue;
            }
        }
        // Kinds 1, 4, 16, 17, -1 and -2 take a new name without asking; the database kinds reach
        // this line only after the file was created.
        path = candidate;
        return;
    }
}

} // namespace parvane
