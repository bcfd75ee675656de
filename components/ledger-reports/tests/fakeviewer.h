/*
 * Overrides the voucher viewer's calls so that each answers 0 and only getVoucherInfo leaves a
 * trace: an id appended to a list that belongs to the type, not to one object.
 */
#pragma once
// The voucher viewer for the result windows' voucher links: records the
// vouchers it was asked to show and shows nothing.
#include "common/voucherentry.h"

#include <QList>

namespace qz::ledger::testing {

struct FakeViewer final : entry::voucher::clsVoucher {
    // Static because a link creates its own viewer and drops it on return, so a test has no object
    // to ask. Nothing in this type clears the list, so ids stay until a test does.
    static inline QList<qint32> shown;
    int init(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int voucherFun(const QString&, const QString&) override { return 0; }
    int voucherFindFun(const QString&, const QString&) override { return 0; }
    int voucherPostFun(const QString&, const QString&) override { return 0; }
    int ZWcloseStockFun(const QString&, const QString&) override { return 0; }
    int ZWPeriodUpdateRatefun(const QString&, const QString&) override { return 0; }
    int ZWPeriodCloseSYFun(const QString&, const QString&) override { return 0; }
    int voucherTemplateFun(const QString&) override { return 0; }
    int MSVoucherMain(const QString&) override { return 0; }
    int getVoucherInfo(qint32 id) override
    {
        // Order and repeats are kept: 5 asked for twice gives 5, 5.
        shown << id;
        return 0;
    }
    int ZWunUncloseStockFun(const QString&, const QString&) override { return 0; }
    int autoVoucherManage(const QString&) override { return 0; }
};

} // namespace qz::ledger::testing
