#pragma once
// "报表关键字": the list of report keys (关键字, 标题, 类据来源, 类别, 数据类型)
// with 新增, 修改 and 删除, which open the key editor (frmreportkeypro.h).
#include <QDialog>

class QToolBar;
class QMenuBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

class frmReportKey : public QDialog {
    Q_OBJECT
public:
    explicit frmReportKey(QWidget* parent = nullptr);

    QMenuBar* menuBar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;

    // Lists the keys; false after a failed read.
    bool getReportKey();
    // "新增": the editor on a new key.
    void newKey();
    // "修改": the editor on the selected key; false without one.
    bool editSelectedKey();
    // "删除": asks, deletes the selected key and says so; false without one,
    // on No or after a failure.
    bool deleteSelectedKey();

private:
    // The selected key's noid; 0 without a key row selected.
    int selectedKey() const;
    void openEditor();
};

} // namespace qz::inventory
