/*
 * Lists the currencies in a grid and offers the commands on them. The commands go through rows_,
 * which gets the right code, the lowest row allowed, the question to ask and the action to run.
 * New and change open FrmMoneyRateNew, which receives this dialog as its MasterListOpener and so
 * can reach the grid through reloadList and selectRow. Delete, disable and enable call the shared
 * currency routines instead.
 */
#include "components/voucher/masters/frmmoneyrate.h"

#include "components/voucher/masters/currency.h"
#include "components/voucher/masters/frmmoneyratenew.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

// The rows below the first: the base currency is never changed here.
constexpr int kFirstChangeable = 2;

} // namespace

FrmMoneyRate::FrmMoneyRate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("币别管理"));
    ui::fixedDialog(this);

    vsf1 = new ui::ListGrid(this);
    setListColumns(*vsf1, {{"", 900},
                           {"代码", 1335, ui::Align::LeftCenter},
                           {"名称", 1365, ui::Align::LeftCenter},
                           {"汇率", 1260, ui::Align::RightCenter},
                           {"小数位", 1275, ui::Align::RightCenter},
                           {"固定汇率", 1125, ui::Align::CenterCenter},
                           {"是否禁用", 900, ui::Align::CenterCenter}});
    vsf1->setColFormat(4, QStringLiteral("#,###"));
    // rows_ keeps the grid pointer and a reload callback, so the grid must exist before this line
    // and rows_ must be set before a command can run.
    rows_ = {this, vsf1, [this] { getCurrencyInfo(); }};

    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one of them, perhaps a delete.
        b->setAutoDefault(false);
        return b;
    };
    cmdXPClose = button(QStringLiteral("关闭(&C)"));
    cmdNew = button(QStringLiteral("新增(&A)"));
    cmdUpdate = button(QStringLiteral("修改(&U)"));
    cmdDelete = button(QStringLiteral("删除(&D)"));
    cmdLock = button(QStringLiteral("禁用(&L)"));
    cmdUnLock = button(QStringLiteral("反禁用(&F)"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdXPClose);
    buttons->addSpacing(24);
    for (QPushButton* b : {cmdNew, cmdUpdate, cmdDelete, cmdLock, cmdUnLock})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(vsf1, 1);
    lay->addLayout(buttons);
    setFixedSize(660, 380);

    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdLock, &QPushButton::clicked, this, [this] { cmdLock_Click(); });
    connect(cmdUnLock, &QPushButton::clicked, this, [this] { cmdUnLock_Click(); });
    // The clicked row is ignored because cmdUpdate_Click works on the selected one. The row limit
    // holds here too, so a double-click on the base currency is no way round it.
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { cmdUpdate_Click(); });

    getCurrencyInfo();
}

// Cuts the grid back to its header before adding, or each reload would append the list again.
// Three currencies give 4 grid rows: the header in row 0, the base currency in row 1 and the
// changeable ones in rows 2 and 3.
bool FrmMoneyRate::getCurrencyInfo()
{
    return loadMasterList(this, readCurrencies, [this](const QVector<CurrencyRow>& rows) {
        vsf1->setRows(1);
        for (const CurrencyRow& r : rows)
            addListRow(*vsf1, currencyListCells(r));
    });
}

void FrmMoneyRate::cmdNew_Click()
{
    rows_.newRow(QStringLiteral("D01"), [this] {
        FrmMoneyRateNew editor(this, this);
        editor.exec();
    });
}

// The editor takes no id argument: its constructor reads state().gEditItemId, so the id must be in
// place before this callback runs.
void FrmMoneyRate::cmdUpdate_Click()
{
    rows_.editRow(QStringLiteral("D02"), kFirstChangeable, [this] {
        FrmMoneyRateNew editor(this, this);
        editor.exec();
    });
}

// Passes no success text, unlike disable and enable, which each hand over their own message.
bool FrmMoneyRate::cmdDelete_Click()
{
    return rows_.rowCommand(QStringLiteral("D03"), kFirstChangeable, QStringLiteral("确定要删除吗?"),
                            [this] { return deleteMoneyRate(this); });
}

bool FrmMoneyRate::cmdLock_Click()
{
    return rows_.rowCommand(QStringLiteral("D07"), kFirstChangeable, QStringLiteral("确定要禁用吗?"),
                            [this] { return lockMoneyRateFun(this); }, QStringLiteral("数据禁用成功!"));
}

bool FrmMoneyRate::cmdUnLock_Click()
{
    return rows_.rowCommand(QStringLiteral("D08"), kFirstChangeable, QStringLiteral("确定要反禁用吗?"),
                            [this] { return unLockMoneyRateFun(this); }, QStringLiteral("数据反禁用成功!"));
}

void showMoneyRateDialog(QWidget* parent)
{
    FrmMoneyRate dialog(parent);
    dialog.exec();
}

} // namespace qz::voucher
