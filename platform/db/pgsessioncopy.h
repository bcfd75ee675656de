#pragma once
// The bulk copies of a PostgreSQL session, for backups and restores: a
// table's rows read with COPY ... TO STDOUT and written with COPY ... FROM
// STDIN, both in COPY's text format, in storage form (cells.h).
#include "platform/db/backend.h"
#include "platform/db/cells.h"

#include <QString>
#include <QVector>
#include <memory>

typedef struct pg_conn PGconn;

namespace qz::db::pg {

// Sends every row of the table, for the given columns, to the sink. The
// connection has nothing else under way. Throws DbError.
void copyRowsOut(PGconn* conn, const QString& table, const QVector<ColumnDef>& columns, RowSink& sink);

// Starts a copy into the table's given columns and answers the writer of its
// rows; until the writer has finished or gone, the connection runs nothing
// else. Throws DbError.
std::unique_ptr<RowLoader> copyRowsIn(PGconn* conn, const QString& table, const QVector<ColumnDef>& columns);

} // namespace qz::db::pg
