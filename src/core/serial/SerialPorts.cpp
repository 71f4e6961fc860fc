#include "core/serial/SerialPorts.h"

#include "core/serial/QtSerialPort.h"

namespace parvane {

SerialPorts makeDeviceSerialPorts()
{
    SerialPorts ports;
    ports.ComPort = std::make_unique<QtSerialPort>();
    ports.SwirlPort = std::make_unique<QtSerialPort>();
    ports.DCPort = std::make_unique<QtSerialPort>();
    ports.TumblePort = std::make_unique<QtSerialPort>();
    return ports;
}

} // namespace parvane
