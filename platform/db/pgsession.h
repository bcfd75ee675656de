#pragma once
// The session of a PostgreSQL server: libpq on the handle of an open
// connection. Statements with parameters are prepared once on the server and
// kept by SQL text; rows stream in libpq's single-row mode; backups copy rows
// with COPY in its text format (pgsessioncopy.h). Parameters and result
// values cross in text form (pgsessionvalues.h).
#include "platform/db/session.h"

typedef struct pg_conn PGconn;

namespace qz::db {

std::unique_ptr<Session> makePgSession(PGconn* conn);

} // namespace qz::db
