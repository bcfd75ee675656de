/*
 * Connects the entry class to the report windows through one table. Each report method passes its
 * own name and the caller's key to a shared helper, which finds the table row, compares the key
 * and calls the row's show routine. The question whether a window is built reads the same table,
 * so the two answers cannot drift apart. Login and connection live in the module state, which init
 * fills and the destructor closes.
 */
#include "components/ledger-reports/clsqzerpzb.h"

#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/ledger-reports/entryclasses.h"
#include "components/ledger-reports/balance/frmfind10.h"
#include "components/ledger-reports/balance/frmfind8.h"
#include "components/ledger-reports/balance/frmsxbalancefind.h"
#include "components/ledger-reports/adjust-rate/frmadjustratefind.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/item-ledgers/frmfind6.h"
#include "components/ledger-reports/item-ledgers/frmhsxmbalfind.h"
#include "components/ledger-reports/item-ledgers/frmhsxmdetailfind.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/frmfindinfo3.h"
#include "components/ledger-reports/quantity-ledgers/frmfind4.h"
#include "components/ledger-reports/quantity-ledgers/frmfind5.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"

namespace qz::ledger {

namespace {

using ShowReport = void (*)();

// Each report method: its caller key and the routine that shows its filter
// window; a report whose windows are not built yet has none.
struct ReportMethod {
    // Has to equal, letter for letter, the name the class's method passes to report; a name that
    // is not found ends in a plain 0 with no message.
    const char* method;
    const char* key;
    // May be null: report then shows nothing and windowBuilt answers false.
    ShowReport show;
};

// Rows are found by name, so their order has no effect. Two methods may share a key, since the key
// is compared after the row is chosen and does not choose it.
const ReportMethod kMethods[] = {
    {"report1", callerkeys::kLedger, &showGeneralLedger},
    {"report2", callerkeys::kLedger, &showDetailLedger},
    {"report8", callerkeys::kLedgerAccountBalance, &showAccountBalance},
    {"report10", callerkeys::kLedgerDaily, &showDailyAccount},
    {"report4", callerkeys::kLedgerQuantitySum, &showQtyLedger},
    {"report5", callerkeys::kLedgerQuantityDetail, &showQtyDetailLedger},
    {"report6", callerkeys::kLedgerItemSum, &showItemLedger},
    {"report3", callerkeys::kLedgerMultiColumn, &showMultiColsLedger},
    {"voucherSum", callerkeys::kLedgerVoucherSum, &showVoucherSum},
    {"sxBalance", callerkeys::kLedgerTrialBalance, &showTrialBalance},
    {"hsxmBal", callerkeys::kLedgerItems, &showItemBalance},
    {"hsxmDetail", callerkeys::kLedgerItems, &showItemDetail},
    {"adjustRateHistory", callerkeys::kLedgerAdjustRate, &showAdjustRateHistory},
};

const ReportMethod* methodOf(const char* method)
{
    for (const ReportMethod& m : kMethods)
        if (qstrcmp(m.method, method) == 0)
            return &m;
    return nullptr;
}

// Exact, whole-text, case-sensitive comparison of the caller key; on a match
// the report's filter window.
int report(const char* method, const QString& strSerialNo)
{
    const ReportMethod* m = methodOf(method);
    // The null row is tested first because the other two conditions read through m. An unknown
    // method, a wrong key and a missing window all give the same 0, so a caller cannot tell them
    // apart.
    if (!m || strSerialNo != QLatin1String(m->key) || !m->show)
        return 0;
    m->show();
    return 0;
}

} // namespace

clsQZERPZB::~clsQZERPZB()
{
    // Closes the connection held in the shared module state, not one owned by this instance.
    state().closeDB();
}

int clsQZERPZB::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath)
{
    return state().init(strConnString, strTitle, strLoginUserId, strAppPath);
}

int clsQZERPZB::report1(const QString& k) { return report("report1", k); }
int clsQZERPZB::report2(const QString& k) { return report("report2", k); }
int clsQZERPZB::report8(const QString& k) { return report("report8", k); }
int clsQZERPZB::report10(const QString& k) { return report("report10", k); }
int clsQZERPZB::report4(const QString& k) { return report("report4", k); }
int clsQZERPZB::report5(const QString& k) { return report("report5", k); }
int clsQZERPZB::report6(const QString& k) { return report("report6", k); }
int clsQZERPZB::report3(const QString& k) { return report("report3", k); }
int clsQZERPZB::voucherSum(const QString& k) { return report("voucherSum", k); }
int clsQZERPZB::sxBalance(const QString& k) { return report("sxBalance", k); }
int clsQZERPZB::hsxmBal(const QString& k) { return report("hsxmBal", k); }
int clsQZERPZB::hsxmDetail(const QString& k) { return report("hsxmDetail", k); }
int clsQZERPZB::adjustRateHistory(const QString& k) { return report("adjustRateHistory", k); }

bool clsQZERPZB::windowBuilt(const QString& method)
{
    // init has no table row because it opens no report, so it is answered before the lookup.
    if (method == QLatin1String("init"))
        return true;
    // The byte array is kept in a local variable because constData points into it and methodOf
    // reads it on the next line.
    const QByteArray name = method.toLatin1();
    const ReportMethod* m = methodOf(name.constData());
    return m && m->show;
}

void registerEntryClasses()
{
    // The factory makes a new instance on each call and hands its ownership to the caller. The
    // window query is static, so it can be asked without creating one.
    entry::registerClass<entry::ledger::clsQZERPZB>([] { return std::make_unique<clsQZERPZB>(); });
    entry::registerWindowQuery<entry::ledger::clsQZERPZB>(&clsQZERPZB::windowBuilt);
}

} // namespace qz::ledger
