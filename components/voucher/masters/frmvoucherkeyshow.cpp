/*
 * Fills the shared master list window with the voucher words and their commands. The constructor
 * adds its own menu entry, sets the columns and then calls loadWindow, which comes back to
 * getListInfo for the rows. Each command passes its right code and its work to the helpers of the
 * base class. The window is itself the opener of the editor, so a save there reloads this list.
 */
#include "components/voucher/masters/frmvoucherkeyshow.h"

#include "components/voucher/masters/frmvoucherkeynew.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/masters/voucherkey.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QMenu>

namespace qz::voucher {

FrmVoucherKeyShow::FrmVoucherKeyShow(QWidget* parent)
    : MasterListWindow(QStringLiteral("凭证字管理"), QStringLiteral("凭证字"), QStringLiteral("凭证字(&E)"), parent)
{
    MenuSetDefault = addCommand(QStringLiteral("设置为默认"), {}, [this] { menuSetDefault(); });

    // The order differs from the compact dialog: the six ranges follow the name directly, and the
    // disabled flag comes before the default flag. getListInfo builds its cells to match.
    setColumns({{"", 900},
                {"名称", 1605},
                {"借方必有", 1350},
                {"贷方必有", 1335},
                {"借或贷必有", 1290},
                {"借方必无", 1125},
                {"贷方必无", 1140},
                {"借或贷必无", 1125},
                {"是否禁用", 1005, ui::Align::CenterCenter},
                {"是否默认", 1050, ui::Align::CenterCenter}});
    // Called here and not in the base constructor, because the virtual getListInfo reaches this
    // class only once construction has got this far. The columns must be set before it.
    loadWindow(QStringLiteral("凭证字"));
}

bool FrmVoucherKeyShow::getListInfo()
{
    return loadMasterList(this, readVoucherKeys, [this](const QVector<VoucherKeyRow>& rows) {
        // Tree and grid are emptied inside the callback, so both keep their content when the
        // connection cannot be opened.
        resetTree();
        vsf1->setRows(1);
        for (const VoucherKeyRow& k : rows) {
            QStringList cells{QString::number(k.id), k.name};
            for (const QString& r : k.ranges)
                cells << r;
            cells << (k.deleted != 0 ? QStringLiteral("是") : QStringLiteral("否"))
                  << (k.standard == 1 ? QStringLiteral("是") : QStringLiteral("否"));
            // The row number that addRow answers is needed to colour the row of a disabled word.
            const int row = addRow(cells);
            if (k.deleted != 0)
                vsf1->setRowForeColor(row, QColor(175, 0, 0));
        }
    });
}

void FrmVoucherKeyShow::menuNew()
{
    newRow(QStringLiteral("E01"), [this] {
        FrmVoucherKeyNew editor(this, this);
        editor.exec();
    });
}

void FrmVoucherKeyShow::menuUpdate()
{
    editRow(QStringLiteral("E02"), 1, [this] {
        FrmVoucherKeyNew editor(this, this);
        editor.exec();
    });
}

bool FrmVoucherKeyShow::menuDelete()
{
    return rowCommand(QStringLiteral("E03"), 1, QStringLiteral("确定要删除吗?"), [this] { return deleteVouKeyFun(this); });
}

bool FrmVoucherKeyShow::menuLock()
{
    // Disabling and enabling hand over a text for the finished command, which deleting and making
    // default leave out.
    return rowCommand(QStringLiteral("E07"), 1, QStringLiteral("确定要禁用吗?"), [this] { return lockVoucherKeyFun(this); },
                      QStringLiteral("数据禁用成功!"));
}

bool FrmVoucherKeyShow::menuUnLock()
{
    return rowCommand(QStringLiteral("E08"), 1, QStringLiteral("确定要反禁用吗?"),
                      [this] { return unLockVoucherKey(this); }, QStringLiteral("数据反禁用成功!"));
}

bool FrmVoucherKeyShow::menuSetDefault()
{
    return rowCommand(QStringLiteral("E09"), 1, QStringLiteral("确定要设置吗?"), [this] { return setDefaultFun(this); });
}

void showVoucherKeyWindow(QWidget* parent)
{
    FrmVoucherKeyShow w(parent);
    w.showMaximizedModal();
}

} // namespace qz::voucher
