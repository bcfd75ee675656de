#pragma once
// The class manager "核算项目管理": the tree of accounting-item classes, the
// field list of the clicked class, and the commands that open the new-class
// window and the two field windows. Its SQL lives in itemclasses.cpp.
#include <QDialog>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::ui {
class ListGrid;
}

namespace qz::basicinfo {

// Caption of the plain message boxes of the library's error traps.
QString libraryCaption();

class FrmHSXM : public QDialog {
    Q_OBJECT
public:
    explicit FrmHSXM(QWidget* parent = nullptr);

    QMenuBar* menuBar;
    QAction* MenuExit;
    QAction* MenuHSXMNew;
    QAction* MenuHSXMUpdate; // hidden, no action
    QMenu* MenuDetail;       // also the field list's pop-up menu
    QAction* MenuDetailNew;
    QAction* MenuDetailSetup;
    QToolBar* toolbar;       // only "关闭" (key "Exit") acts
    QTreeWidget* tv1;
    ui::ListGrid* vsf1;

    // The windows the commands open, modally above this one; tests put
    // stand-ins in their place.
    std::function<void(FrmHSXM&)> openNewClass;
    std::function<void(FrmHSXM&)> openDetailNew;
    std::function<void(FrmHSXM&)> openDetailSetup;

    // Rebuilds the class tree: root "D0" "核算项目", a node "D" + id with the
    // text name(id) per accounting-item class. An error: plain box, the tree
    // as far as it was built.
    void getListInfo();
    // Fills the field list with the fields of the class and hands its table
    // name to frmItem.txtTable; false after an error (plain box).
    bool findInfo(const QString& classId);

    // A node was selected: txtParamSQL := its id, then findInfo.
    void tv1_NodeClick(QTreeWidgetItem* node);
    void MenuHSXMNew_Click();
    void MenuDetailNew_Click();
    void MenuDetailSetup_Click();

    // The tree node of a class ("D" + id), or nullptr.
    QTreeWidgetItem* node(const QString& key) const;

private:
    // The class id of the selected node; empty for none or the root.
    QString selectedClassId() const;
    void setupFieldList();
};

// Shows the class manager modally and maximised (the opener of the window
// factory).
void showFrmHSXM(QWidget* parent);

} // namespace qz::basicinfo
