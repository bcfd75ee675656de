#pragma once
// The database routines of the opening-balance window frmKMInit: what its
// set-up reads, the rows of one currency (sp_WQ_AccountInit), saving the
// account-level rows of the currency shown, and the trial balance of the
// saved openings (sp_WQ_AccountInitPH) with the text the window shows.
// Each runs on a connection the caller holds and throws DbError.
#include "database/procedures/accounts/openingset.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

using database::InitFigures;

struct CurrencyEntry {
    qint64 id = 0;
    QString name;
};

// What the window's set-up reads.
struct InitWindowSettings {
    bool initialised = false; // setting 50 is 1
    QString startYear;        // setting 51 as stored
    QString startPeriod;      // setting 52 as stored
    int quantityDecimals = 0; // setting 63; 0 when missing
    QVector<CurrencyEntry> currencies; // every currency, ordered by id
    // "启用期间： 2009 年第 1 期"
    QString periodLabel() const;
};
InitWindowSettings readInitWindowSettings(db::Connection& conn);

// One row of sp_WQ_AccountInit.
struct AccountInitRow {
    qint64 accountId = 0;
    QString code;
    QString name;
    QString dcName;             // "借方" or "贷方"
    bool itemClasses = false;   // fDetailId 1: figures come from the item-level window
    bool keepsQuantity = false; // f2
    qint64 currencySetting = 0; // fWB: the account's currency setting, 0 when empty
    bool profitAndLoss = false; // fSY: type 500 to 599
    qint64 parentId = 0;
    bool detail = false;        // fdetail 1
    int dc = 1;                 // 1 debit side, -1 credit side
    InitFigures figures{};
};
QVector<AccountInitRow> readAccountInit(db::Connection& conn, qint64 currencyId);

// The own row (fDetailId 0) of one account.
struct AccountFigures {
    qint64 accountId = 0;
    InitFigures figures{};
};
// Replaces the own row of each account in the currency, in one write
// transaction: everything or nothing. Other currencies and the rows kept per
// accounting item are not touched.
void saveAccountInit(db::Connection& conn, qint64 currencyId, const QVector<AccountFigures>& rows);

// The trial balance of the saved openings; nullopt when the procedure
// answers no row.
std::optional<database::TrialSums> readTrialBalance(db::Connection& conn);
// The message of the trial balance, line by line.
QString trialBalanceText(const std::optional<database::TrialSums>& sums);

} // namespace qz::voucher
