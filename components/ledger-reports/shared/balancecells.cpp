#include "components/ledger-reports/shared/balancecells.h"

namespace qz::ledger {

namespace {

Decimal absolute(const Decimal& d)
{
    return d.isNegative() ? -d : d;
}

} // namespace

QString amountText(const Decimal& amount)
{
    static const QString zero = QStringLiteral("0");
    return amount.isZero() ? zero : amount.toString();
}

BalanceCells balanceCells(const Decimal& base, const Decimal& transaction)
{
    if (base.isZero())
        return {QStringLiteral("平"), QString(), QString()};
    if (base.isNegative())
        return {QStringLiteral("贷"), amountText(absolute(transaction)), amountText(absolute(base))};
    return {QStringLiteral("借"), amountText(transaction), amountText(base)};
}

} // namespace qz::ledger
