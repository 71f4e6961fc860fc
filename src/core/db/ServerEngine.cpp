/*
 * Runs the program's SQL against a server database through libpq, keeping connections and
 * server-side prepared statements alive between uses. A Database opened on a server takes a link
 * from a process-wide pool of idle connections (or opens one), and each link caches translated SQL
 * text and prepared statement names. ServerStatement prepares lazily by text and parameter types,
 * runs on the first step, and feeds rows to Statement. Every failure goes through
 * raiseServerError, which turns SQLSTATE codes into DbError kinds.
 */
#include "core/db/ServerEngine.h"

#include "core/db/Dialect.h"

#include <mutex>

namespace parvane::db {

namespace {

// Type oids of the parameters the program binds.
constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kBytea = 17;

// Idle connections kept per process; more than two stations' worth is waste.
constexpr size_t kPoolSize = 4;

// Upper bound on a link's translation cache; translate empties the whole cache once it reaches
// this size.
constexpr qsizetype kTranslatedKept = 512;

// Idle links shared by every Database of the process; the mutex guards `idle`, which acquire and
// releaseServerLink both change.
struct Pool {
    std::mutex mutex;
    std::vector<ServerLinkPtr> idle;
};

Pool& pool()
{
    static Pool p;
    return p;
}

// True for a missing or broken connection, or for a result whose SQLSTATE says the link or the
// server went away. Checked before any other classification in raiseServerError.
bool lostConnection(PGconn* conn, const PGresult* result)
{
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return true;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // Class 08: connection exception; 57P01..57P03: the server shut down.
    return state
        && (qstrncmp(state, "08", 2) == 0 || qstrcmp(state, "57P01") == 0 || qstrcmp(state, "57P02") == 0
            || qstrcmp(state, "57P03") == 0);
}

ServerLinkPtr connect(const QString& location)
{
    auto link = ServerLinkPtr(new ServerLink);
    link->location = location;
    // The location is passed to libpq as its connection string, after trimming.
    link->conn = PQconnectdb(location.trimmed().toUtf8().constData());
    if (PQstatus(link->conn) != CONNECTION_OK) {
        // libpq's message names host and reason; it never holds a password.
        const QString reason = QString::fromUtf8(PQerrorMessage(link->conn)).trimmed();
        // Throwing here frees the new link, whose destructor finishes the failed connection.
        throw DbError(kErrConnectionLost,
            QStringLiteral("Could not connect to the database server (%1): %2")
                .arg(describeLocation(location), reason));
    }
    // The program sends and reads all text as UTF-8, so the server must convert to and from it.
    PQsetClientEncoding(link->conn, "UTF8");
    // Every double prints with enough digits to read back to the same bits.
    PGresult* r = PQexec(link->conn, "SET extra_float_digits = 3; SET client_min_messages = warning");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    // With no result, the connection's own last error becomes the message.
    if (!ok)
        raiseServerError(link->conn, nullptr);
    return link;
}

} // namespace

void ServerLinkFree::operator()(ServerLink* link) const
{
    delete link;
}

void ServerStatementFree::operator()(ServerStatement* statement) const
{
    delete statement;
}

ServerLink::~ServerLink()
{
    if (conn)
        PQfinish(conn);
}

// The returned reference lasts only until the next call on this link, which may grow or clear the
// hash.
const ServerSql& ServerLink::translate(const QString& sql)
{
    if (const auto it = translated.constFind(sql); it != translated.constEnd())
        return *it;
    // Texts made with values written in would pile up; the program's own
    // statements are far fewer than this.
    if (translated.size() >= kTranslatedKept)
        translated.clear();
    ServerSql out;
    QString text = translateForServer(sql, &out.parameters);
    out.readOnly = isReadOnlySql(sql);
    // The new row's key, as SQLite gives it after any insert.
    if (text.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive))
        text += QStringLiteral(" RETURNING rowid");
    out.sql = text.toUtf8();
    return *translated.insert(sql, std::move(out));
}

// The message comes from the result, or from the connection when the result has none, and
// `context` is put in front. Lock-not-available, deadlock and serialization failures become
// kErrTableLocked, so callers can treat them as a busy table.
void raiseServerError(PGconn* conn, const PGresult* result, const QString& context)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (text.isEmpty() && conn)
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    if (lostConnection(conn, result))
        throw DbError(kErrConnectionLost,
            QStringLiteral("The connection to the database server was lost. %1").arg(text));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state
        && (qstrcmp(state, "55P03") == 0 || qstrcmp(state, "40P01") == 0 || qstrcmp(state, "40001") == 0))
        throw DbError(kErrTableLocked, text);
    throw DbError(kErrServer, text);
}

// Only healthy links outside a transaction are kept, and no more than kPoolSize of them. Any other
// link is dropped here, which closes it.
void releaseServerLink(ServerLinkPtr link)
{
    if (!link || PQstatus(link->conn) != CONNECTION_OK || PQtransactionStatus(link->conn) != PQTRANS_IDLE)
        return;
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    if (p.idle.size() < kPoolSize)
        p.idle.push_back(std::move(link));
}

// Takes the first idle link with exactly the same location text, and opens a new connection when
// none is left.
static ServerLinkPtr acquire(const QString& location)
{
    for (;;) {
        ServerLinkPtr link;
        {
            Pool& p = pool();
            const std::lock_guard lock(p.mutex);
            for (auto it = p.idle.begin(); it != p.idle.end(); ++it) {
                if ((*it)->location == location) {
                    link = std::move(*it);
                    p.idle.erase(it);
                    break;
                }
            }
        }
        if (!link)
            return connect(location);
        // A server restarted since the connection went idle shows only on use.
        PGresult* r = PQexec(link->conn, "");
        const bool alive = PQresultStatus(r) == PGRES_EMPTY_QUERY;
        PQclear(r);
        if (alive)
            return link;
    }
}

Database Database::openServer(const QString& location, OpenMode mode)
{
    // A malformed connection text is refused before any connection is tried.
    const QString problem = connectionTextProblem(location);
    if (!problem.isEmpty())
        throw DbError(kErrBadConnection, problem);
    Database db;
    db.server_ = acquire(location);
    db.path_ = location;
    // Only read-write opens refuse a newer schema; read-only opens skip the version query.
    if (mode == OpenMode::ReadWrite) {
        const int version = db.userVersion();
        if (version > kSchemaVersion)
            throw DbError(kErrNewerSchema,
                QStringLiteral("%1 was written by a newer version of this program (schema %2; this version"
                               " knows up to %3). It can be read but not changed.")
                    .arg(describeLocation(location))
                    .arg(version)
                    .arg(kSchemaVersion));
    }
    return db;
}

void Database::execServer(const QString& sql)
{
    // PQexec accepts several statements in one text. It does not use the prepared-statement cache.
    PGresult* r = PQexec(server_->conn, server_->translate(sql).sql.constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        // raiseServerError never returns, so the result is freed here before the error goes on.
        try {
            raiseServerError(server_->conn, r);
        } catch (...) {
            PQclear(r);
            throw;
        }
    }
    PQclear(r);
}

// ---------------------------------------------------------------- statements

ServerStatement::~ServerStatement()
{
    clearResult();
    if (description)
        PQclear(description);
}

// Puts the statement back to before its first run: row -1 makes the next step land on row 0.
void ServerStatement::clearResult()
{
    if (result)
        PQclear(result);
    result = nullptr;
    row = -1;
    ran = false;
}

// Parameters are numbered from 1. An index outside the prepared parameter count throws.
void ServerStatement::bind(int index, Oid type, QByteArray bytes, bool binary)
{
    if (index < 1 || index > int(params.size()))
        throw DbError(25, QStringLiteral("column index out of range: parameter %1").arg(index));
    ServerParam& p = params[size_t(index - 1)];
    p.null = false;
    p.type = type;
    p.bytes = std::move(bytes);
    p.binary = binary;
}

// The server-side name of the statement for the current parameter types,
// prepared on first use.
static QByteArray preparedName(ServerStatement& st)
{
    ServerLink& link = *st.link;
    std::vector<Oid> types;
    types.reserve(st.params.size());
    for (const ServerParam& p : st.params)
        types.push_back(p.null ? 0 : p.type);
    if (st.preparedGeneration == link.generation && types == st.preparedTypes)
        return st.preparedAs;
    // The cache key is the text plus each type, as in "...,20,0". Statements on one link with
    // equal keys share one server-side name.
    QByteArray key = st.sql;
    for (const Oid type : types)
        key += ',' + QByteArray::number(type);
    const auto remember = [&](const QByteArray& name) {
        st.preparedAs = name;
        st.preparedTypes = std::move(types);
        st.preparedGeneration = link.generation;
        return name;
    };
    if (const auto it = link.prepared.constFind(key); it != link.prepared.constEnd())
        return remember(*it);
    // Names come from a counter that never goes back ("pv1", "pv2", ...), so re-preparing after
    // the cache is dropped never reuses a name the server may still hold.
    const QByteArray name = "pv" + QByteArray::number(++link.named);
    PGresult* r = PQprepare(link.conn, name.constData(), st.sql.constData(), int(types.size()), types.data());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        try {
            raiseServerError(link.conn, r);
        } catch (...) {
            PQclear(r);
            throw;
        }
    }
    PQclear(r);
    link.prepared.insert(key, name);
    return remember(name);
}

void ServerStatement::run()
{
    clearResult();
    const QByteArray name = preparedName(*this);
    const int n = int(params.size());
    std::vector<const char*> values(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0);
    std::vector<int> formats(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const ServerParam& p = params[size_t(i)];
        if (p.null)
            continue;
        values[size_t(i)] = p.bytes.constData();
        lengths[size_t(i)] = int(p.bytes.size());
        formats[size_t(i)] = p.binary ? 1 : 0;
    }
    result
        = PQexecPrepared(link->conn, name.constData(), n, values.data(), lengths.data(), formats.data(), 0);
    ran = true;
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // This state means a table changed under a kept plan. Dropping the cache and raising the
        // generation makes every statement on the link re-prepare under a new name.
        if (state && qstrcmp(state, "0A000") == 0) {
            link->prepared.clear(); // a table changed under a kept statement: prepare afresh next time
            ++link->generation;
        }
        // The statement keeps no failed result; the result is freed before the error goes on.
        PGresult* failed = std::exchange(result, nullptr);
        try {
            raiseServerError(link->conn, failed);
        } catch (...) {
            PQclear(failed);
            throw;
        }
    }
    // PQcmdTuples is empty for commands that count no rows, which reads as 0.
    link->changes = QByteArray(PQcmdTuples(result)).toInt();
    if (!readOnly && status == PGRES_TUPLES_OK && PQntuples(result) > 0)
        link->lastInsertId = QByteArray(PQgetvalue(result, PQntuples(result) - 1, 0)).toLongLong();
}

// After a run the result itself gives the columns. Before a run, the prepared statement is
// described once and kept until the statement is destroyed.
const PGresult* ServerStatement::columns()
{
    if (result)
        return result;
    if (!description) {
        const QByteArray name = preparedName(*this);
        description = PQdescribePrepared(link->conn, name.constData());
        if (PQresultStatus(description) != PGRES_COMMAND_OK) {
            PGresult* failed = std::exchange(description, nullptr);
            try {
                raiseServerError(link->conn, failed);
            } catch (...) {
                PQclear(failed);
                throw;
            }
        }
    }
    return description;
}

Statement::Statement(Database* db, ServerStatementPtr server)
    : db_(db)
    , server_(std::move(server))
{
}

// The statement runs on the first step. The injected write fault is checked only then, and only
// for writes.
bool Statement::nextOnServer()
{
    ServerStatement& s = *server_;
    if (!s.ran) {
        if (!s.readOnly && db_->writeFaultDue())
            throw DbError(kErrInjectedFault, QStringLiteral("Injected write failure"));
        s.run();
    }
    // A write's RETURNING row is the new key, not a row for the caller.
    if (s.readOnly && ++s.row < PQntuples(s.result))
        return true;
    done_ = true;
    return false;
}

} // namespace parvane::db
