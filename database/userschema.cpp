/*
 * Decides which tables and columns beyond the program's own an account set may hold, and under
 * which names and types. The program's structure is parsed once from the schema's CREATE
 * statements, while the user's is read from tblItemClass and tblTableInfo of the connected set.
 * checkNewClassTable and checkNewFieldColumn throw before an object is made; unaccountedObjects
 * compares a whole set with both structures and collects what fits neither. The maps and sets are
 * keyed in lower case, so a name must be lowered before it is looked up.
 */
#include "database/userschema.h"

#include "database/schema.h"
#include "platform/db/backend.h"

#include <QRegularExpression>

namespace qz::database {

namespace {

struct ProgramSchema {
    QMap<QString, QSet<QString>> tables; // lower case
    QSet<QString> objects;               // tables, views, indexes and functions, lower case
};

// The items of a CREATE TABLE's column list: split at the commas outside
// parentheses and quotes.
QStringList columnItems(const QString& body)
{
    QStringList out;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : body) {
        // A doubled quote inside a literal flips the flag twice and so changes nothing.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        // "a NUMERIC(18,2), b DATE" gives two items: the comma between 18 and 2 is met at depth 1
        // and stays in the first.
        if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

ProgramSchema parseProgramSchema()
{
    // The greedy body runs to the last parenthesis of the statement, over line breaks and inner
    // parentheses. With anything but blanks after that parenthesis the statement does not match,
    // and its table would count as unknown.
    static const QRegularExpression table(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression other(
        QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:UNIQUE\\s+)?(?:VIEW|INDEX|FUNCTION)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // Table constraints stand in the same list as columns, and their first word must not be taken
    // for a column name. The word boundary keeps a name like uniqueNo a column.
    static const QRegularExpression constraint(QStringLiteral("^(PRIMARY|UNIQUE|CONSTRAINT|CHECK|FOREIGN)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression firstWord(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)"));
    ProgramSchema s;
    // Entered by hand, apart from the statements below; without an entry unaccountedObjects would
    // report this table in a set that holds it.
    s.tables.insert(QStringLiteral("qz_schema"), {QStringLiteral("fversion")});
    s.objects.insert(QStringLiteral("qz_schema"));
    for (const QString& stmt : accountSetSchema().ddl) {
        if (const auto m = table.match(stmt); m.hasMatch()) {
            const QString name = m.captured(1).toLower();
            QSet<QString>& columns = s.tables[name];
            for (const QString& item : columnItems(m.captured(2))) {
                const auto w = firstWord.match(item);
                if (w.hasMatch() && !constraint.match(item).hasMatch())
                    columns.insert(w.captured(1).toLower());
            }
            s.objects.insert(name);
        } else if (const auto o = other.match(stmt); o.hasMatch()) {
            s.objects.insert(o.captured(1).toLower());
        }
    }
    return s;
}

const ProgramSchema& programSchema()
{
    // Parsed on the first call and kept until the program ends, so programTables can hand out a
    // reference.
    static const ProgramSchema s = parseProgramSchema();
    return s;
}

// Names the servers and the database layer keep for themselves.
bool isReservedName(const QString& name)
{
    const QString n = name.toLower();
    return n.startsWith(QLatin1String("sqlite_")) || n.startsWith(QLatin1String("pg_"))
        || n.startsWith(QLatin1String("qz_")) || n.startsWith(QLatin1String("_qz_"));
}

// The columns every class table is made with.
const QSet<QString>& baseColumns()
{
    static const QSet<QString> s{QStringLiteral("fitemid"), QStringLiteral("fnumber"), QStringLiteral("fname")};
    return s;
}

} // namespace

bool isUserObjectName(const QString& name)
{
    // PostgreSQL cuts longer identifiers at 63 bytes by default, and two long names could then
    // become one.
    return name.size() <= 63 && db::isPlainIdentifier(name);
}

// Answers a type text built here, not the caller's, or an empty string when the type is not on the
// list. Case and runs of blanks are evened out first; then the whole text has to match, so
// "INTEGER); DROP TABLE tblVoucher; --" fits nothing.
QString userColumnType(const QString& declared)
{
    const QString t = declared.simplified().toUpper();
    static const QRegularExpression varchar(
        QStringLiteral("^(?:VARCHAR|CHARACTER VARYING) ?\\( ?(\\d{1,4}) ?\\)$"));
    static const QRegularExpression numeric(
        QStringLiteral("^(?:NUMERIC|DECIMAL) ?\\( ?(\\d{1,2}) ?(?:, ?(\\d{1,2}) ?)?\\)$"));
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("INT4"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("INT2"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("BIGINT") || t == QLatin1String("INT8"))
        return QStringLiteral("BIGINT");
    if (t == QLatin1String("TIMESTAMP") || t == QLatin1String("TIMESTAMP WITHOUT TIME ZONE"))
        return QStringLiteral("TIMESTAMP");
    if (t == QLatin1String("DATE"))
        return QStringLiteral("DATE");
    if (const auto m = varchar.match(t); m.hasMatch()) {
        // Four digits pass the pattern, so the range is tested here: 4000 is taken, 4001 is not.
        const int n = m.captured(1).toInt();
        if (n >= 1 && n <= 4000)
            return QStringLiteral("VARCHAR(%1)").arg(n);
    }
    if (const auto m = numeric.match(t); m.hasMatch()) {
        const int p = m.captured(1).toInt();
        // A missing scale counts as 0: DECIMAL(18) becomes NUMERIC(18,0).
        const int s = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        if (p >= 1 && p <= 38 && s <= p)
            return QStringLiteral("NUMERIC(%1,%2)").arg(p).arg(s);
    }
    return {};
}

// Throws on the first rule broken and creates nothing. The name rule comes first, so the database
// is asked only about plain names. Names of the program's views, indexes and functions count as
// taken too.
void checkNewClassTable(db::Connection& conn, const QString& table)
{
    if (!isUserObjectName(table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("表名 '%1' 无效。").arg(table));
    if (isReservedName(table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("表名 '%1' 为系统保留，不能使用。").arg(table));
    if (programSchema().objects.contains(table.toLower()) || conn.tableExists(table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("数据库中已存在名为 '%1' 的对象。").arg(table));
}

// Tests both names before it asks the database, and the table's existence before it reads the
// columns. The column's type is not looked at; that is left to userColumnType.
void checkNewFieldColumn(db::Connection& conn, const QString& table, const QString& column)
{
    if (!isUserObjectName(table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("类别表名 '%1' 无效。").arg(table));
    if (!isUserObjectName(column))
        throw db::DbError(db::kCommandFailed, QStringLiteral("字段名 '%1' 无效。").arg(column));
    if (!conn.tableExists(table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("找不到类别表 '%1'。").arg(table));
    for (const db::ColumnDef& c : conn.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("类别表 '%1' 中已有字段 '%2'。").arg(table, column));
}

const QMap<QString, QSet<QString>>& programTables()
{
    return programSchema().tables;
}

// Maps each table the dictionary names to its declared columns. The texts are not held to the name
// rule here and may name program tables such as icitem; unaccountedObjects judges them.
QMap<QString, QSet<QString>> declaredUserObjects(db::Connection& conn)
{
    QMap<QString, QSet<QString>> out;
    if (!conn.tableExists(QStringLiteral("tblItemClass")))
        return out;
    QMap<int, QString> tableOfClass;
    const db::Recordset classes = conn.query(QStringLiteral(
        "SELECT fItemClassId, fItemTable FROM tblItemClass WHERE fItemTable IS NOT NULL AND fItemClassId IS NOT NULL"));
    for (int r = 0; r < classes.count(); ++r) {
        const QString t = classes.text(r, QStringLiteral("fItemTable")).trimmed().toLower();
        if (t.isEmpty())
            continue;
        // If a class id occurs twice, the later row's table gets the fields; the earlier one keeps
        // just its base columns.
        tableOfClass.insert(classes.toInt(r, QStringLiteral("fItemClassId")), t);
        out[t].unite(baseColumns());
    }
    if (!conn.tableExists(QStringLiteral("tblTableInfo")))
        return out;
    const db::Recordset fields = conn.query(QStringLiteral(
        "SELECT fitemclassid, fFieldName FROM tblTableInfo WHERE fFieldName IS NOT NULL AND fitemclassid IS NOT NULL"));
    for (int r = 0; r < fields.count(); ++r) {
        // A field whose class has no table declares nothing.
        const auto it = tableOfClass.constFind(fields.toInt(r, QStringLiteral("fitemclassid")));
        if (it != tableOfClass.cend())
            out[*it].insert(fields.text(r, QStringLiteral("fFieldName")).trimmed().toLower());
    }
    return out;
}

// Maps a lower-case name to the dictionary's own spelling. The first spelling met wins, class
// tables before fields, and the ORDER BY settles which comes first. Names that break the name rule
// are left out.
QHash<QString, QString> userObjectSpellings(db::Connection& conn)
{
    QHash<QString, QString> out;
    auto add = [&](const QString& sql, const QString& column) {
        const db::Recordset rs = conn.query(sql);
        for (int r = 0; r < rs.count(); ++r) {
            const QString name = rs.text(r, column).trimmed();
            if (isUserObjectName(name) && !out.contains(name.toLower()))
                out.insert(name.toLower(), name);
        }
    };
    if (conn.tableExists(QStringLiteral("tblItemClass")))
        add(QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fItemTable IS NOT NULL ORDER BY fItemClassId"),
            QStringLiteral("fItemTable"));
    if (conn.tableExists(QStringLiteral("tblTableInfo")))
        add(QStringLiteral("SELECT fFieldName FROM tblTableInfo WHERE fFieldName IS NOT NULL ORDER BY fitemclassid, finterid"),
            QStringLiteral("fFieldName"));
    return out;
}

// Collects problems instead of throwing, so one call can name several; an empty list means that
// nothing is unaccounted for. The columns of a refused table are not looked at.
QStringList unaccountedObjects(db::Connection& conn)
{
    const QMap<QString, QSet<QString>> declared = declaredUserObjects(conn);
    const QMap<QString, QSet<QString>>& program = programTables();
    QStringList out;
    auto checkColumn = [&](const QString& table, const db::ColumnDef& c, bool declaredColumn) {
        if (!declaredColumn)
            out << QStringLiteral("表 %1 的字段 %2 既不是本程序的字段，也不是账套登记的自定义字段").arg(table, c.name);
        else if (!isUserObjectName(c.name))
            out << QStringLiteral("表 %1 的字段名 %2 无效").arg(table, c.name);
        else if (userColumnType(c.declared).isEmpty())
            out << QStringLiteral("表 %1 的字段 %2 的类型 %3 不在允许的类型之内").arg(table, c.name, c.declared);
    };
    for (const QString& table : conn.tables()) {
        const QString key = table.toLower();
        const auto own = program.constFind(key);
        const auto user = declared.constFind(key);
        if (own == program.cend()) {
            if (user == declared.cend()) {
                out << QStringLiteral("表 %1 既不是本程序的表，也不是账套登记的核算项目类别表").arg(table);
                continue;
            }
            // A declaration alone is not enough. The key is no program table at this point, so
            // objects catches the names of the program's views, indexes and functions.
            if (!isUserObjectName(table) || isReservedName(table) || programSchema().objects.contains(key)) {
                out << QStringLiteral("表名 %1 不能用作核算项目类别表").arg(table);
                continue;
            }
        }
        for (const db::ColumnDef& c : conn.columns(table)) {
            const QString col = c.name.toLower();
            // The program's own columns pass without a look at their type. Another column on a
            // program table must be declared for a class that uses the table, as fExtra on icitem
            // is once class 3 has a field row for it.
            if (own != program.cend() && own->contains(col))
                continue;
            checkColumn(table, c, user != declared.cend() && user->contains(col));
        }
    }
    return out;
}

} // namespace qz::database
