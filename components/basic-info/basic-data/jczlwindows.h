#pragma once
// What the basic-data windows share: the entry grid's rows (hidden id, code,
// name), the removal of a deleted entry's row with the selection that
// follows it, the change and delete commands of the two entry windows, the
// window an entry dialog refreshes after a save, the buttons of the type and
// entry dialogs, and how the windows show their dialogs.
#include "components/basic-info/basic-data/jczl.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace qz::ui {
class ListGrid;
}

namespace qz::basicinfo {

constexpr int kEntryColId = 0, kEntryColNumber = 1, kEntryColName = 2;

// Cuts the grid to its header row and adds one row per entry.
void fillEntryGrid(ui::ListGrid* grid, const QVector<jczl::Entry>& entries);

// The current entry row of the grid; -1 when the grid holds no entry row or
// none is current.
int currentEntryRow(const ui::ListGrid* grid);

// Removes a data row; when rows remain, the row now at its index (the new
// last row when the last was removed) becomes current and selected.
void removeEntryRow(ui::ListGrid* grid, int row);

// Makes the row current and selected when the grid still has it.
void reselectRow(ui::ListGrid* grid, int row);

// The window that opened an entry dialog, refreshed after each save: the
// basic-data window or the one-type list.
class EntryListWindow {
public:
    virtual ~EntryListWindow() = default;
    virtual ui::ListGrid* entryGrid() const = 0;
    // Fills the grid again with the entries of the type.
    virtual bool refillEntries(int typeId) = 0;
};

// The entry commands both entry windows share, each after its right
// (gRightArea + "04" or "05"), on the grid's current entry row (none: the
// command does nothing):
// - change: the row's id and "1" into frmJCZLItem, then the entry dialog;
// - delete: "确定要删除吗？", the row's id into frmJCZLItem, the delete
//   (deleteHandedOverEntry), "数据删除成功！" and the row's removal.
void editCurrentEntry(QWidget* window, EntryListWindow* opener);
void deleteCurrentEntry(QWidget* window, ui::ListGrid* grid);
// Deletes the entry frmJCZLItem.txtFInterId; a database error is shown
// (warning icon) and answered false.
bool deleteHandedOverEntry(QWidget* window);

// The buttons of the type and entry dialogs at the foot of layout: "新增(&A)"
// running save, and "关闭(&C)" closing the dialog (as Esc does).
void addDialogButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton** ok, QPushButton** close,
                      std::function<void()> save);

// How the basic-data windows show their modal dialogs; tests put a function
// here that drives the dialog instead.
std::function<void(QDialog&)>& jczlDialogRunner();
void runJCZLDialog(QDialog& d);

} // namespace qz::basicinfo
