// The template list and the template editor's window, driven as a user
// drives them on a fixture set: the list in both modes with its rights and
// delete, the editor's loading, its accounting items and its commands.
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmsvoucher.h"
#include "components/voucher/templates/frmmsvoucherlist.h"
#include "components/voucher/templates/msvouchergrid.h"
#include "components/voucher/templates/msvoucherstore.h"
#include "components/voucher/templates/tests/msvoucherfixture.h"
#include "components/voucher/tests/masterfixture.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace qz;
using namespace qz::voucher;
using namespace qz::testing;

namespace {

// The text colour a negative amount must take; the loading test compares it with a credit of -7.
const QColor kRed(255, 0, 0);

// The item picker of the basic-information library as these tests answer
// it: it notes the class it was opened for and hands back `number` and `id`
// (an empty number: nothing picked).
struct ItemPick {
    QStringList classes;
    QString number, id;
};
// One object serves the test and the scripted picker. The registry's factory builds the picker, so
// the test never holds the instance and has to script and inspect it through this function. SetUp
// resets it, otherwise a pick or a noted class would carry over into the next test.
ItemPick& itemPick()
{
    static ItemPick p;
    return p;
}

// Takes the place of the registered basic-information component while a test runs. It opens no
// window and returns at once, so a key press that asks for an item is finished when the call comes
// back.
class ScriptedItems final : public entry::basicinfo::clsBasicInfo {
public:
    int init(const QString&, const QString&, const QString&) override { return 0; }
    int mainInterface(short cls, const QString&, const QString&, const QString&, short, const QString& key,
                      const common::ItemFilter&, const common::ItemFilter&) override
    {
        // Calls made under another key are neither noted nor answered with a pick, so `classes`
        // holds just the openings of the item picker.
        if (key != QLatin1String(callerkeys::kBasicInfoItems))
            return 0;
        itemPick().classes << QString::number(cls);
        setFNumber(itemPick().number);
        setFItemId(itemPick().id);
        return 0;
    }
};


// The module state and the component registry are global, so each test starts by resetting the one
// and replacing an entry in the other, and TearDown undoes both. A test stores templates with
// addTemplate or types them in the window from open(), drives the public widgets, then compares
// the grids, the database through value(), and the messages caught by the hook.
class MSVoucherWindowTest : public VoucherSetTest {
protected:
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addLookupFixtureRows(c);
        // Tests count on these two rows: 2 (收款) is the first category and thus the one a new
        // template starts with, and 3 (付款) is the one that shows whether a category was really
        // loaded or kept.
        c.execute("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (2, '收款'), (3, '付款')");
        // The single settlement method, an item of class 6. Tests that look at the settlement list
        // expect this one entry, or this one plus those they add themselves.
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (31, '01', '支票', '支票', '01', 6, 0, 1, 1, 0)");
        c.execute("UPDATE tblAccount SET f2 = 1 WHERE fItemId = ?", {kGoods});
        // Drops the ids, mode and user a previous test left behind. The caption given here is the
        // start of the expected window titles, such as 模式凭证-新增, and user "1" is the one who holds
        // the rights.
        state() = ModuleState();
        state().init(cs, QStringLiteral("模式凭证"), QStringLiteral("1"), QString());
        // The factory has to be read before the next line registers the scripted class; read
        // afterwards, it would be the scripted one and TearDown would put that back.
        itemFactory = common::ComponentRegistry::global().factory(common::classid::kBasicInfo);
        entry::registerClass<entry::basicinfo::clsBasicInfo>([] { return std::make_unique<ScriptedItems>(); });
        itemPick() = ItemPick();
    }
    void TearDown() override
    {
        // An empty factory means nothing was registered before the test, so the entry is removed
        // rather than filled with an empty function.
        if (itemFactory)
            common::ComponentRegistry::global().add(common::classid::kBasicInfo, itemFactory);
        else
            common::ComponentRegistry::global().remove(common::classid::kBasicInfo);
        closeDB();
        state() = ModuleState();
    }

    // Stores a template (header and lines) under the next id.
    qint64 addTemplate(const QString& name, qint64 type, const QVector<MSVoucherLine>& lines, qint64 word = 1)
    {
        MSVoucherRecord r;
        // Ids count up from 1 in each test's fresh set, which is why expectations can name 1, 2
        // and 3 directly. The record goes to the store without passing the editor's checks, so
        // tests can also keep lines with an unknown account or a template with an unknown
        // category.
        r.interId = takeMSVoucherId(c);
        r.name = name;
        r.typeId = type;
        r.wordId = word;
        r.attachments = 2;
        r.lines = lines;
        insertMSVoucher(c, r);
        return r.interId;
    }
    // The editor for template id (0: a new one), shown.
    std::unique_ptr<FrmMSVoucher> open(qint64 id)
    {
        // The editor learns its template from the shared state, so the id must be set before the
        // window is constructed. Loading puts it back to 0, as the loading test checks.
        state().gInterId = qint32(id);
        auto w = std::make_unique<FrmMSVoucher>();
        w->show();
        // Typing and F7 depend on keyboard focus, which Qt gives to a widget only in an active
        // window, so the window is awaited and activated here. The check is an EXPECT because
        // gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        return w;
    }
    // Results come back as text, so counts are compared with strings such as "3".
    QString value(const QString& sql, const QVariantList& params = {}) { return scalar(c, sql, params); }
    static QString rows(const ui::ListGrid& g)
    {
        // Row 0 is the header and is skipped. Each row gives id, name and category, for example
        // 1:甲:收款, with the id coming from the hidden column 0. ListGrid takes the row first, while
        // EntryGrid below takes the column first.
        QStringList out;
        for (int r = 1; r < g.rows(); ++r)
            out << g.text(r, 0) + ":" + g.text(r, 1) + ":" + g.text(r, 2);
        return out.join('|');
    }
    // The five lists of a line of the editor's grid.
    static QString lists(const ui::EntryGrid& g, int row)
    {
        // The five columns lie side by side and are joined in the order class names, class ids,
        // item ids, item codes, item names. Within each list a class keeps its position:
        // 客户,部门|1,5|,3|,102|,销售部 has no item for class 1 and item 3 for class 5. A line without
        // classes gives four bare separators.
        QStringList out;
        for (int c = kColClassNames; c <= kColItemTexts; ++c)
            out << g.text(c, row);
        return out.join('|');
    }
    // The cursor moved to a cell as a click moves it, a code typed into the
    // cell, then the cursor moved on.
    static bool typeAndMove(ui::EntryGrid& g, int col, int row, const QString& code, int toCol, int toRow)
    {
        // False means either that the cursor could not enter the cell or that it could not leave
        // it. Setting the text checks nothing by itself; the code is looked up on the way out, so
        // a refused code shows up as a failed second move.
        if (!g.moveActiveCell(col, row))
            return false;
        g.setText(col, row, code);
        return g.moveActiveCell(toCol, toRow);
    }

    // Catches the message boxes so that no test waits for a user. A question without a scripted
    // answer goes ahead as if confirmed, which the delete tests rely on; a No has to be scripted
    // before the command.
    ui::MessageHook hook;
    common::ComponentFactory itemFactory;
};

// ------------------------------------------------------------------ the list

TEST_F(MSVoucherWindowTest, AnEmptyListShowsTheHeaderAndItsRowCommandsDoNothing)
{
    // Mode 0 is maintenance and mode 1 is the picker; with no row to act on, both must behave
    // alike.
    for (short mode : {0, 1}) {
        state().gParamCall = mode;
        FrmMSVoucherList w;
        EXPECT_EQ(w.windowTitle(), "模式凭证");
        EXPECT_EQ(w.vsf1->rows(), 1);
        EXPECT_EQ(w.vsf1->text(0, 1), "名称");
        EXPECT_EQ(w.vsf1->text(0, 2), "类别");
        EXPECT_TRUE(w.vsf1->colHidden(0));
        bool editor = false;
        onModal<FrmMSVoucher>([](FrmMSVoucher&) {}, &editor);
        w.cmdXPOK_Click();
        w.cmd_Click(1);
        w.cmd_Click(2);
        // Lets pending events run before the flag is read, so an editor that opened late would
        // still be noticed.
        QTest::qWait(20);
        EXPECT_FALSE(editor);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(state().gInterId, 0);
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    }
}

TEST_F(MSVoucherWindowTest, TheListNamesEachTemplateWithItsCategory)
{
    addTemplate("收款模板", 2, {templateLine(1, kCash, 100, 0)});
    addTemplate("无类别", 99, {}); // its category was deleted
    addTemplate("付款模板", 3, {templateLine(1, kRevenue, 0, 5)});
    FrmMSVoucherList w;
    // The second template points to category 99, which has no row. It must stay in the list with
    // an empty category, so a query that drops templates without a matching category would fail
    // here.
    EXPECT_EQ(rows(*w.vsf1), "1:收款模板:收款|2:无类别:|3:付款模板:付款");
}

TEST_F(MSVoucherWindowTest, ThePickerHandsBackTheChosenTemplateOnlyOnOK)
{
    addTemplate("甲", 2, {templateLine(1, kCash, 100, 0)});
    const qint64 second = addTemplate("乙", 2, {templateLine(1, kCash, 100, 0)});

    // Maintenance: OK leaves the window open and hands nothing back.
    state().gParamCall = 0;
    {
        FrmMSVoucherList w;
        w.show();
        // Row 0 is the header, so row 2 is the second template.
        w.vsf1->setRow(2);
        w.cmdXPOK_Click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(state().gInterId, 0);
    }
    // Picker: OK hands back the row's id and closes; close and the close box hand back 0.
    state().gParamCall = 1;
    {
        FrmMSVoucherList w;
        w.show();
        w.vsf1->setRow(2);
        w.cmdXPOK_Click();
        EXPECT_EQ(state().gInterId, second);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.isVisible());
    }
    for (bool box : {false, true}) {
        // The picker run above left the second template's id in the state. Without this reset the
        // check for 0 would fail even if closing handed back nothing.
        state().gInterId = 0;
        FrmMSVoucherList w;
        w.show();
        // Row 1 is selected on purpose: if closing handed back the selection, the state would read
        // 1 instead of 0.
        w.vsf1->setRow(1);
        if (box)
            w.close();
        else
            w.cmdXPClose->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(state().gInterId, 0);
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MSVoucherWindowTest, DeleteAsksItsRightAndQuestionThenRemovesHeaderAndLines)
{
    addTemplate("甲", 2, {templateLine(1, kCash, 100, 0)});
    const qint64 second = addTemplate("乙", 2, {templateLine(1, kCash, 100, 0), templateLine(2, kRevenue, 0, 100)});
    addTemplate("丙", 3, {templateLine(1, kCash, 1, 0)});
    FrmMSVoucherList w;
    w.vsf1->setRow(2);

    // Without right F03: no question, nothing deleted.
    state().gLoginUserId = QStringLiteral("999");
    w.cmd_Click(2);
    EXPECT_TRUE(hook.messages().isEmpty());
    state().gLoginUserId = QStringLiteral("1");

    // No to the question: nothing.
    hook.script(ui::Answer::No);
    w.cmd_Click(2);
    EXPECT_EQ(hook.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher"), "3");

    // A database error: its description with the warning icon, nothing deleted.
    hook.clear();
    // With the table of lines out of reach, the delete fails after the question has been
    // confirmed. The header must still be there afterwards, so header and lines have to go
    // together or not at all, whichever is deleted first. The two messages are the question and
    // the error.
    c.execute("ALTER TABLE tblModuleVoucherEntry RENAME TO tblModuleVoucherEntryAside");
    w.cmd_Click(2);
    c.execute("ALTER TABLE tblModuleVoucherEntryAside RENAME TO tblModuleVoucherEntry");
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher"), "3");
    // Three templates and the header row: the list keeps the row when the delete fails.
    EXPECT_EQ(w.vsf1->rows(), 4);
    EXPECT_EQ(state().gInterId, 0);

    // Yes: header and lines go, the row goes without a reload.
    hook.clear();
    // Changes the first name behind the list's back. The list must go on showing 甲 after the
    // delete; 改名 would mean it had read the table again.
    c.execute("UPDATE tblModuleVoucher SET fName = '改名' WHERE fInterId = 1");
    w.cmd_Click(2);
    EXPECT_EQ(hook.texts(), (QStringList{"确定要删除吗?", "删除成功!"}));
    EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Question);
    EXPECT_EQ(hook.messages().at(1).icon, ui::Icon::Information);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher WHERE fInterId = ?", {second}), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry WHERE fInterId = ?", {second}), "0");
    // The three templates had 1, 2 and 1 lines; without the two of the deleted one, 2 remain.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry"), "2");
    EXPECT_EQ(rows(*w.vsf1), "1:甲:收款|3:丙:付款");
    EXPECT_EQ(state().gInterId, 0);
}

TEST_F(MSVoucherWindowTest, TheEditorOpensForNewAndModifyAndItsClosingReloadsTheList)
{
    addTemplate("甲", 2, {templateLine(1, kCash, 100, 0)});
    addTemplate("乙", 3, {templateLine(1, kCash, 100, 0)});
    FrmMSVoucherList w;
    w.show();
    w.vsf1->setRow(2);

    QString caption, name;
    bool shown = false;
    // The handler runs while the editor is open. It reads the name first and then changes it in
    // the database, so the editor shows 乙 while 乙改 can reach the list only by a reload after
    // closing.
    onModal<FrmMSVoucher>(
        [&](FrmMSVoucher& e) {
            caption = e.windowTitle();
            name = e.txtInfo->text();
            c.execute("UPDATE tblModuleVoucher SET fName = '乙改' WHERE fInterId = 2");
        },
        &shown);
    w.cmd_Click(1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "模式凭证-修改");
    EXPECT_EQ(name, "乙");
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_EQ(rows(*w.vsf1), "1:甲:收款|2:乙改:付款");
    // The reload must put the cursor back on the row it was on.
    EXPECT_EQ(w.vsf1->row(), 2);

    onModal<FrmMSVoucher>([&](FrmMSVoucher& e) { caption = e.windowTitle(); }, &shown);
    w.cmd_Click(0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "模式凭证-新增");
    EXPECT_EQ(state().gInterId, 0);

    // Without F01 or F02 nothing opens.
    state().gLoginUserId = QStringLiteral("999");
    for (int button : {0, 1}) {
        // The flag is still true from the editors opened above, so the check below depends on
        // onModal clearing it when it is armed.
        onModal<FrmMSVoucher>([](FrmMSVoucher&) {}, &shown);
        w.cmd_Click(button);
        QTest::qWait(20);
        EXPECT_FALSE(shown) << button;
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

// ------------------------------------------------------------------ loading

TEST_F(MSVoucherWindowTest, ANewTemplateTakesTheDefaultWordAndTheFirstCategory)
{
    c.execute("UPDATE tblVoucherKey SET fStandard = 0");
    auto w = open(0);
    EXPECT_EQ(w->windowTitle(), "模式凭证-新增");
    EXPECT_TRUE(w->txtFInterId->text().isEmpty());
    EXPECT_EQ(w->fps1->rowCount(), 10);
    EXPECT_EQ(w->pc3->currentText(), "收款");
    EXPECT_EQ(w->pc1->count(), 1);
    // The settlement list has its entry but nothing selected, unlike the word and the category,
    // which start with a choice.
    EXPECT_EQ(w->pc1->currentIndex(), -1);
    const QString first = w->pc0->itemText(0);
    EXPECT_EQ(w->pc0->currentIndex(), 0) << "no default word: the first";

    // Two words marked: the later one.
    c.execute("UPDATE tblVoucherKey SET fStandard = 1");
    // The new editor is built and shown before the assignment destroys the old one, so for a
    // moment two editors exist. This works because each loads its own data when it is opened.
    w = open(0);
    EXPECT_EQ(w->pc0->currentIndex(), w->pc0->count() - 1);
    // No category: nothing selected.
    c.execute("DELETE FROM tblModuleVoucherType");
    w = open(0);
    EXPECT_EQ(w->pc3->count(), 0);
    EXPECT_EQ(w->pc3->currentIndex(), -1);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherWindowTest, LoadingFillsOneGridLinePerTemplateLine)
{
    QVector<MSVoucherLine> three{templateLine(1, kCash, 100, 0), templateLine(2, kRevenue, 0, 100), templateLine(3, kCash, 5, 0)};
    // Word 2 and category 3 differ from the first entries, so the checks below cannot pass on a
    // new template's defaults.
    const qint64 small = addTemplate("三行", 3, three, 2);
    QVector<MSVoucherLine> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << templateLine(i, kCash, i, 0);
    const qint64 big = addTemplate("十二行", 2, twelve);

    auto w = open(small);
    EXPECT_EQ(w->windowTitle(), "模式凭证-修改");
    EXPECT_EQ(w->txtFInterId->text(), QString::number(small));
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_EQ(w->txtInfo->text(), "三行");
    EXPECT_EQ(w->txt1->text(), "2");
    EXPECT_EQ(w->pc3->currentText(), "付款");
    EXPECT_EQ(w->pc0->currentData().toString(), "2");
    // Ten rows are the minimum: three lines leave seven empty ones, while the twelve lines further
    // down make the grid grow to twelve.
    EXPECT_EQ(w->fps1->rowCount(), 10);
    EXPECT_EQ(w->fps1->text(kColExp, 3), "摘要3");
    // Unused rows must be empty in both layers, the visible text and the id stored behind it,
    // since a leftover id would not be seen on screen. Column 0, the row header, is included.
    for (int row = 4; row <= 10; ++row)
        for (int col = 0; col <= kVoucherGridColumns; ++col)
            EXPECT_TRUE(w->fps1->text(col, row).isEmpty() && w->fps1->storedId(col, row).isEmpty()) << row;

    w = open(big);
    EXPECT_EQ(w->fps1->rowCount(), 12);
    // Line i was stored with debit i, so 12 in row 12 shows that the last line landed in its own
    // row.
    EXPECT_EQ(w->fps1->value(kColDebit, 12), Decimal(12));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherWindowTest, EachLineShowsItsCellsAndTheLocksOfItsAccount)
{
    MSVoucherLine cash = templateLine(1, kCash, 100, 0);
    cash.rate = Decimal();
    // There is no account 9999. The line must still load and keep its id, so that opening a
    // template does not lose the reference.
    MSVoucherLine missing = templateLine(2, 9999, 0, -7);
    MSVoucherLine foreign = templateLine(3, kForeign, 0, 20);
    foreign.currencyId = 2;
    MSVoucherLine dollars = templateLine(4, kDollars, 30, 0);
    MSVoucherLine goods = templateLine(5, kGoods, 40, 0);
    goods.unitId = 51;
    goods.price = Decimal(4);
    goods.qty = Decimal(10);
    const qint64 id = addTemplate("锁", 2, {cash, missing, foreign, dollars, goods});
    auto w = open(id);
    ui::EntryGrid& g = *w->fps1;

    // Zeros: price, quantity, debit and credit empty; the rate shows 0.
    EXPECT_EQ(g.text(kColAccount, 1), "1001--现金");
    EXPECT_EQ(g.storedCode(kColAccount, 1), "1001");
    EXPECT_EQ(g.text(kColCurrency, 1), "人民币");
    EXPECT_EQ(g.storedCode(kColCurrency, 1), "RMB");
    EXPECT_EQ(g.value(kColRate, 1), Decimal());
    // The text is checked beside the value to tell a shown 0 from an empty cell.
    EXPECT_FALSE(g.text(kColRate, 1).isEmpty());
    for (int col : {kColPrice, kColQty, kColCredit})
        EXPECT_TRUE(g.text(col, 1).isEmpty()) << col;
    EXPECT_EQ(g.storedId(kColRowHeader, 1), "1");
    EXPECT_EQ(g.text(kColDetailId, 1), "0");
    EXPECT_EQ(g.text(kColDC, 1), "1");
    // A missing account: "--", its id kept, no code.
    EXPECT_EQ(g.text(kColAccount, 2), "--");
    EXPECT_EQ(g.storedId(kColAccount, 2), "9999");
    EXPECT_TRUE(g.storedCode(kColAccount, 2).isEmpty());
    EXPECT_EQ(g.value(kColCredit, 2), Decimal(-7));
    EXPECT_EQ(g.textColor(kColCredit, 2), kRed);
    // Quantity account.
    EXPECT_EQ(g.text(kColUnit, 5), "千克");
    EXPECT_EQ(g.storedCode(kColUnit, 5), "KG");
    EXPECT_EQ(g.value(kColQty, 5), Decimal(10));
    EXPECT_EQ(g.text(kColUnitGroup, 5), "50");

    // Locked cells of columns 3 to 8, line by line.
    const struct {
        int row;
        const char* locks; // columns 3..8, 1 locked
    } cases[] = {{1, "111111"}, {2, "000111"}, {3, "000111"}, {4, "110111"}, {5, "111000"}};
    for (const auto& k : cases) {
        QString locks;
        for (int col = kColCurrency; col <= kColQty; ++col)
            locks += g.isLocked(col, k.row) ? '1' : '0';
        EXPECT_EQ(locks, k.locks) << k.row;
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherWindowTest, LineOnesSettlementAndItemsShowUnderTheGrid)
{
    MSVoucherLine bank = templateLine(1, kBank, 100, 0);
    bank.settleId = 31;
    bank.settleNo = QStringLiteral("X-7");
    MSVoucherLine receivable =
        templateLine(1, kReceivable, 0, 100, 1, {"客户,部门", "1,5", ",3", ",102", ",销售部"});
    const qint64 banked = addTemplate("银行", 2, {bank, templateLine(2, kRevenue, 0, 100)});
    const qint64 items = addTemplate("项目", 2, {receivable, templateLine(2, kCash, 100, 0)});

    auto w = open(banked);
    EXPECT_EQ(w->pc1->currentText(), "支票");
    EXPECT_EQ(w->txt1_1->text(), "X-7");
    EXPECT_TRUE(w->pc1->isEnabled());
    EXPECT_TRUE(w->txt1_1->isEnabled());

    w = open(items);
    // The settlement fields belong to the bank line's kind of account; for the receivable line
    // they are disabled.
    EXPECT_FALSE(w->pc1->isEnabled());
    EXPECT_FALSE(w->txt1_1->isEnabled());
    ui::EntryGrid& s = *w->fps3;
    EXPECT_EQ(s.text(kSubColClass, 1), "客户");
    EXPECT_EQ(s.text(kSubColClass, 2), "部门");
    EXPECT_TRUE(s.text(kSubColItem, 1).isEmpty());
    EXPECT_EQ(s.text(kSubColItem, 2), "销售部");
    EXPECT_EQ(s.storedCode(kSubColItem, 2), "102");
    EXPECT_EQ(s.storedId(kSubColItem, 2), "3");
}

TEST_F(MSVoucherWindowTest, ListsOutOfStepAreReadAgainFromTheirIds)
{
    // The class name and the item name hold commas, so the stored lists are
    // longer than the line has classes.
    c.execute("UPDATE tblItemClass SET fItemName = '客户,供应商' WHERE fItemClassId = 1");
    c.execute("UPDATE tblItem SET fName = '甲,有限公司' WHERE fItemId = ?", {kCustomerA});
    // Splitting at commas gives three class names for the two ids 1 and 5, and three item names
    // where the id list "1," gives two places. Ids and codes hold no commas here, so the id lists
    // still fit and the names are looked up from them.
    MSVoucherLine l = templateLine(1, kReceivable, 10, 0, 1, {"客户,供应商,部门", "1,5", "1,", "01,", "甲,有限公司,"});
    const qint64 id = addTemplate("逗号", 2, {l});
    auto w = open(id);
    EXPECT_EQ(w->fps3->text(kSubColClass, 1), "客户,供应商");
    EXPECT_EQ(w->fps3->text(kSubColClass, 2), "部门");
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "甲,有限公司");
    EXPECT_EQ(w->fps3->storedId(kSubColItem, 1), QString::number(kCustomerA));
    EXPECT_TRUE(w->fps3->text(kSubColItem, 2).isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(MSVoucherWindowTest, ElevenSettlementMethodsDropDownEightRows)
{
    // Adds ten methods numbered 02 to 11 to the fixture's 01, which makes eleven.
    for (int i = 2; i <= 11; ++i)
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, 6, 0, 1, 1, 0)",
                  {100 + i, QString::asprintf("%02d", i), QStringLiteral("方式%1").arg(i),
                   QStringLiteral("方式%1").arg(i), QString::asprintf("%02d", i)});
    // A locked item, with 1 in fIsLock: the list must leave it out, so the count stays 11 instead
    // of 12.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
              "fIsDetail, fDepth, fIsLock) VALUES (200, '99', '停用', '停用', '99', 6, 0, 1, 1, 1)");
    auto w = open(0);
    EXPECT_EQ(w->pc1->count(), 11);
    EXPECT_EQ(w->pc1->itemText(0), "支票");
    EXPECT_EQ(w->pc1->maxVisibleItems(), 8);
    // The limit of eight also holds for the short lists, which have fewer entries than that.
    for (QComboBox* box : {w->pc0, w->pc3})
        EXPECT_EQ(box->maxVisibleItems(), 8);
}

TEST_F(MSVoucherWindowTest, ANullWordOrCategoryLoadsWithNothingSelected)
{
    const qint64 id = addTemplate("空", 2, {templateLine(1, kCash, 1, 0)});
    // An existing template without word or category must not fall back on the defaults a new one
    // gets; saving it would then store a choice nobody made.
    c.execute("UPDATE tblModuleVoucher SET fVoucherKey = NULL, fTypeId = NULL");
    auto w = open(id);
    EXPECT_EQ(w->pc0->currentIndex(), -1);
    EXPECT_EQ(w->pc3->currentIndex(), -1);
    EXPECT_EQ(w->fps1->text(kColAccount, 1), "1001--现金");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

// ------------------------------------------------------------------ the item sub-grid

TEST_F(MSVoucherWindowTest, TheItemsOfALineAreTypedPickedAndKeptWithTheirLine)
{
    auto w = open(0);
    ui::EntryGrid& g = *w->fps1;
    ui::EntryGrid& s = *w->fps3;
    g.setFocus();
    ASSERT_TRUE(typeAndMove(g, kColAccount, 1, "1122", kColExp, 1)) << hook.texts().join('|').toStdString();
    // The account brings its two classes at once, while the three item lists stay empty until an
    // item is entered.
    EXPECT_EQ(lists(g, 1), "客户,部门|1,5|||");

    // An item for the second class only.
    s.setFocus();
    ASSERT_TRUE(typeAndMove(s, kSubColItem, 2, "102", kSubColClass, 1));
    EXPECT_EQ(s.text(kSubColItem, 2), "销售部");
    g.setFocus();
    ASSERT_TRUE(typeAndMove(g, kColAccount, 2, "1001", kColExp, 2)) << hook.texts().join('|').toStdString();
    EXPECT_EQ(lists(g, 1), "客户,部门|1,5|,3|,102|,销售部");
    // Back on line 1: row 1 empty, row 2 shows the item.
    ASSERT_TRUE(g.moveActiveCell(kColExp, 1));
    EXPECT_TRUE(s.text(kSubColItem, 1).isEmpty());
    EXPECT_EQ(s.text(kSubColItem, 2), "销售部");
    // From a line to itself: nothing moves.
    s.setText(kSubColItem, 1, "不存");
    w->editor().subGrid().setVoucherInfo(1, 1);
    EXPECT_EQ(s.text(kSubColItem, 1), "不存");
    EXPECT_EQ(lists(g, 1), "客户,部门|1,5|,3|,102|,销售部");
    // Clears the text again, since the next pass through this cell would otherwise look it up as a
    // code.
    s.setText(kSubColItem, 1, QString());

    // F7 in column 1 of a class row picks for that class; the pick shows the
    // code, leaving the cell its name.
    itemPick() = ItemPick{{}, "01", QString::number(kCustomerA)};
    s.setFocus();
    s.setActiveCell(kSubColClass, 1);
    QTest::keyClick(static_cast<QWidget*>(s.view()), Qt::Key_F7);
    EXPECT_EQ(itemPick().classes, QStringList{"1"});
    EXPECT_EQ(s.text(kSubColItem, 1), "01");
    // The picked code turns into the item's name only when the cursor enters the cell and leaves
    // it again, just as after typing: 01 becomes 客户甲.
    s.setActiveCell(kSubColItem, 1);
    ASSERT_TRUE(s.moveActiveCell(kSubColItem, 2));
    EXPECT_EQ(s.text(kSubColItem, 1), "客户甲");
    // Emptying a cell removes its item.
    s.setText(kSubColItem, 2, QString());
    ASSERT_TRUE(s.moveActiveCell(kSubColClass, 1));
    EXPECT_TRUE(s.storedId(kSubColItem, 2).isEmpty());
    EXPECT_TRUE(s.storedCode(kSubColItem, 2).isEmpty());

    // A wrong code: the message, then silence, then the message again.
    hook.clear();
    // All three attempts are refused and keep the cursor in the cell, but only two of them show a
    // message. A refusal without a message is therefore still a refusal.
    EXPECT_FALSE(typeAndMove(s, kSubColItem, 2, "ZZ", kSubColClass, 1));
    EXPECT_FALSE(typeAndMove(s, kSubColItem, 2, "zz", kSubColClass, 1));
    EXPECT_FALSE(typeAndMove(s, kSubColItem, 2, "ZZ", kSubColClass, 1));
    EXPECT_EQ(hook.texts(), (QStringList{"数据录入错误!", "数据录入错误!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
}

// ------------------------------------------------------------------ commands

TEST_F(MSVoucherWindowTest, TheFirstSaveStoresTheSecondUpdatesTheSameTemplate)
{
    auto w = open(0);
    ui::EntryGrid& g = *w->fps1;
    w->txtInfo->setText("收款模板");
    g.setFocus();
    ASSERT_TRUE(typeAndMove(g, kColAccount, 1, "1001", kColDebit, 1));
    g.setText(kColDebit, 1, "100");
    ASSERT_TRUE(typeAndMove(g, kColAccount, 2, "6001", kColCredit, 2));
    g.setText(kColCredit, 2, "100");
    // Drops whatever entering the lines may have reported, so that the list below holds the save's
    // own message alone.
    hook.clear();
    w->menuItem("MenuVoucherUpdate")->trigger();
    EXPECT_EQ(hook.texts(), QStringList{"模式凭证保存成功!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(w->windowTitle(), "模式凭证-修改");
    EXPECT_EQ(w->txtFInterId->text(), "1");
    // The last template id is kept in tblMaxNum under the name tblModuleVoucherType. Code that
    // looks for the counter must use that name, not the name of the table the templates are stored
    // in.
    EXPECT_EQ(value("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblModuleVoucherType'"), "1");
    EXPECT_EQ(w->statusText(), "就绪：");
    // The test chose no category; 2 is the one preselected for a new template.
    EXPECT_EQ(value("SELECT fTypeId FROM tblModuleVoucher WHERE fInterId = 1"), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry WHERE fInterId = 1"), "2");

    hook.clear();
    w->txtInfo->setText("收款模板二");
    // The first save went through the menu and this one through the toolbar. The id field filled
    // by the first save stays at 1, and the count of one template shows that a row was updated and
    // none added.
    w->toolbar2ButtonClick("Save");
    EXPECT_EQ(hook.texts(), QStringList{"模式凭证修改成功!"});
    EXPECT_EQ(w->txtFInterId->text(), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucher"), "1");
    EXPECT_EQ(value("SELECT fName FROM tblModuleVoucher WHERE fInterId = 1"), "收款模板二");
}

TEST_F(MSVoucherWindowTest, SavingOnLineThreeStoresEachLineWithItsItems)
{
    auto w = open(0);
    ui::EntryGrid& g = *w->fps1;
    ui::EntryGrid& s = *w->fps3;
    w->txtInfo->setText("项目");
    g.setFocus();
    ASSERT_TRUE(typeAndMove(g, kColAccount, 1, "1122", kColExp, 1));
    s.setFocus();
    ASSERT_TRUE(typeAndMove(s, kSubColItem, 1, "01", kSubColClass, 1));
    g.setFocus();
    ASSERT_TRUE(typeAndMove(g, kColAccount, 2, "1001", kColExp, 2));
    ASSERT_TRUE(typeAndMove(g, kColAccount, 3, "1122", kColExp, 3));
    s.setFocus();
    ASSERT_TRUE(typeAndMove(s, kSubColItem, 2, "102", kSubColClass, 1));
    g.setFocus();
    g.setActiveCell(kColExp, 3);
    hook.clear();
    w->menuVoucherUpdate();
    ASSERT_EQ(hook.texts(), QStringList{"模式凭证保存成功!"});
    EXPECT_EQ(value("SELECT f3 || '|' || f4 || '|' || f5 FROM tblModuleVoucherEntry WHERE fEntryId = 1"),
              "1,|01,|客户甲,");
    EXPECT_EQ(value("SELECT f3 || '|' || f4 || '|' || f5 FROM tblModuleVoucherEntry WHERE fEntryId = 3"),
              ",3|,102|,销售部");
    // A lone separator means that both columns hold empty strings. In SQL a NULL on either side
    // would make the whole result NULL, so this also checks that a line without classes is not
    // stored with NULLs.
    EXPECT_EQ(value("SELECT f1 || '|' || f2 FROM tblModuleVoucherEntry WHERE fEntryId = 2"), "|");
}

TEST_F(MSVoucherWindowTest, TheSaveRefusesWhatIsMissingAndEndsReady)
{
    struct Case {
        const char* what;
        std::function<void(FrmMSVoucher&)> change;
        const char* message;
    } cases[] = {
        {"blank name", [](FrmMSVoucher& w) { w.txtInfo->setText("   "); }, "请录入名称！"},
        {"no category", [](FrmMSVoucher& w) { w.pc3->setCurrentIndex(-1); }, "请选择类别"},
        {"no line",
         [](FrmMSVoucher& w) {
             w.fps1->setText(kColAccount, 1, " ");
             w.fps1->setText(kColAccount, 2, "");
         },
         "请录入分录信息!"},
        {"every line deleted",
         [](FrmMSVoucher& w) {
             w.fps1->setActiveCell(kColExp, 1);
             // Each delete moves the next line up under the cursor, so the two lines take two
             // rounds. The loop ends only because the delete question is confirmed by default; a
             // scripted No would leave the account in place.
             while (!w.fps1->text(kColAccount, 1).isEmpty())
                 w.menuDeleteEntry();
         },
         "请录入分录信息!"},
        {"no unit", [](FrmMSVoucher& w) { w.fps1->setText(kColUnit, 1, ""); }, "计量单位不能为空"},
        {"no currency", [](FrmMSVoucher& w) { w.fps1->setText(kColCurrency, 1, ""); }, "币别不能为空"},
    };
    MSVoucherLine goods = templateLine(1, kGoods, 40, 0);
    goods.unitId = 51;
    const qint64 id = addTemplate("缺", 2, {goods, templateLine(2, kRevenue, 0, 40)});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from the same stored template, which works because no refused save may
        // change the tables; the counts at the end of the loop check this.
        auto w = open(id);
        w->txtInfo->setText("缺");
        k.change(*w);
        hook.clear();
        w->menuVoucherUpdate();
        const QStringList texts = hook.texts();
        ASSERT_FALSE(texts.isEmpty());
        // Only the last message is compared, since the change itself may have asked something
        // first, as deleting the lines does.
        EXPECT_EQ(texts.last(), k.message);
        EXPECT_FALSE(texts.contains("模式凭证修改成功!"));
        EXPECT_EQ(w->statusText(), "就绪：");
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblModuleVoucherEntry"), "2");
        EXPECT_EQ(value("SELECT fName FROM tblModuleVoucher"), "缺");
    }
}

TEST_F(MSVoucherWindowTest, InsertAndDeleteKeepEveryOtherLinesItems)
{
    MSVoucherLine first = templateLine(1, kReceivable, 10, 0, 1, {"客户,部门", "1,5", "1,", "01,", "客户甲,"});
    MSVoucherLine third = templateLine(3, kReceivable, 0, 10, 1, {"客户,部门", "1,5", ",3", ",102", ",销售部"});
    const qint64 id = addTemplate("插删", 2, {first, templateLine(2, kCash, 5, 0), third});
    auto w = open(id);
    ui::EntryGrid& g = *w->fps1;
    g.setFocus();
    ASSERT_TRUE(g.moveActiveCell(kColExp, 2));

    hook.clear();
    w->menuInsertEntry();
    EXPECT_EQ(hook.texts(), QStringList{"确定要新增吗?"});
    EXPECT_EQ(g.rowCount(), 11);
    EXPECT_EQ(g.activeRow(), 2);
    EXPECT_TRUE(g.text(kColAccount, 2).isEmpty());
    EXPECT_EQ(g.text(kColAccount, 3), "1001--现金");
    EXPECT_EQ(lists(g, 1), "客户,部门|1,5|1,|01,|客户甲,");
    EXPECT_EQ(lists(g, 4), "客户,部门|1,5|,3|,102|,销售部");
    // The cursor is now on the new line, so the sub-grid must not go on showing the classes of
    // another one.
    EXPECT_TRUE(w->fps3->text(kSubColClass, 1).isEmpty());

    // No to the question: nothing.
    hook.script(ui::Answer::No);
    w->menuDeleteEntry();
    EXPECT_EQ(g.rowCount(), 11);

    // The first line goes; the sub-grid shows the line that moved up.
    ASSERT_TRUE(g.moveActiveCell(kColAccount, 1));
    const int rowsBefore = g.rowCount();
    hook.clear();
    w->menuDeleteEntry();
    EXPECT_EQ(hook.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(g.rowCount(), rowsBefore - 1);
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_EQ(g.activeCol(), kColAccount);
    EXPECT_TRUE(g.text(kColAccount, 1).isEmpty());
    EXPECT_TRUE(w->fps3->text(kSubColClass, 1).isEmpty());
    EXPECT_EQ(lists(g, 3), "客户,部门|1,5|,3|,102|,销售部");
    // Once more: the cash line moves under the cursor, the items stay with line 3's.
    w->menuDeleteEntry();
    EXPECT_EQ(g.storedCode(kColAccount, 1), "1001");
    EXPECT_EQ(g.text(kColAccount, 1), "1001"); // the cursor's code column shows the code
    ASSERT_TRUE(g.moveActiveCell(kColExp, 2));
    EXPECT_EQ(w->fps3->text(kSubColItem, 2), "销售部");
    EXPECT_EQ(lists(g, 2), "客户,部门|1,5|,3|,102|,销售部");
}

TEST_F(MSVoucherWindowTest, NewEmptiesTheTemplateAndTheInertButtonsChangeNothing)
{
    const qint64 id = addTemplate("旧", 3, {templateLine(1, kReceivable, 10, 0, 1, {"客户,部门", "1,5", "1,", "01,", "客户甲,"})});
    auto w = open(id);
    ui::EntryGrid& g = *w->fps1;

    const QString before = lists(g, 1) + g.text(kColAccount, 1);
    // None of these keys may change the template, not even Delete, and an empty key must be
    // accepted quietly too.
    for (const char* key : {"UpdateSeOutStock", "Delete", "Refresh", "Filter", "Check", "Preview", "Print",
                            "Calculate", "First", "Back", "Next", "End", "Foreign", "CashFlow", ""})
        w->toolbar2ButtonClick(QString::fromLatin1(key));
    EXPECT_EQ(lists(g, 1) + g.text(kColAccount, 1), before);
    EXPECT_EQ(w->windowTitle(), "模式凭证-修改");
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w->buttonAt(1)->data().toString(), "New");
    EXPECT_EQ(w->buttonAt(26)->data().toString(), "Exit");

    w->txt1->setText("5");
    w->toolbar2ButtonClick("New");
    EXPECT_EQ(w->windowTitle(), "模式凭证-新增");
    EXPECT_TRUE(w->txtFInterId->text().isEmpty());
    EXPECT_TRUE(w->txtInfo->text().isEmpty());
    EXPECT_TRUE(g.text(kColAccount, 1).isEmpty());
    EXPECT_TRUE(g.storedId(kColAccount, 1).isEmpty());
    EXPECT_TRUE(lists(g, 1) == "||||");
    EXPECT_TRUE(w->fps3->text(kSubColClass, 1).isEmpty());
    // New keeps the category and the number of attachments. 付款 is not the first category, so
    // seeing it here rules out that the list was merely set back to its default. The id, name,
    // lines and items are emptied.
    EXPECT_EQ(w->pc3->currentText(), "付款");
    EXPECT_EQ(w->txt1->text(), "5");
    EXPECT_TRUE(hook.messages().isEmpty());

    // The attachments take digits only.
    w->txt1->clear();
    w->txt1->setFocus();
    // The letter, the sign and the point are rejected one by one as they are typed, which leaves
    // 12.
    QTest::keyClicks(w->txt1, "1a-2.");
    EXPECT_EQ(w->txt1->text(), "12");

    // Closing asks nothing.
    w->menuItem("MenuFileExit")->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(hook.messages().isEmpty());
}

} // namespace
