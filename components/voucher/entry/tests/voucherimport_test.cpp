// "调入模式凭证" in the voucher window: the template list in pick mode and the
// picked template's lines taken over into the entry grid, case by case.
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherimport.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmsvoucherlist.h"
#include "components/voucher/templates/msvoucherstore.h"
#include "components/voucher/templates/tests/msvoucherfixture.h"
#include "components/voucher/tests/masterfixture.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

const QColor kRed(255, 0, 0);


// Each test stores a template with addTemplate, opens a shown window with openNew and runs the
// menu command through importRow. The outcome is then read from the window: fps1 holds the entry
// lines, fps2 the totals and fps3 the items of the line under the cursor.
class VoucherImportTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addLookupFixtureRows(c);
        setSetting(c, 53, "2009");
        setSetting(c, 54, "1");
        // The module state outlives a single test, so it is replaced by a fresh one before init
        // and once more in TearDown; a mode or id left by one test would otherwise reach the next.
        state() = ModuleState();
        state().init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    }
    void TearDown() override
    {
        closeDB();
        state() = ModuleState();
    }

    // Stores a template and returns its id, which is also worked into its name. The default word 2
    // differs from the word 1 a new window opens with, so a word taken over from the template can
    // be told from one that was there before.
    qint64 addTemplate(const QVector<MSVoucherLine>& lines, qint64 word = 2, qint64 attachments = 3)
    {
        MSVoucherRecord r;
        r.interId = takeMSVoucherId(c);
        r.name = QStringLiteral("模板%1").arg(r.interId);
        r.typeId = 2;
        r.wordId = word;
        r.attachments = attachments;
        r.lines = lines;
        insertMSVoucher(c, r);
        return r.interId;
    }
    // The check inside is an EXPECT because an ASSERT needs a function returning void; the window
    // is handed back even when it was not exposed in time.
    std::unique_ptr<FrmVoucher> openNew()
    {
        auto w = std::make_unique<FrmVoucher>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // "调入模式凭证" with the list's row `row` picked (0: the list closed).
    void importRow(FrmVoucher& w, int row)
    {
        // The handler has to be in place before the trigger, as the list runs modally inside it.
        // `shown` proves that the list came up; without it the expectations in the handler could
        // be skipped unnoticed.
        bool shown = false;
        onModal<FrmMSVoucherList>(
            [row](FrmMSVoucherList& l) {
                EXPECT_EQ(state().gParamCall, 1);
                if (row > 0) {
                    l.vsf1->setRow(row);
                    l.cmdXPOK_Click();
                }
            },
            &shown);
        w.menuItem("MenuCallMSVoucher")->trigger();
        EXPECT_TRUE(shown);
        // The pick mode (gParamCall 1 while the list is open) and the picked id must both be back
        // at 0, whether a row was picked or not, so that a second import starts from the same
        // state.
        EXPECT_EQ(state().gInterId, 0);
        EXPECT_EQ(state().gParamCall, 0);
    }
    // Joins explanation, account code, debit and credit with bars. The stored code is used because
    // the account cell's text shows the name; an empty amount leaves nothing between its bars, as
    // in "摘要3|6001||150.00".
    static QString lineText(const ui::EntryGrid& g, int row)
    {
        return g.text(kColExp, row) + "|" + g.storedCode(kColAccount, row) + "|" + g.text(kColDebit, row) + "|" +
               g.text(kColCredit, row);
    }
    QString value(const QString& sql) { return scalar(c, sql); }
};

TEST_F(VoucherImportTest, AnEmptyVoucherTakesTheLinesAttachmentsWordAndProposedNumber)
{
    // Stored out of order: the lines come in their entry order.
    addTemplate({templateLine(3, kRevenue, 0, 150), templateLine(1, kCash, 100, 0), templateLine(2, kBank, 50, 0)});
    auto w = openNew();
    // The starting point for the word check below: 1 before the import, 2 after it.
    ASSERT_EQ(w->pc0->currentData().toString(), "1");
    importRow(*w, 1);
    ui::EntryGrid& g = *w->fps1;
    EXPECT_EQ(lineText(g, 1), "摘要1|1001|100.00|");
    EXPECT_EQ(lineText(g, 2), "摘要2|1002|50.00|");
    EXPECT_EQ(lineText(g, 3), "摘要3|6001||150.00");
    EXPECT_EQ(g.text(kColAccount, 1), "现金");
    EXPECT_EQ(g.storedId(kColAccount, 1), QString::number(kCash));
    EXPECT_EQ(g.text(kColCurrency, 1), "人民币");
    EXPECT_EQ(g.storedCode(kColCurrency, 1), "RMB");
    // The formula of the foreign amount carries the line's own row: G and H are columns 7 and 8,
    // price and quantity, so row 2 gets G2*H2.
    EXPECT_EQ(g.tag(kColAmountFor, 2), "G2*H2");
    EXPECT_EQ(g.text(kColBank, 2), "1");
    EXPECT_TRUE(g.lastDataRow() == 3 && g.rowCount() >= 4);
    // Both sides come to 150: 100 + 50 in debit against the single credit of 150.
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "150.00");
    EXPECT_EQ(w->fps2->text(kColCredit, 1), "150.00");
    EXPECT_TRUE(w->fps2->text(kColExp, 1).startsWith("合计："));
    EXPECT_EQ(w->txt1->text(), "3");
    EXPECT_EQ(w->pc0->currentData().toString(), "2");
    EXPECT_EQ(w->txt0->text(), "1"); // the first number of word 转
    EXPECT_EQ(w->windowTitle(), "凭证-新增");
    EXPECT_TRUE(w->txtFInterId->text().isEmpty());
    // The import fills the window only; no voucher is stored until the save below.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucher"), "0");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();

    // Saved afterwards, the voucher holds the imported lines.
    w->fps1->setFocus();
    w->menuVoucherUpdate();
    EXPECT_EQ(hook.texts(), QStringList{"凭证保存成功!"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucherEntry"), "3");
    EXPECT_EQ(value("SELECT fKey FROM tblVoucher"), "2");
    EXPECT_EQ(value("SELECT fFJNum FROM tblVoucher"), "3");
}

TEST_F(VoucherImportTest, LinesGoFromTheLastRowHoldingData)
{
    addTemplate({templateLine(1, kCash, 70, 0), templateLine(2, kRevenue, 0, 0)});
    auto w = openNew();
    ui::EntryGrid& g = *w->fps1;
    g.setText(kColExp, 1, "第一行");
    g.setText(kColExp, 2, "第二行");
    // Row 3 has no explanation, yet it counts as the last row holding data. Its credit, row id and
    // settlement number show what the import leaves standing in a row it writes over.
    g.setValue(kColCredit, 3, Decimal(50));
    g.setStoredId(kColRowHeader, 3, "77");
    g.setText(kColSettleNo, 3, "SN");
    importRow(*w, 1);
    // Row 3 held data last: the first line overwrites it.
    EXPECT_EQ(g.text(kColExp, 1), "第一行");
    EXPECT_EQ(g.text(kColExp, 2), "第二行");
    // The template line has debit 70 and credit 0. A zero amount is not written, so the credit of
    // 50.00 entered before stays beside the new debit.
    EXPECT_EQ(lineText(g, 3), "摘要1|1001|70.00|50.00");
    EXPECT_EQ(g.storedId(kColRowHeader, 3), "77");
    EXPECT_EQ(g.text(kColSettleNo, 3), "SN");
    // A line with both amounts 0 leaves the cells it does not write.
    EXPECT_EQ(lineText(g, 4), "摘要2|6001||");
}

TEST_F(VoucherImportTest, MoreLinesThanRowsLeaveOneEmptyRowBelow)
{
    QVector<MSVoucherLine> lines;
    // Debits 1 to 14, one per line, so the last row is known by its amount and the total is 14 *
    // 15 / 2 = 105.
    for (int i = 1; i <= 14; ++i)
        lines << templateLine(i, kCash, i, 0);
    addTemplate(lines);
    auto w = openNew();
    importRow(*w, 1);
    ui::EntryGrid& g = *w->fps1;
    EXPECT_EQ(g.lastDataRow(), 14);
    EXPECT_GE(g.rowCount(), 15);
    EXPECT_EQ(g.value(kColDebit, 14), Decimal(14));
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "105.00");
}

TEST_F(VoucherImportTest, EachLineGetsTheLocksAndColumnsOfItsCurrencyAndQuantities)
{
    // 10 dollars at 6.8 make the debit of 68; the last argument is the currency id. The goods line
    // below likewise has 10 units at 4 for its 40.
    MSVoucherLine dollars = templateLine(2, kDollars, 68, 0, 2);
    dollars.rate = Decimal::parse("6.8").value();
    dollars.amountFor = Decimal(10);
    MSVoucherLine goods = templateLine(3, kGoods, 40, 0);
    goods.unitId = 51;
    goods.price = Decimal(4);
    goods.qty = Decimal(10);
    MSVoucherLine negative = templateLine(4, kCash, Decimal(-100), 0);
    MSVoucherLine noCurrency = templateLine(5, kForeign, 5, 0, 0);
    addTemplate({templateLine(1, kCash, 1, 0), dollars, goods, negative, noCurrency});
    auto w = openNew();
    ui::EntryGrid& g = *w->fps1;
    // The columns must be hidden beforehand, or finding them shown after the import would prove
    // nothing.
    ASSERT_TRUE(g.isColumnHidden(kColCurrency));
    importRow(*w, 1);

    const struct {
        int row;
        const char* locks; // columns 3..8, 1 locked
    } cases[] = {{1, "111111"}, {2, "100111"}, {3, "111000"}, {5, "000111"}};
    for (const auto& k : cases) {
        QString locks;
        for (int col = kColCurrency; col <= kColQty; ++col)
            locks += g.isLocked(col, k.row) ? '1' : '0';
        EXPECT_EQ(locks, k.locks) << k.row;
    }
    for (int col = kColCurrency; col <= kColQty; ++col) {
        EXPECT_FALSE(g.isColumnHidden(col)) << col;
        EXPECT_FALSE(w->fps2->isColumnHidden(col)) << col;
    }
    EXPECT_TRUE(w->button("Foreign")->isChecked());
    EXPECT_EQ(g.text(kColCurrency, 2), "美元");
    EXPECT_EQ(g.text(kColUnit, 3), "千克");
    EXPECT_EQ(g.storedCode(kColUnit, 3), "KG");
    // A negative debit: -100 in black, counted -100.
    EXPECT_EQ(g.value(kColDebit, 4), Decimal(-100));
    // The minus sign stays in the value itself: the cell gets neither the red text nor the stored
    // code "-1", and signedAmount must not turn the amount round.
    EXPECT_NE(g.textColor(kColDebit, 4), kRed);
    EXPECT_NE(g.storedCode(kColDebit, 4), "-1");
    EXPECT_EQ(w->lines().voucherGrid().signedAmount(kColDebit, 4), Decimal(-100));
    EXPECT_EQ(w->fps2->text(kColDebit, 1), QString("14.00")); // 1 + 68 + 40 - 100 + 5
    // Currency 0: the first foreign currency with its code, name and rate.
    EXPECT_EQ(g.storedId(kColCurrency, 5), "2");
    EXPECT_EQ(g.storedCode(kColCurrency, 5), "USD");
    EXPECT_EQ(g.text(kColCurrency, 5), "美元");
    EXPECT_EQ(g.value(kColRate, 5), Decimal::parse("6.8").value());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(VoucherImportTest, TheItemGridFollowsTheLineUnderTheCursor)
{
    // The five lists are class names, class ids, item ids, item codes and item names, matched by
    // position. The empty first entry means that 客户 has no item yet, while 部门 has item 3, code
    // 102.
    addTemplate({templateLine(1, kReceivable, 10, 0, 1, {"客户,部门", "1,5", ",3", ",102", ",销售部"})});
    auto w = openNew();
    ui::EntryGrid& g = *w->fps1;
    // Row 1 is a line with its own customer; row 2 holds only an explanation and is the last with
    // data, so it is the row the import writes.
    g.setText(kColExp, 1, "手工");
    g.setText(kColClassNames, 1, "客户");
    g.setText(kColClassIds, 1, "1");
    g.setText(kColItemIds, 1, "1");
    g.setText(kColItemCodes, 1, "01");
    g.setText(kColItemTexts, 1, "客户甲");
    g.setText(kColExp, 2, "末行");
    // On the row the import writes: that line's items.
    g.setActiveCell(kColExp, 2);
    importRow(*w, 1);
    EXPECT_EQ(w->fps3->text(1, 1), "客户");
    EXPECT_TRUE(w->fps3->text(3, 1).isEmpty());
    EXPECT_EQ(w->fps3->text(3, 2), "销售部");
    EXPECT_EQ(g.text(kColItemIds, 2), ",3");

    // On a row it does not write: that row's own items (row 2, the last
    // holding data, is written again).
    g.setActiveCell(kColExp, 1);
    importRow(*w, 1);
    EXPECT_EQ(g.text(kColItemIds, 2), ",3");
    EXPECT_EQ(w->fps3->text(1, 1), "客户");
    EXPECT_EQ(w->fps3->text(3, 1), "客户甲");
}

TEST_F(VoucherImportTest, ClosingTheListOrAnEmptyTemplateChangesNoLine)
{
    // The template has no lines but carries word 2 and 9 attachments, so the checks below also
    // show that word, number and attachments are taken over only along with lines.
    addTemplate({}, 2, 9);
    auto w = openNew();
    ui::EntryGrid& g = *w->fps1;
    g.setText(kColExp, 1, "原有");
    const QString number = w->txt0->text();
    // Row 0 closes the list without a pick, then row 1 picks the empty template; both must leave
    // the window as it was.
    importRow(*w, 0);
    importRow(*w, 1);
    EXPECT_EQ(g.text(kColExp, 1), "原有");
    EXPECT_EQ(g.lastDataRow(), 1);
    EXPECT_EQ(w->pc0->currentData().toString(), "1");
    EXPECT_EQ(w->txt0->text(), number);
    EXPECT_NE(w->txt1->text(), "9");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

} // namespace
