#pragma once
// The template list "模式凭证": one tab holding the templates (hidden id,
// "名称", "类别") and, in a column on the right, "确定(&Q)", "关闭(&E)",
// "新增(&N)", "修改(&U)", "删除(&D)" and "类别管理(&T)". It serves two callers
// alike: the finance client's maintenance (gParamCall 0), where new and
// modify open the template editor, and voucher entry's template import
// (gParamCall 1), where "确定(&Q)" hands the selected template back in
// gInterId and closes the list. The grid itself starts no command, except
// that in picking Enter in it is "确定(&Q)"; the list opens with the focus
// in the grid, on its first template.
//
// New, modify and delete ask their right (F01, F02, F03) at the click; a
// refusal does nothing and says nothing. The editor reloads the list when it
// closes, keeping the current row where it still exists.
#include "components/voucher/masters/masterdata.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmMSVoucherList : public QDialog, public MasterListOpener {
    Q_OBJECT
public:
    // Form_Load: builds the window and loads the list; the mode is
    // gParamCall as it stands now.
    explicit FrmMSVoucherList(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;       // 0 the id (hidden), 1 "名称", 2 "类别"
    QPushButton* cmdXPOK = nullptr;     // "确定(&Q)"
    QPushButton* cmdXPClose = nullptr;  // "关闭(&E)"
    QPushButton* cmd[3] = {};           // "新增(&N)", "修改(&U)", "删除(&D)"
    QPushButton* cmdType = nullptr;     // "类别管理(&T)"

    // Reloads the grid (rows by id). False when the connection could not be
    // opened (the list keeps its rows) or the read failed (its description
    // shown; the list is left empty).
    bool getMSVoucherInfo();
    // The button array: 0 new, 1 modify, 2 delete.
    void cmd_Click(int index);
    // "确定(&Q)": in picker mode the selected template is handed back.
    void cmdXPOK_Click();
    // "类别管理(&T)": the category list, modally; this list is not reloaded.
    void cmdType_Click();

    // MasterListOpener: the template editor reloads the list when it closes.
    int selectedRow() const override;
    void reloadList() override { getMSVoucherInfo(); }
    int listRows() const override;
    void selectRow(int row) override;

private:
    void openEditor(qint32 id);
    void deleteSelected();
    bool picker_ = false;
};

// The list, modally, in the mode gParamCall names.
void showMSVoucherList(QWidget* parent = nullptr);

} // namespace qz::voucher
