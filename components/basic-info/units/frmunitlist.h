#pragma once
// frmUnitList, "计量单位": the unit groups in a tree beside the units of the
// chosen group, with the group and unit commands, the default-unit command
// and the Excel export. In pick mode (frmItem.txtIsReturn "1") a double
// click or Enter hands the unit back through frmItem and closes the window.
// The window opens with the focus in the unit grid, on its first row.
// The SQL lives in units.cpp; the window only fills and reads its widgets.
#include <QDialog>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::ui {
class ListGrid;
}

namespace qz::basicinfo {

class frmUnitList : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its opening: tree, grid (list type 1 with
    // the handed-over group), caption.
    explicit frmUnitList(QWidget* parent = nullptr);

    bool getListInfo();
    bool findInfo(const QString& groupText, int listType, qint32 groupId);
    bool exportToExcel();

    void treeClicked(QTreeWidgetItem* node);
    void gridActivated(); // double click and Enter
    void toolbarClicked(const QString& key);

    void newUnit();
    void editUnit();
    void deleteUnit();
    void setDefaultUnit();
    void newGroup();
    void editGroup();
    void deleteGroup();

    // The last selected data row in grid order; -1 when none.
    int actingRow() const;
    QAction* button(const QString& key) const;

    // How the window shows its modal dialogs (the unit card, the group
    // dialog); tests put a function here that drives the dialog instead.
    static std::function<void(QDialog&)>& modalRunner();

    QTreeWidget* tv1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QMenu* menuGroup = nullptr;
    QMenu* menuUnit = nullptr;

private:
    void runModal(QDialog& d);
    QString table() const;
    int classId() const;
    QString title() const;
};

// Opens the window modally (the entry class's opener).
void showUnitList(QWidget* parent);

} // namespace qz::basicinfo
