#include "app/ProgramEntry.h"

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/AppContext.h"
#include "core/FileMisc.h"
#include "core/GuardedApplication.h"
#include "core/StartupValues.h"
#include "model/ErrorTrace.h"

#include <QApplication>
#include <QSysInfo>

namespace parvane {

namespace {

void readOsVersion(AppState& state)
{
    const QStringList parts = QSysInfo::kernelVersion().split(u'.');
    state.osMajorVersion = parts.value(0).toInt();
    state.osMinorVersion = parts.value(1).toInt();
}

} // namespace

std::unique_ptr<frmMain> startProgram(AppContext& ctx, const QString& executableFolder, double splashSeconds)
{
    EStackTrace::instance().Clear();
    frmSplash splash;
    splash.show();
    splash.repaint();
    readOsVersion(ctx.state());
    computeFolders(ctx.state(), executableFolder);

    auto frame = std::make_unique<frmMain>(ctx);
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

int Main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Parvane"));
    QApplication::setApplicationName(QStringLiteral("Parvane"));
    AppContext ctx(Seams::standard());
    std::unique_ptr<frmMain> frame = startProgram(ctx, QCoreApplication::applicationDirPath());
    if (!frame)
        return 1;
    return app.exec();
}

} // namespace parvane
