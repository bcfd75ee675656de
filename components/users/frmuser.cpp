/*
 * Lists the users and the groups in two grids and starts the tasks on them from the menus, a
 * double click or a context menu. A typical handler takes the chosen row, checks whether the task
 * is allowed, and then either writes through runWrite or puts an id into fUserId and opens a
 * window. The user card and the rights windows read fUserId as they are built, so it is set or
 * cleared right before; it holds a user's or a group's id, depending on the task. getUserList
 * refills both grids after a deletion, and the user card has it called after a save.
 */
#include "components/users/frmuser.h"

#include "components/users/frminsertuser.h"
#include "components/users/frmprivillenge.h"
#include "components/users/frmusergroup.h"
#include "components/users/runwrite.h"
#include "components/users/userstore.h"
#include "components/users/windows.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::users {

namespace {

// These positions must match the order of the headings given in the constructor. kUserTypeText is
// the readable type, kUserType the raw code behind it in a hidden column.
constexpr int kUserId = 0, kUserName = 1, kUserTypeText = 2, kUserType = 3, kUserMemory = 4, kUserState = 5;
constexpr int kGroupId = 0, kGroupName = 1, kGroupMemory = 2;

// Sets up a grid with its heading row alone; the column count comes from the list, so the six
// pairs for vsf1 give columns 0 to 5.
void heading(ui::ListGrid* g, std::initializer_list<std::pair<const char*, int>> cols)
{
    g->setCols(int(cols.size()));
    g->setFixedRows(1);
    g->setRows(1);
    int c = 0;
    for (const auto& [text, width] : cols) {
        g->setText(0, c, QString::fromUtf8(text));
        g->setColWidth(c, width);
        g->setColAlignment(c, ui::Align::LeftCenter);
        ++c;
    }
}

} // namespace

frmUser::frmUser(const common::ProgramContext& context, QWidget* parent) : QDialog(parent), ctx_(context)
{
    setWindowTitle(QStringLiteral("用户及权限管理"));
    setObjectName(QStringLiteral("frmUser"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    mnuFile = bar->addMenu(QStringLiteral("文件(&F)"));
    mnuFile->addAction(QStringLiteral("清除当前用户密码"), this, &frmUser::mnuClearPassword);
    mnuFile->addAction(QStringLiteral("退出"), this, &QDialog::reject)->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    mnuUser = bar->addMenu(QStringLiteral("用户及权限管理(&R)"));
    mnuUser->addAction(QStringLiteral("分配权限"), this, &frmUser::mnuPrivillenge)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    mnuUser->addAction(QStringLiteral("新增用户"), this, &frmUser::mnuNewUser);
    mnuUser->addAction(QStringLiteral("用户属性"), this, &frmUser::mnuUserProperty);
    mnuUser->addAction(QStringLiteral("删除用户"), this, &frmUser::deleteUser);
    mnuGroup = bar->addMenu(QStringLiteral("用户组管理(&G)"));
    mnuGroup->addAction(QStringLiteral("用户组权限"), this, &frmUser::mnuGroupPrivillenge);
    mnuGroup->addAction(QStringLiteral("新增用户组"), this, &frmUser::mnuNewGroup);
    mnuGroup->addAction(QStringLiteral("删除用户组"), this, &frmUser::deleteUserGroup);
    mnuGroup->addAction(QStringLiteral("用户组属性"), this, &frmUser::mnuGroupProperty);
    layout->setMenuBar(bar);

    Toolbar1 = new QToolBar(this);
    QAction* exit = Toolbar1->addAction(QStringLiteral("关闭"), this, &QDialog::reject);
    exit->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(Toolbar1);

    auto* split = new QSplitter(Qt::Vertical, this);
    vsf1 = new ui::ListGrid(split);
    vsf2 = new ui::ListGrid(split);
    split->addWidget(vsf1);
    split->addWidget(vsf2);
    layout->addWidget(split, 1);

    heading(vsf1, {{"", 600}, {"用户", 2000}, {"用户类型", 1500}, {"", 0}, {"说明", 4000}, {"状态", 1000}});
    // Hidden from view but still readable: mnuPrivillenge tests the code in this column.
    vsf1->setColHidden(kUserType, true);
    vsf1->setRowHeight(0, 360);
    heading(vsf2, {{"", 600}, {"用户组", 2500}, {"说明", 5000}});

    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int row) {
        // A double click on the heading row must not open the rights of the user who happens to be
        // current.
        if (row >= vsf1->fixedRows())
            mnuPrivillenge();
    });
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& p, int) { mnuUser->exec(p); });
    connect(vsf2, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& p, int) { mnuGroup->exec(p); });

    getUserList();
}

QAction* frmUser::action(const QString& caption) const
{
    // The menus are searched in this order and the caption has to match exactly; the first hit
    // wins, and an unknown caption gives nullptr.
    for (QMenu* m : {mnuFile, mnuUser, mnuGroup})
        for (QAction* a : m->actions())
            if (a->text() == caption)
                return a;
    return nullptr;
}

void frmUser::warn(const QString& text)
{
    ui::warn(this, ctx_.title, text);
}

int frmUser::chosenUserRow() const
{
    const int r = vsf1->row();
    // Row 0 is the heading, so 0 can stand for no choice. With one fixed row, -1 and 0 both give
    // 0, and 3 gives 3.
    return r >= vsf1->fixedRows() ? r : 0;
}

int frmUser::chosenGroupRow() const
{
    const int r = vsf2->row();
    return r >= vsf2->fixedRows() ? r : 0;
}

bool frmUser::getUserList()
{
    return ctx_.open(this).run([this](db::Connection& c) {
        const QVector<UserLine> users = readUsers(c);
        // Cut back to the heading first, so no old row survives; three users then give 4 rows, 0
        // to 3.
        vsf1->setRows(1);
        vsf1->setRows(1 + int(users.size()));
        for (int i = 0; i < users.size(); ++i) {
            const UserLine& u = users[i];
            const int r = i + 1;
            vsf1->setText(r, kUserId, QString::number(u.id));
            vsf1->setText(r, kUserName, u.name);
            // Type codes other than 1 and 0 show an empty text, while the raw code still goes into
            // the hidden column.
            vsf1->setText(r, kUserTypeText,
                          u.type == QLatin1String("1")   ? QStringLiteral("系统管理员")
                          : u.type == QLatin1String("0") ? QStringLiteral("普通用户")
                                                         : QString());
            vsf1->setText(r, kUserType, u.type);
            vsf1->setText(r, kUserMemory, u.memory);
            vsf1->setText(r, kUserState, u.disabled ? QStringLiteral("禁用") : QStringLiteral("正常"));
        }
        vsf1->setColHidden(kUserType, true);
        const QVector<GroupLine> groups = readGroups(c);
        vsf2->setRows(1);
        vsf2->setRows(1 + int(groups.size()));
        for (int i = 0; i < groups.size(); ++i) {
            vsf2->setText(i + 1, kGroupId, QString::number(groups[i].id));
            vsf2->setText(i + 1, kGroupName, groups[i].name);
            vsf2->setText(i + 1, kGroupMemory, groups[i].memory);
        }
    });
}

bool frmUser::clearPassword()
{
    // clearUserId must be set by the caller beforehand, as mnuClearPassword does.
    return runWrite(
        ctx_, this, [this](db::Connection& c) { return users::clearPassword(c, ctx_.loginUserId, clearUserId); },
        [this](Outcome o) { warn(outcomeText(o)); }, ui::Icon::Warning);
}

void frmUser::mnuClearPassword()
{
    if (!ui::ask(this, ctx_.title, QStringLiteral("确定要清除吗?")))
        return;
    if (ctx_.isAdmin == 0) {
        warn(QStringLiteral("请用系统管理员登陆来清除密码！"));
        return;
    }
    const int row = chosenUserRow();
    if (row == 0) {
        warn(QStringLiteral("请选择用户！"));
        return;
    }
    clearUserId = vsf1->text(row, kUserId).toLongLong();
    if (clearPassword())
        ui::info(this, ctx_.title, QStringLiteral("密码清除成功!"));
}

void frmUser::mnuPrivillenge()
{
    if (ctx_.isAdmin == 0) {
        warn(QStringLiteral("请用系统管理员登陆来分配权限！"));
        return;
    }
    const int row = chosenUserRow();
    if (row == 0) {
        warn(QStringLiteral("请选择用户！"));
        return;
    }
    // Administrators are turned away by the raw code and not by the shown text.
    if (vsf1->text(row, kUserType) == QLatin1String("1")) {
        warn(QStringLiteral("系统管理员无需分配权限！"));
        return;
    }
    // Has to come before w is built, because the window's constructor loads the grants of this id.
    fUserId = vsf1->text(row, kUserId);
    frmPrivillenge w(*this);
    runModal(w);
}

void frmUser::mnuNewUser()
{
    if (ctx_.isAdmin == 0) {
        warn(QStringLiteral("请用系统管理员登陆来增加用户！"));
        return;
    }
    // An empty id puts the card into its mode for new users; an id left from an earlier task would
    // open that user instead.
    fUserId.clear();
    frmInsertUser w(*this);
    runModal(w);
}

void frmUser::mnuUserProperty()
{
    const int row = chosenUserRow();
    if (row == 0 || row == vsf1->fixedRows())
        return; // none chosen, or the first user (the built-in administrator)
    fUserId = vsf1->text(row, kUserId);
    frmInsertUser w(*this);
    runModal(w);
}

void frmUser::deleteUser()
{
    const int row = chosenUserRow();
    if (row == 0 || row == vsf1->fixedRows())
        return; // none chosen, or the first user
    if (ctx_.isAdmin == 0) {
        warn(QStringLiteral("请用系统管理员登陆来删除用户！"));
        return;
    }
    const QString id = vsf1->text(row, kUserId);
    // Compared as text with the login id before the question is asked, so nobody has to confirm a
    // deletion that is then turned down here.
    if (id == ctx_.loginUserId) {
        warn(QStringLiteral("当前登陆的用户不能删除！"));
        return;
    }
    if (!ui::ask(this, ctx_.title, QStringLiteral("确定要删除吗？")))
        return;
    // A refused or failed deletion ends here without the success message, and the grids keep their
    // rows.
    if (!runWrite(
            ctx_, this, [&](db::Connection& c) { return users::deleteUser(c, ctx_.loginUserId, id.toLongLong()); },
            [this](Outcome o) { warn(outcomeText(o)); }))
        return;
    ui::info(this, ctx_.title, QStringLiteral("删除用户成功！"));
    getUserList();
}

void frmUser::mnuGroupPrivillenge()
{
    const int row = chosenGroupRow();
    if (row == 0) {
        warn(QStringLiteral("请选择用户组！"));
        return;
    }
    const qint64 id = vsf2->text(row, kGroupId).toLongLong();
    // Both built-in groups are recognised by id, so their names play no part.
    if (id == kUsersGroup || id == kAdminGroup) {
        warn(QStringLiteral("系统用户组无需分配权限！"));
        return;
    }
    // From here fUserId holds a group's id; frmGroupPrivillenge treats it as one because it passes
    // Grantee::Group to its base.
    fUserId = vsf2->text(row, kGroupId);
    frmGroupPrivillenge w(*this);
    runModal(w);
}

void frmUser::mnuNewGroup()
{
    fUserId.clear();
    frmUserGroup w(*this);
    runModal(w);
}

void frmUser::deleteUserGroup()
{
    const int row = chosenGroupRow();
    if (row == 0)
        return;
    const qint64 id = vsf2->text(row, kGroupId).toLongLong();
    // Both this case and a missing choice return without a message, unlike in mnuGroupPrivillenge.
    if (id == kUsersGroup || id == kAdminGroup)
        return; // the built-in groups stay
    if (!ui::ask(this, ctx_.title, QStringLiteral("确定要删除吗？")))
        return;
    if (!runWrite(
            ctx_, this, [&](db::Connection& c) { return users::deleteGroup(c, ctx_.loginUserId, id); },
            [this](Outcome o) { warn(outcomeText(o)); }))
        return;
    ui::info(this, ctx_.title, QStringLiteral("删除用户组成功！"));
    getUserList();
}

void frmUser::mnuGroupProperty()
{
    const int row = chosenGroupRow();
    if (row == 0)
        return;
    // A built-in group gets as far as its card too; the rights window and the deletion are what
    // these two groups are kept from.
    fUserId = vsf2->text(row, kGroupId);
    frmUserGroup w(*this);
    runModal(w);
}

} // namespace qz::users
