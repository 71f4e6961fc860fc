#include "app/ProgramEntry.h"

#include "app/Program.h"
#include "app/WindowRegistry.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/FileMisc.h"
#include "core/GuardedApplication.h"
#include "core/StartupValues.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace parvane {

namespace {

void readOsVersion(AppState& state)
{
    const QStringList parts = QSysInfo::kernelVersion().split(u'.');
    state.osMajorVersion = parts.value(0).toInt();
    state.osMinorVersion = parts.value(1).toInt();
}

// The write end of the signal pipe. A signal handler may only write to a file
// descriptor; the event loop reads the other end. Set once, before the
// handlers are installed, and never changed.
int signalWriteFd = -1;

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalWriteFd, &byte, 1);
}

} // namespace

std::unique_ptr<frmMain> startProgram(Program& program, const QString& executableFolder, double splashSeconds)
{
    AppContext& ctx = program.context();
    ctx.trace().Clear();
    frmSplash splash;
    splash.show();
    splash.repaint();
    readOsVersion(ctx.state());
    computeFolders(ctx.state(), executableFolder);

    auto frame = std::make_unique<frmMain>(program);
    registerWindows(program, *frame);
    Pause(ctx.clock(), splashSeconds);
    frame->load(&splash);
    splash.close();

    if (ctx.state().StartupAborted) {
        frame->close();
        return nullptr;
    }
    frame->show();
    return frame;
}

TerminationWatch::TerminationWatch()
{
    int fds[2];
    if (signalWriteFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    signalWriteFd = fds[0];
    notifier_ = new QSocketNotifier(fds[1], QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this, fd = fds[1]] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(fd, &byte, 1);
        terminate();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, notifier_, [this] { terminate(); });
}

TerminationWatch::~TerminationWatch()
{
    delete notifier_;
}

void TerminationWatch::setFrame(frmMain* frame)
{
    frame_ = frame;
    if (frame_ && requested_)
        frame_->close();
}

void TerminationWatch::terminate()
{
    requested_ = true;
    if (frame_)
        frame_->close();
}

int Main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Parvane"));
    QApplication::setApplicationName(QStringLiteral("Parvane"));
    TerminationWatch watch;
    Program program(Seams::standard());
    // A workshop that finds the splash too long (or a figure that times the
    // start-up work alone) sets PARVANE_SPLASH_SECONDS.
    bool given = false;
    const double splash = qEnvironmentVariable("PARVANE_SPLASH_SECONDS").toDouble(&given);
    std::unique_ptr<frmMain> frame = startProgram(
        program, QCoreApplication::applicationDirPath(), given && splash >= 0 && splash <= 60 ? splash : 1.3);
    if (!frame)
        return 1;
    watch.setFrame(frame.get());
    app.setQuitOnLastWindowClosed(true);
    // The start-up figure times the program from launch until it is idle.
    if (qEnvironmentVariableIsSet("PARVANE_QUIT_WHEN_IDLE"))
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}

} // namespace parvane
