#pragma once
// The voucher form's new voucher: the toolbar's "New", and the save command
// after a save while gSaveNew is 1. Clears the three grids and the
// signature boxes, hides the audit stamp and the cash-flow mark, unlocks
// every entry cell, dates the voucher and proposes the next number and
// sequence of the selected word (sp_WQ_getVoucherNum). Nothing is saved or
// deleted; the word, the attachment count, the settlement boxes and the
// grids' row counts stay as they were.
#include "components/voucher/entry/voucherform.h"
#include "platform/db/connection.h"

#include <QDate>

namespace qz::voucher {

// The date of a new voucher: today when the option "新增凭证时取系统日期"
// is on; otherwise the current year, the current period taken as the month
// and today's day, the first of that month when that day does not exist
// (the 30th in period 2 gives the 1st of February). A period that is no
// month (13) dates the voucher today.
QDate newVoucherDate(const VoucherFormSettings& settings, const QDate& today);

// The proposal of sp_WQ_getVoucherNum for the word, on an open connection.
struct VoucherNumberProposal {
    QString number;
    QString sequence;
};
VoucherNumberProposal proposeVoucherNumber(db::Connection& conn, const VoucherFormSettings& settings,
                                           qint64 wordId);

// startNewVoucher. With no word selected (every word disabled) no number is
// asked for and the number and sequence boxes are emptied. A connection
// that cannot be opened or a database error while the number is fetched
// (its message shown) leaves the form cleared with the number and sequence
// as they were.
void startNewVoucher(VoucherForm& form, const QDate& today = QDate::currentDate());

} // namespace qz::voucher
