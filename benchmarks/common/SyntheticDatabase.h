#pragma once
// Test databases of synthetic by-lift tests for the benchmarks, made once per
// size and kept for the run. Header-only: each benchmark program links the
// program's libraries itself.
#include "core/StartupValues.h"
#include "core/db/Database.h"
#include "database/DBTestData.h"

#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

namespace benchdata {

// An empty test database made once per `key` and kept for the run, filled by
// `fill` in one transaction.
inline QString keptDatabase(const QString& key, const std::function<void(parvane::db::Database&)>& fill)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[key];
    if (dir)
        return dir->filePath(QStringLiteral("bench.db"));
    dir = std::make_unique<QTemporaryDir>();
    const QString file = dir->filePath(QStringLiteral("bench.db"));
    parvane::db::Notices notices;
    parvane::database::CreateDatabaseFile(file, {}, notices);
    parvane::db::Database db = parvane::db::Database::open(file);
    parvane::db::Transaction tx(db);
    fill(db);
    tx.commit();
    return file;
}

// A fresh database holding `tests` synthetic by-lift tests of 25 rows each.
inline QString databaseWith(int tests)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[tests];
    if (dir)
        return dir->filePath(QLatin1String(parvane::kDefaultDatabaseName));
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QLatin1String(parvane::kDefaultDatabaseName));
    parvane::db::Notices notices;
    parvane::database::CreateNewDatabase(path, notices);
    parvane::db::Database db = parvane::db::Database::open(path);
    parvane::db::Transaction tx(db);
    parvane::db::Statement test
        = db.prepare("INSERT INTO TblTest (TestKind, TestName, AvgCFM, Barometer, FudgeFactor, Notes)"
                     " VALUES (5, ?, ?, 29.92, 1, 'synthetic')");
    parvane::db::Statement header
        = db.prepare("INSERT INTO TblManualByLift (TestID, Lift1, Lift24) VALUES (?, 0.05, 1.2)");
    parvane::db::Statement row
        = db.prepare("INSERT INTO TblByLiftOrDeprData (TestID, ItemNo, Lift, Depr, CCFM, ACFM, Range)"
                     " VALUES (?, ?, ?, 28, ?, ?, 3)");
    for (int t = 1; t <= tests; ++t) {
        test.reset();
        test.bindAll(QString("Head %1").arg(t), 100.0f + t % 50);
        test.execute();
        const qint64 id = db.lastInsertId();
        header.reset();
        header.bindAll(id);
        header.execute();
        for (int r = 0; r < 25; ++r) {
            row.reset();
            row.bindAll(id, r, r * 0.05f, 10.0f * r, 9.5f * r);
            row.execute();
        }
    }
    tx.commit();
    return path;
}

} // namespace benchdata
