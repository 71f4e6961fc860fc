/*
 * Wraps one database connection, either a SQLite file handle or a link to a server database read
 * through libpq, behind one interface. Database opens the connection, runs SQL and keeps a
 * per-connection cache of prepared statements; Statement binds and steps one query; Row reads the
 * current row by index or by name; Transaction nests through savepoints counted in the Database's
 * txDepth_. Failures surface as DbError, with SQLite's busy, locked and not-a-database codes
 * mapped to the program's numbers. A process-wide ReadOnlyFiles registry, installed by an InForce
 * object, forces matching paths open read-only.
 */
#include "core/db/Database.h"

#include "core/db/BuildThenRename.h"
#include "core/db/Dialect.h"
#include "core/db/FileFormat.h"
#include "core/db/ServerEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>

namespace parvane::db {

namespace {

// The low byte holds the primary code, so an extended code such as a busy-snapshot still counts as
// busy. Busy and locked both become kErrTableLocked and not-a-database becomes kErrNotADatabase;
// any other code passes through unchanged, extended bits included.
int errorNumber(int code)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return kErrTableLocked;
    if (primary == SQLITE_NOTADB)
        return kErrNotADatabase;
    return code;
}

// Dates are stored as text in this form, which sorts in time order; dateToText and dateFromText
// both use it.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

namespace {

// The registry that keepReadOnly and open consult. It is null until an InForce installs one, so
// both do nothing without it.
std::atomic<ReadOnlyFiles*> g_readOnlyFiles { nullptr };

// Returns false when no registry is installed.
bool keptReadOnly(const QString& path)
{
    const ReadOnlyFiles* files = g_readOnlyFiles.load();
    return files && files->contains(path);
}

} // namespace

// Compares paths in absolute, cleaned form, so "a/../b.db" and "b.db" from the working directory
// match. Case and symbolic links are kept as given.
static QString samePathKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void ReadOnlyFiles::add(const QString& path)
{
    const std::lock_guard lock(mutex_);
    // A path added twice is stored twice; remove() drops every copy.
    files_ << samePathKey(path);
}

void ReadOnlyFiles::remove(const QString& path)
{
    const std::lock_guard lock(mutex_);
    files_.removeAll(samePathKey(path));
}

bool ReadOnlyFiles::contains(const QString& path) const
{
    const std::lock_guard lock(mutex_);
    return files_.contains(samePathKey(path));
}

// Installs files as the registry and keeps the one it replaced, so nested InForce objects restore
// in reverse order as they are destroyed.
ReadOnlyFiles::InForce::InForce(ReadOnlyFiles& files)
    : previous_(g_readOnlyFiles.exchange(&files))
{
}

ReadOnlyFiles::InForce::~InForce()
{
    g_readOnlyFiles.store(previous_);
}

// Does nothing when no registry is in force.
void keepReadOnly(const QString& path)
{
    if (ReadOnlyFiles* files = g_readOnlyFiles.load())
        files->add(path);
}

// allowedWrites_ counts the writes still allowed before an injected failure; a negative value
// means never. With 2, the first two calls return false, and the third returns true and leaves the
// count at -1, so the fault fires once.
bool Database::writeFaultDue()
{
    if (allowedWrites_ < 0)
        return false;
    return allowedWrites_-- == 0;
}

QString dateToText(const QDateTime& value)
{
    return value.toString(kDateFormat);
}

// Falls back to reading only the first ten characters as a date at midnight, so a date-only
// "yyyy-MM-dd" text still gives a value. An unreadable text gives an invalid QDateTime.
QDateTime dateFromText(const QString& text)
{
    QDateTime d = QDateTime::fromString(text, kDateFormat);
    if (!d.isValid())
        d = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

// ---------------------------------------------------------------- Database

struct CachedSlot {
    // While leased is true a CachedStatement holds this slot, so a second request for the same SQL
    // gets a fresh statement instead of resetting one in use.
    Statement statement;
    bool leased = false;
};

Database::~Database()
{
    close();
}

// Leaves the source closed, with a null handle, no server link, an empty cache and write faults
// off, so its destructor's close() does nothing.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr))
    , server_(std::move(other.server_))
    , path_(std::move(other.path_))
    , txDepth_(std::exchange(other.txDepth_, 0))
    , allowedWrites_(std::exchange(other.allowedWrites_, -1))
    , cache_(std::exchange(other.cache_, {}))
{
    // The kept statements report their errors through this object now.
    for (const auto& slot : std::as_const(cache_))
        slot->statement.db_ = this;
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // Releases this connection's own handle and link before they are replaced.
        close();
        db_ = std::exchange(other.db_, nullptr);
        server_ = std::move(other.server_);
        path_ = std::move(other.path_);
        txDepth_ = std::exchange(other.txDepth_, 0);
        allowedWrites_ = std::exchange(other.allowedWrites_, -1);
        cache_ = std::exchange(other.cache_, {});
        for (const auto& slot : std::as_const(cache_))
            slot->statement.db_ = this;
    }
    return *this;
}

Engine Database::engine() const
{
    return server_ ? Engine::Server : Engine::SQLite;
}

// Calling it again does nothing, since both handles are null by then. txDepth_ returns to 0, so a
// Transaction begun later starts with BEGIN rather than a savepoint.
void Database::close()
{
    if (server_) {
        // Kept server statements point at the link, so the cache is cleared before the link is
        // released.
        cache_.clear();
        releaseServerLink(std::move(server_));
        txDepth_ = 0;
    }
    if (db_) {
        // Statements are owned by their callers; close_v2 waits for them.
        cache_.clear();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        txDepth_ = 0;
    }
}

// SQLITE_OPEN_NOMUTEX means a connection must be used by one thread at a time. On failure any
// handle is closed and its message becomes a DbError; a null handle means SQLite could not
// allocate one.
static sqlite3* openHandle(const QString& path, int flags)
{
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(
        QFileInfo(path).absoluteFilePath().toUtf8().constData(), &h, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close_v2(h);
        throw DbError(errorNumber(rc), QStringLiteral("%1: %2").arg(path, text));
    }
    // From here on errors carry extended result codes, which errorNumber masks down where it needs
    // the primary code.
    sqlite3_extended_result_codes(h, 1);
    return h;
}

// Server locations skip every file check. For a file, a path in the read-only registry opens
// read-only whatever mode asks, and missing or non-SQLite files are refused before SQLite sees
// them. Any DbError after opening, other than locked or newer-schema, is rewrapped as "damaged or
// not a database" with the same number.
Database Database::open(const QString& path, OpenMode mode, int busyTimeoutMs)
{
    if (isServerLocation(path))
        return openServer(path, mode);
    if (keptReadOnly(path))
        mode = OpenMode::ReadOnly;
    const FileFormat format = detectFileFormat(path);
    if (format.kind == FileKind::Missing)
        throw DbError(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    if (format.kind != FileKind::SQLite)
        throw DbError(kErrNotADatabase, fileFormatProblem(path, format));
    if (mode == OpenMode::ReadOnly && format.hotJournal && !keptReadOnly(path)
        && QFileInfo(path).isWritable()) {
        // A read-only connection cannot roll an interrupted save back and
        // refuses the file; a short read-write one does it first.
        Database rollback(openHandle(path, SQLITE_OPEN_READWRITE), path);
        // The rollback connection closes at the end of this block, before the real connection
        // opens.
        rollback.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    Database db(
        openHandle(path, mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE), path);
    db.setBusyTimeout(busyTimeoutMs);
    try {
        // Reading the schema proves the file is one SQLite accepts.
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Only a writer checks the schema version, so a file with a newer schema still opens
        // read-only.
        if (mode == OpenMode::ReadWrite) {
            const int version = db.userVersion();
            if (version > kSchemaVersion)
                throw DbError(kErrNewerSchema,
                    QStringLiteral(
                        "%1 was written by a newer version of this program (schema %2; this version"
                        " knows up to %3). It can be read but not changed.")
                        .arg(path)
                        .arg(version)
                        .arg(kSchemaVersion));
            // Writers use DELETE journal mode, so a committed save leaves only the database file
            // beside its journal's deleted place and no write-ahead log.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        // The read above rolled an interrupted save back; only now can the length be judged.
        if (format.hotJournal) {
            QFile file(path);
            // Re-reads the first 100 bytes and the size after the rollback; a file that cannot be
            // opened counts as Unknown and is refused.
            const FileFormat after = file.open(QIODevice::ReadOnly)
                ? detectFileFormat(file.read(100), file.size())
                : FileFormat { FileKind::Unknown };
            if (after.kind != FileKind::SQLite)
                throw DbError(kErrNotADatabase, fileFormatProblem(path, after));
        }
    } catch (const DbError& e) {
        // Neither a lock nor a newer schema means the file is damaged, so these pass on unchanged.
        if (e.number() == kErrTableLocked || e.number() == kErrNewerSchema)
            throw;
        throw DbError(
            e.number(), QStringLiteral("%1 is damaged or is not a database file (%2).").arg(path, e.text()));
    }
    return db;
}

// On a server the database must already exist and hold no tables; for a file the path must not
// exist. A new file gets DELETE journal mode and a user_version of 0 written at once.
Database Database::create(const QString& path)
{
    if (isServerLocation(path)) {
        Database db = openServer(path, OpenMode::ReadWrite);
        if (!tableNames(db).isEmpty())
            throw DbError(kErrFileExists,
                QStringLiteral("The server database %1 holds tables already.").arg(describeLocation(path)));
        return db;
    }
    if (QFileInfo::exists(path))
        throw DbError(kErrFileExists, QStringLiteral("Database '%1' already exists.").arg(path));
    Database db(openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), path);
    db.setBusyTimeout(2000);
    db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Writing the header now makes the file a database even before a table exists.
    db.setUserVersion(0);
    db.exec(QStringLiteral("PRAGMA schema_version"));
    return db;
}

// Prefers the connection's last error message; with no handle it falls back to SQLite's generic
// text for the code. It throws on every call.
void Database::raise(int code, const QString& context) const
{
    QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw DbError(errorNumber(code), text);
}

// On a server the SQL is translated into a ServerStatement that holds the text, a read-only flag
// and one empty parameter per placeholder, so binds index it from 1.
Statement Database::prepare(const QString& sql)
{
    if (server_) {
        auto st = ServerStatementPtr(new ServerStatement);
        st->link = server_.get();
        const ServerSql& text = server_->translate(sql);
        st->readOnly = text.readOnly;
        st->sql = text.sql;
        st->params.resize(size_t(text.parameters));
        return Statement(this, std::move(st));
    }
    // A closed file connection raises 3420 rather than passing a null handle to SQLite.
    if (!db_)
        throw DbError(3420, QStringLiteral("Object invalid or no longer set (the database is closed)."));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in sql is prepared and any text after it is ignored; exec handles
    // several statements.
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
    return Statement(this, stmt);
}

// Hands out the stored statement for this SQL when it is free. When that one is leased, a fresh
// statement is prepared and leased but not stored, so it is finalized when its CachedStatement
// goes. The cache holds at most one statement per SQL text: two nested cached() calls on the same
// text get the stored slot, then a private one.
CachedStatement Database::cached(const QString& sql)
{
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd() && !(*it)->leased)
        return CachedStatement(*it);
    auto slot = std::make_shared<CachedSlot>();
    slot->statement = prepare(sql);
    if (it == cache_.constEnd())
        cache_.insert(sql, slot);
    return CachedStatement(std::move(slot));
}

// Taking a slot marks it leased and clears the row position and bindings left from its last use.
CachedStatement::CachedStatement(std::shared_ptr<CachedSlot> slot)
    : slot_(std::move(slot))
    , statement_(&slot_->statement)
{
    slot_->leased = true;
    statement_->reset();
    statement_->clearBindings();
}

CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : slot_(std::move(other.slot_))
    , statement_(std::exchange(other.statement_, nullptr))
{
}

// A moved-from object has no slot and does nothing. Otherwise the statement is reset and the slot
// is freed for the next cached() call; its bindings stay until the next lease clears them.
CachedStatement::~CachedStatement()
{
    if (!slot_)
        return;
    statement_->reset();
    slot_->leased = false;
}

// Runs each statement in sql in turn, stepping it to completion and discarding rows. An error
// throws and later statements do not run, while earlier ones stay applied unless a surrounding
// transaction rolls back.
void Database::exec(const QString& sql)
{
    if (server_)
        return execServer(sql);
    if (!db_)
        throw DbError(3420, QStringLiteral("Object invalid or no longer set (the database is closed)."));
    const QByteArray utf8 = sql.toUtf8();
    const char* at = utf8.constData();
    const char* end = at + utf8.size();
    while (at < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, at, int(end - at), &stmt, &tail);
        if (rc != SQLITE_OK)
            raise(rc);
        // tail points just past the prepared statement, so the loop walks the text one statement
        // at a time.
        at = tail;
        if (!stmt)
            continue; // whitespace or a comment
        // Stepping through Statement::next makes the write-fault counter and error mapping apply
        // to exec too.
        Statement st(this, stmt);
        while (st.next()) { }
    }
}

// Both report on the connection's most recent statements, so read them before running another.
qint64 Database::lastInsertId() const
{
    return server_ ? server_->lastInsertId : sqlite3_last_insert_rowid(db_);
}
int Database::changes() const
{
    return server_ ? server_->changes : sqlite3_changes(db_);
}

// On a server a transaction that failed still counts as open, so rollback() issues ROLLBACK to
// leave it.
bool Database::transactionOpen() const
{
    if (server_)
        return PQtransactionStatus(server_->conn) == PQTRANS_INTRANS
            || PQtransactionStatus(server_->conn) == PQTRANS_INERROR;
    return !sqlite3_get_autocommit(db_);
}

static void fileOnly(const Database& db, const char* what)
{
    if (db.isServer())
        throw DbError(kErrNotOnServer,
            QStringLiteral("%1 works on a database file, not on a server database.").arg(what));
}

void Database::attach(const QString& path, const QString& alias)
{
    fileOnly(*this, "Attaching a second file");
    const FileFormat format = detectFileFormat(path);
    if (format.kind != FileKind::SQLite && format.kind != FileKind::Missing)
        throw DbError(kErrNotADatabase, fileFormatProblem(path, format));
    execute(QStringLiteral("ATTACH DATABASE ?1 AS ?2"), QFileInfo(path).absoluteFilePath(), alias);
    // The alias is not operator input: it names the attached schema in SQL text.
    exec(QStringLiteral("PRAGMA \"%1\".journal_mode=DELETE").arg(QString(alias).replace('"', "\"\"")));
}

void Database::detach(const QString& alias)
{
    execute(QStringLiteral("DETACH DATABASE ?1"), alias);
}

void Database::vacuum()
{
    exec(QStringLiteral("VACUUM"));
    if (server_)
        exec(QStringLiteral("ANALYZE")); // one at a time: VACUUM refuses a multi-statement text
}

// VACUUM INTO writes a compacted copy to the .part name and refuses an existing file there, which
// buildThenRename has already removed. The target is replaced only by a complete copy.
void Database::copyTo(const QString& target)
{
    fileOnly(*this, "Copying the whole database");
    buildThenRename(target, [&](const QString& part) {
        execute(QStringLiteral("VACUUM INTO ?1"), QFileInfo(part).absoluteFilePath());
        return true;
    });
}

// Collects each result line other than "ok", so an empty list means the check passed. A check that
// cannot run becomes one problem line, except a locked database, which propagates since it says
// nothing about damage.
static QStringList checkProblems(Database& db, const QString& pragma)
{
    QStringList problems;
    try {
        Statement st = db.prepare(pragma);
        while (st.next()) {
            const QString line = st.row().textAt(0);
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const DbError& e) {
        if (e.number() == kErrTableLocked)
            throw;
        problems << e.text();
    }
    return problems;
}

QStringList Database::integrityCheck()
{
    if (server_)
        return {}; // the server keeps its own pages sound
    return checkProblems(*this, QStringLiteral("PRAGMA integrity_check"));
}

QStringList Database::quickCheck()
{
    if (server_)
        return {};
    return checkProblems(*this, QStringLiteral("PRAGMA quick_check"));
}

qint64 Database::pageCount()
{
    if (server_)
        return 0;
    return scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
}
qint64 Database::freePageCount()
{
    if (server_)
        return 0; // the server reclaims space by itself
    return scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
}
// On a server, to_regclass gives NULL when the version table is missing, so such a database counts
// as version 0.
int Database::userVersion()
{
    if (server_) {
        if (!scalar(QStringLiteral("SELECT to_regclass(?)::text"), QString::fromLatin1(kServerVersionTable))
                 .isValid())
            return 0;
        return scalar(QStringLiteral("SELECT version FROM %1").arg(QLatin1String(kServerVersionTable)))
            .toInt();
    }
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}
// On a server the version lives in a one-row table, emptied and refilled inside one transaction.
void Database::setUserVersion(int version)
{
    if (server_) {
        Transaction tx(*this);
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version integer NOT NULL); DELETE FROM %1;"
                            " INSERT INTO %1 (version) VALUES (%2)")
                 .arg(QLatin1String(kServerVersionTable))
                 .arg(version));
        tx.commit();
        return;
    }
    exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
}
// On a server the timeout becomes lock_timeout, which bounds waits for row and table locks.
void Database::setBusyTimeout(int milliseconds)
{
    if (server_)
        return exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
    sqlite3_busy_timeout(db_, milliseconds);
}

// ---------------------------------------------------------------- Statement

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr))
    , stmt_(std::exchange(other.stmt_, nullptr))
    , server_(std::move(other.server_))
    , names_(std::move(other.names_))
    , done_(other.done_)
{
}

// Finalizes its own SQLite statement before taking the other's; a server statement is released
// when server_ is assigned.
Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        server_ = std::move(other.server_);
        names_ = std::move(other.names_);
        done_ = other.done_;
    }
    return *this;
}

// Any code other than OK throws through the owning Database, so the error carries that
// connection's message.
void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        db_->raise(rc);
}

// On a server the parameter is set empty and then flagged null, which keeps it apart from an empty
// string.
Statement& Statement::bindNull(int index)
{
    if (server_) {
        server_->bind(index, 0, {});
        server_->params[size_t(index - 1)].null = true;
        return *this;
    }
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bindInt64(int index, qint64 value)
{
    if (server_) {
        // 20 is the int8 type number that serverValue also reads back as an integer.
        server_->bind(index, 20, QByteArray::number(value));
        return *this;
    }
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

// True is stored as -1, not 1; readBoolean tests for non-zero, so both -1 and 1 read back as true.
Statement& Statement::bind(int index, bool value)
{
    return bindInt64(index, value ? -1 : 0);
}

Statement& Statement::bind(int index, double value)
{
    if (server_) {
        // 17 digits read back to the same bits.
        server_->bind(index, 701, QByteArray::number(value, 'g', 17));
        return *this;
    }
    check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, const QString& value)
{
    if (server_) {
        server_->bind(index, 0, value.toUtf8());
        return *this;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed when
    // this function returns.
    check(sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& value)
{
    if (server_) {
        server_->bind(index, 17, value, true);
        return *this;
    }
    check(sqlite3_bind_blob(stmt_, index, value.constData(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const QDate& value)
{
    // A date binds as text at midnight; an invalid date binds NULL.
    return value.isValid() ? bind(index, dateToText(QDateTime(value, QTime(0, 0)))) : bindNull(index);
}

Statement& Statement::bind(int index, const QDateTime& value)
{
    return value.isValid() ? bind(index, dateToText(value)) : bindNull(index);
}

// Null or invalid variants bind NULL, every integer kind goes through 64 bits, and any type not
// listed binds its string form.
Statement& Statement::bind(int index, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return bindInt64(index, value.toLongLong());
    case QMetaType::Float:
        return bind(index, double(value.toFloat()));
    case QMetaType::Double:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    case QMetaType::QDate:
        return bind(index, value.toDate());
    case QMetaType::QDateTime:
        return bind(index, value.toDateTime());
    default:
        return bind(index, value.toString());
    }
}

// Resets every server parameter to its default. In SQLite, unbound parameters then read as NULL.
Statement& Statement::clearBindings()
{
    if (server_) {
        for (ServerParam& p : server_->params)
            p = ServerParam();
        return *this;
    }
    sqlite3_clear_bindings(stmt_);
    return *this;
}

// Names include their prefix, e.g. ":rpm" rather than "rpm", because SQLite matches them that way.
// An unknown name throws 3265.
int Statement::parameterIndex(const QString& name) const
{
    if (server_)
        throw DbError(
            kErrNotOnServer, QStringLiteral("Named parameters are not used on a server: %1").arg(name));
    const int i = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
    if (i == 0)
        throw DbError(3265, QStringLiteral("Item not found in this collection: parameter %1").arg(name));
    return i;
}

// Returns true while a row is ready; once done it keeps returning false until reset(). The fault
// check runs before stepping any statement that may write, so an injected failure changes nothing.
// On error the statement is reset and the error is thrown through its Database.
bool Statement::next()
{
    if (done_)
        return false;
    if (server_)
        return nextOnServer();
    if (!sqlite3_stmt_readonly(stmt_) && db_->writeFaultDue()) {
        sqlite3_reset(stmt_);
        throw DbError(kErrInjectedFault, QStringLiteral("Injected write failure"));
    }
    const int rc = sqlite3_step(stmt_);
    // A schema change since the statement was prepared re-prepares it, and
    // its columns may have moved.
    if (sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 1) != 0)
        names_.clear();
    if (rc == SQLITE_ROW)
        return true;
    // done_ is set before an error is raised, so a failed statement is not stepped again until
    // reset().
    done_ = true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    db_->raise(rc);
}

// changes() counts rows touched by the connection's last INSERT, UPDATE or DELETE, so after a
// SELECT it still reports the earlier write's count.
int Statement::execute()
{
    while (next()) { }
    return db_->changes();
}

// Rewinds the statement so it runs again, keeping its bindings.
void Statement::reset()
{
    if (server_) {
        server_->clearResult();
        done_ = false;
        return;
    }
    sqlite3_reset(stmt_);
    done_ = false;
}

Row Statement::row() const
{
    return Row(this);
}
int Statement::columnCount() const
{
    if (server_)
        return PQnfields(server_->columns());
    return sqlite3_column_count(stmt_);
}
QString Statement::columnName(int column) const
{
    if (server_)
        return QString::fromUtf8(PQfname(server_->columns(), column));
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

// Names match without regard to case and are cached after the first lookup. Filling from the last
// column to the first lets the lower index overwrite a duplicate, so columns "id", "x", "ID" give
// "id" → 0. Unknown names give -1, which Row reads as NULL.
int Statement::columnIndex(const QString& name) const
{
    if (names_.isEmpty()) {
        const int n = columnCount();
        for (int i = n - 1; i >= 0; --i) // the first of equal names wins
            names_.insert(columnName(i).toLower(), i);
    }
    return names_.value(name.toLower(), -1);
}

// ---------------------------------------------------------------- Row

bool Row::isNull(int column) const
{
    // An out-of-range column reads as NULL, including -1 from an unknown name, so every accessor
    // returns its default.
    if (column < 0 || column >= st_->columnCount())
        return true;
    if (const ServerStatement* s = st_->server_.get())
        return !s->result || s->row < 0 || PQgetisnull(s->result, s->row, column);
    return sqlite3_column_type(st_->stmt_, column) == SQLITE_NULL;
}

// The text of a server value (results come as text).
static const char* serverText(const ServerStatement& s, int column)
{
    return PQgetvalue(s.result, s.row, column);
}

// Converts by the column's server type: integer types to qint64, float and numeric to double,
// bytea from its hex text, and anything else to a string. Bool (type 16) falls to the string case
// and gives "t" or "f".
static QVariant serverValue(const ServerStatement& s, int column)
{
    const char* text = serverText(s, column);
    switch (PQftype(s.result, column)) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
        return QVariant(qint64(std::strtoll(text, nullptr, 10)));
    case 700: // float4
    case 701: // float8
    case 1700: // numeric
        return QVariant(std::strtod(text, nullptr));
    case 17: { // bytea, as \x and hex digits
        const QByteArray hex(text, PQgetlength(s.result, s.row, column));
        // mid(2) drops the leading "\x".
        return QVariant(QByteArray::fromHex(hex.mid(2)));
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(s.result, s.row, column)));
    }
}

bool Row::isNull(const QString& name) const
{
    return isNull(st_->columnIndex(name));
}

// Returns the column index, or -1 when the name is unknown or the value is NULL, which the read
// helpers turn into their default.
int Row::live(const QString& name) const
{
    const int c = st_->columnIndex(name);
    return isNull(c) ? -1 : c;
}

QVariant Row::value(int column) const
{
    if (isNull(column))
        return {};
    if (st_->server_)
        return serverValue(*st_->server_, column);
    sqlite3_stmt* s = st_->stmt_;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(
            static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column)));
    default:
        return QVariant(textAt(column));
    }
}

QVariant Row::value(const QString& name) const
{
    return value(st_->columnIndex(name));
}

// Floating values round to nearest, halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A
// server bool "t" gives 1; other server types go through strtod, where unreadable text gives 0.
qint64 Row::int64At(int column, qint64 def) const
{
    if (isNull(column))
        return def;
    if (const ServerStatement* srv = st_->server_.get()) {
        const Oid type = PQftype(srv->result, column);
        const char* text = serverText(*srv, column);
        if (type == 20 || type == 21 || type == 23)
            return std::strtoll(text, nullptr, 10);
        if (type == 16) // bool, as "t" / "f"
            return text[0] == 't' ? 1 : 0;
        return qint64(std::llround(std::strtod(text, nullptr)));
    }
    sqlite3_stmt* s = st_->stmt_;
    if (sqlite3_column_type(s, column) == SQLITE_FLOAT)
        return qint64(std::llround(sqlite3_column_double(s, column)));
    return sqlite3_column_int64(s, column);
}

double Row::doubleAt(int column, double def) const
{
    if (isNull(column))
        return def;
    if (st_->server_)
        return std::strtod(serverText(*st_->server_, column), nullptr);
    return sqlite3_column_double(st_->stmt_, column);
}

QString Row::textAt(int column, const QString& def) const
{
    if (isNull(column))
        return def;
    if (const ServerStatement* srv = st_->server_.get())
        return QString::fromUtf8(serverText(*srv, column), PQgetlength(srv->result, srv->row, column));
    sqlite3_stmt* s = st_->stmt_;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(s, column));
}

// Narrowed by a plain cast, so 70000 read as qint16 becomes 4464.
qint16 Row::readInteger(const QString& name, qint16 def) const
{
    const int c = live(name);
    return c < 0 ? def : qint16(int64At(c));
}

qint32 Row::readLong(const QString& name, qint32 def) const
{
    const int c = live(name);
    return c < 0 ? def : qint32(int64At(c));
}

qint64 Row::readInt64(const QString& name, qint64 def) const
{
    const int c = live(name);
    return c < 0 ? def : int64At(c);
}

// Narrowed by a plain cast, so 300 becomes 44.
quint8 Row::readByte(const QString& name, quint8 def) const
{
    const int c = live(name);
    return c < 0 ? def : quint8(int64At(c));
}

float Row::readSingle(const QString& name, float def) const
{
    const int c = live(name);
    return c < 0 ? def : float(doubleAt(c));
}

double Row::readDouble(const QString& name, double def) const
{
    const int c = live(name);
    return c < 0 ? def : doubleAt(c);
}

// Any non-zero value is true, whether -1 as written by bind(bool) or 1 from a server bool.
bool Row::readBoolean(const QString& name, bool def) const
{
    const int c = live(name);
    return c < 0 ? def : int64At(c) != 0;
}

QString Row::readText(const QString& name, const QString& def) const
{
    const int c = live(name);
    return c < 0 ? def : textAt(c);
}

QDateTime Row::readDate(const QString& name, const QDateTime& def) const
{
    const int c = live(name);
    if (c < 0)
        return def;
    const QDateTime d = dateFromText(textAt(c));
    return d.isValid() ? d : def;
}

// A NULL value or an unknown name gives an empty array.
QByteArray Row::readBlob(const QString& name) const
{
    const int c = live(name);
    return c < 0 ? QByteArray() : value(c).toByteArray();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db)
    : db_(db)
    , depth_(db.txDepth_)
{
    // The outermost Transaction uses BEGIN IMMEDIATE, which takes the write lock at once. Inner
    // ones open savepoint sp<depth>, so the second nested Transaction uses sp1.
    if (depth_ == 0)
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        db_.exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    // Depth rises only after the statement succeeded, so a failed BEGIN leaves the count
    // unchanged.
    ++db_.txDepth_;
}

Transaction::~Transaction()
{
    // A Transaction that was not committed rolls back when it goes out of scope, for example when
    // an exception leaves the block.
    if (active_) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; SQLite rolls back on close anyway.
        }
    }
}

// Commits the outermost level or releases the savepoint, so inner work becomes durable only when
// the outer Transaction commits. Committing twice throws 3034. If COMMIT fails, the Transaction
// stays active and its destructor rolls back.
void Transaction::commit()
{
    if (!active_)
        throw DbError(
            3034, QStringLiteral("You tried to commit or rollback without first beginning a transaction."));
    if (depth_ == 0)
        db_.exec(QStringLiteral("COMMIT"));
    else
        db_.exec(QStringLiteral("RELEASE sp%1").arg(depth_));
    active_ = false;
    --db_.txDepth_;
}

// Marks itself inactive and lowers the depth before any SQL, so a failing ROLLBACK is not retried
// by the destructor. At the outer level ROLLBACK runs only if a transaction is still open, since
// SQLite may already have rolled back after some errors. An inner level rolls back to its
// savepoint and then releases it.
void Transaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    --db_.txDepth_;
    if (!db_.isOpen())
        return;
    if (depth_ == 0) {
        if (db_.transactionOpen())
            db_.exec(QStringLiteral("ROLLBACK"));
    } else {
        db_.exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(depth_));
    }
}

} // namespace parvane::db
