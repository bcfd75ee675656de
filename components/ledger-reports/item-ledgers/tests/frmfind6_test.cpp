// The item general ledger end to end, headless: clsQZERPZB.report6 and its
// filter window (checks, the item list), the run (blocks, balances, blanking,
// status), the result window (layouts, paging, the jump to an item) and the
// drill-down into the detail ledger.
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/item-ledgers/frmfind6.h"
#include "components/ledger-reports/item-ledgers/frmresult6.h"
#include "components/ledger-reports/item-ledgers/itemledger.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/templateprint.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/decimal/decimal.h"
#include "platform/report/report.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

const QString kKey = QString::fromUtf8(callerkeys::kLedgerItemSum);

// The item picker: answers the code in `answer` (empty: nothing picked).
struct FakeItemPicker final : entry::basicinfo::clsBasicInfo {
    // Static because the picker is created through a factory, out of the test's reach: a test sets
    // the answer beforehand and reads the requested classes afterwards. The class list grows with
    // each request and is not reset here.
    static inline QString answer;
    static inline QList<short> classes;
    int init(const QString&, const QString&, const QString&) override { return 0; }
    int mainInterface(short classId, const QString& field, const QString&, const QString&, short isReturn,
                      const QString&, const common::ItemFilter&, const common::ItemFilter&) override
    {
        EXPECT_EQ(field, "fNumber");
        EXPECT_EQ(isReturn, 1);
        classes << classId;
        setFNumber(answer);
        return 0;
    }
};

class ItemLedgerWindowTest : public LedgerSetTest {
protected:
    // Records the message boxes, so a test can check the text and icon of the last one, or that
    // none came up.
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        // Both accounts carry class 1, the class of the three customers; 应收账款 carries class 5 as
        // well.
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5), (?, 1)",
                  {kReceivable, kReceivable, kCash});
        // The third customer gets no balance, so paging to it exercises a run that returns no
        // rows.
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (44, 'C03', '丙公司', '丙公司', 'C03', 1, 0, 1, 1, 0)");
        // 甲公司: opening debit 800, debit 300, credit 1,400 on 应收账款
        // (combination 8); cash through combination 7 (甲公司 + 销售部).
        balance({.account = kReceivable, .beg = "800", .in = "300", .out = "1400", .detail = 8});
        // No opening figure here: the opening row must come out as 平 with empty balance cells.
        balance({.account = kCash, .in = "50", .detail = 7});
        balance({.account = kReceivable, .beg = "5", .detail = 9}); // 乙公司
        // The dollar balance has different figures in its two currencies: 10 + 1 = 11 in dollars,
        // 68 + 6.8 = 74.8 in the base currency. A mix-up of the transaction and base columns would
        // therefore show.
        balance({.account = kReceivable, .beg = "68", .in = "6.8", .currency = 2, .detail = 8, .begYB = "10",
                 .inYB = "1"});
    }

    // report6 on a fresh instance; act runs on the modal filter window.
    void report6(const std::function<void(FrmFind6&)>& act)
    {
        // The entry object ends with this call while the windows live on, which is why the tests
        // go on through frmResult6() and frmFind6().
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        EXPECT_TRUE(onModalWindow<FrmFind6>([&] { entry.report6(kKey); }, act));
    }

    // Visible rows below the header: columns 5, 6, 7, 8, 9, 10, 11, 12, 13, 14.
    static QStringList rows(const ui::ListGrid& g)
    {
        QStringList out;
        // Starting below the fixed rows makes this work for the one-row and the two-row header
        // alike.
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            // Columns 8, 10 and 13 are read even while hidden, so in the base-currency layout a
            // figure appears twice, as in "50|50".
            for (int col = 5; col <= 14; ++col)
                cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
    // Enabled states of positions 5 to 8 (首页, 后退, 前进, 末页).
    static QString paging()
    {
        QString s;
        for (int pos = 5; pos <= 8; ++pos)
            s += frmResult6()->toolAt(pos)->isEnabled() ? '1' : '0';
        return s;
    }
    // One header row as text, with "*" for a hidden column whatever its cell holds, so texts and
    // visibility are checked in one comparison.
    static QString header(const ui::ListGrid& g, int row)
    {
        QStringList cells;
        for (int col = 5; col <= 14; ++col)
            cells << (g.colHidden(col) ? "*" : g.text(row, col));
        return cells.join('|');
    }
};

// Covers the whole way from the menu command to the first item's report: the filter window's
// defaults, a refused period range, then an accepted run with its titles, rows, keys and tools.
TEST_F(ItemLedgerWindowTest, TheMenuCommandReportsTheFirstItem)
{
    QStringList classes;
    report6([&](FrmFind6& f) {
        EXPECT_EQ(f.windowTitle(), "核算项目总账-过滤条件");
        for (int i = 0; i < f.PC0->count(); ++i)
            classes << f.PC0->itemData(i).toString();
        EXPECT_FALSE(f.KMJB[0]->isVisibleTo(&f));
        EXPECT_FALSE(f.Check4->isChecked());
        EXPECT_EQ(f.PC0->currentText(), "客户");
        // A start after the end is refused, also across years.
        f.txtQJ[1]->setValue(2);
        // A start of 2 against an end of 1: OK must warn, keep the filter window open and bring up
        // no result window.
        f.txtQJ[3]->setValue(1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmResult6Visible());
        // Puts the start back to 1; otherwise the second OK would be refused as well.
        f.txtQJ[1]->setValue(1);
        choose(f.PC1, "人民币(RMB)");
        // Cleared so that the later check for no messages covers the accepted run alone.
        hook.clear();
        f.cmdXPOK->click();
    });
    // Pins the first five classes and leaves open what follows them; the loop below then names the
    // ones that must be absent.
    EXPECT_EQ(classes.mid(0, 5), QStringList({"1", "2", "3", "4", "5"}));
    for (const char* never : {"6", "7", "8", "10", "11"})
        EXPECT_FALSE(classes.contains(never)) << never;
    ASSERT_TRUE(frmResult6Visible());
    FrmResult6* r = frmResult6();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_EQ(r->windowTitle(), "核算项目分类账");
    EXPECT_EQ(r->lblTitle->text(), "核算项目(客户)C01--甲公司 币别：人民币(RMB)");
    EXPECT_EQ(state().gReportTitleTip, "2009年第1期，币别：人民币(RMB)");
    EXPECT_EQ(r->templateId(), 55);
    EXPECT_EQ(r->subtitle(), "2009年第1期，币别：人民币(RMB)");
    // Two accounts in one period, three rows each.
    EXPECT_EQ(r->statusText(), "查询完成，总共6行！");
    // Cash (combination 7) and 应收账款 (8), by code; 借 800 then 贷 300 on
    // both totals; zero debits and credits blanked, zero balances 平.
    EXPECT_EQ(rows(*r->vsf1), QStringList({
                                  "1001|现金|期初余额|||||平||",
                                  "||本期合计|50|50|||借|50|50",
                                  "||本年累计|50|50|||借|50|50",
                                  "1122|应收账款|期初余额|||||借|800|800",
                                  "||本期合计|300|300|1400|1400|贷|300|300",
                                  "||本年累计|300|300|1400|1400|贷|300|300",
                              }));
    // The hidden keys: year, account, item, code--name, "0".
    EXPECT_EQ(r->vsf1->text(4, 0) + "|" + r->vsf1->text(4, 1) + "|" + r->vsf1->text(4, 2) + "|" + r->vsf1->text(4, 3)
                  + "|" + r->vsf1->text(4, 4),
              QString("2009|%1|41|1122--应收账款|0").arg(kReceivable));
    // One header row and six lines put the last line at index 6, and the run makes it current.
    EXPECT_EQ(r->vsf1->row(), 6);
    EXPECT_EQ(header(*r->vsf1, 0), "科目代码|科目名称|摘要|*|借方|*|贷方|余额方向|*|余额");
    EXPECT_EQ(r->vsf1->fixedRows(), 1);
    EXPECT_EQ(paging(), "0011"); // three items of 客户
    QStringList tools;
    // Writes the toolbar as one string: "-" for a separator and a trailing "*" for a hidden
    // position, so order, text and visibility are compared together.
    for (int pos = 1; pos <= 19; ++pos) {
        QAction* a = r->toolAt(pos);
        tools << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : "*");
    }
    EXPECT_EQ(tools.join(' '), "过滤 - 跳转 - 首页 后退 前进 末页 - 预览 打印 - 明细账* 外币* 流量* -* 关闭 -* 明细账*");
    EXPECT_EQ(r->MenuRelationReport->title(), "关联账簿(&R)");
    EXPECT_EQ(r->menuItem("MenuRelationReportSeek")->text(), "关联账簿查看");
    // The report must have given its connection back once the command is over, although the result
    // window stays open.
    EXPECT_FALSE(state().holdsConnection());
}

// Switches one result window from the two-row layout back to the one-row layout, so leftovers of
// the first would show in the second.
TEST_F(ItemLedgerWindowTest, ForeignCurrencyLayoutAndTheOtherCurrencies)
{
    report6([&](FrmFind6& f) {
        choose(f.PC1, "美元(USD)");
        f.cmdXPOK->click();
    });
    FrmResult6* r = frmResult6();
    const ui::ListGrid& g = *r->vsf1;
    EXPECT_EQ(r->templateId(), 56);
    EXPECT_EQ(g.fixedRows(), 2);
    // No "*" in either row: the transaction-currency columns are shown. The first three headings
    // repeat in both rows because they are merged downwards.
    EXPECT_EQ(header(g, 0), "科目代码|科目名称|摘要|借方|借方|贷方|贷方|余额|余额|余额");
    EXPECT_EQ(header(g, 1), "科目代码|科目名称|摘要|原币|本位币|原币|本位币|方向|原币|本位币");
    EXPECT_EQ(rows(g), QStringList({"1122|应收账款|期初余额|||||借|10|68", "||本期合计|1|6.8|||借|11|74.8",
                                    "||本年累计|1|6.8|||借|11|74.8"}));
    EXPECT_EQ(r->statusText(), "查询完成，总共3行！");

    // All currencies in the base currency: one header row again.
    frmFind6()->PC1->setCurrentIndex(frmFind6()->PC1->findText("综合本位币"));
    frmFind6()->cmdXPOK->click();
    EXPECT_EQ(r->templateId(), 55);
    EXPECT_EQ(g.fixedRows(), 1);
    // The transaction-currency figures of all currencies add up as they are.
    EXPECT_EQ(rows(g).value(3), "1122|应收账款|期初余额|||||借|810|868");
}

// Walks the list forwards, to its end and back, then shrinks it to one item and finally to none,
// checking the four buttons at each stage.
TEST_F(ItemLedgerWindowTest, PagingOverThreeItemsAndOverOne)
{
    report6([&](FrmFind6& f) { f.cmdXPOK->click(); });
    FrmResult6* r = frmResult6();
    ASSERT_EQ(r->items().size(), 3);
    EXPECT_EQ(paging(), "0011");
    r->next();
    EXPECT_EQ(r->lblTitle->text(), "核算项目(客户)C02--乙公司 币别：人民币(RMB)");
    EXPECT_EQ(paging(), "1111");
    // 乙公司 has one balance, on one account, hence a single block of three rows.
    EXPECT_EQ(r->statusText(), "查询完成，总共3行！");
    r->end();
    EXPECT_EQ(r->itemIndex(), 2);
    EXPECT_EQ(paging(), "1100");
    // The item without balances still counts as a completed run: 0 rows, and the grid is left with
    // its header.
    EXPECT_EQ(r->statusText(), "查询完成，总共0行！");
    EXPECT_EQ(r->vsf1->rows(), 1);
    r->next(); // disabled: nothing moves
    EXPECT_EQ(r->itemIndex(), 2);
    r->first();
    EXPECT_EQ(r->itemIndex(), 0);
    EXPECT_EQ(paging(), "0011");
    EXPECT_EQ(r->lblTitle->text(), "核算项目(客户)C01--甲公司 币别：人民币(RMB)");
    // Already at the first item, so the position must stay 0 and not go to -1.
    r->back();
    EXPECT_EQ(r->itemIndex(), 0);

    // One item: all four disabled.
    FrmFind6* f = frmFind6();
    // Equal bounds leave one item, which is first and last at once, so no direction is open.
    f->txtItem[0]->setText("C02");
    f->txtItem[1]->setText("C02");
    f->cmdXPOK->click();
    EXPECT_EQ(r->items().size(), 1);
    EXPECT_EQ(paging(), "0000");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();

    // No item: the message, the window stays, the result window pages
    // nothing.
    f->showModeless();
    // With no upper bound, a lower bound of "X" sorts after C01 to C03 and matches none of them.
    f->txtItem[0]->setText("X");
    f->txtItem[1]->setText("");
    f->cmdXPOK->click();
    EXPECT_EQ(hook.lastText(), "没有符合条件的记录!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_TRUE(f->isVisible());
    // The empty list has to reach the result window too; otherwise it could go on paging through
    // the list of the previous OK.
    EXPECT_TRUE(r->items().isEmpty());
    EXPECT_EQ(paging(), "0000");
    EXPECT_EQ(r->vsf1->rows(), r->vsf1->fixedRows());
    // Calls the commands directly, past the disabled buttons, to show that they do nothing on an
    // empty list.
    for (auto step : {&FrmResult6::first, &FrmResult6::back, &FrmResult6::next, &FrmResult6::end})
        (r->*step)();
    EXPECT_EQ(r->vsf1->rows(), r->vsf1->fixedRows());
}

// Takes the jump through its three outcomes: an item of the list, nothing picked, and a code
// outside the list.
TEST_F(ItemLedgerWindowTest, TheJumpGoesToAnItemOfTheList)
{
    // Replaces the real picker with the fake one, which answers at once instead of waiting for a
    // user.
    Stand<entry::basicinfo::clsBasicInfo> picker([] { return std::make_unique<FakeItemPicker>(); });
    report6([&](FrmFind6& f) { f.cmdXPOK->click(); });
    FrmResult6* r = frmResult6();
    FakeItemPicker::answer = "C03";
    r->seekAccount();
    EXPECT_EQ(r->itemIndex(), 2);
    EXPECT_EQ(r->lblTitle->text(), "核算项目(客户)C03--丙公司 币别：人民币(RMB)");
    // A jump has to refresh the paging buttons as well: C03 is the last of three items.
    EXPECT_EQ(paging(), "1100");
    // Nothing picked: nothing changes, no message.
    FakeItemPicker::answer.clear();
    r->seekAccount();
    EXPECT_EQ(r->itemIndex(), 2);
    EXPECT_TRUE(hook.messages().isEmpty());
    // An item outside the list (another class's code).
    FakeItemPicker::answer = "D01";
    r->seekAccount();
    EXPECT_EQ(hook.lastText(), "当前科目不在选定的范围内!");
    EXPECT_EQ(r->itemIndex(), 2);
    // Three jumps, three requests, each for class 1, the class the list was built for; the
    // cancelled one counts too.
    EXPECT_EQ(FakeItemPicker::classes, QList<short>({1, 1, 1}));
}

TEST_F(ItemLedgerWindowTest, DrillDownFromAYearTotalRow)
{
    // The voucher belongs to combination 9, that is 乙公司, while the drill-down starts from 甲公司. Its
    // line can appear only if the detail ledger does not narrow by item.
    unposted(QDate(2009, 1, 12), kReceivable, kRevenue, "70", 9);
    // Marks the voucher as posted without touching the balance rows, so the expected 本期合计 stays at
    // 300 and 1400 beside a line of 70.
    c.execute("UPDATE tblVoucher SET fPosted = 1");
    report6([&](FrmFind6& f) {
        choose(f.PC1, "美元(USD)");
        f.cmdXPOK->click();
    });
    FrmResult6* r = frmResult6();
    EXPECT_EQ(r->templateId(), 56);
    // An item without figures: headers only, nothing.
    r->end();
    // With only header rows there is no account to drill into, and the detail window must not
    // open.
    ASSERT_EQ(r->vsf1->rows(), r->vsf1->fixedRows());
    r->drillDown();
    EXPECT_FALSE(frmResult2Visible());
    // The 本年累计 row of 应收账款.
    frmFind6()->PC1->setCurrentIndex(0);
    frmFind6()->cmdXPOK->click();
    // Row 6 is the header, the three cash lines and the third line of 应收账款.
    ASSERT_EQ(r->vsf1->text(6, 7), "本年累计");
    r->vsf1->setRow(6);
    r->drillDown();
    ASSERT_TRUE(frmResult2Visible());
    FrmResult2* d = frmResult2();
    EXPECT_EQ(d->lblTitle->text(), "科目：1122--应收账款 币别：人民币(RMB)");
    EXPECT_EQ(d->templateId(), 5);
    // Opening the detail ledger must leave the item ledger's own template and subtitle as they
    // were.
    EXPECT_EQ(r->templateId(), 55);
    EXPECT_EQ(r->subtitle(), "2009年第1期，币别：人民币(RMB)");
    for (int pos : {1, 3, 5, 6, 7, 8})
        EXPECT_FALSE(d->toolAt(pos)->isEnabled()) << pos;
    // Every line of the account whatever its item; the opening's sides as
    // they come; no running balance.
    QStringList lines;
    const ui::ListGrid& g = *d->vsf1;
    // Picks six columns of the detail grid, enough to compare the summary and the amounts without
    // tying the test to the rest.
    for (int row = g.fixedRows(); row < g.rows(); ++row)
        lines << QStringList({g.text(row, 0), g.text(row, 6), g.text(row, 11), g.text(row, 13), g.text(row, 14),
                              g.text(row, 16)})
                     .join('|');
    // The opening of 805 is 800 of 甲公司 plus 5 of 乙公司, again the whole account; the dollar balance
    // is left out.
    EXPECT_EQ(lines, QStringList({"0|期初余额|805|||", "1|摘要|70|||", "|本期合计|300|1400||",
                                  "|本年累计|300|1400||"}));
    EXPECT_EQ(d->statusText(), "查询完成，总共4行！");
    // The same from the opening row.
    r->vsf1->setRow(4);
    // The three lines of a block carry the same hidden keys, so the opening row must lead to the
    // same account and the same four lines.
    r->drillDown();
    EXPECT_EQ(d->lblTitle->text(), "科目：1122--应收账款 币别：人民币(RMB)");
    EXPECT_EQ(d->statusText(), "查询完成，总共4行！");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

// Closing the result window must also unload the filter window, so that the next call starts with
// empty fields.
TEST_F(ItemLedgerWindowTest, ClosingUnloadsTheFilterWindow)
{
    report6([&](FrmFind6& f) {
        f.txt[0]->setText("1122");
        f.cmdXPOK->click();
    });
    EXPECT_EQ(rows(*frmResult6()->vsf1).size(), 3); // 现金 left out by the code bound
    frmResult6()->close();
    // Deferred deletions run only when their events are delivered. The second round after
    // processEvents picks up deletions queued by the first.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmFind6Loaded());
    // An empty code field shows that a new filter window was built, since the previous one held
    // 1122.
    report6([&](FrmFind6& f) { EXPECT_TRUE(f.txt[0]->text().isEmpty()); });
}

} // namespace

// Printing feeds the shown columns from row 1 (template 55) or row 2 (56),
// under the title "核算项目总账" and the filter line.
TEST_F(ItemLedgerWindowTest, PrintsThroughTemplates55And56)
{
    report6([&](FrmFind6& f) {
        choose(f.PC1, "人民币(RMB)");
        f.cmdXPOK->click();
    });
    FrmResult6* r = frmResult6();
    ASSERT_TRUE(r->isVisible());
    // firstRow is the first line below the header, 1 or 2 depending on the layout; cols are the
    // grid columns expected as report fields, in order.
    struct Case {
        const char* currency;
        short templateId;
        int firstRow;
        QVector<int> cols;
    };
    for (const Case& k : {Case{"人民币(RMB)", 55, 1, {5, 6, 7, 9, 11, 12, 14}},
                          Case{"美元(USD)", 56, 2, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}}) {
        choose(frmFind6()->PC1, QString::fromUtf8(k.currency));
        // Both cases run in the same result window, so the second also checks that printing
        // follows the change of template.
        frmFind6()->cmdXPOK->click();
        ASSERT_EQ(r->templateId(), k.templateId);
        EXPECT_TRUE(r->menuItem("MenuPrintModle")->isEnabled());
        TemplatePrint* p = r->templatePrint();
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->prepare()) << hook.lastText().toStdString();
        p->report()->generate();
        report::Report& rep = *p->report();
        EXPECT_EQ(rep.title(), "核算项目总账");
        EXPECT_EQ(rep.headerControl(1, 3)->text, QStringLiteral("2009年第1期，币别：") + QString::fromUtf8(k.currency));
        ASSERT_EQ(rep.records().fieldCount(), k.cols.size());
        // Header rows are not fed: 7 - 1 = 6 records for 人民币 and 5 - 2 = 3 for 美元.
        ASSERT_EQ(rep.records().recordCount(), r->vsf1->rows() - k.firstRow);
        for (int f = 0; f < k.cols.size(); ++f) {
            const QString cell = r->vsf1->text(k.firstRow, k.cols[f]);
            const QVariant v = rep.records().value(0, f);
            // Blanked amount cells reach the report as the number 0, so an empty cell is compared
            // as "0"; the other fields must match the cell's text exactly.
            if (rep.records().fields()[f].type == report::FieldType::Money)
                EXPECT_EQ(v.value<Decimal>(), Decimal::parse(cell.isEmpty() ? "0" : cell).value()) << f;
            else
                EXPECT_EQ(v.toString(), cell) << f;
        }
    }
}
