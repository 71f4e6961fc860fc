#pragma once
// The application-wide state: one set of values for the whole program, held by
// the AppContext. Parts read and write the fields directly; most of it persists
// in the project file.
//
// Folder strings always end in "/". Flags are bool here and -1/0 where stored.
#include "core/ProjectSettings.h"
#include "model/DataItems.h"
#include "model/FlowTest.h"
#include "model/TestCondition.h"
#include "model/Units.h"

#include <QString>
#include <array>
#include <cstdint>

namespace parvane {

// Ambient conditions used when a test has none of its own.
struct AmbientDefaults {
    float barometer = 29.92f; // inches of mercury
    float wetBulb = 60.0f; // deg F
    float dryBulb = 70.0f; // deg F
    float relativeHumidity = 0.0f; // %, computed from the three above
    double humidityRatio = 0.0; // kg water per kg dry air, computed likewise
};

// One numbered report definition (definition 0..9 of report kind 0..5).
struct ReportDefinition {
    QString title;
    std::array<int32_t, 8> itemIds {};
    int32_t xAxis = 0;
    std::array<float, 24> xPoints {};
    std::array<int16_t, 2> flags {};
};

inline constexpr int kReportDefinitions = 10;
inline constexpr int kReportKinds = 6;

// Main window placement in twips, as kept in the settings store.
struct MainWindowGeometry {
    float left = 300;
    float top = 300;
    float width = 7000;
    float height = 5000;
};

struct AppState {
    // Folders.
    QString ProgramFolder; // the executable's folder; may be read-only
    QString DataRoot; // $PARVANE_DATA, else ~/Parvane/

    // Files, built from the folders; the database and project file paths are
    // remembered in the settings store.
    QString databaseFile;
    // Names of custom data entries A..Z of that database, index 1..26 ("" unnamed).
    std::array<QString, 27> CustomDataNames {};
    QString projectFile;
    QString dosTestsFolder; // "DOS TK/"
    QString winTestsFolder; // "Win TK/" for tests
    QString winSetupsFolder; // "Win TK/" for test setups
    QString reportsFolder; // "Reports/"
    QString graphCapturesFolder; // "Graph Captures/"

    QString helpFile; // ProgramFolder & "Parvane.chm"

    int osMajorVersion = 0;
    int osMinorVersion = 0;

    AmbientDefaults ambient;

    MainWindowGeometry mainWindow;

    // Data items of head and carburetor tests, and the units they are shown in.
    DataItemTables items;
    Units units;

    // The installation's customer; a few measuring behaviours switch on its name.
    QString InstallationCustomer;

    // Flags of the main window.
    bool NoProjectWrite = false;
    bool StartupAborted = false;
    bool toolbarShown = true;
    bool statusWindowShown = true;

    // Bench calibration in use: the id here, its 24 range values in
    // the program's active bench (Program::activeBench()).
    int32_t ActiveBenchID = 0;
    // Filled by the measuring windows: 24 ranges x 3 values.
    std::array<std::array<float, 3>, 24> rangeTable {};

    // Seconds between commands on the sensor lines, 0..3.
    float sensorDelay = 0.4f;

    // Depression control.
    float targetDepression = 28.0f; // inches of water
    bool depressionControlByLevel = false;

    // Name of head item 29.
    QString auxName = QStringLiteral("EXTRA");

    // Highlighted test of the head graph, carburetor graph and port map lists.
    int16_t headGraphHighlight = 1;
    int16_t carbGraphHighlight = 1;
    int16_t mapHighlight = 1;

    // Reference tests, 1-based indexes into the loaded head and carburetor tests.
    int16_t HeadReference = 1;
    int16_t CarbReference = 1;

    // Test list columns of the graph windows ("TCol" 0..4), by field number.
    std::array<int16_t, 5> testListColumns { 5, 4, 6, 11, 12 };

    // [definition 0..9][kind 0..5]
    std::array<std::array<ReportDefinition, kReportKinds>, kReportDefinitions> reports {};
    // The definition the report setup last edited, per report kind.
    std::array<int16_t, kReportKinds> reportEdited {};

    // The current test setup's condition; every new test starts from it.
    TestCondition CurrentCondition;
    // The loaded tests: heads and ports, carburetors, port maps.
    LoadedTestList LoadedHeadTests;
    LoadedTestList LoadedCarbTests;
    LoadedTestList LoadedMapTests;
    // The colour cycle of new tests, 0..15, shared by all lists.
    int testColorCycle = 0;
    // The rest of the project file's settings.
    ProjectSettings project;
};

} // namespace parvane
