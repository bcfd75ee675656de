#pragma once
// The maintenance windows of the currency and voucher-word lists: caption,
// maximised and modal; a toolbar ("新增" | "Excel" | "预览", "打印" | "关闭"),
// a tree with one root node beside a read-only list grid whose column 0 holds
// the hidden id, the menu "文件(&F)" with "退出" and the list's own menu, which
// also opens at the pointer on a right click in the grid. The window runs the
// guards its commands share, exports the grid and lays it out for the
// preview and the printer with the page line "第 n 页  共 m 页". It opens
// with the focus in the grid, on its current row (the first data row after
// the load), where the arrows move, Enter acts as a double-click and Esc
// closes the window.
#include "components/voucher/masters/masterdata.h"
#include "components/voucher/masters/masterrows.h"
#include "platform/report/gridprint.h"
#include "platform/ui/listgrid.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;

namespace qz::voucher {

class MasterListWindow : public QDialog, public MasterListOpener {
    Q_OBJECT
public:
    // caption: the window's; title: the tree's root node, the printout's
    // caption and page header ("币别"); menuTitle: the list's menu ("币别(&E)").
    MasterListWindow(const QString& caption, const QString& title, const QString& menuTitle, QWidget* parent);

    QToolBar* Toolbar1;
    QAction* toolNew;     // "New"
    QAction* toolExcel;   // "Excel"
    QAction* toolPreview; // "Preview"
    QAction* toolPrint;   // "Print"
    QAction* toolExit;    // "Exit"
    QMenu* MenuFile;
    QAction* MenuExit;    // "退出"
    QMenu* MenuEdit;      // the list's own menu: the five commands below, then any of the list's own
    QAction* MenuNew;     // Ctrl+A, also the toolbar's "New"
    QAction* MenuUpdate;  // Ctrl+U, also a double-click or Enter on a data row outside pick mode
    QAction* MenuDelete;
    QAction* MenuLock;
    QAction* MenuUnLock;
    QSplitter* splitter;
    QTreeWidget* tv1;
    ui::ListGrid* vsf1;

    // Rebuilds the tree's root node and refills the grid.
    virtual bool getListInfo() = 0;
    // The five commands.
    virtual void menuNew() = 0;
    virtual void menuUpdate() = 0;
    virtual bool menuDelete() = 0;
    virtual bool menuLock() = 0;
    virtual bool menuUnLock() = 0;

    // MasterListOpener: the grid.
    int selectedRow() const override;
    void reloadList() override { getListInfo(); }
    int listRows() const override;
    void selectRow(int row) override;

    // The id in hidden column 0 of a grid row.
    qint32 idOfRow(int row) const;

    // "Excel": the grid without its id column to a workbook; "导出成功!" after a write.
    void exportList();
    // The printout of the grid: margins 600 / 1000 / 600 / 600 twips,
    // portrait, the title in the middle of the page header, the page line
    // from half the page width 600 twips above the bottom edge; the grid on a
    // white background.
    std::shared_ptr<report::GridPrintDocument> printHSXM() const;
    // "预览": the print window, maximised and modal, captioned with the title.
    void previewList();
    // "打印": the printout through the printer dialog, without the preview.
    bool printList();

    // Shows the window maximised and modally.
    void showMaximizedModal();

protected:
    using ListColumn = voucher::ListColumn;
    // The grid's header row and columns; column 0 (the id) hidden.
    void setColumns(std::initializer_list<ListColumn> columns);
    // The window's load: the five commands captioned "新增", "修改", "删除",
    // "禁用" and "反禁用" followed by noun, the list, its first data row selected.
    void loadWindow(const QString& noun);
    // Adds a command to the list's menu with its right-bound action.
    QAction* addCommand(const QString& caption, const QKeySequence& shortcut, const std::function<void()>& slot);
    // Double-click and Enter in the grid when it holds a data row: the change command.
    virtual void activateRow() { menuUpdate(); }
    // Appends a data row with these cell texts (taken as they are, tabs too);
    // answers its row.
    int addRow(const QStringList& cells);
    // Ends with the tree holding only the root node (key "D0", folder picture).
    void resetTree();
    // True when the grid holds at least one data row and the current row is
    // a data row at or below firstRow.
    bool hasChosenRow(int firstRow = 1) const;
    // A command on the chosen row, in this order: the right (a refusal ends
    // it silently), a chosen row at or below firstRow, the question (none
    // when empty, No ends it); then gEditItemId is the row's id while op
    // runs; on true doneText (if any, information icon), the list reloaded
    // and the noted row selected again when the grid still has it.
    // gEditItemId is 0 again afterwards.
    bool rowCommand(const QString& right, int firstRow, const QString& question, const std::function<bool()>& op,
                    const QString& doneText = QString());
    // The new command: right; gEditItemId 0, then the editor.
    void newRow(const QString& right, const std::function<void()>& openEditor);
    // The change command: right, chosen row; gEditItemId the row's id while
    // the editor is open, 0 again afterwards.
    void editRow(const QString& right, int firstRow, const std::function<void()>& openEditor);

private:
    MasterRows rows();
    QString title_;
};

} // namespace qz::voucher
