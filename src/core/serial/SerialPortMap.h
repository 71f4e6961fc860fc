#pragma once
// Port numbers (1-based, as the operator names them) to device paths.
// Order of precedence: the environment variable PARVANE_COM<n>, the mapping
// kept in the settings store (group "SerialPorts", key "COM<n>"), then the
// first serial device of the system (/dev/ttyS<n-1>).
#include <QString>
#include <QStringList>

namespace parvane {

QString serialDevicePath(int portNumber);
// Remembers the device of a port number in the settings store; an empty path
// removes the mapping.
void setSerialDevicePath(int portNumber, const QString& devicePath);

struct SerialDeviceInfo {
    QString path; // "/dev/ttyUSB0"
    QString description; // what the system says the device is
};
// The serial devices the system knows of, for the setup window.
QList<SerialDeviceInfo> availableSerialDevices();

} // namespace parvane
