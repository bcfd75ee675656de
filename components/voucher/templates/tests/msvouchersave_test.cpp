// Saving templates from the editor on a real account set: lines under their
// grid rows, updates in place, empty cells, failures that leave nothing,
// refusals before anything is written, a template deleted meanwhile, the
// save's commit of the cell being typed in, and a template read back
// through vWMSVoucher equal to the grid.
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchergridlinks.h"
#include "components/voucher/templates/msvouchersave.h"
#include "components/voucher/templates/tests/msvoucherfixture.h"

using namespace qz;
using namespace qz::voucher;
using namespace qz::testing;

namespace {

// Adds to the editor fixture a named template with word and attachments, the grid rows most tests
// save, and small readers of what the database then holds. The tests call insertBill and
// updateBill directly and compare the tables with the grid, so a row's number in fps1 and its
// fEntryId are meant to be the same number.
class MSVoucherSaveTest : public MSVoucherEditorTest {
protected:
    void SetUp() override
    {
        MSVoucherEditorTest::SetUp();
        // The apostrophe is there to reach the SQL: a name pasted unescaped into a statement would
        // end its string literal early and fail the save. The first test reads the name back
        // whole.
        form->name = QStringLiteral("O'Brien 收款模式");
        form->categoryId = 2;
        form->wordId = 1;
        form->attachments = QStringLiteral("2");
    }

    // Rows 1, 2 and 4: cash debit 100; the receivable with its customer and
    // no department, credit 80; row 3 an explanation and an amount without
    // account; goods with a price and quantity.
    void typeTemplate()
    {
        // The spaces around the explanation make trimming visible: the first test expects the
        // stored text without them.
        accountLine(1, "1001");
        fps1->setText(kColExp, 1, " 收到货款 ");
        fps1->setText(kColDebit, 1, "100");
        ASSERT_TRUE(move(kColExp, 2));
        accountLine(2, "1122");
        fps3->setText(kSubColItem, 1, "客户甲");
        // Display text alone does not make an item. The stored id is what gets packed into the
        // line, here as "1,": customer 1, then nothing after the comma for the department left
        // open.
        fps3->setStoredId(kSubColItem, 1, "1");
        fps3->setStoredCode(kSubColItem, 1, "01");
        fps1->setText(kColCredit, 2, "80");
        ASSERT_TRUE(move(kColExp, 3)); // packs row 2's items
        fps1->setText(kColExp, 3, "只有摘要");
        fps1->setText(kColDebit, 3, "5");
        // Row 3 has no account, so the cursor may not pass below it and the usual typing and
        // moving cannot reach row 4. The code is written into the cell and resolved by calling
        // checkNumber directly.
        fps1->setText(kColAccount, 4, "1403");
        ASSERT_TRUE(mg->checkNumber(kLookupAccount, "1403", kColAccount, 4, kColExp));
        // Price and quantity agree with the amount, 2.5 * 4 = 10, in both the amount and the debit
        // cell, so the goods row gives the saves nothing to object to.
        fps1->setText(kColPrice, 4, "2.5");
        fps1->setText(kColQty, 4, "4");
        fps1->setText(kColAmountFor, 4, "10");
        fps1->setText(kColDebit, 4, "10");
        // A failed ASSERT ends only this helper, not the test that called it; the test would go on
        // with a half-filled grid, so the first failure reported is the one to look at.
        ASSERT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    }

    // Last template id handed out. It reads as the text "NULL" until the first id is taken, which
    // the refusal test relies on.
    QString counter() { return value("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblModuleVoucherType'"); }
    // Entry ids of one template in ascending order, joined by commas. A gap shows a grid row that
    // stored no line: "1,2,4" when row 3 was skipped.
    QString lineIds(const QString& id)
    {
        const db::Recordset rs =
            c.query("SELECT fEntryId FROM tblModuleVoucherEntry WHERE fInterId = ? ORDER BY fEntryId", {id});
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fEntryId");
        return out.join(',');
    }
    // The column name is spliced into the statement because a placeholder can stand only for a
    // value; id and entry are bound. Pass only column names written in the tests as field.
    Decimal lineValue(const QString& field, const QString& id, int entry)
    {
        return c.query(QStringLiteral("SELECT %1 AS v FROM tblModuleVoucherEntry WHERE fInterId = ? AND fEntryId = ?")
                           .arg(field),
                       {id, entry})
            .toDecimal(0, "v");
    }
};

} // namespace

// Covers both ways of saving on one template: an insert that takes id 1, then updates that must
// keep that id and leave no line behind from the earlier state.
TEST_F(MSVoucherSaveTest, LinesAreStoredUnderTheirRowsAndASecondSaveRewritesThem)
{
    typeTemplate();
    ASSERT_TRUE(insertBill(*form)) << hook.texts().join('|').toStdString();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(form->interId, "1");
    EXPECT_EQ(counter(), "1");
    EXPECT_EQ(value("SELECT fName FROM tblModuleVoucher WHERE fInterId = 1"), "O'Brien 收款模式");
    EXPECT_EQ(value("SELECT fTypeId FROM tblModuleVoucher WHERE fInterId = 1"), "2");
    EXPECT_EQ(value("SELECT fVoucherKey FROM tblModuleVoucher WHERE fInterId = 1"), "1");
    EXPECT_EQ(value("SELECT fFJNum FROM tblModuleVoucher WHERE fInterId = 1"), "2");
    EXPECT_EQ(lineIds("1"), "1,2,4");
    // A stored row carries its entry id in the row header. Row 3 has an explanation and an amount
    // but no account, so it is passed over without a message and its header stays empty.
    for (int r : {1, 2, 4})
        EXPECT_EQ(fps1->storedId(kColRowHeader, r), QString::number(r)) << r;
    EXPECT_TRUE(fps1->storedId(kColRowHeader, 3).isEmpty());
    // Unbalanced and stored as typed.
    EXPECT_EQ(lineValue("fJF", "1", 1), Decimal(100));
    EXPECT_EQ(lineValue("fDF", "1", 2), Decimal(80));
    EXPECT_EQ(value("SELECT fExp FROM tblModuleVoucherEntry WHERE fInterId = 1 AND fEntryId = 1"), "收到货款");
    // Item ids are kept in class order with a place for each class: "1," is customer 1 and no
    // department. Losing the comma would lose which class an id belongs to.
    EXPECT_EQ(value("SELECT f3 FROM tblModuleVoucherEntry WHERE fInterId = 1 AND fEntryId = 2"), "1,");

    // The second save rewrites template 1; the counter stays.
    fps1->setText(kColDebit, 1, "120");
    form->name = QStringLiteral("改名");
    form->wordId = 2;
    ASSERT_TRUE(updateBill(*form)) << hook.texts().join('|').toStdString();
    EXPECT_EQ(form->interId, "1");
    EXPECT_EQ(counter(), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher"), "1");
    EXPECT_EQ(value("SELECT fName FROM tblModuleVoucher WHERE fInterId = 1"), "改名");
    EXPECT_EQ(value("SELECT fVoucherKey FROM tblModuleVoucher WHERE fInterId = 1"), "2");
    EXPECT_EQ(lineValue("fJF", "1", 1), Decimal(120));

    // A row removed: the lines follow the rows of the grid again.
    fps1->removeRows(2);
    ASSERT_TRUE(updateBill(*form));
    // With row 2 gone, the row without account moves up to 2 and the goods from 4 to 3. The lines
    // are therefore 1 and 3, and the goods must be found under 3.
    EXPECT_EQ(lineIds("1"), "1,3");
    EXPECT_EQ(value("SELECT fAccountId FROM tblModuleVoucherEntry WHERE fInterId = 1 AND fEntryId = 3"),
              QString::number(kGoods));
    // Counted over the whole table, so a line left behind under the old number 4 would show here.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry"), "2");
}

// A cell with neither text nor stored id is a legitimate blank and is stored as zero. This differs
// from a cell showing text without an id, which the refusal test expects to be turned down.
TEST_F(MSVoucherSaveTest, EmptyCellsStoreZeroOrAnEmptyText)
{
    accountLine(1, "1001");
    for (int c : {kColCurrency, kColRate, kColUnit}) {
        fps1->setText(c, 1, QString());
        fps1->setStoredId(c, 1, QString());
    }
    form->attachments = QStringLiteral(" ");
    ASSERT_TRUE(insertBill(*form)) << hook.texts().join('|').toStdString();
    const db::Recordset rs = c.query("SELECT * FROM tblModuleVoucherEntry WHERE fInterId = 1");
    ASSERT_EQ(rs.count(), 1);
    for (const char* f : {"fCurrencyId", "fRate", "fYBAmount", "fMeasureUnitId", "fPrice", "fQty", "fJF", "fDF",
                          "fJSId"}) {
        // Null is ruled out apart from the value, so that a missing value cannot pass for a zero
        // or an empty text.
        EXPECT_FALSE(rs.isNull(0, f)) << f;
        EXPECT_TRUE(rs.toDecimal(0, f).isZero()) << f;
    }
    for (const char* f : {"fExp", "fSerialNo", "f1", "f2", "f3", "f4", "f5"}) {
        EXPECT_FALSE(rs.isNull(0, f)) << f;
        EXPECT_EQ(rs.text(0, f), "") << f;
    }
    EXPECT_EQ(value("SELECT fFJNum FROM tblModuleVoucher WHERE fInterId = 1"), "0");
}

// Renaming the line table aside makes the save fail only after an id was taken. The template row
// must be gone again while the counter keeps its 1, so a failed save costs a number and the next
// template gets 2.
TEST_F(MSVoucherSaveTest, AFailedSaveLeavesNothingAndTheNextTakesTheNextId)
{
    typeTemplate();
    c.execute("ALTER TABLE tblModuleVoucherEntry RENAME TO tblModuleVoucherEntryAside");
    EXPECT_FALSE(insertBill(*form));
    // The table gets its name back before anything is checked: an ASSERT that failed first would
    // leave the test with the table still aside, and the later queries need it.
    c.execute("ALTER TABLE tblModuleVoucherEntryAside RENAME TO tblModuleVoucherEntry");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "模式凭证-新增");
    EXPECT_EQ(form->interId, "1"); // taken; the command empties it
    EXPECT_EQ(counter(), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher"), "0");
    EXPECT_TRUE(fps1->storedId(kColRowHeader, 1).isEmpty());
    EXPECT_FALSE(state().holdsConnection());

    // Done by hand here because the test calls insertBill without the command around it.
    form->interId.clear();
    ASSERT_TRUE(insertBill(*form));
    EXPECT_EQ(form->interId, "2");
    EXPECT_EQ(lineIds("2"), "1,2,4");

    // A failed update changes nothing.
    hook.clear();
    form->name = QStringLiteral("不会保存");
    fps1->setText(kColDebit, 1, "999");
    c.execute("ALTER TABLE tblModuleVoucherEntry RENAME TO tblModuleVoucherEntryAside");
    EXPECT_FALSE(updateBill(*form));
    c.execute("ALTER TABLE tblModuleVoucherEntryAside RENAME TO tblModuleVoucherEntry");
    EXPECT_EQ(hook.messages().size(), 1);
    // The name and the debit were both changed in the editor before the failing update. Finding
    // the old name, all three lines and 100 instead of 999 shows that header and lines stand or
    // fall together.
    EXPECT_EQ(value("SELECT fName FROM tblModuleVoucher WHERE fInterId = 2"), "O'Brien 收款模式");
    EXPECT_EQ(lineIds("2"), "1,2,4");
    EXPECT_EQ(lineValue("fJF", "2", 1), Decimal(100));
}

// Each case spoils one thing in an otherwise valid template, expects exactly one warning, and is
// undone before the next. The counter still reading "NULL" shows the checks run before an id is
// taken, not merely before the lines are written.
TEST_F(MSVoucherSaveTest, RefusalsComeBeforeAnythingIsTakenOrWritten)
{
    struct Case {
        const char* what;
        std::function<void(MSVoucherSaveTest&)> change;
        const char* message;
        int col; // the cell made active (0: none)
    } cases[] = {
        {"refused account", [](MSVoucherSaveTest& t) { t.fps1->setStoredId(kColAccount, 1, ""); }, "科目录入错误!",
         kColAccount},
        {"refused currency", [](MSVoucherSaveTest& t) { t.fps1->setStoredId(kColCurrency, 2, " "); },
         "币别录入错误!", kColCurrency},
        {"refused unit", [](MSVoucherSaveTest& t) { t.fps1->setStoredId(kColUnit, 4, ""); }, "单位录入错误!",
         kColUnit},
        {"no word", [](MSVoucherSaveTest& t) { t.form->wordId = 0; }, "请选择凭证字", 0},
        {"attachments", [](MSVoucherSaveTest& t) { t.form->attachments = "99999999999"; },
         "附件数“99999999999”不是有效的整数。", 0},
        {"long name", [](MSVoucherSaveTest& t) { t.form->name = QString(256, QChar(0x540d)); },
         "名称不能超过255个字符!", 0},
        {"long explanation", [](MSVoucherSaveTest& t) { t.fps1->setText(kColExp, 2, QString(256, 'x')); },
         "第2行摘要不能超过255个字符!", 0},
        {"long settlement number", [](MSVoucherSaveTest& t) { t.fps1->setText(kColSettleNo, 4, QString(51, '9')); },
         "第4行结算号不能超过50个字符!", 0},
    };
    typeTemplate();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        hook.clear();
        // Puts the cursor on a neutral cell, so that the column checked below was set by this
        // refusal and not left over from the previous case.
        fps1->setActiveCell(kColExp, 1);
        const QString name = form->name, attachments = form->attachments;
        const qint64 word = form->wordId;
        const QString accountId = fps1->storedId(kColAccount, 1), currencyId = fps1->storedId(kColCurrency, 2),
                      unitId = fps1->storedId(kColUnit, 4), exp = cell(kColExp, 2);
        k.change(*this);
        EXPECT_FALSE(insertBill(*form));
        EXPECT_EQ(hook.texts(), QStringList{QString::fromUtf8(k.message)});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        if (k.col != 0) {
            EXPECT_EQ(fps1->activeCol(), k.col);
        }
        EXPECT_EQ(counter(), "NULL");
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry"), "0");
        EXPECT_TRUE(form->interId.isEmpty());
        // Everything a case may have changed is put back, whichever case ran. A new case that
        // touches another field needs its own restore here, or the cases after it and the insert
        // below will fail for the wrong reason.
        form->name = name;
        form->attachments = attachments;
        form->wordId = word;
        fps1->setStoredId(kColAccount, 1, accountId);
        fps1->setStoredId(kColCurrency, 2, currencyId);
        fps1->setStoredId(kColUnit, 4, unitId);
        fps1->setText(kColExp, 2, exp);
        fps1->setText(kColSettleNo, 4, QString());
    }
    // An update without a word keeps the stored word.
    ASSERT_TRUE(insertBill(*form));
    form->wordId = 0;
    ASSERT_TRUE(updateBill(*form));
    // Looking under id 1 also confirms that none of the refused inserts used up a number.
    EXPECT_EQ(value("SELECT fVoucherKey FROM tblModuleVoucher WHERE fInterId = 1"), "1");
}

// Guards the difference between a row with a blank account, which is skipped, and one showing an
// account text that has no stored id. Skipping the second would silently drop a line saved
// earlier, so it must be refused.
TEST_F(MSVoucherSaveTest, AnOvertypedAccountIsNeverSavedAsALostLine)
{
    typeTemplate();
    ASSERT_TRUE(insertBill(*form));
    // The account of row 1 overtyped with an unknown code, then F8: the
    // commit refuses the code (the save would go on), the update refuses
    // the row before anything is deleted.
    fps1->setActiveCell(kColAccount, 1);
    fps1->setText(kColAccount, 1, "9999");
    EXPECT_TRUE(mg->commitActiveCell());
    EXPECT_EQ(hook.texts(), QStringList{"科目录入错误!"});
    EXPECT_FALSE(updateBill(*form));
    // The same text twice: the first message comes from the commit, the second from updateBill,
    // which finds the row still unresolved.
    EXPECT_EQ(hook.texts(), (QStringList{"科目录入错误!", "科目录入错误!"}));
    EXPECT_EQ(fps1->activeCol(), kColAccount);
    EXPECT_EQ(fps1->activeRow(), 1);
    EXPECT_EQ(lineIds("1"), "1,2,4");
    EXPECT_EQ(value("SELECT fAccountId FROM tblModuleVoucherEntry WHERE fInterId = 1 AND fEntryId = 1"),
              QString::number(kCash));
}

TEST_F(MSVoucherSaveTest, ATemplateDeletedMeanwhileIsNotWrittenAgain)
{
    typeTemplate();
    ASSERT_TRUE(insertBill(*form));
    // Another desktop deletes it.
    c.execute("DELETE FROM tblModuleVoucher WHERE fInterId = 1");
    c.execute("DELETE FROM tblModuleVoucherEntry WHERE fInterId = 1");
    // The update must notice that the template row is gone. Writing the lines regardless would
    // leave entries without a template, hence both counts below.
    EXPECT_FALSE(updateBill(*form));
    EXPECT_EQ(hook.texts(), QStringList{"该模式凭证已被删除,保存不成功!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher"), "0");
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(MSVoucherSaveTest, TheCommitFinishesTheCellBeingTypedIn)
{
    // A code typed into row 2 and not yet left: resolved, the row checked,
    // the item grid on row 1, the cursor on row 1.
    accountLine(1, "1122");
    fps3->setText(kSubColItem, 2, "销售部");
    fps3->setStoredId(kSubColItem, 2, "3");
    ASSERT_TRUE(move(kColExp, 2));
    fps1->setActiveCell(kColAccount, 2);
    fps1->setText(kColAccount, 2, "1122");
    EXPECT_TRUE(mg->commitActiveCell());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    EXPECT_EQ(cell(kColAccount, 2), "1122 -- 应收账款_客户");
    EXPECT_EQ(fps1->activeCol(), kColExp);
    EXPECT_EQ(fps1->activeRow(), 1);
    EXPECT_EQ(mg->subGrid().shownRow(), 1);
    EXPECT_EQ(fps3->text(kSubColItem, 2), "销售部");
    // The customer is open and the department is 3, so the packed ids start with the comma.
    EXPECT_EQ(cell(kColItemIds, 1), ",3");

    // Items typed for the row under the cursor go with that row.
    ASSERT_TRUE(move(kColExp, 2));
    fps3->setText(kSubColItem, 1, "客户乙");
    fps3->setStoredId(kSubColItem, 1, "2");
    fps1->setActiveCell(kColDebit, 2);
    EXPECT_TRUE(mg->commitActiveCell());
    // Items go to the row under the cursor before the item grid returns to row 1: row 2 gets "2,",
    // row 1 keeps ",3" and is shown again.
    EXPECT_EQ(cell(kColItemIds, 2), "2,");
    EXPECT_EQ(cell(kColItemIds, 1), ",3");
    EXPECT_EQ(fps3->text(kSubColItem, 2), "销售部");

    // A refused row ends the save.
    accountLine(3, "1403");
    fps1->setText(kColUnit, 3, QString());
    fps1->setActiveCell(kColDebit, 3);
    // Reset first, so that the -1 below can only come from this commit. Unlike an unresolved code,
    // which lets the commit return true, a failed row check returns false and moves the cursor
    // from the debit to the unit at fault.
    form->rowRefused = 0;
    EXPECT_FALSE(mg->commitActiveCell());
    EXPECT_EQ(hook.texts(), QStringList{"计量单位不能为空"});
    EXPECT_EQ(form->rowRefused, -1);
    EXPECT_EQ(fps1->activeCol(), kColUnit);
    EXPECT_EQ(fps1->activeRow(), 3);
}

TEST_F(MSVoucherSaveTest, ATemplateReadBackThroughItsViewEqualsTheGrid)
{
    typeTemplate();
    // A bank line with its settlement, left for the row below it.
    fps1->setText(kColAccount, 5, "1002");
    ASSERT_TRUE(mg->checkNumber(kLookupAccount, "1002", kColAccount, 5, kColExp));
    method->setCurrentIndex(0);
    number->setText(" X-1 ");
    fps1->setText(kColCredit, 5, "-3.5");
    // Row 3 has no account, so the cursor cannot go below it: the row check
    // stores the settlement as leaving the row would.
    ASSERT_TRUE(mg->checkEntryQtyAmount(5, 1)) << hook.texts().join('|').toStdString();
    ASSERT_TRUE(insertBill(*form));

    const db::Recordset rs = c.query("SELECT * FROM vWMSVoucher WHERE finterid = ? ORDER BY fentryid", {1});
    // Rows 1, 2, 4 and 5 have accounts. Record indexes and grid rows thus drift apart: index 1 is
    // row 2, index 3 is row 5.
    ASSERT_EQ(rs.count(), 4);
    // An empty cell counts as zero, matching what is stored for it. A text that is no number would
    // count as zero too.
    const auto num = [](const QString& text) { return Decimal::parse(text.trimmed()).value_or(Decimal()); };
    for (int i = 0; i < rs.count(); ++i) {
        const int r = rs.toInt(i, "fentryid");
        SCOPED_TRACE(r);
        EXPECT_EQ(rs.text(i, "fname"), form->name);
        EXPECT_EQ(rs.text(i, "fexp"), cell(kColExp, r).trimmed());
        EXPECT_EQ(rs.text(i, "faccountId"), fps1->storedId(kColAccount, r));
        EXPECT_EQ(rs.text(i, "fAccountIdNumber"), fps1->storedCode(kColAccount, r));
        EXPECT_EQ(rs.text(i, "fcurrencyId"), fps1->storedId(kColCurrency, r));
        EXPECT_EQ(rs.text(i, "fCurrencyidNumber"), fps1->storedCode(kColCurrency, r));
        EXPECT_EQ(rs.text(i, "fCurrencyidName"), cell(kColCurrency, r));
        EXPECT_EQ(rs.text(i, "fMeasureUnitId"), fps1->storedId(kColUnit, r));
        EXPECT_EQ(rs.text(i, "fMeasureUnitIdNumber"), fps1->storedCode(kColUnit, r));
        EXPECT_EQ(rs.text(i, "fMeasureUnitIdName"), cell(kColUnit, r));
        EXPECT_EQ(rs.toDecimal(i, "fRate"), num(cell(kColRate, r)));
        EXPECT_EQ(rs.toDecimal(i, "fYBAmount"), num(cell(kColAmountFor, r)));
        EXPECT_EQ(rs.toDecimal(i, "fPrice"), num(cell(kColPrice, r)));
        EXPECT_EQ(rs.toDecimal(i, "fQty"), num(cell(kColQty, r)));
        EXPECT_EQ(rs.toDecimal(i, "fJF"), num(cell(kColDebit, r)));
        EXPECT_EQ(rs.toDecimal(i, "fDF"), num(cell(kColCredit, r)));
        EXPECT_EQ(rs.toInt64(i, "fJSId"), cell(kColSettleId, r).toLongLong());
        EXPECT_EQ(rs.text(i, "fSerialNo"), cell(kColSettleNo, r));
        // fA1 to fA5 are compared with five neighbouring grid columns starting at the class names,
        // so reordering those columns breaks this mapping.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(rs.text(i, QStringLiteral("fA%1").arg(k + 1)), cell(kColClassNames + k, r)) << k;
        EXPECT_EQ(rs.text(i, "fUnitGroupId"), cell(kColUnitGroup, r));
        EXPECT_EQ(rs.text(i, "f4"), cell(kColBank, r));
        EXPECT_EQ(rs.text(i, "fDC"), cell(kColDC, r));
    }
    // What the lines hold, beside the grid's own view of it.
    EXPECT_EQ(rs.text(1, "fA1"), "客户,部门");
    EXPECT_EQ(rs.text(1, "fA5"), "客户甲,");
    EXPECT_EQ(rs.text(3, "fJSIdName"), "支票");
    EXPECT_EQ(rs.text(3, "fSerialNo"), "X-1");
    // Units are millionths: -3.5 is -3500000. The minus sign typed into the credit must survive
    // the save.
    EXPECT_EQ(rs.toDecimal(3, "fDF"), Decimal::fromUnits(-3500000));
}
