#pragma once
// The voucher library's entry class for vouchers, voucher management,
// posting, period end, template vouchers and automatic transfers. A caller
// creates an instance, calls init with its login context, calls one entry
// method, which opens one window modally and returns when it closes, and
// releases the instance. Every entry method answers 0.
//
// The two-key methods open their window when either caller key matches the
// library's value, the one-key methods when their key does; otherwise they
// return at once and change nothing. init and getVoucherInfo take no key.
#include "common/voucherentry.h"

namespace qz::voucher {

class clsVoucher final : public entry::voucher::clsVoucher {
public:
    // Reads gSaveNew from the per-user store ("QzCommERP" / "SystemSetup" /
    // "gSaveNew", default "0"), so every command sees the option as the
    // finance client last wrote it.
    clsVoucher();
    // Drops the library's connection; nothing else.
    ~clsVoucher() override;

    // Stores the login context and sets gModuleNumber to 100; opens nothing,
    // checks nothing.
    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath) override;
    // The voucher window for a new voucher (gOpenFromList 0, gViewOnly 0).
    int voucherFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    // The find window (gViewOnly 0); its OK leads to the voucher list, and
    // the method returns once the list and the find window are closed.
    int voucherFindFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    int voucherPostFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    int ZWcloseStockFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    int ZWPeriodUpdateRatefun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    int ZWPeriodCloseSYFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    int voucherTemplateFun(const QString& strSerialNo) override;
    // The template-voucher list in maintenance mode (gParamCall 0).
    int MSVoucherMain(const QString& strSerialNo) override;
    // One voucher read-only in the voucher window: gInterIds {id, ""},
    // gInterIndex 0, gInterId the id, gVoucherLoading 1, gViewOnly 1.
    int getVoucherInfo(qint32 gParamInterId) override;
    // The period-close window in reopen mode ("期末反结账").
    int ZWunUncloseStockFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
    // The automatic transfer definitions (gViewOnly 0).
    int autoVoucherManage(const QString& strSerialNo) override;

    // Whether the caller keys of a two-key method, or of a one-key method,
    // match the library's values.
    static bool keysMatch(const QString& strSerialNo1, const QString& strSerialNo2);
    static bool keyMatches(const QString& strSerialNo);

    // Whether the window of an entry method (by the method's name) is built
    // in this program; the programs show the commands of the others disabled.
    static bool windowBuilt(const QString& method);
};

// Shows the voucher window modally for the hand-over values as they are set;
// false (nothing shown) while the voucher window is not built.
bool showVoucherWindow();

// Registers clsVoucher with the programs' registry, with the question which
// of its entry methods have their window.
void registerVoucherClass();

} // namespace qz::voucher
