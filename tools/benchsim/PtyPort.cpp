/*
 * Opens a pseudo-terminal master for the simulator, names its slave, holds the slave open itself
 * in raw 9600-baud mode, and optionally links a fixed path to it. A QSocketNotifier on the master
 * turns incoming program bytes into readyRead(), after which readAvailable() drains them. unplug()
 * undoes everything open() set up and is also run by the destructor and when the link fails.
 */
#include "PtyPort.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace benchsim {

PtyPort::PtyPort(QObject* parent)
    : QObject(parent)
{
}

PtyPort::~PtyPort()
{
    unplug();
}

bool PtyPort::open(const QString& link)
{
    // Non-blocking, so readAvailable() ends on EAGAIN instead of waiting for more bytes.
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
        error_ = QStringLiteral("cannot open a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(fd_, name, sizeof name) != 0) {
        error_ = QStringLiteral("cannot name the pseudo-terminal");
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    slave_ = QString::fromLocal8Bit(name);

    // Raw mode on the slave side: no echo, no line editing, no CR/LF mapping.
    slaveKeepAlive_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    // If the slave cannot be opened here, raw mode is skipped but open() still succeeds.
    if (slaveKeepAlive_ >= 0) {
        termios t {};
        if (::tcgetattr(slaveKeepAlive_, &t) == 0) {
            ::cfmakeraw(&t);
            ::cfsetispeed(&t, B9600);
            ::cfsetospeed(&t, B9600);
            ::tcsetattr(slaveKeepAlive_, TCSANOW, &t);
        }
    }

    if (!link.isEmpty()) {
        // Any existing file at the link path is removed first, since symlink() fails on an
        // existing path.
        QFile::remove(link);
        if (::symlink(name, QFile::encodeName(link).constData()) != 0) {
            error_ = QStringLiteral("cannot create the link %1: %2")
                         .arg(link, QString::fromLocal8Bit(std::strerror(errno)));
            unplug();
            return false;
        }
        link_ = link;
    }
    // The notifier is created only once every earlier step has succeeded, so a failed open()
    // leaves nothing watching the descriptor.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyPort::readyRead);
    return true;
}

Bytes PtyPort::readAvailable()
{
    Bytes out;
    if (fd_ < 0)
        return out;
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.insert(out.end(), buf, buf + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 also ends the loop.
        break; // EAGAIN, or EIO while no program holds the slave open
    }
    return out;
}

void PtyPort::write(const Bytes& b)
{
    size_t done = 0;
    while (fd_ >= 0 && done < b.size()) {
        const ssize_t n = ::write(fd_, b.data() + done, b.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // EAGAIN or an error stops the loop, and the remaining bytes are dropped.
            break;
        }
    }
}

void PtyPort::unplug()
{
    // The notifier goes first so it never watches a closed descriptor.
    notifier_.reset();
    if (slaveKeepAlive_ >= 0)
        ::close(slaveKeepAlive_);
    slaveKeepAlive_ = -1;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!link_.isEmpty())
        QFile::remove(link_);
    link_.clear();
}

} // namespace benchsim
