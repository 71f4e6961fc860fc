#pragma once
// A SerialPort over QSerialPort: the device path comes from the port number
// (serialDevicePath), so any device works, pseudo-terminals included.
#include "core/serial/SerialPort.h"

#include <QObject>
#include <QSerialPort>

namespace parvane {

class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    void setPortNumber(int number) override;
    int portNumber() const override { return number_; }
    void open() override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    qsizetype bytesWaiting() const override;
    QByteArray read(qsizetype maxBytes = 0) override;
    void write(const QByteArray& bytes) override;
    void clearInput() override;

    // The device path the port number currently names.
    QString devicePath() const;

private:
    // How long a close waits for queued bytes: a few characters at 9600 baud.
    static constexpr int kDrainMs = 200;
    void checkUsable() const;
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    int number_ = 1;
    bool gone_ = false;
};

// Maps a failed open of QSerialPort to the error numbers the callers know.
int serialOpenErrorNumber(QSerialPort::SerialPortError error);

} // namespace parvane
