/*
 * Shows the voucher types in a modal list and lets the user add, rename or delete them. The
 * constructor loads the list, and the three command buttons lead to cmd_Click, which checks the
 * user's right before acting. Adding and changing pass the mode and the row's id to the name
 * dialog through the shared module state, so these must be set before the dialog opens and are
 * cleared after it. Deleting works on the chosen row directly and takes it out of the list once
 * the database routine has succeeded.
 */
#include "components/voucher/templates/frmmodulevouchertype.h"

#include "components/voucher/masters/masterrows.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmsvouchertypenew.h"
#include "components/voucher/templates/msvouchertype.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::voucher {

FrmModuleVoucherType::FrmModuleVoucherType(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("模式凭证类别"));
    tab = new QTabWidget(this);
    vsf1 = new ui::ListGrid(tab);
    tab->addTab(vsf1, QStringLiteral("模式凭证类别"));
    setListColumns(*vsf1, {{"", 900}, {"名称", 3045}});

    const char* captions[] = {"新增(&N)", "修改(&U)", "删除(&D)"};
    for (int i = 0; i < 3; ++i) {
        // i is captured by value, so each button keeps its own command index after the loop has
        // ended.
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tab, 1);
    lay->addLayout(ui::buttonRow({cmd[0], cmd[1], cmd[2], cmdXPClose}));
    resize(420, 360);
    getMSVoucherInfo();
}

bool FrmModuleVoucherType::getMSVoucherInfo()
{
    return loadMasterList(this, readMSVoucherTypes, [this](const QVector<MSVoucherType>& rows) {
        // Cuts the list back to its heading row, so loading again doesn't add the types a second
        // time.
        vsf1->setRows(1);
        for (const MSVoucherType& t : rows)
            addListRow(*vsf1, {QString::number(t.id), t.name});
    });
}

int FrmModuleVoucherType::selectedRow() const
{
    return vsf1->row();
}

int FrmModuleVoucherType::listRows() const
{
    return vsf1->rows();
}

void FrmModuleVoucherType::selectRow(int row)
{
    vsf1->setRow(row);
}

void FrmModuleVoucherType::cmd_Click(int index)
{
    ModuleState& st = state();
    switch (index) {
    case 0:
        if (!isHaveRight(QStringLiteral("F04"), this))
            return;
        st.gEditMode = 0;
        openNameDialog();
        break;
    case 1:
        // The right is checked first; without it the row test is not reached. Both must hold,
        // since the id is read from the chosen row next.
        if (!isHaveRight(QStringLiteral("F05"), this) || !hasChosenListRow(*vsf1))
            return;
        st.gInterId = listRowId(*vsf1, vsf1->row());
        st.gEditMode = 1;
        openNameDialog();
        break;
    case 2:
        if (!isHaveRight(QStringLiteral("F06"), this) || !hasChosenListRow(*vsf1))
            return;
        if (!ui::ask(this, st.gTitle, QStringLiteral("确定要删除吗?")))
            return;
        deleteSelected();
        break;
    default:
        break;
    }
}

void FrmModuleVoucherType::openNameDialog()
{
    {
        // The inner block destroys the dialog before the shared values are reset.
        FrmMSVoucherTypeNew dialog(this, this);
        dialog.exec();
    }
    // The hand-over values rest at 0 between commands.
    state().gInterId = 0;
    state().gEditMode = 0;
}

void FrmModuleVoucherType::deleteSelected()
{
    ModuleState& st = state();
    const int row = vsf1->row();
    st.gInterId = listRowId(*vsf1, row);
    // A local copy goes into the lambda, so the routine doesn't depend on the shared value.
    const qint32 id = st.gInterId;
    const bool deleted = runMasterRoutine(
        this, [id](db::Connection& c) { return deleteMSVoucherType(c, id); }, nullptr, ui::Icon::Warning);
    // Reset before the result is looked at, so a failed deletion leaves no id behind either.
    st.gInterId = 0;
    if (!deleted)
        return;
    ui::info(this, st.gTitle, QStringLiteral("删除成功!"));
    // The row number was taken before the deletion and the list is not reloaded, so it still
    // points at the deleted type.
    vsf1->removeRow(row);
}

void showMSVoucherTypes(QWidget* parent)
{
    FrmModuleVoucherType w(parent);
    w.exec();
}

} // namespace qz::voucher
