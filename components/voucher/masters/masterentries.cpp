/*
 * Opens the windows of the master lists for callers that pass the expected key. Each entry tests
 * the key through keyMatches, shows its own window only on a match and answers 0 either way, so
 * the return value does not tell whether a window was shown.
 */
#include "components/voucher/masters/masterentries.h"

#include "common/callerkeys.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/masters/frmmoneyrate.h"
#include "components/voucher/masters/frmvoucherkey.h"
#include "components/voucher/masters/frmvoucherkeyshow.h"

namespace qz::voucher {

namespace {

bool keyMatches(const QString& strSerialNo)
{
    // The comparison is exact: case counts and nothing is trimmed.
    return strSerialNo == QLatin1String(callerkeys::kVoucher1);
}

} // namespace

int moneyRateShowFun(const QString& strSerialNo, QWidget* parent)
{
    if (keyMatches(strSerialNo))
        showCurrencyWindow(parent);
    return 0;
}

// The full management window; voucherKeyFun opens the compact dialog on the same words.
int voucherKeyShowFun(const QString& strSerialNo, QWidget* parent)
{
    if (keyMatches(strSerialNo))
        showVoucherKeyWindow(parent);
    return 0;
}

int moneyRateFun(const QString& strSerialNo, QWidget* parent)
{
    if (keyMatches(strSerialNo))
        showMoneyRateDialog(parent);
    return 0;
}

int voucherKeyFun(const QString& strSerialNo, QWidget* parent)
{
    if (keyMatches(strSerialNo))
        showVoucherKeyDialog(parent);
    return 0;
}

int expFun(const QString& strSerialNo, QWidget* parent)
{
    if (keyMatches(strSerialNo))
        showExplanationWindow(parent);
    return 0;
}

} // namespace qz::voucher
