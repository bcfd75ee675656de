/*
 * Shows the stored templates in a grid and either maintains them or lets the caller pick one,
 * depending on gParamCall when the window is built. The commands pass the chosen id through the
 * module state: the editor reads gInterId when it opens, and a picking caller finds it there after
 * the list is accepted. The editor gets this window as its list to reload, while a delete removes
 * the single row without reading the table again.
 */
#include "components/voucher/templates/frmmsvoucherlist.h"

#include "components/voucher/masters/masterrows.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmodulevouchertype.h"
#include "components/voucher/templates/frmmsvoucher.h"
#include "components/voucher/templates/msvoucherlist.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::voucher {

FrmMSVoucherList::FrmMSVoucherList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMSVoucherList"));
    setWindowTitle(QStringLiteral("模式凭证"));
    picker_ = state().gParamCall == 1;
    SSTab1 = new QTabWidget(this);
    vsf1 = new ui::ListGrid(SSTab1);
    SSTab1->addTab(vsf1, QStringLiteral("模式凭证"));
    setListColumns(*vsf1, {{"", 900}, {"名称", 3045}, {"类别", 1605}});

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    const char* captions[] = {"新增(&N)", "修改(&U)", "删除(&D)"};
    for (int i = 0; i < 3; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    cmdType = new QPushButton(QStringLiteral("类别管理(&T)"), this);
    connect(cmdXPOK, &QPushButton::clicked, this, &FrmMSVoucherList::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdType, &QPushButton::clicked, this, &FrmMSVoucherList::cmdType_Click);
    connect(vsf1, &ui::ListGrid::enterPressed, this, [this](int) {
        if (picker_)
            cmdXPOK_Click();
    });
    ui::onFirstShow(*this, [this] { ui::focusList(*vsf1); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdXPOK, cmdXPClose, cmd[0], cmd[1], cmd[2], cmdType})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(SSTab1, 1);
    lay->addLayout(buttons);
    resize(560, 380);

    getMSVoucherInfo();
}

bool FrmMSVoucherList::getMSVoucherInfo()
{
    return loadMasterList(this, readMSVoucherList, [this](const QVector<MSVoucherListRow>& rows) {
        // Cuts the grid back to its heading row, so a reload replaces the old rows instead of
        // adding to them.
        vsf1->setRows(1);
        for (const MSVoucherListRow& t : rows)
            addListRow(*vsf1, {QString::number(t.id), t.name, t.category});
    });
}

int FrmMSVoucherList::selectedRow() const
{
    return vsf1->row();
}

int FrmMSVoucherList::listRows() const
{
    return vsf1->rows();
}

void FrmMSVoucherList::selectRow(int row)
{
    vsf1->setRow(row);
}

void FrmMSVoucherList::cmdXPOK_Click()
{
    // In maintenance mode the button does nothing, and picking without a chosen row leaves the
    // list open.
    if (!picker_ || !hasChosenListRow(*vsf1))
        return;
    // The id must be stored before accept ends the modal loop and the caller goes on.
    state().gInterId = listRowId(*vsf1, vsf1->row());
    accept();
}

void FrmMSVoucherList::cmdType_Click()
{
    showMSVoucherTypes(this);
}

void FrmMSVoucherList::cmd_Click(int index)
{
    switch (index) {
    case 0:
        if (!isHaveRight(QStringLiteral("F01"), this))
            return;
        openEditor(0);
        break;
    case 1:
        // The right is asked before the row is looked at, so without it the selection does not
        // matter.
        if (!isHaveRight(QStringLiteral("F02"), this) || !hasChosenListRow(*vsf1))
            return;
        openEditor(listRowId(*vsf1, vsf1->row()));
        break;
    case 2:
        if (!isHaveRight(QStringLiteral("F03"), this) || !hasChosenListRow(*vsf1))
            return;
        // The question comes last, once the right and the row are settled; declining it leaves
        // everything unchanged.
        if (!ui::ask(this, state().gTitle, QStringLiteral("确定要删除吗?")))
            return;
        deleteSelected();
        break;
    default:
        break;
    }
}

void FrmMSVoucherList::openEditor(qint32 id)
{
    ModuleState& st = state();
    st.gInterId = id;
    // Id 0 gives mode 0 for a new template; id 12 gives mode 1 with gInterId 12.
    st.gEditMode = id == 0 ? 0 : 1;
    // This window is passed twice: as the parent and as the list to reload.
    showMSVoucher(this, this);
    // The hand-over values rest at 0 between commands.
    st.gInterId = 0;
    st.gEditMode = 0;
}

void FrmMSVoucherList::deleteSelected()
{
    ModuleState& st = state();
    const int row = vsf1->row();
    st.gInterId = listRowId(*vsf1, row);
    // The routine captures this copy, so it does not depend on the shared value, which is reset on
    // success and failure alike.
    const qint32 id = st.gInterId;
    const bool deleted = runMasterRoutine(
        this,
        [id](db::Connection& c) {
            deleteMSVoucher(c, id);
            return MasterAnswer{};
        },
        nullptr, ui::Icon::Warning);
    st.gInterId = 0;
    if (!deleted)
        return;
    ui::info(this, st.gTitle, QStringLiteral("删除成功!"));
    // The row number was taken before the delete and still fits, as the grid is not reloaded in
    // between.
    vsf1->removeRow(row);
}

void showMSVoucherList(QWidget* parent)
{
    FrmMSVoucherList w(parent);
    w.exec();
}

} // namespace qz::voucher
