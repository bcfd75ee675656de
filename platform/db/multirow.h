#pragma once
// Statements sent together, and many rows with few statements.
//
// runAll: statements run in order as one round trip on a server.
//
// insertRows: many rows into one table with few statements: "INSERT INTO t (...) VALUES
// (...), (...), ..." a few hundred rows at a time, each chunk one prepared
// statement (the same text for every full chunk), so that a server gets one
// round trip and one statement per chunk rather than per row.
#include "platform/db/connection.h"
#include "platform/db/session.h"

namespace qz::db {

// Runs the steps in order, in one round trip on a server; answers each
// one's rows (an empty set for a step that wants none). The first failure
// throws; no later step has run then.
QVector<Recordset> runAll(Connection& conn, const QVector<Step>& steps);

// Runs a statement whose answer nobody waits for (BEGIN, LOCK TABLE,
// SAVEPOINT, RELEASE SAVEPOINT): on a server it goes with the next one.
void executeLater(Connection& conn, const QString& sql);

// The ids as the one bound value of Backend::idListQuery: "[3,5,8]".
QString idListText(const QVector<qint64>& ids);

// head: "INSERT INTO t (a, b, c) VALUES "; tuple: one row's values with
// "?" for each bound value, e.g. "(?, ?, 0)"; rows: each row's bound values
// in order. Throws DbError.
void insertRows(Connection& conn, const QString& head, const QString& tuple, const QVector<QVariantList>& rows);

} // namespace qz::db
