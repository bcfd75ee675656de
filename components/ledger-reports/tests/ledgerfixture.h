#pragma once
// A small enabled account set for the ledger-report tests: start 2009
// period 1 with natural months, a chart with a three-level bank branch, the
// currencies RMB (1) and USD (2), customers and a department as accounting
// items, and the library's login context pointing at the set. Balances are
// written straight into tblAccountBal, so every figure a report reads can be
// built; vouchers go into the voucher tables unposted.
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "database/testing/fixture.h"

#include <QDate>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qz::ledger::testing {

enum : qint64 {
    kCash = 3001,        // 1001 现金
    kBank = 3002,        // 1002 银行存款 (parent)
    kBankIcbc = 3003,    // 1002.01 工行 (parent)
    kBankIcbc3 = 3004,   // 1002.01.03 工行三分户
    kBankAbc = 3005,     // 1002.02 农行
    kReceivable = 3006,  // 1122 应收账款 (customers, departments)
    kRevenue = 3007,     // 6001 主营业务收入
};

enum : qint64 {
    kCustomerA = 41, // class 1, C01 甲公司
    kCustomerB = 42, // class 1, C02 乙公司
    kSales = 43,     // class 5, D01 销售部
};
// Item combinations: 7 = 甲公司 + 销售部, 8 = 甲公司, 9 = 乙公司.

inline const QString kTitle = QStringLiteral("Qz财务管理系统");

// The figures of one balance row.
struct Bal {
    qint64 account = 0;
    QString beg = QStringLiteral("0");
    QString in = QStringLiteral("0");
    QString out = QStringLiteral("0");
    QString yearIn = QString(); // the period's when empty
    QString yearOut = QString();
    qint64 currency = 1;
    qint64 detail = 0;
    int year = 2009;
    int period = 1;
    // Transaction-currency twins; the base figures when empty.
    QString begYB = QString();
    QString inYB = QString();
    QString outYB = QString();
};

class LedgerSetTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    void SetUp() override;
    void TearDown() override;

    void balance(const Bal& b);
    // An unposted two-line voucher of the date's period: debit, credit.
    void unposted(const QDate& date, qint64 debit, qint64 credit, const QString& amount, qint64 detail = 0);
    void setSetting(int code, const QString& value);
    QString scalar(const QString& sql, const QVariantList& params = {});

private:
    qint64 nextVoucher_ = 0;
};

// Stands in for a component class for the life of the object.
template <class Entry>
class Stand {
public:
    explicit Stand(std::function<std::unique_ptr<Entry>()> make) : id_(QString::fromUtf8(Entry::kClassId))
    {
        previous_ = common::ComponentRegistry::global().factory(id_);
        entry::registerClass<Entry>(std::move(make));
    }
    ~Stand()
    {
        if (previous_)
            common::ComponentRegistry::global().add(id_, previous_);
        else
            common::ComponentRegistry::global().remove(id_);
    }

private:
    QString id_;
    common::ComponentFactory previous_;
};

// The voucher viewer: records the vouchers it was asked to show.
struct FakeViewer final : entry::voucher::clsVoucher {
    static inline QList<qint32> shown;
    int init(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int voucherFun(const QString&, const QString&) override { return 0; }
    int voucherFindFun(const QString&, const QString&) override { return 0; }
    int voucherPostFun(const QString&, const QString&) override { return 0; }
    int ZWcloseStockFun(const QString&, const QString&) override { return 0; }
    int ZWPeriodUpdateRatefun(const QString&, const QString&) override { return 0; }
    int ZWPeriodCloseSYFun(const QString&, const QString&) override { return 0; }
    int voucherTemplateFun(const QString&) override { return 0; }
    int MSVoucherMain(const QString&) override { return 0; }
    int getVoucherInfo(qint32 id) override
    {
        shown << id;
        return 0;
    }
    int ZWunUncloseStockFun(const QString&, const QString&) override { return 0; }
    int autoVoucherManage(const QString&) override { return 0; }
};

// Unloads every window of the library and waits until they are gone.
void unloadLedgerWindows();

} // namespace qz::ledger::testing
