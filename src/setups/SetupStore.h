#pragma once
// Test setups: the named templates of new tests, kept in TblTestSetups with a
// head (TblHead), a carburetor (TblCarbDef) or a port-map layout (TblMapDef)
// row by kind, read into and written from a TestCondition.
#include "core/AppState.h"
#include "core/db/Database.h"
#include "model/FlowTest.h"

#include <QString>
#include <optional>

namespace parvane {
class AppContext;
}

namespace parvane::setups {

// Column sizes of the head (and carburetor) texts: Description, then Mfg,
// ModelNo and SerialNo; texts are cut to them before storing.
inline constexpr int kHeadDescriptionSize = 25;
inline constexpr int kHeadTextSize = 20;

// The keys a setup row refers to (the list's hidden columns); -1 none.
struct SetupKeys {
    qint32 id = -1;
    qint32 headId = -1;
    qint32 carbId = -1;
    qint32 mapId = -1;
};

// Reads setup `id` and, by kind, its head, carburetor and layout rows. A
// missing head, carburetor or layout row leaves those values unchanged.
// nullopt when there is no setup row with that id.
std::optional<SetupKeys> DataFromDBtoCondition(db::Database& db, qint32 id, TestCondition& c);
bool HeadDataFromDBtoCondition(db::Database& db, qint32 headId, TestCondition& c);
bool CarbDataFromDBtoCondition(db::Database& db, qint32 carbId, TestCondition& c);
bool DGridDataFromDBtoCondition(db::Database& db, qint32 mapId, TestCondition& c);

// Writes the condition into the setup row of `keys.id`; for kind 4 the layout
// row and for kind 6 the carburetor row are edited, or added when missing (their
// new ids go into `keys`). The head row is not written (heads are edited on
// their own). One transaction.
void dataFromConditionToDB(db::Database& db, SetupKeys& keys, const TestCondition& c);
// The head texts and the 40 geometry values into TblHead row `headId`.
void headDataFromConditionToDB(db::Database& db, qint32 headId, const TestCondition& c);

// A new setup's values over the head of `c` (a default head when `withHead` is false).
void NewBlankSetup(TestCondition& c, bool withHead);
// A new head's values: description "[NEW]", the full default head.
void NewBlankHead(TestCondition& c);
qint32 addSetupRow(db::Database& db);
qint32 addHeadRow(db::Database& db, const TestCondition& c);

// The first setup with the kind and exact name of `c` (nullopt when none).
std::optional<qint32> FindCurrentTestSetup(db::Database& db, const TestCondition& c);
// False with the name of the first non-carburetor setup that uses the head.
bool CheckHeadForOkToDelete(db::Database& db, qint32 headId, QString* usedBy);

// Loads the current setup: by `setupId`, else by kind and name of `current`,
// else (start-up only) the first setup in key order. `setupId` becomes the
// row's id. Returns true on failure (nothing loaded); `current` is then
// unchanged. Any database error on the way is cleared (the program goes on
// with what it had).
bool RetrieveCurrentTestCondition(
    const QString& dbPath, qint32& setupId, TestCondition& current, bool startup);
// The same on the application state: the test database, the project file's
// "TSetupID" and CurrentCondition. Run whenever a project file is made active.
bool RetrieveCurrentTestCondition(AppState& st, bool startup);
// The same as the program lends it to every project file it opens
// (the context's projectHooks().retrieveCurrentCondition).
void retrieveCurrentSetup(AppContext& ctx, bool startup);

// After a test is finished, cancelled or its details edited: its ambient
// values go into CurrentCondition, and its customer and operator become the
// last used ones ("CustID", "Oper"), which StartNewTest copies into the next test.
void KeepTestAmbient(AppState& st, const FlowTest& test);

} // namespace parvane::setups
