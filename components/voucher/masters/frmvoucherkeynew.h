#pragma once
// The voucher-word editor "凭证字-新增" / "凭证字-修改": the word, its six
// account ranges (each with a magnifier that appends a picked detail
// account's code) and the box "限制多借多贷凭证". It opens on gEditItemId (0 a
// new word), stays open after each save in new mode and reloads the list
// that opened it, selecting its row again.
#include "components/voucher/masters/voucherkey.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qz::voucher {

// The account picker window of the chart of accounts: shown modally over
// parent with the hand-over values its caller set (gParamCall,
// gParamValue, gKMFormType), it leaves the picked code in gReturnNumber.
// The chart-of-accounts windows register it; until then the range
// magnifiers are disabled.
using AccountPickerWindow = std::function<void(QWidget* parent)>;
void setAccountPickerWindow(AccountPickerWindow window);
const AccountPickerWindow& accountPickerWindow();

class FrmVoucherKeyNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmVoucherKeyNew(MasterListOpener* opener, QWidget* parent = nullptr);

    QLineEdit* txt[7];       // the word, then the six ranges
    QToolButton* ImgSeek[7]; // magnifiers of the ranges 1 to 6; [0] unused
    QCheckBox* Check1;       // "限制多借多贷凭证"
    QPushButton* cmdXPOK;    // "确定(&Q)"
    QPushButton* cmdXPClose; // "关闭(&E)"
    QLineEdit* txtfInterId;  // hidden: the word being changed; empty for a new one

    void loadFromHandOver();
    bool getVouKeyInfo();
    // "确定(&Q)": true when saved.
    bool cmdXPOK_Click();
    bool insertBill();
    bool updateBill();
    void clearAllItem();
    // The magnifier beside range i (1 to 6): the account picker for detail
    // accounts; a picked code is appended to the range's text as it stands.
    void ImgSeek_Click(int i);

    VoucherKeyInput input() const;

private:
    MasterListOpener* opener_;
};

} // namespace qz::voucher
