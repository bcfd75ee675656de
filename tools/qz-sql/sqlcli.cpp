/*
 * Turns command-line arguments into options and a connection string, then runs a query text on an
 * open connection and prints the results tab-separated. run() cuts the text with splitQuery() and
 * sends each statement one of three ways: EXEC goes through parseExec() to a procedure call,
 * statements that yield rows are streamed, and the rest are executed without output. Values of
 * both kinds of result pass through formatValue(). Option errors come back as text, while
 * malformed EXEC arguments throw DbError.
 */
#include "tools/qz-sql/sqlcli.h"

#include <QRegularExpression>

namespace qz::sqlcli {

namespace {

// Fills rest with the procedure name and its arguments, and leaves it untouched when the statement
// is no EXEC. A bare EXEC with nothing after it does not match, so run() treats it as an ordinary
// statement.
bool isExec(const QString& stmt, QString* rest)
{
    // The dot must match line breaks too, or an argument list written over several lines would not
    // be recognized.
    static const QRegularExpression re(QStringLiteral("^\\s*(EXEC|EXECUTE)\\s+(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(stmt);
    if (!m.hasMatch())
        return false;
    *rest = m.captured(2).trimmed();
    return true;
}

// Reads "name arg, arg, ..." of an EXEC statement.
void parseExec(const QString& text, QString& name, QVariantList& args)
{
    int i = 0;
    const int n = text.size();
    // The name ends at the first space or comma; what follows is read as arguments.
    while (i < n && !text[i].isSpace() && text[i] != ',')
        name += text[i++];
    auto skipSpace = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    skipSpace();
    // A name alone is a valid call with an empty argument list.
    if (i >= n)
        return;
    while (true) {
        skipSpace();
        // Reached again after each comma, so "p 1," fails here instead of passing one argument.
        if (i >= n)
            throw db::DbError(db::kCommandFailed, QStringLiteral("EXEC 的参数不完整"));
        // An N prefix counts only when a quote follows directly; otherwise the N starts a bare
        // word such as NULL.
        if (text[i] == '\'' || ((text[i] == 'N' || text[i] == 'n') && i + 1 < n && text[i + 1] == '\'')) {
            if (text[i] != '\'')
                ++i;
            ++i;
            QString s;
            bool closed = false;
            while (i < n) {
                if (text[i] == '\'') {
                    // A doubled quote stands for one quote inside the text: 'it''s' becomes it's.
                    if (i + 1 < n && text[i + 1] == '\'') {
                        s += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                s += text[i++];
            }
            if (!closed)
                throw db::DbError(db::kCommandFailed, QStringLiteral("字符串没有结束引号"));
            args << s;
        } else {
            const int start = i;
            while (i < n && text[i] != ',' && !text[i].isSpace())
                ++i;
            const QString tok = text.mid(start, i - start);
            if (tok.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                args << QVariant();
            } else {
                // Whole numbers are tried first, so 21 is passed as a qlonglong and 12.34 as a
                // Decimal. Other bare words are refused, not passed as text.
                bool ok = false;
                const qlonglong v = tok.toLongLong(&ok);
                if (ok) {
                    args << v;
                } else if (auto d = Decimal::parse(tok); d && !tok.contains(',')) {
                    args << QVariant::fromValue(*d);
                } else {
                    throw db::DbError(db::kCommandFailed, QStringLiteral("无法识别的参数 %1").arg(tok));
                }
            }
        }
        skipSpace();
        if (i >= n)
            break;
        if (text[i] != ',')
            throw db::DbError(db::kCommandFailed, QStringLiteral("EXEC 的参数之间应以逗号分隔"));
        ++i;
    }
}

// Prints the rows as they arrive: memory does not grow with their number.
void printRows(db::RowReader& rows, QTextStream& out)
{
    out << rows.columns().join(QLatin1Char('\t')) << '\n';
    QStringList fields;
    while (rows.next()) {
        fields.clear();
        for (int c = 0; c < rows.columnCount(); ++c)
            fields << formatValue(rows.value(c), rows.kind(c));
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
}

// Same layout as printRows(), for the result sets a procedure call hands back complete.
void printRecordset(const db::Recordset& rs, QTextStream& out)
{
    out << rs.columns().join(QLatin1Char('\t')) << '\n';
    for (int r = 0; r < rs.count(); ++r) {
        QStringList fields;
        for (int c = 0; c < rs.columnCount(); ++c)
            fields << formatValue(rs.value(r, c), rs.kind(c));
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
}

// Decides whether run() reads rows or only executes. The leading keyword can be tested directly
// because splitQuery() has already removed "--" comments; RETURNING is looked for anywhere, since
// it stands late in an INSERT, UPDATE or DELETE.
bool returnsRows(const QString& stmt)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(SELECT|WITH|VALUES|PRAGMA|SHOW|EXPLAIN|TABLE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch() || returning.match(stmt).hasMatch();
}

// Normalizes a number held as text, so 12.340000 prints as 12.34. Text that Decimal cannot parse
// is returned unchanged.
QString plainNumber(const QString& text)
{
    if (auto d = Decimal::parse(text))
        return d->toString();
    return text;
}

} // namespace

QString parseOptions(const QStringList& args, Options& o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto value = [&](QString& target) -> bool {
            if (i + 1 >= args.size())
                return false;
            // Advances the loop's own index, so the value is not read as an option next. It is
            // taken as it stands, even if it begins with '-'.
            target = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "-S")
            ok = value(o.server);
        else if (a == "-d")
            ok = value(o.database);
        else if (a == "-U")
            ok = value(o.user);
        else if (a == "-P") {
            ok = value(o.password);
            // Recorded apart from the text, so that an empty -P value still keeps main() from
            // looking for a password elsewhere.
            o.passwordGiven = true;
        }
        else if (a == "-Q" || a == "-q")
            ok = value(o.query);
        else if (a == "-E")
            o.integrated = true;
        else
            return QStringLiteral("未知的选项 %1").arg(a);
        if (!ok)
            return QStringLiteral("选项 %1 缺少值").arg(a);
    }
    if (o.query.isEmpty())
        return QStringLiteral("用法: qz-sql -S 服务器 -d 数据库 [-U 用户 -P 密码 | -E] -Q \"语句\"");
    if (o.integrated && !o.user.isEmpty())
        return QStringLiteral("-E 不能与 -U 同时使用");
    // main() relies on this flag to skip the password lookup, and connectionString() to choose the
    // form without uid and pwd.
    if (o.user.isEmpty())
        o.integrated = true; // no login named: integrated security
    return {};
}

QString connectionString(const Options& o)
{
    if (o.integrated)
        return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;Data Source=%1;Initial Catalog=%2")
            .arg(db::quoteValue(o.server), db::quoteValue(o.database));
    // The arg() overload with several values fills the places in one pass. Chained calls would
    // also replace a "%4" that happens to occur in a password.
    return QStringLiteral("Network Library=dbmssocn;driver={SQL server};server=%1;uid=%2;pwd=%3;database=%4")
        .arg(db::quoteValue(o.server), db::quoteValue(o.user), db::quoteValue(o.password), db::quoteValue(o.database));
}

// Quotes and their content are copied unchanged, "--" comments are dropped, and pieces that are
// blank after trimming are left out. A quote left open takes the rest of the text into its
// statement, where parseExec() reports it for an EXEC.
QStringList splitQuery(const QString& text)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            cur += c;
            // Doubled quotes need no case of their own: in 'it''s; fine' the second quote closes
            // the text and the third reopens it at once, so the ';' stays inside.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            cur += c;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            // The line break stands in for the comment, so the words before and after it do not
            // run together.
            cur += '\n';
        } else if (c == ';') {
            if (!cur.trimmed().isEmpty())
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

QString formatValue(const QVariant& v, db::ColumnKind kind)
{
    // Must come before the type switch: a typed null would otherwise print as 0 or as empty text.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Below this size Decimal rounds away binary noise, so 0.1 + 0.2 prints as 0.3. Larger
        // values are written without a fraction or exponent; NaN fails the comparison and goes
        // that way too.
        if (std::abs(d) < 9.0e12)
            return Decimal::fromDouble(d).toString();
        return plainNumber(QString::number(d, 'f', 0));
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        break;
    }
    if (v.typeId() == QMetaType::fromType<Decimal>().id())
        return v.value<Decimal>().toString();
    // For values that arrive as text the column kind decides: "12.340000" in a Numeric column
    // becomes 12.34, while "0012" in a Text column keeps its zeros.
    const QString s = v.toString();
    if (kind == db::ColumnKind::Numeric || kind == db::ColumnKind::Real || kind == db::ColumnKind::Integer)
        return plainNumber(s);
    if (kind == db::ColumnKind::DateTime) {
        const QDateTime d = db::Recordset::toDateTime(v);
        // Text that does not convert to a date is printed as it came.
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return s;
}

void run(db::Connection& conn, const QString& query, QTextStream& out)
{
    bool first = true;
    // Puts one blank line between printed blocks, across statements as well as within one; there
    // is none before the first.
    auto separate = [&] {
        if (!first)
            out << '\n';
        first = false;
    };
    for (const QString& stmt : splitQuery(query)) {
        QString rest;
        if (isExec(stmt, &rest)) {
            QString name;
            QVariantList args;
            parseExec(rest, name, args);
            // The signature supplies what the result alone does not: whether a return value exists
            // and which parameters are outputs. Without one, only the result sets are printed.
            const db::ProcSignature* sig = db::ProcedureRegistry::global().find(name);
            const db::ProcResult r = conn.call(name, args);
            for (const auto& rs : r.resultSets) {
                separate();
                printRecordset(rs, out);
            }
            if (sig && (sig->hasReturn || !r.outputs.isEmpty()))
                separate();
            if (sig && sig->hasReturn)
                out << "RETURN\t" << (r.returnValue ? QString::number(*r.returnValue) : QStringLiteral("NULL")) << '\n';
            // Outputs follow the order of the signature, not the order in which the procedure set
            // them.
            if (sig)
                for (const auto& p : sig->params)
                    if (p.output)
                        out << p.name << '\t' << formatValue(r.output(p.name)) << '\n';
        } else if (returnsRows(stmt)) {
            // Read before separate(), so a statement that fails here leaves no stray blank line.
            db::RowReader rows = conn.read(stmt);
            separate();
            printRows(rows, out);
        } else {
            conn.execute(stmt);
        }
    }
    // Skipped when a statement throws; main() then flushes the earlier output before it prints the
    // error.
    out.flush();
}

} // namespace qz::sqlcli
