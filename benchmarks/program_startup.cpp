// The operator starts the program every morning: from Program's construction
// (offscreen, a test database of 2,000 tests, a project file reopening 20 of
// them) until the main window is shown and its event queue is idle, over a bare
// QApplication window shown and idle in the same run.
#include "Figures.h"
#include "SyntheticDatabase.h"

#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "core/serial/MemorySerialPort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

using namespace parvane;

namespace {

// Start-up must not stop for a box: messages are dropped, questions get No.
class SilentPrompter : public Prompter {
public:
    void message(const QString&, MessageIcon, const QString&) override { }
    Answer ask(const QString&, Buttons, MessageIcon, const QString&, std::optional<Answer>) override
    {
        return Answer::No;
    }
    void beep() override { }
};

class MemorySettings : public SettingsStore {
public:
    QString read(const QString& name, const QString& defaultValue) const override
    {
        return values_.value(name, defaultValue);
    }
    bool write(const QString& name, const QString& value) override
    {
        values_[name] = value;
        return true;
    }

private:
    QMap<QString, QString> values_;
};

// A data root whose test database holds 2,000 tests and whose project file
// reopens 20 of them into the head list.
QString dataRoot()
{
    static QString root;
    if (!root.isEmpty())
        return root;
    const QString database = benchdata::databaseWith(2000);
    root = QFileInfo(database).absolutePath() + u'/';
    QDir().mkpath(root + QStringLiteral("PRJ"));
    QByteArray prj = "[ID]\r\nPurpose = Tarvik Project File\r\n[LOADED]\r\nTCnt = 20\r\n";
    for (int i = 1; i <= 20; ++i)
        prj += QStringLiteral("T%1inDB = -1\r\nT%1ID = %2\r\nT%1Kind = 5\r\nT%1Tag = -1\r\n")
                   .arg(i)
                   .arg(i * 97)
                   .toLatin1();
    QFile f(root + QStringLiteral("PRJ/Parvane.PRJ"));
    f.open(QIODevice::WriteOnly);
    f.write(prj);
    qputenv("PARVANE_DATA", root.toLocal8Bit());
    return root;
}

void waitUntilIdle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_ProgramStartup(benchmark::State& state)
{
    dataRoot();
    for (auto _ : state) {
        Seams seams = Seams::standard();
        seams.prompter = std::make_unique<SilentPrompter>();
        seams.settings = std::make_unique<MemorySettings>();
        Program program(std::move(seams), makeMemorySerialPorts(), std::make_unique<QtIoScheduler>());
        std::unique_ptr<frmMain> frame = startProgram(program, QCoreApplication::applicationDirPath(), 0);
        waitUntilIdle();
        state.PauseTiming();
        if (!frame || program.state().LoadedHeadTests.count() != 20)
            state.SkipWithError("the program did not start with its 20 tests");
        if (frame) {
            program.state().NoProjectWrite = true; // keep the project file for the next round
            frame->close();
        }
        frame.reset();
        waitUntilIdle();
        state.ResumeTiming();
    }
}

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.resize(1000, 700);
        window.show();
        waitUntilIdle();
        state.PauseTiming();
        window.close();
        waitUntilIdle();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ProgramStartup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);
PARVANE_FIGURE(startup_to_idle_vs_bare_qt, "BM_ProgramStartup", "BM_BareWindow");
PARVANE_BENCH_MAIN();
