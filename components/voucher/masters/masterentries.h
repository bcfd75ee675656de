#pragma once
// The entry methods of the master lists, as the library's clsBasicInfo
// answers them: each compares the caller key with the library's own and,
// when it matches, shows its window modally and returns when the window
// closes; a key that does not match returns at once and shows nothing. Each
// answers 0 and leaves gParamCall as it is, so a window opened from a menu
// is in maintenance mode unless a picker is in progress.
#include <QString>

class QWidget;

namespace qz::voucher {

// The currency management window "币别管理".
int moneyRateShowFun(const QString& strSerialNo, QWidget* parent = nullptr);
// The voucher-word management window "凭证字管理".
int voucherKeyShowFun(const QString& strSerialNo, QWidget* parent = nullptr);
// The currency dialog "币别管理" (the compact form of the management window).
int moneyRateFun(const QString& strSerialNo, QWidget* parent = nullptr);
// The voucher-word dialog "凭证字".
int voucherKeyFun(const QString& strSerialNo, QWidget* parent = nullptr);
// The explanation library "财务摘要库".
int expFun(const QString& strSerialNo, QWidget* parent = nullptr);

} // namespace qz::voucher
