// The item-level opening window: its load, the typed item codes, the item
// picker, the duplicate check, the save through the item combinations and
// the totals it hands back; and the item code look-up it uses.
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/chart/checkitemnumber.h"
#include "components/voucher/opening/frmhsxmkminit.h"
#include "components/voucher/entry/itemdetail.h"
#include "components/voucher/tests/openingfixture.h"
#include "platform/ui/messagebox.h"

#include <QPushButton>

using namespace qz;
using namespace qz::voucher;
using namespace qz::fixture::opening;
using qz::testing::OpeningSetTest;

namespace {

// Fixture for the item-level window on the receivable account, whose item classes are 1 (customer)
// and 5 (department). The window takes its account, grid row, currency and start period from the
// shared module state, so use() has to run before window(). Messages land in hook and handed-back
// totals in totals, which the tests compare with the rows in tblAccountInit.
class ItemOpeningTest : public OpeningSetTest {
protected:
    void SetUp() override
    {
        OpeningSetTest::SetUp();
        use(1, 1);
    }
    void TearDown() override
    {
        state().gInitAccountId = 0;
        state().gInitRow = 0;
        OpeningSetTest::TearDown();
    }
    void use(qint32 currency, short startPeriod)
    {
        state().gInitAccountId = qint32(kReceivable);
        // The row the totals are handed back for; the save test expects this 5 in its callback.
        state().gInitRow = 5;
        state().gInitCurrencyId = currency;
        state().gStartPeriod = startPeriod;
    }
    qint64 combination(qint64 customer, qint64 department)
    {
        // Finding a combination may have to create it, so the look-up runs in a transaction and is
        // committed; without the commit the id could name a combination that is not stored.
        db::Transaction t(c);
        QVector<ItemPair> pairs{{1, customer}};
        if (department)
            pairs.append({5, department});
        const qint64 id = getDetailId(c, pairs);
        t.commit();
        return id;
    }
    std::unique_ptr<FrmHSXMKMInit> window(bool readOnly = false)
    {
        auto w = std::make_unique<FrmHSXMKMInit>(
            [this](int row, const database::InitFigures& f) { totals.append({row, f}); }, readOnly);
        return w;
    }
    // Puts an item into a cell by id, as a pick leaves it: id, code, and
    // the code shown (0 empties the cell).
    static void putItem(FrmHSXMKMInit& w, int col, int row, qint64 item)
    {
        const QString code = item == kCustomerA ? "01" : item == kCustomerB ? "02" : item == kSales ? "102" : "";
        w.fps1->setStoredId(col, row, item ? QString::number(item) : QString());
        w.fps1->setStoredCode(col, row, code);
        w.fps1->setText(col, row, code);
    }
    static void setItems(FrmHSXMKMInit& w, int row, qint64 customer, qint64 department)
    {
        putItem(w, 1, row, customer);
        putItem(w, 2, row, department);
    }
    QString rowsOf(qint64 currency)
    {
        // Gives the stored rows as id:amount/quantity, parted by blanks and ordered by detail id,
        // so the account's own row with id 0 comes first, as in 0:150.50/3.00. No rows give an
        // empty string.
        const db::Recordset rs = c.query("SELECT fDetailId, fAmount, fQty FROM tblAccountInit WHERE fAccountId = ? "
                                         "AND fCurrencyId = ? ORDER BY fDetailId",
                                         {kReceivable, currency});
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fDetailId") + ":" + rs.toDecimal(r, "fAmount").toString(2) + "/"
                       + rs.toDecimal(r, "fQty").toString(2);
        return out.join(' ');
    }

    ui::MessageHook hook;
    QVector<std::pair<int, database::InitFigures>> totals;
};

// Four rows are stored but two belong in the grid: the dollar row has another currency, and the
// row with detail id 0 is the account's own. With the empty row at the end that makes three.
TEST_F(ItemOpeningTest, LoadsOneColumnPerClassAndOneRowPerCombinationPlusAnEmptyRow)
{
    const qint64 a = combination(kCustomerA, kSales), b = combination(kCustomerB, kSales);
    putInit(c, kReceivable, 1, a, {{database::kAmount, 100}, {database::kYBAmount, 100}});
    putInit(c, kReceivable, 1, b, {{database::kAmount, 50}, {database::kQty, 2}});
    putInit(c, kReceivable, 2, a, {{database::kAmount, 68}}); // another currency
    putInit(c, kReceivable, 1, 0, {{database::kAmount, 150}}); // the own row

    auto w = window();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w->windowTitle(), "核算项目初始余额录入");
    EXPECT_EQ(w->itemClassCount, 2);
    // Two item columns and twelve figure columns, so position k lies in column 2 + k.
    EXPECT_EQ(w->fps1->columnCount(), 14);
    EXPECT_EQ(w->fps1->headerText(1, 0), "客户");
    EXPECT_EQ(w->fps1->headerText(2, 0), "部门");
    EXPECT_EQ(w->fps1->headerText(3, 0), "本年累计借方");
    EXPECT_EQ(w->fps1->headerText(w->figureColumn(10), 1), "本位币");
    EXPECT_EQ(w->classOf(2), 5);
    EXPECT_EQ(w->dcText, "借");
    ASSERT_EQ(w->fps1->rowCount(), 3);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(w->fps1->text(w->figureColumn(8), r), "借") << r;
    EXPECT_EQ(w->fps1->storedId(0, 1), QString::number(a));
    EXPECT_EQ(w->fps1->text(1, 1), "01"); // the active cell shows its code
    // A cell other than the active one shows the item's name, while id and code stay stored beside
    // the text.
    EXPECT_EQ(w->fps1->text(1, 2), "客户乙");
    EXPECT_EQ(w->fps1->storedId(1, 2), QString::number(kCustomerB));
    EXPECT_EQ(w->fps1->storedCode(2, 2), "102");
    EXPECT_EQ(w->fps1->text(w->figureColumn(10), 1), "100.00");
    EXPECT_EQ(w->fps1->text(w->figureColumn(9), 2), ""); // zeros show empty
    // Base currency, start period 1, no quantities, not profit and loss:
    // only the opening balance's direction and base amount are shown...
    QList<int> shown;
    for (int k = 1; k <= 12; ++k)
        if (!w->fps1->isColumnHidden(w->figureColumn(k)))
            shown << k;
    EXPECT_EQ(shown, QList<int>({8, 10}));
    // ... and the hidden ones keep their figures.
    EXPECT_EQ(w->fps1->text(w->figureColumn(7), 2), "2");

    // The dollar, start period 4: year-to-date and transaction-currency columns.
    use(2, 4);
    auto usd = window();
    ASSERT_EQ(usd->fps1->rowCount(), 2);
    shown.clear();
    for (int k = 1; k <= 12; ++k)
        if (!usd->fps1->isColumnHidden(usd->figureColumn(k)))
            shown << k;
    // Quantities (1, 4, 7) and profit and loss (11, 12) stay hidden, as they depend on the account
    // and not on currency or period.
    EXPECT_EQ(shown, QList<int>({2, 3, 5, 6, 8, 9, 10}));
}

// Drives fps1_LeaveCell directly, so no focus changes are needed. The handler judges the text of
// the cell being left and, when the move is accepted, switches the entered item cell to its code.
TEST_F(ItemOpeningTest, TypedCodesResolveToNamesAndAWrongCodeIsReportedOnce)
{
    auto w = window();
    ui::EntryGrid& g = *w->fps1;
    g.setRowCount(2);
    // True means the move was cancelled and the cursor is held in the cell.
    auto leave = [&](int col, int row, int newCol, int newRow) {
        bool cancel = false;
        w->fps1_LeaveCell(col, row, newCol, newRow, cancel);
        return cancel;
    };
    g.setText(1, 1, "02");
    EXPECT_FALSE(leave(1, 1, 2, 1));
    EXPECT_EQ(g.text(1, 1), "客户乙");
    EXPECT_EQ(g.storedId(1, 1), QString::number(kCustomerB));
    EXPECT_EQ(g.storedCode(1, 1), "02");
    EXPECT_TRUE(hook.messages().isEmpty());
    // Entering an item cell shows its code.
    g.setStoredCode(1, 2, "01");
    EXPECT_FALSE(leave(2, 1, 1, 2));
    EXPECT_EQ(g.text(1, 2), "01");

    // A locked item, a group's department code, and a code of another class:
    // reported, then refused silently once, then reported again.
    const std::pair<int, QString> wrong[] = {{1, "03"}, {2, "01"}, {1, " 01"}};
    for (const auto& [col, code] : wrong) {
        hook.clear();
        g.setText(col, 1, code);
        // A leftover id from an earlier item: if it survived the refusal, the row could be saved
        // under an item other than the one typed.
        g.setStoredId(col, 1, "9");
        EXPECT_TRUE(leave(col, 1, 3, 1)) << code.toStdString();
        EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        EXPECT_EQ(g.storedId(col, 1), "");
        EXPECT_EQ(g.text(col, 1), code);
        // The same text is refused three times in a row; the message count is one after the first
        // and second attempt and two after the third.
        EXPECT_TRUE(leave(col, 1, 3, 1));
        EXPECT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(leave(col, 1, 3, 1));
        EXPECT_EQ(hook.messages().size(), 2);
        w->rejectedText.clear();
    }
    // A cleared cell loses its item without a word.
    hook.clear();
    g.setText(1, 1, "  ");
    g.setStoredId(1, 1, "2");
    EXPECT_FALSE(leave(1, 1, 3, 1));
    EXPECT_EQ(g.storedId(1, 1), "");
    EXPECT_TRUE(hook.messages().isEmpty());
    // Leaving the grid settles nothing.
    g.setText(1, 1, "zz");
    // A new cell of -1, -1 stands for leaving the grid; even a code that matches nothing is let
    // through here and is left to the save.
    EXPECT_FALSE(leave(1, 1, -1, -1));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ItemOpeningTest, RowsNamingTheSameItemsAreRefusedAlsoBelowAnEmptyRow)
{
    auto w = window();
    w->fps1->setRowCount(4);
    setItems(*w, 1, kCustomerA, kSales);
    setItems(*w, 3, kCustomerA, kSales); // row 2 is empty
    EXPECT_FALSE(w->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"第1行与第3行录入了相同的核算项目!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit"), "0");

    // Rows with an item missing take part with their zeros.
    hook.clear();
    setItems(*w, 3, kCustomerB, kSales);
    // Rows 2 and 4 both name customer A with no department; a missing item counts as 0, and 0
    // equals 0.
    setItems(*w, 2, kCustomerA, 0);
    setItems(*w, 4, kCustomerA, 0);
    EXPECT_FALSE(w->checkSameItem());
    EXPECT_EQ(hook.texts(), QStringList({"第2行与第4行录入了相同的核算项目!"}));
    setItems(*w, 4, kCustomerB, 0);
    EXPECT_TRUE(w->checkSameItem());
}

// Follows one save from the grid to the table and the callback, then a repeat and a save with no
// complete row. The expected sums come from rows 1 and 2 alone: 100 + 50.5 = 150.5 and quantity 3
// + 0 = 3.
TEST_F(ItemOpeningTest, SaveReplacesTheRowsOfTheCurrencyReusesCombinationsAndHandsBackTheTotals)
{
    const qint64 known = combination(kCustomerA, kSales);
    // Detail id 99 matches no entry below, so its row goes only if the save clears the currency's
    // rows and does not just update matching ones.
    putInit(c, kReceivable, 1, 99, {{database::kAmount, 1}});  // an old row: replaced
    // Same account and combination as grid row 1, so it survives only if the currency limits what
    // is replaced.
    putInit(c, kReceivable, 2, known, {{database::kAmount, 7}}); // another currency: kept
    auto w = window();
    ui::EntryGrid& g = *w->fps1;
    g.setRowCount(4);
    setItems(*w, 1, kCustomerA, kSales);
    setItems(*w, 2, kCustomerB, kSales);
    setItems(*w, 3, kCustomerB, 0); // incomplete: dropped without a word
    g.setText(w->figureColumn(10), 1, "100");
    g.setText(w->figureColumn(7), 1, "3");
    g.setText(w->figureColumn(10), 2, "50.5");
    g.setText(w->figureColumn(3), 2, "20"); // hidden (start period 1), saved all the same
    // Belongs to the dropped row; if it were counted, the total would be 157.5.
    g.setText(w->figureColumn(10), 3, "7");
    // Read before the save, because the new combination of customer B and department 102 takes the
    // next number.
    const QString counter = scalar("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblItemDetailV'");

    EXPECT_TRUE(w->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    const qint64 fresh = counter.toLongLong() + 1;
    EXPECT_EQ(rowsOf(1), QString("0:150.50/3.00 %1:100.00/3.00 %2:50.50/0.00").arg(known).arg(fresh));
    EXPECT_EQ(decimal("SELECT fAmount1 FROM tblAccountInit WHERE fCurrencyId = 1 AND fDetailId = 0"), Decimal(20));
    EXPECT_EQ(rowsOf(2), QString("%1:7.00/0.00").arg(known));
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].first, 5);
    EXPECT_EQ(totals[0].second[database::kAmount], Decimal::parse("150.5").value());
    EXPECT_EQ(totals[0].second[database::kQty], Decimal(3));
    EXPECT_EQ(totals[0].second[database::kAmount1], Decimal(20));
    EXPECT_EQ(g.activeCol(), w->figureColumn(1));

    // Again without changes: the same rows, no new combination.
    const QString combinations = scalar("SELECT COUNT(*) FROM tblItemDetailV");
    hook.clear();
    EXPECT_TRUE(w->cmdXPOK_Click());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblItemDetailV"), combinations);
    EXPECT_EQ(rowsOf(1), QString("0:150.50/3.00 %1:100.00/3.00 %2:50.50/0.00").arg(known).arg(fresh));

    // No complete row left: every row of the currency goes, the own row too.
    setItems(*w, 1, 0, kSales);
    setItems(*w, 2, 0, 0);
    hook.clear();
    EXPECT_TRUE(w->cmdXPOK_Click());
    EXPECT_EQ(rowsOf(1), "");
    EXPECT_TRUE(totals.back().second[database::kAmount].isZero());
}

TEST_F(ItemOpeningTest, AnErrorLeavesTheStoredRowsAndSendsNoTotals)
{
    // A class beyond 19 has no column in a combination.
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 25)", {kReceivable});
    putInit(c, kReceivable, 1, 99, {{database::kAmount, 1}});
    auto w = window();
    ASSERT_EQ(w->itemClassCount, 3);
    setItems(*w, 1, kCustomerA, kSales);
    // All three item columns are filled, since an incomplete row would be dropped and the save
    // would not reach the failing class 25.
    w->fps1->setStoredId(3, 1, "7");
    EXPECT_FALSE(w->cmdXPOK_Click());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // The old row is still there although a save replaces rows: the failed transaction left
    // nothing behind.
    EXPECT_EQ(rowsOf(1), "99:1.00/0.00");
    EXPECT_TRUE(totals.isEmpty());
}

TEST_F(ItemOpeningTest, AWrongCodeInTheActiveCellStopsTheSave)
{
    putInit(c, kReceivable, 1, 99, {{database::kAmount, 1}});
    auto w = window();
    setItems(*w, 1, kCustomerA, kSales);
    w->fps1->setText(w->figureColumn(10), 1, "5");
    w->fps1->setActiveCell(1, 1);
    // Just the text changes; the stored id still names customer A, so without a check of the
    // active cell the save would go through under the old item.
    w->fps1->setText(1, 1, "zz");
    EXPECT_FALSE(w->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
    EXPECT_EQ(rowsOf(1), "99:1.00/0.00");
    EXPECT_TRUE(totals.isEmpty());
    // Corrected, the save goes through.
    w->fps1->setText(1, 1, "02");
    hook.clear();
    EXPECT_TRUE(w->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功"}));
}

// Currency 0 is the composite view. The click handlers are called directly, past the disabled
// buttons, so they must refuse on their own: no save, no added row, no message.
TEST_F(ItemOpeningTest, CompositeViewAndEndedInitialisationOpenReadOnly)
{
    use(0, 1);
    auto w = window(true);
    EXPECT_TRUE(w->fps1->isReadOnly());
    for (QPushButton* b : {w->cmdXPOK, w->PowerButton1, w->PowerButton2})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w->cmdXPClose->isEnabled());
    EXPECT_FALSE(w->cmdXPOK_Click());
    w->PowerButton1_Click();
    EXPECT_EQ(w->fps1->rowCount(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit"), "0");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ItemOpeningTest, RowsAreAddedAtTheEndAndDeletedAfterTheQuestion)
{
    auto w = window();
    ui::EntryGrid& g = *w->fps1;
    w->PowerButton1_Click();
    w->PowerButton1_Click();
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.text(w->figureColumn(8), 3), "借");
    // Stores a code without showing it, so that the 01 seen after the deletion comes from the
    // cursor moving into this cell.
    g.setStoredCode(1, 1, "01");
    g.setText(1, 2, "x");
    g.setActiveCell(1, 2);

    hook.script(ui::Answer::No);
    w->PowerButton2_Click();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?"}));
    EXPECT_EQ(g.rowCount(), 3);
    hook.script(ui::Answer::Yes);
    w->PowerButton2_Click();
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.text(1, 2), "");
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_EQ(g.text(1, 1), "01"); // the row above shows its code
    w->PowerButton2_Click();
    w->PowerButton2_Click();
    EXPECT_EQ(g.rowCount(), 0);
    w->PowerButton2_Click(); // nothing left to delete
    EXPECT_EQ(g.rowCount(), 0);
}

// A picker of the basic-information library that picks one item.
class Picker : public entry::basicinfo::clsBasicInfo {
public:
    // Static, because the window gets its picker from the registered factory and the test has no
    // hold on that instance.
    static inline QVariantList lastCall;
    int init(const QString&, const QString&, const QString&) override { return 0; }
    int mainInterface(short cls, const QString& field, const QString& value, const QString& conn, short isReturn,
                      const QString& key, const entry::basicinfo::ItemFilter&, const entry::basicinfo::ItemFilter&) override
    {
        lastCall = {int(cls), field, value, conn, int(isReturn), key};
        // Class 5 picks department 102; any other class leaves the number empty, which the getters
        // below turn into an empty id and name, the answer for nothing picked.
        number_ = cls == 5 ? "102" : "";
        return 0;
    }
    QString fNumber() const override { return number_; }
    QString fItemId() const override { return number_.isEmpty() ? QString() : QString::number(kSales); }
    QString fName() const override { return number_.isEmpty() ? QString() : QStringLiteral("销售部"); }
    short fitemClassId() const override { return 0; }
    QString fItemName() const override { return {}; }
    QString fTableName() const override { return {}; }

private:
    QString number_;
};

TEST_F(ItemOpeningTest, ThePickerFillsTheCellOrSaysItIsMissing)
{
    const QString id = QString::fromLatin1(common::classid::kBasicInfo);
    auto& reg = common::ComponentRegistry::global();
    // The registry is global to the process, so the factory found here is kept and put back at the
    // end; otherwise Picker would stay registered for later tests.
    const common::ComponentFactory before = reg.factory(id);
    reg.remove(id);
    auto w = window();
    w->chooseItem(2, 1);
    EXPECT_EQ(hook.texts(), QStringList({common::componentMissingText(id)}));
    EXPECT_EQ(w->fps1->storedId(2, 1), "");

    entry::registerClass<entry::basicinfo::clsBasicInfo>([] { return std::make_unique<Picker>(); });
    hook.clear();
    // Sent as a signal to check that the grid's drop-down is connected to the picker, not just
    // that chooseItem() works.
    emit w->fps1->comboDropDown(2, 1);
    EXPECT_EQ(Picker::lastCall,
              (QVariantList{5, "fNumber", "", cs, 1, QString::fromLatin1(callerkeys::kBasicInfoItems)}));
    EXPECT_EQ(w->fps1->storedId(2, 1), QString::number(kSales));
    EXPECT_EQ(w->fps1->storedCode(2, 1), "102");
    EXPECT_EQ(w->fps1->text(2, 1), "102");
    // Nothing picked: the cell stays as it was.
    w->chooseItem(1, 1);
    EXPECT_EQ(w->fps1->storedId(1, 1), "");
    w->chooseItem(w->figureColumn(1), 1); // a figure column has no picker
    EXPECT_TRUE(hook.messages().isEmpty());
    if (before)
        reg.add(id, before);
    else
        reg.remove(id);
}

// ------------------------------------------------------------ checkItemNumber

TEST_F(ItemOpeningTest, ItemCodeLookUpFindsUsableRowsOnly)
{
    // Adds a customer group, which is not a detail item, and a unit that is locked and lies in
    // group 30.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fIsLock) VALUES "
              "(20, '09', '客户组', 1, 0, 0, 0), (21, 'KG', '千克', 7, 30, 1, 1)");
    c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName) VALUES (21, 'KG', '千克')");
    const struct {
        short cls;
        const char* code;
        short group;
        const char* found; // id, or "" when not found
    } cases[] = {
        {1, "01", 0, "1"}, {1, "03", 0, ""},  // locked
        {1, "09", 0, ""},                     // a group
        {1, " 01", 0, ""},                    // nothing trimmed
        {5, "01", 0, ""},                     // another class
        {7, "kg", 0, "21"}, {7, "KG", 30, "21"}, {7, "KG", 31, ""}, // units: locked or not, in the group asked for
        {3, "01", 0, ""},                     // no goods card in this set
    };
    // Group 0 sets no limit: unit 21 is found without a group and in group 30, but not in group
    // 31. The lower-case kg also matches the stored KG.
    for (const auto& k : cases) {
        const std::optional<CheckedItem> f = findItemByNumber(c, 1, k.cls, k.code, k.group);
        EXPECT_EQ(f ? f->id : QString(), QString(k.found)) << k.cls << " " << k.code;
    }
    ModuleState& st = state();
    // checkItemNumber() takes no connection from the caller and leaves what it found in the module
    // state; a failed look-up has to keep the previous values, and the connection must be given
    // back afterwards.
    EXPECT_TRUE(checkItemNumber(1, 1, "02", 0));
    EXPECT_EQ(st.gCheckItemName, "客户乙");
    EXPECT_EQ(st.gCheckItemNumber, "02");
    EXPECT_EQ(st.gCheckItemId, "2");
    EXPECT_FALSE(checkItemNumber(1, 1, "nothing", 0));
    EXPECT_EQ(st.gCheckItemName, "客户乙"); // kept from the last success
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(st.holdsConnection());
}

} // namespace
