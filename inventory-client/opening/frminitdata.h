#pragma once
// "初始数据录入": the opening stock of one warehouse at a time, in a grid of
// goods lines with their unit, batch and six figures, and a totals strip of
// the amounts. The window shows InitDataModel's cells and forwards the grid's
// events, the toolbar, the menus and the warehouse box to it.
#include "inventory-client/opening/initdatamodel.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QToolBar;

namespace qz::ui {
class EntryGrid;
class TotalsStrip;
} // namespace qz::ui

namespace qz::inventory {

class frmInitData : public QDialog {
    Q_OBJECT
public:
    // moduleRight: the rights string the pickers receive.
    explicit frmInitData(const QString& moduleRight = {}, QWidget* parent = nullptr);
    ~frmInitData() override;

    InitDataModel& model() { return model_; }

    QMenuBar* menuBar = nullptr;   // 文件(&F) > 退出 (Ctrl+Q); 编辑(&E) > 插入行, 删除行
    QToolBar* Toolbar1 = nullptr;  // 保存, 查看, 添加, 删除, 关闭
    QAction* actSave = nullptr;    // key "Save"
    QAction* actView = nullptr;    // key "View"
    QAction* actInsert = nullptr;  // key "InsertRow"
    QAction* actDelete = nullptr;  // key "DeleteRow"
    QAction* actExit = nullptr;    // key "Exit"
    QAction* mnuExit = nullptr;
    QAction* mnuInsertRow = nullptr;
    QAction* mnuDeleteRow = nullptr;
    QLabel* lblTitle = nullptr;
    QComboBox* cmbStock = nullptr;
    ui::EntryGrid* fps1 = nullptr;
    ui::TotalsStrip* fps2 = nullptr;

    // The commands, as the toolbar and menus run them.
    void cmdSave();
    void cmdView();
    void cmdInsertRow();
    void cmdDeleteRow();
    // A choice in the warehouse box.
    void cmbStock_Click(int index);

    // Shows the model's cells, totals and states.
    void showModel(bool moveCursor = true);

    void done(int r) override;

private:
    void initFps();
    // Ends an edit in the grid and hands the model the grid's cursor.
    void takeCursor();
    void fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);

    InitDataModel model_;
    bool showing_ = false;
};

// Opens the window modally, maximised.
void openInitData(QWidget* parent, const QString& moduleRight);

} // namespace qz::inventory
