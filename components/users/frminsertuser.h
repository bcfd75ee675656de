#pragma once
// The user card: makes a user ("新建用户") or changes one ("用户属性") with
// his name, password (typed twice), description, disabled flag and groups.
// The mode follows the opener's field fUserId: empty, a new user; an id,
// that user. After each save it reloads the opener's lists.
#include "components/users/userstore.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qz::users {

class frmUser;

class frmInsertUser : public QDialog {
    Q_OBJECT
public:
    // Loads the card for the opener's fUserId.
    explicit frmInsertUser(frmUser& opener);

    QTabWidget* SSTab1 = nullptr;   // "用户", "用户组"
    QLineEdit* txt[3] = {};         // name, password, password again
    QPlainTextEdit* txtMemory = nullptr; // txt(3): the description
    QListWidget* lst[2] = {};       // 0 "隶属于：" (members), 1 "不隶属于：" (choices)
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QCheckBox* Check1 = nullptr;    // "禁用该用户", shown while a user is changed
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    bool editMode() const;

    // The loaders of the two modes; false after showing why.
    bool getGroupList();
    bool getUserInfo();
    // Moves the selected choice to the members (cmdAdd), or the selected
    // member, never the first, back to the choices (cmdDelete).
    void addGroup();
    void removeGroup();
    // OK: checks, saves (insertUser / updateUser), reloads the opener.
    bool save();
    bool insertUser();
    bool updateUser();

private:
    void fillLists(const CardLists& l);
    UserInput input() const;
    bool write(const std::function<Outcome(db::Connection&, const QString&, const UserInput&)>& save);
    QVector<qint64> memberIds() const;

    frmUser& opener_;
};

} // namespace qz::users
