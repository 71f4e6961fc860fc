/*
 * Resolves a port number to a device path on every call: the environment variable first, then the
 * settings store, then /dev/ttyS. It also stores or removes mappings and lists the system's
 * devices for setup.
 */
#include "core/serial/SerialPortMap.h"

#include <QSerialPortInfo>
#include <QSettings>

namespace parvane {
namespace {

QString settingsKey(int portNumber)
{
    // For example, port 3 gives "SerialPorts/COM3".
    return QStringLiteral("SerialPorts/COM%1").arg(portNumber);
}

} // namespace

QString serialDevicePath(int portNumber)
{
    // For example, port 2 reads PARVANE_COM2; an empty value counts as unset.
    const QByteArray env = qgetenv(QStringLiteral("PARVANE_COM%1").arg(portNumber).toLatin1().constData());
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QSettings settings;
    const QString stored = settings.value(settingsKey(portNumber)).toString();
    if (!stored.isEmpty())
        return stored;
    // COM1 maps to /dev/ttyS0, and COM4 to /dev/ttyS3.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

void setSerialDevicePath(int portNumber, const QString& devicePath)
{
    QSettings settings;
    if (devicePath.isEmpty())
        settings.remove(settingsKey(portNumber));
    else
        settings.setValue(settingsKey(portNumber), devicePath);
}

QList<SerialDeviceInfo> availableSerialDevices()
{
    QList<SerialDeviceInfo> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString text = info.description();
        if (!info.manufacturer().isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + info.manufacturer();
        out.append({ info.systemLocation(), text });
    }
    return out;
}

} // namespace parvane
