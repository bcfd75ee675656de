/*
 * Shows the accounts as one tree per class and routes clicks, keys and buttons to picking, editing
 * or deleting. getListInfo fills the trees; current_ remembers which of them the commands work on
 * and follows clicks, focus and searches. The commands pass their account through the shared
 * module state (gEditId, gCopyMode), set just before the card or the delete runs and zeroed
 * afterwards, while a pick answers through the gReturn fields. The find dialog works directly on
 * this dialog's trees. While the dialog is open, state().refreshKMDialog lets other code rebuild
 * them.
 */
#include "components/voucher/chart/frmkm.h"

#include "components/voucher/chart/accountchart.h"
#include "components/voucher/chart/frmkmnew.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

// Roles of a tree node: its key "D" + id and its image key.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

QPushButton* button(const char* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setAutoDefault(false);
    return b;
}

// The nodes of a tree in the order they were added (parents before their
// children, each level by code): depth-first order differs, so the load
// keeps that order in the node's position data.
QVector<QTreeWidgetItem*> nodesInAddedOrder(QTreeWidget* tree)
{
    QVector<QTreeWidgetItem*> out;
    // The iterator walks depth first: with 1001, 1002 and 1001.01 added in that order it gives
    // 1001, 1001.01, 1002, and the sort on their stored numbers 0, 1, 2 restores the order of
    // adding.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out.append(*it);
    std::sort(out.begin(), out.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->data(0, Qt::UserRole + 2).toInt() < b->data(0, Qt::UserRole + 2).toInt();
    });
    return out;
}

} // namespace

FrmKM::FrmKM(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("会计科目"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    // Provisional captions; getListInfo replaces them once the database has told which standard is
    // in use.
    const QStringList captions = classCaptions(1);
    for (int k = 0; k < kTrees; ++k) {
        tv1[k] = new QTreeWidget(SSTab1);
        tv1[k]->setHeaderHidden(true);
        tv1[k]->setColumnCount(1);
        tv1[k]->installEventFilter(this);
        SSTab1->addTab(tv1[k], captions.value(k));
        connect(tv1[k], &QTreeWidget::itemClicked, this, [this, k] { setCurrentTree(k); });
        connect(tv1[k], &QTreeWidget::itemDoubleClicked, this, [this, k] { pick(k); });
    }
    v->addWidget(SSTab1, 1);
    cmdXPOK = button("确定(&Q)", this);
    cmdXPClose = button("关闭(&X)", this);
    cmdNew = button("新增(&A)", this);
    cmdUpdate = button("修改(&U)", this);
    cmdDelete = button("删除(&D)", this);
    cmdFind = button("查找(&F)", this);
    cmdCopy = button("复制(&C)", this);
    v->addLayout(ui::buttonRow({cmdNew, cmdUpdate, cmdDelete, cmdFind, cmdCopy, cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    resize(620, 460);

    // The hook captures this, so it must be emptied before the dialog goes away: done does it on
    // closing, the destructor for a dialog destroyed without being closed.
    state().refreshKMDialog = [this] { getListInfo(); };
    getListInfo();
    ui::onFirstShow(*this, [this] { ui::focusList(*tv1[SSTab1->currentIndex()]); });
}

FrmKM::~FrmKM()
{
    state().refreshKMDialog = nullptr;
}

// QDialog brings accept, reject, Esc and the window's close button here, so the form type and the
// hook are reset on each of these ways out.
void FrmKM::done(int r)
{
    ModuleState& st = state();
    if (st.gKMFormType == kKMDialogFromManagement)
        st.gKMFormType = kKMManagement;
    st.refreshKMDialog = nullptr;
    QDialog::done(r);
}

bool FrmKM::eventFilter(QObject* o, QEvent* e)
{
    for (int k = 0; k < kTrees; ++k) {
        if (o != tv1[k])
            continue;
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pick(k);
                return true;
            }
        } else if (e->type() == QEvent::FocusIn) {
            setCurrentTree(k);
            // Enter picks only a current, selected node, so a tree that has none yet takes its
            // first top-level node on focus.
            if (!tv1[k]->currentItem() && tv1[k]->topLevelItemCount() > 0)
                tv1[k]->setCurrentItem(tv1[k]->topLevelItem(0));
        }
        break;
    }
    return QDialog::eventFilter(o, e);
}

void FrmKM::setCurrentTree(int index)
{
    if (index >= 0 && index < kTrees)
        current_ = index;
}

bool FrmKM::tabShown(int index) const
{
    return SSTab1->isTabVisible(index);
}

qint32 FrmKM::selectedId(int tree) const
{
    if (tree < 0 || tree >= kTrees)
        return 0;
    const QTreeWidgetItem* n = tv1[tree]->currentItem();
    // A current item can be unselected and then counts as no choice. Otherwise the key loses its
    // letter: "D15" gives 15.
    if (!n || !n->isSelected())
        return 0;
    return n->data(0, kKeyRole).toString().mid(1).toInt();
}

QString FrmKM::selectedText(int tree) const
{
    if (tree < 0 || tree >= kTrees)
        return {};
    const QTreeWidgetItem* n = tv1[tree]->currentItem();
    return n && n->isSelected() ? n->text(0) : QString();
}

bool FrmKM::getListInfo()
{
    ModuleState& st = state();
    auto s = st.scope(this);
    if (!s)
        return false;
    // Cleared only once the connection is open, so a failed open leaves the old trees standing.
    for (QTreeWidget* t : tv1)
        t->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    const bool unlockedOnly = st.gParamCall == kPickDetailAccount;
    return s.run([&](db::Connection& c) {
        const int standard = chartStandard(c);
        const QStringList captions = classCaptions(standard);
        for (int k = 0; k < kTrees; ++k)
            SSTab1->setTabText(k, captions.at(k));
        // Hiding the seventh tab also takes its tree out of FrmKMFind::find, which skips tabs that
        // are not shown.
        SSTab1->setTabVisible(kTrees - 1, standard == kSevenClasses);

        for (int k = 0; k < kTrees; ++k) {
            QTreeWidget* tree = tv1[k];
            QHash<QString, QTreeWidgetItem*> byKey;
            int order = 0;
            for (const AccountNode& a : accountsOfClass(c, k + 1, unlockedOnly)) {
                QTreeWidgetItem* parentNode = nullptr;
                if (a.level != 1) {
                    // Needs each parent listed before its children. A node skipped here never
                    // enters byKey, so its own descendants are dropped with it.
                    parentNode = byKey.value(QStringLiteral("D%1").arg(a.parentId));
                    // A parent left out of the listing: the node has no place.
                    if (!parentNode)
                        continue;
                }
                auto* n = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tree);
                const QString key = QStringLiteral("D%1").arg(a.id);
                n->setText(0, a.number + QStringLiteral("--") + a.name);
                n->setData(0, kKeyRole, key);
                n->setData(0, kImageRole, a.detail ? QStringLiteral("New") : QStringLiteral("Folder"));
                n->setData(0, Qt::UserRole + 2, order++);
                n->setIcon(0, a.detail ? leaf : folder);
                byKey.insert(key, n);
                // Opens a level 1 node as soon as it gets a child, so the first two levels show
                // and deeper ones stay folded.
                if (a.level == 2 && parentNode)
                    parentNode->setExpanded(true);
            }
        }

        if (st.gParamValue.isEmpty()) {
            if (QTreeWidgetItem* first = tv1[0]->topLevelItem(0)) {
                tv1[0]->setCurrentItem(first);
                first->setSelected(true);
            }
        } else {
            // The break leaves only the loop over nodes, so each tree selects its first match and
            // the last tree with one ends up in front: matches in trees 0 and 2 leave tab 2
            // showing.
            for (int k = 0; k < kTrees; ++k)
                for (QTreeWidgetItem* n : nodesInAddedOrder(tv1[k]))
                    if (n->text(0).contains(st.gParamValue, Qt::CaseInsensitive)) {
                        tv1[k]->setCurrentItem(n);
                        n->setSelected(true);
                        tv1[k]->scrollToItem(n);
                        SSTab1->setCurrentIndex(k);
                        current_ = k;
                        break;
                    }
        }
        // Emptied so that the next rebuild, after a delete for example, does not repeat the
        // search.
        st.gParamValue.clear();
    });
}

void FrmKM::pick(int tree)
{
    ModuleState& st = state();
    // Outside the picker role a pick means modify. cmdUpdate_Click works on current_, so the
    // picked tree is made current first.
    if (st.gParamCall != kPickDetailAccount && st.gParamCall != kPickAnyAccount) {
        setCurrentTree(tree);
        cmdUpdate_Click();
        return;
    }
    const qint32 id = selectedId(tree);
    if (tree < 0 || tree >= kTrees || !tv1[tree]->currentItem() || !tv1[tree]->currentItem()->isSelected())
        return;
    // Declared outside the inner block so that it outlives the scope: the connection is finished
    // with before the result is stored and the dialog closes.
    std::optional<PickedAccount> picked;
    {
        auto s = st.scope(this);
        if (!s)
            return;
        if (!s.run([&](db::Connection& c) { picked = pickAccount(c, id, st.gParamCall == kPickDetailAccount); }))
            return;
    }
    // No account came back: the results are emptied, so the opener finds nothing stale, and the
    // dialog stays open for another choice.
    if (!picked) {
        st.clearReturn();
        return;
    }
    st.gReturnNumber = picked->number;
    st.gReturnItemId = picked->id;
    st.gReturnName = picked->name;
    accept();
}

// The two values tell the tasks apart: id 0 with mode 0 for a new account, an id with mode 0 to
// modify it, an id with mode 1 to copy it. The inner block destroys the card before both go back
// to 0.
void FrmKM::openCard(qint32 id, short copyMode)
{
    ModuleState& st = state();
    st.gCopyMode = copyMode;
    st.gEditId = id;
    {
        FrmKMNew card(this);
        card.exec();
    }
    st.gEditId = 0;
    st.gCopyMode = 0;
}

// The right is checked only after an account is found selected, so a command without one ends
// before any rights check.
qint32 FrmKM::commandTarget(const char* right)
{
    const qint32 id = selectedId(current_);
    if (id == 0 || !isHaveRight(QString::fromUtf8(right), this))
        return 0;
    return id;
}

void FrmKM::cmdNew_Click()
{
    if (!isHaveRight(QStringLiteral("C01"), this))
        return;
    openCard(0, 0);
}

void FrmKM::cmdUpdate_Click()
{
    if (const qint32 id = commandTarget("C02"))
        openCard(id, 0);
}

void FrmKM::cmdCopy_Click()
{
    if (const qint32 id = commandTarget("C01"))
        openCard(id, 1);
}

void FrmKM::cmdDelete_Click()
{
    const qint32 id = commandTarget("C03");
    if (id == 0)
        return;
    ModuleState& st = state();
    // deleteAccount takes the id from gEditId, so it is set beforehand and zeroed whatever the
    // user answers. The trees are rebuilt only when the account was really deleted.
    st.gEditId = id;
    if (ui::ask(this, st.gTitle, QStringLiteral("确定要删除吗?")) && deleteAccount(this))
        getListInfo();
    st.gEditId = 0;
}

bool deleteAccount(QWidget* parent)
{
    ModuleState& st = state();
    DeleteAnswer answer;
    {
        auto s = st.scope(parent);
        if (!s)
            return false;
        if (!s.run([&](db::Connection& c) { answer = deleteAccountRow(c, st.gEditId); }))
            return false;
    }
    // Shown after the scope has ended, so the connection is not held while the user reads the
    // message.
    ui::info(parent, st.gTitle, answer.text);
    return answer.deleted;
}

void FrmKM::cmdFind_Click()
{
    if (!isHaveRight(QStringLiteral("C21"), this))
        return;
    FrmKMFind f(this, this);
    f.exec();
}

FrmKMFind::FrmKMFind(FrmKM* dialog, QWidget* parent) : QDialog(parent), dialog_(dialog)
{
    setWindowTitle(QStringLiteral("会计科目-查找"));
    ui::fixedDialog(this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("关键字："), this), 0, 0);
    txt = new QLineEdit(this);
    g->addWidget(txt, 0, 1, 1, 2);
    opt[0] = new QRadioButton(QStringLiteral("按代码"), this);
    opt[1] = new QRadioButton(QStringLiteral("按名称"), this);
    opt[0]->setChecked(true);
    g->addWidget(opt[0], 1, 1);
    g->addWidget(opt[1], 1, 2);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPOK->setAutoDefault(false);
    g->addLayout(ui::buttonRow({cmdXPOK}), 2, 0, 1, 3);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
}

bool FrmKMFind::find()
{
    const QString text = txt->text().trimmed();
    if (text.isEmpty() || !dialog_)
        return found_;
    const bool byCode = opt[0]->isChecked();
    for (int k = 0; k < FrmKM::kTrees; ++k) {
        if (!dialog_->tabShown(k))
            continue;
        QTreeWidget* tree = dialog_->tv1[k];
        for (QTreeWidgetItem* n : nodesInAddedOrder(tree)) {
            // Node texts are code and name joined by "--": "1001--Cash" splits into "1001" at 0
            // and "Cash" at 1, and value gives an empty string for a missing part.
            const QStringList parts = n->text(0).split(QStringLiteral("--"));
            const QString part = byCode ? parts.value(0) : parts.value(1);
            if (part.contains(text, Qt::CaseInsensitive)) {
                tree->setCurrentItem(n);
                n->setSelected(true);
                tree->scrollToItem(n);
                found_ = true;
                dialog_->SSTab1->setCurrentIndex(k);
                // Makes the matching tree the one that modify, copy and delete work on, in step
                // with the front tab.
                dialog_->setCurrentTree(k);
                break;
            }
        }
    }
    return found_;
}

void FrmKMFind::cmdXPOK_Click()
{
    if (find())
        accept();
}

} // namespace qz::voucher
