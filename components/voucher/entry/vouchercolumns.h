#pragma once
// The columns of the voucher form's entry grid, which every routine of the
// form addresses by number; the totals strip under it numbers alike.
namespace qz::voucher {

// Columns of the voucher grid (and of its totals strip).
enum VoucherColumn : int {
    kColRowHeader = 0, // row number; stored id: the line id of a saved line
    kColExp = 1,       // "摘要"
    kColAccount = 2,   // "科目", lookup kind 8
    kColCurrency = 3,  // "币别", lookup kind 10
    kColRate = 4,      // "汇率"
    kColAmountFor = 5, // "原币金额": the amount in the line's currency
    kColUnit = 6,      // "单位", lookup kind 7
    kColPrice = 7,     // "单价"
    kColQty = 8,       // "数量"
    kColDebit = 9,     // "借方"
    kColCredit = 10,   // "贷方"
    kColUnitGroup = 11,
    kColCash = 12,
    kColBank = 13,
    kColClassNames = 14,
    kColClassIds = 15,
    kColItemIds = 16,
    kColItemCodes = 17,
    kColItemTexts = 18,
    kColSettleId = 19,
    kColSettleNo = 20,
    kColDetailId = 21,
    kColDC = 22,
};
inline constexpr int kVoucherGridColumns = 22;

} // namespace qz::voucher
