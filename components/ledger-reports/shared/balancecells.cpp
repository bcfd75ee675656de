/*
 * Turns balances into the text of a ledger row's cells and reads amounts from result rows. The
 * sign of the base amount picks the direction, and both amounts then follow that choice.
 */
#include "components/ledger-reports/shared/balancecells.h"

#include "platform/db/dberror.h"

namespace qz::ledger {

Decimal absolute(const Decimal& d)
{
    return d.isNegative() ? -d : d;
}

Decimal amountField(const db::Recordset& rs, int row, const char* field)
{
    try {
        return Decimal::fromVariant(rs.value(row, QLatin1String(field)));
    } catch (const DecimalOverflow&) {
        // Rethrown as DbError so that handlers of database errors also catch an overflow.
        throw db::DbError(db::kCommandFailed, QStringLiteral("字段 %1 的数值超出金额的范围。").arg(QLatin1String(field)));
    }
}

QString amountText(const Decimal& amount)
{
    static const QString zero = QStringLiteral("0");
    return amount.isZero() ? zero : amount.toString();
}

BalanceCells balanceCells(const Decimal& base, const Decimal& transaction)
{
    if (base.isZero())
        return {QStringLiteral("平"), QString(), QString()};
    // Base -50 with transaction -7.5 gives "贷", "7.5" and "50".
    if (base.isNegative())
        return {QStringLiteral("贷"), amountText(absolute(transaction)), amountText(absolute(base))};
    // The transaction amount keeps its own sign here: base 50 with transaction -2 shows "-2".
    return {QStringLiteral("借"), amountText(transaction), amountText(base)};
}

} // namespace qz::ledger
