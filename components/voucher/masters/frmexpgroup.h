#pragma once
// The explanation group editor "摘要类别": one name. It opens on gEditItemId
// (0 a new group), asks right G04 before saving a new group and G05 before
// saving a change, and after each save rebuilds the library's tree and goes
// on in new mode.
#include "components/voucher/masters/explanation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qz::voucher {

class FrmExpGroup : public QDialog {
    Q_OBJECT
public:
    explicit FrmExpGroup(MasterListOpener* opener, QWidget* parent = nullptr);

    QLineEdit* txtName;     // "类别名称："
    QPushButton* cmdSave;   // "保存(&S)"
    QPushButton* cmdXPClose; // "关闭(&C)"
    QLineEdit* txtFInterId; // hidden: the group being changed; empty for a new one

    void loadExpGroup();
    // "保存(&S)": true when saved.
    bool cmdSave_Click();
    bool insertBill();
    bool updateBill();

private:
    MasterListOpener* opener_;
};

} // namespace qz::voucher
