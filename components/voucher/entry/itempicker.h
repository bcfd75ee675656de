#pragma once
// The item picker of the entry grids' item cells: the basic-information
// library's item list for one accounting-item class, in pick mode, searching
// by code. One picker object serves a window for as long as it is open.
#include <memory>

class QWidget;

namespace qz::entry::basicinfo {
class clsBasicInfo;
}
namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

class ItemCellPicker {
public:
    ItemCellPicker();
    ~ItemCellPicker();
    ItemCellPicker(const ItemCellPicker&) = delete;
    ItemCellPicker& operator=(const ItemCellPicker&) = delete;

    // Picks an item of the class for the cell: on a choice the cell holds the
    // item's id and code and shows the code; without one the cell is left as
    // it was. False when nothing was picked (or the library is missing; the
    // registry has said so).
    bool pick(ui::EntryGrid& grid, int col, int row, short itemClass, QWidget* parent);

private:
    std::unique_ptr<entry::basicinfo::clsBasicInfo> picker_;
};

} // namespace qz::voucher
