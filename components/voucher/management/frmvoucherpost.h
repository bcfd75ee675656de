#pragma once
// The posting window "凭证过账": the gap rule, the error rule and the range of
// a posting run, the gap check "断号检查", and a progress bar while a run is
// under way. It stays open after a run, options unchanged, until closed.
#include "components/voucher/management/runwindow.h"
#include "components/voucher/management/voucherposting.h"

class QDateEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qz::voucher {

class FrmVoucherPost : public RunWindow {
    Q_OBJECT
public:
    explicit FrmVoucherPost(QWidget* parent = nullptr);

    // "停止过账", "继续过账" (gaps), "停止过账", "继续过账" (errors),
    // "全部未过账凭证", "指定日期之前的凭证".
    QRadioButton* opt[6];
    QDateEdit* dtp;
    QProgressBar* pb1;
    QPushButton* cmdCheck;   // "断号检查"
    QPushButton* cmdXPOK;    // "开始过账(&G)"
    QPushButton* cmdXPClose; // "关闭(&E)"

    PostingOptions options() const;
    // "开始过账(&G)": one run, its result in the result window. True when a run
    // came to its summary.
    bool cmdXPOK_Click();
    void cmdCheck_Click();
};

// clsVoucher's voucherPostFun: the posting window, modally.
void showVoucherPost(QWidget* parent = nullptr);

} // namespace qz::voucher
