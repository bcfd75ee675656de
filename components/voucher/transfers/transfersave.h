#pragma once
// The transfer definition editor's save command "保存凭证" (F8, toolbar
// "Save") as plain routines on the editor's boxes and grids: the header
// tests, the cell being typed in finished, the walk over the lines, the
// line check, then the new definition stored (its id taken inside the
// write) or the stored one rewritten, and the cursor's cell showing its
// code again. Every refusal shows its text (warning icon, the library's
// title), moves the cursor or the focus to what is at fault and writes
// nothing; the status panel shows "正在保存凭证,请稍候..." from the first
// line check on and "就绪：" on every way out.
#include "components/voucher/entry/voucherformsave.h"
#include "components/voucher/transfers/transferdefinition.h"

#include <QString>

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

class FrmAutoVoucherNew;

inline const QString kTransferSaved = QStringLiteral("自动转账凭证保存成功!");
inline const QString kTransferUpdated = QStringLiteral("自动转账凭证修改成功!");
inline const QString kTransferGone = QStringLiteral("该自动转账凭证已被删除,保存不成功!");

// The method of the one receiving line a definition needs.
inline const QString kReceivingMethod = QStringLiteral("转入");

// MenuVoucherUpdate_Click with the focus where `focus` says, in this order:
//  1. line 1's explanation ("请录入凭证摘要!", whatever the lines below);
//  2. the name ("自动转账凭证名称不能为空!") and the periods ("转账期间不能为空!"),
//     blanks counting as empty (the boxes hold no more than their columns),
//     the focus going to the box;
//  3. the status panel; line 1 checked and the cell being typed in finished
//     (finishLinesBeforeSave);
//  4. every row with an account text: an account or currency text that names
//     nothing found ("第r行科目录入错误!", "第r行币别录入错误!"), checked for
//     all rows first; then row by row the side ("第r行借贷不能空!"), the
//     method ("第r行转账方式不能为空!") and the ratio, empty or 0
//     ("第r行转账比例不能或空!"), the explanation beyond its column
//     ("第r行摘要不能超过255个字符!") and each formula beyond 60 characters
//     ("第r行公式不能超过60个字符!"), the cursor on the cell at fault;
//  5. at least one line ("请录入分录信息!") and exactly one "转入" line
//     ("转账方式不能没有转入!", "转账方式不能有多个转入!");
//  6. checkEntry; then saveAutoVoucher ("自动转账凭证保存成功!", the caption
//     "自动转账凭证-修改"; a failure empties the id box) or updateAutoVoucher
//     ("自动转账凭证修改成功!"); setActiveControl.
// True when stored.
bool saveTransferCommand(FrmAutoVoucherNew& w, FormFocus focus);

// checkEntry: the sub-grid's items into the line it shows (the cursor's
// line), then every line whose account was found needs a currency
// ("第r行需录入币别!") and the item of each class of its account
// ("第r行需录入核算项目"); the cursor goes to that line, keeping its column.
bool checkEntry(FrmAutoVoucherNew& w);

// The definition the editor holds as the saves store it: the trimmed name
// and periods, the chosen word, and one line for every grid row whose
// account cell holds a found account (its row as the line number; the
// explanation trimmed; the currency's id, 0 when empty; "借" 1, "贷" -1,
// any other side 0; method, ratio and formulas as typed; the pairs of the
// class ids and item ids of columns 15 and 16).
TransferDefinitionToSave definitionOf(const ui::EntryGrid& grid, const QString& name, const QString& periods,
                                      qint64 wordId);

// Stores the editor's definition as a new one and puts its id into
// txtFInterId. A database error: its description (critical icon, the
// library's title), nothing stored, false.
bool saveAutoVoucher(FrmAutoVoucherNew& w);

// Rewrites the definition of txtFInterId (its lines replaced, its last run
// kept). Deleted meanwhile: "该自动转账凭证已被删除,保存不成功!" (warning),
// nothing written, false. A database error: as saveAutoVoucher.
bool updateAutoVoucher(FrmAutoVoucherNew& w);

} // namespace qz::voucher
