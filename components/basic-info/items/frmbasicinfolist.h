#pragma once
// frmBasicInfoList, "核算项目": the items of one accounting-item class, both
// the maintenance list of the finance client and the item picker of every
// other window. The group tree (or the search panel) beside the item grid;
// the group and item commands with their rights; export and printing of the
// grid. In the picker (frmItem.txtIsReturn "1") locked items are not listed
// and a double click or Enter hands the chosen row back through frmItem and
// closes the window. The window opens with the focus in the item grid, on
// its first row.
//
// The SQL lives in itemlist.cpp; the window fills and reads its widgets. The
// item card and the group card open through the openers below; while one is
// not set, the commands that would open it are disabled.
#include "common/itemfilter.h"

#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::report {
class GridPrintDocument;
}
namespace qz::ui {
class ListGrid;
}

namespace qz::basicinfo {

class frmBasicInfoList : public QDialog {
    Q_OBJECT
public:
    // Builds the widgets; load() fills them.
    explicit frmBasicInfoList(QWidget* parent = nullptr);

    // The opening: menus named after the class, tree and search fields, the
    // first listing (the entry method's search in search mode, every item
    // of the class with a name in tree mode), caption. A database error while
    // the tree loads is thrown to the caller (the window does not open).
    void load();

    // Refills the group tree; with intType 1 also the search-field lists.
    // Throws DbError (the caller's trap shows it).
    void getListInfo(short intType);
    // Lists the items directly under a group ("0": the whole class).
    bool findInfo(const QString& groupId);
    // Lists the items meeting a condition.
    bool findInfo(const common::ItemFilter& condition);

    // After a save of the item card or the group card: lists again what the grid shows (the
    // last condition while the search decides the grid, else the group last
    // clicked in the tree, the whole class before any click) and keeps the
    // current row and the first visible row when the grid still has them.
    void relistAfterSave();
    // After a new group: refills the tree (not the grid) and selects the node
    // at the position of the node selected before, when there is one.
    void refreshTreeAfterGroupSave();

    // The search panel's buttons and list.
    void search();       // "搜索(&F)"
    void clearSearch();  // "清空(&C)"
    void treeClicked(QTreeWidgetItem* node);
    void gridActivated(); // double click and Enter
    void toolbarClicked(const QString& key);

    // Commands (each asks its right first).
    void newItem();
    void editItem();
    void deleteItem();
    void lockItem();
    void unlockItem();
    void newGroup();
    void editGroup();
    void deleteGroup();
    void togglePanel();
    bool exportToExcel();
    std::shared_ptr<report::GridPrintDocument> printHSXM() const;
    void preview();
    bool print();

    // The selected data row nearest the bottom of the grid; -1 when none.
    int actingRow() const;
    bool searchMode() const;
    QAction* button(const QString& key) const;
    // The tree's node of a key ("D0" the root, "D" + group id).
    QTreeWidgetItem* node(const QString& key) const;

    // Openers of the cards, set where the card is built: the item card
    // (frmItem.txtIsUpdate "0" new, "1" the item of txtFinterid) and the group
    // card (the same boxes for a group). Unset: their commands are disabled.
    using CardOpener = std::function<void(frmBasicInfoList& list)>;
    static CardOpener& itemCardOpener();
    static CardOpener& groupCardOpener();

    QMenu* MenuFile = nullptr;
    QAction* MenuFileExit = nullptr;
    QMenu* MenuParentEdit = nullptr;
    QAction* MenuParentEditNew = nullptr;
    QAction* MenuParentEditUpdate = nullptr;
    QAction* MenuParentEditDelete = nullptr;
    QMenu* MenuEdit = nullptr;
    QAction* MenuEditNew = nullptr;
    QAction* MenuEditUpdate = nullptr;
    QAction* MenuEditDelete = nullptr;
    QAction* MenuLockDetail = nullptr;
    QAction* MenuUnLockDetail = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QTreeWidget* tv1 = nullptr;
    QWidget* Frame1 = nullptr;
    QComboBox* cmbList = nullptr;
    QLineEdit* txtFind = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdClear = nullptr;
    ui::ListGrid* vsf1 = nullptr;

private:
    struct SearchField {
        QString key;
        int type = 1;
    };
    void setSearchMode(bool on);
    void setLock(bool lock); // the lock and unlock commands
    void listError(const QString& text);
    void removeRow(int row);
    QString title() const;
    bool picker() const;
    bool rightHeld(const char* digits);
    // Refills the tree (getListInfo(0)); an error is shown and answered false.
    bool refillTree();
    // Selects the node at a position of the tree's node list, when it has one.
    void selectNodeAt(int position);
    // The selected group's id; empty for the root or no selection.
    QString selectedGroupId() const;

    QVector<SearchField> searchFields_;   // parallel to cmbList
    common::ItemFilter lastCondition_;     // the condition last listed
    QVector<QTreeWidgetItem*> nodes_;     // in the order they were added
};

// Opens the window maximised and modal (the entry class's opener); a
// database error while it loads is thrown to the caller.
void showBasicInfoList(QWidget* parent);

} // namespace qz::basicinfo
