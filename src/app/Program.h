#pragma once
// The composition root: everything the running program holds, in one place.
// `main()` builds one Program and the main window over it; tests build the
// same Program from fakes (seams, in-memory ports, a manual scheduler).
//
// Program owns the application context (state, seams, error trace, change
// notifier, project hooks), the active bench and the sensor calibration, the
// lock on the test database, the four serial ports with their scheduler and
// the one SensorIO (made by the start-up step after the sensor calibration is
// read, and made again when the ports change), the ordered start-up and stop
// steps, and the table of command openers the windows register.
#include "bench/BenchCal.h"
#include "bench/BenchServices.h"
#include "bench/SensorCalibration.h"
#include "bench/SensorIO.h"
#include "core/AppContext.h"
#include "core/Commands.h"
#include "core/StartupStep.h"
#include "core/db/DatabaseLock.h"
#include "core/serial/IoScheduler.h"
#include "core/serial/SerialPorts.h"

#include <memory>
#include <vector>

namespace parvane {

class Program {
public:
    // The real program: device ports and Qt timers.
    explicit Program(Seams seams);
    // Tests: their own ports and scheduler.
    Program(Seams seams, SerialPorts ports, std::unique_ptr<IoScheduler> scheduler);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    AppContext& context() { return ctx_; }
    AppState& state() { return ctx_.state(); }
    bench::ActiveBench& activeBench() { return activeBench_; }
    SensorCalibration& sensorCalibration() { return sensorCalibration_; }
    db::DatabaseLock& databaseLock() { return databaseLock_; }
    SerialPorts& ports() { return ports_; }
    IoScheduler& scheduler() { return *scheduler_; }

    // Null until the sensor calibration has been read at start-up.
    SensorIO* sensorIO() { return sensorIO_.get(); }
    // Makes SensorIO anew over the current calibration and bench (after the
    // bench setup changed the ports or the hardware version). Open claims end.
    void reopenSensorIO();

    // What the bench windows (measuring, bench setup, depression control) use.
    BenchServices benchServices();

    CommandOpeners& commands() { return commands_; }
    const CommandOpeners& commands() const { return commands_; }

    // The start-up order and the stop order, as data.
    const std::vector<LoadStep>& startupSteps() const { return startup_; }
    const std::vector<LoadStep>& stopSteps() const { return stop_; }
    // MDIForm_Load: every step in order; a failing step is reported and the
    // next one runs; a step that aborts ends the sequence.
    void runStartup(LoadHost& host);
    // MDIForm_Unload: nothing after an aborted start-up; otherwise every stop step.
    void runStop(LoadHost& host);

private:
    void buildSteps();
    void makeSensorIO();

    AppContext ctx_;
    bench::ActiveBench activeBench_;
    SensorCalibration sensorCalibration_ = DefaultSensorCalibration();
    db::DatabaseLock databaseLock_;
    SerialPorts ports_;
    std::unique_ptr<IoScheduler> scheduler_;
    std::unique_ptr<SensorIO> sensorIO_;
    CommandOpeners commands_;
    std::vector<LoadStep> startup_;
    std::vector<LoadStep> stop_;
};

} // namespace parvane
