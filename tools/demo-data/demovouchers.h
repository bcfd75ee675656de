#pragma once
// Demo vouchers: an enabled account set filled with generated four-line
// vouchers, each saved as the voucher form saves it (the same save and
// numbering), a batch of them per transaction, spread over the periods of
// the current year from the current one on. The ledger benchmarks use
// 250,000 of them over 200 accounts.
#include "components/voucher/entry/voucherdraft.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

namespace qz::demodata {

// The item mode's accounts and items: 40 accounts carrying 客户 (1,000
// customers), the first 10 of them 部门 too (10 departments); 20 quantity
// accounts kept in 件 with 仓库 (5 warehouses), whose lines come in 件 or
// 箱 (12 件, as the factors convert). Empty outside the item mode.
struct DemoItems {
    QVector<qint64> customerAccounts;
    QStringList customerAccountCodes;
    QVector<qint64> quantityAccounts;
    QStringList quantityAccountCodes;
    QVector<qint64> customers, departments, warehouses;
    qint64 piece = 0; // 件
    qint64 box = 0;   // 箱
    bool isEmpty() const { return customerAccounts.isEmpty(); }
};

// What the generated vouchers use.
struct DemoChart {
    QVector<qint64> accountIds; // detail accounts kept in the base currency, without items or quantities,
                                // none of profit and loss
    QStringList accountCodes;
    qint64 wordId = 0;          // the default voucher word
    QVector<QDate> periodStarts; // the periods of the current year from the current one
    QVector<QDate> periodEnds;   // (the first day of the next period)
    DemoItems items;
};

// Reads (and, where the chart has fewer than `accounts` usable detail
// accounts, adds) the accounts, the default word and the calendar. Throws
// DbError; refuses a set that is not enabled or has no voucher word.
DemoChart prepareDemoChart(db::Connection& conn, int accounts = 200);
// Reads (and, the first time, adds) the item mode's units, items and
// accounts, under the lock of the account table. Throws DbError.
DemoItems prepareDemoItems(db::Connection& conn);

// Voucher i of count: two debit and two credit lines of four different
// accounts, balanced, dated in the i-th share of the periods. The same i
// gives the same voucher. With the chart's items, the first debit goes to a
// customer account with a customer (one in ten to the first customer; the
// department too where the account carries it) and the first credit to a
// quantity account with a warehouse and a quantity in 件 or 箱.
voucher::VoucherDraft demoVoucher(const DemoChart& chart, int i, int count);

struct FillResult {
    int saved = 0;
    QString error; // empty when every voucher was saved
};

// Saves count demo vouchers through saveNewVouchers, batchSize to a
// transaction. progress(done, count) is called after every batch; it
// answers false to stop.
FillResult fillVouchers(db::Connection& conn, int count, int accounts = 200,
                        const std::function<bool(int done, int count)>& progress = {}, int batchSize = 100,
                        bool withItems = false);

} // namespace qz::demodata
