#pragma once
// The template category name dialog "模式凭证类别-新增" / "模式凭证类别-修改":
// one name. gEditMode 1 renames category gInterId, 0 adds one. After each
// save the box empties, the dialog goes on in new mode and the category list
// reloads keeping its row; only "关闭(&X)" closes it.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qz::voucher {

class MasterListOpener;

class FrmMSVoucherTypeNew : public QDialog {
    Q_OBJECT
public:
    // list: the category list to reload after a save (nullptr: none).
    explicit FrmMSVoucherTypeNew(MasterListOpener* list, QWidget* parent = nullptr);

    QLineEdit* txt = nullptr;        // "名称："
    QPushButton* cmdSave = nullptr;  // "保存(&S)"
    QPushButton* cmdClose = nullptr; // "关闭(&X)"

    // Modify mode: the name of category gInterId into the box, trimmed
    // (empty when the row is gone). False when it could not be read.
    bool getInfo();
    // "保存(&S)": true when saved.
    bool cmdSave_Click();

private:
    MasterListOpener* list_;
};

} // namespace qz::voucher
