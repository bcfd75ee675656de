// The account figure of the formula function Acct:
//
// sp_WQ_AcctProc (@strSql, @fField, @fCurrencyNumber, @fYear, @fPeriod1, @fPeriod2)
//     @strSql is the account selector as the formula writes it: pieces
//     joined by "|", the account piece first, then pairs of an item-class
//     name and an item-code piece. A code piece is a range "low:high" (text
//     after a second ":" is ignored, "*" means itself), a pattern in which
//     each "*" stands for one character, or a plain code. Accounts match on
//     tblAccount.fNumber; item codes on the fNumber of the class's own table
//     (tblItemClass.fItemTable), or of the class's rows of tblItem when the
//     class names no table. Every piece reaches the statement as a bound
//     value; a "_" or "%" typed in a code is that character.
//     @fField names a fetch key of tblSelfReportFieldKey, @fCurrencyNumber a
//     currency code (empty: every currency in base-currency amounts); keys,
//     codes and class names match without regard to letter case and are
//     never trimmed. An empty year or period is the current one (settings
//     53 and 54).
//
//     RETURN 1 with one result set, one row, the column f: the figure by the
//     key's rule; RETURN -1 and no result set for a currency or key that is
//     not there, a class table that is no plain name of a table with the
//     columns fitemid and fnumber, a key expression made of anything but the
//     columns of a, d and e, numbers, + - * / ( ), ABS, CASE WHEN ... THEN
//     ... ELSE ... END and comparisons, or a year or period that is no whole
//     number. A statement the server refuses is a database error: inside a
//     caller's transaction it is taken back to a savepoint first, so the
//     transaction stays usable. Only reads.
//
// Each balance row's figure is rounded to six places and the rows are
// summed exactly (Decimal).
#include "common/itemfilter.h"
#include "database/systeminfo.h"
#include "platform/db/backend.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/decimal/decimal.h"

#include <QSet>

namespace qz::database {

namespace {

db::ProcResult refused()
{
    db::ProcResult r;
    r.returnValue = -1;
    return r;
}

QString textArg(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::fromType<Decimal>().id())
        return v.value<Decimal>().toString();
    return v.toString();
}

// ---- the key's expression ----

// The figure columns each alias may name.
const QHash<QString, QStringList>& figureColumns()
{
    static const QHash<QString, QStringList> columns{
        {QStringLiteral("a"),
         {QStringLiteral("fBegBal"), QStringLiteral("fInAmount"), QStringLiteral("fOutAmount"),
          QStringLiteral("fYearInAmount"), QStringLiteral("fYearOutAmount"), QStringLiteral("fEndBal"),
          QStringLiteral("fBegBalYB"), QStringLiteral("fInAmountYB"), QStringLiteral("fOutAmountYB"),
          QStringLiteral("fYearInAmountYB"), QStringLiteral("fYearOutAmountYB"), QStringLiteral("fEndBalYB")}},
        {QStringLiteral("d"),
         {QStringLiteral("fBeginQty"), QStringLiteral("fInQty"), QStringLiteral("fOutQty"), QStringLiteral("fYearInQty"),
          QStringLiteral("fYearOutQty"), QStringLiteral("fEndQty")}},
        {QStringLiteral("e"),
         {QStringLiteral("fAmount"), QStringLiteral("fYBAmount"), QStringLiteral("fYearAmount"),
          QStringLiteral("fYearYBAmount")}},
    };
    return columns;
}

// Reads a key expression and writes it again from its tokens, so that the
// statement holds nothing but what the grammar allows.
class KeyExpression {
public:
    explicit KeyExpression(const QString& text) : s_(text) {}

    // The expression as it goes into the statement; nothing when refused.
    std::optional<QString> check()
    {
        try {
            next();
            expr();
            if (tok_.kind != Tok::End)
                throw Refused{};
        } catch (const Refused&) {
            return std::nullopt;
        }
        return out_.join(QLatin1Char(' '));
    }
    // The aliases the expression reads ("a", "d", "e").
    const QSet<QString>& aliases() const { return aliases_; }

private:
    struct Refused {};
    enum class Tok { End, Number, Word, Symbol };
    struct Token {
        Tok kind = Tok::End;
        QString text;
    };

    void next()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
        tok_ = Token{};
        if (pos_ >= s_.size())
            return;
        const QChar c = s_[pos_];
        const qsizetype start = pos_;
        if (c.isDigit() && c.unicode() < 128) {
            while (pos_ < s_.size() && s_[pos_].unicode() < 128 && s_[pos_].isDigit())
                ++pos_;
            if (pos_ < s_.size() && s_[pos_] == u'.') {
                ++pos_;
                const qsizetype frac = pos_;
                while (pos_ < s_.size() && s_[pos_].unicode() < 128 && s_[pos_].isDigit())
                    ++pos_;
                if (pos_ == frac)
                    throw Refused{};
            }
            tok_ = {Tok::Number, s_.mid(start, pos_ - start)};
            return;
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_') {
            while (pos_ < s_.size() && ((s_[pos_] >= u'a' && s_[pos_] <= u'z') || (s_[pos_] >= u'A' && s_[pos_] <= u'Z')
                                        || (s_[pos_] >= u'0' && s_[pos_] <= u'9') || s_[pos_] == u'_'))
                ++pos_;
            tok_ = {Tok::Word, s_.mid(start, pos_ - start)};
            return;
        }
        static const QString two[] = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                      QStringLiteral("!=")};
        for (const QString& t : two)
            if (QStringView(s_).mid(pos_, 2) == t) {
                pos_ += 2;
                tok_ = {Tok::Symbol, t};
                return;
            }
        if (QStringLiteral("+-*/()=<>.").contains(c)) {
            ++pos_;
            tok_ = {Tok::Symbol, QString(c)};
            return;
        }
        throw Refused{};
    }

    bool isSymbol(const char* s) const { return tok_.kind == Tok::Symbol && tok_.text == QLatin1String(s); }
    bool isWord(const char* w) const
    {
        return tok_.kind == Tok::Word && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expectSymbol(const char* s)
    {
        if (!isSymbol(s))
            throw Refused{};
        out_ << QString::fromLatin1(s);
        next();
    }
    void expectWord(const char* w)
    {
        if (!isWord(w))
            throw Refused{};
        out_ << QString::fromLatin1(w);
        next();
    }

    void deeper()
    {
        if (++depth_ > 100)
            throw Refused{};
    }

    void expr()
    {
        deeper();
        term();
        while (isSymbol("+") || isSymbol("-")) {
            out_ << tok_.text;
            next();
            term();
        }
        --depth_;
    }

    // A quotient is written so that both servers divide alike: never as
    // whole numbers, and NULL (the row adds nothing) for a zero divisor.
    void term()
    {
        factor();
        while (isSymbol("*") || isSymbol("/")) {
            const bool divide = isSymbol("/");
            out_ << (divide ? QStringLiteral("* 1.0 / NULLIF(") : tok_.text);
            next();
            factor();
            if (divide)
                out_ << QStringLiteral(", 0)");
        }
    }

    void factor()
    {
        deeper();
        if (isSymbol("+") || isSymbol("-")) {
            out_ << tok_.text;
            next();
            factor();
        } else if (tok_.kind == Tok::Number) {
            out_ << tok_.text;
            next();
        } else if (isSymbol("(")) {
            expectSymbol("(");
            expr();
            expectSymbol(")");
        } else if (isWord("ABS")) {
            expectWord("ABS");
            expectSymbol("(");
            expr();
            expectSymbol(")");
        } else if (isWord("CASE")) {
            expectWord("CASE");
            if (!isWord("WHEN"))
                throw Refused{};
            while (isWord("WHEN")) {
                expectWord("WHEN");
                comparison();
                expectWord("THEN");
                expr();
            }
            if (isWord("ELSE")) {
                expectWord("ELSE");
                expr();
            }
            expectWord("END");
        } else if (tok_.kind == Tok::Word) {
            column();
        } else {
            throw Refused{};
        }
        --depth_;
    }

    void comparison()
    {
        expr();
        static const char* const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char* op : ops)
            if (isSymbol(op)) {
                out_ << (tok_.text == QLatin1String("!=") ? QStringLiteral("<>") : tok_.text);
                next();
                expr();
                return;
            }
        throw Refused{};
    }

    void column()
    {
        const QString alias = tok_.text.toLower();
        const auto cols = figureColumns().constFind(alias);
        if (cols == figureColumns().constEnd())
            throw Refused{};
        next();
        if (!isSymbol("."))
            throw Refused{};
        next();
        if (tok_.kind != Tok::Word)
            throw Refused{};
        for (const QString& c : *cols)
            if (c.compare(tok_.text, Qt::CaseInsensitive) == 0) {
                out_ << alias + QLatin1Char('.') + c;
                aliases_.insert(alias);
                next();
                return;
            }
        throw Refused{};
    }

    const QString& s_;
    qsizetype pos_ = 0;
    Token tok_;
    QStringList out_;
    QSet<QString> aliases_;
    int depth_ = 0;
};

// ---- the selector ----

struct Conditions {
    QStringList text;
    QVariantList params;
};

// The condition of one code piece on a code column: a range, a pattern or a
// plain code, letter case ignored.
void codeCondition(const QString& column, const QString& piece, Conditions& c)
{
    if (piece.contains(QLatin1Char(':'))) {
        const QStringList ends = piece.split(QLatin1Char(':'));
        c.text << QStringLiteral("lower(%1) >= lower(?) AND lower(%1) <= lower(?)").arg(column);
        c.params << ends.value(0) << ends.value(1);
    } else if (piece.contains(QLatin1Char('*'))) {
        c.text << QStringLiteral("lower(%1) LIKE lower(?) ESCAPE '!'").arg(column);
        c.params << common::escapeLike(piece).replace(QLatin1Char('*'), QLatin1Char('_'));
    } else {
        c.text << QStringLiteral("lower(%1) = lower(?)").arg(column);
        c.params << piece;
    }
}

// The table an item-code piece of a class is matched in. Nothing when the
// class names a table that may not be read.
struct ItemSource {
    QString table;      // empty: tblItem rows of the class
    qint64 classId = 0;
};

std::optional<ItemSource> itemSource(db::Connection& conn, qint64 classId, const QString& named)
{
    const QString table = named.trimmed();
    if (table.isEmpty())
        return ItemSource{QString(), classId};
    if (table.size() > 63 || !db::isPlainIdentifier(table) || !conn.tableExists(table))
        return std::nullopt;
    bool id = false, number = false;
    for (const db::ColumnDef& col : conn.columns(table)) {
        id = id || col.name.compare(QLatin1String("fitemid"), Qt::CaseInsensitive) == 0;
        number = number || col.name.compare(QLatin1String("fnumber"), Qt::CaseInsensitive) == 0;
    }
    if (!id || !number)
        return std::nullopt;
    return ItemSource{table, classId};
}

// The conditions of the selector; nothing when a class table may not be read.
std::optional<Conditions> selectorConditions(db::Connection& conn, const QString& selector)
{
    Conditions c;
    const QStringList pieces = selector.split(QLatin1Char('|'));
    if (!pieces[0].isEmpty())
        codeCondition(QStringLiteral("b.fNumber"), pieces[0], c);
    if (pieces.size() == 1)
        return c;
    c.text << QStringLiteral("a.fDetailId <> 0");
    for (int i = 1; i < pieces.size(); i += 2) {
        const QString code = pieces.value(i + 1);
        if (code.isEmpty())
            continue;
        const db::Recordset cls = conn.query(
            QStringLiteral("SELECT fItemClassId, fItemTable FROM tblItemClass WHERE lower(fItemName) = lower(?) "
                           "ORDER BY fItemClassId LIMIT 1"),
            {pieces[i]});
        if (cls.isEmpty())
            continue;
        const std::optional<ItemSource> src = itemSource(conn, cls.toInt64(0, QStringLiteral("fItemClassId")),
                                                         cls.text(0, QStringLiteral("fItemTable")));
        if (!src)
            return std::nullopt;
        Conditions items;
        if (src->table.isEmpty()) {
            items.text << QStringLiteral("t.fItemClassId = ?");
            items.params << src->classId;
        }
        codeCondition(QStringLiteral("t.fNumber"), code, items);
        c.text << QStringLiteral("EXISTS (SELECT 1 FROM tblItemDetailV v WHERE v.fDetailId = a.fDetailId AND v.fItemId IN "
                                 "(SELECT t.fItemId FROM %1 t WHERE %2))")
                      .arg(src->table.isEmpty() ? QStringLiteral("tblItem") : src->table,
                           items.text.join(QStringLiteral(" AND ")));
        c.params << items.params;
    }
    return c;
}

// ---- the procedure ----

// A year or period: the current one when empty, else its whole number.
std::optional<qint64> periodArg(const QString& text, const std::function<qint64()>& current)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return current();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Keys whose figure follows each account's own side.
bool followsAccountSide(const QString& key)
{
    for (const char* k : {"C", "Y", "TC", "TY", "QC", "QY"})
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

db::ProcResult acctProc(db::Connection& conn, const QVariantList& in)
{
    const QString selector = textArg(in.value(0));
    const QString key = textArg(in.value(1));
    const QString currencyCode = textArg(in.value(2));

    std::optional<QMap<int, QString>> settings;
    auto current = [&](int code) {
        return [&, code]() -> qint64 {
            if (!settings)
                settings = readSettings(conn, {sysinfo::kCurrentYear, sysinfo::kCurrentPeriod});
            return settingNumber(settings->value(code));
        };
    };
    const std::optional<qint64> year = periodArg(textArg(in.value(3)), current(sysinfo::kCurrentYear));
    const std::optional<qint64> period1 = periodArg(textArg(in.value(4)), current(sysinfo::kCurrentPeriod));
    const std::optional<qint64> period2 = periodArg(textArg(in.value(5)), current(sysinfo::kCurrentPeriod));
    if (!year || !period1 || !period2)
        return refused();

    qint64 currency = 0;
    if (!currencyCode.isEmpty()) {
        const db::Recordset rs = conn.query(
            QStringLiteral("SELECT fItemId FROM tblCurrency WHERE lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"),
            {currencyCode});
        if (rs.isEmpty() || rs.isNull(0, QStringLiteral("fItemId")) || rs.toInt64(0, QStringLiteral("fItemId")) == 0)
            return refused();
        currency = rs.toInt64(0, QStringLiteral("fItemId"));
    }

    const db::Recordset keyRow = conn.query(
        QStringLiteral("SELECT fKey, fSQL1, fSQL2, fDC FROM tblSelfReportFieldKey WHERE lower(fKey) = lower(?) "
                       "ORDER BY noid LIMIT 1"),
        {key});
    if (keyRow.isEmpty())
        return refused();
    const QString storedKey = keyRow.text(0, QStringLiteral("fKey"));
    const int rule = keyRow.isNull(0, QStringLiteral("fDC")) ? 0 : keyRow.toInt(0, QStringLiteral("fDC"));
    KeyExpression expression(
        keyRow.text(0, currency == 0 || currency == 1 ? QStringLiteral("fSQL1") : QStringLiteral("fSQL2")));
    const std::optional<QString> figure = expression.check();
    if (!figure)
        return refused();

    std::optional<Conditions> where = selectorConditions(conn, selector);
    if (!where)
        return refused();
    if (currency != 0) {
        where->text << QStringLiteral("a.fCurrencyId = ?");
        where->params << currency;
    }
    where->text << QStringLiteral("a.fYear = ?") << QStringLiteral("a.fPeriod >= ?") << QStringLiteral("a.fPeriod <= ?");
    where->params << *year << *period1 << *period2;

    // With an account piece only rows of a matching account count: the
    // join to the chart needs no outer rows then.
    const bool anyAccount = selector.section(QLatin1Char('|'), 0, 0).isEmpty();
    QString sql = QStringLiteral("SELECT %1 AS f, b.fDC AS fdc FROM tblAccountBal a "
                                 "%2 JOIN tblAccount b ON a.fAccountId = b.fItemId")
                      .arg(*figure, anyAccount ? QStringLiteral("LEFT") : QStringLiteral("INNER"));
    for (const QString& alias : {QStringLiteral("d"), QStringLiteral("e")})
        if (expression.aliases().contains(alias))
            sql += QStringLiteral(" LEFT JOIN %1 %2 ON %2.fAccountId = a.fAccountId AND %2.fYear = a.fYear "
                                  "AND %2.fPeriod = a.fPeriod AND %2.fDetailId = a.fDetailId "
                                  "AND %2.fCurrencyId = a.fCurrencyId")
                       .arg(alias == QLatin1String("d") ? QStringLiteral("tblQtyBalance")
                                                        : QStringLiteral("tblProfitAndLoss"),
                            alias);
    sql += QStringLiteral(" WHERE ") + where->text.join(QStringLiteral(" AND "));

    // Inside a caller's transaction a failed statement must not end it.
    const bool guarded = conn.inTransaction();
    db::Recordset rows;
    try {
        if (guarded)
            conn.execute(QStringLiteral("SAVEPOINT qz_acct"));
        rows = conn.query(sql, where->params);
        if (guarded)
            conn.execute(QStringLiteral("RELEASE SAVEPOINT qz_acct"));
    } catch (const db::DbError&) {
        // A failed read of the books is an error, not a figure of 0: the
        // caller's transaction stays usable, and the error goes to the caller.
        if (guarded) {
            try {
                conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT qz_acct"));
                conn.execute(QStringLiteral("RELEASE SAVEPOINT qz_acct"));
            } catch (const db::DbError&) {
            }
        }
        throw;
    }

    Decimal value;
    try {
        const bool bySide = followsAccountSide(storedKey);
        for (int r = 0; r < rows.count(); ++r) {
            if (rows.isNull(r, QStringLiteral("f")))
                continue;
            const Decimal f = rows.toDecimal(r, QStringLiteral("f"));
            const bool credit = !rows.isNull(r, QStringLiteral("fdc")) && rows.toInt(r, QStringLiteral("fdc")) == -1;
            value += bySide && credit ? -f : f;
        }
    } catch (const DecimalOverflow&) {
        return refused();
    }

    Decimal answer;
    switch (rule) {
    case 1: answer = value.isNegative() ? Decimal() : value; break;
    case -1: answer = value.isNegative() || value.isZero() ? -value : Decimal(); break;
    case 0:
    case 2: answer = value.isNegative() ? -value : value; break;
    case 3: answer = value; break;
    default: {
        db::ProcResult r;
        r.returnValue = 1;
        return r;
    }
    }
    db::Recordset out(QStringList{QStringLiteral("f")}, {db::ColumnKind::Numeric});
    out.appendRow({QVariant::fromValue(answer)});
    db::ProcResult r;
    r.returnValue = 1;
    r.resultSets.append(out);
    return r;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    db::ProcedureRegistry::global().add({QStringLiteral("sp_WQ_AcctProc"),
                                         {in("@strSql"), in("@fField"), in("@fCurrencyNumber"), in("@fYear"),
                                          in("@fPeriod1"), in("@fPeriod2")},
                                         true, db::ProcScope::AccountSet, false},
                                        acctProc);
    return true;
}();

} // namespace

} // namespace qz::database
