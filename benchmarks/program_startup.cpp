// The operator starts the program every morning: `parvane` launched as a
// process (offscreen, a test database of 2,000 tests, a project file reopening
// 20 of them) until its main window is shown and its event loop is idle, over
// a bare Qt program launched the same way that shows a main window and quits
// when idle, in the same run.
#include "BenchSeams.h"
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
#include <QProcess>
#include <QTemporaryDir>

using namespace parvane;

namespace {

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

// One run in this process writes the sensor calibration and the settings, so
// that the launched program finds every file and shows no box.
void firstRun(const QString& config)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    dataRoot();
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    Seams seams = Seams::standard();
    seams.prompter = std::make_unique<SilentPrompter>();
    seams.settings = std::make_unique<MemorySettings>();
    Program program(std::move(seams), makeMemorySerialPorts(), std::make_unique<QtIoScheduler>());
    std::unique_ptr<frmMain> frame = startProgram(program, QCoreApplication::applicationDirPath(), 0);
    if (frame) {
        program.state().NoProjectWrite = true; // keep the 20 loaded tests
        frame->close();
    }
    waitUntilIdle();
}

// Launches `exe` until it quits; false when it failed. `splashSeconds` < 0
// leaves the program's own splash pause.
bool launch(const QString& exe, const QString& config, double splashSeconds = -1)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARVANE_DATA"), dataRoot());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PARVANE_QUIT_WHEN_IDLE"), QStringLiteral("1"));
    if (splashSeconds >= 0)
        env.insert(QStringLiteral("PARVANE_SPLASH_SECONDS"), QString::number(splashSeconds));
    p.setProcessEnvironment(env);
    p.start(exe, {});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString configFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The start-up work: the splash pause, a fixed wait for the operator's eye,
// is set to nothing here and timed on its own below.
void BM_ProgramStartup(benchmark::State& state)
{
    firstRun(configFolder());
    for (auto _ : state)
        if (!launch(QStringLiteral(PARVANE_EXE), configFolder(), 0))
            state.SkipWithError("the program did not start and go idle");
}

void BM_ProgramStartupWithSplash(benchmark::State& state)
{
    firstRun(configFolder());
    for (auto _ : state)
        if (!launch(QStringLiteral(PARVANE_EXE), configFolder()))
            state.SkipWithError("the program did not start and go idle");
}

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state)
        if (!launch(QStringLiteral(BARE_WINDOW_EXE), configFolder()))
            state.SkipWithError("the bare window program failed");
}

} // namespace

BENCHMARK(BM_ProgramStartup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartupWithSplash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);
PARVANE_FIGURE(startup_to_idle_vs_bare_qt, "BM_ProgramStartup", "BM_BareWindow");
PARVANE_FIGURE(startup_with_splash_vs_bare_qt, "BM_ProgramStartupWithSplash", "BM_BareWindow");
PARVANE_BENCH_MAIN();
