/*
 * Turns the declared length of text columns into an error that names the table and field, by two
 * routes. On one route withLengthChecks adds a CHECK to the DDL whose constraint name carries
 * limit, table and column, and lengthCheckError reads those three back out of the engine's
 * message. On the other, textTooLongError has only the server's text, so it reads the failed
 * statement again, measures the values it writes and names the columns that are too long. Both
 * routes give the state kTextTooLongState, and lengths are counted in characters, not UTF-16
 * units.
 */
#include "platform/db/textlimits.h"
#include "platform/db/dblog.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace qz::db {

namespace {

// The declared length of a text type at the start of a column's definition
// (after its name); -1 for any other type.
int declaredLength(QStringView definition)
{
    // At most nine digits are taken, so toInt cannot overflow. A type without a length, such as
    // TEXT or a bare VARCHAR, does not match and gets no check.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:VARCHAR|CHARACTER\\s+VARYING|NVARCHAR|CHAR|CHARACTER|NCHAR)\\s*\\(\\s*(\\d{1,9})\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(definition.toString());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The constraint's name is the message format that lengthCheckError parses, so the two must change
// together. For tblT, fCode and 4 the result is CONSTRAINT "qz_len 4 tblT fCode" CHECK
// (length(fCode) <= 4). The quotes are needed because the name holds spaces. A NULL passes, since
// a CHECK refuses only what is false.
QString lengthCheck(const QString& table, const QString& column, int n)
{
    return QStringLiteral(" CONSTRAINT \"qz_len %1 %2 %3\" CHECK (length(%3) <= %1)").arg(n).arg(table, column);
}

// The items of a column list: split at the commas outside parentheses and
// quotes.
QStringList topLevelItems(QStringView body)
{
    QStringList out;
    QString cur;
    int depth = 0;
    QChar quote;
    for (const QChar c : body) {
        // A doubled quote closes the quoted part and opens it again at once, so 'a'',b' stays in
        // one piece. In DECIMAL(10,2) the comma is at depth 1 and does not split.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// ---- statements read for their written values ----

struct Token {
    // Characters without a kind of their own become Other, one token each, so the number 12 is two
    // tokens and never yields a length.
    enum Kind { Word, Text, Placeholder, Open, Close, Comma, Equals, Other } kind = Other;
    QString text;   // Word: as written; Text: the literal's characters
    int param = -1; // Placeholder: its index among the statement's
};

// The statement's tokens, outside comments; quoted identifiers count as words.
QVector<Token> tokens(const QString& sql)
{
    QVector<Token> out;
    // Only question marks outside quotes and comments are counted, which keeps each index in step
    // with the list of bound values.
    int params = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is never closed swallows the rest of the statement.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            Token t;
            t.kind = c == QLatin1Char('\'') ? Token::Text : Token::Word;
            // A literal written E'...' may hold escapes this reading does not
            // follow: it tells no length.
            const bool escapes = c == QLatin1Char('\'') && !out.isEmpty() && out.last().kind == Token::Word
                && out.last().text.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0;
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    // A doubled quote stands for one character: 'it''s5' is read as it's5, five
                    // characters.
                    if (i + 1 < n && sql[i + 1] == c) {
                        t.text += c;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += sql[i];
            }
            if (escapes) {
                // The E is dropped so that the literal remains a single token of kind Other, which
                // itemLength answers with -1.
                out.removeLast();
                t.kind = Token::Other;
            }
            out.append(t);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            Token t;
            t.kind = Token::Word;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
                t.text += sql[i++];
            out.append(t);
        } else {
            Token t;
            t.text = c;
            switch (c.unicode()) {
            case '?': t.kind = Token::Placeholder; t.param = params++; break;
            case '(': t.kind = Token::Open; break;
            case ')': t.kind = Token::Close; break;
            case ',': t.kind = Token::Comma; break;
            case '=': t.kind = Token::Equals; break;
            default: break;
            }
            out.append(t);
            ++i;
        }
    }
    return out;
}

// False past the end of the tokens, so callers may probe a position without checking the size
// first.
bool isWord(const QVector<Token>& t, qsizetype at, const char* word)
{
    return at < t.size() && t[at].kind == Token::Word && t[at].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The length of the value one item of a statement writes, when it is a
// bound value or a quoted text alone; -1 otherwise.
qint64 itemLength(const QVector<Token>& t, qsizetype from, qsizetype to, const QVariantList& params)
{
    // An expression has several tokens: upper(?) is four, and its result cannot be measured here.
    if (to - from != 1)
        return -1;
    const Token& only = t[from];
    if (only.kind == Token::Text)
        return characterCount(only.text);
    if (only.kind != Token::Placeholder || only.param >= params.size())
        return -1;
    const QVariant& v = params[only.param];
    // Anything else that converts to text is measured in its text form, so a bound 12 counts two
    // characters.
    if (v.isNull() || v.typeId() == QMetaType::QByteArray || !v.canConvert<QString>())
        return -1;
    return characterCount(v.toString());
}

// The end of the item that begins at `from`: the next comma or closing
// parenthesis outside parentheses, or a word of `stops` outside them.
qsizetype itemEnd(const QVector<Token>& t, qsizetype from, std::initializer_list<const char*> stops = {})
{
    int depth = 0;
    for (qsizetype i = from; i < t.size(); ++i) {
        if (t[i].kind == Token::Open) {
            ++depth;
        } else if (t[i].kind == Token::Close) {
            // At depth 0 this parenthesis closes the list around the item, not one opened inside
            // it. In "upper(?), ?" the first closing parenthesis only brings the depth back to 0,
            // and the item ends at the comma.
            if (depth-- == 0)
                return i;
        } else if (depth == 0 && t[i].kind == Token::Comma) {
            return i;
        } else if (depth == 0) {
            for (const char* s : stops)
                if (isWord(t, i, s))
                    return i;
        }
    }
    return t.size();
}

struct Written {
    QString table;
    QVector<QPair<QString, qint64>> values; // column, length in characters (-1 unknown)
};

// What an INSERT ... (columns) VALUES (...), (...) or an UPDATE ... SET
// writes; nothing for other statements.
Written writtenValues(const QString& sql, const QVariantList& params)
{
    const QVector<Token> t = tokens(sql);
    Written w;
    if (isWord(t, 0, "INSERT") && isWord(t, 1, "INTO") && t.size() > 3 && t[2].kind == Token::Word
        && t[3].kind == Token::Open) {
        w.table = t[2].text;
        QStringList columns;
        qsizetype i = 4;
        for (; i < t.size() && t[i].kind != Token::Close; ++i)
            if (t[i].kind == Token::Word)
                columns << t[i].text;
        // An INSERT that takes its rows from a SELECT ends here with its table known but no
        // values.
        if (!isWord(t, ++i, "VALUES"))
            return w;
        ++i;
        while (i < t.size() && t[i].kind == Token::Open) {
            // Here i stands on the opening parenthesis or on the comma before an item, and each
            // round moves it to that item's end, so the loop always advances. The count c starts
            // again for each tuple: (fId, fCode) VALUES (2, ?), (3, ?) with "ok" and "xxxxx"
            // records fId -1, fCode 2, fId -1, fCode 5.
            for (int c = 0; i < t.size() && t[i].kind != Token::Close; ++c) {
                const qsizetype from = i + 1, to = itemEnd(t, from);
                if (c < columns.size())
                    w.values.append({columns[c], itemLength(t, from, to, params)});
                i = to;
            }
            ++i; // the tuple's closing parenthesis
            if (i < t.size() && t[i].kind == Token::Comma)
                ++i;
        }
    } else if (isWord(t, 0, "UPDATE") && t.size() > 2 && t[1].kind == Token::Word && isWord(t, 2, "SET")) {
        w.table = t[1].text;
        qsizetype i = 3;
        while (i + 1 < t.size() && t[i].kind == Token::Word && t[i + 1].kind == Token::Equals) {
            // The stop words end the last assignment, so that conditions after WHERE are not taken
            // for written values. In SET fCode = 'x', fName = ? WHERE fId = ? only fCode and fName
            // are recorded.
            const qsizetype from = i + 2, to = itemEnd(t, from, {"WHERE", "FROM", "RETURNING"});
            w.values.append({t[i].text, itemLength(t, from, to, params)});
            if (to >= t.size() || t[to].kind != Token::Comma)
                break;
            i = to + 1;
        }
    }
    return w;
}

} // namespace

QString textTooLongText(const QString& table, const QString& columns, int maxChars)
{
    return QStringLiteral("表 %1 的字段 %2 最多只能保存 %3 个字符，输入的内容超过了这个长度，没有保存。")
        .arg(table, columns)
        .arg(maxChars);
}

// A surrogate pair counts once and a lone surrogate counts as one: "账𠀀'A中文" has seven UTF-16 units
// but six characters.
qint64 characterCount(const QString& text)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

// Works on a whole CREATE TABLE or on an ALTER TABLE that adds one column; any other statement
// comes back unchanged.
QString withLengthChecks(const QString& ddl)
{
    // The greedy body runs to the last closing parenthesis, so those of VARCHAR(4) stay inside it.
    // Only a semicolon and blanks may follow.
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+(?:TEMP(?:ORARY)?\\s+)?TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([A-Za-z_][A-Za-z0-9_]*)\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression addColumn(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+ADD\\s+(?:COLUMN\\s+)?([A-Za-z_][A-Za-z0-9_]*)(\\s.*?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columnName(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)"));
    // Table constraints begin with a word that columnName would accept as a column, so they are
    // sorted out first. The word boundary keeps a column such as CheckDate from being skipped.
    static const QRegularExpression constraint(QStringLiteral("^\\s*(?:PRIMARY|UNIQUE|CONSTRAINT|CHECK|FOREIGN)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (const auto m = create.match(ddl); m.hasMatch()) {
        const QString table = m.captured(1);
        QStringList items = topLevelItems(m.capturedView(2));
        bool changed = false;
        for (QString& item : items) {
            const auto name = columnName.match(item);
            if (!name.hasMatch() || constraint.match(item).hasMatch())
                continue;
            const int n = declaredLength(QStringView(item).mid(name.capturedEnd(1)));
            if (n < 0)
                continue;
            item = item.trimmed() + lengthCheck(table, name.captured(1), n);
            changed = true;
        }
        if (!changed)
            return ddl;
        return ddl.left(m.capturedStart(2)) + items.join(QLatin1Char(',')) + ddl.mid(m.capturedEnd(2));
    }
    if (const auto m = addColumn.match(ddl); m.hasMatch()) {
        const int n = declaredLength(m.capturedView(3));
        if (n < 0)
            return ddl;
        // The definition was captured without trailing blanks and semicolon, so the check lands
        // before them.
        return ddl.left(m.capturedEnd(3)) + lengthCheck(m.captured(1), m.captured(2), n) + ddl.mid(m.capturedEnd(3));
    }
    return ddl;
}

// Gives nullopt for any message that does not carry a name built by lengthCheck, so other failures
// are left to the caller.
std::optional<DbError> lengthCheckError(const QString& engineMessage, const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("CHECK constraint failed: qz_len (\\d+) ([A-Za-z_][A-Za-z0-9_]*) ([A-Za-z_][A-Za-z0-9_]*)"));
    const auto m = re.match(engineMessage);
    if (!m.hasMatch())
        return std::nullopt;
    return statementError(textTooLongText(m.captured(2), m.captured(3), m.captured(1).toInt()), sql)
        .withState(kTextTooLongState);
}

// The limit comes from the server's text when it holds a number in parentheses, as in "character
// varying(4)". That alone does not tell the column, so the values read from the statement are
// compared with it.
DbError textTooLongError(const QString& serverText, const QString& sql, const QVariantList& params,
                         const TextLengths& lengths)
{
    static const QRegularExpression declared(QStringLiteral("\\((\\d{1,9})\\)"));
    const auto m = declared.match(serverText);
    const int named = m.hasMatch() ? m.captured(1).toInt() : -1;
    const Written w = writtenValues(sql, params);
    QStringList columns;
    QSet<QString> seen;
    int limit = named;
    bool longer = false;
    // The catalogue is asked only if some measured value could be the culprit: longer than the
    // named limit or, when none is named, of known length at all.
    for (const auto& v : w.values)
        longer = longer || (v.second > named && named >= 0) || (v.second >= 0 && named < 0);
    // The catalogue's lengths tell the column when they can be read.
    const QHash<QString, int> known = longer && lengths ? lengths(w.table) : QHash<QString, int>();
    for (const auto& [column, length] : w.values) {
        // Each column's own length clears those that merely exceed the named limit. With fNumber
        // of length 2 and fName of length 80, "002" is reported but a name of 40 characters is
        // not, though 40 > 2. The lookup is by lower-case name, and a column not found is passed
        // over.
        const int n = known.isEmpty() ? named : known.value(column.toLower(), -1);
        if (n < 0 || length <= n || seen.contains(column.toLower()))
            continue;
        // Several tuples may write the same column too long; it is named once, whatever its case.
        seen.insert(column.toLower());
        columns << column;
        limit = n;
    }
    // Nothing measurable was too long, for example because the value came from upper(?). The
    // server's own text is then passed on in place of a field name.
    if (columns.isEmpty() || limit < 0)
        return statementError(QStringLiteral("输入的内容超过了字段允许的长度，没有保存：%1").arg(serverText), sql)
            .withState(kTextTooLongState);
    return statementError(textTooLongText(w.table, columns.join(QStringLiteral(" 或 ")), limit), sql)
        .withState(kTextTooLongState);
}

} // namespace qz::db
