/*
 * Opens the account picker and the maintenance windows for a caller that holds one instance. The
 * account methods check the caller keys here and hand their mode to the window through the shared
 * module state; the other window methods pass the key on to free functions of the same name. Only
 * kmFun fills the result properties, and closing the connection in the destructor acts on the
 * shared state, not on anything the instance owns.
 */
#include "components/voucher/clsbasicinfo.h"

#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/chart/frmkmshow.h"
#include "components/voucher/masters/masterentries.h"
#include "components/voucher/mdlmain.h"

namespace qz::voucher {

clsBasicInfo::~clsBasicInfo()
{
    // The instance's end drops the library's connection object.
    state().closeDB();
}

int clsBasicInfo::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                       const QString& strAppPath)
{
    return state().init(strConnString, strTitle, strLoginUserId, strAppPath);
}

bool clsBasicInfo::accountKeysMatch(const QString& strSerialNo1, const QString& strSerialNo2)
{
    return strSerialNo1 == QLatin1String(callerkeys::kVoucher1) || strSerialNo2 == QLatin1String(callerkeys::kVoucher2);
}

bool clsBasicInfo::keyMatches(const QString& strSerialNo)
{
    return strSerialNo == QLatin1String(callerkeys::kVoucher1);
}

int clsBasicInfo::kmFun(const QString& strSerialNo1, const QString& strSerialNo2, const QString& strParamValue,
                        short intParamCall)
{
    if (!accountKeysMatch(strSerialNo1, strSerialNo2))
        return 0;
    ModuleState& st = state();
    // Wipes what an earlier pick left in the shared state; otherwise a cancelled dialog would hand
    // back the old account as if it had just been chosen.
    st.clearReturn();
    st.gKMFormType = kKMDialogFromOutside;
    st.gParamValue = strParamValue;
    st.gParamCall = intParamCall;
    {
        // The inner block destroys the dialog before the results are read.
        FrmKM dialog;
        dialog.exec();
    }
    // Copied into the instance before clearReturn below empties the shared fields, so the caller
    // can read the properties after this method has returned.
    fName_ = st.gReturnName;
    FNumber_ = st.gReturnNumber;
    fItemId_ = QString::number(st.gReturnItemId);
    st.clearReturn();
    // Ends picker mode in the shared state, so that a window opened later does not start with this
    // call's parameter.
    st.gParamCall = kNormalWindow;
    return 0;
}

int clsBasicInfo::kmShowFun(const QString& strSerialNo1, const QString& strSerialNo2)
{
    if (!accountKeysMatch(strSerialNo1, strSerialNo2))
        return 0;
    state().gKMFormType = kKMManagement;
    FrmKMShow window;
    window.exec();
    return 0;
}

int clsBasicInfo::voucherKeyFun(const QString& strSerialNo)
{
    // The full qualification is needed: inside the class the bare name would find this member
    // first, and the method would call itself without end. The same holds for the four methods
    // below.
    return ::qz::voucher::voucherKeyFun(strSerialNo);
}

int clsBasicInfo::moneyRateFun(const QString& strSerialNo)
{
    return ::qz::voucher::moneyRateFun(strSerialNo);
}

int clsBasicInfo::moneyRateShowFun(const QString& strSerialNo)
{
    return ::qz::voucher::moneyRateShowFun(strSerialNo);
}

int clsBasicInfo::voucherKeyShowFun(const QString& strSerialNo)
{
    return ::qz::voucher::voucherKeyShowFun(strSerialNo);
}

int clsBasicInfo::expFun(const QString& strSerialNo)
{
    return ::qz::voucher::expFun(strSerialNo);
}

void registerBasicInfoClass()
{
    entry::registerClass<entry::voucher::clsBasicInfo>([] { return std::make_unique<clsBasicInfo>(); });
    entry::registerWindowQuery<entry::voucher::clsBasicInfo>({}); // every entry method has its window
}

} // namespace qz::voucher
