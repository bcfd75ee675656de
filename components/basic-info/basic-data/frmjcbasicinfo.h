#pragma once
// frmJCBasicInfo, "基础资料": the basic-data types in a tree beside the
// entries of the chosen type, with the type commands (new, rename) and the
// entry commands (new, change, delete), each after its right Z01 to Z05.
// Opened maximised by clsJCZL.mainInterface; the type and entry dialogs
// refresh it through getListInfo and getDetail. The SQL lives in jczl.cpp.
#include "components/basic-info/basic-data/jczlwindows.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::ui {
class ListGrid;
}

namespace qz::basicinfo {

class frmJCBasicInfo : public QDialog, public EntryListWindow {
    Q_OBJECT
public:
    // Builds the window and fills the type tree.
    explicit frmJCBasicInfo(QWidget* parent = nullptr);

    // Rebuilds the type tree (the argument is not used): root "基础资料"
    // keyed "D0", one node "name(id)" keyed "D" + id per type.
    bool getListInfo(short flag = 1);
    // Fills the grid with the entries of the type; the root (0) shows none.
    bool getDetail(int typeId);
    // Deletes the entry frmJCZLItem.txtFInterId; true on success.
    bool delJCZL();
    // A node for a type just added, showing its name alone until the tree is
    // rebuilt.
    void addTypeNode(int typeId, const QString& name);

    void treeClicked(QTreeWidgetItem* node);
    void newType();     // "新增资料类别"
    void updateType();  // "修改资料类别"
    void newEntry();    // "新增明细资料"
    void updateEntry(); // "修改明细资料", double click on the grid
    void deleteEntry(); // "删除明细资料"

    ui::ListGrid* entryGrid() const override { return vsf1; }
    bool refillEntries(int typeId) override { return getDetail(typeId); }

    QTreeWidget* tv1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QMenu* MenuEdit = nullptr;

private:
    // The selected node's type id into txtFItemClassId; false (with the
    // warning) without a node or for the root.
    bool selectedType(const QString& rootText);
    bool rebuilding_ = false;
};

// Opens the window modally and maximised (the entry class's opener).
void showJCBasicInfo(QWidget* parent);

} // namespace qz::basicinfo
