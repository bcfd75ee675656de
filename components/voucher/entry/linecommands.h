#pragma once
// Inserting and removing a line of an entry grid of voucher lines (the
// voucher form's, the template editor's) while every line keeps its own
// accounting items and settlement: the item sub-grid's values go into the
// line they belong to before the lines move, and afterwards the sub-grid
// shows the line under the cursor. The forms ask their question and finish
// the cell being typed in before, and total their amounts after.
namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

class ItemSubGrid;

// An empty line goes in at `row`; that line and every line below it move
// down by one with all their values. The cursor stays on (col, row), the new
// empty line, which the sub-grid then shows.
void insertLineKeepingItems(ui::EntryGrid& lines, ItemSubGrid& items, int col, int row);

// Line `row` goes with its items; the lines below move up by one (a grid
// left without lines gets one empty line). The cursor keeps column col on
// the line that now holds its row (the last line when the last was
// removed), whose items the sub-grid shows; a code column shows its code.
// Answers the cursor's row.
int removeLineKeepingItems(ui::EntryGrid& lines, ItemSubGrid& items, int col, int row);

} // namespace qz::voucher
