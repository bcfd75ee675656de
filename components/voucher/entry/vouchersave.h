#pragma once
// The two voucher saves of the voucher form: saveNewVoucher writes a new
// voucher (number, sequence and id taken from the counters), and
// saveEditedVoucher writes a stored voucher back (header fields an edit may
// change, all lines again). Each runs in one write transaction: the number,
// sequence, freed number and id are taken inside it under the numbering lock,
// and anything that fails rolls everything back, the voucher id and the
// counters included.
//
// Each save comes twice: on a connection the caller holds (showing nothing;
// the demo-data generator, benchmarks and tests use it), and as the voucher
// form's routine, which holds the library's connection for the save (a scope
// of the module state) and shows the answer with the title init stored once
// the transaction has ended and the connection is closed.
#include "components/voucher/entry/voucherdraft.h"
#include "platform/db/connection.h"

#include <QString>

class QWidget;

namespace qz::voucher {

enum class SaveOutcome {
    Saved,
    Refused,    // the save's checks refused the voucher (warning icon)
    Unbalanced, // debit and credit totals differ (warning icon; the form puts the cursor on row 1, column 1)
    Failed,     // an error: its description (critical icon)
};

struct SaveAnswer {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString text; // the message to show; empty when saved
    bool saved() const { return outcome == SaveOutcome::Saved; }
};

// A whole number typed into a header box (number, attachments): `empty`
// when the box is blank. A text that is no 32-bit whole number throws a
// DbError "<caption>“<text>”不是有效的整数。".
qint64 boxNumber(const QString& text, const QString& caption, qint64 empty);

// Saves the draft as a new voucher on an open connection that is in no
// transaction. On success the draft holds the voucher's id, its sequence and
// (unless numbers are typed by hand) its number, and every written line its
// entry id (the row) and, when it has no items, the combination 0. On any
// other outcome nothing is written and the draft's id is 0 again.
SaveAnswer saveNewVoucher(db::Connection& conn, VoucherDraft& draft);

// Saves the drafts as new vouchers, in order, each as saveNewVoucher saves
// one, all in one write transaction on an open connection that is in no
// transaction (the demo-data generator saves its vouchers so, a batch at a
// time). On any outcome but Saved nothing is written, every draft's id is 0
// again and *failed (when given) names the draft that failed.
SaveAnswer saveNewVouchers(db::Connection& conn, QVector<VoucherDraft>& drafts, int* failed = nullptr);

// Saves the draft over the stored voucher draft.interId on an open
// connection that is in no transaction. On any outcome but Saved the stored
// voucher is as it was.
SaveAnswer saveEditedVoucher(db::Connection& conn, VoucherDraft& draft);

// The voucher form's routines: the user is the one init stored; the answer
// is shown (nothing on success: the form says "凭证保存成功!" or
// "凭证修改成功!" itself). True when saved. A connection that cannot be
// opened answers false after openDB's own message.
bool saveNewVoucher(VoucherDraft& draft, QWidget* parent = nullptr, SaveAnswer* answer = nullptr);
bool saveEditedVoucher(VoucherDraft& draft, QWidget* parent = nullptr, SaveAnswer* answer = nullptr);

} // namespace qz::voucher
