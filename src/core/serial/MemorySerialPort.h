#pragma once
// A serial port held in memory: what the "device" sends is pushed in with
// deliver(), what the program wrote is taken with takeWritten(). Tests and the
// bench simulator use it to stand in for a device; faults can be injected.
#include "core/serial/SerialPort.h"
#include "core/serial/SerialPorts.h"

#include <set>

namespace parvane {

class MemorySerialPort : public SerialPort {
public:
    void setPortNumber(int number) override { number_ = number; }
    int portNumber() const override { return number_; }
    void open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    qsizetype bytesWaiting() const override { return open_ ? input_.size() : 0; }
    QByteArray read(qsizetype maxBytes = 0) override;
    void write(const QByteArray& bytes) override;
    void clearInput() override { input_.clear(); }

    // Device side.
    void deliver(const QByteArray& bytes);
    QByteArray takeWritten();
    const QByteArray& written() const { return output_; }

    // Faults: port numbers with no device, numbers held by another program,
    // and a device that vanishes (reads and writes fail with kHandleGone).
    void setMissingPorts(std::set<int> numbers) { missing_ = std::move(numbers); }
    void setBusyPorts(std::set<int> numbers) { busy_ = std::move(numbers); }
    void setGone(bool gone) { gone_ = gone; }
    int openCount() const { return opens_; }

private:
    void checkUsable() const;

    int number_ = 1;
    bool open_ = false;
    bool gone_ = false;
    int opens_ = 0;
    QByteArray input_;
    QByteArray output_;
    std::set<int> missing_;
    std::set<int> busy_;
};

// Four memory ports, for a program under test.
SerialPorts makeMemorySerialPorts();

} // namespace parvane
