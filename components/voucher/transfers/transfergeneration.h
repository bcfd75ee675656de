#pragma once
// The generation of a voucher from an automatic transfer definition
// (tblAutoVoucher / tblAutoVoucherEntry): an ordinary, unposted voucher of
// the current finance period with origin 7, dated the period's last day and
// numbered like every other voucher, whose lines take their amounts from the
// current period's turnover or closing balance of their account by a ratio,
// or from Acct formulas evaluated on the transfer list's hidden sheet; the
// one transfer-in line ("转入") takes the difference between the debit and
// credit totals. The definition's fExeDate records the run.
//
// Everything is written in one transaction on the library's session (Acct
// reads the books inside it, on the same connection); a refusal or an error
// leaves no voucher, no counter or freed-number change and fExeDate as it
// was. Its messages are shown after the transaction has ended.
#include "common/dbsession.h"
#include "components/voucher/transfers/transfersheet.h"
#include "platform/ui/messagebox.h"

#include <QString>

class QWidget;

namespace qz::voucher {

// The transfer methods (tblAutoVoucherEntry.fType), each compared with the
// whole text.
inline constexpr const char* kTransferIn = "转入";
inline constexpr const char* kRatioOfBalance = "按比例转出余额";
inline constexpr const char* kRatioOfTurnover = "按比例转出发生额";
inline constexpr const char* kFormulaOut = "按公式转出";
inline constexpr const char* kFormulaIn = "按公式转入";

// How one run ended, and the message it shows.
struct TransferOutcome {
    bool done = false;
    QString text;        // "生成记--5凭证!", a refusal or an error's description
    ui::Icon icon = ui::Icon::Information; // Information done, Warning refused, Critical an error
    qint64 voucherId = 0;
    qint64 number = 0;
};

// One run for definition `id` on an open session, by user userId; shows
// nothing.
TransferOutcome runTransfer(common::DbSession& session, TransferSheet& sheet, qint64 userId, qint32 id);

// generateVoucher: opens the session (openDB's message on failure), runs,
// closes the session and shows the outcome's message with the session's
// title. True when the voucher was written.
bool generateVoucher(common::DbSession& session, TransferSheet& sheet, const QString& loginUserId, qint32 id,
                     QWidget* parent = nullptr);

} // namespace qz::voucher
