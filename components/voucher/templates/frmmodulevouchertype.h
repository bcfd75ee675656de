#pragma once
// The template category list "模式凭证类别": one tab holding the categories
// (hidden id, "名称") and the commands "新增(&N)", "修改(&U)", "删除(&D)" and
// "关闭(&E)". New and modify open the name dialog (frmmsvouchertypenew.h)
// through gEditMode and gInterId; delete asks, refuses a category that a
// template uses and removes the row from the list. Each command asks its
// right (F04, F05, F06) at the click; a refusal does nothing and says
// nothing. The template list opens it modally without a right check.
#include "components/voucher/masters/masterdata.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmModuleVoucherType : public QDialog, public MasterListOpener {
    Q_OBJECT
public:
    // Form_Load: builds the window and loads the list.
    explicit FrmModuleVoucherType(QWidget* parent = nullptr);

    QTabWidget* tab = nullptr;       // one tab, "模式凭证类别"
    ui::ListGrid* vsf1 = nullptr;    // 0 the id (hidden), 1 "名称"
    QPushButton* cmd[3] = {};        // "新增(&N)", "修改(&U)", "删除(&D)"
    QPushButton* cmdXPClose = nullptr; // "关闭(&E)"

    // Reloads the list from the table, ordered by id; false when it could
    // not be read (the message was shown).
    bool getMSVoucherInfo();
    // The button array: 0 new, 1 modify, 2 delete.
    void cmd_Click(int index);

    // MasterListOpener: the name dialog reloads the list after each save.
    int selectedRow() const override;
    void reloadList() override { getMSVoucherInfo(); }
    int listRows() const override;
    void selectRow(int row) override;

private:
    void openNameDialog();
    void deleteSelected();
};

// The category list, modally (the template list's "类别管理(&T)").
void showMSVoucherTypes(QWidget* parent = nullptr);

} // namespace qz::voucher
