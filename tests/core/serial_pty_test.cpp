// The real serial port layer over a pseudo-terminal: the test holds the
// master side and plays the device.
#include "core/serial/QtSerialPort.h"
#include "core/serial/SerialPortMap.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace parvane;

namespace {

// Holds the master end of a pseudo-terminal. slavePath stays empty if posix_openpt, grantpt or
// unlockpt fails, and tests check for that before using it.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        // Non-blocking, so that reading the device side never hangs a test.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    QString slavePath() const { return slave_; }
    void send(const QByteArray& bytes)
    {
        // send requires every byte to go out in one write. A failed ASSERT here ends only this
        // function, not the whole test.
        ASSERT_EQ(::write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    QByteArray receive()
    {
        // Makes a single read of up to 256 bytes. Because the master is non-blocking, having
        // nothing waiting gives -1 or 0, and either becomes an empty array.
        QByteArray out(256, 0);
        const ssize_t n = ::read(master_, out.data(), size_t(out.size()));
        return out.left(n > 0 ? n : 0);
    }
    void closeMaster()
    {
        ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString slave_;
};

// Runs events until the condition holds; the bound only stops a broken test.
template <class Condition> bool runEventsUntil(Condition condition)
{
    // Waits at most 5000 ms, with each processEvents call running for up to 20 ms.
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more, so a condition that became true on the last pass still
    // counts.
    return condition();
}

// Sets PARVANE_COM<n> to a device path while the object lives and removes it when it is destroyed.
class EnvPort {
public:
    EnvPort(int n, const QString& path)
        : name_(QStringLiteral("PARVANE_COM%1").arg(n).toLatin1())
    {
        qputenv(name_.constData(), path.toLocal8Bit());
    }
    ~EnvPort() { qunsetenv(name_.constData()); }

private:
    QByteArray name_;
};

} // namespace

TEST(SerialPty, ThresholdNotificationFiresOnlyAtThreshold)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    EnvPort env(7, pty.slavePath());
    // serialDevicePath must pick up the environment override for port 7.
    EXPECT_EQ(serialDevicePath(7), pty.slavePath());

    QtSerialPort port;
    port.setPortNumber(7);
    port.open();
    ASSERT_TRUE(port.isOpen());
    int notifications = 0;
    // With a threshold of 5, the first three bytes must not notify; the next two make five and
    // must.
    port.setReceiveThreshold(5);
    port.setReceiveHandler([&] { ++notifications; });

    pty.send("abc");
    ASSERT_TRUE(runEventsUntil([&] { return port.bytesWaiting() == 3; }));
    EXPECT_EQ(notifications, 0);
    pty.send("de");
    ASSERT_TRUE(runEventsUntil([&] { return notifications > 0; }));
    // read(0) is expected to return all five waiting bytes and leave none behind.
    EXPECT_EQ(port.read(0), "abcde");
    EXPECT_EQ(port.bytesWaiting(), 0);

    port.write("SS");
    QByteArray got;
    // A single receive may return part of the data, so the bytes are collected until both have
    // arrived.
    ASSERT_TRUE(runEventsUntil([&] {
        got += pty.receive();
        return got.size() >= 2;
    }));
    EXPECT_EQ(got, "SS");

    pty.send("xyz");
    ASSERT_TRUE(runEventsUntil([&] { return port.bytesWaiting() == 3; }));
    port.clearInput();
    EXPECT_EQ(port.bytesWaiting(), 0);
    port.close();
    EXPECT_FALSE(port.isOpen());
    // After close, bytesWaiting reports 0; reading from a closed port throws (checked below).
    EXPECT_EQ(port.bytesWaiting(), 0);
}

TEST(SerialPty, BytesWrittenJustBeforeACloseReachTheDevice)
{
    PseudoTerminal pty;
    EnvPort env(6, pty.slavePath());
    QtSerialPort port;
    port.setPortNumber(6);
    port.open();
    ASSERT_TRUE(port.isOpen());
    port.write("\x82\x82"); // a motor stop, then the port goes at once: no event loop runs between
    port.close();
    // receive reads the master directly with no event loop run, so the bytes must already be there
    // when close returns.
    EXPECT_EQ(pty.receive(), QByteArray("\x82\x82"));
}

TEST(SerialPty, OpenErrorsAreMapped)
{
    PseudoTerminal pty;
    EnvPort env(8, pty.slavePath());
    EnvPort missing(9, QStringLiteral("/dev/parvane-no-such-port"));

    struct Case {
        int number;
        int error;
    };
    // Port 9 points at a path that does not exist, while 0 and 257 must be refused as port
    // numbers.
    const Case cases[] = { { 9, SerialErrors::kNoSuchPort }, { 0, SerialErrors::kBadPortNumber },
        { 257, SerialErrors::kBadPortNumber } };
    for (const Case& c : cases) {
        QtSerialPort port;
        port.setPortNumber(c.number);
        try {
            port.open();
            ADD_FAILURE() << c.number << " opened";
        } catch (const SerialPortError& e) {
            EXPECT_EQ(e.number(), c.error) << c.number;
        }
    }

    QtSerialPort first, second;
    first.setPortNumber(8);
    second.setPortNumber(8);
    first.open();
    try {
        // The second open of a device that `first` still holds must fail with kPortInUse.
        second.open();
        ADD_FAILURE() << "opened twice";
    } catch (const SerialPortError& e) {
        EXPECT_EQ(e.number(), SerialErrors::kPortInUse);
    }
    EXPECT_THROW(QtSerialPort().read(0), SerialPortError); // closed
}

TEST(SerialPty, SettingsStoreNamesTheDevice)
{
    testsupport::ScratchDataRoot root;
    // The stored path applies when no override is set, and the environment override wins while
    // EnvPort lives. Once the stored path is cleared, port 12 falls back to /dev/ttyS11, one less
    // than the port number.
    setSerialDevicePath(12, QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(serialDevicePath(12), QStringLiteral("/dev/ttyUSB3"));
    {
        EnvPort env(12, QStringLiteral("/dev/pts/99"));
        EXPECT_EQ(serialDevicePath(12), QStringLiteral("/dev/pts/99"));
    }
    setSerialDevicePath(12, QString());
    EXPECT_EQ(serialDevicePath(12), QStringLiteral("/dev/ttyS11"));
}
