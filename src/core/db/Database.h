#pragma once
// The one wrapper of the database engines: the SQLite C API for files and
// libpq for a shared server (core/db/Dialect.h lists what differs). Every
// open, statement, row and transaction of the program goes through these
// four classes:
//
//   Database   one connection to one file (rollback-journal mode, so that a
//              transaction spanning an ATTACHed second file commits atomically)
//              or to one server database (a connection text in place of the path)
//   Statement  a prepared statement; values reach SQL only as bound parameters
//   Row        the current row of a statement: fields found by name without
//              regard to case, typed readers that turn null into a default
//   Transaction RAII: BEGIN on the outermost, SAVEPOINT inside; rolls back
//              unless commit() was called
//
// Stored conventions: booleans -1/0 (read back as "not 0"), single-precision
// values as REAL narrowed on read, dates as text "yyyy-MM-dd HH:mm:ss",
// text compared without regard to case (COLLATE NOCASE in the schema).
// Failures throw DbError (number + text).
//
// Typical use (every value bound, every multi-row write in one transaction):
//
//   db::Database db = db::Database::open(path);
//   db::Transaction tx(db);
//   const qint64 id = db.insert("INSERT INTO TblTest (TestKind, TestName) VALUES (?, ?)", kind, name);
//   db::Statement rows = db.prepare(
//       "INSERT INTO TblByLiftOrDeprData (TestID, ItemNo, Lift) VALUES (?, ?, ?)");
//   for (...) {
//       rows.reset();
//       rows.bindAll(id, n, lift);
//       rows.execute();
//   }
//   tx.commit();   // the destructor rolls back otherwise
//
//   db::Statement st = db.prepare("SELECT * FROM TblTest WHERE ID = ?");
//   st.bindAll(id);
//   if (st.next())
//       barometer = st.row().readSingle("Barometer", 29.92f); // null or missing: the default
#include "core/db/DbError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace parvane::db {

enum class Engine;
struct ServerLink;
struct ServerStatement;
// Owners of the server's halves, complete only inside the database layer.
struct ServerLinkFree {
    void operator()(ServerLink* link) const;
};
struct ServerStatementFree {
    void operator()(ServerStatement* statement) const;
};
using ServerLinkPtr = std::unique_ptr<ServerLink, ServerLinkFree>;
using ServerStatementPtr = std::unique_ptr<ServerStatement, ServerStatementFree>;

enum class OpenMode { ReadWrite, ReadOnly };

// The version of the program's own schema, stamped into the files it makes and
// repairs as PRAGMA user_version (0: a file from before the stamp). A file
// stamped newer opens only read-only: this program never writes or repairs it
// downwards (opening it read-write throws kErrNewerSchema).
inline constexpr int kSchemaVersion = 1;

class Statement;
class Row;
class CachedStatement;
struct CachedSlot;

// How long a connection waits, by default, for another connection's lock.
inline constexpr int kBusyTimeoutMs = 2000;

class Database {
public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing SQLite file. A missing file, a file of another kind
    // (Jet, text, truncated) or one SQLite refuses throws DbError with a text
    // that names the file and says what is wrong.
    // `busyTimeoutMs`: how long to wait for another connection's lock.
    // A connection text (see isServerLocation) opens that server database
    // instead; it is checked first and refused with kErrBadConnection, and an
    // unreachable server throws kErrConnectionLost.
    static Database open(
        const QString& path, OpenMode mode = OpenMode::ReadWrite, int busyTimeoutMs = kBusyTimeoutMs);
    // Creates a new, empty SQLite file; throws kErrFileExists when one is there.
    // A server database is made by its administrator: this opens it and
    // throws kErrFileExists when it holds tables already.
    static Database create(const QString& path);

    bool isOpen() const { return db_ != nullptr || server_ != nullptr; }
    void close();
    // The file's path, or the connection text of a server database.
    const QString& path() const { return path_; }
    Engine engine() const;
    bool isServer() const { return server_ != nullptr; }

    Statement prepare(const QString& sql);
    // The statement of `sql`, prepared once on this connection and kept until
    // it closes, for reads that run again and again (every test opened runs
    // the same few). It comes rewound with no bindings, and is rewound when
    // the lease ends, so no read stays open. A text that is leased already
    // gets a statement of its own for the second lease.
    CachedStatement cached(const QString& sql);
    // Runs SQL text without parameters (schema statements, pragmas); may hold
    // several statements. Never pass text that holds operator input.
    void exec(const QString& sql);
    // Prepares, binds the arguments in order and runs to completion; returns
    // the number of rows changed.
    template <class... A> int execute(const QString& sql, const A&... args);
    // The same for an INSERT; returns the new row's key.
    template <class... A> qint64 insert(const QString& sql, const A&... args);
    // First column of the first row, or an invalid QVariant when no row.
    template <class... A> QVariant scalar(const QString& sql, const A&... args);

    qint64 lastInsertId() const;
    int changes() const;
    bool inTransaction() const { return txDepth_ > 0; }

    // Test seam: on this connection, the write statement after `allowedWrites`
    // more writes fails with kErrInjectedFault (negative: never).
    void failWriteAfter(int allowedWrites) { allowedWrites_ = allowedWrites; }

    // A second file on this connection under `alias`, also in rollback-journal
    // mode, so one Transaction covers both files.
    void attach(const QString& path, const QString& alias);
    void detach(const QString& alias);

    void vacuum();
    // A consistent copy of the whole file at `target`, written under a
    // temporary name and renamed over any file there. Not inside a transaction.
    void copyTo(const QString& target);
    // Problems found by SQLite's integrity check; empty when the file is sound.
    // A file too damaged to be checked reports that as its problem.
    QStringList integrityCheck();
    // The same, faster: the check without comparing indexes with their tables.
    QStringList quickCheck();
    qint64 pageCount();
    qint64 freePageCount();
    int userVersion();
    void setUserVersion(int version);
    // How long a statement waits for another connection's lock before it
    // fails with kErrTableLocked.
    void setBusyTimeout(int milliseconds);

    sqlite3* handle() const { return db_; }
    // Throws the connection's last error as DbError (busy/locked become kErrTableLocked).
    [[noreturn]] void raise(int code, const QString& context = {}) const;

private:
    friend class Transaction;
    friend class Statement;
    Database(sqlite3* db, const QString& path)
        : db_(db)
        , path_(path)
    {
    }
    static Database openServer(const QString& location, OpenMode mode);
    // True while BEGIN is in force on the connection (also after a failure in it).
    bool transactionOpen() const;
    void execServer(const QString& sql);
    sqlite3* db_ = nullptr;
    ServerLinkPtr server_;
    QString path_;
    int txDepth_ = 0;
    int allowedWrites_ = -1;
    QHash<QString, std::shared_ptr<CachedSlot>> cache_;

    // Counts one write; true when this write is the one that must fail.
    bool writeFaultDue();
};

class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are 1-based (?1, ?2, ... or plain ?), or named (":name").
    Statement& bindNull(int index);
    Statement& bind(int index, std::nullptr_t) { return bindNull(index); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) Statement& bind(int index, T value)
    {
        return bindInt64(index, qint64(value));
    }
    Statement& bind(int index, bool value); // stored -1 / 0
    Statement& bind(int index, double value);
    Statement& bind(int index, float value) { return bind(index, double(value)); }
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
    Statement& bind(int index, const QByteArray& value); // a blob
    Statement& bind(int index, const QDate& value);
    Statement& bind(int index, const QDateTime& value);
    Statement& bind(int index, const QVariant& value);
    template <class T> Statement& bind(const QString& name, const T& value)
    {
        return bind(parameterIndex(name), value);
    }
    template <class... A> Statement& bindAll(const A&... args)
    {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }
    Statement& clearBindings();

    // Steps once; true while a row is available (read it through row()).
    bool next();
    // Steps to completion; returns the rows changed.
    int execute();
    // Rewinds so the statement can run again; bindings are kept.
    void reset();

    Row row() const;
    int columnCount() const;
    QString columnName(int column) const;
    // Column index for a name, found without regard to case; -1 when absent.
    int columnIndex(const QString& name) const;
    int parameterIndex(const QString& name) const;
    bool isOpen() const { return stmt_ != nullptr || server_ != nullptr; }

private:
    friend class Database;
    friend class Row;
    Statement(Database* db, sqlite3_stmt* stmt)
        : db_(db)
        , stmt_(stmt)
    {
    }
    Statement(Database* db, ServerStatementPtr server);
    Statement& bindInt64(int index, qint64 value);
    void check(int rc) const;
    bool nextOnServer();
    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    ServerStatementPtr server_;
    mutable QHash<QString, int> names_; // lower-cased column name -> index
    bool done_ = false;
};

// A lease on a statement of Database::cached (use it as a Statement*).
class CachedStatement {
public:
    CachedStatement(CachedStatement&& other) noexcept;
    CachedStatement& operator=(CachedStatement&&) = delete;
    CachedStatement(const CachedStatement&) = delete;
    ~CachedStatement();
    Statement& operator*() const { return *statement_; }
    Statement* operator->() const { return statement_; }

private:
    friend class Database;
    explicit CachedStatement(std::shared_ptr<CachedSlot> slot);
    std::shared_ptr<CachedSlot> slot_;
    Statement* statement_ = nullptr;
};

// The current row of a Statement (valid until the statement steps again).
// Every reader takes a column name and a default, and returns the default when
// the value is null or the column does not exist.
class Row {
public:
    bool has(const QString& name) const { return st_->columnIndex(name) >= 0; }
    bool isNull(const QString& name) const;
    bool isNull(int column) const;
    QVariant value(const QString& name) const;
    QVariant value(int column) const;

    qint16 readInteger(const QString& name, qint16 def = 0) const;
    qint32 readLong(const QString& name, qint32 def = 0) const;
    qint64 readInt64(const QString& name, qint64 def = 0) const;
    quint8 readByte(const QString& name, quint8 def = 0) const;
    float readSingle(const QString& name, float def = 0) const;
    double readDouble(const QString& name, double def = 0) const;
    bool readBoolean(const QString& name, bool def = false) const;
    QString readText(const QString& name, const QString& def = {}) const;
    QDateTime readDate(const QString& name, const QDateTime& def = {}) const;
    QByteArray readBlob(const QString& name) const;

    // By position (0-based), for callers that walk every column.
    qint64 int64At(int column, qint64 def = 0) const;
    double doubleAt(int column, double def = 0) const;
    QString textAt(int column, const QString& def = {}) const;

private:
    friend class Statement;
    explicit Row(const Statement* st)
        : st_(st)
    {
    }
    int live(const QString& name) const; // column index when present and not null, else -1
    const Statement* st_;
};

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    Database& db_;
    int depth_;
    bool active_ = true;
};

// Dates as stored: "yyyy-MM-dd HH:mm:ss".
QString dateToText(const QDateTime& value);
QDateTime dateFromText(const QString& text);

// The files the operator chose to use read-only (found damaged): while a set
// is in force, every open of one of them is read-only, so a save fails instead
// of changing it. The program's context owns the set and puts it in force for
// its lifetime (`InForce`); with none in force, no file is kept read-only.
class ReadOnlyFiles {
public:
    void add(const QString& path);
    void remove(const QString& path);
    bool contains(const QString& path) const;

    class InForce {
    public:
        explicit InForce(ReadOnlyFiles& files);
        ~InForce();
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        ReadOnlyFiles* previous_;
    };

private:
    mutable std::mutex mutex_;
    QStringList files_;
};

// Adds `path` to the set in force (none in force: nothing happens).
void keepReadOnly(const QString& path);

template <class... A> int Database::execute(const QString& sql, const A&... args)
{
    Statement st = prepare(sql);
    st.bindAll(args...);
    return st.execute();
}

template <class... A> qint64 Database::insert(const QString& sql, const A&... args)
{
    execute(sql, args...);
    return lastInsertId();
}

template <class... A> QVariant Database::scalar(const QString& sql, const A&... args)
{
    Statement st = prepare(sql);
    st.bindAll(args...);
    if (!st.next())
        return {};
    return st.row().value(0);
}

} // namespace parvane::db
