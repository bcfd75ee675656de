#pragma once
// Caller keys: the short texts a caller hands to a component's entry method
// and that the method compares, exactly, with its own fixed value. A method
// that takes two keys opens its window when either key matches. Callers and
// components share these constants; several methods share one value.

namespace qz::callerkeys {

// Voucher library (vouchers, posting, period end, chart of accounts,
// currencies, voucher words, explanations, template vouchers, transfers,
// opening balances). Methods with two keys match on either of them.
inline constexpr const char kVoucher1[] = "QZCW-VCH-2.2-A";
inline constexpr const char kVoucher2[] = "QZCW-VCH-2.2-B";

// Ledger-report library: one key for the general and the detail ledger
// (report1, report2), one for the accounting-item balance sheet and detail
// report (hsxmBal, hsxmDetail), one for each other report method.
inline constexpr const char kLedger[] = "QZCW-LDG-2.2";
inline constexpr const char kLedgerAccountBalance[] = "QZCW-LDG-BAL-2.2"; // report8
inline constexpr const char kLedgerDaily[] = "QZCW-LDG-DAY-2.2";          // report10
inline constexpr const char kLedgerQuantitySum[] = "QZCW-LDG-QTS-2.2";    // report4
inline constexpr const char kLedgerQuantityDetail[] = "QZCW-LDG-QTD-2.2"; // report5
inline constexpr const char kLedgerItemSum[] = "QZCW-LDG-ITS-2.2";        // report6
inline constexpr const char kLedgerMultiColumn[] = "QZCW-LDG-MUL-2.2";    // report3
inline constexpr const char kLedgerVoucherSum[] = "QZCW-LDG-VSM-2.2";     // voucherSum
inline constexpr const char kLedgerTrialBalance[] = "QZCW-LDG-TRI-2.2";   // sxBalance
inline constexpr const char kLedgerItems[] = "QZCW-LDG-ITM-2.2";          // hsxmBal, hsxmDetail
inline constexpr const char kLedgerAdjustRate[] = "QZCW-LDG-ADJ-2.2";     // adjustRateHistory

// Basic-information library: one key for each of its five entry methods.
inline constexpr const char kBasicInfoItems[] = "QZCW-BAS-ITM-2.2";     // clsBasicInfo.mainInterface
inline constexpr const char kBasicInfoUnits[] = "QZCW-BAS-UNT-2.2";     // clsUnit.mainInterface
inline constexpr const char kBasicInfoData[] = "QZCW-BAS-JCZL-2.2";     // clsJCZL.mainInterface
inline constexpr const char kBasicInfoDataPick[] = "QZCW-BAS-JCZ1-2.2"; // clsJCZL.mainSingleInterface
inline constexpr const char kBasicInfoClasses[] = "QZCW-BAS-HSXM-2.2";  // clsHSXMManage.mainInterface

// Self-defined report library: the report list and a report run.
inline constexpr const char kSelfReport[] = "QZCW-SRP-2.2";

// The inventory client's business components (outside classes): one key for
// every entry method, and a second one for the methods that take two.
inline constexpr char kInventory1[] = "QZJXC-2.0-A";
inline constexpr char kInventory2[] = "QZJXC-2.0-B";

} // namespace qz::callerkeys
