#pragma once
// The start-up and stop work that is not the window's: folders, built-in
// defaults, ambient defaults, and the values kept in the settings store.
#include <QString>

namespace parvane {

class AppContext;
class SettingsStore;
struct AppState;

// Settings-store value names.
inline constexpr char kMainLeft[] = "MainLeft";
inline constexpr char kMainTop[] = "MainTop";
inline constexpr char kMainWidth[] = "MainWidth";
inline constexpr char kMainHeight[] = "MainHeight";
inline constexpr char kDatabaseFile[] = "DatabaseFile";
inline constexpr char kProjectFile[] = "ProjectFile";
// Not written by the program: an installation sets it to switch its own behaviours.
inline constexpr char kInstallationCustomer[] = "InstallationCustomer";

// Fixed file names.
inline constexpr char kHelpFileName[] = "Parvane.chm";
inline constexpr char kSensorCalFileName[] = "Tarvik.cal";
inline constexpr char kBenchCalFileName[] = "FlowBenchCal.mdb";
inline constexpr char kDefaultDatabaseName[] = "PV Tests.mdb";
inline constexpr char kProjectFolderName[] = "PRJ/";
inline constexpr char kFactoryResetProject[] = "FactoryReset.PRJ";
inline constexpr char kDefaultProject[] = "Parvane.PRJ";
inline constexpr char kFirstNumberedProject[] = "PV000000.PRJ";

// The program's own version, shown on the splash as "version 0.01".
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 1;
QString versionText();

// ProgramFolder from the executable's folder; DataRoot from $PARVANE_DATA, else
// ~/Parvane/; the help file.
void computeFolders(AppState& state, const QString& executableFolder);
// Creates DataRoot and its subfolders; throws a Failure when one cannot be made.
void createDataFolders(const AppState& state);
QString projectFolder(const AppState& state);

// Zero fields become their defaults, a wet bulb above the dry bulb is brought
// down to it, then humidity ratio and relative humidity are computed.
void applyAmbientDefaults(AppState& state);

// The built-in values every setting has before a project file is read.
void DefaultIniValues(AppState& state);

// Window geometry (twips) from and to the settings store. Values that are
// missing or not numbers give the defaults.
void readMainWindowGeometry(AppState& state, const SettingsStore& settings);
void writeMainWindowGeometry(const AppState& state, SettingsStore& settings);

// The test database path: "DatabaseFile", else DataRoot & "PV Tests.mdb".
void readDatabaseFilePath(AppState& state, const SettingsStore& settings);
// The project file path: "ProjectFile"; when empty, "FactoryReset.PRJ" in the
// project folder if it exists, else "Parvane.PRJ".
void readProjectFilePath(AppState& state, const SettingsStore& settings);
// When the current project file is the factory-reset file, moves the path to
// "Parvane.PRJ", or to the first free "PV000000.PRJ"... when that exists.
// Returns true when the path moved (the settings must then be written there).
bool ProtectFactoryResetProjectFile(AppState& state);

} // namespace parvane
