#pragma once
// The simulator on pseudo-terminals: a Device behind up to four ports, driven
// by the Qt event loop. The clock is injected; by default it is the monotonic
// time since start.
#include "Device.h"
#include "PtyPort.h"
#include "Scenario.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace benchsim {

struct SimulatorOptions {
    DeviceConfig device;
    BenchSettings bench;
    TestPiece piece;
    QString links[4]; // per Port; the sensor port is always opened
    bool openPort[4] = { true, false, false, false };
    std::vector<ScenarioEvent> scenario;
    int tickMs = 5; // how often streams, split frames and physics advance
};

class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(const SimulatorOptions& opt, QObject* parent = nullptr);

    // Opens the pseudo-terminals; false with errorString() on failure.
    bool start();
    QString errorString() const { return error_; }
    QString devicePath(Port p) const;

    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    double now() const { return clock_(); }

    // Bytes the device has taken from a port so far: a test that drives the
    // clock by hand waits for what it wrote to arrive before moving time on.
    qint64 bytesReceived(Port p) const { return received_[int(p)]; }

    Device& device() { return *device_; }
    PhysicalBench& bench() { return bench_; }
    void unplug(Port p);

    // One step of work: reads input, advances, writes what is due. The timer
    // calls it; tests with a manual clock may call it directly.
    void pump();

signals:
    void commandReceived(int port);
    void unplugged(int port);

private:
    SimulatorOptions opt_;
    PhysicalBench bench_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<PtyPort> ports_[4];
    QTimer timer_;
    QElapsedTimer elapsed_;
    std::function<double()> clock_;
    size_t nextEvent_ = 0;
    qint64 received_[4] = {};
    QString error_;
};

} // namespace benchsim
