#pragma once
// What the procedures of the accounting-item ledgers share: the item
// combinations that hold an item, the quantity of a voucher line in its
// account's unit, the ancestor test on account codes, and the filter texts
// their windows hand over.
//
// - A combination (tblItemDetailV.fDetailId) holds an item when it has a row
//   with the item (and, where asked, the item's class); combination 0 holds
//   nothing.
// - A line's quantity converts into the account's unit as the quantity times
//   the account unit's factor over the line unit's factor, rounded to six
//   places as posting rounds it. Where a unit is missing or a factor is 0 the
//   reports know no quantity (NULL); posting keeps such a quantity as it
//   stands (keepUnconverted).
// - An account is an ancestor of another when its code followed by "."
//   begins the other's code, compared as text: codes may hold "_" or "%".
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/db/procedures.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace qz::database::itemledgers {

// The SQL of the ids of the combinations holding itemId (of classId, when
// given): "SELECT ... fDetailId FROM tblItemDetailV ...", its values appended
// to params.
QString combinationsHolding(std::optional<qint64> classId, qint64 itemId, QVariantList& params);

// The SQL expression of a line's quantity in its account's unit. qty: the
// line's quantity column; accountFactor and lineFactor: the fXS columns of
// the two units (NULL when the unit is missing).
enum class MissingUnit { Null, KeepUnconverted };
QString convertedQuantity(const QString& qty, const QString& accountFactor, const QString& lineFactor,
                          MissingUnit missing = MissingUnit::Null);

// Whether ancestor's code followed by "." begins code.
bool isAncestorCode(const QString& ancestor, const QString& code);
// The same as an SQL condition on two code columns or expressions.
QString ancestorCondition(const QString& ancestorCode, const QString& code);

// Registers a read-only report procedure of the account set (no write
// transaction around the call) with its input parameters, by name.
void addReportProcedure(const QString& name, std::initializer_list<const char*> params, db::ProcFunction fn);
// One read statement as the procedure's one record set.
db::ProcResult recordSetOf(db::Connection& conn, const QString& sql, const QVariantList& params);

// The ten figures of the item balance and item detail procedures, in the
// base (f) and transaction (fY) currency: fJ1/fYJ1 opening balance, fJ2/fD2
// and fYJ2/fYD2 the period's debit and credit, fJ3/fD3 and fYJ3/fYD3 the
// year's. The select list of them for the voucher lines of alias e (an
// unposted line: no opening, the period's amounts also the year's, the
// transaction amount on the side of its base amount), for the balance rows
// of alias b, and their sums over a set holding them.
QString unpostedLineFigures();
QString balanceRowFigures();
QString figureSums(const QString& alias = {});

// ---- the item general ledger ----

// Its account filter, on the procedure's account code column
// fAccountIdNumber: the lower and the upper code bound.
enum ItemLedgerTerm { kAccountFrom = 1, kAccountTo };
const ledgerfilter::Grammar& itemLedgerFilter();

// The filter window's text: the trimmed bounds, an empty one left out.
QString itemLedgerFilterText(const QString& codeFrom, const QString& codeTo);

// ---- the item balance sheet ----

// Its filter: the movement test per combination (period debit or credit not
// 0), and the item-code bounds "not below the code or beginning with it" and
// "not above the code or beginning with it", begins-with a plain prefix test
// (a "_" or "%" in a code is a character). The procedure writes the
// conditions of all three itself.
enum ItemBalanceTerm { kWithMovement = 1, kItemFrom, kItemTo };
const ledgerfilter::Grammar& itemBalanceFilter();

// The filter window's text: the movement test when asked, then the trimmed
// bounds, an empty one left out.
QString itemBalanceFilterText(bool withMovementOnly, const QString& itemFrom, const QString& itemTo);

// ---- the item detail report ----

// Its account filter, on the procedure's account table b: the lower and the
// upper code bound.
enum ItemDetailTerm { kDetailAccountFrom = 1, kDetailAccountTo };
const ledgerfilter::Grammar& itemDetailFilter();

// The filter window's text: the trimmed bounds, an empty one left out.
QString itemDetailFilterText(const QString& codeFrom, const QString& codeTo);

} // namespace qz::database::itemledgers
