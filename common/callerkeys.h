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

// Ledger-report library: every report method.
inline constexpr const char kLedger[] = "QZCW-LDG-2.2";

// Basic-information library: one key for each of its five entry methods.
inline constexpr const char kBasicInfoItems[] = "QZCW-BAS-ITM-2.2";     // clsBasicInfo.mainInterface
inline constexpr const char kBasicInfoUnits[] = "QZCW-BAS-UNT-2.2";     // clsUnit.mainInterface
inline constexpr const char kBasicInfoData[] = "QZCW-BAS-JCZL-2.2";     // clsJCZL.mainInterface
inline constexpr const char kBasicInfoDataPick[] = "QZCW-BAS-JCZ1-2.2"; // clsJCZL.mainSingleInterface
inline constexpr const char kBasicInfoClasses[] = "QZCW-BAS-HSXM-2.2";  // clsHSXMManage.mainInterface

// Self-defined report library: the report list and a report run.
inline constexpr const char kSelfReport[] = "QZCW-SRP-2.2";

} // namespace qz::callerkeys
