#pragma once
// The server side of Database, Statement and Row (libpq). Internal to the
// database layer: callers use Database.h only.
#include "core/db/Database.h"

#include <QByteArray>
#include <QHash>
#include <libpq-fe.h>
#include <vector>

namespace parvane::db {

// A statement of the program's SQL as the server speaks it.
struct ServerSql {
    QByteArray sql;
    int parameters = 0;
    bool readOnly = true;
};

// One connection to a server database. Closed Databases hand theirs back to
// a small pool, so the open-work-close habit of the storage code costs no new
// connection (nor new server-side statements) each time.
struct ServerLink {
    PGconn* conn = nullptr;
    QString location;
    qint64 lastInsertId = 0;
    int changes = 0;
    QHash<QByteArray, QByteArray> prepared; // statement text + parameter types -> server-side name
    int named = 0;
    int generation = 0; // counts the times `prepared` was dropped
    // The storage code prepares the same few texts for every test it saves;
    // each is translated once per connection.
    QHash<QString, ServerSql> translated;
    ~ServerLink();
    const ServerSql& translate(const QString& sql);
};

struct ServerParam {
    bool null = true;
    Oid type = 0; // 0: the server infers it from where the value goes
    QByteArray bytes;
    bool binary = false;
};

struct ServerStatement {
    ServerLink* link = nullptr;
    QByteArray sql; // as the server speaks it
    bool readOnly = true;
    std::vector<ServerParam> params;
    PGresult* result = nullptr;
    PGresult* description = nullptr; // columns before the first run
    int row = -1;
    bool ran = false;
    // The server-side name of the last run and the parameter types and link
    // generation it was prepared for: rows written one after another by one
    // statement skip the lookup.
    QByteArray preparedAs;
    std::vector<Oid> preparedTypes;
    int preparedGeneration = -1;
    ~ServerStatement();
    void clearResult();
    // Runs with the current bindings; throws DbError on failure.
    void run();
    const PGresult* columns();
    void bind(int index, Oid type, QByteArray bytes, bool binary = false);
};

// Throws the failure `result` (or the connection's last error) as DbError: a
// lost connection as kErrConnectionLost, lock waits as kErrTableLocked.
[[noreturn]] void raiseServerError(PGconn* conn, const PGresult* result, const QString& context = {});

// Gives a connection back to the pool (or closes it when it is unfit).
void releaseServerLink(ServerLinkPtr link);

} // namespace parvane::db
