#pragma once
// The hidden sheet of the automatic transfer list: a workbook on which the
// list registers the formula function Acct, answered on the library's
// session, and in whose first row a generation evaluates the formulas of a
// definition line (column 1 the transaction-currency amount, 2 the amount,
// 3 the quantity).
//
// A formula's value is its cell's number; a blank formula is 0. A formula
// that does not parse, that gives no number, or whose Acct call met a
// database error, ends the generation with its description.
#include "common/acct/acctfunction.h"
#include "common/dbsession.h"
#include "platform/decimal/decimal.h"
#include "platform/sheet/workbook.h"

#include <QString>
#include <optional>

namespace qz::voucher {

class TransferSheet {
public:
    TransferSheet() = default;
    TransferSheet(const TransferSheet&) = delete;
    TransferSheet& operator=(const TransferSheet&) = delete;

    // Registers Acct, answered through changeAcctInfo on session.
    void addSelfFunction(common::DbSession& session);
    bool hasAcct() const { return acctAdded_; }

    // The value of formula in cell (row 1, column): writes 0 into the cell,
    // then gives it the formula unless it is blank. Throws
    // database::VoucherNotGenerated (an error) when the formula cannot give
    // a number.
    Decimal evaluate(int column, const QString& formula);
    // Empties the cells the formulas use, calculating nothing.
    void clear();

    sheet::Workbook& book() { return book_; }

private:
    sheet::Workbook book_;
    bool acctAdded_ = false;
    // The cell being evaluated and the database error an Acct call of its
    // formula met.
    std::optional<sheet::CellAddress> watched_;
    std::optional<QString> acctError_;
};

} // namespace qz::voucher
