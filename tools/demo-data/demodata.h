#pragma once
// The demo-data generator: demo account sets and their data, made through the
// programs' own routines so that what it makes is what a user would make.
//
//   qz-demo-data [-S server] account-set
//       makes the demo account set when the server holds no account set yet:
//       created from the blank template and enabled with the 2006 standard
//       chart ("新会计制度") and the natural months of the current year,
//       ready for a first month: the period-end accounts set, a few opening
//       balances that balance, the initialisation left open.
//
//   qz-demo-data [-S server] [-d database] [--cache DIR] vouchers N [--items]
//       saves N four-line vouchers over 200 accounts into the demo set (or
//       the set of that database) through the voucher save, a thousand to a
//       transaction, spread over the periods of the year from the current
//       one (demovouchers.h); with --items two lines of each carry
//       accounting items and one a quantity (DemoItems).
//
//   qz-demo-data [-S server] [-d database] [--cache DIR] post
//       ends the initialisation when it is still open (as 系统设置's
//       结束初始化 does, refused when the openings do not balance), then
//       audits and posts the set's vouchers period by period from the
//       current one, closing each period that later vouchers follow
//       (demopost.h).
//
// On a terminal both show their progress (done / total and the rate) on
// stderr, and end with the time taken and the process's peak memory. With
// --cache DIR, a step done is kept as a backup of the set in DIR, named by
// the step and the state of the set it started from; the same step on a set
// in the same state (on any server) restores that backup instead.
//
// The server defaults to this computer, the embedded store; it is reached by
// integrated security (the owner of the data folder, or on PostgreSQL the
// user's own PGUSER and password file).
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qz::demodata {

// The demo account set.
inline const QString kDemoSetCode = QStringLiteral("001");
inline const QString kDemoSetName = QStringLiteral("演示账套");
inline const QString kDemoCompany = QStringLiteral("演示公司");
// The demo set's period-end accounts (settings 61 and 62).
inline const QString kDemoProfitAccount = QStringLiteral("4103");         // 本年利润
inline const QString kDemoDistributionAccount = QStringLiteral("4104.06"); // 利润分配_未分配利润

// One opening balance of the demo set: an account code and its balance in
// the base currency, on the account's own side.
struct DemoOpening {
    QString code;
    QString amount;
};
const QVector<DemoOpening>& demoOpenings();

// What a newly enabled demo set gets before it is listed: the period-end
// accounts and the openings. Throws DbError.
void prepareFirstMonth(db::Connection& conn);

enum class Outcome {
    Made,      // the demo set was created and enabled
    SetsExist, // the server already holds an account set: nothing was made
    Failed,    // nothing was made; messages says why
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString dbName;      // the demo set's database when made
    QStringList messages; // what the manager's routines said
};

// Points the account-set manager's routines at a server: connectionPrefix is
// a connection string ending in its database key (common::connectionPrefix).
void useServer(const QString& connectionPrefix);

// Makes the demo account set, enabled from period 1 of `year`, unless the
// server's registry already lists an account set. The set is registered only
// once it is enabled: when anything fails, no set is listed.
Result makeAccountSet(int year);

// The command line (arguments after the program name). Prints to stdout and
// stderr; answers the exit status: 0 done (or nothing to do), 1 failed,
// 2 a bad command line.
int runCommandLine(const QStringList& args);

} // namespace qz::demodata
