#pragma once
// The serial port as the protocol layer sees it: a port number, open/close,
// non-blocking binary reads, queued writes and a receive threshold whose
// notification arrives on the user-interface thread. Real ports (QtSerialPort),
// the in-memory port of the tests and the bench simulator all stand behind it.
#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace parvane {

// Error numbers the callers test for. They are the numbers the operator's
// messages and the error trace have always shown.
namespace SerialErrors {
constexpr int kPortNotOpen = 8012; // read or write on a closed port
constexpr int kNoSuchPort = 8002; // no device behind the port number
constexpr int kPortInUse = 8005; // another program holds the device
constexpr int kHandleGone = 8021; // the device vanished while open
constexpr int kBadPortNumber = 68; // port number outside 1..256
constexpr int kIoError = 8020; // any other driver failure
} // namespace SerialErrors

class SerialPortError : public std::runtime_error {
public:
    SerialPortError(int number, const QString& text)
        : std::runtime_error(text.toStdString())
        , number_(number)
    {
    }
    int number() const { return number_; }

private:
    int number_;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // 1-based port number as the operator sees it; set before open().
    virtual void setPortNumber(int number) = 0;
    virtual int portNumber() const = 0;

    // Opens at 9600 baud, 8 data bits, no parity, 1 stop bit. Throws
    // SerialPortError (kNoSuchPort, kPortInUse, kBadPortNumber, kIoError).
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Bytes waiting; never blocks. 0 on a closed port.
    virtual qsizetype bytesWaiting() const = 0;
    // Returns at once with up to maxBytes of what is waiting (0: all of it).
    // Throws kHandleGone when the device has vanished, kPortNotOpen when closed.
    virtual QByteArray read(qsizetype maxBytes = 0) = 0;
    // Queues the bytes and returns at once. Same errors as read().
    virtual void write(const QByteArray& bytes) = 0;
    // Discards everything waiting (the input count set to 0).
    virtual void clearInput() = 0;

    // 0: no notifications (the port is polled); n: the receive handler runs,
    // on the UI thread, whenever new bytes arrive and at least n are waiting.
    void setReceiveThreshold(int bytes) { threshold_ = bytes < 0 ? 0 : bytes; }
    int receiveThreshold() const { return threshold_; }
    void setReceiveHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    // Implementations call this after new bytes have arrived.
    void bytesArrived()
    {
        if (threshold_ > 0 && handler_ && isOpen() && bytesWaiting() >= threshold_)
            handler_();
    }

private:
    int threshold_ = 0;
    std::function<void()> handler_;
};

} // namespace parvane
