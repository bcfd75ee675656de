/*
 * Collects a user's name, password, description, disabled flag and groups, and writes them as a
 * new or a changed user. The opener's fUserId decides which: the constructor loads the lists by it
 * and save picks insertUser or updateUser by it, so it must be set before the card is built. Both
 * go through write, which takes one snapshot from input and shows refusals. After a successful
 * save the opener is reloaded and the card stays open; a changed user's id is then cleared, so the
 * next save inserts.
 */
#include "components/users/frminsertuser.h"

#include "components/users/cardlists.h"
#include "components/users/frmuser.h"
#include "components/users/runwrite.h"
#include "components/users/userstore.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::users {

frmInsertUser::frmInsertUser(frmUser& opener) : QDialog(&opener), opener_(opener)
{
    setWindowTitle(QStringLiteral("新建用户"));
    setObjectName(QStringLiteral("frmInsertUser"));
    ui::fixedDialog(this);

    SSTab1 = new QTabWidget(this);
    auto* userPage = new QWidget;
    // The loop variable is a reference to the pointer, so the new fields land in txt itself.
    for (QLineEdit*& t : txt)
        t = new QLineEdit(userPage);
    txt[0]->setMaxLength(kNameLength);
    txt[1]->setEchoMode(QLineEdit::Password);
    txt[2]->setEchoMode(QLineEdit::Password);
    txtMemory = new QPlainTextEdit(userPage);
    // Tab leaves the description instead of typing a tab character into it.
    txtMemory->setTabChangesFocus(true);
    // QPlainTextEdit has no maximum length of its own, unlike the QLineEdit above.
    ui::limitLength(txtMemory, kMemoryLength);
    auto* form = new QFormLayout(userPage);
    form->addRow(QStringLiteral("用户名称："), txt[0]);
    form->addRow(QStringLiteral("密  码："), txt[1]);
    form->addRow(QStringLiteral("确认密码："), txt[2]);
    form->addRow(QStringLiteral("说  明："), txtMemory);
    SSTab1->addTab(userPage, QStringLiteral("用户"));

    auto* groupPage = new QWidget;
    cmdAdd = new QPushButton(QStringLiteral("<< 添加(&A)"), groupPage);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D) >>"), groupPage);
    const CardListPair pair =
        buildCardLists(groupPage, QStringLiteral("隶属于："), QStringLiteral("不隶属于："), cmdAdd, cmdDelete);
    lst[0] = pair.members;
    lst[1] = pair.choices;
    SSTab1->addTab(groupPage, QStringLiteral("用户组"));

    Check1 = new QCheckBox(QStringLiteral("禁用该用户"), this);
    Check1->setVisible(false);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    auto* top = new QVBoxLayout(this);
    top->addWidget(SSTab1);
    top->addWidget(Check1);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));

    for (QLineEdit* t : txt)
        ui::enterMovesNext(t);
    ui::enterMovesNext(txtMemory);

    connect(cmdAdd, &QPushButton::clicked, this, &frmInsertUser::addGroup);
    connect(cmdDelete, &QPushButton::clicked, this, &frmInsertUser::removeGroup);
    // A click on an entry moves it at once.
    connect(lst[1], &QListWidget::itemClicked, this, [this] { addGroup(); });
    connect(lst[0], &QListWidget::itemClicked, this, [this] { removeGroup(); });
    connect(cmdXPOK, &QPushButton::clicked, this, &frmInsertUser::save);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    SSTab1->setCurrentIndex(0);
    // The widgets must exist by now, because both loaders write into them.
    if (editMode()) {
        setWindowTitle(QStringLiteral("用户属性"));
        getUserInfo();
        Check1->setVisible(true);
    } else {
        getGroupList();
    }
}

bool frmInsertUser::editMode() const
{
    return !opener_.fUserId.isEmpty();
}

void frmInsertUser::fillLists(const CardLists& l)
{
    setListEntries(lst[0], l.members);
    setListEntries(lst[1], l.choices);
}

QVector<qint64> frmInsertUser::memberIds() const
{
    return listIds(lst[0]);
}

bool frmInsertUser::getGroupList()
{
    CardLists l;
    const bool ok = opener_.context().open(this).run([&](db::Connection& c) { newUserGroups(c, &l); });
    // The lists are filled even after a failed read, from whatever l then holds; if that is
    // nothing, both end up empty.
    fillLists(l);
    return ok;
}

bool frmInsertUser::getUserInfo()
{
    CardLists l;
    StoredUser u;
    const bool ok = opener_.context().open(this).run(
        [&](db::Connection& c) { u = readUser(c, opener_.fUserId.toLongLong(), &l); });
    // Without a found user the text fields and the flag are left as they were, and just the lists
    // are filled.
    if (u.found) {
        txt[0]->setText(u.name);
        txtMemory->setPlainText(u.memory);
        Check1->setChecked(u.disabled);
    }
    fillLists(l);
    return ok;
}

void frmInsertUser::addGroup()
{
    // false lets the first choice move as well, unlike the first member in removeGroup.
    moveSelected(lst[1], lst[0], false);
}

void frmInsertUser::removeGroup()
{
    // The first member never leaves the list.
    moveSelected(lst[0], lst[1], true);
}

UserInput frmInsertUser::input() const
{
    UserInput in;
    in.name = txt[0]->text();
    in.password = txt[1]->text();
    // Nothing typed in the password fields keeps a changed user's password.
    in.keepPassword = txt[1]->text().isEmpty() && txt[2]->text().isEmpty();
    in.memory = txtMemory->toPlainText();
    in.disabled = Check1->isChecked();
    in.groups = memberIds();
    return in;
}

bool frmInsertUser::write(const std::function<Outcome(db::Connection&, const QString&, const UserInput&)>& save)
{
    const common::ProgramContext& ctx = opener_.context();
    // Read once before the write, so save gets the fields as they stood when it began.
    const UserInput in = input();
    return runWrite(
        ctx, this, [&](db::Connection& c) { return save(c, ctx.loginUserId, in); },
        [this, &ctx](Outcome o) { showRefusal(this, ctx.title, o, txt[0]); });
}

bool frmInsertUser::insertUser()
{
    return write([](db::Connection& c, const QString& login, const UserInput& in) {
        // The users:: prefix is needed: inside the class the plain name means the method, which
        // hides the function.
        return users::insertUser(c, login, in);
    });
}

bool frmInsertUser::updateUser()
{
    const qint64 id = opener_.fUserId.toLongLong();
    return write([id](db::Connection& c, const QString& login, const UserInput& in) {
        return users::updateUser(c, login, id, in);
    });
}

bool frmInsertUser::save()
{
    // Taken first, while the opener still shows the rows the user had chosen.
    const OpenerRows rows = noteOpenerRows(opener_);
    const QString& title = opener_.context().title;
    // Trimming serves the test alone: a name of three blanks is refused, while " abc " is passed
    // on with its blanks.
    if (txt[0]->text().trimmed().isEmpty()) {
        ui::warn(this, title, QStringLiteral("用户名称不能为空！"));
        txt[0]->setFocus();
        return false;
    }
    if (txt[1]->text() != txt[2]->text()) {
        ui::warn(this, title, QStringLiteral("两次输入的密码不一致！"));
        txt[1]->setFocus();
        return false;
    }
    // One reading of the mode serves both the choice of write and the switch further down.
    const bool edit = editMode();
    if (!(edit ? updateUser() : insertUser()))
        return false;
    ui::info(this, title, QStringLiteral("数据保存成功！"));
    // Just the name and the two passwords are emptied; the description and the group lists stay
    // for the next user.
    for (QLineEdit* t : txt)
        t->clear();
    txt[0]->setFocus();
    reloadOpener(opener_, rows);
    if (edit) {
        // From here on the card makes a new user with the lists and the
        // description as they stand.
        setWindowTitle(QStringLiteral("新增用户"));
        opener_.fUserId.clear();
        Check1->setVisible(false);
    }
    return true;
}

} // namespace qz::users
