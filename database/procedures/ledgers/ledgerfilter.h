#pragma once
// Filter fragments of the ledger reports: the short condition texts a
// report's filter window writes and hands to its server procedure as a text
// parameter (" and (c.fNumber>='101') and c.fIsLock=0 ...").
//
// A procedure never splices such a text into a statement. Both sides use one
// definition, a Grammar: a list of term forms, each with the text the filter
// window writes and the SQL condition the procedure runs with the term's
// values bound. The window writes a term with write(); the procedure reads
// the text back with parse(), which accepts only a run of the grammar's
// terms (blanks and letter case free, no length limit) and refuses anything
// else before a statement runs.
//
// In a form's written text "$t" stands for a text literal (single quotes, a
// quote inside doubled), "$n" for a whole number and "$d" for a date literal
// ('yyyy-MM-dd'); its SQL condition holds one "?" per placeholder, in order.
// The reports of the library each add the forms they write: the grammars
// below are those of the general and the detail ledger.
#include "platform/db/dberror.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <initializer_list>

namespace qz::database::ledgerfilter {

struct TermForm {
    int kind = 0;
    QString text; // as written, with $t / $n / $d
    QString sql;  // the condition it stands for, one ? per placeholder; empty: the procedure tests it itself
};

// One term read back: its form's kind and its values in placeholder order
// (QString for $t, qint64 for $n, QDate for $d).
struct Term {
    int kind = 0;
    QVariantList values;
};

class Grammar {
public:
    Grammar(std::initializer_list<TermForm> forms);

    // The written text of one term; values in placeholder order.
    QString write(int kind, const QVariantList& values = {}) const;
    // The terms of a fragment, in the order they stand. Throws DbError (and
    // runs nothing) when the text is not a run of the grammar's terms.
    QVector<Term> parse(const QString& text) const;
    // " AND cond" for every term that has an SQL condition, values appended
    // to params in order.
    QString sqlConditions(const QVector<Term>& terms, QVariantList& params) const;
    const TermForm* form(int kind) const;

private:
    struct Token {
        enum Kind { Word, Number, Text, Symbol, TextSlot, NumberSlot, DateSlot } kind;
        QString text;
        qsizetype at = 0; // where it starts in the text
    };
    static QVector<Token> tokenize(const QString& text, bool pattern, bool* ok, qsizetype* errorAt);
    QVector<TermForm> forms_;
    QVector<QVector<Token>> patterns_;
};

// ---- the general ledger ----

// The account filter: tblAccount is "c" in the procedures' statements.
enum AccountTerm { kCodeFrom = 1, kCodeTo, kUnlocked, kLevels };
const Grammar& accountFilter();

// The record filter of the general ledger's final select ("aa").
enum RecordTerm { kWithMovement = 1 };
const Grammar& recordFilter();

// The filter window's account filter text: the code bounds (trimmed; empty
// means no bound), " and c.fIsLock=0 " unless locked accounts are wanted,
// and the level range, in that order.
QString accountFilterText(const QString& codeFrom, const QString& codeTo, bool withLocked, int levelFrom,
                          int levelTo);
// The record filter text: " and (aa.f2<>0 or aa.f3<>0)" when records without
// debit and credit in the period are left out, else empty.
QString recordFilterText(bool withMovementOnly);

// ---- the account balance sheet ----

// The balance sheet's account filter, tblAccount "b" in its text: the code
// bounds " and ( b.fNumber >= '1002'  ) ", " and b.fIsLock=0 " and the level
// range. The conditions run on the chart aliased "c" (periodsums.h).
enum BalanceTerm { kBalanceCodeFrom = 1, kBalanceCodeTo, kBalanceUnlocked, kBalanceLevels };
const Grammar& balanceFilter();

// The balance sheet filter window's text: the code bounds (trimmed; empty
// means no bound), " and b.fIsLock=0 " unless disabled accounts are wanted,
// the level range, in that order.
QString balanceFilterText(const QString& codeFrom, const QString& codeTo, bool withLocked, int levelFrom,
                          int levelTo);

// ---- the trial balance ----

// The trial balance's account filter, tblAccount "b" in its text:
// " and b.fIsLock=0 ", " and b.fdetail=1 " (leaf accounts only) and
// " and b.fLevel<=n".
enum TrialBalanceTerm { kTrialUnlocked = 1, kTrialLeaves, kTrialLevelTo };
const Grammar& trialBalanceFilter();

// The trial balance filter window's text: " and b.fIsLock=0 " unless
// disabled accounts are wanted, then the leaf term or the level bound.
QString trialBalanceFilterText(bool withLocked, bool leavesOnly, int levelTo);

// ---- the daily account report ----

// The daily report's filter, tblAccount "b" and the row's own figures "A"
// in its text: the code bounds, each taking also the codes that begin with
// the bound (" and ( b.fNumber >= '1002' or b.fNumber like '1002%') "),
// " and b.fIsLock=0 ", the level range and " and (A.fJF2<>0 or A.fDF2<>0) ".
// A bound's "begins with" is a prefix comparison, never a pattern: its SQL
// is written by codePrefixCondition. The movement term has no SQL: the
// procedure tests each row itself.
enum DailyTerm { kDailyCodeFrom = 1, kDailyCodeTo, kDailyUnlocked, kDailyLevels, kDailyWithMovement };
const Grammar& dailyFilter();

// The daily report filter window's text.
QString dailyFilterText(const QString& codeFrom, const QString& codeTo, bool withLocked, int levelFrom, int levelTo,
                        bool withMovementOnly);

// " AND cond" for every term of the daily filter but the movement term, the
// code bounds as "(c.fNumber >= ? OR substr(c.fNumber, 1, ?) = ?)" (and
// "<="), values appended to params.
QString dailyConditions(const QVector<Term>& terms, QVariantList& params);

// ---- the detail ledger ----

// The voucher filter of the detail ledger's lines: tblVoucher is "a". The
// period keys (year * 100 + period) compare as year, then period; the date
// bounds compare whole days, whatever time of day a voucher date holds. The
// key and date terms carry no SQL of their own: voucherConditions writes
// their conditions.
enum VoucherTerm { kKeyFrom = 1, kKeyTo, kDateFrom, kDateTo, kPostedOnly };
const Grammar& voucherFilter();

// The filter text of a period range (keys year * 100 + period) or of a date
// range, followed by " and a.fposted=1" unless unposted vouchers count.
QString voucherFilterText(int firstKey, int lastKey, bool includeUnposted);
QString voucherFilterText(const QDate& from, const QDate& to, bool includeUnposted);

// The SQL conditions of a voucher filter read back (" AND ..."), values
// appended to params: the grammar's own, then the key bounds on the year
// and period columns, and the date bounds as whole days, from the first
// day's start to the start of the day after the last.
QString voucherConditions(const QVector<Term>& terms, QVariantList& params);

} // namespace qz::database::ledgerfilter
