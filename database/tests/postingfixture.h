#pragma once
// A small enabled account set for the voucher procedures: start 2009 period 1
// with natural months, the finance initialisation finished, a chart with a
// three-level bank branch, a stock account kept in units, income and expense
// accounts, two units (个, factor 1; 打, factor 12) and the currencies RMB (1)
// and USD (2). Vouchers are written straight into the tables, so that every
// state can be built.
#include "database/testing/fixture.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

namespace qz::testing {

enum : qint64 {
    kBank = 2100,       // 1002 银行存款 (debit side, not a leaf)
    kBankIcbc = 2101,   // 1002.01 工行 (not a leaf)
    kBankIcbc3 = 2102,  // 1002.01.03 工行三分户
    kBankAbc = 2103,    // 1002.02 农行
    kStock = 2110,      // 1405 库存商品 (quantities in 个)
    kRevenue = 2120,    // 6001 主营业务收入 (credit side, type 501, not a leaf)
    kRevenueA = 2121,   // 6001.01 甲产品收入
    kExpense = 2130,    // 6602 管理费用 (debit side, type 502)
    kCash = 2140,       // 1001 现金
    kLoose = 2150,      // 1406 发出商品 (quantities, no unit)
};

enum : qint64 { kPiece = 1, kDozen = 2 }; // units 个 (factor 1) and 打 (factor 12)

// One voucher line as written to tblVoucherEntry.
struct Line {
    qint64 account;
    QString debit = QStringLiteral("0");
    QString credit = QStringLiteral("0");
    qint64 currency = 1;
    QString fc = QString(); // transaction amount; the amount itself when empty
    qint64 detail = 0;
    QString qty = QStringLiteral("0");
    qint64 unit = 0;
};

struct Header {
    qint64 number = 1;
    QDate date = QDate(2009, 1, 10);
    int status = 1; // audited
    int posted = 0;
    int cancellation = 0;
    qint64 word = 1; // 记
    int year = 0;    // 0: the date's year and month
    int period = 0;
};

// The answer of a procedure: its return value and output text.
struct Answer {
    qint64 ret = 0;
    QString text;
    bool operator==(const Answer& o) const { return ret == o.ret && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const Answer& a);

class PostingSetTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    void SetUp() override;

    // Writes a voucher with the next id; answers the id.
    qint64 voucher(const Header& h, const QVector<Line>& lines);
    // A balanced one-amount voucher: debit `debit`, credit `credit`.
    qint64 pair(const Header& h, qint64 debit, qint64 credit, const QString& amount);

    Answer call(const QString& procedure, const QVariantList& args);
    Answer post(qint64 id) { return call(QStringLiteral("sp_WQ_VoucherPost"), {id, 7}); }
    Answer unpost(qint64 id) { return call(QStringLiteral("sp_WQ_VoucherUnPost"), {id, 7}); }

    void setSetting(int code, const QString& value);
    QString scalar(const QString& sql, const QVariantList& params = {});
    // One balance row: its columns (lower-case names) as Decimal texts; empty
    // without a row. table: tblAccountBal, tblQtyBalance or tblProfitAndLoss.
    QMap<QString, QString> row(const QString& table, qint64 account, qint64 currency = 1, qint64 detail = 0,
                               int year = 2009, int period = 1);
    // Every row of the three tables, one text per row, in key order.
    QStringList balances();
    QStringList logRows();

private:
    qint64 nextId_ = 0;
};

} // namespace qz::testing
