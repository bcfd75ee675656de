#pragma once
// The saved opening figures (tblAccountInit) as the opening-balance window,
// the trial balance of the openings and the end of the initialisation read
// them: the eleven figures of a row, each row with the account it belongs
// to, and the rule which rows stand for an account.
//
// Which rows stand for an account: a detail account that has rows kept per
// accounting item (fDetailId not 0) in any currency is represented by those
// rows, any other detail account by its own rows (fDetailId 0), a parent
// account by its own rows. Figures are summed in Decimal, never in SQL.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace qz::database {

// The figures of one tblAccountInit row, in column order of the table.
enum InitField : int {
    kQty,        // opening quantity
    kQty1,       // quantity debited in the year before the start period
    kQty2,       // quantity credited then
    kYBAmount,   // opening balance, the row's currency
    kYBAmount1,  // debit turnover before the start period, the row's currency
    kYBAmount2,  // credit turnover then, the row's currency
    kAmount,     // opening balance, base currency
    kAmount1,    // debit turnover before the start period, base currency
    kAmount2,    // credit turnover then, base currency
    kSYAmount,   // actual profit and loss, the row's currency
    kSYAmount1,  // the same in the base currency
    kInitFieldCount
};
using InitFigures = std::array<Decimal, kInitFieldCount>;

// Column names of the figures, in InitField order.
const std::array<const char*, kInitFieldCount>& initFieldNames();
// "fQty, fQty1, ..." (with an alias prefix such as "i." when given).
QString initFieldList(const QString& prefix = QString());
// Reads the figures of row r of rs (columns named as initFieldNames(); NULL
// reads as 0).
InitFigures initFiguresOf(const db::Recordset& rs, int r);
// Each figure as a bound value.
QVariantList boundFigures(const InitFigures& f);
// Adds b into a, figure by figure.
void addFigures(InitFigures& a, const InitFigures& b);

// One saved row with the account it belongs to.
struct OpeningRow {
    qint64 accountId = 0;
    qint64 detailId = 0; // 0 the account's own row
    qint64 currencyId = 0;
    InitFigures figures{};
    // The account.
    bool detailAccount = false; // fDetail 1
    bool locked = false;        // fIsLock 1
    std::optional<int> groupId; // fGroupId (account type); none when empty
    int dc = 0;                 // fDC: 1 debit side, -1 credit side
    bool keepsQuantity = false; // f2 1
};

// Every saved row whose account exists in the chart. Throws DbError.
QVector<OpeningRow> readOpeningRows(db::Connection& conn);

// Whether a row stands for its account in the trial balance and the end of
// the initialisation: rows kept per accounting item of a detail account, and
// the own rows of a detail account without such rows (itemAccounts holds the
// accounts that have rows kept per accounting item).
bool standsForDetailAccount(const OpeningRow& row, const QSet<qint64>& itemAccounts);
// The accounts that have at least one row kept per accounting item.
QSet<qint64> accountsWithItemRows(const QVector<OpeningRow>& rows);

// The four sums of the trial balance of the openings, in the base currency:
// opening balances of debit-side and of credit-side accounts, year-to-date
// debit and credit turnover. Over the rows that stand for detail accounts
// whose type is below 600, locked accounts included.
struct TrialSums {
    Decimal begBalDebit;  // fBegBal1
    Decimal begBalCredit; // fBegBal2
    Decimal yearIn;       // fYearInAmount
    Decimal yearOut;      // fYearOutAmount
    bool balanced() const { return begBalDebit.equalCents(begBalCredit) && yearIn.equalCents(yearOut); }
};
TrialSums trialSums(const QVector<OpeningRow>& rows);

} // namespace qz::database
