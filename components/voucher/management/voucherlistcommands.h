#pragma once
// The voucher list's commands that change vouchers: audit, unaudit, cancel,
// uncancel, post and unpost of the current voucher, post and unpost of the
// marked vouchers, delete one and delete the marked vouchers.
//
// Each command asks its question, picks its voucher or vouchers from the
// grid, runs and shows its success text; it answers true when the list is to
// be refilled. On the header row, on the totals row and on an empty list a
// command does nothing and shows nothing. Refusals are the procedures' texts,
// shown unchanged (warning icon; delete one: information icon).
#include <QStringList>
#include <QVector>
#include <optional>

class QWidget;

namespace qz::voucher {

// What a command takes from the list: the voucher of the current row, the
// marked vouchers, and whether the current row is the totals row or the list
// holds no voucher.
struct ListPick {
    std::optional<qint64> current; // none on the headings, the totals row or an empty list
    QVector<qint64> marked;        // top to bottom, each voucher once
    bool totalsOrEmpty = false;
};

// The list grid as the commands read it: column 0 of every row (row 0 the
// headings; the last row the totals row whenever the list holds vouchers),
// the current row and the marked rows.
struct ListSelection {
    QStringList ids;
    int currentRow = 0;
    QVector<int> markedRows;

    int rows() const { return int(ids.size()); }
    // Rows 1 to rows() - 2, when there is a totals row below them.
    bool isVoucherRow(int row) const { return rows() >= 3 && row >= 1 && row <= rows() - 2; }
    bool isTotalsRow(int row) const { return rows() >= 3 && row == rows() - 1; }
    // The voucher of the current row; none off the voucher rows.
    std::optional<qint64> currentVoucher() const;
    // The vouchers of the marked voucher rows, top to bottom, each once.
    QVector<qint64> markedVouchers() const;
    ListPick pick() const;
};

enum class VoucherListCommand {
    Check,        // "审核凭证"
    UnCheck,      // "反审核凭证"
    Cancel,       // "作废"
    UnCancel,     // "反作废"
    Post,         // "过账"
    UnPost,       // "反过账"
    PostAll,      // "全部过账"
    UnPostAll,    // "全部反过账"
    DeleteOne,    // "删除单张凭证"
    DeleteMarked, // "删除成批凭证"
};

// Runs one command on the library's connection; true when it succeeded and
// the list is to be refilled.
bool runListCommand(VoucherListCommand command, const ListPick& pick, QWidget* parent = nullptr);

// The calls behind the commands, each answering true when the procedure
// answered 1 (the success text is the command's to show).
bool checkBill(qint64 interId, QWidget* parent = nullptr);
bool unCheckBill(qint64 interId, QWidget* parent = nullptr);
bool cancelVoucher(qint64 interId, QWidget* parent = nullptr);
bool unCancelVoucherFun(qint64 interId, QWidget* parent = nullptr);
bool postVoucher(qint64 interId, QWidget* parent = nullptr);
bool unPostVoucher(qint64 interId, QWidget* parent = nullptr);
bool delSingleVoucher(qint64 interId, QWidget* parent = nullptr);

// Posts (post true) or unposts each voucher on its own; a refusal does not
// stop the run. All done: "共过账了n张凭证!" ("共反过账了n张凭证!"); otherwise
// the summary and the refusals in the result window. True unless the
// connection or the database failed.
bool postAllFun(const QVector<qint64>& ids, bool post, QWidget* parent = nullptr);

// Deletes the vouchers in one transaction when every one of them is
// entered, unposted, not cancelled and of the current period or later; the
// first that is not names itself and nothing is deleted. Frees their numbers
// and removes their lines and exchange-adjustment rows.
bool deleteBill(const QVector<qint64>& ids, QWidget* parent = nullptr);

} // namespace qz::voucher
