#pragma once
// Entry classes of the voucher library (vouchers, posting and period end,
// chart of accounts, currencies, voucher words, explanations, opening
// balances): the interfaces its callers bind to. See common/entryclasses.h
// for how the library implements and registers them.
//
// Entry methods take their caller keys first; a method returns at once, 0,
// when no key matches. Every window an entry method opens is modal: the call
// returns when it closes.
#include "common/components.h"

#include <QString>

namespace qz::entry::voucher {

// Vouchers, posting, period end, template vouchers, automatic transfers.
class clsVoucher : public common::EntryObject {
public:
    static constexpr const char* kClassId = common::classid::kVoucher;
    ~clsVoucher() override;

    virtual int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath) = 0;
    virtual int voucherFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int voucherFindFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int voucherPostFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int ZWcloseStockFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int ZWPeriodUpdateRatefun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int ZWPeriodCloseSYFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int voucherTemplateFun(const QString& strSerialNo) = 0;
    virtual int MSVoucherMain(const QString& strSerialNo) = 0;
    // Shows one voucher read-only (no caller key).
    virtual int getVoucherInfo(qint32 gParamInterId) = 0;
    virtual int ZWunUncloseStockFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int autoVoucherManage(const QString& strSerialNo) = 0;
};

// The account picker and the maintenance windows of accounts, currencies,
// voucher words and explanations.
class clsBasicInfo : public common::EntryObject {
public:
    static constexpr const char* kClassId = common::classid::kVoucherBasicInfo;
    ~clsBasicInfo() override;

    virtual int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath) = 0;
    // intParamCall 1: detail accounts only; 2: any account.
    virtual int kmFun(const QString& strSerialNo1, const QString& strSerialNo2, const QString& strParamValue,
                      short intParamCall) = 0;
    virtual int voucherKeyFun(const QString& strSerialNo) = 0;
    virtual int moneyRateFun(const QString& strSerialNo) = 0;
    virtual int kmShowFun(const QString& strSerialNo1, const QString& strSerialNo2) = 0;
    virtual int moneyRateShowFun(const QString& strSerialNo) = 0;
    virtual int voucherKeyShowFun(const QString& strSerialNo) = 0;
    virtual int expFun(const QString& strSerialNo) = 0;
    // The picker's results: an empty FNumber means nothing was chosen.
    virtual QString FNumber() const = 0;
    virtual QString fName() const = 0;
    virtual QString fItemId() const = 0;
};

// Opening balances and the initialisation.
class clsInit : public common::EntryObject {
public:
    static constexpr const char* kClassId = common::classid::kVoucherInit;
    ~clsInit() override;

    virtual int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath) = 0;
    virtual int KMInitFun(const QString& strSerialNo) = 0;
    virtual int moneyRateInitFun(const QString& strSerialNo) = 0;
    // End and undo the initialisation; no key, no window. True when the
    // procedure did it (its text is shown by the class).
    virtual bool cwInit() = 0;
    virtual bool cwUnInit() = 0;
};

} // namespace qz::entry::voucher
