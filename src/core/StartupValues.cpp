/*
 * Sets up the folders, built-in values and settings-store values that start-up and exit need.
 * computeFolders fills ProgramFolder, DataRoot and the help file path; createDataFolders and the
 * project and database path readers build on DataRoot, so it has to run before them. Window
 * geometry goes to and from the store as numbers. The project path is moved off the factory-reset
 * file so that settings are written elsewhere.
 */
#include "core/StartupValues.h"

#include "core/ProjectFile.h"

#include "core/AppState.h"
#include "core/FileMisc.h"
#include "core/SettingsStore.h"
#include "model/AirFunctions.h"
#include "model/ErrorTrace.h"

#include <QDir>

namespace parvane {

QString versionText()
{
    // The minor number is padded to two digits, so 0 and 1 give "version 0.01".
    return QStringLiteral("version %1.%2").arg(kVersionMajor).arg(kVersionMinor, 2, 10, QLatin1Char('0'));
}

void computeFolders(AppState& state, const QString& executableFolder)
{
    state.ProgramFolder = withTrailingSlash(QDir::fromNativeSeparators(executableFolder));
    QString root = qEnvironmentVariable("PARVANE_DATA");
    // An unset PARVANE_DATA and an empty one both fall back to the home folder.
    if (root.isEmpty())
        root = QDir::home().filePath(QStringLiteral("Parvane"));
    // The trailing slash lets the subfolder names below be appended directly.
    state.DataRoot = withTrailingSlash(QDir::fromNativeSeparators(root));
    state.helpFile = state.ProgramFolder + QLatin1String(kHelpFileName);
}

QString projectFolder(const AppState& state)
{
    return state.DataRoot + QLatin1String(kProjectFolderName);
}

void createDataFolders(const AppState& state)
{
    const QString folders[] = { state.DataRoot, projectFolder(state),
        state.DataRoot + QStringLiteral("DOS TK/"), state.DataRoot + QStringLiteral("Win TK/"),
        state.DataRoot + QStringLiteral("Reports/"), state.DataRoot + QStringLiteral("Graph Captures/") };
    for (const QString& folder : folders)
        if (!QDir().mkpath(folder))
            throw Failure(kErrPathFileAccess, QStringLiteral("Path/File access error: ") + folder);
}

void applyAmbientDefaults(AppState& state)
{
    AmbientDefaults& a = state.ambient;
    // Zero stands for unset, so a reading of exactly 0 is also replaced.
    if (a.barometer == 0)
        a.barometer = 29.92f;
    if (a.dryBulb == 0)
        a.dryBulb = 70;
    if (a.wetBulb == 0)
        a.wetBulb = 60;
    // A wet bulb cannot read above the dry bulb; clamping in this direction
    // keeps the defaults (70/60) as they are.
    if (a.wetBulb > a.dryBulb)
        a.wetBulb = a.dryBulb;
    a.humidityRatio = HumidityRatio(a.dryBulb, a.wetBulb, a.barometer);
    a.relativeHumidity = RelativeHumidity(a.wetBulb, a.dryBulb, a.barometer);
}

void DefaultIniValues(AppState& state)
{
    DefaultIniValues(state, QDate::currentDate());
}

namespace {

float readNumber(const SettingsStore& settings, const char* name, float fallback)
{
    bool ok = false;
    float v = settings.read(QLatin1String(name), QString()).trimmed().toFloat(&ok);
    // Whitespace is trimmed first; an empty or non-numeric value gives the fallback.
    return ok ? v : fallback;
}

QString numberText(float v)
{
    // Up to seven significant digits, in the shorter of fixed or exponent form.
    return QString::number(double(v), 'g', 7);
}

} // namespace

void readMainWindowGeometry(AppState& state, const SettingsStore& settings)
{
    const MainWindowGeometry d;
    state.mainWindow.left = readNumber(settings, kMainLeft, d.left);
    state.mainWindow.top = readNumber(settings, kMainTop, d.top);
    state.mainWindow.width = readNumber(settings, kMainWidth, d.width);
    state.mainWindow.height = readNumber(settings, kMainHeight, d.height);
}

void writeMainWindowGeometry(const AppState& state, SettingsStore& settings)
{
    settings.write(QLatin1String(kMainLeft), numberText(state.mainWindow.left));
    settings.write(QLatin1String(kMainTop), numberText(state.mainWindow.top));
    settings.write(QLatin1String(kMainWidth), numberText(state.mainWindow.width));
    settings.write(QLatin1String(kMainHeight), numberText(state.mainWindow.height));
}

void readDatabaseFilePath(AppState& state, const SettingsStore& settings)
{
    QString path
        = settings.read(QLatin1String(kDatabaseFile), state.DataRoot + QLatin1String(kDefaultDatabaseName));
    state.databaseFile = localPath(path);
}

void readProjectFilePath(AppState& state, const SettingsStore& settings)
{
    QString path = settings.read(QLatin1String(kProjectFile), QString());
    // A value of only blanks counts as empty.
    if (path.trimmed().isEmpty()) {
        QString reset = projectFolder(state) + QLatin1String(kFactoryResetProject);
        path = find_file(reset) ? reset : projectFolder(state) + QLatin1String(kDefaultProject);
    }
    state.projectFile = localPath(path);
}

bool ProtectFactoryResetProjectFile(AppState& state)
{
    const QString reset = projectFolder(state) + QLatin1String(kFactoryResetProject);
    // Both paths are cleaned and compared without regard to case before the path is moved.
    if (QDir::cleanPath(state.projectFile).compare(QDir::cleanPath(reset), Qt::CaseInsensitive) != 0)
        return false;
    QString path = projectFolder(state) + QLatin1String(kDefaultProject);
    // Parvane.PRJ is used when it is free; otherwise PV000000.PRJ, and when that exists too,
    // nextFreeName picks a name starting from it.
    if (find_file(path)) {
        path = projectFolder(state) + QLatin1String(kFirstNumberedProject);
        if (find_file(path))
            path = nextFreeName(path);
    }
    state.projectFile = path;
    return true;
}

} // namespace parvane
