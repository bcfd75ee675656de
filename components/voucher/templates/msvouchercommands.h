#pragma once
// The template editor's commands as plain routines on the editor's state
// (msvoucherform.h) and its grids (msvouchergrid.h): "保存模式凭证" (F8,
// toolbar "Save"), "新增" (toolbar "New"), "插入分录" and "删除分录". The
// window hands them what the user typed into its header boxes before and
// shows the state afterwards; they touch no widget but the grids and the
// settlement boxes.
#include "components/voucher/entry/voucherformsave.h"

#include <functional>

namespace qz::voucher {

class MSVoucherGrid;

inline const QString kMSVoucherSaved = QStringLiteral("模式凭证保存成功!");
inline const QString kMSVoucherUpdated = QStringLiteral("模式凭证修改成功!");

// What only the window knows, handed to the save command: where the focus
// is, the status panel, and how the cursor goes to the name box.
struct MSVoucherSaveWindow {
    SaveCommandWindow base;
    std::function<void()> focusName;
};

// MenuVoucherUpdate_Click, in this order: a name ("请录入名称！", the cursor
// to the name) and a category ("请选择类别") are needed; the status panel
// shows the save's progress and "就绪：" at every end from here; line 1's
// check; the cell being typed in finished (entry grid: as if the cursor
// went to line 1, column 1, a refused line ending the command; item grid:
// as if it went to its cell (1, 1)); a line with an account text
// ("请录入分录信息!"); the sub-grid's items into the line it shows
// (checkEntry); then a new template (insertBill: "模式凭证保存成功!", the
// caption "模式凭证-修改"; a failure empties the id) or the stored one
// rewritten (updateBill: "模式凭证修改成功!"); the cursor's cell shows its
// code again. True when stored.
bool saveMSVoucher(MSVoucherGrid& editor, const MSVoucherSaveWindow& window);

// checkEntry: the sub-grid's items into the line it shows. Always true.
bool checkEntry(MSVoucherGrid& editor);

// newTemplate: every cell of the entry grid, the item sub-grid, the name and
// the template id emptied, the caption "模式凭证-新增", the cursor on line 1;
// category, word and attachments stay. Nothing is asked.
void newTemplate(MSVoucherGrid& editor);

// "插入分录": after "确定要新增吗?" is answered Yes, the cell being typed in
// is finished as if the cursor went to column 3 of its line, and an empty
// line goes in at the cursor (linecommands.h). True when inserted.
bool insertMSVoucherLine(MSVoucherGrid& editor);

// "删除分录": after "确定要删除吗?" is answered Yes, the cursor's line goes
// with its items (linecommands.h). True when removed.
bool deleteMSVoucherLine(MSVoucherGrid& editor);

} // namespace qz::voucher
