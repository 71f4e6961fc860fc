#pragma once
// The multi-test editor's logic (frmSpreadEdit): the descriptive values of
// several stored tests as texts, one row per test and 95 columns, and the
// writing back of what the operator changed.
//
// Only cells whose text changed are written (a value shown rounded is never
// written back rounded), all tests in one transaction, and only after every
// changed cell has been read: one cell that is no number, date or byte stops
// the whole save before anything is written.
#include "core/AppState.h"
#include "core/db/Database.h"
#include "model/Units.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace parvane::database {

inline constexpr int kSpreadColumns = 95;

// Column c (1..95): its grid title, entry format and edit mode (0 plain,
// 2 the "I"/"E" column, 4 the one-letter choices).
QString spreadColumnTitle(int c, const QStringList& customNames);
QString spreadEntryFormat(int c, const Units& units);
int spreadEditMode(int c);

struct SpreadRow {
    int32_t id = 0; // 0: shown, never written
    int32_t kind = -1;
    QString name;
    std::array<QString, kSpreadColumns + 1> loaded; // as shown when read
    std::array<QString, kSpreadColumns + 1> cells; // as the operator left them
};

struct SpreadSave {
    bool ok = false;
    QString error; // why nothing was written
    QStringList skipped; // tests whose rows were gone
    int written = 0;
};

class SpreadEdit {
public:
    SpreadEdit(const QString& dbPath, const Units& units);

    // Reads the tests; a test without its TblTest or header row is shown as
    // far as it was read and never written.
    void load(const std::vector<int32_t>& ids);
    std::vector<SpreadRow>& rows() { return rows_; }
    const std::vector<SpreadRow>& rows() const { return rows_; }

    // Writes the changed cells, then reads the loaded copies of the written
    // tests again (all three lists; a copy being edited is left alone).
    SpreadSave save(AppState& st);

private:
    QString dbPath_;
    Units units_;
    std::vector<SpreadRow> rows_;
};

} // namespace parvane::database
