/*
 * Shows the currencies in a master list window and lets the user edit them or pick one. The menu
 * commands run through the base class helpers, which receive the command code, the first row that
 * may be changed and the action. Picking works through the shared module state: pickCurrency sets
 * gParamCall, the window leaves code and name there, and pickCurrency takes them out again.
 */
#include "components/voucher/masters/frmcurrency.h"

#include "components/voucher/masters/currency.h"
#include "components/voucher/masters/frmmoneyratenew.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QMenu>

namespace qz::voucher {

namespace {

// The rows below the first: the base currency is never changed here.
constexpr int kFirstChangeable = 2;

} // namespace

FrmCurrency::FrmCurrency(QWidget* parent)
    : MasterListWindow(QStringLiteral("币别管理"), QStringLiteral("币别"), QStringLiteral("币别(&E)"), parent)
{

    // The order must match currencyListCells, which fills the seven cells by position; pick also
    // relies on code and name being columns 1 and 2.
    setColumns({{"", 900},
                {"代码", 1755},
                {"名称", 1740, ui::Align::LeftCenter},
                {"汇率", 1500, ui::Align::RightCenter},
                {"小数位数", 1380, ui::Align::RightCenter},
                {"固定汇率", 1290, ui::Align::CenterCenter},
                {"是否禁用", 1275, ui::Align::CenterCenter}});
    loadWindow(QStringLiteral("币别"));
}

bool FrmCurrency::getListInfo()
{
    return loadMasterList(this, readCurrencies, [this](const QVector<CurrencyRow>& rows) {
        resetTree();
        // Only the heading row is kept, so a reload does not append the currencies a second time.
        vsf1->setRows(1);
        for (const CurrencyRow& r : rows)
            addRow(currencyListCells(r));
    });
}

void FrmCurrency::menuNew()
{
    newRow(QStringLiteral("D01"), [this] {
        FrmMoneyRateNew editor(this, this);
        editor.exec();
    });
}

void FrmCurrency::menuUpdate()
{
    editRow(QStringLiteral("D02"), kFirstChangeable, [this] {
        FrmMoneyRateNew editor(this, this);
        editor.exec();
    });
}

bool FrmCurrency::menuDelete()
{
    return rowCommand(QStringLiteral("D03"), kFirstChangeable, QStringLiteral("确定要删除吗?"),
                      [this] { return deleteMoneyRate(this); });
}

bool FrmCurrency::menuLock()
{
    return rowCommand(QStringLiteral("D07"), kFirstChangeable, QStringLiteral("确定要禁用吗?"),
                      [this] { return lockMoneyRateFun(this); }, QStringLiteral("数据禁用成功!"));
}

bool FrmCurrency::menuUnLock()
{
    return rowCommand(QStringLiteral("D08"), kFirstChangeable, QStringLiteral("确定要反禁用吗?"),
                      [this] { return unLockMoneyRateFun(this); }, QStringLiteral("数据反禁用成功!"));
}

// gParamCall is 1 only while pickCurrency has the window open; otherwise activating a row edits
// it.
void FrmCurrency::activateRow()
{
    if (state().gParamCall == 1)
        pick();
    else
        menuUpdate();
}

void FrmCurrency::pick()
{
    // Starts below the heading. If several rows are selected, the last one wins; if none is, the
    // cleared return values stay empty.
    for (int r = 1; r < vsf1->rows(); ++r) {
        if (vsf1->isSelected(r)) {
            state().gReturnNumber = vsf1->text(r, 1);
            state().gReturnName = vsf1->text(r, 2);
        }
    }
    accept();
}

void showCurrencyWindow(QWidget* parent)
{
    FrmCurrency w(parent);
    w.showMaximizedModal();
}

// The return values are cleared before the window opens, so closing it without a pick cannot yield
// an earlier choice. gParamCall goes back to 0 afterwards, or the next currency window would pick
// instead of edit.
std::optional<PickedCurrency> pickCurrency(QWidget* parent)
{
    ModuleState& m = state();
    m.gReturnNumber.clear();
    m.gReturnName.clear();
    m.gParamCall = 1;
    showCurrencyWindow(parent);
    std::optional<PickedCurrency> picked;
    // An empty code is the sign that nothing was picked.
    if (!m.gReturnNumber.isEmpty())
        picked = PickedCurrency{m.gReturnNumber, m.gReturnName};
    m.gReturnNumber.clear();
    m.gReturnName.clear();
    m.gParamCall = 0;
    return picked;
}

} // namespace qz::voucher
