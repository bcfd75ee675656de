#pragma once
// The length rule of text columns, the same on both backends: a text longer
// than its column's declared VARCHAR(n) or CHAR(n), counted in characters, is
// refused at the write with a message that names the table and the field, and
// nothing of the statement is stored.
//
// PostgreSQL refuses such a text by itself (SQLSTATE 22001) without naming
// the column; its session names it from the statement and its values. The
// embedded store keeps whatever it is given, so every column of a declared
// length gets a CHECK of its own when it is made (withLengthChecks), whose
// failure names the column; its session reports that as the same error.
#include "platform/db/dberror.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

namespace qz::db {

// The state both sessions give a text refused for its length.
inline constexpr char kTextTooLongState[] = "22001";

// The message of a text refused for its length (columns: one name, or
// several that may be at fault, joined by "或").
QString textTooLongText(const QString& table, const QString& columns, int maxChars);

// The length of a text as the servers count it: characters (code points).
qint64 characterCount(const QString& text);

// ---- the embedded store ----

// The DDL with a named CHECK on the length of every column declared
// VARCHAR(n), CHARACTER VARYING(n) or CHAR(n): CREATE TABLE and ALTER TABLE
// ... ADD COLUMN; any other statement comes back unchanged.
QString withLengthChecks(const QString& ddl);

// The error for an engine's message that one of those checks failed
// ("CHECK constraint failed: <name>"); nothing for any other message.
std::optional<DbError> lengthCheckError(const QString& engineMessage, const QString& sql);

// ---- a server's refusal explained ----

// The declared lengths of a table's VARCHAR(n) and CHAR(n) columns, by
// lower-case column name; empty when they cannot be read.
using TextLengths = std::function<QHash<QString, int>(const QString& table)>;

// The error for a server's refusal of a too long text: the column of the
// statement's table whose value, bound or quoted, is longer than its declared
// length (the columns, when more than one is); the server's text with the
// rule's words when the statement does not tell (INSERT ... SELECT, a value
// made by an expression). Without the lengths, a value longer than the
// length the server's text names ("character varying(50)") counts.
DbError textTooLongError(const QString& serverText, const QString& sql, const QVariantList& params,
                         const TextLengths& lengths);

} // namespace qz::db
