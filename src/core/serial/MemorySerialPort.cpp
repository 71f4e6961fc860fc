/*
 * Implements the in-memory port. open checks the port number and the injected missing and busy
 * sets. Reads drain a buffer filled by deliver, and writes collect in a buffer emptied by
 * takeWritten. Reads and writes throw the same errors as a real port when the port is closed or
 * marked gone.
 */
#include "core/serial/MemorySerialPort.h"

#include <algorithm>

namespace parvane {

void MemorySerialPort::open()
{
    // The range is checked first, so a bad number reports kBadPortNumber even when it is also
    // listed as busy or missing.
    if (number_ < 1 || number_ > 256)
        throw SerialPortError(SerialErrors::kBadPortNumber, QStringLiteral("Invalid port number"));
    if (open_ || busy_.count(number_))
        throw SerialPortError(SerialErrors::kPortInUse, QStringLiteral("Port already open"));
    if (missing_.count(number_))
        throw SerialPortError(SerialErrors::kNoSuchPort, QStringLiteral("No such port"));
    open_ = true;
    // Reopening clears an earlier gone fault.
    gone_ = false;
    ++opens_;
}

void MemorySerialPort::close()
{
    open_ = false;
    // Unread input is dropped, so a reopened port starts empty; written output is kept for
    // takeWritten.
    input_.clear();
}

void MemorySerialPort::checkUsable() const
{
    if (gone_)
        throw SerialPortError(SerialErrors::kHandleGone, QStringLiteral("The port's device has gone"));
    if (!open_)
        throw SerialPortError(SerialErrors::kPortNotOpen, QStringLiteral("Port is not open"));
}

QByteArray MemorySerialPort::read(qsizetype maxBytes)
{
    checkUsable();
    // With 5 bytes waiting, maxBytes 3 returns 3 and keeps 2; a maxBytes of 0 or less returns all
    // 5.
    const qsizetype n = maxBytes > 0 ? std::min(maxBytes, input_.size()) : input_.size();
    QByteArray out = input_.left(n);
    input_.remove(0, n);
    return out;
}

void MemorySerialPort::write(const QByteArray& bytes)
{
    checkUsable();
    output_.append(bytes);
}

void MemorySerialPort::deliver(const QByteArray& bytes)
{
    // Bytes delivered to a closed port are dropped, and no receive handler runs.
    if (!open_)
        return;
    input_.append(bytes);
    bytesArrived();
}

QByteArray MemorySerialPort::takeWritten()
{
    QByteArray out = output_;
    output_.clear();
    return out;
}

SerialPorts makeMemorySerialPorts()
{
    return makeSerialPortsOf<MemorySerialPort>();
}

} // namespace parvane
