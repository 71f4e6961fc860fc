#pragma once
// The four serial-port objects the main window owns. Who opens them, and for
// whom, is the sensor I/O layer's business (bench/SensorIO).
#include "core/serial/SerialPort.h"

#include <memory>

namespace parvane {

struct SerialPorts {
    std::unique_ptr<SerialPort> ComPort; // bench electronics
    std::unique_ptr<SerialPort> SwirlPort; // swirl meter, polled
    std::unique_ptr<SerialPort> DCPort; // vacuum-motor controller
    std::unique_ptr<SerialPort> TumblePort; // tumble meter, polled
};

// Four ports of one kind.
template <typename Port> SerialPorts makeSerialPortsOf()
{
    SerialPorts ports;
    ports.ComPort = std::make_unique<Port>();
    ports.SwirlPort = std::make_unique<Port>();
    ports.DCPort = std::make_unique<Port>();
    ports.TumblePort = std::make_unique<Port>();
    return ports;
}

// Four ports over real devices (QtSerialPort).
SerialPorts makeDeviceSerialPorts();

} // namespace parvane
