#pragma once
// The libpq results of a PostgreSQL session's parts (the session, its
// cursors, the bulk copies): owned and freed with their holder, the error
// text and state of a failed one, and the results left to read on a
// connection thrown away.
#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <memory>

namespace qz::db::pg {

struct ResultHolder {
    PGresult* r = nullptr;
    ~ResultHolder() { PQclear(r); }
};

struct ResultFreer {
    void operator()(PGresult* r) const { PQclear(r); }
};
using OwnedResult = std::unique_ptr<PGresult, ResultFreer>;

// Reads and frees every result still waiting on the connection.
inline void drain(PGconn* conn)
{
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

// The server's message for a failed result, else the connection's own.
inline QString errorOf(PGconn* conn, const PGresult* r)
{
    QString t = QString::fromUtf8(r ? PQresultErrorMessage(r) : "").trimmed();
    if (t.isEmpty())
        t = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return t;
}

// The SQLSTATE of a failed result; empty when there is none.
inline QByteArray sqlState(const PGresult* r)
{
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QByteArray(s) : QByteArray();
}

// True for a result of a statement that ran (with or without rows).
inline bool succeeded(const PGresult* r)
{
    const auto s = PQresultStatus(r);
    return r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE);
}

} // namespace qz::db::pg
