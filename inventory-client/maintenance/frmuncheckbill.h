#pragma once
// "当前期间未审核的单据": the stock bills of the current inventory period not
// yet audited, as sp_WQ_unCheckBill lists them, in a window that stays open
// beside the main window. One window at a time; a new run lists afresh.
#include <QWidget>

class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

class frmUnCheckBill : public QWidget {
    Q_OBJECT
public:
    explicit frmUnCheckBill(QWidget* parent = nullptr);

    QMenuBar* menuBar = nullptr;   // 文件(&F) > 关闭 (Ctrl+X)
    QToolBar* Toolbar1 = nullptr;  // 关闭 (key "Exit") and buttons without action here
    QLabel* lblTitle = nullptr;    // the banner's heading
    ui::ListGrid* vsf1 = nullptr;  // three hidden columns, 单据类型, 编号, 日期
    QStatusBar* stb1 = nullptr;

    // Empties the list (the heading row stays).
    void clearRows();
    // One bill: id, ftype, ftrantype, type name, number, date.
    void addRow(const QStringList& values);
};

// The command 本期未审核单据 once the gate has passed: runs the procedure and
// shows the list modeless; after an error (its description, warning) no
// window is shown. Answers the window (nullptr when none was shown).
frmUnCheckBill* showUnCheckedBills(QWidget* parent);
void openUnCheckBill(QWidget* parent);

} // namespace qz::inventory
