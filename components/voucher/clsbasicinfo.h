#pragma once
// The voucher library's entry class for the account picker and the
// maintenance windows of accounts, currencies, voucher words and
// explanations. One instance serves one command of its caller: init, one
// entry method, the result properties read, released; its end drops the
// library's connection.
#include "common/voucherentry.h"

namespace qz::voucher {

class clsBasicInfo final : public entry::voucher::clsBasicInfo {
public:
    ~clsBasicInfo() override;

    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath) override;
    // The account picker (the account dialog as a picker, see frmkm.h):
    // intParamCall 1 a detail account among the unlocked ones, 2 any account.
    // Afterwards FNumber is empty when nothing was chosen, fItemId "0".
    int kmFun(const QString& strSerialNo1, const QString& strSerialNo2, const QString& strParamValue,
              short intParamCall) override;
    // The account management window.
    int kmShowFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    // The master-data windows of currencies, voucher words and explanations:
    // the two compact dialogs, the two management windows, the explanation
    // library.
    int voucherKeyFun(const QString& strSerialNo) override;
    int moneyRateFun(const QString& strSerialNo) override;
    int moneyRateShowFun(const QString& strSerialNo) override;
    int voucherKeyShowFun(const QString& strSerialNo) override;
    int expFun(const QString& strSerialNo) override;

    QString FNumber() const override { return FNumber_; }
    QString fName() const override { return fName_; }
    QString fItemId() const override { return fItemId_; }

    // Whether the caller keys of a two-key method, or of a one-key method,
    // match the library's values.
    static bool accountKeysMatch(const QString& strSerialNo1, const QString& strSerialNo2);
    static bool keyMatches(const QString& strSerialNo);

private:
    QString FNumber_;
    QString fName_;
    QString fItemId_;
};

// Registers clsBasicInfo with the programs' registry; every entry method
// has its window.
void registerBasicInfoClass();

} // namespace qz::voucher
