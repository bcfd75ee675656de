#pragma once
// The template editor's two saves, as the save command calls them once it
// has checked the header and finished the cell being typed in: insertBill
// stores a template that has no id yet, updateBill rewrites the stored one.
// Both read the editor's state (name, category, word, attachments and the
// lines of the entry grid), hold the library's connection for the save and
// show what goes wrong; the command shows the success message itself.
//
// The lines are the grid rows 1 to the last row holding data; a row whose
// account cell has no stored code is not stored. Each line is stored under
// its grid row as the line number (gaps stay), and after the save the row
// header's stored id holds that number. Ids come from the stored ids of the
// account, currency and unit cells; an empty cell stores 0 or an empty text.
//
// Before anything is taken or written, the saves refuse (warning, the title
// init stored) and answer false:
//  - a line whose account, currency or unit shows a text without a stored id
//    (a code that was refused): the column's caption + "录入错误!", the cell
//    becomes the active cell;
//  - a new template without a voucher word: "请选择凭证字" (an update keeps
//    the stored word);
//  - attachments that are no whole number, a name or an explanation longer
//    than 255 or a settlement number longer than 50 characters.
// An empty attachments box stores 0.
#include "components/voucher/templates/msvoucherform.h"

namespace qz::voucher {

inline const QString kMSVoucherGone = QStringLiteral("该模式凭证已被删除,保存不成功!");

// A new template id is taken from the counter before the transaction and
// stays taken whatever follows; it goes into form.interId at once. Header
// and lines are written in one transaction. True when stored. A database
// error: its description (critical icon, the window's caption), nothing
// written, false (form.interId keeps the id taken; the command empties it).
bool insertBill(MSVoucherForm& form);

// Rewrites the template form.interId in one transaction: its header in
// place, its lines all again. True when rewritten. A template that another
// desktop deleted meanwhile: "该模式凭证已被删除,保存不成功!" (warning),
// nothing written, false. A database error: as insertBill, nothing changed.
bool updateBill(MSVoucherForm& form);

} // namespace qz::voucher
