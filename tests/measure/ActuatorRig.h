#pragma once
// The measuring machine with its actuator controls over the simulated bench,
// wired both ways: what the program writes reaches benchsim's device (and
// its log) at the simulated time, the device's answers come back on the
// memory ports. Time moves in 10 ms slices; the watchdog runs every 50 ms.
#include "MeasureRig.h"
#include "measure/AutoTestSequence.h"

#include <functional>

namespace testsupport {

inline std::vector<std::string> logged(const benchsim::Device& d, benchsim::Port port)
{
    std::vector<std::string> out;
    for (const benchsim::LoggedCommand& c : d.log())
        if (c.port == port && c.what != "request" && c.what != "repeat")
            out.push_back(c.what);
    return out;
}

inline benchsim::Bytes loggedBytes(const benchsim::Device& d, benchsim::Port port)
{
    benchsim::Bytes out;
    for (const benchsim::LoggedCommand& c : d.log())
        if (c.port == port && c.what != "request")
            out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    return out;
}

struct ActuatorRig : MeasureRig {
    // `dcVer` 1 drives the motor controller on the sensor port.
    explicit ActuatorRig(int hardware = 4, int dcVer = 1)
        : MeasureRig(hardware)
    {
        parvane::SensorCalibration& cal = fp.program->sensorCalibration();
        cal.DCVer = dcVer;
        cal.DCPort = hardware == 9 ? 1 : cal.SensorPort;
        cal.StabilizeTime = 1;
        cal.SampleTime = 1;
        fp.program->reopenSensorIO();
        benchsim::BenchSettings& s = bench.settings();
        s.depressionControl = true;
        s.motorLag = 0.3;
        bench.setDepression(0);
    }
    ~ActuatorRig() { seq.reset(); }

    parvane::MemorySerialPort& dc()
    {
        return static_cast<parvane::MemorySerialPort&>(*fp.program->ports().DCPort);
    }

    // Opens a test of `kind` with these list points and starts the controls.
    parvane::measure::AutoTestSequence& open(int kind, std::vector<float> points = {})
    {
        parvane::TestCondition& c = st().CurrentCondition;
        c.Kind = kind;
        for (int i = 1; i <= 40; ++i)
            c.setLift(i, i <= int(points.size()) ? points[size_t(i - 1)] : 0.0f);
        EXPECT_TRUE(machine().NewTest());
        // A new test of an automatic setup by lift starts manual; the
        // operator makes it automatic in its details.
        if (kind == parvane::testkind::ByLiftAuto) {
            machine().test()->Condition.Kind = kind;
            machine().afterDetailsEdited();
        }
        seq = std::make_unique<parvane::measure::AutoTestSequence>(
            ctx(), fp.program->benchServices(), machine());
        run(0.5);
        return *seq;
    }

    void slice()
    {
        constexpr double dt = 0.01;
        fp.clock->advance(dt);
        simTime += dt;
        scheduler().advance(10);
        auto toDevice = [&](parvane::MemorySerialPort& port, benchsim::Port p) {
            const QByteArray w = port.takeWritten();
            if (!w.isEmpty())
                device.receive(p, reinterpret_cast<const uint8_t*>(w.constData()), size_t(w.size()), simTime);
        };
        toDevice(com(), benchsim::Port::Sensor);
        toDevice(dc(), benchsim::Port::DC);
        device.tick(simTime);
        for (const benchsim::Output& o : device.takeDue(simTime)) {
            const QByteArray b(reinterpret_cast<const char*>(o.bytes.data()), qsizetype(o.bytes.size()));
            if (o.port == benchsim::Port::Sensor)
                com().deliver(b);
            else if (o.port == benchsim::Port::DC)
                dc().deliver(b);
        }
        if (++slices_ % 5 == 0 && machine().watchdogRunning())
            machine().onWatchdog();
    }

    void run(double seconds)
    {
        for (int i = 0, n = int(seconds * 100 + 0.5); i < n; ++i)
            slice();
    }

    // Runs until `done` holds; false when it did not within `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds)
    {
        for (int i = 0, n = int(seconds * 100); i < n; ++i) {
            if (done())
                return true;
            slice();
        }
        return done();
    }

    std::unique_ptr<parvane::measure::AutoTestSequence> seq;

private:
    long slices_ = 0;
};

} // namespace testsupport
