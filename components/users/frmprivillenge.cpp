/*
 * Shows the rights of one user or group, folder by folder, and writes the ticks back as grants.
 * The base window does the work, and the two derived classes tell it which kind of grantee it
 * serves. The constructor fills the tree and then the grid; a click on a node reads that folder's
 * rights into the grid anew, and savePrivillenge sends the rows on show. The subject comes from
 * the opener's fUserId at each use, so that field has to stay unchanged while the window is open.
 */
#include "components/users/frmprivillenge.h"

#include "components/users/frmuser.h"
#include "components/users/runwrite.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::users {

namespace {

// Columns and rows of this grid are addressed from 1, so list index i goes to row i + 1.
constexpr int kColId = 1, kColGranted = 2, kColName = 3;

QString caption(const QString& number, const QString& name)
{
    // Number 0101 and name X give "(0101)X".
    return QStringLiteral("(") + number + QStringLiteral(")") + name;
}

} // namespace

RightsWindow::RightsWindow(frmUser& opener, Grantee who) : QDialog(&opener), opener_(opener), who_(who)
{
    setWindowTitle(QStringLiteral("权限设置"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(this);
    const struct {
        const char* key;
        const char* caption;
    } buttons[] = {{"SelectAll", "全选"}, {"UnSelectAll", "全撤"}, {"Save", "授权"}, {"Exit", "关闭"}};
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        // The object name is what button looks up later; addAction makes the toolbar the action's
        // parent, so findChild finds it.
        a->setObjectName(key);
        // key is captured by value, because the loop's variables are gone when the button is
        // pressed.
        connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
    }
    layout->addWidget(Toolbar1);

    auto* split = new QSplitter(this);
    tv1 = new QTreeWidget(split);
    tv1->setHeaderHidden(true);
    fps1 = new ui::EntryGrid(split);
    fps1->setColumnCount(3);
    fps1->setRowCount(0);
    fps1->setRowHeadersVisible(false);
    fps1->setHeaderText(kColId, QStringLiteral("权限内部ID"));
    fps1->setHeaderText(kColGranted, QStringLiteral("是/否"));
    fps1->setHeaderText(kColName, QStringLiteral("权限名称"));
    fps1->setColumnType(kColGranted, ui::CellType::checkBox());
    fps1->setColumnLocked(kColId, true);
    fps1->setColumnLocked(kColName, true);
    fps1->setColumnWidthChars(kColId, 10);
    fps1->setColumnWidthChars(kColGranted, 6);
    fps1->setColumnWidthChars(kColName, 40);
    split->addWidget(tv1);
    split->addWidget(fps1);
    // At 1440 twips to the inch and 96 dpi these are 200 and 600 pixels, so the grid starts three
    // times as wide as the tree.
    split->setSizes({ui::twipsToPixels(3000, logicalDpiX()), ui::twipsToPixels(9000, logicalDpiX())});
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { selectNode(n); });

    getPrivillengeInfo();
    // The first list is loaded by hand, since making the root current emits no itemClicked. Folder
    // 0 is the one in the root's key.
    getPrivillengeList(0, subjectId());
}

frmPrivillenge::frmPrivillenge(frmUser& opener) : RightsWindow(opener, Grantee::User)
{
    setObjectName(QStringLiteral("frmPrivillenge"));
}

frmGroupPrivillenge::frmGroupPrivillenge(frmUser& opener) : RightsWindow(opener, Grantee::Group)
{
    setObjectName(QStringLiteral("frmGroupPrivillenge"));
}

QAction* RightsWindow::button(const QString& key) const
{
    return Toolbar1->findChild<QAction*>(key);
}

qint64 RightsWindow::subjectId() const
{
    return opener_.fUserId.toLongLong();
}

bool RightsWindow::getPrivillengeInfo()
{
    QVector<RightFolder> folders;
    const bool ok = opener_.context().open(this).run([&](db::Connection& c) { folders = readRightFolders(c); });
    if (!ok)
        return false;
    tv1->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("系统权限")});
    root->setData(0, Qt::UserRole, QStringLiteral("D0"));
    root->setIcon(0, folder);
    for (const RightFolder& f : folders) {
        auto* n = new QTreeWidgetItem(root, {caption(f.number, f.name)});
        n->setData(0, Qt::UserRole, QStringLiteral("D") + QString::number(f.id));
        n->setIcon(0, folder);
    }
    root->setExpanded(true);
    tv1->setCurrentItem(root);
    return true;
}

bool RightsWindow::getPrivillengeList(qint64 folderId, qint64 subject)
{
    QVector<RightLine> rights;
    const bool ok = opener_.context().open(this).run(
        [&](db::Connection& c) { rights = readRights(c, who_, folderId, subject); });
    if (!ok)
        return false;
    // The ids kept from the last save belong to the former rows, so they go with them.
    shownIds.clear();
    fps1->setRowCount(0);
    fps1->setRowCount(int(rights.size()));
    for (int i = 0; i < rights.size(); ++i) {
        const int r = i + 1;
        fps1->setText(kColId, r, QString::number(rights[i].id));
        fps1->setChecked(kColGranted, r, rights[i].granted);
        fps1->setText(kColName, r, caption(rights[i].number, rights[i].name));
    }
    return true;
}

void RightsWindow::selectNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    // The letter in front is cut off: key "D12" gives folder 12, and the root's "D0" gives 0.
    getPrivillengeList(key.mid(1).toLongLong(), subjectId());
}

int RightsWindow::selectItem(short value)
{
    fps1->commitEdit();
    // A value other than 1 clears the boxes. Nothing is written until the rights are saved.
    for (int r = 1; r <= fps1->rowCount(); ++r)
        fps1->setChecked(kColGranted, r, value == 1);
    return 0;
}

bool RightsWindow::savePrivillenge()
{
    fps1->commitEdit();
    QVector<Grant> grants;
    QStringList ids;
    for (int r = 1; r <= fps1->rowCount(); ++r) {
        ids << fps1->text(kColId, r);
        // Unticked rows are sent too, with false, so that saveGrants learns which rights are not
        // to be granted.
        grants.append({fps1->text(kColId, r).toLongLong(), fps1->isChecked(kColGranted, r)});
    }
    // Set before the empty check and the write, so it names the listed rights even if the save
    // fails. Rows with ids 3 and 7 give "3,7".
    shownIds = ids.join(QLatin1Char(','));
    if (grants.isEmpty())
        return false;
    const common::ProgramContext& ctx = opener_.context();
    return runWrite(
        ctx, this, [&](db::Connection& c) { return saveGrants(c, ctx.loginUserId, who_, subjectId(), grants); },
        [this, &ctx](Outcome o) { ui::warn(this, ctx.title, outcomeText(o)); });
}

void RightsWindow::toolbarClick(const QString& key)
{
    if (key == QLatin1String("SelectAll"))
        selectItem(1);
    else if (key == QLatin1String("UnSelectAll"))
        selectItem(0);
    else if (key == QLatin1String("Save")) {
        if (savePrivillenge())
            ui::info(this, opener_.context().title, QStringLiteral("权限保存成功！"));
    } else if (key == QLatin1String("Exit"))
        reject();
}

} // namespace qz::users
