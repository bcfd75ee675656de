#pragma once
// A small enabled account set for the voucher tests: start 2009 period 1
// with natural months, a few accounts, items of classes 1, 5 and 11, the
// template's words 记 (1) and 转 (2), and helpers to build drafts.
#include "components/voucher/entry/voucherdraft.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"

#include <gtest/gtest.h>

namespace qz::testing {

// Account ids of the fixture.
enum : qint64 {
    kCash = 2000,       // 1001 现金 (cash)
    kBank = 2001,       // 1002 银行存款 (bank)
    kReceivable = 2002, // 1122 应收账款 (customers, departments)
    kRevenue = 2003,    // 6001 主营业务收入
    kEquivalent = 2004, // 1012 其他货币资金 (cash equivalent)
};

// Item ids of the fixture.
enum : qint64 {
    kCustomerA = 1, // class 1, 01 客户甲
    kCustomerB = 2, // class 1, 02 客户乙
    kSales = 3,     // class 5, 102 销售部
    kFlowA = 4,     // class 11, 01 销售商品收到的现金
};

// Adds the accounts and items to an open account set.
void addVoucherFixtureRows(db::Connection& c);

// Further accounts of the tests that resolve typed codes.
enum : qint64 {
    kParent = 2010,     // 2202, not a detail account
    kLocked = 2011,     // 2203, locked
    kGoods = 2012,      // 1403 库存商品: quantity in unit group 50, unit 51
    kForeign = 2013,    // 1131: all foreign currencies
    kFixed = 2014,      // 1133: HKD only, a fixed rate
    kNoCurrency = 2015, // 1134: a currency rule naming no currency
    kDollars = 2016,    // 1135 美元存款: USD only, the rate free
};

// Adds to the fixture rows: the accounts above, help code XJ of 1001, the
// full name 应收账款_客户 and classes 1 (客户) and 5 (部门) of 1122, the
// currencies HKD (3, fixed rate 0.9) and JPY (4, locked), the units KG
// (51), T (52) and BOX (61), and the explanation A1 收到货款.
void addLookupFixtureRows(db::Connection& c);

// Replaces a setting of tblSystemInfo.
void setSetting(db::Connection& c, int code, const QString& value);

// A line of account `account` (one of the fixture's) in the base currency.
voucher::VoucherLine line(int row, qint64 account, const Decimal& debit, const Decimal& credit,
                          const QString& explanation = QStringLiteral("摘要"));
// A balanced two-line draft of word 1 dated `date`: cash debit, revenue credit.
voucher::VoucherDraft simpleDraft(const QDate& date, const Decimal& amount = Decimal(100));

// One value of the database as text (NULL as "NULL").
QString scalar(db::Connection& c, const QString& sql, const QVariantList& params = {});

// Closes the voucher list and its find window, lets their deferred deletes
// run and closes the library's connection: what a test of the voucher
// windows leaves behind before the next test.
void unloadVoucherWindows();

// The account set of each test: a fresh server and set with the fixture rows.
class VoucherSetTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    void SetUp() override;
};

} // namespace qz::testing
