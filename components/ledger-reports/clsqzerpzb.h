#pragma once
// The ledger-report library's entry class clsQZERPZB. A caller creates an
// instance, calls init with its login context, calls one report method and
// releases the instance. A report method compares its caller key with the
// library's value (report1 and report2 share one, hsxmBal and hsxmDetail
// another, every other method has its own); on a match it shows its report's
// filter window modally and returns when that window hides or closes, while
// the result window stays on screen. Every method answers 0.
//
// The reports arrive one at a time: a method whose windows are not built
// shows nothing, and the programs show its command disabled.
#include "common/ledgerentry.h"

namespace qz::ledger {

class clsQZERPZB final : public entry::ledger::clsQZERPZB {
public:
    // Releases the library's connection object; nothing else.
    ~clsQZERPZB() override;

    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath) override;
    int report1(const QString& strSerialNo) override;
    int report2(const QString& strSerialNo) override;
    int report8(const QString& strSerialNo) override;
    int report10(const QString& strSerialNo) override;
    int report4(const QString& strSerialNo) override;
    int report5(const QString& strSerialNo) override;
    int report6(const QString& strSerialNo) override;
    int report3(const QString& strSerialNo) override;
    int voucherSum(const QString& strSerialNo) override;
    int sxBalance(const QString& strSerialNo) override;
    int hsxmBal(const QString& strSerialNo) override;
    int hsxmDetail(const QString& strSerialNo) override;
    int adjustRateHistory(const QString& strSerialNo) override;

    // Whether the window of an entry method (by the method's name) is built.
    static bool windowBuilt(const QString& method);
};

} // namespace qz::ledger
