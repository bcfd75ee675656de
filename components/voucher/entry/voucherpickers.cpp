/*
 * Opens the list windows from which a grid cell takes its value and writes the choice back. The
 * explanation, account and currency pickers talk to their windows through the shared module state:
 * the call mode goes in, gReturnNumber comes out, and the state is reset afterwards. The unit and
 * item pickers instead create a library object, initialise it, run its window and read the choice
 * from it.
 */
#include "components/voucher/entry/voucherpickers.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/vouchercolumns.h"

namespace qz::voucher {

namespace {

// The end of a pick of the voucher library's own pickers: an empty result
// restores the cell's text as text and stored code, a result becomes both.
void takeTextPick(ui::EntryGrid& grid, int col, int row, const QString& before)
{
    ModuleState& st = state();
    // With 1001 in the cell and no choice made, 1001 goes back as text and stored code; a choice
    // of 1002 replaces both.
    const QString picked = st.gReturnNumber.isEmpty() ? before : st.gReturnNumber;
    grid.setText(col, row, picked);
    grid.setStoredCode(col, row, picked);
    st.clearReturn();
    st.gParamCall = kNormalWindow;
}

} // namespace

void getExpInfo(ui::EntryGrid& grid, int col)
{
    ModuleState& st = state();
    const int row = grid.activeRow();
    const QString before = grid.text(col, row);
    st.gParamCall = 1;
    st.gParamValue = before;
    // Cleared before the window opens, so that an earlier pick cannot pass for this one when the
    // user chooses nothing.
    st.gReturnNumber.clear();
    showExplanationWindow(&grid);
    takeTextPick(grid, col, row, before);
}

void getAccountInfo(ui::EntryGrid& grid, int col)
{
    ModuleState& st = state();
    const int row = grid.activeRow();
    const QString before = grid.text(col, row);
    st.gParamCall = kPickDetailAccount;
    st.gParamValue = before;
    st.gReturnNumber.clear();
    st.gKMFormType = kKMDialogFromOutside;
    {
        // The inner block destroys the dialog before its result is written to the grid.
        FrmKM dialog(&grid);
        dialog.exec();
    }
    takeTextPick(grid, col, row, before);
}

void getCurrencyInfo(ui::EntryGrid& grid, int col)
{
    ModuleState& st = state();
    const int row = grid.activeRow();
    st.gReturnNumber.clear();
    st.gParamCall = 1;
    showCurrencyWindow(&grid);
    const QString picked = st.gReturnNumber;
    // Written even when empty, unlike the text below, so a pick without a choice leaves the text
    // but drops the code behind it.
    grid.setStoredCode(col, row, picked);
    if (!picked.isEmpty())
        grid.setText(col, row, picked);
    st.clearReturn();
    st.gParamCall = kNormalWindow;
}

std::optional<QString> pickMeasureUnit(ui::EntryGrid& grid, int row)
{
    ModuleState& st = state();
    // Text that is no number converts to 0, just as an empty cell does.
    const qint32 group = grid.text(kColUnitGroup, row).trimmed().toInt();
    auto unit = entry::create<entry::basicinfo::clsUnit>(st.gTitle, &grid);
    if (!unit)
        return std::nullopt;
    unit->setDBConnection(st.gConnectionString);
    unit->init(st.gTitle, st.gLoginUserId, st.gAppPath);
    unit->mainInterface(1, group, QString::fromLatin1(callerkeys::kBasicInfoUnits));
    return unit->fNumber();
}

void getMeasureUnitInfo(ui::EntryGrid& grid, int row)
{
    // Only a picker that could not be created skips the write; an empty code is written and clears
    // the cell.
    if (const std::optional<QString> code = pickMeasureUnit(grid, row))
        grid.setText(kColUnit, row, *code);
}

void chooseItem(ui::EntryGrid& items, short classId, int row)
{
    ModuleState& st = state();
    auto picker = entry::create<entry::basicinfo::clsBasicInfo>(st.gTitle, &items);
    if (!picker)
        return;
    picker->init(st.gTitle, st.gLoginUserId, st.gAppPath);
    picker->setFItemId(QStringLiteral("0"));
    picker->mainInterface(classId, QStringLiteral("fNumber"), QString(), st.gConnectionString, 1,
                          QString::fromLatin1(callerkeys::kBasicInfoItems), {}, {});
    const QString number = picker->fNumber();
    // Id, code and text change together or not at all, so the cell cannot show one item and hold
    // the id of another.
    if (!number.isEmpty()) {
        items.setStoredId(kSubColItem, row, picker->fItemId());
        items.setStoredCode(kSubColItem, row, number);
        items.setText(kSubColItem, row, number);
    }
    picker->setFNumber(QString());
}

} // namespace qz::voucher
