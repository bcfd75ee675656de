/*
 * Opens the basic-information list for one item class and copies the chosen item's id and number
 * into a grid cell, keeping the picker object for later calls.
 */
#include "components/voucher/entry/itempicker.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/entrygrid.h"

namespace qz::voucher {

ItemCellPicker::ItemCellPicker() = default;
// Defined here because the header only forward-declares clsBasicInfo, and unique_ptr needs the
// complete type to delete it.
ItemCellPicker::~ItemCellPicker() = default;

bool ItemCellPicker::pick(ui::EntryGrid& grid, int col, int row, short itemClass, QWidget* parent)
{
    ModuleState& st = state();
    if (!picker_) {
        picker_ = entry::create<entry::basicinfo::clsBasicInfo>(st.gTitle, parent);
        if (!picker_)
            return false;
    }
    picker_->init(st.gTitle, st.gLoginUserId, st.gAppPath);
    picker_->mainInterface(itemClass, QStringLiteral("fNumber"), QString(), st.gConnectionString, 1,
                           QString::fromLatin1(callerkeys::kBasicInfoItems), {}, {});
    const QString number = picker_->fNumber();
    // An empty number means no choice; the cell has not been touched yet.
    if (number.isEmpty())
        return false;
    grid.setStoredId(col, row, picker_->fItemId());
    grid.setStoredCode(col, row, number);
    grid.setText(col, row, number);
    return true;
}

} // namespace qz::voucher
