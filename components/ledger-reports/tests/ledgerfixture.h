#pragma once
// A small enabled account set for the ledger-report tests: start 2009
// period 1 with natural months, a chart with a three-level bank branch, the
// currencies RMB (1) and USD (2), customers and a department as accounting
// items, and the library's login context pointing at the set. Balances are
// written straight into tblAccountBal, so every figure a report reads can be
// built; vouchers go into the voucher tables unposted.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/tests/fakeviewer.h"
#include "database/testing/fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QTimer>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qz::ui {
class ListGrid;
}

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
    // A quantity balance row of 2009: opening, period in and out (the
    // year's the same).
    void quantity(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                  int period = 1, qint64 detail = 0);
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

// Runs show (a report method that shows its filter window modally) and acts
// on that window once it is up; the window is cancelled after act while it
// is still modal. Answers whether act ran.
template <class Window>
bool onModalWindow(const std::function<void()>& show, const std::function<void(Window&)>& act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!w)
            return;
        acted = true;
        act(*w);
        if (QApplication::activeModalWidget() == w)
            w->cancel();
    });
    show();
    return acted;
}

// Selects the row of a drop-down list with this text.
inline void choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
    ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
}

// The voucher library's account picker as the filter window uses it: the
// code it answers, and the calls it was given.
class AccountPickerStandIn : public entry::voucher::clsBasicInfo {
public:
    static inline QString answer;
    static inline QStringList calls;
    int init(const QString& cs, const QString& title, const QString&, const QString&) override
    {
        calls << "init " + QString(cs.isEmpty() ? "" : "cs") + " " + title;
        return 0;
    }
    int kmFun(const QString& k1, const QString& k2, const QString& value, short call) override
    {
        calls << QStringLiteral("kmFun %1 %2 '%3' %4")
                     .arg(int(k1 == callerkeys::kVoucher1))
                     .arg(int(k2 == callerkeys::kVoucher2))
                     .arg(value)
                     .arg(call);
        return 0;
    }
    int voucherKeyFun(const QString&) override { return 0; }
    int moneyRateFun(const QString&) override { return 0; }
    int kmShowFun(const QString&, const QString&) override { return 0; }
    int moneyRateShowFun(const QString&) override { return 0; }
    int voucherKeyShowFun(const QString&) override { return 0; }
    int expFun(const QString&) override { return 0; }
    QString FNumber() const override { return answer; }
    QString fName() const override { return {}; }
    QString fItemId() const override { return answer.isEmpty() ? "0" : "3005"; }
};

// Columns 3 to 22 of frmResult5's data rows joined by "|", the hidden unit
// column 18 left out.
QStringList qtyDetailRows();

// Unloads every window of the library and waits until they are gone.
void unloadLedgerWindows();

// What a result grid paints, its window widened to show every column: each
// header caption over the shown columns of its range, and each figure whole
// (never cut short with "…"). Answers the painted texts.
QStringList expectShownWhole(ui::ListGrid& grid);

} // namespace qz::ledger::testing
