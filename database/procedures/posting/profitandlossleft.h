#pragma once
// What the period close asks of the profit-and-loss accounts (types 500 to
// 599), measured by what the profit-and-loss transfer clears.
//
// The transfer writes one line for every balance row of a profit-and-loss
// leaf whose base-currency end balance is not 0; posting that line clears the
// row's amount, its transaction-currency amount and its quantity. A row whose
// base end balance is 0 gets no line, so a transaction-currency or quantity
// remainder on it can never be moved by a transfer. The close therefore
// sends the user to the transfer only while the transfer still has something
// to move, and carries a remainder it cannot move into the next period,
// naming the accounts that hold it.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qz::database {

struct ProfitAndLossState {
    // The close's refusal while a transfer is still to be made; none when
    // the period may close.
    std::optional<QString> refusal;
    // "6603 财务费用(外币余额)": the accounts whose transaction-currency or
    // quantity balance no transfer can move, in code order; a parent account
    // only when none of its sub-accounts is named.
    QStringList remainders;
};

ProfitAndLossState profitAndLossState(db::Connection& conn, int year, int period);

// The close's answer when it carried remainders along: "结账成功" and the
// accounts named (at most ten, then how many more).
QString closedWithRemainders(const QStringList& remainders);

} // namespace qz::database
