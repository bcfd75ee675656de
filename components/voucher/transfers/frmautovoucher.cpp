/*
 * Shows the automatic transfer definitions and starts the work on the chosen one: generating a
 * voucher, editing or deleting. Editing and deleting pass the row's id through the module state's
 * gInterId, which is set just before the call and put back to 0 after it; generating passes the id
 * as an argument. Database work runs in a scope of the module state, which tests false when it
 * cannot be used.
 */
#include "components/voucher/transfers/frmautovoucher.h"

#include "components/voucher/masters/masterrows.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/autovoucherlist.h"
#include "components/voucher/transfers/frmautovouchernew.h"
#include "components/voucher/transfers/transfergeneration.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::voucher {

FrmAutoVoucher::FrmAutoVoucher(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("自动转账凭证"));
    SSTab1 = new QTabWidget(this);
    vsf1 = new ui::ListGrid(SSTab1);
    SSTab1->addTab(vsf1, QStringLiteral("自动转账凭证"));
    setListColumns(*vsf1, {{"", 900}, {"转账期间", 1545}, {"自动转账凭证名称", 3105}, {"最后执行时间", 2565}});

    cmdXPOK = new QPushButton(QStringLiteral("生成凭证(&G)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    const char* captions[] = {"新增(&N)", "修改(&U)", "删除(&D)"};
    for (int i = 0; i < 3; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        // i is captured by value because the slot runs long after the loop has ended.
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    connect(cmdXPOK, &QPushButton::clicked, this, &FrmAutoVoucher::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdXPOK, cmdXPClose, cmd[0], cmd[1], cmd[2]})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(SSTab1, 1);
    lay->addLayout(buttons);
    resize(720, 400);

    getAutoVoucherInfo();
    fps1.addSelfFunction(state().session());
}

void FrmAutoVoucher::getAutoVoucherInfo()
{
    auto s = state().scope(this);
    if (!s)
        return;
    // Keeps the header row only. It comes after the scope test, so a failed opening does not empty
    // the list.
    vsf1->setRows(1);
    s.run([this](db::Connection& c) {
        // readAutoVouchers returns the complete vector before the first row is added to the grid.
        for (const AutoVoucherRow& row : readAutoVouchers(c))
            addListRow(*vsf1, {QString::number(row.id), row.periods, row.name, lastRunText(row.lastRun)});
    });
}

bool FrmAutoVoucher::deleteAutoVoucher()
{
    const qint32 id = state().gInterId;
    auto s = state().scope(this);
    if (!s)
        return false;
    // The qualified name is needed: inside the class the plain name finds this member and not the
    // free function.
    return s.run([id](db::Connection& c) { voucher::deleteAutoVoucher(c, id); });
}

bool FrmAutoVoucher::hasSelectedRow() const
{
    return hasChosenListRow(*vsf1);
}

void FrmAutoVoucher::cmd_Click(int index)
{
    ModuleState& st = state();
    switch (index) {
    case 0:
        // gInterId is 0: the editor opens an empty definition. Its closing
        // reloads this list.
        showAutoVoucherNew(this);
        break;
    case 1:
        if (!hasSelectedRow())
            return;
        // The editor takes this id in its constructor. It must be 0 again before the next 新增,
        // which would otherwise open this definition.
        st.gInterId = listRowId(*vsf1, vsf1->row());
        showAutoVoucherNew(this);
        st.gInterId = 0;
        break;
    case 2: {
        if (!hasSelectedRow())
            return;
        if (!ui::ask(this, st.gTitle, QStringLiteral("确定要删除吗？")))
            return;
        // The row is fixed once, so the id that is deleted and the line that is removed belong
        // together. The line goes only after a successful deletion; otherwise it stays in the
        // list.
        const int row = vsf1->row();
        st.gInterId = listRowId(*vsf1, row);
        if (deleteAutoVoucher())
            vsf1->removeRow(row);
        st.gInterId = 0;
        break;
    }
    default:
        break;
    }
}

void FrmAutoVoucher::cmdXPOK_Click()
{
    if (!hasSelectedRow())
        return;
    // No reload follows here, so the last-run column keeps showing what the latest load read.
    const qint32 id = listRowId(*vsf1, vsf1->row());
    generateVoucher(state().session(), fps1, state().gLoginUserId, id, this);
}

void showAutoVoucher()
{
    FrmAutoVoucher w;
    w.exec();
}

} // namespace qz::voucher
