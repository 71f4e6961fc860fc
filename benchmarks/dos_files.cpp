// Listing the tests of a 1,000-test DOS multi-test file against a plain read
// of the same file's header and directory bytes: listing must never touch the
// blocks.
#include "Figures.h"
#include "model/DosFiles.h"

#include <QFile>
#include <QTemporaryDir>

using namespace parvane;

namespace {

// Builds one synthetic multi-test file, kept for the whole run by fixture(). The file has five
// fixed bytes, a two-byte entry count, a 16-byte directory entry per test, and then the same block
// repeated once per test.
struct Tk3Fixture {
    QTemporaryDir dir;
    QString path;
    int entries = 1000;

    Tk3Fixture()
    {
        FlowTest t;
        t.Condition.Kind = testkind::ByLiftManual;
        t.Condition.Name = "PROTO";
        t.setRecords(20);
        QByteArray one;
        dos::rewriteMultiTest({}, t, false, one);
        // Only the bytes after the first 327 of the one-test file become the block that every
        // directory entry points to.
        const QByteArray block = one.mid(327);
        // Header, directory, then the same block for every test.
        QByteArray f("TK3\x1e"
                     "B",
            5);
        auto i16 = [&](int v) { f.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
        i16(entries);
        // 5 fixed bytes plus the 2-byte count come before the directory. Each entry is an
        // 8-character name, two 2-byte values and a 4-byte offset, so with 1000 entries the first
        // block starts at 7 + 16000 = 16007.
        const int first = 7 + 16 * entries;
        for (int i = 0; i < entries; ++i) {
            f.append(QStringLiteral("T%1").arg(i, 7, 10, QChar('0')).toLatin1());
            i16(5);
            i16(int(block.size()));
            // Entry i points at first + i × block size, written low byte first.
            const int32_t off = first + i * int32_t(block.size());
            for (int b = 0; b < 4; ++b)
                f.append(char((off >> (8 * b)) & 0xFF));
        }
        for (int i = 0; i < entries; ++i)
            f.append(block);
        path = dir.filePath("many.tk3");
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(f);
    }
};

Tk3Fixture& fixture()
{
    static Tk3Fixture f;
    return f;
}

void BM_ListTk3(benchmark::State& state)
{
    QStringList names;
    QList<int> kinds;
    for (auto _ : state) {
        dos::ReadTK3TestNames(fixture().path, names, kinds);
        benchmark::DoNotOptimize(names.size());
    }
    if (names.size() != fixture().entries + 1)
        state.SkipWithError("listing failed");
}

void BM_ReadHeaderAndDirectoryBytes(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(fixture().path);
        f.open(QIODevice::ReadOnly);
        // The baseline reads only the header and directory bytes, which is all the listing should
        // need.
        QByteArray b = f.read(7 + 16 * fixture().entries);
        benchmark::DoNotOptimize(b.data());
    }
}

} // namespace

BENCHMARK(BM_ListTk3);
BENCHMARK(BM_ReadHeaderAndDirectoryBytes);
PARVANE_FIGURE(tk3_directory_vs_read, "BM_ListTk3", "BM_ReadHeaderAndDirectoryBytes");
PARVANE_BENCH_MAIN();
