#pragma once
// Entry class of the ledger-report library: the interface its callers bind
// to. See common/entryclasses.h for how the library implements and registers
// it. Each report method takes one caller key, opens its report's filter
// window modally and returns when that window closes or hides (the result
// windows stay open); 0 at once when the key does not match.
#include "common/components.h"

#include <QString>

namespace qz::entry::ledger {

class clsQZERPZB : public common::EntryObject {
public:
    static constexpr const char* kClassId = common::classid::kLedger;
    ~clsQZERPZB() override;

    virtual int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath) = 0;
    virtual int report1(const QString& strSerialNo) = 0;  // general ledger
    virtual int report2(const QString& strSerialNo) = 0;  // detail ledger
    virtual int report8(const QString& strSerialNo) = 0;  // account balance sheet
    virtual int report10(const QString& strSerialNo) = 0; // daily report
    virtual int report4(const QString& strSerialNo) = 0;  // quantity-amount general ledger
    virtual int report5(const QString& strSerialNo) = 0;  // quantity-amount detail ledger
    virtual int report6(const QString& strSerialNo) = 0;  // accounting-item general ledger
    virtual int report3(const QString& strSerialNo) = 0;  // multi-column ledger
    virtual int voucherSum(const QString& strSerialNo) = 0;
    virtual int sxBalance(const QString& strSerialNo) = 0;
    virtual int hsxmBal(const QString& strSerialNo) = 0;
    virtual int hsxmDetail(const QString& strSerialNo) = 0;
    virtual int adjustRateHistory(const QString& strSerialNo) = 0;
};

} // namespace qz::entry::ledger
