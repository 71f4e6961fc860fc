#pragma once
// The bench calibration: per bench kind a row of 24 single-precision values
// (I1..I12 addressed +1..+12, E1..E12 addressed -1..-12), stored in
// "FlowBenchCal.mdb" in DataRoot, table BenchCal:
//
//   BenchID  Long, default 0; the active bench's record has bit 0x40000000 set
//   I1..I12, E1..E12  Single, default 0
//   index "BenchID" on BenchID (neither primary nor unique)
//
// One record per kind. Every rewrite runs in one transaction, and a copy of
// the file ("FlowBenchCal.mdb.bak") is kept before it. Reading never gives up
// on one bad value: a null or unreadable value reads 0 and every record is read.
#include "bench/BenchKinds.h"
#include "core/db/Database.h"
#include "core/db/Notice.h"
#include "model/BenchFlow.h"

#include <array>

namespace parvane::bench {

using BenchCalRow = RangeCal; // 25 singles, -12..+12 (0 unused)

inline constexpr int32_t kActiveBenchFlag = 0x40000000;
inline const QString kBenchCalFileName = QStringLiteral("FlowBenchCal.mdb");

// The bench in use: its kind (with any set offset) and its row.
struct ActiveBench {
    int32_t ActiveBenchID = 0;
    BenchCalRow ActiveBenchCal;
};

// The whole table while the setup window holds it: row index 0..34.
struct BenchCalTable {
    std::array<BenchCalRow, kBenchKindCount> rows {};
};

QString benchCalPath(const QString& dataRoot);

// The default row of a kind (zeros for kinds without one).
BenchCalRow defaultBenchCalRow(int32_t kind);

// Calibration flow and correction factor of the SF110 (kind 0) and RR105
// (kind 100) benches, in single precision; both 0 when depression <= 0.
void CalcSF110Correction(int32_t kind, float upperTemp, float lowerTemp, float depression, float percentage,
    float standardFlow, float& calibrationFlow, float& correctionFactor);
// Range flows I1..I9 (and E1..E9 alike) of a kind-0 or kind-100 row from its
// I10, I11, E10, E11 and E12; other kinds are left alone.
void recalcRangeFlows(int32_t kind, BenchCalRow& row);

// A new file holding the empty table; all or nothing. `password` must be empty.
bool CreateBenchCalDatabase(const QString& path, const QString& password, db::Notices& notices);
bool CreateBenchCalTable(db::Database& db, db::Notices& notices);

// Replaces every record by the 21 default rows, kind 2 active; sets
// ActiveBenchID to 2 and loads its row into ActiveBenchCal.
bool UseDefaultBenchCal(const QString& path, ActiveBench& active, db::Notices& notices);

struct BenchCalRead {
    bool found = false; // a record carried the active flag
    int records = 0; // records read
    int ignored = 0; // records of kinds not in the table, or with no BenchID
    bool tableMissing = false; // the file holds no table BenchCal
    QString problem; // why the file or table could not be read ("" when it could)
};
// Fills `table` (zeros first) from the file; the flagged record (the last one,
// when several are) sets `active`.
BenchCalRead ReadBenchCalFromFile(const QString& path, BenchCalTable& table, ActiveBench& active);

// Rewrites the table from `table` in one transaction: 35 records, index 0..34,
// the record of active.ActiveBenchID flagged; kinds 0 and 100 get their range
// flows recomputed first. Afterwards the active row is loaded.
bool SaveInputsToFile(const QString& path, BenchCalTable& table, ActiveBench& active, db::Notices& notices);
bool SaveInputsToFile(db::Database& db, BenchCalTable& table, ActiveBench& active, db::Notices& notices);

struct BenchCalStartup {
    db::Notices notices;
    bool created = false; // a new file was made
    bool defaultsWritten = false; // the defaults replaced what the file held
    bool converted = false; // the earlier product's file was converted
};
// At start-up: create the file with its defaults when missing; otherwise read
// it, writing the defaults only when no record is flagged. A file that cannot
// be used is left as it was and the defaults serve from memory. Afterwards
// `active` holds the active bench and its range values.
BenchCalStartup RetriveBenchCalibration(const QString& dataRoot, ActiveBench& active);

} // namespace parvane::bench

namespace parvane {
class AppContext;
} // namespace parvane

namespace parvane::bench {

// The load sequence's bench-calibration step: RetriveBenchCalibration in
// DataRoot, its notices shown through the prompter, AppState::ActiveBenchID set.
// `active` is the program's active bench (held by `Program`).
void loadBenchCalibration(AppContext& ctx, ActiveBench& active);

} // namespace parvane::bench
