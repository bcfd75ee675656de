#pragma once
// The balance cells of a ledger row: the direction "借", "贷" or "平" by the
// base-currency balance, and the two balance amounts (base and transaction
// currency) as the row shows them: as they are for a debit balance, their
// absolute values for a credit balance, empty for a zero balance. Amounts are
// written as the plain text of the number, a zero amount as "0".
#include "platform/db/recordset.h"
#include "platform/decimal/decimal.h"

#include <QString>

namespace qz::ledger {

struct BalanceCells {
    QString direction;
    QString transaction; // transaction-currency balance
    QString base;        // base-currency balance
};

// base decides the direction alone, also for the transaction-currency cell.
BalanceCells balanceCells(const Decimal& base, const Decimal& transaction);

// The plain text of an amount: "1234.5", "-3", "0".
QString amountText(const Decimal& amount);

// |amount|.
Decimal absolute(const Decimal& amount);

// An amount field of a procedure's row (NULL as 0). Throws DbError, naming
// the field, for a value beyond the range of amounts.
Decimal amountField(const db::Recordset& rs, int row, const char* field);

} // namespace qz::ledger
