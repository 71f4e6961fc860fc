// The simulator over real pseudo-terminals, seen through a serial port the way
// the program opens it.
#include "Simulator.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace benchsim;

namespace {

// Waits on the event loop (never a sleep) until `n` bytes have arrived.
QByteArray readAtLeast(QSerialPort& port, int n, int timeoutMs = 3000)
{
    // Whatever is already buffered is taken first, because readyRead may have fired before the spy
    // existed and would not fire again for those bytes. The loop stops at `n` bytes or at the
    // first wait that times out, so the result can be shorter than `n`; callers assert the size.
    QByteArray got = port.readAll();
    QSignalSpy spy(&port, &QSerialPort::readyRead);
    while (got.size() < n && spy.wait(timeoutMs))
        got += port.readAll();
    return got;
}

bool openPort(QSerialPort& port, const QString& path)
{
    port.setPortName(path);
    // The line settings are applied only after a successful open; on failure the port's
    // errorString is left for the caller to report.
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.setBaudRate(9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    return true;
}

} // namespace

TEST(SimulatorPty, AnswersARequestThroughItsLink)
{
    QTemporaryDir dir;
    SimulatorOptions opt;
    opt.device.hardware = 4;
    // The simulator is asked to make this path a symbolic link to the sensor pseudo-terminal,
    // which the test then opens in place of the device path.
    opt.links[int(Port::Sensor)] = dir.filePath("bench");
    Simulator sim(opt);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("bench")).isSymLink());

    QSerialPort port;
    ASSERT_TRUE(openPort(port, dir.filePath("bench"))) << port.errorString().toStdString();
    port.write("SS");
    const QByteArray frame = readAtLeast(port, 25);
    ASSERT_EQ(frame.size(), 25);
    // CRC-16/XMODEM over a frame that ends in its own CRC comes out zero when every byte arrived
    // intact.
    EXPECT_EQ(crc16Xmodem(reinterpret_cast<const uint8_t*>(frame.constData()), 25), 0);
    EXPECT_EQ(sim.device().log().back().what, "request");
}

TEST(SimulatorPty, ScenarioPressesTheRecordKeyAtItsTime)
{
    double t = 0;
    SimulatorOptions opt;
    opt.device.hardware = 2;
    // A scenario event due at 1.0 s of the simulator's clock; the clock here is `t`, so the first
    // request at 0 sees the key up and the second, after `t` moves to 1.5, sees bit 3 of byte 21
    // set.
    opt.scenario.push_back({ 1.0, "record", {}, 1 });
    Simulator sim(opt);
    sim.setClock([&] { return t; });
    ASSERT_TRUE(sim.start());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, sim.devicePath(Port::Sensor)));

    port.write("S");
    QByteArray f = readAtLeast(port, 24);
    ASSERT_EQ(f.size(), 24);
    EXPECT_EQ(uint8_t(f[21]) & 8, 0);

    t = 1.5;
    port.write("S");
    f = readAtLeast(port, 24);
    ASSERT_EQ(f.size(), 24);
    EXPECT_EQ(uint8_t(f[21]) & 8, 8);
}

TEST(SimulatorPty, UnplugIsSeenAsAPortError)
{
    SimulatorOptions opt;
    opt.device.hardware = 4;
    Simulator sim(opt);
    ASSERT_TRUE(sim.start());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, sim.devicePath(Port::Sensor)));
    QSignalSpy errors(&port, &QSerialPort::errorOccurred);
    // The link is unplugged before writing, so the write meets the hung-up pseudo-terminal.
    sim.unplug(Port::Sensor);
    port.write("SS");
    // The hang-up arrives as an event; wait for it without sleeping.
    for (int i = 0; i < 20 && !errors.count(); ++i)
        errors.wait(100);
    // Other errors may also be reported; the test passes if any of them is ResourceError.
    bool sawResourceError = false;
    for (const auto& args : errors)
        sawResourceError |= args.at(0).value<QSerialPort::SerialPortError>() == QSerialPort::ResourceError;
    EXPECT_TRUE(sawResourceError);
}

TEST(SimulatorPty, MetersStreamOnTheirOwnPorts)
{
    SimulatorOptions opt;
    opt.device.hardware = 4;
    opt.device.swirlMeter = true;
    opt.device.tumbleMeter = true;
    // No request is written to either port: the meters send on their own once their ports are
    // open, each frame starting with 255.
    opt.openPort[int(Port::Swirl)] = true;
    opt.openPort[int(Port::Tumble)] = true;
    Simulator sim(opt);
    ASSERT_TRUE(sim.start());
    QSerialPort swirl, tumble;
    ASSERT_TRUE(openPort(swirl, sim.devicePath(Port::Swirl)));
    ASSERT_TRUE(openPort(tumble, sim.devicePath(Port::Tumble)));
    const QByteArray s = readAtLeast(swirl, 4);
    const QByteArray t = readAtLeast(tumble, 7);
    ASSERT_GE(s.size(), 4);
    ASSERT_GE(t.size(), 7);
    EXPECT_EQ(uint8_t(s[0]), 255);
    EXPECT_EQ(uint8_t(s[1]), 255);
    EXPECT_EQ(uint8_t(t[0]), 255);
}
