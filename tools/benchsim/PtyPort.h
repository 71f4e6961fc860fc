#pragma once
// One pseudo-terminal pair in raw mode: the simulator keeps the master side,
// the program opens the slave path (or the link to it) as a serial port.
#include "SimWire.h"

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace benchsim {

class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(QObject* parent = nullptr);
    ~PtyPort() override;

    // Opens the pair; `link` (optional) becomes a symbolic link to the slave.
    // Returns false with errorString() set on failure.
    bool open(const QString& link = {});
    bool isOpen() const { return fd_ >= 0; }
    QString slavePath() const { return slave_; }
    QString linkPath() const { return link_; }
    QString errorString() const { return error_; }

    // Reads whatever the program has written (non-blocking).
    Bytes readAvailable();
    // Writes all bytes (the master side does not block in practice; a full
    // buffer drops the rest, as a device talking to a closed port would).
    void write(const Bytes& b);

    // Pulls the plug: the master side closes, so the program's port sees an
    // error; the link is removed.
    void unplug();

signals:
    void readyRead();

private:
    int fd_ = -1;
    int slaveKeepAlive_ = -1; // keeps the slave open so early program reads do not see a hang-up
    QString slave_;
    QString link_;
    QString error_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace benchsim
