/*
 * Implements SerialPort over QSerialPort. open maps the port number to a device path, opens it
 * read-write, and sets 9600 8N1 with no flow control. An open failure becomes a SerialPortError
 * with a known number. A ResourceError from Qt marks the device gone, so later reads and writes
 * throw kHandleGone and close skips the drain wait. readyRead feeds the base class's
 * receive-threshold check.
 */
#include "core/serial/QtSerialPort.h"

#include "core/serial/SerialPortMap.h"

namespace parvane {

int serialOpenErrorNumber(QSerialPort::SerialPortError error)
{
    // Not found maps to kNoSuchPort, permission or open failure to kPortInUse, resource loss to
    // kHandleGone, and anything else to kIoError.
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return SerialErrors::kNoSuchPort;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return SerialErrors::kPortInUse;
    case QSerialPort::ResourceError:
        return SerialErrors::kHandleGone;
    default:
        return SerialErrors::kIoError;
    }
}

QtSerialPort::QtSerialPort(QObject* parent)
    : QObject(parent)
{
    // Each readyRead runs bytesArrived, which calls the receive handler once the threshold is met.
    connect(&port_, &QSerialPort::readyRead, this, [this] { bytesArrived(); });
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort() = default;

void QtSerialPort::setPortNumber(int number)
{
    number_ = number;
}

QString QtSerialPort::devicePath() const
{
    return serialDevicePath(number_);
}

void QtSerialPort::open()
{
    // Same 1..256 check as the memory port, done before any device is touched.
    if (number_ < 1 || number_ > 256)
        throw SerialPortError(SerialErrors::kBadPortNumber, QStringLiteral("Invalid port number"));
    if (port_.isOpen())
        throw SerialPortError(SerialErrors::kPortInUse, QStringLiteral("Port already open"));
    // The path is resolved on every open, so a changed mapping applies at the next open.
    port_.setPortName(devicePath());
    gone_ = false;
    if (!port_.open(QIODevice::ReadWrite)) {
        const int number = serialOpenErrorNumber(port_.error());
        const QString text = port_.errorString();
        // The error is read and cleared before throwing, so it does not linger into the next open.
        port_.clearError();
        throw SerialPortError(number, text);
    }
    // 9600 8N1, no flow control: what every device on these ports speaks.
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
}

void QtSerialPort::close()
{
    if (port_.isOpen()) {
        // Bytes still in Qt's buffer would be dropped by the close: the last
        // command before it (a motor stop) must reach the device.
        if (!gone_)
            port_.waitForBytesWritten(kDrainMs);
        port_.close();
    }
    // Clearing gone makes I/O on the closed port report kPortNotOpen rather than kHandleGone.
    gone_ = false;
}

qsizetype QtSerialPort::bytesWaiting() const
{
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

void QtSerialPort::checkUsable() const
{
    // gone is tested first, so a vanished device reports kHandleGone even while Qt still holds the
    // port open.
    if (gone_)
        throw SerialPortError(SerialErrors::kHandleGone, QStringLiteral("The port's device has gone"));
    if (!port_.isOpen())
        throw SerialPortError(SerialErrors::kPortNotOpen, QStringLiteral("Port is not open"));
}

QByteArray QtSerialPort::read(qsizetype maxBytes)
{
    checkUsable();
    // A maxBytes of 0 or less reads everything waiting.
    return maxBytes > 0 ? port_.read(maxBytes) : port_.readAll();
}

void QtSerialPort::write(const QByteArray& bytes)
{
    checkUsable();
    // A short write counts as a failure.
    if (port_.write(bytes) != bytes.size())
        throw SerialPortError(SerialErrors::kIoError, port_.errorString());
    // Into the device's own queue now, not when the event loop next runs.
    port_.flush();
}

void QtSerialPort::clearInput()
{
    if (!port_.isOpen())
        return;
    port_.clear(QSerialPort::Input);
    // readAll drains whatever Qt still has buffered; the result is discarded.
    port_.readAll();
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // Only a ResourceError marks the device gone; other errors surface through the failing call.
    if (error == QSerialPort::ResourceError)
        gone_ = true;
}

} // namespace parvane
