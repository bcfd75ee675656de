#pragma once
// The accounting items of a voucher line as the entry grid keeps them in its
// hidden columns 14 to 18 (class names, class ids, item ids, item codes,
// item texts): five lists of equal length, element k of each belonging to
// the k-th item class of the line's account.
//
// A cell shows its list joined by "," and keeps the list itself in its tag,
// so that a name or code holding a comma never shifts the elements. A cell
// with a text but no tag (written by a routine that only knows the joined
// form) is read by splitting its text at ",".
#include <QString>
#include <QStringList>

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

QStringList lineList(const ui::EntryGrid& grid, int col, int row);
void setLineList(ui::EntryGrid& grid, int col, int row, const QStringList& list);

// Whether line `row` lacks the item of one of its account's classes (an
// entry of the class ids without its item id).
bool lineLacksItems(const ui::EntryGrid& grid, int row);

} // namespace qz::voucher
