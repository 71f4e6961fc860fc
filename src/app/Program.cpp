/*
 * Builds the Program's parts and its ordered start-up and stop step tables, and governs the
 * lifetime of SensorIO. The constructor fills the project hooks and the step lists; runStartup and
 * runStop hand those lists to startup::runSteps. SensorIO is made by the OpenSensorIO step, after
 * the sensor calibration step, and again by reopenSensorIO; CloseSensorIO or the destructor drops
 * it before the ports go.
 */
#include "app/Program.h"

#include "app/StartupSequence.h"
#include "bench/BenchKinds.h"
#include "bench/SensorCalibrationFile.h"
#include "database/DatabaseStartup.h"
#include "database/TKDatabase.h"
#include "setups/SetupStore.h"

namespace parvane {

// Delegates to the full constructor with the device ports and a QtIoScheduler.
Program::Program(Seams seams)
    : Program(std::move(seams), makeDeviceSerialPorts(), std::make_unique<QtIoScheduler>())
{
}

Program::Program(Seams seams, SerialPorts ports, std::unique_ptr<IoScheduler> scheduler)
    : ctx_(std::move(seams))
    , ports_(std::move(ports))
    , scheduler_(std::move(scheduler))
{
    // The hooks are set before any step is built or run.
    ProgramProjectHooks& hooks = ctx_.projectHooks();
    hooks.testLoader = database::loadedTestReader;
    hooks.retrieveCurrentCondition = setups::retrieveCurrentSetup;
    buildSteps();
}

Program::~Program()
{
    // SensorIO holds the ports' receive handlers; it goes before the ports.
    sensorIO_.reset();
}

// Steps needing Program members are lambdas capturing this; Program cannot be copied, so this
// stays valid while the lists live.
void Program::buildSteps()
{
    using namespace startup;
    // The order of start-up. Each step runs even when the one before it failed;
    // only an unusable test database aborts. The sensor I/O comes last, once
    // the sensor calibration it works with has been read.
    startup_ = {
        { "Module1", "CreateDataFolders", createFolders },
        { "frmMain", "ReadWindowGeometry", readGeometry },
        { "Module1", "BuildDataItems", buildTables },
        { "Module1", "AmbientDefaults", ambientDefaults },
        { "Module1", "DefaultIniValues", defaultIniValues },
        { "frmMain", "ReadDatabaseFile", databasePath },
        { "DBTestData", "LoadTestDatabase",
            [this](AppContext& ctx, LoadHost&) { database::testDatabaseStartupStep(ctx, databaseLock_); } },
        { "BenchCal", "RetriveBenchCalibration",
            [this](AppContext& ctx, LoadHost&) { bench::loadBenchCalibration(ctx, activeBench_); } },
        { "frmMain", "ReadProjectFile", projectPath },
        { "ProjectFile", "ProjectFileRw", projectFile },
        { "SensorIO", "ReadSensorCalFile",
            [this](AppContext& ctx, LoadHost& host) {
                sensorCalibrationStartup(
                    ctx, sensorCalibration_, [&host](const QString& text) { host.setSplashStatus(text); });
            } },
        { "SensorIO", "OpenSensorIO", [this](AppContext&, LoadHost&) { makeSensorIO(); } },
    };
    stop_ = {
        { "frmMain", "WriteWindowGeometry", writeGeometry },
        { "frmMain", "WriteProjectFile", writeProjectPath },
        { "ProjectFile", "ProjectFileRw", writeProjectFile },
        { "SensorIO", "CloseSensorIO", [this](AppContext&, LoadHost&) { sensorIO_.reset(); } },
    };
}

void Program::makeSensorIO()
{
    // The old SensorIO goes first, so two never hold the ports' receive handlers at once.
    sensorIO_.reset();
    SensorIOHooks hooks;
    hooks.warn = [this](const QString& text) { ctx_.prompter().message(text, MessageIcon::Warning); };
    // Throwing a Failure inside runStep reports a communication error through the error trace
    // under SensorIO/OnComm, as a failing step would be.
    hooks.reportError = [](int number, const QString& text) {
        ETracker et("SensorIO", "OnComm");
        runStep(et, [&] { throw Failure(number, text); });
    };
    sensorIO_ = std::make_unique<SensorIO>(ports_, sensorCalibration_, *scheduler_, std::move(hooks));
    const int32_t kind = activeBench_.ActiveBenchID;
    // Only bench kind 130 passes a model code, read from ActiveBenchCal(1); every other kind gets
    // 0.
    const int modelCode = kind == 130 ? int(activeBench_.ActiveBenchCal(1)) : 0;
    sensorIO_->setBench(bench::BaseBenchKind(kind), modelCode);
    sensorIO_->useAppState(ctx_.state());
}

void Program::reopenSensorIO()
{
    // Every open port is closed before SensorIO is made again.
    for (SerialPort* port :
        { ports_.ComPort.get(), ports_.SwirlPort.get(), ports_.DCPort.get(), ports_.TumblePort.get() })
        if (port->isOpen())
            port->close();
    makeSensorIO();
}

BenchServices Program::benchServices()
{
    return BenchServices { [this] { return sensorIO_.get(); }, [this] { reopenSensorIO(); },
        sensorCalibration_, activeBench_, ports_, *scheduler_ };
}

void Program::runStartup(LoadHost& host)
{
    startup::runSteps(ctx_, host, startup_, "MDIForm_Load", true);
}

void Program::runStop(LoadHost& host)
{
    // After an aborted start-up no stop step runs, so neither the window geometry nor the project
    // file is written.
    if (ctx_.state().StartupAborted)
        return;
    startup::runSteps(ctx_, host, stop_, "MDIForm_Unload", false);
}

} // namespace parvane
