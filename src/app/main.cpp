// parvane: the operator's station of an air flow bench.
#include "app/ProgramEntry.h"
#include "app/StartupSequence.h"
#include "bench/BenchCal.h"
#include "bench/SensorCalibration.h"
#include "bench/SensorCalibrationFile.h"
#include "core/ProjectFile.h"
#include "database/DatabaseStartup.h"
#include "database/TKDatabase.h"
#include "setups/SetupStore.h"

namespace {

void sensorCalibrationStep(parvane::AppContext& ctx, parvane::LoadHost& host)
{
    parvane::sensorCalibrationStartup(ctx, parvane::activeSensorCalibration(),
        [&host](const QString& text) { host.setSplashStatus(text); });
}

// The start-up steps of the libraries above the application core, at their
// places in the order: the test database (which also reads its custom data
// names) and the bench calibration after the database path; the sensor
// calibration file after the project file.
void addProgramSteps()
{
    using parvane::addStartupStep;
    addStartupStep(
        "ReadDatabaseFile", { "DBTestData", "LoadTestDatabase", parvane::database::testDatabaseStartupStep });
    addStartupStep("LoadTestDatabase",
        { "BenchCal", "RetriveBenchCalibration", parvane::bench::benchCalibrationStartupStep });
    addStartupStep("ProjectFileRw", { "SensorIO", "ReadSensorCalFile", sensorCalibrationStep });
}

} // namespace

int main(int argc, char** argv)
{
    addProgramSteps();
    parvane::programProjectHooks().loadTest = parvane::database::reopenLoadedTest;
    parvane::programProjectHooks().retrieveCurrentCondition = parvane::setups::retrieveCurrentSetup;
    return parvane::Main(argc, argv);
}
