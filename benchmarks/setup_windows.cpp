// The setup windows' figures.
//
// bench_monitor_vs_wire: one frame as "Read Sensors" handles it (decoded and
// converted, into the ring of nine, the means and their texts) against the
// 25-byte frame's wire time at 9600 baud, ten bits a byte.
//
// setup_editor_open_vs_raw: opening pick and edit on 2,000 setups and 500
// heads (both lists filled, the current setup and first head read, the
// transaction begun and rolled back) against raw prepared selects of the
// columns the two lists show, read column by column.
#include "Figures.h"

#include "bench/BenchSetup.h"
#include "bench/Crc16.h"
#include "bench/SensorConversions.h"
#include "bench/SensorFramer.h"
#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "setups/SetupEditor.h"
#include "setups/SetupStore.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

using namespace parvane;

constexpr int kSetups = 2000;
constexpr int kHeads = 500;

// A version 4 frame: mid-scale counts in the eight channel words, a dial
// reading, intake with lift valid, and its CRC.
std::vector<uint8_t> version4Frame()
{
    std::vector<uint8_t> f(size_t(FrameLengths::kVer3 - 2), 0);
    for (size_t w = 0; w < 8; ++w) {
        f[2 * w] = uint8_t(0x40 + 3 * w);
        f[2 * w + 1] = 0x07;
    }
    const uint8_t dial[] = { 0x08, 0x21, 0x43, 0x45, 0x01 };
    std::copy(std::begin(dial), std::end(dial), f.begin() + 16);
    f[21] = 0x60;
    const uint16_t crc = crc16Xmodem(f);
    f.push_back(uint8_t(crc >> 8));
    f.push_back(uint8_t(crc & 0xFF));
    return f;
}

void BM_MonitoredFrame(benchmark::State& state)
{
    SensorCalibration cal = DefaultSensorCalibration();
    cal.HardwareVer = 4;
    const std::vector<uint8_t> frame = version4Frame();
    const FrameReaderFn reader = sensorFrameReader(4, 0);
    SensorReadings r;
    FramerStats stats;
    bench::SensorMonitor monitor(4);
    const Units units;
    for (auto _ : state) {
        const FrameResult result = decodeNewestFrame(frame, int(frame.size()), reader, { cal }, r, stats);
        completeReadings(r, cal, 2, 1.2f);
        monitor.frame(r);
        const bench::SensorMonitor::Texts t = monitor.texts(cal, units, 2);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(t);
    }
    if (stats.decoded != stats.frames)
        state.SkipWithError("frame was dropped");
}
BENCHMARK(BM_MonitoredFrame);

// A test database holding kSetups setups over kHeads heads, made once.
struct Lists {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("setups.db"));
    qint32 current = -1;
    Lists()
    {
        database::Notices notices;
        database::CreateNewDatabase(path, notices, &current);
        db::Database db = db::Database::open(path);
        db::Transaction tx(db);
        TestCondition c;
        setups::NewBlankHead(c);
        std::vector<qint32> heads;
        for (int h = 0; h < kHeads; ++h) {
            c.HeadDescription = QStringLiteral("Head %1").arg(h);
            c.HeadModelNo = QStringLiteral("M-%1").arg(h);
            heads.push_back(setups::addHeadRow(db, c));
        }
        setups::NewBlankSetup(c, true);
        for (int s = 0; s < kSetups; ++s) {
            setups::SetupKeys keys;
            keys.id = setups::addSetupRow(db);
            keys.headId = heads[size_t(s % kHeads)];
            c.Name = QStringLiteral("Setup %1").arg(s);
            c.Kind = s % 7 == 0 ? testkind::ByDepression : testkind::ByLiftManual;
            setups::dataFromConditionToDB(db, keys, c);
            db.execute(
                QStringLiteral("UPDATE TblTestSetups SET HeadID = ? WHERE ID = ?"), keys.headId, keys.id);
        }
        tx.commit();
    }
};

Lists& lists()
{
    static Lists l;
    return l;
}

void BM_SetupEditorOpen(benchmark::State& state)
{
    Lists& l = lists();
    for (auto _ : state) {
        setups::SetupEditor editor(l.path, l.current);
        benchmark::DoNotOptimize(editor.setups().size());
    }
}
BENCHMARK(BM_SetupEditorOpen)->Unit(benchmark::kMillisecond);

void BM_RawSelects(benchmark::State& state)
{
    Lists& l = lists();
    for (auto _ : state) {
        db::Database db = db::Database::open(l.path);
        qint64 sum = 0;
        for (const char* sql :
            { "SELECT * FROM TblTestSetups ORDER BY ID", "SELECT * FROM TblHead ORDER BY ID" }) {
            db::Statement st = db.prepare(QString::fromLatin1(sql));
            const int columns = st.columnCount();
            while (st.next()) {
                const db::Row row = st.row();
                for (int i = 0; i < columns; ++i)
                    sum += row.value(i).isNull() ? 0 : 1;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RawSelects)->Unit(benchmark::kMillisecond);

} // namespace

PARVANE_FIGURE_OVER_SECONDS(bench_monitor_vs_wire, "BM_MonitoredFrame", 25.0 * 10.0 / 9600.0);
PARVANE_FIGURE(setup_editor_open_vs_raw, "BM_SetupEditorOpen", "BM_RawSelects");
PARVANE_BENCH_MAIN();
