/*
 * Shows the voucher words in a compact modal grid and starts the commands on them. Every load goes
 * through loadMasterList and rebuilds the grid from its header down, with the id in the first
 * column. The commands pass a right code and a callback to rows_, which was given the grid and the
 * reload when the dialog was built. The editor gets this dialog as its opener, so saveMasterEditor
 * can reload the grid and select the old row again.
 */
#include "components/voucher/masters/frmvoucherkey.h"

#include "components/voucher/masters/frmvoucherkeynew.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/masters/voucherkey.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmVoucherKey::FrmVoucherKey(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("凭证字"));
    ui::fixedDialog(this);

    // The order of the steps matters: the grid comes before rows_, and the first load comes last
    // because it writes into the finished grid.
    auto* menuBar = new QMenuBar(this);
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuClose = MenuFile->addAction(QStringLiteral("关闭"));
    MenuClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    MenuEdit = menuBar->addMenu(QStringLiteral("操作(&O)"));
    MenuEdit->addAction(QStringLiteral("新增"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    for (const char* caption : {"修改", "删除", "禁用", "反禁用", "审核", "反审核"})
        MenuEdit->addAction(QString::fromUtf8(caption));

    vsf1 = new ui::ListGrid(this);
    // getVouKeyInfo must supply its cells in this same order: id, word, default flag, the six
    // ranges, disabled flag.
    setListColumns(*vsf1, {{"", 900},
                           {"凭证字", 1200},
                           {"是否默认", 900, ui::Align::CenterCenter},
                           {"借方必有", 1100},
                           {"贷方必有", 1100},
                           {"借或贷必有", 1100},
                           {"借方必无", 1100},
                           {"贷方必无", 1100},
                           {"借或贷必无", 1100},
                           {"是否禁用", 900, ui::Align::CenterCenter}});
    // The grid must exist by now, since rows_ takes its pointer together with the reload callback.
    rows_ = {this, vsf1, [this] { getVouKeyInfo(); }};

    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // A push button in a QDialog is an auto-default one unless told otherwise, and Enter would
        // then click it.
        b->setAutoDefault(false);
        return b;
    };
    cmdNew = button(QStringLiteral("新增(&A)"));
    cmdUpdate = button(QStringLiteral("修改(&U)"));
    cmdDelete = button(QStringLiteral("删除(&D)"));
    cmdSetDefault = button(QStringLiteral("设为默认"));
    cmdXPOK = button(QStringLiteral("确定(&Q)"));
    cmdXPClose = button(QStringLiteral("关闭(&C)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdUpdate, cmdDelete, cmdSetDefault})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdXPOK);
    buttons->addWidget(cmdXPClose);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(menuBar);
    lay->addWidget(vsf1, 1);
    lay->addLayout(buttons);
    setFixedSize(820, 420);

    connect(MenuClose, &QAction::triggered, this, &QDialog::reject);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSetDefault, &QPushButton::clicked, this, [this] { cmdSetDefault_Click(); });
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { cmdUpdate_Click(); });

    getVouKeyInfo();
}

// After a read error the callback still runs, with no rows, so the grid shows only its header.
// When the connection cannot be opened it does not run and the old rows stay.
bool FrmVoucherKey::getVouKeyInfo()
{
    return loadMasterList(this, readVoucherKeys, [this](const QVector<VoucherKeyRow>& rows) {
        // Cutting the grid to one row keeps the header; without this each reload would add the
        // words a second time.
        vsf1->setRows(1);
        for (const VoucherKeyRow& k : rows) {
            // A default, enabled word with id 3 and no ranges gives 3, its name, 是, six empty
            // cells and 否, ten cells for the ten columns. Only a standard of exactly 1 counts as
            // the default, while any deleted value other than 0 counts as disabled.
            QStringList cells{QString::number(k.id), k.name,
                              k.standard == 1 ? QStringLiteral("是") : QStringLiteral("否")};
            for (const QString& r : k.ranges)
                cells << r;
            cells << (k.deleted != 0 ? QStringLiteral("是") : QStringLiteral("否"));
            addListRow(*vsf1, cells);
        }
    });
}

void FrmVoucherKey::cmdNew_Click()
{
    rows_.newRow(QStringLiteral("E01"), [this] {
        // The first argument is the list to reload after a save, the second the parent window;
        // this dialog serves as both.
        FrmVoucherKeyNew editor(this, this);
        editor.exec();
    });
}

void FrmVoucherKey::cmdUpdate_Click()
{
    // The 1 is the first row that holds data, row 0 being the header.
    rows_.editRow(QStringLiteral("E02"), 1, [this] {
        FrmVoucherKeyNew editor(this, this);
        editor.exec();
    });
}

bool FrmVoucherKey::cmdDelete_Click()
{
    return rows_.rowCommand(QStringLiteral("E03"), 1, QStringLiteral("确定要删除吗?"),
                            [this] { return deleteVouKeyFun(this); });
}

bool FrmVoucherKey::cmdSetDefault_Click()
{
    return rows_.rowCommand(QStringLiteral("E09"), 1, QStringLiteral("确定要设置吗?"),
                            [this] { return setDefaultFun(this); });
}

// exec blocks until the dialog is closed, so the local object lives exactly as long as it is
// shown.
void showVoucherKeyDialog(QWidget* parent)
{
    FrmVoucherKey dialog(parent);
    dialog.exec();
}

} // namespace qz::voucher
