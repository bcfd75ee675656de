#pragma once
// Loading the voucher form: the account-set options and lists it reads once
// when it opens (voucher-entry settings, the logged-in user's name, the
// voucher words and the settlement methods), a stored voucher read from the
// voucher line view with the items of its lines, and how that voucher fills
// the form's grids and header values. The voucher word change (the next
// number and sequence of the chosen word) lives here too.
//
// The read routines take an open connection and throw DbError; the window
// calls them inside one scope of the library's connection. The fill
// routines only write the form.
#include "components/voucher/entry/voucherform.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVector>

namespace qz::voucher {

class VoucherLines;

// Reads settings 53, 54, 24, 57, 63, 64, 66 and 67 into the form's settings
// and the logged-in user's name. A missing 53, 54, 57 or 66 leaves the value
// as it was; a missing 24, 63, 64 or 67 reads 0. A user without a row keeps
// the name as it was.
void readVoucherFormSettings(db::Connection& c, const QString& loginUserId, VoucherFormSettings& settings);

// One entry of the word list pc(0) or of the settlement-method list pc(1).
struct NamedId {
    QString name;
    qint64 id = 0;
};

// The voucher words that are not deleted, in the table's order; `standard`
// answers the index of the default word (fStandard 1), -1 when none is: the
// first word so marked, or the last one with lastStandard.
QVector<NamedId> readVoucherWords(db::Connection& c, int* standard = nullptr, bool lastStandard = false);
// The settlement methods: unlocked items of class 6, by code.
QVector<NamedId> readSettlementMethods(db::Connection& c);

// A stored voucher as the view shows it: its lines in order and the items of
// every line's combination (fEntryId, class id and name, item id, code and
// name), by entry id and class.
struct StoredVoucher {
    db::Recordset lines;
    db::Recordset items;
};
StoredVoucher readStoredVoucher(db::Connection& c, qint64 interId);

// Fills the form from a stored voucher: the entry grid emptied and drawn
// black, one row per line (red amounts, locks by the account's currency
// setting and quantity flag, a free row always after the last line), the
// header values of the last line, the items into columns 14 to 18 of the
// lines whose entry id they carry, the audit stamp and cEnabled (an audited
// voucher is locked unless it is being copied), the cash-flow mark, and the
// word list fixed. Without lines the grid stays empty and the word id,
// number and sequence are 0. The item grid is left to setVoucherInfo.
void showStoredVoucher(VoucherForm& form, const StoredVoucher& v, bool copying);

// After a save: reads the voucher of the header's id again and shows it as
// the database holds it (showStoredVoucher: word, number, sequence, dates,
// names, lines, totals), the cursor kept on its cell and the item grid on
// the cursor's line. False when it could not be read (the message shown);
// the form then stays as it was.
bool showVoucherAsStored(VoucherForm& form, VoucherLines& lines);

// The word change: the word becomes the form's word and the number and
// sequence boxes show its next number and sequence (sp_WQ_getVoucherNum) on
// the library's connection. A connection that cannot be opened or an error
// (its description shown, critical icon) leaves number and sequence as they
// were. True when the proposal was shown.
bool changeVoucherWord(VoucherForm& form, qint64 wordId);

// The caption of the current period: "2009 年 第 3 期".
QString periodLabel(const VoucherFormSettings& settings);

} // namespace qz::voucher
