#pragma once
// The twelve figure columns the two opening-balance grids share, in this
// order: year-to-date debit (quantity, transaction currency, base currency),
// year-to-date credit (the same three), opening balance (quantity, direction,
// transaction currency, base currency), actual profit and loss (transaction
// currency, base currency). The account-level grid has them in columns 3 to
// 14, the item-level grid after its item columns. Position k runs from 1 to
// 12.
#include "database/procedures/accounts/openingset.h"

#include <QString>

namespace qz::voucher::initcols {

inline constexpr int kCount = 12;
inline constexpr int kDirection = 8; // the direction: shown, never stored

// The tblAccountInit field of position k; -1 for the direction.
inline int field(int k)
{
    using namespace database;
    static constexpr int fields[kCount + 1] = {-1,       kQty1,      kYBAmount1, kAmount1, kQty2,
                                               kYBAmount2, kAmount2, kQty,       -1,       kYBAmount,
                                               kAmount,  kSYAmount,  kSYAmount1};
    return k >= 1 && k <= kCount ? fields[k] : -1;
}
inline bool isQuantity(int k) { return k == 1 || k == 4 || k == 7; }
inline bool isTransactionCurrency(int k) { return k == 2 || k == 5 || k == 9; }
inline bool isYearToDate(int k) { return k >= 1 && k <= 6; }
inline bool isProfitAndLoss(int k) { return k == 11 || k == 12; }

// The caption of the upper header row over position k, and the first
// position of its group.
QString groupCaption(int k);
int groupStart(int k);
// The caption of the lower header row.
QString caption(int k);

} // namespace qz::voucher::initcols
