// The quantity-amount general ledger, headless: the line of a record (prices,
// directions, closing, item texts), and end to end clsQZERPZB.report4, its
// filter window, the run into frmResult4 (layouts per currency, the period
// column, 无发生额不显示, the status text) and the period check.
#include "common/callerkeys.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/quantity-ledgers/frmfind4.h"
#include "components/ledger-reports/quantity-ledgers/frmresult4.h"
#include "components/ledger-reports/quantity-ledgers/frmresult5.h"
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

// Turns a figure of the case table into a figure of the record. A null pointer becomes nullopt,
// the NULL of the database, which is not the same as "0": a missing opening quantity leaves the
// closing quantity empty.
std::optional<Decimal> d(const char* s)
{
    if (!s)
        return std::nullopt;
    return Decimal::parse(QString::fromUtf8(s)).value();
}

// Columns 24 to 28 must come out as opening plus debit minus credit. In the case "credit" the
// quantity is -10 + 0 - 2 = -12 and the amount -1000 + 0 - 300 = -1300; the sign moves into the
// direction 贷, and the price is 1300 / 12 = 108.33.
TEST(QtyLedgerLine, PricesDirectionsAndTheClosing)
{
    // The digit in q1 to q3 and b1 to b3 is the place in the record's arrays plus one: 1 is the
    // opening, 2 the period's debit, 3 its credit. A null pointer in a q or b column stands for
    // NULL.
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
    // The key is year times 100 plus period, so 200903 gives "2009,03" in column 5; the period
    // keeps its leading zero.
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
        // The transaction currency gets the same figures as the base currency, so both amount
        // columns of the expected texts repeat one number. Which of the two the price is taken
        // from does not show here; the foreign-currency run below settles that.
        r.a[0] = r.b[0];
        r.a[1] = r.b[1];
        r.a[2] = r.b[2];
        // The year's figures are 0, and the expected closings hold without them: the closing rests
        // on the opening and the period alone.
        for (int i = 3; i < 5; ++i)
            r.qty[i] = r.a[i] = r.b[i] = Decimal();
        // split keeps empty cells, so a line has 29 parts even where prices or texts are missing.
        // The count is asserted first, because the column ranges below would otherwise shift
        // without notice.
        const QStringList cells = qtyLedgerLine(r, key, false, k.priceDecimals).split('\t');
        ASSERT_EQ(cells.size(), 29) << k.name;
        EXPECT_EQ(cells.mid(7, 5).join('|'), k.opening) << k.name;
        EXPECT_EQ(cells.mid(24, 5).join('|'), k.closing) << k.name;
        EXPECT_EQ(cells.mid(0, 7).join('|'), "0|1405--库存商品|5|1405|库存商品|2009,03|个") << k.name;
    }
}

// A record with a detail id is an item line: its code column stays empty and the item text takes
// the place of the account name, while column 1 still holds the account's code and name.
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
    // With itemsByClass false the text joins several items, each with a slash before it; the line
    // drops the leading slash and keeps the one between the items.
    r.itemName = "/[C01]甲公司/[W01]一号库";
    EXPECT_EQ(qtyLedgerLine(r, key, false, 2).section('\t', 3, 4), "\t[C01]甲公司/[W01]一号库");
    EXPECT_EQ(quantityFormat(2), "#,###.##");
    EXPECT_EQ(quantityFormat(0), "#,###");
    EXPECT_EQ(quantityFormat(3), "#,###.###");
    // No figure of this record was ever set, so missing figures count as no movement, just like
    // zeros.
    EXPECT_TRUE(withoutMovement(r));
    // Index 2 is the period's credit. A quantity without an amount is already enough to count as
    // movement.
    r.qty[2] = Decimal(1);
    EXPECT_FALSE(withoutMovement(r));
}

class QtyLedgerWindowTest : public LedgerSetTest {
protected:
    // Collects the message boxes, so the tests can compare their texts and no box waits for a
    // click.
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        // Cash kept in 个 with quantities; the bank's leaves too.
        c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (1, '01', '个', 1, 1)");
        c.execute("UPDATE tblAccount SET f2 = 1, fMeasureUnitId = 1 WHERE fItemId IN (?, ?, ?)",
                  {kCash, kBankIcbc3, kBankAbc});
        balance({.account = kCash, .beg = "1000", .in = "500"});
        // Ten units for 1000 at the opening and five more for 500 in the period: the price stays
        // 100, and the closing is 15 units for 1500.
        quantity(kCash, "10", "5", "0");
        balance({.account = kBankAbc, .beg = "-300", .period = 2});
        quantity(kBankAbc, "-3", "0", "0", 1, 2);
        // The same account in currency 2: 10 in the transaction currency are 68 in the base
        // currency. The two differ on purpose, so the run shows which one the price uses.
        balance({.account = kCash, .beg = "68", .currency = 2, .begYB = "10"});
        quantity(kCash, "1", "0", "0", 2);
    }

    // report4 on a fresh instance; act runs on the modal filter window.
    void report4(const std::function<void(FrmFind4&)>& act)
    {
        bool acted = false;
        // report4 blocks in the modal loop of its filter window, so the action is queued
        // beforehand and runs inside that loop. If another window or none is active, act is
        // skipped and the check of `acted` at the end fails.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmFind4*>(QApplication::activeModalWidget());
            if (!f)
                return;
            acted = true;
            act(*f);
            // An action that leaves the filter window open would keep report4 from returning, so
            // the window is cancelled here.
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
        // findText answers -1 for an unknown text, which clears the selection; the assertion then
        // names the text that was missing. It leaves only this helper, not the test that called
        // it.
        box->setCurrentIndex(box->findText(text));
        ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
    }
    // Columns 3 to 11 and 24 to 28 of the data rows.
    static QStringList rows(const ui::ListGrid& g)
    {
        // Each row becomes 14 fields: code, name, period, unit, the five opening cells and the
        // five closing cells. The hidden columns 0 to 2 and the movement columns 12 to 23 are left
        // out.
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

// Three runs from one filter window, which stays open after each OK. The results are copied into
// locals and compared once the window is gone, since an assertion inside the lambda would leave
// only the lambda.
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
        // Each run appends two digits to the number: 50, then 5051, then 505152, so one comparison
        // checks all three types and their order.
        type = type * 100 + state().gReportType;
        choose(f.PC1, "综合本位币");
        f.ok();
        hidden << QString::number(frmResult4()->vsf1->colHidden(10)) + frmResult4()->vsf1->text(1, 11);
        type = type * 100 + state().gReportType;
    });
    // The last row shows that the price comes from the base currency: 68 for 1 unit gives 68,
    // although the transaction currency holds 10. 农行 opens at -3 units and -300, shown as positive
    // figures with 贷.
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
        // 农行 has an opening balance but no debit or credit in period 2, so its row drops out and
        // cash remains.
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
    // 1002 keeps no balance of its own here and appears only because its child 1002.02 has one.
    // Cash has no parent, so it stays a single row.
    EXPECT_EQ(got, QStringList({"1001|现金|2009,01|个|10|100|借|1000|1000|15|100|借|1500|1500",
                                "1001@2009,01;1002@2009,02;1002.02@2009,02"}));
}

} // namespace

namespace {

// The account picker: answers the account id in `answer` ("" nothing).
struct FakeAccountPicker final : entry::voucher::clsBasicInfo {
    // Static, because the window gets its picker from the factory and the test never holds the
    // object that is asked.
    static inline QString answer;
    int init(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int kmFun(const QString&, const QString&, const QString&, short) override { return 0; }
    int voucherKeyFun(const QString&) override { return 0; }
    int moneyRateFun(const QString&) override { return 0; }
    int kmShowFun(const QString&, const QString&) override { return 0; }
    int moneyRateShowFun(const QString&) override { return 0; }
    int voucherKeyShowFun(const QString&) override { return 0; }
    int expFun(const QString&) override { return 0; }
    QString FNumber() const override { return answer.isEmpty() ? QString() : "code"; }
    QString fName() const override { return {}; }
    QString fItemId() const override { return answer.isEmpty() ? "0" : answer; }
};

QString paging()
{
    // One digit per tool button, 1 when enabled. The last four are the paging buttons, the two
    // that lead backwards before the two that lead forwards; the tests cut off the first two
    // digits with mid(2).
    QString s;
    for (int pos : {1, 3, 5, 6, 7, 8})
        s += frmResult5()->toolAt(pos)->isEnabled() ? '1' : '0';
    return s;
}

TEST_F(QtyLedgerWindowTest, TheDrillDownIntoTheDetailLedger)
{
    Stand<entry::voucher::clsVoucher> viewer([] { return std::make_unique<FakeViewer>(); });
    // The list is static and may still hold ids from an earlier test.
    FakeViewer::shown.clear();
    // A posted debit line of 5 units for 500 on cash, voucher 1.
    unposted(QDate(2009, 1, 15), kCash, kBankAbc, "500");
    // Only the cash line gets a quantity. The amount of 500 and the 5 units match the period debit
    // stored in the balance, so the ledger's lines and its totals agree.
    c.execute("UPDATE tblVoucherEntry SET fQty = 5, fUnitId = 1 WHERE fAccountId = ?", {kCash});
    c.execute("UPDATE tblVoucher SET fPosted = 1");
    const QString word = scalar("SELECT fName FROM tblVoucherKey WHERE fItemId = 1");
    QStringList got;
    QString label, state5;
    int templates = 0;
    report4([&](FrmFind4& f) {
        periods(f, 2009, 1, 2009, 1);
        f.ok();
        ASSERT_TRUE(frmResult4Visible());
        FrmResult4* r4 = frmResult4();
        // drillDown takes no argument and works from the current row. Row 2 is the first below the
        // two headers and, with period 1 alone chosen, the cash row.
        r4->vsf1->setRow(2);
        r4->drillDown();
        ASSERT_TRUE(frmResult5Visible());
        got = qtyDetailRows();
        label = frmResult5()->lblTitle->text();
        state5 = paging();
        // Both template ids in one number: 50 for the general ledger and 60 for the detail ledger
        // make 5060.
        templates = r4->templateId() * 100 + frmResult5()->templateId();
        EXPECT_EQ(frmResult5()->subtitle(), r4->subtitle());
        EXPECT_EQ(frmResult5()->statusText(), "查询完成，总共4行！");
        // The voucher opens from the voucher line only.
        for (int row = 2; row < frmResult5()->vsf1->rows(); ++row) {
            // All four lines are tried, yet one voucher id must arrive: the opening and the two
            // total lines have no voucher to open.
            frmResult5()->vsf1->setRow(row);
            frmResult5()->runRelation();
        }
    });
    // Hidden but filled: the rate (6) and the transaction-currency columns
    // (10, 15, 21).
    EXPECT_EQ(got, QStringList({"2009-01-01||期初余额||||||||||||借|10|100|1000|1000",
                                "2009-01-15|" + word + "-1|摘要|1|个|5|100|500|500||||||借|15|100|1500|1500",
                                "2009-01-31||本期合计||个|5|100|500|500|个|||||借|15|100|1500|1500",
                                "2009-01-31||本年累计||个|5|100|500|500|个|||||借|15|100|1500|1500"}));
    EXPECT_EQ(label, "科目：1001--现金 币别：人民币(RMB)");
    EXPECT_EQ(state5, "000000");
    EXPECT_EQ(templates, 5060);
    EXPECT_EQ(FakeViewer::shown, QList<qint32>({1}));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyLedgerWindowTest, PagingWalksTheWindowsOwnList)
{
    Stand<entry::voucher::clsBasicInfo> picker([] { return std::make_unique<FakeAccountPicker>(); });
    clsQZERPZB entry;
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    FrmResult5* w = frmResult5();
    QList<int> shown;
    // Records the page index that the window asks for. It answers true each time, so no refused
    // page is covered here.
    auto show = [&](int i) {
        shown << i;
        return true;
    };
    // An empty list: no paging at all.
    w->setPages({}, 0, show);
    EXPECT_EQ(paging().mid(2), "0000");
    // An entry without an item carries "()" as its item caption and "0" as its item id. The list
    // is not in code order, so the index found for 工行三分户 has to come from the list itself.
    QVector<LedgerEntry> list{{QString::number(kCash), "1001--现金", "()", "0"},
                              {QString::number(kBankAbc), "1002.02--农行", "()", "0"},
                              {QString::number(kBankIcbc3), "1002.01.03--工行三分户", "()", "0"}};
    w->setPages(list, 0, show);
    EXPECT_EQ(paging().mid(2), "0011");
    w->next();
    EXPECT_EQ(paging().mid(2), "1111");
    w->end();
    EXPECT_EQ(paging().mid(2), "1100");
    w->next(); // disabled at the end: nothing
    w->first();
    EXPECT_EQ(paging().mid(2), "0011");
    // 跳转: an account of the list, then one outside it.
    FakeAccountPicker::answer = QString::number(kBankIcbc3);
    w->seekAccount();
    EXPECT_EQ(w->pageIndex(), 2);
    FakeAccountPicker::answer = QString::number(kRevenue);
    w->seekAccount();
    EXPECT_EQ(w->pageIndex(), 2);
    // setPages itself asks for no page: the first index recorded is 1, from next. The disabled
    // next and the account outside the list add nothing either.
    EXPECT_EQ(shown, QList<int>({1, 2, 0, 2}));
    EXPECT_EQ(hook.texts(), QStringList({"当前科目不在选定的范围内!"}));
}

} // namespace
