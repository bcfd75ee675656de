#pragma once
// "权限设置": the rights of one user (frmPrivillenge) or one group
// (frmGroupPrivillenge). The folders of the right tree on the left, the
// rights of the chosen folder on the right with a check box each; 授权
// makes the grants of the rights shown equal to the boxes. The subject is
// the id the opener's field fUserId holds, read at every load and save.
#include "components/users/userstore.h"

#include <QDialog>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::ui {
class EntryGrid;
}

namespace qz::users {

class frmUser;

class RightsWindow : public QDialog {
    Q_OBJECT
public:
    QTreeWidget* tv1 = nullptr;
    // Columns: 1 "权限内部ID", 2 "是/否" (check box), 3 "权限名称".
    ui::EntryGrid* fps1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    // A toolbar button by key: "SelectAll", "UnSelectAll", "Save", "Exit".
    QAction* button(const QString& key) const;

    // The ids of the rights on show, comma-separated, as the last save took them.
    QString shownIds;

    // Fills the tree: the root "系统权限" (key "D0") and one node per folder.
    bool getPrivillengeInfo();
    // Fills the grid with the rights of a folder (0: every right) and the
    // subject's grants of them.
    bool getPrivillengeList(qint64 folderId, qint64 subjectId);
    // A click on a tree node: the rights of its folder; unsaved ticks go.
    void selectNode(QTreeWidgetItem* node);
    // Ticks (1) or clears (0) every listed right; answers 0.
    int selectItem(short value);
    // 授权: saves the grants of the listed rights. False without a row (and
    // without a message), after a refusal or an error.
    bool savePrivillenge();
    // The toolbar's handler by key.
    void toolbarClick(const QString& key);

protected:
    RightsWindow(frmUser& opener, Grantee who);

private:
    qint64 subjectId() const;

    frmUser& opener_;
    Grantee who_;
};

// The rights of a user (分配权限).
class frmPrivillenge : public RightsWindow {
    Q_OBJECT
public:
    explicit frmPrivillenge(frmUser& opener);
};

// The rights of a group (用户组权限).
class frmGroupPrivillenge : public RightsWindow {
    Q_OBJECT
public:
    explicit frmGroupPrivillenge(frmUser& opener);
};

} // namespace qz::users
