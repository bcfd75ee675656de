#pragma once
// Printing vouchers with the account set's default voucher print template
// (the tblBillPrint row of type 18 marked default; of several, the one with
// the largest id). The voucher window prints the stored voucher on screen
// ("打印预览", "打印", "套打输出"), the voucher list the vouchers marked in it
// ("成批打印凭证"); both prepare their report through initReport:
// - a new report object in place of the window's previous one;
// - the template loaded from its stored bytes (no file is written anywhere);
// - the template's view used only when it is a plain name of a table or view
//   of the account set that has the columns finterid, forderid and fentryid;
// - the title "凭证打印";
// - the rows of the vouchers read at once, from the database (never from
//   the screen), on a connection of the command's own that is closed again
//   before the preview or the printer dialog opens; every FetchRecord of the
//   report (a print from the preview as well) feeds these same rows.
// Refusals are warnings with the library's title; nothing is printed then.
#include "platform/db/connection.h"
#include "platform/report/report.h"

#include <QVector>
#include <memory>

class QWidget;

namespace qz::voucher {

struct VoucherForm;

// The report object of a window: replaced by every print command, released
// when the window closes.
using VoucherReport = std::unique_ptr<report::Report>;

// Which vouchers a report prints, and in which order their rows come.
struct VoucherPrintRows {
    enum Order {
        ByLineOrder,       // one voucher, its lines by forderid (the voucher window)
        ByVoucherAndEntry, // by finterid, then fentryid, whatever order the ids came in (the list)
    };
    QVector<qint64> ids;
    Order order = ByLineOrder;
};

// Whether name may feed a voucher print template: a plain identifier naming
// a table or view of the account set with the columns finterid, forderid
// and fentryid.
bool isVoucherPrintView(db::Connection& c, const QString& name);

// initReport: makes `report` a new report for the vouchers of rows, as the
// header says. False, with the message shown, when the database cannot be
// opened (its own message, then "数据库连接失败!"), when there is no default
// voucher template ("未设置默认的凭证打印模板!"), when its view is refused
// ("打印模板的数据视图无效!"), when the template cannot be read, or on a
// database error.
bool initReport(VoucherReport& report, const VoucherPrintRows& rows, QWidget* parent);

// What a prepared report is sent to.
enum class BillOutput {
    Preview,   // the modal print preview; its "打印" prints
    Print,     // the printer dialog, the whole form
    Overprint, // the printer dialog, the data alone, onto pre-printed forms
};

// previewBill, printBill and the overprint of the voucher interId: initReport,
// then the output. False when nothing was shown or printed.
bool outputBill(VoucherReport& report, qint64 interId, BillOutput output, QWidget* parent);

// The voucher window's "打印预览" (toolbar "Preview"), "打印" (toolbar
// "Print") and "套打输出": "请先保存凭证" (warning) while no stored voucher
// is on screen; otherwise outputBill for it.
void printVoucherOnScreen(const VoucherForm& form, VoucherReport& report, BillOutput output);

// The voucher list's "成批打印凭证" (toolbar "打印"): the marked vouchers, in
// the order of their ids with their lines in entry order, in one modal
// preview. Nothing marked: no preview and no message.
void printMarkedVouchers(const QVector<qint32>& ids, VoucherReport& report, QWidget* parent);

} // namespace qz::voucher
