/*
 * Builds the four ports over real devices using QtSerialPort.
 */
#include "core/serial/SerialPorts.h"

#include "core/serial/QtSerialPort.h"

namespace parvane {

SerialPorts makeDeviceSerialPorts()
{
    return makeSerialPortsOf<QtSerialPort>();
}

} // namespace parvane
