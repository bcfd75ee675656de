#pragma once
// The batch audit window "成批审核/反审核凭证": choose audit or unaudit, then
// "确定(&Q)" runs over the whole current period; the window stays open for
// further runs until "关闭(&X)".
#include "components/voucher/management/batchaudit.h"
#include "components/voucher/management/runwindow.h"

class QPushButton;
class QRadioButton;

namespace qz::voucher {

class FrmCheckAll : public RunWindow {
    Q_OBJECT
public:
    // year, period: the library's current period (gCurrentYear,
    // gCurrentPeriod); status: the voucher list's first status panel.
    FrmCheckAll(int year, int period, StatusPanel status, QWidget* parent = nullptr);

    QRadioButton* opt[2]; // "审核未审核的凭证", "反审核已经审核的凭证"
    QPushButton* cmdXPOK;    // "确定(&Q)"
    QPushButton* cmdXPClose; // "关闭(&X)"

    // "确定(&Q)": "请进行选择！" without a choice, else one run.
    void cmdXPOK_Click();

private:
    int year_;
    int period_;
    StatusPanel status_;
};

// The voucher list's "成批审核/取消审核": the window, modally, over the current
// period as the library last loaded it (gCurrentYear, gCurrentPeriod).
void showCheckAll(const StatusPanel& status, QWidget* parent = nullptr);

} // namespace qz::voucher
