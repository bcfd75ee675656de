#pragma once
// The voucher options window "凭证设置选项": five boxes on one tab, "确定(&O)"
// saves the five rows and closes, "关闭(&C)" closes without writing. The
// options 58 and 67 reach the voucher windows already open through
// gSaveNew and gCopyPrevExp, changed only by a successful save (and
// gSaveNew also by the load, from the stored row 58).
#include "components/voucher/entry/voucheroptions.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace qz::voucher {

class FrmVoucherSetup : public QDialog {
    Q_OBJECT
public:
    // Loads the boxes (getCWSetup).
    explicit FrmVoucherSetup(QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QCheckBox* chk[kVoucherOptionCount];
    QPushButton* cmdOK;    // "确定(&O)"
    QPushButton* cmdClose; // "关闭(&C)"

    // Sets the boxes from the stored rows; row 58 also sets gSaveNew.
    // False when the connection cannot be opened or the rows cannot be read
    // (the message shown).
    bool getCWSetup();
    // Rewrites the five rows from the boxes. False after a failure (shown).
    bool saveCWSetup();
    // "确定(&O)": the save; only after it succeeded are the two flags set
    // and the window closed.
    bool cmdOK_Click();

    VoucherOptionBoxes boxes() const;
};

// The voucher form's "选项": the window, modally.
void showVoucherSetup(QWidget* parent = nullptr);

} // namespace qz::voucher
