/*
 * Turns report filter choices into short condition texts and turns such texts back into SQL
 * conditions with bound values. A Grammar tokenizes its forms once when built; write fills a
 * form's placeholders, parse matches incoming tokens against the prepared patterns, and
 * sqlConditions joins the SQL of the terms found. The report functions further down pair one
 * shared grammar with a builder for its text. Where a term's SQL needs reshaped values,
 * dailyConditions and voucherConditions write it and leave the remaining terms to sqlConditions.
 * SQL and params grow in step, so the "?" marks and the values must keep the same order.
 */
#include "database/procedures/ledgers/ledgerfilter.h"

namespace qz::database::ledgerfilter {

namespace {

// Only builds the error; the caller throws it. The offset is counted from 0 inside the code and
// shown from 1, with at most 40 characters of the text from that point.
db::DbError refused(const QString& text, qsizetype at)
{
    QString near = text.mid(at, 40);
    if (at + 40 < text.size())
        near += QStringLiteral("…");
    return db::DbError(db::kCommandFailed,
                       QStringLiteral("过滤条件无法识别，查询没有执行（第 %1 个字符起：%2）。").arg(at + 1).arg(near));
}

// The inverse of the literal branch in tokenize: O'Neil is written as 'O''Neil' and read back as
// O'Neil. The two have to change together.
QString quoted(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// ASCII letters only, so a letter of another script outside quotes makes tokenize fail.
bool isWordStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A run of digits compared by value, so "007" and "7" are one number.
QString digitsValue(const QString& digits)
{
    // The last digit stays even when it is zero, so "000" becomes "0" and not an empty text.
    // Comparing the digits as text also means that a long run cannot overflow.
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

} // namespace

// patterns_ runs parallel to forms_: parse uses one index for both, so an entry must be added for
// each form, in the same order.
Grammar::Grammar(std::initializer_list<TermForm> forms) : forms_(forms)
{
    for (const TermForm& f : forms_) {
        bool ok = false;
        qsizetype at = 0;
        // A form's text has to yield at least one token, because parse moves forward by the tokens
        // a pattern consumed.
        patterns_.append(tokenize(f.text, true, &ok, &at));
        Q_ASSERT(ok);
    }
}

// On failure the result is empty, ok stays false and errorAt holds the start of the token that
// could not be read; for an unclosed literal that is its opening quote. Empty or blank text
// succeeds with no tokens.
QVector<Grammar::Token> Grammar::tokenize(const QString& text, bool pattern, bool* ok, qsizetype* errorAt)
{
    QVector<Token> out;
    *ok = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        *errorAt = i;
        // Slots exist only in patterns. In a text to be parsed, "$" outside quotes matches no
        // branch below and is refused.
        if (pattern && c == QLatin1Char('$') && i + 1 < n) {
            const QChar k = text.at(i + 1);
            if (k == QLatin1Char('t'))
                out.append({Token::TextSlot, {}, i});
            else if (k == QLatin1Char('n'))
                out.append({Token::NumberSlot, {}, i});
            else if (k == QLatin1Char('d'))
                out.append({Token::DateSlot, {}, i});
            else
                return {};
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            QString value;
            const qsizetype start = i;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == QLatin1Char('\'')) {
                    // A doubled quote is one quote of the value and the literal goes on; a single
                    // one closes it. 'a''b' gives a'b.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                return {};
            out.append({Token::Text, value, start});
            continue;
        }
        // Digits carry no sign or decimal point: "-5" becomes a symbol and a number, which the
        // NumberSlot case in parse puts together again.
        if (isDigit(c)) {
            const qsizetype start = i;
            while (i < n && isDigit(text.at(i)))
                ++i;
            out.append({Token::Number, text.mid(start, i - start), start});
            continue;
        }
        // A qualified column such as c.fNumber becomes word, symbol, word, so blanks around the
        // dot make no difference when matching.
        if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(text.at(i)))
                ++i;
            out.append({Token::Word, text.mid(start, i - start), start});
            continue;
        }
        // Two-character operators are tried first, otherwise ">=" would split into ">" and "=" and
        // no longer match. Written with a blank between, "> =" does stay two symbols and is
        // refused by a form that has ">=".
        const QString two = text.mid(i, 2);
        if (two == QLatin1String(">=") || two == QLatin1String("<=") || two == QLatin1String("<>")) {
            out.append({Token::Symbol, two, i});
            i += 2;
            continue;
        }
        if (QStringLiteral("=<>()*+-.,").contains(c)) {
            out.append({Token::Symbol, QString(c), i});
            ++i;
            continue;
        }
        return {};
    }
    *ok = true;
    return out;
}

// The first form with the kind wins, so kinds must be unique within one grammar.
const TermForm* Grammar::form(int kind) const
{
    for (const TermForm& f : forms_)
        if (f.kind == kind)
            return &f;
    return nullptr;
}

// Copies the form's text and replaces placeholders from left to right. For kLevels with {1, 3}
// this gives " and (c.fLevel>=1 and c.fLevel<=3)". An unknown kind gives an empty text.
QString Grammar::write(int kind, const QVariantList& values) const
{
    const TermForm* f = form(kind);
    if (!f)
        return {};
    QString out;
    int next = 0;
    const QString& t = f->text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('$') && i + 1 < t.size()) {
            const QChar k = t.at(i + 1);
            // A missing value reads as an invalid QVariant, so $t would be written as '' and $n as
            // 0; callers must pass one value per placeholder.
            const QVariant v = values.value(next++);
            if (k == QLatin1Char('t'))
                out += quoted(v.toString());
            else if (k == QLatin1Char('n'))
                out += QString::number(v.toLongLong());
            else if (k == QLatin1Char('d'))
                out += quoted(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            ++i;
            continue;
        }
        out += t.at(i);
    }
    return out;
}

// Takes terms from the front of the token list until it is used up. Terms may come in any order
// and may repeat; an empty text gives no terms.
QVector<Term> Grammar::parse(const QString& text) const
{
    bool ok = false;
    qsizetype errorAt = 0;
    const QVector<Token> in = tokenize(text, false, &ok, &errorAt);
    if (!ok)
        throw refused(text, errorAt);

    QVector<Term> terms;
    qsizetype pos = 0;
    while (pos < in.size()) {
        bool matched = false;
        // The first form that fits is taken and never reconsidered. If one form's tokens begin
        // another form, the longer one must stand earlier in the grammar.
        for (int f = 0; f < forms_.size() && !matched; ++f) {
            const QVector<Token>& p = patterns_.at(f);
            qsizetype at = pos;
            Term term{forms_.at(f).kind, {}};
            bool fits = true;
            for (const Token& want : p) {
                // The text ended inside this form, as in " and c.fIsLock=", so the form cannot
                // fit.
                if (at >= in.size()) {
                    fits = false;
                    break;
                }
                const Token& got = in.at(at);
                switch (want.kind) {
                case Token::Word:
                    fits = got.kind == Token::Word && got.text.compare(want.text, Qt::CaseInsensitive) == 0;
                    ++at;
                    break;
                case Token::Number:
                    fits = got.kind == Token::Number && digitsValue(got.text) == digitsValue(want.text);
                    ++at;
                    break;
                case Token::Symbol:
                    fits = got.kind == Token::Symbol && got.text == want.text;
                    ++at;
                    break;
                case Token::TextSlot:
                    fits = got.kind == Token::Text;
                    if (fits)
                        term.values.append(got.text);
                    ++at;
                    break;
                case Token::DateSlot: {
                    // The literal must be a real calendar day in exactly this format: '2024-02-30'
                    // is refused here and never reaches the database.
                    const QDate d = QDate::fromString(got.text, QStringLiteral("yyyy-MM-dd"));
                    fits = got.kind == Token::Text && d.isValid();
                    if (fits)
                        term.values.append(d);
                    ++at;
                    break;
                }
                case Token::NumberSlot: {
                    bool negative = false;
                    // The sign is consumed only if a token follows it, which keeps the access to
                    // in.at(at) below within range. A closing "-" is then itself tested as the
                    // number and fails.
                    if (got.kind == Token::Symbol && got.text == QLatin1String("-") && at + 1 < in.size()) {
                        negative = true;
                        ++at;
                    }
                    const Token& digits = in.at(at);
                    bool whole = false;
                    // Digits too large for qint64 leave whole false, so the term is refused and
                    // not cut down to some other number.
                    const qint64 v = digits.text.toLongLong(&whole);
                    fits = digits.kind == Token::Number && whole;
                    if (fits)
                        term.values.append(negative ? -v : v);
                    ++at;
                    break;
                }
                // A quoted literal in a form's own text matches nothing; text values have to go
                // through $t.
                case Token::Text:
                    fits = false;
                    break;
                }
                if (!fits)
                    break;
            }
            // Position and terms change only after the whole form has matched. Values gathered by
            // a failed attempt go away with its local term.
            if (fits) {
                terms.append(term);
                pos = at;
                matched = true;
            }
        }
        // The error points to the start of the term that no form fits, not to the token where a
        // form stopped matching.
        if (!matched)
            throw refused(text, in.at(pos).at);
    }
    return terms;
}

// The result starts with " AND ", so it must follow an existing condition. Terms '101' for
// kCodeFrom and kUnlocked give " AND c.fNumber >= ? AND c.fIsLock = 0" and append "101" to params,
// after whatever it already holds. Terms without SQL are skipped along with their values.
QString Grammar::sqlConditions(const QVector<Term>& terms, QVariantList& params) const
{
    QString out;
    for (const Term& t : terms) {
        const TermForm* f = form(t.kind);
        if (!f || f->sql.isEmpty())
            continue;
        out += QStringLiteral(" AND ") + f->sql;
        params += t.values;
    }
    return out;
}

// codeLevelText writes terms by the plain numbers 1 to 4 for both grammars, so renumbering either
// enum must stop the build here.
static_assert(kCodeFrom == 1 && kCodeTo == 2 && kUnlocked == 3 && kLevels == 4);
static_assert(kBalanceCodeFrom == 1 && kBalanceCodeTo == 2 && kBalanceUnlocked == 3 && kBalanceLevels == 4);

// Built on the first call and then shared by all callers; the language makes that first
// construction thread-safe, and the const methods change nothing afterwards.
const Grammar& accountFilter()
{
    static const Grammar g{
        {kCodeFrom, QStringLiteral(" and (c.fNumber>=$t)"), QStringLiteral("c.fNumber >= ?")},
        {kCodeTo, QStringLiteral(" and (c.fNumber<=$t)"), QStringLiteral("c.fNumber <= ?")},
        {kUnlocked, QStringLiteral(" and c.fIsLock=0 "), QStringLiteral("c.fIsLock = 0")},
        {kLevels, QStringLiteral(" and (c.fLevel>=$n and c.fLevel<=$n)"),
         QStringLiteral("(c.fLevel >= ? AND c.fLevel <= ?)")},
    };
    return g;
}

// sqlConditions adds nothing for this term, so a caller has to look for kWithMovement among the
// parsed terms to apply it.
const Grammar& recordFilter()
{
    static const Grammar g{
        {kWithMovement, QStringLiteral(" and (aa.f2<>0 or aa.f3<>0)"), QString()},
    };
    return g;
}

namespace {

// The code bounds, the lock term and the level range of a grammar whose
// terms 1 to 4 are those four, in that order.
QString codeLevelText(const Grammar& g, const QString& codeFrom, const QString& codeTo, bool withLocked,
                      int levelFrom, int levelTo)
{
    QString out;
    // A bound of blanks alone counts as no bound, and the trimmed code is what gets written.
    if (!codeFrom.trimmed().isEmpty())
        out += g.write(1, {codeFrom.trimmed()});
    if (!codeTo.trimmed().isEmpty())
        out += g.write(2, {codeTo.trimmed()});
    if (!withLocked)
        out += g.write(3);
    // The level range is written unconditionally, so the text is never empty. From " 101 ", no
    // upper code, locked accounts left out and levels 1 to 2, the terms are fNumber>='101',
    // fIsLock=0 and the range; the double blank between the last two is skipped by tokenize.
    out += g.write(4, {levelFrom, levelTo});
    return out;
}

} // namespace

QString accountFilterText(const QString& codeFrom, const QString& codeTo, bool withLocked, int levelFrom,
                          int levelTo)
{
    return codeLevelText(accountFilter(), codeFrom, codeTo, withLocked, levelFrom, levelTo);
}

QString recordFilterText(bool withMovementOnly)
{
    return withMovementOnly ? recordFilter().write(kWithMovement) : QString();
}

// The alias differs on purpose between the two sides: parse matches "b" in the text, while the SQL
// that runs names "c". An account filter text with "c." is therefore refused by this grammar.
const Grammar& balanceFilter()
{
    static const Grammar g{
        {kBalanceCodeFrom, QStringLiteral(" and ( b.fNumber >= $t  ) "), QStringLiteral("c.fNumber >= ?")},
        {kBalanceCodeTo, QStringLiteral(" and ( b.fNumber <= $t  ) "), QStringLiteral("c.fNumber <= ?")},
        {kBalanceUnlocked, QStringLiteral(" and b.fIsLock=0 "), QStringLiteral("c.fIsLock = 0")},
        {kBalanceLevels, QStringLiteral(" and (b.fLevel>=$n and b.fLevel<=$n)"),
         QStringLiteral("(c.fLevel >= ? AND c.fLevel <= ?)")},
    };
    return g;
}

QString balanceFilterText(const QString& codeFrom, const QString& codeTo, bool withLocked, int levelFrom,
                          int levelTo)
{
    return codeLevelText(balanceFilter(), codeFrom, codeTo, withLocked, levelFrom, levelTo);
}

const Grammar& trialBalanceFilter()
{
    static const Grammar g{
        {kTrialUnlocked, QStringLiteral(" and b.fIsLock=0 "), QStringLiteral("c.fIsLock = 0")},
        {kTrialLeaves, QStringLiteral(" and b.fdetail=1 "), QStringLiteral("c.fDetail = 1")},
        {kTrialLevelTo, QStringLiteral(" and b.fLevel<=$n"), QStringLiteral("c.fLevel <= ?")},
    };
    return g;
}

// Exactly one of the leaf term and the level term is written; levelTo has no effect when
// leavesOnly is set.
QString trialBalanceFilterText(bool withLocked, bool leavesOnly, int levelTo)
{
    const Grammar& g = trialBalanceFilter();
    QString out;
    if (!withLocked)
        out += g.write(kTrialUnlocked);
    out += leavesOnly ? g.write(kTrialLeaves) : g.write(kTrialLevelTo, {levelTo});
    return out;
}

// The code bounds leave their SQL empty because one "?" per placeholder would not do:
// dailyConditions binds three values for the two written ones.
const Grammar& dailyFilter()
{
    static const Grammar g{
        {kDailyCodeFrom, QStringLiteral(" and ( b.fNumber >= $t or b.fNumber like $t) "), QString()},
        {kDailyCodeTo, QStringLiteral(" and ( b.fNumber <= $t or b.fNumber like $t) "), QString()},
        {kDailyUnlocked, QStringLiteral(" and b.fIsLock=0 "), QStringLiteral("c.fIsLock = 0")},
        {kDailyLevels, QStringLiteral(" and (b.fLevel>=$n and b.fLevel<=$n)"),
         QStringLiteral("(c.fLevel >= ? AND c.fLevel <= ?)")},
        {kDailyWithMovement, QStringLiteral(" and (A.fJF2<>0 or A.fDF2<>0) "), QString()},
    };
    return g;
}

QString dailyFilterText(const QString& codeFrom, const QString& codeTo, bool withLocked, int levelFrom, int levelTo,
                        bool withMovementOnly)
{
    const Grammar& g = dailyFilter();
    QString out;
    const QString from = codeFrom.trimmed(), to = codeTo.trimmed();
    // One bound fills both placeholders: "1002" is written as >= '1002' and like '1002%'.
    if (!from.isEmpty())
        out += g.write(kDailyCodeFrom, {from, from + QLatin1Char('%')});
    // Without the prefix half, the upper bound "1002" would drop its sub-account "100201", which
    // sorts after it.
    if (!to.isEmpty())
        out += g.write(kDailyCodeTo, {to, to + QLatin1Char('%')});
    if (!withLocked)
        out += g.write(kDailyUnlocked);
    out += g.write(kDailyLevels, {levelFrom, levelTo});
    if (withMovementOnly)
        out += g.write(kDailyWithMovement);
    return out;
}

// Goes term by term, not with one sqlConditions call for the whole list, so that conditions and
// values stay in the same order when bounds and other terms mix.
QString dailyConditions(const QVector<Term>& terms, QVariantList& params)
{
    const Grammar& g = dailyFilter();
    QString out;
    for (const Term& t : terms) {
        if (t.kind != kDailyCodeFrom && t.kind != kDailyCodeTo) {
            out += g.sqlConditions({t}, params);
            continue;
        }
        // The bound, and the codes that begin with it: the pattern's text
        // up to its closing "%" is taken as a plain prefix.
        const QString bound = t.values.value(0).toString();
        QString prefix = t.values.value(1).toString();
        if (prefix.endsWith(QLatin1Char('%')))
            prefix.chop(1);
        // The values follow the "?" marks: bound, prefix length, prefix. For '1002' and '1002%'
        // they are "1002", 4 and "1002", and "100201" passes since its first four characters equal
        // the prefix.
        out += t.kind == kDailyCodeFrom ? QStringLiteral(" AND (c.fNumber >= ? OR substr(c.fNumber, 1, ?) = ?)")
                                        : QStringLiteral(" AND (c.fNumber <= ? OR substr(c.fNumber, 1, ?) = ?)");
        params << bound << qlonglong(prefix.size()) << prefix;
    }
    return out;
}

// Only the posted term has SQL here. A new term with an empty SQL text needs its own branch in
// voucherConditions, or it would be accepted by parse and then have no effect.
const Grammar& voucherFilter()
{
    static const Grammar g{
        {kKeyFrom, QStringLiteral(" and a.fYear*100+a.fPeriod>=$n"), QString()},
        {kKeyTo, QStringLiteral(" and a.fYear*100+a.fPeriod<=$n"), QString()},
        {kDateFrom, QStringLiteral(" and a.fdate>=$d"), QString()},
        {kDateTo, QStringLiteral(" and a.fdate<=$d"), QString()},
        {kPostedOnly, QStringLiteral(" and a.fposted=1"), QStringLiteral("a.fPosted = 1")},
    };
    return g;
}

// Both bounds are inclusive and are written even when equal: 202403 to 202403 selects one period.
QString voucherFilterText(int firstKey, int lastKey, bool includeUnposted)
{
    const Grammar& g = voucherFilter();
    QString out = g.write(kKeyFrom, {firstKey}) + g.write(kKeyTo, {lastKey});
    if (!includeUnposted)
        out += g.write(kPostedOnly);
    return out;
}

// Both dates must be valid. An invalid one is written as '', which parse refuses.
QString voucherFilterText(const QDate& from, const QDate& to, bool includeUnposted)
{
    const Grammar& g = voucherFilter();
    QString out = g.write(kDateFrom, {from}) + g.write(kDateTo, {to}) + QLatin1Char(' ');
    if (!includeUnposted)
        out += g.write(kPostedOnly);
    return out;
}

QString voucherConditions(const QVector<Term>& terms, QVariantList& params)
{
    // Adds the posted condition, which binds no values, so the values appended in the loop line up
    // with the "?" marks written there.
    QString sql = voucherFilter().sqlConditions(terms, params);
    for (const Term& t : terms) {
        if (t.kind == kKeyFrom || t.kind == kKeyTo) {
            // A period runs from 1 to at most 99 within its year, so a key
            // compares as its year, then its period: conditions on the
            // columns themselves, whose spread the server's planner knows
            // (of an expression of them it knows nothing, and reckons a
            // range of keys at a small part of the vouchers).
            const qint64 key = t.values.value(0).toLongLong();
            // Rounds down for negative keys too, where plain division would round towards zero, so
            // the period stays within 0 to 99. 202403 gives year 2024 and period 3; -1 gives year
            // -1 and period 99.
            const qint64 year = key >= 0 ? key / 100 : -((-key + 99) / 100);
            const qint64 period = key - year * 100;
            // From key 202403 this reads: a later year than 2024, or 2024 itself with period 3 or
            // above. The year is bound twice, once for each comparison.
            sql += t.kind == kKeyFrom ? QStringLiteral(" AND (a.fYear > ? OR (a.fYear = ? AND a.fPeriod >= ?))")
                                      : QStringLiteral(" AND (a.fYear < ? OR (a.fYear = ? AND a.fPeriod <= ?))");
            params << year << year << period;
            continue;
        }
        // The days written as text, so that a stored date with or without
        // a time of day compares alike on both stores.
        const QDate day = t.values.value(0).toDate();
        // A posted term also gets this far, with no date value, and matches neither branch; its
        // condition was added before the loop.
        if (t.kind == kDateFrom) {
            sql += QStringLiteral(" AND a.fDate >= ?");
            params << day.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (t.kind == kDateTo) {
            // The upper bound is the next day, exclusive. For 2024-03-31 it is < '2024-04-01',
            // which keeps a voucher stored as '2024-03-31 18:00:00'; as text that value sorts
            // after '2024-03-31', so "<=" would lose it.
            sql += QStringLiteral(" AND a.fDate < ?");
            params << day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    return sql;
}

} // namespace qz::database::ledgerfilter
