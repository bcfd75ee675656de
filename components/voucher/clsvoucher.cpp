/*
 * Opens the voucher library's windows for a caller through one table of show functions. An entry
 * method first checks its key, if it takes one, and that its slot in the table is filled, then
 * puts any hand-over values into the shared module state and calls the slot. windowBuilt reads the
 * same table, so what the programs offer agrees with what the methods can open. init has to run
 * before an entry method, because it stores the login context the windows work with.
 */
#include "components/voucher/clsvoucher.h"

#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/usersettings.h"
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/management/frmvouchertemplate.h"
#include "components/voucher/management/frmvoucherclosestock.h"
#include "components/voucher/management/frmvoucherpost.h"
#include "components/voucher/period-end/frmperiodclosesy.h"
#include "components/voucher/period-end/frmperiodupdaterate.h"
#include "components/voucher/templates/frmmsvoucherlist.h"
#include "components/voucher/transfers/frmautovoucher.h"
#include "components/voucher/mdlmain.h"

namespace qz::voucher {

namespace {

// The window each entry method opens, one show function per window. A window
// that is not built yet has none: its method opens nothing, sets nothing,
// and its command stays disabled in the programs.
using ShowWindow = void (*)();
using ShowCloseStock = void (*)(bool reopen); // reopen: "期末反结账"

// Slots default to null, so a window left out of the initialiser in windows() counts as not built
// and its methods return without effect. The designated initialisers there must keep the order of
// these members, or the code does not compile.
struct Windows {
    ShowWindow voucher = nullptr;          // frmVoucher (new voucher, or the handed-over one)
    ShowWindow voucherFind = nullptr;      // frmVoucherFind, leading to frmVoucherResult
    ShowWindow voucherPost = nullptr;      // frmVoucherPost
    ShowCloseStock closeStock = nullptr;   // frmVoucherCloseStock
    ShowWindow periodUpdateRate = nullptr; // frmPeriodUpdateRate
    ShowWindow periodCloseSY = nullptr;    // frmPeriodCloseSY
    ShowWindow voucherTemplate = nullptr;  // frmVoucherTemplate
    ShowWindow msVoucherList = nullptr;    // frmMSVoucherList
    ShowWindow autoVoucher = nullptr;      // frmAutoVoucher
};

const Windows& windows()
{
    // Built once, on first use. Lambdas without captures convert to plain function pointers, which
    // lets a call with another signature fit the slot. closeStock turns its argument round,
    // because showCloseStock's flag has the opposite sense: ZWunUncloseStockFun passes reopen =
    // true, which arrives as showCloseStock(false), and ZWcloseStockFun passes false, which
    // arrives as true.
    static const Windows w{
        .voucher = [] { showVoucher(); },
        .voucherFind = &showVoucherFind,
        .voucherPost = [] { showVoucherPost(); },
        .closeStock = [](bool reopen) { showCloseStock(!reopen); },
        .periodUpdateRate = &openPeriodUpdateRate,
        .periodCloseSY = &openPeriodCloseSY,
        .voucherTemplate = &showVoucherTemplate,
        .msVoucherList = [] { showMSVoucherList(); },
        .autoVoucher = &showAutoVoucher,
    };
    return w;
}

} // namespace

clsVoucher::clsVoucher()
{
    // toInt gives 0 for text that is not a number, so an unreadable setting acts like the default
    // "0"; a stored " 1 " is trimmed and read as 1.
    state().gSaveNew = short(common::userValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemSetup"),
                                               QStringLiteral("gSaveNew"), QStringLiteral("0"))
                                 .trimmed()
                                 .toInt());
}

clsVoucher::~clsVoucher()
{
    state().closeDB();
}

int clsVoucher::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath)
{
    ModuleState& st = state();
    st.init(strConnString, strTitle, strLoginUserId, strAppPath);
    // Set after st.init, so this value stands whatever that call does with the field.
    st.gModuleNumber = kVoucherModuleNumber;
    return 0;
}

bool clsVoucher::keysMatch(const QString& strSerialNo1, const QString& strSerialNo2)
{
    return strSerialNo2 == QLatin1String(callerkeys::kVoucher2) || strSerialNo1 == QLatin1String(callerkeys::kVoucher1);
}

bool clsVoucher::keyMatches(const QString& strSerialNo)
{
    return strSerialNo == QLatin1String(callerkeys::kVoucher1);
}

int clsVoucher::voucherFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    // Both tests come before any write to the state, so a refused call leaves the hand-over values
    // of an earlier command untouched. The other entry methods keep the same order.
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().voucher)
        return 0;
    // The state outlives the instance, and getVoucherInfo leaves gViewOnly at 1. Without these
    // resets a new voucher could open read-only or as if called from the list.
    state().gOpenFromList = 0;
    state().gViewOnly = 0;
    windows().voucher();
    return 0;
}

int clsVoucher::voucherFindFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().voucherFind)
        return 0;
    // Cleared for the same reason as in voucherFun: a read-only view opened earlier must not carry
    // over to the vouchers reached from here.
    state().gViewOnly = 0;
    windows().voucherFind();
    return 0;
}

int clsVoucher::voucherPostFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().voucherPost)
        return 0;
    windows().voucherPost();
    return 0;
}

int clsVoucher::ZWcloseStockFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().closeStock)
        return 0;
    // false means closing the period; ZWunUncloseStockFun uses the same slot with true.
    windows().closeStock(false);
    return 0;
}

int clsVoucher::ZWPeriodUpdateRatefun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().periodUpdateRate)
        return 0;
    windows().periodUpdateRate();
    return 0;
}

int clsVoucher::ZWPeriodCloseSYFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().periodCloseSY)
        return 0;
    windows().periodCloseSY();
    return 0;
}

int clsVoucher::voucherTemplateFun(const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo) || !windows().voucherTemplate)
        return 0;
    windows().voucherTemplate();
    return 0;
}

int clsVoucher::MSVoucherMain(const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo) || !windows().msVoucherList)
        return 0;
    // kmFun and other callers share gParamCall, so it is set here rather than taken as found; the
    // list would otherwise open with whatever mode was left there.
    state().gParamCall = kNormalWindow;
    windows().msVoucherList();
    return 0;
}

int clsVoucher::getVoucherInfo(qint32 gParamInterId)
{
    if (!windows().voucher)
        return 0;
    ModuleState& st = state();
    // The id followed by a comma, split at the commas: the id and one empty element.
    st.gInterIds = (QString::number(gParamInterId) + QLatin1Char(',')).split(QLatin1Char(','));
    // Index 0 points at the id in the list just built: for id 57 the text "57," splits into "57"
    // and "", and gInterIndex selects "57".
    st.gInterIndex = 0;
    st.gInterId = gParamInterId;
    // These values have to be in place before the call below, which returns only when the window
    // has closed; anything set after it would come too late for the window.
    st.gVoucherLoading = 1;
    st.gViewOnly = 1;
    windows().voucher();
    return 0;
}

int clsVoucher::ZWunUncloseStockFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!keysMatch(strSerialNo1, strSerialNo2) || !windows().closeStock)
        return 0;
    windows().closeStock(true);
    return 0;
}

int clsVoucher::autoVoucherManage(const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo) || !windows().autoVoucher)
        return 0;
    state().gViewOnly = 0;
    windows().autoVoucher();
    return 0;
}

// Unlike the entry methods it checks no key and resets nothing, so gViewOnly, gInterId and the
// other hand-over values must be set by the caller beforehand.
bool showVoucherWindow()
{
    if (!windows().voucher)
        return false;
    windows().voucher();
    return true;
}

bool clsVoucher::windowBuilt(const QString& method)
{
    const Windows& w = windows();
    // Maps method names to slots. getVoucherInfo shares the slot of voucherFun, and the two
    // period-close methods share closeStock, so each pair is available together. A new entry
    // method needs a row here, or it is reported as not built. init opens no window and is
    // therefore always true.
    const struct {
        const char* method;
        bool built;
    } table[] = {
        {"voucherFun", w.voucher != nullptr},
        {"voucherFindFun", w.voucherFind != nullptr},
        {"voucherPostFun", w.voucherPost != nullptr},
        {"ZWcloseStockFun", w.closeStock != nullptr},
        {"ZWPeriodUpdateRatefun", w.periodUpdateRate != nullptr},
        {"ZWPeriodCloseSYFun", w.periodCloseSY != nullptr},
        {"voucherTemplateFun", w.voucherTemplate != nullptr},
        {"MSVoucherMain", w.msVoucherList != nullptr},
        {"getVoucherInfo", w.voucher != nullptr},
        {"ZWunUncloseStockFun", w.closeStock != nullptr},
        {"autoVoucherManage", w.autoVoucher != nullptr},
        {"init", true},
    };
    // The comparison is case-sensitive, so names must be spelled exactly as in the table, for
    // example "ZWPeriodUpdateRatefun" with its small f. An unknown name falls through to false.
    for (const auto& row : table)
        if (method == QLatin1String(row.method))
            return row.built;
    return false;
}

void registerVoucherClass()
{
    entry::registerClass<entry::voucher::clsVoucher>([] { return std::make_unique<clsVoucher>(); });
    // windowBuilt is static, so the registry can ask about a command without creating an instance,
    // whose constructor and destructor would touch the module state.
    entry::registerWindowQuery<entry::voucher::clsVoucher>(&clsVoucher::windowBuilt);
}

} // namespace qz::voucher
