#pragma once
// The platform's file-open and file-save dialog, behind a seam so that tests
// answer it.
#include <QString>
#include <optional>

namespace parvane {

struct FileDialogRequest {
    bool save = false;
    // Open dialogs that accept only an existing file.
    bool mustExist = false;
    QString title;
    // Qt filter text ("Text Files (*.txt);;All Files (*.*)").
    QString filter;
    // Without the dot ("TXT"); added to a chosen name that has no extension.
    QString defaultExtension;
    // Folder (ending in "/") or file name the dialog starts with.
    QString initialPath;
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;
};

class QtFileDialog : public FileDialog {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
};

} // namespace parvane
