#pragma once
// Converting the earlier product's DOS test files of one folder into stored
// tests (the logic of the DOS import window, ImportTKFiles): the list of the
// folder's tests, and the conversion of the selected ones.
#include "core/AppContext.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace parvane::database {

// One listed test: a single-test file (kind -1, no name) or a named test of
// a multi-test file with its full kind.
struct DosListed {
    QString path;
    QString name;
    int32_t kind = -1;
    bool selected = false;
};

// One multi-test file with its tests, or one single-test file.
struct DosFileNode {
    QString path;
    bool multi = false;
    std::vector<DosListed> tests; // a single-test file: exactly one
};

// The folder's ".TK3" files that hold tests (names read; an unreadable or
// empty file is not listed), then its ".TK" files; names matched without
// regard to case.
std::vector<DosFileNode> listDosFolder(const QString& folder);

// The notes of a listed test, or "*** ERROR READING FILE ***".
QString dosNotes(const DosListed& test);

struct DosImportResult {
    int converted = 0;
    QStringList failed; // names shown in "Error trying to read DOS file "
};

// Converts each selected test (ImportTKTest) for `customerId` (-2: none),
// with the file path in the notes when `addPath`; opens each converted test
// when `openAfter`. `progress` is told "Importing: ..." before each test.
DosImportResult convertDosTests(AppContext& ctx, const std::vector<DosFileNode>& nodes, int32_t customerId,
    bool addPath, bool openAfter, const std::function<void(const QString&)>& progress = {});

} // namespace parvane::database
