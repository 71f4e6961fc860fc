#pragma once
// "The database is in use by another program": a lock file beside the
// database ("<file>.lock", holding the owner's process id), held while the
// program runs. A lock left by a program that died is taken over. A server
// database takes no lock: it is meant to be shared.
#include <QString>
#include <memory>

class QLockFile;

namespace parvane::db {

class DatabaseLock {
public:
    enum class State { Held, HeldByOther, CannotCreate };

    DatabaseLock();
    ~DatabaseLock();
    DatabaseLock(DatabaseLock&&) noexcept;
    DatabaseLock& operator=(DatabaseLock&&) noexcept;

    // Tries once, without waiting.
    static DatabaseLock acquire(const QString& databasePath);
    static QString lockPathFor(const QString& databasePath);

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    const QString& databasePath() const { return databasePath_; }
    void release();

private:
    std::unique_ptr<QLockFile> lock_;
    State state_ = State::CannotCreate;
    QString databasePath_;
};

} // namespace parvane::db
