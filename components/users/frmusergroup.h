#pragma once
// The group card: makes a group ("新增用户组") or changes one ("用户组属性")
// with its name, description and members. The mode follows the opener's
// field fUserId (a group id here). For the built-in groups 1 and 2 it saves
// the members only. After each save it reloads the opener's lists.
#include "components/users/userstore.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qz::users {

class frmUser;

class frmUserGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmUserGroup(frmUser& opener);

    QLineEdit* txt[2] = {};     // "用户组名：", "说    明："
    QListWidget* lst[2] = {};   // 0 "隶属于该组：" (members), 1 "不隶属于该组：" (choices)
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    bool editMode() const;

    // The loaders of the two modes (the new mode's is the card's own
    // getUserList, not the opener's); false after showing why.
    bool getUserList();
    bool getUserGroupInfo();
    void addUser();
    void removeUser();
    // OK: checks, saves (insertUserGroup / updateUserGroup), reloads the opener.
    bool save();
    bool insertUserGroup();
    bool updateUserGroup();

private:
    bool write(const std::function<Outcome(db::Connection&, const QString&, const GroupInput&)>& save);

    frmUser& opener_;
};

} // namespace qz::users
