#pragma once
// The voucher form's save command "保存凭证" (F8, toolbar "Save") as a plain
// routine on the form state: the header tests, the check of line 1, the
// cell being edited finished, the walk over the lines, checkEntry, then the
// new save or the save of the edited voucher, the success message, a new
// voucher when gSaveNew is 1, and the cursor's cell showing its code again.
// Every refusal shows its text (warning icon, the title init stored), puts
// the cursor on the cell at fault and leaves the stored data as it was.
#include "components/voucher/entry/voucherform.h"

#include <QString>
#include <functional>

class QWidget;

namespace qz::voucher {

class ItemSubGrid;
class VoucherLineResolver;
class VoucherLines;

// The status bar's first panel during and after a save.
inline const QString kSavingStatus = QStringLiteral("正在保存凭证,请稍候...");
inline const QString kReadyStatus = QStringLiteral("就绪：");

// Where the window's focus is when a command runs.
enum class FormFocus {
    None,      // no control of the window has it
    EntryGrid, // fps1
    ItemGrid,  // fps3
    Other,     // another control
};

// The status bar's first panel shows kSavingStatus from its construction
// and kReadyStatus on every way out of the save command that made it.
class SaveStatus {
public:
    explicit SaveStatus(const std::function<void(const QString&)>& set);
    ~SaveStatus();
    SaveStatus(const SaveStatus&) = delete;
    SaveStatus& operator=(const SaveStatus&) = delete;

private:
    const std::function<void(const QString&)>& set_;
};

// What only the window knows, handed to the save command.
struct SaveCommandWindow {
    FormFocus focus = FormFocus::None;
    // Writes the status bar's first panel; may be empty.
    std::function<void(const QString&)> setStatus;
};

// Where the focus is: in the entry grid `lines`, the item grid `items`,
// another control of `window`, or outside the window.
FormFocus focusPlace(const QWidget& window, const QWidget* lines, const QWidget* items);

// The steps every save command of voucher lines takes before it walks the
// lines: line 1 checked by the row check as a move from line 1 to line 1
// (nothing moves; a refusal shows its own message); then, with the focus in
// the entry grid, the cell under the cursor finished by `leaveCell` as if
// the cursor went to line 1, column 1, where it goes: a refused line ends
// the command, and line 1 (taking the sub-grid's items when it shows them)
// must have the item of every class ("请输入核算项目", the sub-grid showing
// line 1 with the focus on its first item); with the focus in the item
// grid, its cell finished as if the cursor went to (1, 1) and an item cell
// under the cursor showing its code. False when the command ends here.
struct LinesBeforeSave {
    ui::EntryGrid& lines;
    ItemSubGrid& items;
    VoucherLineResolver& check; // the row check and its line-refused flag
    std::function<void(int col, int row, int newCol, int newRow, bool& cancel)> leaveCell;
    QWidget* owner = nullptr;   // of the message
    FormFocus focus = FormFocus::None;
};
bool finishLinesBeforeSave(const LinesBeforeSave& on);

// MenuVoucherUpdate_Click. True when the voucher was saved (new or edited);
// the form then shows the voucher as stored (its word fixed, number,
// sequence, names and lines as the database holds them) with the caption
// "凭证-修改", or, when gSaveNew is 1, a new blank voucher. After a failed
// new save the voucher-id box is empty again.
bool menuVoucherUpdate(VoucherForm& form, VoucherLines& lines, const SaveCommandWindow& window);

// checkEntry: writes the item sub-grid's items into the cursor's line, then
// checks the unit, quantity, unit price, currency and items of every line
// with an account. A refusal shows "第n行..." and puts the cursor on that
// line, keeping its column. True when every line passes.
bool checkEntry(VoucherForm& form, VoucherLines& lines);

// setActiveControl: the cell under the cursor of the focused grid shows its
// code again (a code column of the entry grid, the item column of the item
// grid); nothing for any other focus. Shared by every form of voucher lines.
void setActiveControl(ui::EntryGrid& lines, ItemSubGrid& items, FormFocus focus);

} // namespace qz::voucher
