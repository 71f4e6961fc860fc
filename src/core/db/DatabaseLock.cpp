#include "core/db/DatabaseLock.h"

#include "core/db/Dialect.h"

#include <QFileInfo>
#include <QLockFile>

namespace parvane::db {

DatabaseLock::DatabaseLock() = default;
DatabaseLock::~DatabaseLock()
{
    release();
}
DatabaseLock::DatabaseLock(DatabaseLock&&) noexcept = default;
DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept
{
    if (this != &other) {
        release();
        lock_ = std::move(other.lock_);
        state_ = other.state_;
        databasePath_ = std::move(other.databasePath_);
    }
    return *this;
}

QString DatabaseLock::lockPathFor(const QString& databasePath)
{
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".lock");
}

DatabaseLock DatabaseLock::acquire(const QString& databasePath)
{
    DatabaseLock l;
    l.databasePath_ = databasePath;
    if (isServerLocation(databasePath)) {
        // A server database is meant to be shared: there is nothing to hold.
        l.state_ = State::Held;
        return l;
    }
    l.lock_ = std::make_unique<QLockFile>(lockPathFor(databasePath));
    // A lock is stale only when its process is gone, never because of its age.
    l.lock_->setStaleLockTime(0);
    if (l.lock_->tryLock(0)) {
        l.state_ = State::Held;
    } else {
        // Held by another only when a readable lock names its owner; anything
        // else in the way (a read-only folder, a folder of that name) means no
        // lock can be made here.
        qint64 pid = 0;
        QString host, app;
        const bool owned
            = l.lock_->error() == QLockFile::LockFailedError && l.lock_->getLockInfo(&pid, &host, &app);
        l.state_ = owned ? State::HeldByOther : State::CannotCreate;
        l.lock_.reset();
    }
    return l;
}

void DatabaseLock::release()
{
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
    if (state_ == State::Held)
        state_ = State::CannotCreate;
}

} // namespace parvane::db
