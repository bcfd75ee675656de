// The lines of the voucher form on a real account set: typed codes filling
// their line, the pickers' hand-over, the item sub-grid following the line
// under the cursor, the row check, and a typed voucher saved and read back.
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/basic-info/entryclasses.h"
#include "components/basic-info/units/frmunitlist.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/masterfixture.h"
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/tests/voucherwidgets.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace qz;
using namespace qz::voucher;
using namespace qz::testing;

namespace {

// Item pickers of the basic-information library as the tests answer them:
// they record their calls and hand back what the test put in `next`.
struct PickLog {
    // One formatted entry per init or mainInterface call, in call order, so a test can compare the
    // arguments and the sequence at once.
    QStringList calls;
    QString number, id, name; // the next pick; empty number: nothing picked
};
// The pickers are created by the registry's factories, out of a test's reach, so both sides share
// this one static log. SetUp empties it, as it outlives each test.
PickLog& pickLog()
{
    static PickLog log;
    return log;
}

// SetUp registers this class for clsBasicInfo, so the code under test creates it through the
// registry as it would the real picker, and no dialog opens.
class TestItemPicker final : public entry::basicinfo::clsBasicInfo {
public:
    int init(const QString& t, const QString& u, const QString& p) override
    {
        pickLog().calls << QStringLiteral("init %1 %2 %3").arg(t, u, p);
        return 0;
    }
    // Logs the call before setting any result, so the id in the entry is the one the caller put
    // in, not the one picked. The connection is logged only as "-" or "cs", to show whether one
    // was passed.
    int mainInterface(short cls, const QString& field, const QString& value, const QString& conn, short ret,
                      const QString& key, const common::ItemFilter&, const common::ItemFilter&) override
    {
        pickLog().calls << QStringLiteral("items %1 %2 [%3] %4 %5 %6 id=%7")
                               .arg(cls)
                               .arg(field, value)
                               .arg(conn.isEmpty() ? "-" : "cs")
                               .arg(ret)
                               .arg(key, fItemId());
        // With a wrong caller key nothing is handed back, so a caller using the wrong key fails
        // the test as if the user had picked nothing.
        if (key != QLatin1String(callerkeys::kBasicInfoItems))
            return 0;
        setFNumber(pickLog().number);
        setFItemId(pickLog().id);
        setFName(pickLog().name);
        return 0;
    }
};

// Unlike the item picker, this one gets its connection as a property and not as an argument.
// Logging it in init shows that the caller set it before that call.
class TestUnitPicker final : public entry::basicinfo::clsUnit {
public:
    int init(const QString& t, const QString& u, const QString& p) override
    {
        pickLog().calls << QStringLiteral("init %1 %2 %3 db=%4").arg(t, u, p, DBConnection().isEmpty() ? "-" : "cs");
        return 0;
    }
    int mainInterface(short ret, qint32 group, const QString& key) override
    {
        pickLog().calls << QStringLiteral("units %1 %2 %3").arg(ret).arg(group).arg(key);
        if (key != QLatin1String(callerkeys::kBasicInfoUnits))
            return 0;
        setFNumber(pickLog().number);
        setFItemId(pickLog().id);
        setFName(pickLog().name);
        return 0;
    }
};

// Runs VoucherLines on widgets placed in a plain window, without FrmVoucher. Tests either call
// checkNumber through check(), which leaves the cursor alone, or move the cursor with move(),
// which also runs the grid's leave handling. The raw pointers refer to the widgets made for
// `window`; `lines` is owned here, and `hook` collects the messages.
class VoucherLinesTest : public VoucherSetTest {
protected:
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addLookupFixtureRows(c);
        state() = ModuleState();
        state().init(cs, QStringLiteral("记账凭证"), QStringLiteral("1"), QStringLiteral("/opt/qz"));

        VoucherWidgets w = makeVoucherWidgets(window);
        grid = w.grid;
        totals = w.totals;
        items = w.items;
        method = w.method;
        number = w.number;
        lines = std::move(w.lines);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid->setFocus();
        grid->setActiveCell(kColExp, 1);

        // The registry is global, so the factories found there are kept before the test pickers
        // replace them, and TearDown puts them back.
        itemFactory = common::ComponentRegistry::global().factory(common::classid::kBasicInfo);
        unitFactory = common::ComponentRegistry::global().factory(common::classid::kUnit);
        entry::registerClass<entry::basicinfo::clsBasicInfo>([] { return std::make_unique<TestItemPicker>(); });
        entry::registerClass<entry::basicinfo::clsUnit>([] { return std::make_unique<TestUnitPicker>(); });
        pickLog() = PickLog();
    }
    void TearDown() override
    {
        // `lines` goes first, while the database and the widgets it works on still exist.
        lines.reset();
        restore(common::classid::kBasicInfo, itemFactory);
        restore(common::classid::kUnit, unitFactory);
        closeDB();
        state() = ModuleState();
    }
    // An empty saved factory means that nothing was registered under this id. The id is then
    // removed, as adding an empty function would leave an entry that cannot be called.
    static void restore(const char* id, const common::ComponentFactory& f)
    {
        if (f)
            common::ComponentRegistry::global().add(id, f);
        else
            common::ComponentRegistry::global().remove(id);
    }

    // Checks a code directly, with the column derived from the kind of lookup. newCol is the
    // column the cursor is heading for; it matters because the cell being entered may show a code
    // where it otherwise shows a name.
    bool check(short kind, const QString& code, int row = 1, int newCol = kColExp)
    {
        const int col = kind == kLookupAccount ? kColAccount
                        : kind == kLookupCurrency ? kColCurrency
                        : kind == kLookupUnit    ? kColUnit
                                                 : kColExp;
        return lines->checkNumber(kind, code, col, row, newCol);
    }
    // The cursor moves as a click moves it, with the leave handling.
    bool move(int col, int row) { return grid->moveActiveCell(col, row); }
    // Types the code and leaves the cell, so the account is resolved by the leave handling. A
    // failed ASSERT ends only this helper and not the calling test, which goes on with an
    // unresolved line.
    void typeAccount(int row, const QString& code, int nextCol = kColDebit)
    {
        grid->setActiveCell(kColAccount, row);
        grid->setText(kColAccount, row, code);
        ASSERT_TRUE(move(nextCol, row)) << hook.texts().join("|").toStdString();
    }
    QString cell(int col, int row) const { return grid->text(col, row); }

    QWidget window;
    ui::EntryGrid* grid = nullptr;
    ui::TotalsStrip* totals = nullptr;
    ui::EntryGrid* items = nullptr;
    QComboBox* method = nullptr;
    QLineEdit* number = nullptr;
    std::unique_ptr<VoucherLines> lines;
    ui::MessageHook hook;
    common::ComponentFactory itemFactory, unitFactory;
};

} // namespace

// ---------------------------------------------------------------- checkNumber

TEST_F(VoucherLinesTest, AnAccountCodeFillsItsLine)
{
    // The accepted accounts differ in what they leave open: 1001 is bound to the base currency
    // with everything locked, 1131 leaves currency, rate and amount open, 1133 only the amount.
    // 1134 has no currency to show, so its id is -1 and its currency cell is locked while rate and
    // amount stay open. For refused codes the typed text stays and the currency cells stay empty.
    struct Case {
        const char* code;
        int newCol;
        bool found;
        const char* text;     // account cell
        const char* currency; // currency text / stored id / stored code / rate
        const char* currencyId;
        const char* currencyCode;
        const char* rate;
        bool currencyLocked, rateLocked, amountLocked;
    } cases[] = {
        {"1001", kColDebit, true, "1001 -- 现金", "人民币", "1", "RMB", "1", true, true, true},
        {"  xj ", kColDebit, true, "1001 -- 现金", "人民币", "1", "RMB", "1", true, true, true}, // help code
        {"1001", kColCurrency, true, "1001 -- 现金", "RMB", "1", "RMB", "1", true, true, true}, // into the currency cell
        {"1131", kColDebit, true, "1131 -- 外币存款", "美元", "2", "USD", "6.8", false, false, false},
        {"1133", kColDebit, true, "1133 -- 港币存款", "港币", "3", "HKD", "0.9", true, true, false},
        {"1134", kColDebit, true, "1134 -- 其他", "", "-1", "", "", true, false, false},
        {"2202", kColDebit, false, "2202", "", "", "", "", false, false, false}, // parent account
        {"2203", kColDebit, false, "2203", "", "", "", "", false, false, false}, // locked account
        {"9999", kColDebit, false, "9999", "", "", "", "", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " > " + std::to_string(k.newCol));
        // Going through 0 rows drops the texts, stored values and locks of the previous case;
        // setting 10 again alone would keep them.
        grid->setRowCount(0);
        grid->setRowCount(10);
        grid->setText(kColAccount, 1, k.code);
        EXPECT_EQ(check(kLookupAccount, k.code, 1, k.newCol), k.found);
        EXPECT_EQ(cell(kColAccount, 1), QString::fromUtf8(k.text));
        EXPECT_EQ(cell(kColCurrency, 1), QString::fromUtf8(k.currency));
        EXPECT_EQ(grid->storedId(kColCurrency, 1), k.currencyId);
        EXPECT_EQ(grid->storedCode(kColCurrency, 1), k.currencyCode);
        // Compares the number and not the cell's formatting. The empty cell is tested first
        // because parsing it gives no value that could be dereferenced.
        EXPECT_EQ(cell(kColRate, 1).isEmpty() ? QString() : Decimal::parse(cell(kColRate, 1))->toString(), k.rate);
        // A refused code brings no account into the line, so there are no locks or formula to
        // compare.
        if (!k.found)
            continue;
        EXPECT_EQ(grid->isLocked(kColCurrency, 1), k.currencyLocked);
        EXPECT_EQ(grid->isLocked(kColRate, 1), k.rateLocked);
        EXPECT_EQ(grid->isLocked(kColAmountFor, 1), k.amountLocked);
        EXPECT_EQ(grid->tag(kColAmountFor, 1), "G1*H1");
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(VoucherLinesTest, AccountFlagsUnitsAndVisibleColumns)
{
    // A base-currency account without quantity leaves the columns hidden.
    ASSERT_TRUE(check(kLookupAccount, "1001"));
    for (int c = kColCurrency; c <= kColQty; ++c) {
        EXPECT_TRUE(grid->isColumnHidden(c)) << c;
        EXPECT_TRUE(totals->isColumnHidden(c)) << c;
    }
    EXPECT_EQ(grid->storedId(kColAccount, 1), QString::number(kCash));
    EXPECT_EQ(grid->storedCode(kColAccount, 1), "1001");
    // The account's properties are kept in cells of the line itself. 1001 has cash flag 1 and bank
    // flag 0, and with the bank flag at 0 the settlement method below stays disabled; unit group 0
    // goes with an account without quantities.
    EXPECT_EQ(cell(kColCash, 1), "1");
    EXPECT_EQ(cell(kColBank, 1), "0");
    EXPECT_EQ(cell(kColDC, 1), "1");
    EXPECT_EQ(cell(kColUnitGroup, 1), "0");
    EXPECT_TRUE(grid->isLocked(kColPrice, 1));
    EXPECT_FALSE(method->isEnabled());

    // A quantity account: its unit, the quantity cells open and columns 3 to 8 shown.
    ASSERT_TRUE(check(kLookupAccount, "1403", 2));
    EXPECT_EQ(cell(kColUnit, 2), "千克");
    EXPECT_EQ(grid->storedId(kColUnit, 2), "51");
    EXPECT_EQ(grid->storedCode(kColUnit, 2), "KG");
    EXPECT_EQ(cell(kColUnitGroup, 2), "50");
    for (int c : {kColUnit, kColPrice, kColQty})
        EXPECT_FALSE(grid->isLocked(c, 2)) << c;
    for (int c = kColCurrency; c <= kColQty; ++c) {
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
        EXPECT_FALSE(totals->isColumnHidden(c)) << c;
    }
    // Price times quantity follows until a value is typed over it.
    grid->setText(kColPrice, 2, "2.5");
    grid->setText(kColQty, 2, "4");
    // editChange plays the part of the keystroke that sets off the recalculation: 2.5 * 4 gives
    // 10, and the formula stays in the tag.
    grid->editChange(kColQty, 2);
    EXPECT_EQ(Decimal::parse(cell(kColAmountFor, 2)), Decimal(10));
    EXPECT_EQ(grid->tag(kColAmountFor, 2), "G2*H2");
    grid->setText(kColAmountFor, 2, "7");
    grid->editChange(kColAmountFor, 2);
    // Typing 7 over the result removes the formula, so the amount no longer depends on price and
    // quantity.
    EXPECT_EQ(grid->tag(kColAmountFor, 2), "");

    // A bank account opens the settlement boxes and empties the number.
    number->setText("X-1");
    ASSERT_TRUE(check(kLookupAccount, "1002", 3));
    EXPECT_TRUE(method->isEnabled());
    EXPECT_TRUE(number->isEnabled());
    EXPECT_EQ(number->text(), "");
}

TEST_F(VoucherLinesTest, AllCurrencyAccountsTakeTheFirstForeignCurrencyEvenLocked)
{
    // The lock counts for a typed currency code but not for the currency an account brings along,
    // so 1131 still gets the dollar here.
    c.execute("UPDATE tblCurrency SET fIsLock = 1 WHERE fItemId = 2");
    ASSERT_TRUE(check(kLookupAccount, "1131"));
    EXPECT_EQ(cell(kColCurrency, 1), "美元");
    EXPECT_EQ(grid->storedId(kColCurrency, 1), "2");
    // Typing that locked currency afterwards is refused.
    EXPECT_FALSE(check(kLookupCurrency, "USD"));

    // No foreign currency at all: empty, id 0, rate 0; the row check refuses it.
    c.execute("DELETE FROM tblCurrency WHERE fItemId <> 1");
    ASSERT_TRUE(check(kLookupAccount, "1131", 2));
    EXPECT_EQ(cell(kColCurrency, 2), "");
    EXPECT_EQ(grid->storedId(kColCurrency, 2), "0");
    EXPECT_EQ(Decimal::parse(cell(kColRate, 2)), Decimal(0));
    // The amount is checked before the currency. Without this debit the row would be refused for
    // its zero amount and the missing currency would not be reached.
    grid->setText(kColDebit, 2, "5");
    EXPECT_FALSE(lines->checkEntryQtyAmount(2, 3));
    EXPECT_EQ(hook.lastText(), rowcheck::kNoCurrency);
}

TEST_F(VoucherLinesTest, CurrencyUnitAndExplanationCodes)
{
    // An explanation fills only its text, so its id and stored code are expected empty; a currency
    // or unit fills all three.
    struct Case {
        short kind;
        const char* code;
        bool found;
        int col;
        const char* text;
        const char* id;
        const char* stored;
    } cases[] = {
        {kLookupCurrency, " usd ", true, kColCurrency, "美元", "2", "USD"},
        {kLookupCurrency, "JPY", false, kColCurrency, "", "", ""}, // locked
        {kLookupUnit, "T", true, kColUnit, "吨", "52", "T"},
        {kLookupUnit, "box", true, kColUnit, "箱", "61", "BOX"}, // another unit group
        {kLookupUnit, " KG", false, kColUnit, "", "", ""},       // units are not trimmed
        {kLookupExplanation, " a1 ", true, kColExp, "收到货款", "", ""},
        {kLookupExplanation, "收到现金", false, kColExp, "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        grid->setRowCount(0);
        grid->setRowCount(10);
        // The code is passed to the check but not written into the cell, so a refused code leaves
        // the cell empty here.
        EXPECT_EQ(check(k.kind, k.code), k.found);
        EXPECT_EQ(cell(k.col, 1), QString::fromUtf8(k.text));
        EXPECT_EQ(grid->storedId(k.col, 1), k.id);
        EXPECT_EQ(grid->storedCode(k.col, 1), k.stored);
    }
    // A currency's rate, or 1 when it has none.
    ASSERT_TRUE(check(kLookupCurrency, "usd"));
    EXPECT_EQ(Decimal::parse(cell(kColRate, 1)), Decimal::parse("6.8"));
    c.execute("UPDATE tblCurrency SET fExchangeRate = NULL WHERE fItemId = 2");
    ASSERT_TRUE(check(kLookupCurrency, "usd"));
    EXPECT_EQ(Decimal::parse(cell(kColRate, 1)), Decimal(1));

    // Codes reach the database as values: a quote is just a character.
    EXPECT_FALSE(check(kLookupAccount, "1001' OR '1'='1"));
    EXPECT_FALSE(check(kLookupUnit, "x' OR 1=1 --"));
}

TEST_F(VoucherLinesTest, ARefusedAccountIsReportedByTheGrid)
{
    grid->setActiveCell(kColAccount, 1);
    grid->setText(kColAccount, 1, "2202");
    // checkNumber only answers false and shows nothing itself. The message comes from the leave
    // handling, which also keeps the cursor in the account cell.
    EXPECT_FALSE(move(kColDebit, 1));
    EXPECT_EQ(hook.lastText(), "科目录入错误!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(grid->activeCol(), kColAccount);
}

// ---------------------------------------------------------------- items

TEST_F(VoucherLinesTest, AnAccountsClassesFillTheSubGridAndItsItemsStayWithTheLine)
{
    typeAccount(1, "1122");
    // The lists of a line run in parallel: position 1 is 客户 with id 1, position 2 is 部门 with id 5.
    // The position is also the row in the sub-grid, and rows past the last class stay locked.
    EXPECT_EQ(lineList(*grid, kColClassNames, 1), (QStringList{"客户", "部门"}));
    EXPECT_EQ(lineList(*grid, kColClassIds, 1), (QStringList{"1", "5"}));
    EXPECT_EQ(items->text(kSubColClass, 1), "客户");
    EXPECT_EQ(items->text(kSubColClassId, 2), "5");
    EXPECT_FALSE(items->isLocked(kSubColItem, 2));
    EXPECT_TRUE(items->isLocked(kSubColItem, 3));

    // Typed codes become names; a wrong code is refused, then silently once.
    bool cancel = false;
    items->setText(kSubColItem, 1, "02");
    // A stored code that belongs to no item is enough here: it only has to show that entering the
    // cell replaces its text by the stored code.
    items->setStoredCode(kSubColItem, 2, "x9");
    // The arguments are the cell left, the cell entered and a flag that the handler sets when the
    // cursor has to stay.
    lines->subGrid().leaveCell(kSubColItem, 1, kSubColItem, 2, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(items->text(kSubColItem, 1), "客户乙");
    EXPECT_EQ(items->storedId(kSubColItem, 1), QString::number(kCustomerB));
    EXPECT_EQ(items->storedCode(kSubColItem, 1), "02");
    EXPECT_EQ(items->text(kSubColItem, 2), "x9"); // the item cell entered shows its code
    items->setStoredCode(kSubColItem, 2, "");
    items->setText(kSubColItem, 2, "999");
    lines->subGrid().leaveCell(kSubColItem, 2, kSubColClass, 1, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(hook.lastText(), "数据录入错误!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // A refused code is wiped from the cell together with its id, so the line cannot keep an item
    // that was not found.
    EXPECT_EQ(items->text(kSubColItem, 2), "");
    EXPECT_EQ(items->storedId(kSubColItem, 2), "");
    hook.clear();
    // The flag still holds true from the refusal above; unless it is reset, the next check of it
    // would pass without the handler doing anything.
    cancel = false;
    items->setText(kSubColItem, 2, "999");
    lines->subGrid().leaveCell(kSubColItem, 2, kSubColClass, 1, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(hook.messages().isEmpty());
    // The refused text is remembered for a single silent refusal and is forgotten afterwards.
    EXPECT_TRUE(lines->voucherGrid().rejectedText().isEmpty());
    // Losing the focus resolves the active item cell.
    items->setActiveCell(kSubColItem, 2);
    items->setText(kSubColItem, 2, "102");
    lines->subGrid().lostFocus();
    EXPECT_EQ(items->text(kSubColItem, 2), "销售部");

    // Another line and back: the same items again; the line holds them as lists.
    grid->setText(kColDebit, 1, "100");
    // Leaving row 1 runs its row check, which passes because the debit and both items are there,
    // and puts the sub-grid's items into the line's lists. Row 2 has no account, so the sub-grid
    // then turns empty and locked.
    ASSERT_TRUE(move(kColAccount, 2));
    EXPECT_EQ(lineList(*grid, kColItemIds, 1), (QStringList{QString::number(kCustomerB), QString::number(kSales)}));
    EXPECT_EQ(lineList(*grid, kColItemTexts, 1), (QStringList{"客户乙", "销售部"}));
    EXPECT_EQ(items->text(kSubColClass, 1), "");
    EXPECT_TRUE(items->isLocked(kSubColItem, 1));
    ASSERT_TRUE(move(kColDebit, 1));
    EXPECT_EQ(items->text(kSubColItem, 1), "客户乙");
    EXPECT_EQ(items->storedCode(kSubColItem, 2), "102");

    // The same account typed again keeps the items; another account clears them.
    grid->setActiveCell(kColAccount, 1);
    grid->setText(kColAccount, 1, "1122");
    ASSERT_TRUE(move(kColDebit, 1));
    EXPECT_EQ(items->text(kSubColItem, 1), "客户乙");
    EXPECT_EQ(lineList(*grid, kColItemIds, 1).size(), 2);
    grid->setActiveCell(kColAccount, 1);
    grid->setText(kColAccount, 1, "1002");
    ASSERT_TRUE(move(kColDebit, 1));
    // 1002 has no item classes, so the sub-grid, the class names and the item lists of the line
    // must all be cleared; otherwise the customer would stay attached to a bank line.
    EXPECT_EQ(items->text(kSubColItem, 1), "");
    EXPECT_EQ(items->text(kSubColClass, 1), "");
    EXPECT_TRUE(lineList(*grid, kColItemIds, 1).isEmpty());
    EXPECT_EQ(cell(kColClassNames, 1), "");
}

TEST_F(VoucherLinesTest, AnItemNameWithACommaDoesNotShiftTheItems)
{
    // With the comma in the name, a plain comma list would read back as 客户 / 甲 / 销售部, three
    // entries for two classes, and put 甲 beside 部门.
    c.execute("UPDATE tblItem SET fName = '客户,甲' WHERE fItemId = ?", {kCustomerA});
    typeAccount(1, "1122");
    bool cancel = false;
    items->setText(kSubColItem, 1, "01");
    lines->subGrid().leaveCell(kSubColItem, 1, kSubColClass, 2, cancel);
    items->setText(kSubColItem, 2, "102");
    lines->subGrid().leaveCell(kSubColItem, 2, kSubColClass, 1, cancel);
    // The change of line is made by hand: going from row 1 to row 2 puts the items away in row 1,
    // and going back from 2 to 1 below fills the sub-grid from them.
    lines->setVoucherInfo(1, 2);
    EXPECT_EQ(lineList(*grid, kColItemTexts, 1), (QStringList{"客户,甲", "销售部"}));
    lines->setVoucherInfo(2, 1);
    EXPECT_EQ(items->text(kSubColItem, 1), "客户,甲");
    EXPECT_EQ(items->text(kSubColItem, 2), "销售部");
    EXPECT_EQ(items->storedId(kSubColItem, 2), QString::number(kSales));
}

TEST_F(VoucherLinesTest, TheSubGridsItemsGoToTheLineItShowsEvenWhenLinesMove)
{
    typeAccount(1, "1001");
    // The debit is needed to get off row 1, since the row check refuses a line with an account and
    // no amount.
    grid->setText(kColDebit, 1, "10");
    ASSERT_TRUE(move(kColAccount, 2));
    typeAccount(2, "1122");
    bool cancel = false;
    items->setText(kSubColItem, 1, "01");
    lines->subGrid().leaveCell(kSubColItem, 1, kSubColClass, 2, cancel);
    items->setText(kSubColItem, 2, "102");
    lines->subGrid().leaveCell(kSubColItem, 2, kSubColClass, 1, cancel);
    // A line inserted above, the cursor put elsewhere by code: the items
    // still belong to the 1122 line, now row 3.
    grid->insertRows(1);
    grid->setActiveCell(kColExp, 1);
    // The insertion pushes the 1122 line from row 2 to row 3, and the sub-grid's note of the line
    // it shows has to move along, whatever row the cursor is on.
    EXPECT_EQ(lines->subGrid().shownRow(), 3);
    const QStringList kept{QString::number(kCustomerA), QString::number(kSales)};
    // The call names row 1 as the line being left, but the items shown belong to row 3. They must
    // be stored there, and row 1 must get none.
    lines->setVoucherInfo(1, 2);
    EXPECT_EQ(lineList(*grid, kColItemIds, 3), kept);
    EXPECT_TRUE(lineList(*grid, kColItemIds, 1).isEmpty());
    EXPECT_EQ(lines->subGrid().shownRow(), 2);
    lines->setVoucherInfo(2, 3);
    EXPECT_EQ(items->text(kSubColItem, 1), "客户甲");
    // Storing again without a change of line must write to row 3 once more and leave row 2, which
    // was shown in between, without items.
    lines->subGrid().storeShown();
    EXPECT_EQ(lineList(*grid, kColItemIds, 3), kept);
    EXPECT_TRUE(lineList(*grid, kColItemIds, 2).isEmpty());
}

TEST_F(VoucherLinesTest, SettlementValuesTravelWithTheLine)
{
    typeAccount(1, "1002");
    // The choice is kept in the line as the entry's id, 32 for index 1, and turned back into the
    // index when the cursor returns. The number is stored without its surrounding spaces.
    method->setCurrentIndex(1);
    number->setText("  ZP-7 ");
    grid->setText(kColDebit, 1, "10");
    ASSERT_TRUE(move(kColAccount, 2));
    EXPECT_EQ(cell(kColSettleId, 1), "32");
    EXPECT_EQ(cell(kColSettleNo, 1), "ZP-7");
    EXPECT_FALSE(method->isEnabled()); // row 2 has no bank account
    EXPECT_EQ(method->currentIndex(), -1);
    typeAccount(2, "1001");
    // Row 2 has an account now, so it needs an amount before the row check lets the cursor go back
    // to row 1.
    grid->setText(kColCredit, 2, "10");
    ASSERT_TRUE(move(kColDebit, 1));
    EXPECT_TRUE(method->isEnabled());
    EXPECT_EQ(method->currentIndex(), 1);
    EXPECT_EQ(number->text(), "ZP-7");
}

// ---------------------------------------------------------------- row check

TEST_F(VoucherLinesTest, TheRowCheckRefusesInOrderAndPlacesTheCursor)
{
    // `fill` adds the entries made after the account is in place, and `col` is the column where
    // the cursor must end up in the refused row.
    struct Case {
        const char* name;
        const char* account;
        std::function<void(ui::EntryGrid&)> fill;
        // The row the cursor is going to. Row 1 is the checked row itself, as when saving, and
        // there a missing amount passes; row 2 means the line is being left and must have one.
        int rowEntered;
        QString text; // empty: passes
        int col;
    };
    // Used by the cases that are to get past the amount check. The 1403 cases then add price and
    // quantity one at a time, so each refusal shows the next check in the order: amount, price,
    // quantity, unit.
    const auto amount = [](ui::EntryGrid& g) { g.setText(kColDebit, 1, "10"); };
    const Case cases[] = {
        {"no amount", "1001", [](ui::EntryGrid&) {}, 2, rowcheck::kZeroAmount, kColDebit},
        {"no amount, saving", "1001", [](ui::EntryGrid&) {}, 1, "", 0},
        {"quantity before amount", "1403",
         [](ui::EntryGrid& g) {
             g.setText(kColPrice, 1, "2");
             g.setText(kColQty, 1, "3");
         },
         2, rowcheck::kZeroAmount, kColDebit},
        {"no price", "1403", amount, 2, rowcheck::kZeroPrice, kColPrice},
        {"no quantity", "1403",
         [&](ui::EntryGrid& g) {
             amount(g);
             g.setText(kColPrice, 1, "2");
         },
         2, rowcheck::kZeroQuantity, kColQty},
        {"no unit", "1403",
         [&](ui::EntryGrid& g) {
             amount(g);
             g.setText(kColPrice, 1, "2");
             g.setText(kColQty, 1, "5");
             // The account has already filled in its unit, so the text has to be emptied for this
             // check to refuse.
             g.setText(kColUnit, 1, "");
         },
         2, rowcheck::kNoUnit, kColUnit},
        {"no currency", "1134", amount, 2, rowcheck::kNoCurrency, kColCurrency},
        {"no foreign amount", "1131", amount, 2, rowcheck::kNoForeignAmount, kColAmountFor},
        {"zero rate", "1131",
         [&](ui::EntryGrid& g) {
             amount(g);
             // 10 at the rate 6.8 is about 1.47. The foreign amount has to be there because its
             // absence is refused before a zero rate is.
             g.setText(kColAmountFor, 1, "1.47");
             g.setText(kColRate, 1, "0");
         },
         2, rowcheck::kZeroRate, kColRate},
        {"base currency without foreign amount", "1001", amount, 2, "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setRowCount(0);
        grid->setRowCount(10);
        hook.clear();
        // The refusal of the previous case would otherwise still be set, and refused() would be
        // wrong for a case that passes.
        lines->clearRefused();
        ASSERT_TRUE(check(kLookupAccount, k.account));
        k.fill(*grid);
        // The cursor starts in the explanation column, so finding it in the expected column shows
        // that the check moved it.
        grid->setActiveCell(kColExp, 1);
        const bool passed = lines->checkEntryQtyAmount(1, k.rowEntered);
        EXPECT_EQ(passed, k.text.isEmpty());
        EXPECT_EQ(lines->refused(), !k.text.isEmpty());
        if (k.text.isEmpty()) {
            EXPECT_TRUE(hook.messages().isEmpty());
            continue;
        }
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.lastText(), k.text);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "记账凭证");
        EXPECT_EQ(grid->activeCol(), k.col);
        EXPECT_EQ(grid->activeRow(), 1);
    }
}

TEST_F(VoucherLinesTest, EmptyRowsMachineMadeVouchersAndMissingItems)
{
    // No account: always passes, whatever the row holds.
    grid->setText(kColDebit, 1, "0");
    EXPECT_TRUE(lines->checkEntryQtyAmount(1, 2));
    // A machine-made voucher: always passes.
    ASSERT_TRUE(check(kLookupAccount, "1131"));
    // 1131 without any amount would be refused as an ordinary line, so passing here is due to the
    // flag alone. It is switched off again for the part below.
    lines->setMachineMade(true);
    EXPECT_TRUE(lines->checkEntryQtyAmount(1, 2));
    lines->setMachineMade(false);

    // Two classes, only the second item missing: the cursor goes to sub-grid row 2.
    grid->setRowCount(0);
    grid->setRowCount(10);
    // Row 0 means that no line is being left. The rows were just dropped, so this ties the
    // sub-grid to the new row 1 before the account fills in its classes.
    lines->setVoucherInfo(0, 1);
    ASSERT_TRUE(check(kLookupAccount, "1122"));
    grid->setText(kColDebit, 1, "10");
    bool cancel = false;
    items->setText(kSubColItem, 1, "01");
    // Only the customer is resolved. With the account, the debit and the first item in order, the
    // missing 部门 item is what the row check still finds.
    lines->subGrid().leaveCell(kSubColItem, 1, kSubColClass, 2, cancel);
    EXPECT_FALSE(lines->checkEntryQtyAmount(1, 2));
    EXPECT_EQ(hook.lastText(), rowcheck::kNoItem);
    EXPECT_EQ(items->activeRow(), 2);
    EXPECT_EQ(items->activeCol(), kSubColItem);
    EXPECT_TRUE(lines->refused());
    EXPECT_FALSE(items->isLocked(kSubColItem, 4)); // every item cell opened
}

// ---------------------------------------------------------------- pickers

TEST_F(VoucherLinesTest, AccountAndExplanationPickers)
{
    grid->setActiveCell(kColAccount, 1);
    grid->setText(kColAccount, 1, "1001");
    QString searched;
    onModal<FrmKM>([&](FrmKM& k) {
        // What the chart has selected on opening: it must have searched for the code already in
        // the cell. The check follows after the dialog has closed.
        searched = k.selectedText(0);
        EXPECT_EQ(state().gKMFormType, kKMDialogFromOutside);
        for (QTreeWidgetItem* n : k.tv1[0]->findItems("1002", Qt::MatchStartsWith | Qt::MatchRecursive)) {
            k.tv1[0]->setCurrentItem(n);
            n->setSelected(true);
        }
        k.cmdXPOK_Click();
    });
    int f7 = Qt::Key_F7;
    lines->voucherGrid().keyDown(f7, Qt::NoModifier);
    EXPECT_TRUE(searched.startsWith("1001"));
    // The picker puts just the code into the cell. The name and the rest of the line follow when
    // the cursor leaves the cell, as after typing, which the move below shows.
    EXPECT_EQ(cell(kColAccount, 1), "1002");
    EXPECT_EQ(grid->storedCode(kColAccount, 1), "1002");
    // The hand-over through the module state has to be cleared after use, or the next picker that
    // is closed without a choice could appear to return 1002.
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(state().gReturnNumber.isEmpty());
    ASSERT_TRUE(move(kColDebit, 1));
    EXPECT_EQ(cell(kColAccount, 1), "1002 -- 银行存款");

    // Closed without a choice: the text stays, as text and stored code.
    grid->setActiveCell(kColAccount, 1);
    grid->setText(kColAccount, 1, "1001");
    onModal<FrmKM>([](FrmKM&) {});
    lines->getAccountInfo(kColAccount);
    EXPECT_EQ(cell(kColAccount, 1), "1001");
    // The stored code was still 1002 from the pick above, so finding 1001 shows that it is
    // rewritten from the cell's text even without a choice.
    EXPECT_EQ(grid->storedCode(kColAccount, 1), "1001");

    grid->setActiveCell(kColExp, 2);
    grid->setText(kColExp, 2, "手写");
    onModal<FrmExp>([](FrmExp& w) {
        w.selectRow(1);
        w.getExpNumber();
    });
    // Opening the cell's drop-down leads to the same picker as the direct call below. The chosen
    // explanation replaces the handwritten text and is not added to it.
    lines->voucherGrid().comboDropDown(kColExp, 2);
    EXPECT_EQ(cell(kColExp, 2), "收到货款");
    onModal<FrmExp>([](FrmExp&) {});
    lines->getExpInfo(kColExp);
    EXPECT_EQ(cell(kColExp, 2), "收到货款");
    EXPECT_EQ(state().gParamCall, 0);
}

TEST_F(VoucherLinesTest, CurrencyPickerAndItsCancel)
{
    ASSERT_TRUE(check(kLookupAccount, "1131"));
    grid->setActiveCell(kColCurrency, 1);
    onModal<FrmCurrency>([](FrmCurrency& w) {
        // The account has brought the dollar into the line; picking the Hong Kong dollar makes the
        // change visible. As with accounts, the cell shows the code, not the name.
        w.selectRow(3);
        w.pick();
    });
    lines->getCurrencyInfo(kColCurrency);
    EXPECT_EQ(cell(kColCurrency, 1), "HKD");
    EXPECT_EQ(grid->storedCode(kColCurrency, 1), "HKD");
    // Closed without a choice: the text stays, the stored code goes.
    onModal<FrmCurrency>([](FrmCurrency&) {});
    lines->getCurrencyInfo(kColCurrency);
    EXPECT_EQ(cell(kColCurrency, 1), "HKD");
    EXPECT_EQ(grid->storedCode(kColCurrency, 1), "");
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(state().gReturnName.isEmpty());
}

TEST_F(VoucherLinesTest, UnitAndItemPickersOfTheBasicInformationLibrary)
{
    ASSERT_TRUE(check(kLookupAccount, "1403", 4));
    pickLog().number = "T";
    lines->getMeasureUnitInfo(4);
    EXPECT_EQ(cell(kColUnit, 4), "T");
    // The picker receives the title, the user value and the path given to state().init in SetUp,
    // and the unit group 50 that account 1403 left in row 4.
    EXPECT_EQ(pickLog().calls,
              (QStringList{"init 记账凭证 1 /opt/qz db=cs", QStringLiteral("units 1 50 %1").arg(callerkeys::kBasicInfoUnits)}));
    // Nothing picked empties the unit text, the stored values stay.
    pickLog() = PickLog();
    lines->getMeasureUnitInfo(4);
    EXPECT_EQ(cell(kColUnit, 4), "");
    EXPECT_EQ(grid->storedId(kColUnit, 4), "51");
    // A line without quantity accounting offers unit group 0.
    lines->getMeasureUnitInfo(5);
    EXPECT_EQ(pickLog().calls.last(), QStringLiteral("units 1 0 %1").arg(callerkeys::kBasicInfoUnits));

    // F7 on sub-grid row 2 (部门) opens the item picker of class 5.
    grid->setRowCount(0);
    grid->setRowCount(10);
    ASSERT_TRUE(check(kLookupAccount, "1122"));
    pickLog() = PickLog{{}, "102", QString::number(kSales), "销售部"};
    // The cursor is in the class column on purpose: F7 works for the whole row and still writes
    // the pick into the item column.
    items->setActiveCell(kSubColClass, 2);
    int key = Qt::Key_F7;
    lines->subGrid().keyDown(key, Qt::NoModifier);
    // Entry 0 is the init call, entry 1 the picker call. value() gives an empty string when the
    // entry does not exist, so a missing call fails the comparison and does not stop the test run.
    // id=0 shows that no item was set before.
    EXPECT_EQ(pickLog().calls.value(1), QStringLiteral("items 5 fNumber [] cs 1 %1 id=0").arg(callerkeys::kBasicInfoItems));
    EXPECT_EQ(items->text(kSubColItem, 2), "102");
    EXPECT_EQ(items->storedId(kSubColItem, 2), QString::number(kSales));
    EXPECT_EQ(items->storedCode(kSubColItem, 2), "102");
    // Nothing picked: unchanged; a row without a class: no picker at all.
    pickLog().number.clear();
    lines->subGrid().comboDropDown(kSubColItem, 2);
    EXPECT_EQ(items->text(kSubColItem, 2), "102");
    // The number of calls is noted first, as calls made earlier in the test stay in the log; row 4
    // has no class and must add none.
    const int calls = int(pickLog().calls.size());
    items->setActiveCell(kSubColItem, 4);
    lines->subGrid().keyDown(key, Qt::NoModifier);
    EXPECT_EQ(pickLog().calls.size(), calls);
}

TEST_F(VoucherLinesTest, TheRealUnitPickerOffersTheUnitsOfTheLinesGroup)
{
    // KG and T are placed under group 50, the unit group of account 1403, and BOX under 60, so an
    // unfiltered list would show up as a third unit.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
              "fIsDetail, fDepth, fIsLock) VALUES (50, 'G50', '重量', '重量', 'G50', 7, 0, 0, 1, 0), "
              "(51, 'KG', '千克', '千克', 'KG', 7, 50, 1, 2, 0), (52, 'T', '吨', '吨', 'T', 7, 50, 1, 2, 0), "
              "(61, 'BOX', '箱', '箱', 'BOX', 7, 60, 1, 2, 0)");
    // Takes the place of the test picker registered in SetUp; TearDown brings back the factory
    // saved before either of them.
    entry::registerClass<entry::basicinfo::clsUnit>([] { return std::make_unique<basicinfo::clsUnit>(); });
    ASSERT_TRUE(check(kLookupAccount, "1403", 2));
    QStringList offered;
    onModal<basicinfo::frmUnitList>([&](basicinfo::frmUnitList& w) {
        for (int r = 1; r < w.vsf1->rows(); ++r)
            offered << w.vsf1->text(r, 1);
        // The row of T is found by its code, so the test does not depend on the order in which the
        // units are listed.
        for (int r = 1; r < w.vsf1->rows(); ++r)
            if (w.vsf1->text(r, 1) == "T") {
                w.vsf1->selectRows(r, r);
                w.vsf1->setRow(r);
            }
        w.gridActivated();
    });
    lines->getMeasureUnitInfo(2);
    EXPECT_EQ(offered, (QStringList{"KG", "T"}));
    EXPECT_EQ(cell(kColUnit, 2), "T");
    // Leaving the cell turns the code into the unit.
    EXPECT_TRUE(check(kLookupUnit, cell(kColUnit, 2), 2));
    EXPECT_EQ(cell(kColUnit, 2), "吨");
    EXPECT_EQ(grid->storedId(kColUnit, 2), "52");
}

// ---------------------------------------------------------------- saving

TEST_F(VoucherLinesTest, ATypedVoucherIsSavedAndReadBack)
{
    setSetting(c, 53, "2009");
    setSetting(c, 54, "1");
    grid->setText(kColExp, 1, "收到客户货款");
    typeAccount(1, "1122");
    bool cancel = false;
    items->setText(kSubColItem, 1, "01");
    lines->subGrid().leaveCell(kSubColItem, 1, kSubColClass, 2, cancel);
    items->setText(kSubColItem, 2, "102");
    lines->subGrid().leaveCell(kSubColItem, 2, kSubColClass, 1, cancel);
    grid->setText(kColDebit, 1, "100.00");
    // Leaving row 1 checks it and moves both items from the sub-grid into the line, where they are
    // kept for saving.
    ASSERT_TRUE(move(kColExp, 2));
    grid->setText(kColExp, 2, "收到客户货款");
    typeAccount(2, "6001", kColCredit);
    grid->setText(kColCredit, 2, "100.00");
    // The cursor is still on the last line when saving, so that line has not been through a change
    // of row.
    grid->setActiveCell(kColCredit, 2);

    // Only the word and the dates are set here; the lines come from the grid, and saveNew puts the
    // new voucher's id into the draft.
    VoucherDraft d;
    d.wordId = 1;
    d.date = QDate(2009, 1, 15);
    d.businessDate = d.date;
    ASSERT_TRUE(lines->saveNew(d)) << hook.texts().join("|").toStdString();
    ASSERT_NE(d.interId, 0);
    // After saving, each row header holds the entry id of its line. The line without items gets
    // detail id 0, while the 1122 line gets one of its own, checked below through the view.
    EXPECT_EQ(grid->storedId(kColRowHeader, 1), "1");
    EXPECT_EQ(grid->storedId(kColRowHeader, 2), "2");
    EXPECT_EQ(cell(kColDetailId, 2), "0");

    const db::Recordset rs =
        c.query("SELECT fEntryId, fAccountId, fJF, fDF, fExp, hsxmName, fdetailid FROM vWVoucher WHERE fInterId = ? "
                "ORDER BY fOrderId",
                {d.interId});
    ASSERT_EQ(rs.count(), 2);
    EXPECT_EQ(rs.toInt64(0, "fAccountId"), kReceivable);
    EXPECT_EQ(rs.toDecimal(0, "fJF"), Decimal(100));
    EXPECT_EQ(rs.text(0, "fExp"), "收到客户货款");
    EXPECT_NE(rs.toInt64(0, "fdetailid"), 0);
    EXPECT_TRUE(rs.text(0, "hsxmName").contains("客户甲"));
    EXPECT_TRUE(rs.text(0, "hsxmName").contains("销售部"));
    EXPECT_EQ(rs.toInt64(1, "fAccountId"), kRevenue);
    EXPECT_EQ(rs.toDecimal(1, "fDF"), Decimal(100));
    EXPECT_EQ(rs.toInt64(1, "fdetailid"), 0);

    // Unbalanced: refused, the cursor on row 1, column 1, the draft a new voucher again.
    grid->setText(kColCredit, 2, "90");
    // A copy with id 0 is tried as a new voucher, so `d` keeps the id of the saved one for the
    // edit further down.
    VoucherDraft again = d;
    again.interId = 0;
    SaveAnswer a;
    EXPECT_FALSE(lines->saveNew(again, nullptr, &a));
    EXPECT_EQ(a.outcome, SaveOutcome::Unbalanced);
    EXPECT_EQ(hook.lastText(), "借贷方金额不相同,数据保存不成功!");
    EXPECT_EQ(grid->activeCol(), kColExp);
    EXPECT_EQ(grid->activeRow(), 1);

    // An edit of the saved voucher over the same lines.
    grid->setText(kColCredit, 2, "100");
    grid->setText(kColExp, 2, "改");
    // `d` still carries the voucher's id, so the change goes to the same voucher: entry 2 is read
    // back under that id with its new explanation.
    ASSERT_TRUE(lines->saveEdited(d)) << hook.texts().join("|").toStdString();
    EXPECT_EQ(scalar(c, "SELECT fExp FROM tblVoucherEntry WHERE fInterId = ? AND fEntryId = 2", {d.interId}), "改");
}
