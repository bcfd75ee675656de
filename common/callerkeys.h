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

// Basic-information library: items, units, basic data and the pickers.
inline constexpr const char kBasicInfo[] = "QZCW-BAS-2.2";

// Self-defined report library: the report list and a report run.
inline constexpr const char kSelfReport[] = "QZCW-SRP-2.2";

} // namespace qz::callerkeys
