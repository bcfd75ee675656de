#pragma once
// Bind and execute on a plain Qt connection: the catalogue work of the
// backends on their short-lived connections (the embedded store's master
// file, PostgreSQL's administration connection). Connection's statements run
// through its Session instead.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace qz::db {

// Runs one statement with its values bound in order, forward-only. Throws
// DbError (logged with the SQL) when it fails.
QSqlQuery runQuery(QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

} // namespace qz::db
