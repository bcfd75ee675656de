#include "platform/db/readonlyquery.h"
#include "platform/db/connection.h"
#include "platform/db/dblog.h"
#include "platform/db/session.h"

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
        "pg_start_backup", "pg_stop_backup", "pg_advisory_lock", "pg_advisory_xact_lock",
        "pg_advisory_lock_shared", "pg_advisory_xact_lock_shared", "pg_notify", "nextval", "setval",
        // PostgreSQL: functions that run statement text of their own
        "query_to_xml", "query_to_xmlschema", "query_to_xml_and_xmlschema", "cursor_to_xml",
        "cursor_to_xmlschema", "table_to_xml", "table_to_xmlschema", "table_to_xml_and_xmlschema",
        "schema_to_xml", "schema_to_xmlschema", "schema_to_xml_and_xmlschema", "database_to_xml",
        "database_to_xmlschema", "database_to_xml_and_xmlschema",
        // SQLite: code from files
        "load_extension", "fts3_tokenizer",
    };
    return names;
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
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n) {
        if (statement[i].isSpace()) {
            ++i;
        } else if (statement.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (statement.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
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
    const QStringList& refused = refusedFunctions();
    for (const QString& w : s.words)
        if (refused.contains(w))
            return false;
    return true;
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

ReadOnlyQuery::ReadOnlyQuery(ConnectionInfo info, QueryLimits limits) : info_(std::move(info)), limits_(limits) {}

Recordset ReadOnlyQuery::run(const QString& sql) const
{
    if (!isSingleQuery(sql))
        throw notAQuery(sql);
    Connection conn;
    conn.openReadOnly(info_);
    const auto watch = conn.beginReadOnly(qMax(1, limits_.seconds) * 1000);
    try {
        RowReader reader = conn.read(sql);
        Recordset rs(reader.columns(), [&] {
            QVector<ColumnKind> kinds;
            for (int c = 0; c < reader.columnCount(); ++c)
                kinds << reader.kind(c);
            return kinds;
        }());
        const int columns = reader.columnCount();
        while (reader.next()) {
            if (rs.count() >= limits_.maxRows)
                throw QueryRefused(QueryRefusal::TooManyRows,
                                   QStringLiteral("查询结果超过 %1 行。").arg(limits_.maxRows), sql);
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = reader.value(c);
            rs.appendRow(std::move(row));
        }
        return rs;
    } catch (const QueryRefused&) {
        throw;
    } catch (const DbError& e) {
        if (watch->timedOut(e))
            throw QueryRefused(QueryRefusal::TimedOut, QStringLiteral("查询超过 %1 秒，已取消。").arg(limits_.seconds), sql);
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
