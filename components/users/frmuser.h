#pragma once
// "用户及权限管理": the administrators' window over users and groups. The
// users above, the groups below; menus to make, open, delete and grant
// rights to either, and to clear a user's password. The only way into the
// user card, the group card and the two rights windows, which it tells the
// user or group concerned through its hidden field fUserId.
#include "common/programcontext.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::users {

class frmUser : public QDialog {
    Q_OBJECT
public:
    // Loads both lists (getUserList).
    explicit frmUser(const common::ProgramContext& context, QWidget* parent = nullptr);

    const common::ProgramContext& context() const { return ctx_; }

    // The user list: 0 fUserId, 1 "用户", 2 "用户类型", 3 fUserType (hidden),
    // 4 "说明", 5 "状态". The group list: 0 fGroupId, 1 "用户组", 2 "说明".
    ui::ListGrid* vsf1 = nullptr;
    ui::ListGrid* vsf2 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QMenu* mnuFile = nullptr;  // 文件(&F)
    QMenu* mnuUser = nullptr;  // 用户及权限管理(&R), also the user list's context menu
    QMenu* mnuGroup = nullptr; // 用户组管理(&G), also the group list's context menu
    // A menu item by its caption ("删除用户"); nullptr when none.
    QAction* action(const QString& caption) const;

    // The hand-over to the cards and rights windows: empty for a new user or
    // group, else the id of the user or group the command concerns.
    QString fUserId;
    // The id of the user whose password clearPassword clears.
    qint64 clearUserId = 0;

    // Reloads both lists; false when the connection could not be opened or
    // the loading failed (shown).
    bool getUserList();
    // Clears the password of the user clearUserId names; false after showing why.
    bool clearPassword();

    // The commands, as the menus run them.
    void mnuClearPassword();     // 清除当前用户密码
    void mnuPrivillenge();       // 分配权限 (and a double click on a user row)
    void mnuNewUser();           // 新增用户
    void mnuUserProperty();      // 用户属性
    void deleteUser();           // 删除用户
    void mnuGroupPrivillenge();  // 用户组权限
    void mnuNewGroup();          // 新增用户组
    void deleteUserGroup();      // 删除用户组
    void mnuGroupProperty();     // 用户组属性

private:
    // The chosen user's and group's grid rows; 0 when none is chosen.
    int chosenUserRow() const;
    int chosenGroupRow() const;
    void warn(const QString& text);

    common::ProgramContext ctx_;
};

} // namespace qz::users
