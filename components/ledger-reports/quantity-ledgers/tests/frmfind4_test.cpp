// The quantity-amount general ledger, headless: the line of a record (prices,
// directions, closing, item texts), and end to end clsQZERPZB.report4, its
// filter window, the run into frmResult4 (layouts per currency, the period
// column, 无发生额不显示, the status text) and the period check.
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/quantity-ledgers/frmfind4.h"
#include "components/ledger-reports/quantity-ledgers/frmresult4.h"
#include "components/ledger-reports/quantity-ledgers/qtyledger.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

std::optional<Decimal> d(const char* s)
{
    if (!s)
        return std::nullopt;
    return Decimal::parse(QString::fromUtf8(s)).value();
}

TEST(QtyLedgerLine, PricesDirectionsAndTheClosing)
{
    struct Case {
        const char* name;
        const char* q1;
        const char* b1;
        const char* q2;
        const char* b2;
        const char* q3;
        const char* b3;
        int priceDecimals;
        const char* opening; // columns 7 to 11
        const char* closing; // columns 24 to 28
    } cases[] = {
        {"debit", "10", "1000", "5", "500", "0", "0", 2, "10|100|借|1000|1000", "15|100|借|1500|1500"},
        // An opening of 0 with a quantity: 平 and no price.
        {"zero amount", "4", "0", "0", "0", "0", "0", 2, "4||平|0|0", "4||平|0|0"},
        // A credit closing: 贷 with positive figures.
        {"credit", "-10", "-1000", "0", "0", "2", "300", 2, "10|100|贷|1000|1000", "12|108.33|贷|1300|1300"},
        // A quantity of 0 with an amount: no price.
        {"no quantity", "0", "50", "0", "0", "0", "0", 2, "0||借|50|50", "0||借|50|50"},
        // Ties to the even digit: 0.125 -> 0.12, 0.375 -> 0.38.
        {"ties", "8", "1", "8", "2", "0", "0", 2, "8|0.12|借|1|1", "16|0.19|借|3|3"},
        {"ties up", "8", "3", "0", "0", "0", "0", 2, "8|0.38|借|3|3", "8|0.38|借|3|3"},
        {"no decimals", "3", "10", "0", "0", "0", "0", 0, "3|3|借|10|10", "3|3|借|10|10"},
        // A missing quantity: no closing quantity.
        {"null quantity", nullptr, "10", "1", "0", "0", "0", 2, "0||借|10|10", "||借|10|10"},
    };
    PeriodKey key = splitPeriodKey(200903);
    for (const Case& k : cases) {
        QtyLedgerRecord r;
        r.accountId = 5;
        r.accountNumber = "1405";
        r.accountName = "库存商品";
        r.measureName = "个";
        r.qty[0] = d(k.q1);
        r.qty[1] = d(k.q2);
        r.qty[2] = d(k.q3);
        r.b[0] = d(k.b1);
        r.b[1] = d(k.b2);
        r.b[2] = d(k.b3);
        r.a[0] = r.b[0];
        r.a[1] = r.b[1];
        r.a[2] = r.b[2];
        for (int i = 3; i < 5; ++i)
            r.qty[i] = r.a[i] = r.b[i] = Decimal();
        const QStringList cells = qtyLedgerLine(r, key, false, k.priceDecimals).split('\t');
        ASSERT_EQ(cells.size(), 29) << k.name;
        EXPECT_EQ(cells.mid(7, 5).join('|'), k.opening) << k.name;
        EXPECT_EQ(cells.mid(24, 5).join('|'), k.closing) << k.name;
        EXPECT_EQ(cells.mid(0, 7).join('|'), "0|1405--库存商品|5|1405|库存商品|2009,03|个") << k.name;
    }
}

TEST(QtyLedgerLine, ItemLinesAndFormats)
{
    QtyLedgerRecord r;
    r.accountId = 5;
    r.accountNumber = "1405";
    r.accountName = "库存商品";
    r.detailId = 1;
    r.hsItemId = 41;
    r.itemName = "[C01]甲公司";
    const PeriodKey key = splitPeriodKey(200912);
    EXPECT_EQ(qtyLedgerLine(r, key, true, 2).section('\t', 0, 5), "41\t1405--库存商品\t5\t\t[C01]甲公司\t2009,12");
    r.detailId = 7;
    r.hsItemId = 0;
    r.itemName = "/[C01]甲公司/[W01]一号库";
    EXPECT_EQ(qtyLedgerLine(r, key, false, 2).section('\t', 3, 4), "\t[C01]甲公司/[W01]一号库");
    EXPECT_EQ(quantityFormat(2), "#,###.##");
    EXPECT_EQ(quantityFormat(0), "#,###");
    EXPECT_EQ(quantityFormat(3), "#,###.###");
    EXPECT_TRUE(withoutMovement(r));
    r.qty[2] = Decimal(1);
    EXPECT_FALSE(withoutMovement(r));
}

class QtyLedgerWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        // Cash kept in 个 with quantities; the bank's leaves too.
        c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (1, '01', '个', 1, 1)");
        c.execute("UPDATE tblAccount SET f2 = 1, fMeasureUnitId = 1 WHERE fItemId IN (?, ?, ?)",
                  {kCash, kBankIcbc3, kBankAbc});
        balance({.account = kCash, .beg = "1000", .in = "500"});
        quantity(kCash, "10", "5", "0");
        balance({.account = kBankAbc, .beg = "-300", .period = 2});
        quantity(kBankAbc, "-3", "0", "0", 1, 2);
        balance({.account = kCash, .beg = "68", .currency = 2, .begYB = "10"});
        quantity(kCash, "1", "0", "0", 2);
    }

    void quantity(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                  int period = 1)
    {
        c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, "
                  "fOutQty, fYearInQty, fYearOutQty, fEndQty) VALUES (2009, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, beg, in, out, in, out});
    }

    // report4 on a fresh instance; act runs on the modal filter window.
    void report4(const std::function<void(FrmFind4&)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmFind4*>(QApplication::activeModalWidget());
            if (!f)
                return;
            acted = true;
            act(*f);
            if (QApplication::activeModalWidget() == f)
                f->cancel();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        entry.report4(QString::fromUtf8(callerkeys::kLedgerQuantitySum));
        EXPECT_TRUE(acted);
    }

    static void periods(FrmFind4& f, int y1, int p1, int y2, int p2)
    {
        f.txtQJ[0]->setValue(y1);
        f.txtQJ[1]->setValue(p1);
        f.txtQJ[2]->setValue(y2);
        f.txtQJ[3]->setValue(p2);
    }
    static void choose(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
    }
    // Columns 3 to 11 and 24 to 28 of the data rows.
    static QStringList rows(const ui::ListGrid& g)
    {
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            for (int col = 3; col <= 11; ++col)
                cells << g.text(r, col);
            for (int col = 24; col <= 28; ++col)
                cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(QtyLedgerWindowTest, TheRunPerCurrencyAndPeriod)
{
    QStringList got, hidden, captions;
    QString status, title;
    int type = 0;
    report4([&](FrmFind4& f) {
        EXPECT_EQ(f.windowTitle(), "数量金额总账-过滤条件");
        periods(f, 2009, 1, 2009, 2);
        f.ok();
        ASSERT_TRUE(frmResult4Visible());
        const ui::ListGrid& g = *frmResult4()->vsf1;
        got = rows(g);
        captions << g.text(0, 7) + "/" + g.text(1, 11) << g.text(0, 24) + "/" + g.text(1, 28);
        hidden << QString::number(g.colHidden(10));
        status = frmResult4()->statusText();
        title = frmResult4()->lblTitle->text();
        type = state().gReportType;
        // A foreign currency: the 原币 columns shown, 本位币, type 51.
        choose(f.PC1, "美元(USD)");
        f.ok();
        const ui::ListGrid& g2 = *frmResult4()->vsf1;
        got << rows(g2);
        hidden << QString::number(g2.colHidden(10)) + g2.text(1, 10) + g2.text(1, 11);
        type = type * 100 + state().gReportType;
        choose(f.PC1, "综合本位币");
        f.ok();
        hidden << QString::number(frmResult4()->vsf1->colHidden(10)) + frmResult4()->vsf1->text(1, 11);
        type = type * 100 + state().gReportType;
    });
    EXPECT_EQ(got, QStringList({"1001|现金|2009,01|个|10|100|借|1000|1000|15|100|借|1500|1500",
                                "1002.02|农行|2009,02|个|3|100|贷|300|300|3|100|贷|300|300",
                                "1001|现金|2009,01|个|1|68|借|10|68|1|68|借|10|68"}));
    EXPECT_EQ(captions, QStringList({"期初余额/金额", "期末余额/金额"}));
    EXPECT_EQ(hidden, QStringList({"1", "0原币本位币", "1本位币"}));
    EXPECT_EQ(type, 505152);
    EXPECT_EQ(status, "查询完成，总共2行！");
    EXPECT_EQ(title, "2009年第1期-2009年第2期，币别：人民币(RMB)");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyLedgerWindowTest, OptionsAndThePeriodCheck)
{
    QStringList got;
    report4([&](FrmFind4& f) {
        // Start after end: refused, nothing runs.
        periods(f, 2009, 2, 2009, 1);
        f.ok();
        EXPECT_FALSE(frmResult4Visible());
        // 无发生额不显示: only cash moved in period 1.
        periods(f, 2009, 1, 2009, 2);
        f.Check4->setChecked(true);
        f.ok();
        got << rows(*frmResult4()->vsf1).join(';');
        // 按科目多级汇总: the bank's ancestors carry 农行's figures.
        f.Check4->setChecked(false);
        f.Check1->setChecked(true);
        f.ok();
        QStringList codes;
        for (int r = 2; r < frmResult4()->vsf1->rows(); ++r)
            codes << frmResult4()->vsf1->text(r, 3) + "@" + frmResult4()->vsf1->text(r, 5);
        got << codes.join(';');
    });
    EXPECT_EQ(hook.texts(), QStringList({"起始期间应小于或等于截止期间!"}));
    EXPECT_EQ(got, QStringList({"1001|现金|2009,01|个|10|100|借|1000|1000|15|100|借|1500|1500",
                                "1001@2009,01;1002@2009,02;1002.02@2009,02"}));
}

} // namespace
