// Saving tests on a shared database server (a throwaway local cluster the
// program starts through scripts/pg-test-server and stops at its end).
//   save_test_pg_vs_raw        SaveTest of a 40-row by-lift test (new row each
//                              time) over raw libpq prepared inserts of the same
//                              40 rows in one transaction, both on an open
//                              connection to the same server.
//   pg_two_station_throughput  tests saved per second by two connections at
//                              once over one connection alone (the same 40
//                              saves, one after another): near 2 when stations
//                              do not queue behind each other.
#include "Figures.h"

#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "database/TestStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <thread>

using namespace parvane;
using namespace parvane::database;

namespace {

// The server for this run, made on first use and stopped when the program ends.
class Server {
public:
    Server()
    {
        state_ = dir_.filePath("state");
        if (QProcess::execute(QStringLiteral(PARVANE_SERVER_SCRIPT), { "start", state_ }) != 0) {
            std::fprintf(stderr, "server_storage: scripts/pg-test-server could not start a server\n");
            std::exit(1);
        }
        QFile f(state_);
        f.open(QIODevice::ReadOnly);
        host_ = QString::fromUtf8(f.readLine()).trimmed();
        db::Database(db::Database::open(location("postgres"))).exec("CREATE DATABASE bench");
        db::Notices notices;
        CreateDatabaseFile(location("bench"), {}, notices);
    }
    ~Server() { QProcess::execute(QStringLiteral(PARVANE_SERVER_SCRIPT), { "stop", state_ }); }
    QString location(const QString& dbname) const
    {
        return QStringLiteral("host=%1 user=parvane dbname=%2").arg(host_, dbname);
    }

private:
    QTemporaryDir dir_;
    QString state_;
    QString host_;
};

QString bench()
{
    static Server server;
    return server.location("bench");
}

FlowTest fortyRowTest()
{
    FlowTest t;
    t.Condition.Kind = testkind::ByLiftAuto;
    t.Condition.Name = "Bench";
    t.Condition.FudgeFactor = 1;
    t.Condition.Barometer = 29.92f;
    t.setRecords(40);
    for (int r = 1; r <= 40; ++r)
        for (int id : { 1, 2, 3, 4, 5, 6, 30, 31, 32, 36, 37, 74, 75 })
            t.setFlowData(r, id, 0.05f * float(r) + float(id));
    return t;
}

void BM_ServerSaveTest(benchmark::State& state)
{
    db::Database db = db::Database::open(bench());
    FlowTest t = fortyRowTest();
    for (auto _ : state)
        SaveTest(db, t, true);
}

void BM_ServerRawInsert(benchmark::State& state)
{
    PGconn* conn = PQconnectdb(bench().toUtf8().constData());
    PQclear(PQprepare(conn, "rows",
        "INSERT INTO tblbyliftordeprdata (testid, itemno, lift, temperature1, temperature2, depr, actualdepr,"
        " range, mano, ccfm, acfm, swirl, aux, tumbleleft, tumbleright)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
        0, nullptr));
    const FlowTest t = fortyRowTest();
    qint64 id = 5000000;
    const int columns[13] = { 1, 31, 32, 4, 5, 36, 37, 3, 2, 6, 30, 74, 75 };
    for (auto _ : state) {
        ++id;
        PQclear(PQexec(conn, "BEGIN"));
        for (int r = 1; r <= t.Records(); ++r) {
            QByteArray text[15];
            text[0] = QByteArray::number(id);
            text[1] = QByteArray::number(r);
            for (int c = 0; c < 13; ++c)
                text[c + 2] = QByteArray::number(double(t.FlowData(r, columns[c])), 'g', 17);
            text[7] = QByteArray::number(qint64(t.FlowData(r, 36)));
            const char* values[15];
            for (int c = 0; c < 15; ++c)
                values[c] = text[c].constData();
            PQclear(PQexecPrepared(conn, "rows", 15, values, nullptr, nullptr, 0));
        }
        PQclear(PQexec(conn, "COMMIT"));
    }
    PQfinish(conn);
}

constexpr int kSaves = 40;

void saveMany(int count)
{
    db::Database db = db::Database::open(bench());
    FlowTest t = fortyRowTest();
    for (int i = 0; i < count; ++i)
        SaveTest(db, t, true);
}

void BM_OneStationFortySaves(benchmark::State& state)
{
    for (auto _ : state)
        saveMany(kSaves);
}

void BM_TwoStationsFortySaves(benchmark::State& state)
{
    for (auto _ : state) {
        std::thread other(saveMany, kSaves / 2);
        saveMany(kSaves / 2);
        other.join();
    }
}

} // namespace

BENCHMARK(BM_ServerSaveTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerRawInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneStationFortySaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoStationsFortySaves)->Unit(benchmark::kMillisecond);

PARVANE_FIGURE(save_test_pg_vs_raw, "BM_ServerSaveTest", "BM_ServerRawInsert");
// Time of the 40 saves on one connection over the same on two: the throughput ratio.
PARVANE_FIGURE(pg_two_station_throughput, "BM_OneStationFortySaves", "BM_TwoStationsFortySaves");

PARVANE_BENCH_MAIN();
