/*
 * Runs the card that creates a group or edits one together with its members. The constructor
 * builds the widgets and then loads them in one of two ways, depending on whether the opener's
 * fUserId holds an id. Adding and removing just move entries between the two lists; nothing
 * reaches the database until save() sends the name, description and left list through write() to
 * runWrite(). After an edit is saved, the card turns into one for a new group and clears the
 * opener's fUserId.
 */
#include "components/users/frmusergroup.h"

#include "components/users/cardlists.h"
#include "components/users/frmuser.h"
#include "components/users/runwrite.h"
#include "components/users/userstore.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::users {

// The card keeps a reference to its opener and reads the context and fUserId through it at each
// use, so the opener must outlive the card.
frmUserGroup::frmUserGroup(frmUser& opener) : QDialog(&opener), opener_(opener)
{
    setWindowTitle(QStringLiteral("新增用户组"));
    setObjectName(QStringLiteral("frmUserGroup"));
    ui::fixedDialog(this);

    txt[0] = new QLineEdit(this);
    txt[1] = new QLineEdit(this);
    txt[0]->setMaxLength(kNameLength);
    txt[1]->setMaxLength(kMemoryLength);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户组名："), txt[0]);
    form->addRow(QStringLiteral("说    明："), txt[1]);

    auto* frame = new QGroupBox(QStringLiteral("用户成员"), this);
    cmdAdd = new QPushButton(QStringLiteral("<< 添加(&A)"), frame);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D) >>"), frame);
    const CardListPair pair =
        buildCardLists(frame, QStringLiteral("隶属于该组："), QStringLiteral("不隶属于该组："), cmdAdd, cmdDelete);
    lst[0] = pair.members;
    lst[1] = pair.choices;

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(frame);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));

    ui::enterMovesNext(txt[0]);
    ui::enterMovesNext(txt[1]);

    connect(cmdAdd, &QPushButton::clicked, this, &frmUserGroup::addUser);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUserGroup::removeUser);
    // A double click on an entry moves it.
    connect(lst[1], &QListWidget::itemDoubleClicked, this, [this] { addUser(); });
    connect(lst[0], &QListWidget::itemDoubleClicked, this, [this] { removeUser(); });
    connect(cmdXPOK, &QPushButton::clicked, this, &frmUserGroup::save);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    // The loaders fill txt and lst, so this has to come after the widgets have been made.
    if (editMode()) {
        setWindowTitle(QStringLiteral("用户组属性"));
        getUserGroupInfo();
    } else {
        getUserList();
    }
}

bool frmUserGroup::editMode() const
{
    return !opener_.fUserId.isEmpty();
}

bool frmUserGroup::getUserList()
{
    QVector<ListEntry> users;
    const bool ok = opener_.context().open(this).run([&](db::Connection& c) { users = newGroupUsers(c); });
    // A new group starts without members. If the load failed, users is still empty and the right
    // list is emptied as well.
    lst[0]->clear();
    setListEntries(lst[1], users);
    return ok;
}

bool frmUserGroup::getUserGroupInfo()
{
    CardLists l;
    StoredGroup g;
    const bool ok = opener_.context().open(this).run(
        [&](db::Connection& c) { g = readGroup(c, opener_.fUserId.toLongLong(), &l); });
    if (g.found) {
        txt[0]->setText(g.name);
        txt[1]->setText(g.memory);
    }
    setListEntries(lst[0], l.members);
    setListEntries(lst[1], l.choices);
    return ok;
}

void frmUserGroup::addUser()
{
    moveSelected(lst[1], lst[0], false);
}

void frmUserGroup::removeUser()
{
    moveSelected(lst[0], lst[1], false);
}

bool frmUserGroup::write(const std::function<Outcome(db::Connection&, const QString&, const GroupInput&)>& save)
{
    const common::ProgramContext& ctx = opener_.context();
    // The text goes on as typed, since the storage routines trim it; the members are the ids
    // standing in the left list at this moment.
    const GroupInput in{txt[0]->text(), txt[1]->text(), listIds(lst[0])};
    // Inside the lambda, save is the function passed in, not the card's own save(). Capturing by
    // reference works because runWrite() makes its calls before it returns.
    return runWrite(
        ctx, this, [&](db::Connection& c) { return save(c, ctx.loginUserId, in); },
        [this, &ctx](Outcome o) { showRefusal(this, ctx.title, o, txt[0]); });
}

bool frmUserGroup::insertUserGroup()
{
    return write([](db::Connection& c, const QString& login, const GroupInput& in) {
        return insertGroup(c, login, in);
    });
}

bool frmUserGroup::updateUserGroup()
{
    const qint64 id = opener_.fUserId.toLongLong();
    return write([id](db::Connection& c, const QString& login, const GroupInput& in) {
        return updateGroup(c, login, id, in);
    });
}

bool frmUserGroup::save()
{
    // Noted before the write, because the reload after it rebuilds the opener's lists.
    const OpenerRows rows = noteOpenerRows(opener_);
    const QString& title = opener_.context().title;
    if (txt[0]->text().trimmed().isEmpty()) {
        ui::warn(this, title, QStringLiteral("用户名称不能为空！"));
        txt[0]->setFocus();
        return false;
    }
    const bool edit = editMode();
    // On a refusal or an error the card keeps what was typed, so the user can correct it and press
    // OK again.
    if (!(edit ? updateUserGroup() : insertUserGroup()))
        return false;
    ui::info(this, title, QStringLiteral("数据保存成功！"));
    txt[0]->clear();
    txt[0]->setFocus();
    reloadOpener(opener_, rows);
    if (edit) {
        setWindowTitle(QStringLiteral("新增用户组"));
        // From here editMode() is false, so the next OK inserts a new group instead of writing
        // over the one just saved.
        opener_.fUserId.clear();
    }
    return true;
}

} // namespace qz::users
