#pragma once
// The file-name dialog with its numbered kinds: which dialog, title, filter and
// default extension each kind uses, and the checks made on the chosen path.
#include <QString>
#include <functional>

namespace parvane {

class AppContext;

// Kinds of file-name request.
inline constexpr int kFileReportText = 1;
inline constexpr int kFileProjectSave = 4;
inline constexpr int kFileProjectOpen = 5;
inline constexpr int kFileDosCalibration = 10;
inline constexpr int kFileImportTests = 11;
inline constexpr int kFileExportTests = 12;
inline constexpr int kFileImportSetups = 13;
inline constexpr int kFileExportSetups = 14;
inline constexpr int kFileDatabase = 15;
inline constexpr int kFileGraphImage = 16;
// The printed pages of a graph, port map or report as a PDF file.
inline constexpr int kFilePdf = 17;
inline constexpr int kFileDosMultiTest = -1;
inline constexpr int kFileDosSingleTest = -2;

struct FileKind {
    int kind;
    bool save;
    const char* defaultExtension;
    const char* filter; // "Description (*.ext)|*.ext|..." pairs
    const char* title;
};

// The kind's entry; nullptr for an unknown kind.
const FileKind* fileKind(int kind);

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*" -> "Text Files (*.txt);;All Files (*.*)".
QString qtFilter(const char* pairs);

// The database checks for kinds 12, 14 and 15, given by the database windows.
// Each returns true to accept the path, false to show the dialog again.
struct DatabaseFileChecks {
    // An existing file was chosen ("Add tests to existing file?", ...).
    std::function<bool(int kind, const QString& path)> useExisting;
    // A new file is to be created; false when creating failed.
    std::function<bool(int kind, const QString& path)> createNew;
};

// Asks for a file name of the given kind. `path` is the initial name and, when
// not cancelled, receives the chosen one; a cancel leaves it unchanged and sets
// `cancelled`. Refusals beep and show their message, then the dialog again.
void GetFileName(AppContext& ctx, int kind, bool& cancelled, QString& path,
    const DatabaseFileChecks& checks = DatabaseFileChecks());

} // namespace parvane
