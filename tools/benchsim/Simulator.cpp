/*
 * Runs a Device behind pseudo-terminal ports from the Qt event loop. The constructor builds the
 * bench, the device and a default clock counting seconds since construction. start opens the ports
 * and starts the timer, and both the timer and each port's readyRead call pump. Each pump applies
 * the scenario events whose time has come, hands new bytes from each open port to the device,
 * advances the device, and writes the outputs that are due.
 */
#include "Simulator.h"

namespace benchsim {

Simulator::Simulator(const SimulatorOptions& opt, QObject* parent)
    : QObject(parent)
    , opt_(opt)
    , bench_(opt.bench, opt.piece)
{
    // bench_ is declared before device_, so it is fully built when the device is given a reference
    // to it.
    device_ = std::make_unique<Device>(opt_.device, bench_);
    elapsed_.start();
    clock_ = [this] { return elapsed_.nsecsElapsed() / 1e9; };
    timer_.setInterval(opt_.tickMs);
    connect(&timer_, &QTimer::timeout, this, &Simulator::pump);
}

bool Simulator::start()
{
    for (int i = 0; i < 4; ++i) {
        // A port is served when openPort is set or a link path is given.
        if (!opt_.openPort[i] && opt_.links[i].isEmpty())
            continue;
        ports_[i] = std::make_unique<PtyPort>();
        if (!ports_[i]->open(opt_.links[i])) {
            error_ = QStringLiteral("%1 port: %2").arg(portName(Port(i)), ports_[i]->errorString());
            return false;
        }
        // Input is handled as soon as it arrives rather than waiting for the next tick.
        connect(ports_[i].get(), &PtyPort::readyRead, this, &Simulator::pump);
    }
    timer_.start();
    return true;
}

QString Simulator::devicePath(Port p) const
{
    const auto& port = ports_[int(p)];
    return port ? port->slavePath() : QString();
}

void Simulator::unplug(Port p)
{
    auto& port = ports_[int(p)];
    if (port && port->isOpen()) {
        port->unplug();
        emit unplugged(int(p));
    }
}

void Simulator::pump()
{
    const double t = clock_();
    // Events are taken strictly in list order: the loop stops at the first event later than t, so
    // an out-of-order event waits behind an earlier one. All events that are due are applied in
    // the same pump.
    while (nextEvent_ < opt_.scenario.size() && opt_.scenario[nextEvent_].time <= t) {
        Port p = Port::Sensor;
        std::string error;
        const ScenarioEvent& e = opt_.scenario[nextEvent_++];
        // applyEvent only reports an unplug, so the port is closed here.
        if (applyEvent(e, *device_, &p, error) && e.action == "unplug")
            unplug(p);
    }
    for (int i = 0; i < 4; ++i) {
        if (!ports_[i] || !ports_[i]->isOpen())
            continue;
        const Bytes in = ports_[i]->readAvailable();
        if (!in.empty()) {
            received_[i] += qint64(in.size());
            device_->receive(Port(i), in, t);
            emit commandReceived(i);
        }
    }
    device_->tick(t);
    // Outputs for ports that are absent or already unplugged are dropped.
    for (const Output& o : device_->takeDue(t)) {
        auto& port = ports_[int(o.port)];
        if (port && port->isOpen())
            port->write(o.bytes);
    }
}

} // namespace benchsim
