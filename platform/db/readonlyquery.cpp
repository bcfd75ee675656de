#include "platform/db/readonlyquery.h"
#include "platform/db/connection.h"
#include "platform/db/dblog.h"
#include "platform/db/reportpasswords.h"
#include "platform/db/session.h"

#include <optional>

namespace qz::db {

namespace {

// Functions of the servers that read or write files, reach other databases
// or change the session (its role, its settings), or run statement text of
// their own; a report's query has no use for them.
const QStringList& refusedFunctions()
{
    static const QStringList names = {
        // PostgreSQL: server files and programs
        "pg_read_file", "pg_read_binary_file", "pg_stat_file", "pg_ls_dir", "pg_ls_logdir", "pg_ls_waldir",
        "pg_ls_tmpdir", "pg_ls_archive_statusdir", "pg_ls_logicalsnapdir", "pg_ls_logicalmapdir",
        "pg_ls_replslotdir", "pg_file_write", "pg_file_rename", "pg_file_unlink", "pg_file_sync", "pg_logdir_ls",
        "lo_import", "lo_export", "lo_from_bytea", "lo_put", "lo_create", "lo_unlink", "lo_open", "lo_get",
        "lo_creat", "lo_truncate",
        // PostgreSQL: other databases and servers
        "dblink", "dblink_exec", "dblink_connect", "dblink_connect_u", "dblink_send_query", "postgres_fdw_handler",
        // PostgreSQL: the session, other sessions and the server
        "set_config", "pg_terminate_backend", "pg_cancel_backend", "pg_reload_conf", "pg_rotate_logfile",
        "pg_promote", "pg_switch_wal", "pg_create_restore_point", "pg_backup_start", "pg_backup_stop",
        "pg_start_backup", "pg_stop_backup", "pg_notify", "pg_logical_emit_message", "nextval", "setval",
        // PostgreSQL: functions that run statement text of their own
        "query_to_xml", "query_to_xmlschema", "query_to_xml_and_xmlschema", "cursor_to_xml",
        "cursor_to_xmlschema", "table_to_xml", "table_to_xmlschema", "table_to_xml_and_xmlschema",
        "schema_to_xml", "schema_to_xmlschema", "schema_to_xml_and_xmlschema", "database_to_xml",
        "database_to_xmlschema", "database_to_xml_and_xmlschema", "ts_stat", "ts_rewrite",
        // SQLite: code from files
        "load_extension", "fts3_tokenizer",
    };
    return names;
}

// Families of such functions, by the beginning of their names: the
// advisory locks, and the functions of the extension that reaches other
// servers.
const QStringList& refusedPrefixes()
{
    static const QStringList prefixes = {"pg_advisory_", "pg_try_advisory_", "dblink"};
    return prefixes;
}

bool refusedName(const QString& word)
{
    if (refusedFunctions().contains(word))
        return true;
    for (const QString& p : refusedPrefixes())
        if (word.startsWith(p))
            return true;
    return false;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// One reading of a text: the dialects differ in E'' literals with backslash
// escapes and $tag$ quotes (a server's) and in neither (the embedded
// store's). A text counts as one query only when both readings agree.
struct Reading {
    bool serverQuotes = false;
};

struct Scan {
    QStringList statements;
    QStringList words; // words and quoted names outside literals and comments, lower case
    bool ok = true;
};

// Blanks and comments from i on; answers where they end (n when a comment
// does not).
qsizetype skipBlanks(const QString& t, qsizetype i)
{
    const qsizetype n = t.size();
    while (i < n) {
        if (t[i].isSpace()) {
            ++i;
        } else if (t.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = t.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (t.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = t.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// The name a U&"..." identifier stands for: \XXXX and \+XXXXXX are
// characters by their code, the escape character twice is itself (the
// escape character is '\', or the one a UESCAPE 'c' after the name gives).
// Nothing when an escape is malformed.
std::optional<QString> decodeUnicodeName(const QString& raw, QChar escape)
{
    QString out;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (raw[i] != escape) {
            out += raw[i];
            continue;
        }
        if (i + 1 < n && raw[i + 1] == escape) {
            out += escape;
            ++i;
            continue;
        }
        const bool longForm = i + 1 < n && raw[i + 1] == QLatin1Char('+');
        const qsizetype digits = longForm ? 6 : 4;
        const qsizetype from = i + (longForm ? 2 : 1);
        if (from + digits > n)
            return std::nullopt;
        bool ok = false;
        const uint code = raw.mid(from, digits).toUInt(&ok, 16);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        const char32_t point = code;
        out += QString::fromUcs4(&point, 1);
        i = from + digits - 1;
    }
    return out;
}

Scan scan(const QString& t, Reading r)
{
    Scan out;
    QString current;
    bool content = false; // the current statement holds more than blanks and comments
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto flush = [&] {
        if (content)
            out.statements << current;
        current.clear();
        content = false;
    };
    while (i < n) {
        const QChar c = t[i];
        if (c == QLatin1Char('-') && i + 1 < n && t[i + 1] == QLatin1Char('-')) {
            const qsizetype end = t.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            current += t.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && t[i + 1] == QLatin1Char('*')) {
            // PostgreSQL nests block comments, SQLite does not: a text whose
            // comments nest is refused rather than read one way.
            const qsizetype end = t.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                out.ok = false;
                return out;
            }
            const QString body = t.mid(i + 2, end - i - 2);
            if (body.contains(QStringLiteral("/*"))) {
                out.ok = false;
                return out;
            }
            current += t.mid(i, end + 2 - i);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            const bool backslashes = r.serverQuotes && i > 0 && (t[i - 1] == QLatin1Char('E') || t[i - 1] == QLatin1Char('e'))
                                     && (i < 2 || !isWordChar(t[i - 2]));
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n) {
                    out.ok = false;
                    return out;
                }
                if (backslashes && t[j] == QLatin1Char('\\')) {
                    ++j;
                    continue;
                }
                if (t[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && t[j + 1] == QLatin1Char('\'')) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            current += t.mid(i, j + 1 - i);
            content = true;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            QString name;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n) {
                    out.ok = false;
                    return out;
                }
                if (t[j] == c) {
                    if (j + 1 < n && t[j + 1] == c) {
                        name += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                name += t[j];
            }
            // U&"..." (the U not ending a longer word): a name written with
            // escapes, and perhaps an escape character of its own after it.
            const bool unicode = c == QLatin1Char('"') && i >= 2 && t[i - 1] == QLatin1Char('&')
                                 && (t[i - 2] == QLatin1Char('u') || t[i - 2] == QLatin1Char('U'))
                                 && (i < 3 || !isWordChar(t[i - 3]));
            if (unicode) {
                QChar escape = QLatin1Char('\\');
                const qsizetype after = skipBlanks(t, j + 1);
                if (t.mid(after, 7).compare(QLatin1String("uescape"), Qt::CaseInsensitive) == 0
                    && (after + 7 >= t.size() || !isWordChar(t[after + 7]))) {
                    const qsizetype q = skipBlanks(t, after + 7);
                    if (q + 2 >= t.size() || t[q] != QLatin1Char('\'') || t[q + 2] != QLatin1Char('\'')) {
                        out.ok = false;
                        return out;
                    }
                    escape = t[q + 1];
                }
                const std::optional<QString> decoded = decodeUnicodeName(name, escape);
                if (!decoded) {
                    out.ok = false;
                    return out;
                }
                name = *decoded;
            }
            out.words << name.toLower();
            current += t.mid(i, j + 1 - i);
            content = true;
            i = j + 1;
            continue;
        }
        if (r.serverQuotes && c == QLatin1Char('$') && (i == 0 || !isWordChar(t[i - 1]))) {
            // $tag$ ... $tag$ (a tag of letters, digits and '_', not starting with a digit)
            qsizetype j = i + 1;
            while (j < n && (t[j].isLetterOrNumber() || t[j] == QLatin1Char('_')))
                ++j;
            const bool tagged = j < n && t[j] == QLatin1Char('$') && !(j > i + 1 && t[i + 1].isDigit());
            if (tagged) {
                const QString tag = t.mid(i, j + 1 - i);
                const qsizetype end = t.indexOf(tag, j + 1);
                if (end < 0) {
                    out.ok = false;
                    return out;
                }
                current += t.mid(i, end + tag.size() - i);
                content = true;
                i = end + tag.size();
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && isWordChar(t[j]))
                ++j;
            out.words << t.mid(i, j - i).toLower();
            current += t.mid(i, j - i);
            content = true;
            i = j;
            continue;
        }
        if (!c.isSpace())
            content = true;
        current += c;
        ++i;
    }
    flush();
    return out;
}

// The first word of a statement after blanks and comments.
QString firstWord(const QString& statement)
{
    const qsizetype i = skipBlanks(statement, 0);
    const qsizetype n = statement.size();
    qsizetype j = i;
    while (j < n && (statement[j].isLetter() || statement[j] == QLatin1Char('_')))
        ++j;
    return statement.mid(i, j - i).toLower();
}

bool oneQueryIn(const QString& text, Reading r)
{
    const Scan s = scan(text, r);
    if (!s.ok || s.statements.size() != 1)
        return false;
    const QString first = firstWord(s.statements.first());
    if (first != QLatin1String("select") && first != QLatin1String("with"))
        return false;
    for (const QString& w : s.words)
        if (refusedName(w))
            return false;
    return true;
}

// The room a value of the result takes.
qint64 cellBytes(const QVariant& v)
{
    qint64 n = qint64(sizeof(QVariant));
    if (v.typeId() == QMetaType::QString)
        n += qint64(static_cast<const QString*>(v.constData())->size()) * qint64(sizeof(QChar));
    else if (v.typeId() == QMetaType::QByteArray)
        n += static_cast<const QByteArray*>(v.constData())->size();
    return n;
}

QString megabytes(qint64 bytes)
{
    constexpr qint64 mb = qint64(1) << 20;
    return bytes % mb == 0 ? QString::number(bytes / mb) : QString::number(double(bytes) / double(mb), 'f', 2);
}

QueryRefused notAQuery(const QString& sql)
{
    return QueryRefused(QueryRefusal::NotAQuery, QStringLiteral("只能运行一条查询语句。"), sql);
}

} // namespace

bool splitSqlText(const QString& text, QStringList* statements)
{
    const Scan s = scan(text, Reading{true});
    if (statements)
        *statements = s.statements;
    return s.ok;
}

bool isSingleQuery(const QString& text)
{
    return oneQueryIn(text, Reading{true}) && oneQueryIn(text, Reading{false});
}

ReadOnlyQuery::ReadOnlyQuery(ConnectionInfo info, QueryLimits limits, ReportPasswords* passwords)
    : info_(std::move(info)), limits_(limits), passwords_(passwords)
{
}

Recordset ReadOnlyQuery::run(const QString& sql) const
{
    if (!isSingleQuery(sql))
        throw notAQuery(sql);
    const qint64 budget = qMax<qint64>(1, limits_.maxBytes);
    Connection conn;
    conn.openReadOnly(info_, passwords_ ? *passwords_ : memoryReportPasswords());
    const auto watch = conn.beginReadOnly(qMax(1, limits_.seconds) * 1000, budget);
    const auto tooLarge = [&] {
        return QueryRefused(QueryRefusal::TooLarge, QStringLiteral("查询结果超过 %1 MB。").arg(megabytes(budget)), sql);
    };
    try {
        RowReader reader = conn.read(sql);
        Recordset rs(reader.columns(), [&] {
            QVector<ColumnKind> kinds;
            for (int c = 0; c < reader.columnCount(); ++c)
                kinds << reader.kind(c);
            return kinds;
        }());
        const int columns = reader.columnCount();
        qint64 held = 0;
        while (reader.next()) {
            if (rs.count() >= limits_.maxRows) {
                reader.cancel();
                throw QueryRefused(QueryRefusal::TooManyRows,
                                   QStringLiteral("查询结果超过 %1 行。").arg(limits_.maxRows), sql);
            }
            // What the engine holds for the row is weighed before it is
            // read, what it takes once read after.
            qint64 incoming = 0;
            for (int c = 0; c < columns; ++c)
                incoming += reader.valueBytes(c);
            if (held + incoming > budget) {
                reader.cancel();
                throw tooLarge();
            }
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) {
                row[c] = reader.value(c);
                held += cellBytes(row[c]);
            }
            if (held > budget) {
                reader.cancel();
                throw tooLarge();
            }
            rs.appendRow(std::move(row));
        }
        return rs;
    } catch (const QueryRefused&) {
        throw;
    } catch (const DbError& e) {
        if (watch->timedOut(e))
            throw QueryRefused(QueryRefusal::TimedOut, QStringLiteral("查询超过 %1 秒，已取消。").arg(limits_.seconds), sql);
        if (watch->tooLarge(e))
            throw tooLarge();
        if (watch->refused(e))
            throw QueryRefused(QueryRefusal::NotAQuery, e.text(), sql);
        throw;
    }
}

void ensureReportRole(Connection& conn)
{
    try {
        conn.ensureReadOnlyRole();
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "report role not made:" << e.text();
    }
}

} // namespace qz::db
