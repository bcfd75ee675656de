#pragma once
// The explanation editor "凭证摘要-新增" / "财务摘要库-修改": the group (a
// list of the groups in id order, the first selected), the code and the
// text. It opens on gEditItemId (0 a new explanation) and after each save
// rebuilds the library's tree and goes on in new mode.
#include "components/voucher/masters/explanation.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qz::voucher {

class FrmExpNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmExpNew(MasterListOpener* opener, QWidget* parent = nullptr);

    QComboBox* cboGroup;     // "类别：" (the group's id as item data)
    QLineEdit* txtNumber;    // "代码："
    QPlainTextEdit* txtContent; // "名称："
    QPushButton* cmdSave;    // "保存(&S)"
    QPushButton* cmdXPClose; // "关闭(&X)"
    QLineEdit* txtFInterId;  // hidden: the explanation being changed; empty for a new one

    void loadExp();
    // "保存(&S)": true when saved.
    bool cmdSave_Click();
    bool insertBill();
    bool updateBill();

    ExpInput input() const;

private:
    void focusField(const MasterAnswer& a);
    MasterListOpener* opener_;
};

} // namespace qz::voucher
