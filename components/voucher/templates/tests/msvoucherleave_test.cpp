// Leaving a cell of the template editor's entry grid on a real account set:
// codes resolved into their line (each currency mode, a fixed rate, a help
// code, the same account again, classes, a bank account, units of any group),
// refusals and the rejected text, and the guards and helpers of moving
// between rows.
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchergridlinks.h"
#include "components/voucher/templates/tests/msvoucherfixture.h"

using namespace qz;
using namespace qz::voucher;
using namespace qz::testing;

namespace {

using MSVoucherLeaveTest = MSVoucherEditorTest;

QString decimalText(const QString& text)
{
    const auto v = Decimal::parse(text.trimmed());
    return v ? v->toString() : text;
}

} // namespace

TEST_F(MSVoucherLeaveTest, AnAccountCodeFillsItsRowByCurrencyMode)
{
    struct Case {
        const char* code;
        int newCol;
        const char* text;
        const char* currency; // text, stored id, stored code, rate
        const char* currencyId;
        const char* currencyCode;
        const char* rate;
        bool currencyLocked, rateLocked, amountLocked;
        const char* unit; // text, stored id, stored code
        const char* unitId;
        const char* unitCode;
        bool quantity; // price, quantity and unit open
        const char* group;
    } cases[] = {
        // base currency only
        {"1001", kColDebit, "1001 -- 现金", "人民币", "1", "RMB", "1", true, true, true, "", "0", "", false, "0"},
        {" xj ", kColDebit, "1001 -- 现金", "人民币", "1", "RMB", "1", true, true, true, "", "0", "", false, "0"},
        {"1001", kColCurrency, "1001 -- 现金", "RMB", "1", "RMB", "1", true, true, true, "", "0", "", false, "0"},
        // all foreign currencies: the first foreign one (USD; HKD and the
        // locked JPY come later)
        {"1131", kColDebit, "1131 -- 外币存款", "美元", "2", "USD", "6.8", false, false, false, "", "0", "", false, "0"},
        {"1131", kColCurrency, "1131 -- 外币存款", "USD", "2", "USD", "6.8", false, false, false, "", "0", "", false,
         "0"},
        // one foreign currency: fixed rate locked, a free rate open
        {"1133", kColDebit, "1133 -- 港币存款", "港币", "3", "HKD", "0.9", true, true, false, "", "0", "", false, "0"},
        {"1135", kColDebit, "1135 -- 美元存款", "美元", "2", "USD", "6.8", true, false, false, "", "0", "", false, "0"},
        // a currency id naming no currency
        {"1134", kColDebit, "1134 -- 其他", "", "-1", "", "", true, false, false, "", "0", "", false, "0"},
        // quantities: the default unit, price, quantity and unit open
        {"1403", kColDebit, "1403 -- 库存商品", "人民币", "1", "RMB", "1", true, true, true, "千克", "51", "KG", true,
         "50"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " > " + std::to_string(k.newCol));
        fps1->setRowCount(0);
        fps1->setRowCount(10);
        ASSERT_TRUE(typeAndMove(kColAccount, 1, QString::fromUtf8(k.code), k.newCol, 1))
            << hook.texts().join('|').toStdString();
        EXPECT_EQ(cell(kColAccount, 1), QString::fromUtf8(k.text));
        EXPECT_EQ(fps1->storedCode(kColAccount, 1), QString::fromUtf8(k.text).section(' ', 0, 0));
        EXPECT_EQ(cell(kColCurrency, 1), QString::fromUtf8(k.currency));
        EXPECT_EQ(fps1->storedId(kColCurrency, 1), k.currencyId);
        EXPECT_EQ(fps1->storedCode(kColCurrency, 1), k.currencyCode);
        EXPECT_EQ(decimalText(cell(kColRate, 1)), k.rate);
        EXPECT_EQ(fps1->isLocked(kColCurrency, 1), k.currencyLocked);
        EXPECT_EQ(fps1->isLocked(kColRate, 1), k.rateLocked);
        EXPECT_EQ(fps1->isLocked(kColAmountFor, 1), k.amountLocked);
        EXPECT_EQ(cell(kColUnit, 1), QString::fromUtf8(k.unit));
        EXPECT_EQ(fps1->storedId(kColUnit, 1), k.unitId);
        EXPECT_EQ(fps1->storedCode(kColUnit, 1), k.unitCode);
        for (int c : {kColUnit, kColPrice, kColQty})
            EXPECT_EQ(fps1->isLocked(c, 1), !k.quantity) << c;
        EXPECT_EQ(cell(kColUnitGroup, 1), k.group);
        EXPECT_EQ(cell(kColBank, 1), "0");
        EXPECT_EQ(cell(kColDC, 1), "1");
        EXPECT_TRUE(cell(kColCash, 1).isEmpty()); // column 12 is not the template's
        EXPECT_EQ(fps1->tag(kColAmountFor, 1), "G1*H1");
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherLeaveTest, RefusedCodesWarnKeepTheTextAndAreRefusedOnceSilently)
{
    struct Case {
        int col;
        const char* setup; // account of the row first (empty: none)
        const char* code;
        const char* message;
    } cases[] = {
        {kColAccount, "", "9999", "科目录入错误!"},
        {kColAccount, "", "2202", "科目录入错误!"}, // not a detail account
        {kColAccount, "", "2203", "科目录入错误!"}, // locked
        {kColCurrency, "1131", "JPY", "币别录入错误!"}, // locked currency
        {kColCurrency, "1131", "EUR", "币别录入错误!"},
        {kColUnit, "1403", " KG", "单位录入错误!"}, // a unit code is taken as typed
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        fps1->setRowCount(0);
        fps1->setRowCount(10);
        hook.clear();
        form->rejected.clear();
        if (*k.setup)
            accountLine(1, QString::fromUtf8(k.setup));
        fps1->setText(kColRate, 1, "7");
        EXPECT_FALSE(typeAndMove(k.col, 1, QString::fromUtf8(k.code), kColDebit, 1));
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->text, QString::fromUtf8(k.message));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "模式凭证");
        EXPECT_EQ(fps1->activeCol(), k.col);
        EXPECT_EQ(cell(k.col, 1), QString::fromUtf8(k.code));
        EXPECT_TRUE(fps1->storedId(k.col, 1).isEmpty());
        EXPECT_TRUE(fps1->storedCode(k.col, 1).isEmpty());
        EXPECT_EQ(form->rejected, QString::fromUtf8(k.code));
        // A refused account empties what it had written into the row.
        EXPECT_EQ(cell(kColRate, 1).isEmpty(), k.col == kColAccount);

        // Left again with the same text: refused without a message, once.
        EXPECT_FALSE(move(kColDebit, 1));
        EXPECT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(form->rejected.isEmpty());
        EXPECT_FALSE(move(kColDebit, 1));
        EXPECT_EQ(hook.messages().size(), 2);
    }
}

TEST_F(MSVoucherLeaveTest, TheRejectedTextRefusesAnyCellIgnoringCase)
{
    EXPECT_FALSE(typeAndMove(kColAccount, 1, "abc", kColDebit, 1));
    ASSERT_EQ(hook.texts(), QStringList{"科目录入错误!"});
    // Another cell holding the text in other letters: cancelled silently.
    fps1->setText(kColExp, 2, "ABC");
    bool cancel = false;
    mg->leaveCell(kColExp, 2, kColDebit, 2, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(form->rejected.isEmpty());
    EXPECT_EQ(hook.messages().size(), 1);
}

TEST_F(MSVoucherLeaveTest, CurrencyAndUnitCodes)
{
    accountLine(1, "1131");
    // A currency by its trimmed code, letter case ignored; its rate is
    // written again on every leave, over a typed rate.
    ASSERT_TRUE(typeAndMove(kColCurrency, 1, " hkd ", kColRate, 1));
    EXPECT_EQ(cell(kColCurrency, 1), "港币");
    EXPECT_EQ(fps1->storedId(kColCurrency, 1), "3");
    EXPECT_EQ(fps1->storedCode(kColCurrency, 1), "HKD");
    EXPECT_EQ(decimalText(cell(kColRate, 1)), "0.9");
    fps1->setText(kColRate, 1, "7");
    ASSERT_TRUE(move(kColCurrency, 1));
    EXPECT_EQ(cell(kColCurrency, 1), "HKD"); // entering shows the code
    ASSERT_TRUE(move(kColDebit, 1));
    EXPECT_EQ(cell(kColCurrency, 1), "港币");
    EXPECT_EQ(decimalText(cell(kColRate, 1)), "0.9");

    // A unit of another group than the account's is taken.
    accountLine(2, "1403");
    ASSERT_TRUE(typeAndMove(kColUnit, 2, "BOX", kColPrice, 2));
    EXPECT_EQ(cell(kColUnit, 2), "箱");
    EXPECT_EQ(fps1->storedId(kColUnit, 2), "61");
    EXPECT_EQ(fps1->storedCode(kColUnit, 2), "BOX");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherLeaveTest, TheSameAccountAgainChangesOnlyItsText)
{
    accountLine(1, "1122");
    ASSERT_EQ(fps3->rowCount(), 7); // 5 designed + 2 classes
    // Items, settlement, a typed rate and a changed lock of the line.
    fps3->setText(kSubColItem, 1, "客户甲");
    fps3->setStoredId(kSubColItem, 1, "1");
    fps1->setText(kColItemIds, 1, "1,");
    fps1->setText(kColSettleId, 1, "31");
    fps1->setText(kColSettleNo, 1, "X-1");
    fps1->setText(kColRate, 1, "2");
    fps1->setLocked(kColCurrency, 1, false);

    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1122", kColDebit, 1));
    EXPECT_EQ(cell(kColAccount, 1), "1122 -- 应收账款_客户");
    EXPECT_EQ(cell(kColItemIds, 1), "1,");
    EXPECT_EQ(cell(kColSettleId, 1), "31");
    EXPECT_EQ(cell(kColSettleNo, 1), "X-1");
    EXPECT_EQ(decimalText(cell(kColRate, 1)), "2");
    EXPECT_FALSE(fps1->isLocked(kColCurrency, 1));
    EXPECT_EQ(fps3->text(kSubColItem, 1), "客户甲");
    EXPECT_EQ(fps3->rowCount(), 7);

    // Another account: items and settlement go, the classes are the new
    // account's (none), the item grid keeps its rows.
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1001", kColDebit, 1));
    for (int c = kColClassNames; c <= kColSettleNo; ++c)
        EXPECT_TRUE(cell(c, 1).isEmpty()) << c;
    for (int r = 1; r <= fps3->rowCount(); ++r) {
        EXPECT_TRUE(fps3->text(kSubColClass, r).isEmpty()) << r;
        EXPECT_TRUE(fps3->text(kSubColItem, r).isEmpty()) << r;
        EXPECT_TRUE(fps3->storedId(kSubColItem, r).isEmpty()) << r;
        EXPECT_TRUE(fps3->isLocked(kSubColItem, r)) << r;
    }
    EXPECT_EQ(fps3->rowCount(), 7);
    EXPECT_TRUE(fps1->isLocked(kColCurrency, 1));
}

TEST_F(MSVoucherLeaveTest, ClassesGoIntoTheItemGridWhichGrowsByEachList)
{
    accountLine(1, "1122");
    EXPECT_EQ(cell(kColClassNames, 1), "客户,部门");
    EXPECT_EQ(cell(kColClassIds, 1), "1,5");
    const QStringList names = {"客户", "部门"}, ids = {"1", "5"};
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(fps3->text(kSubColClass, r), names[r - 1]);
        EXPECT_EQ(fps3->text(kSubColClassId, r), ids[r - 1]);
        EXPECT_FALSE(fps3->isLocked(kSubColItem, r));
    }
    EXPECT_TRUE(fps3->isLocked(kSubColItem, 3));
    EXPECT_EQ(fps3->rowCount(), 7);

    ASSERT_TRUE(move(kColExp, 2));
    accountLine(2, "1122");
    EXPECT_EQ(fps3->rowCount(), 9);
    ASSERT_TRUE(move(kColExp, 3));
    accountLine(3, "1001"); // no classes: no rows, the grid never shrinks
    EXPECT_EQ(fps3->rowCount(), 9);
    EXPECT_TRUE(cell(kColClassNames, 3).isEmpty());
    EXPECT_TRUE(cell(kColClassIds, 3).isEmpty());
    EXPECT_TRUE(fps3->text(kSubColClass, 1).isEmpty());
}

TEST_F(MSVoucherLeaveTest, ABankAccountOpensTheSettlementBoxes)
{
    number->setText("123");
    method->setEnabled(false);
    number->setEnabled(false);
    accountLine(1, "1002");
    EXPECT_EQ(cell(kColBank, 1), "1");
    EXPECT_TRUE(method->isEnabled());
    EXPECT_TRUE(number->isEnabled());
    EXPECT_TRUE(number->text().isEmpty());

    // Any other account closes them, keeping what they hold.
    number->setText("456");
    accountLine(1, "1001");
    EXPECT_FALSE(method->isEnabled());
    EXPECT_FALSE(number->isEnabled());
    EXPECT_EQ(number->text(), "456");
}

TEST_F(MSVoucherLeaveTest, RowsAreGuardedAddedAndPrepared)
{
    // A row below a row without account is not entered; a lookup cell left
    // shows its stored code again (the unresolved code typed there is lost).
    accountLine(1, "1001");
    fps1->setActiveCell(kColCurrency, 1);
    fps1->setText(kColCurrency, 1, "usd");
    bool cancel = false;
    mg->leaveCell(kColCurrency, 1, kColExp, 3, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(cell(kColCurrency, 1), "RMB");
    cancel = false;
    mg->leaveCell(kColExp, 1, kColExp, 3, cancel);
    EXPECT_TRUE(cancel);

    // Rows: one more when the row entered is one of the last two; one of
    // 32.9 points more when ten rows remain below it.
    mg->leaveCell(kColExp, 1, kColExp, 8, cancel);
    EXPECT_EQ(fps1->rowCount(), 10);
    mg->leaveCell(kColExp, 1, kColExp, 9, cancel);
    EXPECT_EQ(fps1->rowCount(), 11);
    fps1->setRowCount(20);
    cancel = false;
    mg->leaveCell(kColExp, 1, kColExp, 10, cancel);
    EXPECT_EQ(fps1->rowCount(), 21);
    EXPECT_EQ(fps1->rowHeight(21), 658);
    EXPECT_EQ(fps1->rowHeight(20), 660);

    // Blanks are emptied; a blank account empties its currency and 4 to 8.
    fps1->setRowCount(10);
    accountLine(2, "1403");
    fps1->setText(kColPrice, 2, "3");
    fps1->setText(kColAccount, 2, "   ");
    fps1->setActiveCell(kColAccount, 2);
    ASSERT_TRUE(move(kColExp, 2));
    EXPECT_TRUE(cell(kColAccount, 2).isEmpty());
    EXPECT_TRUE(fps1->storedId(kColAccount, 2).isEmpty());
    EXPECT_TRUE(fps1->storedCode(kColAccount, 2).isEmpty());
    EXPECT_TRUE(fps1->storedCode(kColCurrency, 2).isEmpty());
    for (int c = kColCurrency; c <= kColQty; ++c)
        EXPECT_TRUE(cell(c, 2).isEmpty()) << c;
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherLeaveTest, TheExplanationAboveIsCopiedWhenTheOptionIsOn)
{
    accountLine(1, "1001");
    fps1->setText(kColExp, 1, "收款");
    ASSERT_TRUE(move(kColDebit, 2));
    EXPECT_TRUE(cell(kColExp, 2).isEmpty()); // option off

    state().gCopyPrevExp = 1;
    accountLine(2, "1001");
    fps1->setText(kColExp, 2, "  ");
    ASSERT_TRUE(move(kColDebit, 1));
    ASSERT_TRUE(move(kColDebit, 2));
    EXPECT_EQ(cell(kColExp, 2), "收款");
    fps1->setText(kColExp, 2, "付款");
    ASSERT_TRUE(move(kColDebit, 3));
    EXPECT_EQ(cell(kColExp, 3), "付款");
    ASSERT_TRUE(move(kColDebit, 2));
    fps1->setText(kColExp, 1, "另一个");
    ASSERT_TRUE(move(kColDebit, 1));
    ASSERT_TRUE(move(kColDebit, 2));
    EXPECT_EQ(cell(kColExp, 2), "付款"); // a row's own explanation stays
}

TEST_F(MSVoucherLeaveTest, EnteringALookupCellShowsItsCodeAndARowChangeIsChecked)
{
    accountLine(1, "1403");
    ASSERT_TRUE(move(kColAccount, 1));
    EXPECT_EQ(cell(kColAccount, 1), "1403");
    ASSERT_TRUE(move(kColUnit, 1));
    EXPECT_EQ(cell(kColAccount, 1), "1403 -- 库存商品");
    EXPECT_EQ(cell(kColUnit, 1), "KG");

    // The row check of the row left: a quantity row needs its unit.
    fps1->setText(kColUnit, 1, "");
    EXPECT_FALSE(move(kColExp, 2));
    EXPECT_EQ(hook.texts(), QStringList{"计量单位不能为空"});
    EXPECT_EQ(form->rowRefused, -1);
    EXPECT_EQ(fps1->activeRow(), 1);

    // Leaving the focus checks nothing.
    hook.clear();
    fps1->setText(kColAccount, 2, "9999");
    bool cancel = false;
    mg->leaveCell(kColAccount, 2, -1, -1, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(cell(kColAccount, 2), "9999");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MSVoucherLeaveTest, ADatabaseErrorIsShownAndTheCodeRefused)
{
    accountLine(1, "1403");
    c.execute("ALTER TABLE tblMeasureUnit RENAME TO tblMeasureUnitAside");
    EXPECT_FALSE(typeAndMove(kColUnit, 1, "T", kColPrice, 1));
    c.execute("ALTER TABLE tblMeasureUnitAside RENAME TO tblMeasureUnit");
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(hook.messages()[0].title, "模式凭证");
    EXPECT_FALSE(hook.messages()[0].text.isEmpty());
    EXPECT_EQ(hook.messages()[1].text, "单位录入错误!");
    EXPECT_FALSE(state().holdsConnection());

    // A connection that cannot be opened: openDB's message, then the refusal.
    hook.clear();
    form->rejected.clear();
    state().gConnectionString = server.connectionString(QStringLiteral("qzcw_gone"));
    EXPECT_FALSE(typeAndMove(kColUnit, 1, "T", kColPrice, 1));
    EXPECT_EQ(hook.texts().size(), 2);
    EXPECT_EQ(hook.texts().value(1), "单位录入错误!");
}
