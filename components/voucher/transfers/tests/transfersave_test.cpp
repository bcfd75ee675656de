// Saving a transfer definition from its editor, headless: the refusals of
// the save command and of the line check (each writing nothing), a new
// definition then updated, the stored form of its lines, the row hand-over
// to the item sub-grid, and a definition typed, saved, listed and generated.
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/transfers/frmautovoucher.h"
#include "components/voucher/transfers/transfergrid.h"
#include "components/voucher/transfers/transfersave.h"
#include "components/voucher/transfers/tests/transfereditor.h"
#include "platform/ui/listgrid.h"

#include <QLineEdit>
#include <QStatusBar>
#include <functional>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// The method of an outgoing line. It is the text the cell holds, and the stored `fType` is
// expected to be the same text.
const QString kOutBalance = QStringLiteral("按比例转出余额");

// Drives the editor without a keyboard. Plain cells are set directly, while accounts and items go
// through the leave handling that resolves them. A test opens the editor into `w`, fills lines
// from the top, types items while their line is current, then saves and compares messages, cursor
// and tables.
class TransferSaveTest : public TransferEditorTest {
public:
    // (public: the case tables' set-up functions take the test)
    using TransferEditorTest::grid;
    using TransferEditorTest::hook;
    using TransferEditorTest::typeAndMove;
    using TransferEditorTest::w;

    // Line `row`: the cursor moved there, the account typed (the cursor back
    // on the explanation of the row), then explanation, side, method and ratio.
    void fill(int row, const QString& account, const QString& side, const QString& method,
              const QString& ratio = "100", const QString& exp = "结转")
    {
        // The cursor goes to the line as a click takes it there.
        if (grid().activeRow() != row) {
            // `move` asks for the row change as a user would, so the line being left is checked
            // and may refuse. An ASSERT here ends only `fill`, not the calling test; the test goes
            // on with the failure recorded.
            ASSERT_TRUE(move(kColAccount, row)) << hook.texts().join('|').toStdString();
        }
        // The cursor must be on the account cell before the text is set, because the `move` below
        // leaves that cell and so resolves the account. The currency comes with it: `fill` sets
        // none, yet the lines save.
        grid().setActiveCell(kColAccount, row);
        grid().setText(kColAccount, row, account);
        ASSERT_TRUE(move(kColExp, row)) << hook.texts().join('|').toStdString();
        // These cells are written past their editors, with no leave handling, so a test can also
        // put in values that only the save will refuse.
        grid().setText(kColExp, row, exp);
        grid().setText(kTColDC, row, side);
        grid().setText(kTColType, row, method);
        grid().setText(kTColRatio, row, ratio);
    }
    // A complete definition of two lines: 1001 out by its balance, 6001 in.
    void complete()
    {
        // Nothing in this definition is refused, so a case that spoils one thing gets exactly the
        // message for that thing. The ratio is 100 on both lines by default.
        w->txtName->setText("期末结转");
        w->txtPeriod->setText("1,2,3");
        fill(1, "1001", "借", kOutBalance);
        fill(2, "6001", "贷", "转入");
    }
    // The items of the sub-grid's rows, typed as codes and resolved.
    void typeItems(const QStringList& codes)
    {
        // Call this only while the cursor is on the line that owns the items: the sub-grid holds
        // the classes of one line at a time, and row k + 1 takes the k-th code.
        ui::EntryGrid& items = *w->fps3;
        ItemSubGrid& sub = w->lines().subGrid();
        for (int k = 0; k < codes.size(); ++k) {
            items.setActiveCell(kSubColItem, k + 1);
            items.setText(kSubColItem, k + 1, codes.at(k));
            bool cancel = false;
            // Leaving the item cell turns the code into the item, "01" becoming 客户甲. The target is
            // the class column of row 1, so no item cell is entered and none is switched back to
            // showing its code.
            sub.leaveCell(kSubColItem, k + 1, kSubColClass, 1, cancel);
            ASSERT_FALSE(cancel) << codes.at(k).toStdString();
        }
    }
    bool save(FormFocus focus = FormFocus::None) { return saveTransferCommand(*w, focus); }
    // A table name cannot be bound as a parameter, so it is put into the text; callers pass
    // literals.
    QString count(const char* table) { return sql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }
    // Gives one string per stored line, in entry order, as number:side:method:items. Side is 1 for
    // 借, -1 for 贷 and 0 for 自动选择. The combination id is reduced to "d" or "0", so a line reads
    // "2:-1:按比例转出余额:d" whatever id it was given.
    QStringList entries(qint32 id)
    {
        QStringList out;
        const db::Recordset rs = c.query("SELECT fEntryId, fDC, fType, fDetailId FROM tblAutoVoucherEntry "
                                         "WHERE fInterId = ? ORDER BY fEntryId",
                                         {id});
        for (int r = 0; r < rs.count(); ++r)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(rs.toInt(r, "fEntryId"))
                       .arg(rs.toInt(r, "fDC"))
                       .arg(rs.text(r, "fType"))
                       .arg(rs.toInt64(r, "fDetailId") == 0 ? "0" : "d");
        return out;
    }
};

} // namespace

// Each case spoils a complete definition in one way and expects a single warning, the cursor on
// the faulty cell where one is named, and an editor that still counts as new.
TEST_F(TransferSaveTest, RefusalsWriteNothing)
{
    // `col` and `row` are checked separately: the case without currency gives -1 and 1, so only
    // the row matters there.
    struct Case {
        const char* name;
        std::function<void(TransferSaveTest&)> change; // on the complete definition
        const char* text;
        int col = -1, row = -1; // the entry grid's cursor afterwards (-1: not checked)
    };
    const Case cases[] = {
        {"row 1 without explanation, the lines complete",
         [](TransferSaveTest& t) { t.grid().setText(kColExp, 1, " "); }, "请录入凭证摘要!"},
        {"a name of blanks", [](TransferSaveTest& t) { t.w->txtName->setText("  "); }, "自动转账凭证名称不能为空!"},
        {"periods of blanks", [](TransferSaveTest& t) { t.w->txtPeriod->setText(" "); }, "转账期间不能为空!"},
        {"no side", [](TransferSaveTest& t) { t.grid().setText(kTColDC, 2, ""); }, "第2行借贷不能空!", kTColDC, 2},
        {"no method", [](TransferSaveTest& t) { t.grid().setText(kTColType, 1, ""); }, "第1行转账方式不能为空!",
         kTColType, 1},
        {"a ratio of 0.00 on the receiving line", [](TransferSaveTest& t) { t.grid().setText(kTColRatio, 2, "0.00"); },
         "第2行转账比例不能或空!", kTColRatio, 2},
        {"an empty ratio", [](TransferSaveTest& t) { t.grid().setText(kTColRatio, 1, ""); }, "第1行转账比例不能或空!",
         kTColRatio, 1},
        // Texts put into cells past their editors (a picked explanation, a
        // built formula) beyond their columns.
        {"an explanation beyond 255 characters",
         [](TransferSaveTest& t) { t.grid().setText(kColExp, 2, QString(256, QChar(0x7ED3))); }, "第2行摘要不能超过255个字符!",
         kColExp, 2},
        {"a formula beyond 60 characters",
         [](TransferSaveTest& t) { t.grid().setText(kTColQtyFormula, 1, QString(61, QLatin1Char('1'))); },
         "第1行公式不能超过60个字符!", kTColQtyFormula, 1},
        {"no line: only an explanation",
         [](TransferSaveTest& t) {
             // Clears the account through the detail id on both lines but leaves the explanations,
             // so the refusal shows that an explanation alone does not make a line.
             for (int row : {1, 2})
                 for (int col = kColAccount; col <= kColDetailId; ++col)
                     t.grid().clearCell(col, row);
         },
         "请录入分录信息!"},
        {"the only inward line by formula", [](TransferSaveTest& t) { t.grid().setText(kTColType, 2, "按公式转入"); },
         "转账方式不能没有转入!"},
        {"two receiving lines", [](TransferSaveTest& t) { t.fill(3, "1002", "借", "转入"); }, "转账方式不能有多个转入!"},
        {"a line without currency", [](TransferSaveTest& t) { t.grid().setText(kColCurrency, 1, ""); },
         "第1行需录入币别!", -1, 1},
        {"a typed account that was not found is not dropped",
         [](TransferSaveTest& t) {
             // Leaving the cell already reports the unknown account. That message is cleared,
             // since the loop requires an empty hook before the save, and the cursor is put on the
             // explanation so that finding it on the account afterwards proves the save moved it.
             t.typeAndMove(kColAccount, 3, "9999", kColExp, 3);
             t.grid().setActiveCell(kColExp, 3);
             t.hook.clear();
         },
         "第3行科目录入错误!", kColAccount, 3},
        {"a typed currency that was not found",
         [](TransferSaveTest& t) {
             // Same steps as for the unknown account: the cell's own message is dropped and the
             // cursor moved off the currency, so both can only come from the save.
             t.typeAndMove(kColCurrency, 1, "XYZ", kColExp, 1);
             t.grid().setActiveCell(kColExp, 1);
             t.hook.clear();
         },
         "第1行币别录入错误!", kColCurrency, 1},
        {"a line whose items were never chosen",
         [](TransferSaveTest& t) {
             t.fill(3, "1122", "借", kOutBalance);
             // The sub-grid gives up the line without its items.
             t.w->lines().subGrid().setVoucherInfo(3, 0);
         },
         "第3行需录入核算项目", -1, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh editor for each case, because a refused one keeps its spoiled cells. The
        // database is shared by the cases, so the zero counts below also cover the earlier ones.
        w = open();
        complete();
        k.change(*this);
        // A message left over from the set-up would be mistaken for the refusal.
        ASSERT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
        EXPECT_FALSE(save());
        ASSERT_EQ(hook.texts(), QStringList{QString::fromUtf8(k.text)});
        EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Warning);
        // Refusals of the save carry the program title; the row hand-over uses the window title
        // instead.
        EXPECT_EQ(hook.messages().at(0).title, state().gTitle);
        if (k.col >= 0) {
            EXPECT_EQ(grid().activeCol(), k.col);
        }
        if (k.row >= 0) {
            EXPECT_EQ(grid().activeRow(), k.row);
        }
        EXPECT_EQ(count("tblAutoVoucher"), "0");
        EXPECT_EQ(count("tblAutoVoucherEntry"), "0");
        // An empty id is what marks the definition as new, so the next attempt must still insert.
        EXPECT_TRUE(w->txtFInterId->text().isEmpty());
        EXPECT_EQ(w->windowTitle(), kTransferNewCaption);
        hook.clear();
        w.reset();
    }
}

// The status text is sampled inside the message callback, the one moment the test can look in
// while the command is running.
TEST_F(TransferSaveTest, TheSavingStatusShowsUntilTheCommandEnds)
{
    w = open();
    complete();
    QStringList shown;
    // The status panel during the save: the success message sees it.
    hook.onMessage([&](const ui::RecordedMessage&) { shown << w->statusText(); });
    // The success message comes before the panel is set back, so the callback records the saving
    // text and the check after the call sees the ready text.
    EXPECT_TRUE(save());
    EXPECT_EQ(shown, QStringList{kSavingStatus});
    EXPECT_EQ(w->statusText(), kReadyStatus);
    // A refusal after the panel was set leaves it ready too.
    shown.clear();
    // The callback is still installed, so the refusal is sampled in the same way. This save would
    // have been an update, the first one having stored the definition.
    grid().setText(kTColDC, 1, "");
    EXPECT_FALSE(save());
    EXPECT_EQ(shown, QStringList{kSavingStatus});
    EXPECT_EQ(w->statusText(), kReadyStatus);
}

TEST_F(TransferSaveTest, ANewDefinitionIsStoredThenUpdated)
{
    // Ids 1, 2 and 7 leave a gap: the new definition is expected to get 8, one above the highest,
    // where counting rows would give 4.
    define(1, {TLine()});
    define(2, {TLine()});
    define(7, {TLine()});
    w = open();
    // The blanks around the name are expected to be trimmed. The quotes in the name, the
    // explanation and the formula must reach the tables unchanged.
    w->txtName->setText(" 期末'结转 ");
    w->txtPeriod->setText("a,13");
    fill(1, "1001", "借", kOutBalance, "100", "结'转");
    fill(2, "1002", "自动选择", kOutBalance, "50");
    fill(3, "6001", "贷", "转入");
    grid().setText(kTColAmountFormula, 1, "=Acct(\"1001\",\"Y\",\"\",0,0,0)'");
    // Row 2 emptied: rows 1 and 3 are the lines.
    ASSERT_TRUE(typeAndMove(kColAccount, 2, "", kColExp, 2));
    // The emptied row 2 is skipped without closing the gap, so the lines are stored under their
    // grid rows, 1 and 3.
    EXPECT_TRUE(save());
    EXPECT_EQ(hook.texts(), QStringList{kTransferSaved});
    EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(w->txtFInterId->text(), "8");
    EXPECT_EQ(w->windowTitle(), kTransferModifyCaption);
    EXPECT_EQ(sql("SELECT fName || '|' || fPeriod || '|' || fKey FROM tblAutoVoucher WHERE fInterId = 8"), "期末'结转|a,13|1");
    EXPECT_EQ(sql("SELECT fExeDate FROM tblAutoVoucher WHERE fInterId = 8"), "NULL");
    EXPECT_EQ(entries(8), QStringList({"1:1:按比例转出余额:0", "3:-1:转入:0"}));
    // Joining with NULL gives NULL in standard SQL, so the trailing "|" also shows that the unused
    // formula is stored as an empty string.
    EXPECT_EQ(sql("SELECT fExp || '|' || fAmountFormula || '|' || fYBAmountFormula FROM tblAutoVoucherEntry "
                  "WHERE fInterId = 8 AND fEntryId = 1"),
              "结'转|=Acct(\"1001\",\"Y\",\"\",0,0,0)'|");
    // After the save each row header holds the entry number its line was stored under.
    EXPECT_EQ(grid().storedId(kColRowHeader, 1), "1");
    EXPECT_EQ(grid().storedId(kColRowHeader, 3), "3");

    // Row 2 deleted: the lines are renumbered; the second save updates.
    hook.clear();
    // Deletion works on the active line. The 转入 line moves up from row 3 to row 2, which is why
    // the side is then set on row 2.
    grid().setActiveCell(kColExp, 2);
    w->menuDeleteEntry();
    grid().setText(kTColDC, 2, "自动选择");
    // Drops whatever the deletion itself reported, so that only the save's message is compared.
    hook.clear();
    EXPECT_TRUE(save());
    EXPECT_EQ(hook.texts(), QStringList{kTransferUpdated});
    // The three definitions from the start plus this one: the second save added no row.
    EXPECT_EQ(count("tblAutoVoucher"), "4");
    EXPECT_EQ(entries(8), QStringList({"1:1:按比例转出余额:0", "2:0:转入:0"}));
    EXPECT_EQ(sql("SELECT fExeDate FROM tblAutoVoucher WHERE fInterId = 8"), "NULL");
}

// The boxes and cells hold what their columns hold, and a definition at
// every one of those lengths is stored whole.
TEST_F(TransferSaveTest, TheBoxesAndCellsHoldTheirColumnsAndADefinitionAtThoseLengthsIsStoredWhole)
{
    w = open();
    complete();
    // The period text is "1," fifty times, 100 characters, the same length as the name.
    const QString name(100, QChar(0x7ED3)), periods = QString("1,").repeated(50), exp(255, QChar(0x8D26));
    w->txtName->clear();
    // `insert` enters text as typing does, so the box's maximum length applies: of 101 characters
    // the last one is dropped.
    w->txtName->insert(name + QStringLiteral("多"));
    w->txtPeriod->clear();
    w->txtPeriod->insert(periods + "3");
    EXPECT_EQ(w->txtName->text(), name);
    EXPECT_EQ(w->txtPeriod->text(), periods);
    EXPECT_EQ(grid().columnType(kColExp).maxLength, 255);
    for (int col : {int(kTColFcFormula), int(kTColQtyFormula), int(kTColAmountFormula)})
        EXPECT_EQ(grid().columnType(col).maxLength, 60) << col;
    // 255 characters here and 60 in the formula are the longest that pass; the refusal cases use
    // 256 and 61.
    grid().setText(kColExp, 1, exp);
    grid().setText(kTColAmountFormula, 1, QString(60, QLatin1Char('7')));
    ASSERT_TRUE(save()) << hook.texts().join('|').toStdString();
    EXPECT_EQ(sql("SELECT fName FROM tblAutoVoucher"), name);
    EXPECT_EQ(sql("SELECT fPeriod FROM tblAutoVoucher"), periods);
    EXPECT_EQ(sql("SELECT fExp FROM tblAutoVoucherEntry WHERE fEntryId = 1"), exp);
    EXPECT_EQ(sql("SELECT fAmountFormula FROM tblAutoVoucherEntry WHERE fEntryId = 1"), QString(60, QLatin1Char('7')));
}

// An update must leave `fExeDate` alone, and must notice that its definition no longer exists
// before it writes lines.
TEST_F(TransferSaveTest, AnUpdateKeepsTheLastRunAndADeletedDefinitionIsNotRewritten)
{
    w = open();
    complete();
    ASSERT_TRUE(save());
    const QDateTime run(QDate(2009, 1, 31), QTime(10, 0));
    // Puts in a run date by hand, as a new definition has none.
    c.execute("UPDATE tblAutoVoucher SET fExeDate = ? WHERE fInterId = 1", {run});
    w->txtName->setText("改名");
    hook.clear();
    EXPECT_TRUE(save());
    EXPECT_EQ(c.query("SELECT fExeDate FROM tblAutoVoucher WHERE fInterId = 1").toDateTime(0, "fExeDate"), run);
    EXPECT_EQ(sql("SELECT fName FROM tblAutoVoucher WHERE fInterId = 1"), "改名");

    // Deleted meanwhile on another desktop: no orphan lines.
    c.execute("DELETE FROM tblAutoVoucherEntry WHERE fInterId = 1");
    c.execute("DELETE FROM tblAutoVoucher WHERE fInterId = 1");
    hook.clear();
    // The editor still holds id 1, so this is an update that finds no row. It must not fall back
    // to inserting, nor leave lines that belong to no definition.
    EXPECT_FALSE(save());
    EXPECT_EQ(hook.texts(), QStringList{kTransferGone});
    EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Warning);
    EXPECT_EQ(count("tblAutoVoucherEntry"), "0");
}

// Two lines with the same customer and department must share one combination id, and the line
// without items keeps 0.
TEST_F(TransferSaveTest, ItemsAreStoredAsOneCombinationPerItemSet)
{
    w = open();
    w->txtName->setText("应收结转");
    w->txtPeriod->setText("1");
    fill(1, "1122", "借", kOutBalance);
    typeItems({"01", "102"});
    fill(2, "1122", "贷", kOutBalance);
    typeItems({"01", "102"});
    fill(3, "6001", "自动选择", "转入");
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    // Taken before the save, because the view may already hold combinations; only the growth by
    // one is checked.
    const QString before = sql("SELECT COUNT(DISTINCT fDetailId) FROM tblItemDetailV");
    EXPECT_TRUE(save(FormFocus::EntryGrid));
    EXPECT_EQ(hook.texts(), QStringList{kTransferSaved});
    EXPECT_EQ(entries(1), QStringList({"1:1:按比例转出余额:d", "2:-1:按比例转出余额:d", "3:0:转入:0"}));
    EXPECT_EQ(sql("SELECT COUNT(DISTINCT fDetailId) FROM tblAutoVoucherEntry WHERE fDetailId <> 0"), "1");
    EXPECT_EQ(sql("SELECT COUNT(DISTINCT fDetailId) FROM tblItemDetailV"), QString::number(before.toInt() + 1));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblItemDetailV v JOIN tblAutoVoucherEntry e ON e.fDetailId = v.fDetailId "
                  "WHERE e.fEntryId = 1 AND ((v.fItemClassId = 1 AND v.fItemId = ?) OR (v.fItemClassId = 5 AND v.fItemId = ?))",
                  {kCustomerA, kSales}),
              "2");
    // Saved from the entry grid: the cursor rests on line 1, the sub-grid shows it.
    EXPECT_EQ(grid().activeRow(), 1);
    EXPECT_EQ(w->fps3->text(kSubColItem, 2), "销售部");
}

TEST_F(TransferSaveTest, TheItemsOfLineOneAreCheckedBeforeTheLines)
{
    // Line 1 lacks an item while the cursor is on line 3: the save's first
    // check (the sub-grid shows line 3) passes; going to line 1 shows it.
    w = open();
    complete();
    fill(3, "1002", "借", kOutBalance);
    fill(1, "1122", "借", kOutBalance);
    typeItems({"01"});
    w->lines().subGrid().storeItems(1);
    grid().setActiveCell(kColExp, 3);
    w->lines().subGrid().setVoucherInfo(0, 3);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    EXPECT_FALSE(save(FormFocus::EntryGrid));
    EXPECT_EQ(hook.texts(), QStringList{"请输入核算项目"});
    EXPECT_EQ(grid().activeRow(), 1);
    EXPECT_EQ(grid().activeCol(), kColExp);
    EXPECT_EQ(w->fps3->activeRow(), 1);
    EXPECT_EQ(w->fps3->activeCol(), kSubColItem);
    EXPECT_EQ(count("tblAutoVoucher"), "0");

    // With line 1 current, the row check refuses first.
    hook.clear();
    EXPECT_FALSE(save(FormFocus::EntryGrid));
    EXPECT_EQ(hook.texts(), QStringList{"请输入核算项目!"});
    EXPECT_TRUE(w->lines().refused());
    EXPECT_EQ(w->fps3->activeRow(), 2);
}

TEST_F(TransferSaveTest, TheRowHandOverRefusesALineWithoutItsItems)
{
    w = open();
    complete();
    fill(3, "1122", "借", kOutBalance);
    typeItems({"01"});
    hook.clear();
    // Two classes, an item for the first only.
    EXPECT_FALSE(move(kColExp, 2));
    EXPECT_EQ(hook.texts(), QStringList{"请输入核算项目!"});
    EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Warning);
    EXPECT_EQ(hook.messages().at(0).title, w->windowTitle());
    EXPECT_EQ(grid().activeRow(), 3);
    EXPECT_EQ(w->fps3->activeRow(), 2);
    EXPECT_EQ(w->fps3->activeCol(), kSubColItem);
    EXPECT_TRUE(w->lines().refused());
    // Nothing was gathered into the line.
    EXPECT_TRUE(lineList(grid(), kColItemIds, 3).isEmpty());

    // A line without account is never checked.
    hook.clear();
    // The flag stays set after a refusal, so it is reset here; otherwise the check at the end of
    // this step would see the earlier one.
    w->lines().clearRefused();
    ASSERT_TRUE(typeAndMove(kColAccount, 3, "", kColExp, 3));
    grid().setActiveCell(kColExp, 4);
    EXPECT_TRUE(move(kColExp, 3));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    EXPECT_FALSE(w->lines().refused());

    // With both items the line is left and keeps them.
    fill(3, "1122", "借", kOutBalance);
    typeItems({"02", "102"});
    EXPECT_TRUE(move(kColExp, 1));
    // The ids are gathered in the order of the sub-grid rows: customer first, then department.
    EXPECT_EQ(lineList(grid(), kColItemIds, 3), QStringList({QString::number(kCustomerB), QString::number(kSales)}));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

// An item cell shows its code while the cursor is in it and its name otherwise. Both ways in are
// tried, moving from another cell and getting the focus.
TEST_F(TransferSaveTest, TheSubGridShowsCodesOnlyInItsItemCells)
{
    w = open();
    fill(1, "1122", "借", kOutBalance);
    typeItems({"01", "102"});
    ui::EntryGrid& items = *w->fps3;
    ItemSubGrid& sub = w->lines().subGrid();
    EXPECT_EQ(items.text(kSubColItem, 1), "客户甲");
    // From column 1 into an item cell: its code.
    bool cancel = false;
    sub.leaveCell(kSubColClass, 1, kSubColItem, 2, cancel);
    EXPECT_EQ(items.text(kSubColItem, 2), "102");
    EXPECT_EQ(items.text(kSubColItem, 1), "客户甲");
    // The focus with column 1 active changes no text.
    items.setText(kSubColItem, 2, "销售部");
    // Row 2 is active but in the class column, so the focus must not turn the name beside it into
    // a code.
    items.setActiveCell(kSubColClass, 2);
    sub.gotFocus();
    EXPECT_EQ(items.text(kSubColItem, 2), "销售部");
    items.setActiveCell(kSubColItem, 2);
    sub.gotFocus();
    EXPECT_EQ(items.text(kSubColItem, 2), "102");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

// Takes one definition the whole way: typed, saved through the menu command, shown in the list,
// and turned into a voucher whose figures are checked.
TEST_F(TransferSaveTest, ATypedDefinitionIsSavedListedAndGenerated)
{
    FrmAutoVoucher list;
    w = open(0, &list);
    w->txtName->setText("结转应收");
    w->txtPeriod->setText("1");
    fill(1, "1122", "贷", kOutBalance, "50", "结转应收");
    typeItems({"01", "102"});
    fill(2, "6001", "自动选择", "转入");
    grid().setFocus();
    w->menuVoucherUpdate();
    ASSERT_EQ(hook.texts(), QStringList{kTransferSaved});
    // The generated id is needed below to give this very combination a balance; 0 would mean the
    // line was stored without items.
    const qint64 detail = sql("SELECT fDetailId FROM tblAutoVoucherEntry WHERE fInterId = 1 AND fEntryId = 1").toLongLong();
    ASSERT_NE(detail, 0);
    // Closing is what makes the list reload, so it comes before the list is read.
    w->close();
    w.reset();
    // The list reloaded when the editor closed.
    ASSERT_EQ(list.vsf1->rows(), 2);
    EXPECT_EQ(list.vsf1->text(1, 2), "结转应收");

    // These figures come to 400, of which the line's ratio of 50 percent transfers 200. If the
    // 1000 without the combination were counted too, the result would be 700.
    balance(kReceivable, "100", "300", "0", detail);
    balance(kReceivable, "1000", "0", "0"); // other items: not transferred
    hook.clear();
    ASSERT_TRUE(generate(1)) << hook.texts().join('|').toStdString();
    const qint64 voucher = lastVoucher();
    // The 贷 line carries the 200. The second line, with its side left to 自动选择, lands on the
    // opposite side with the same amount.
    EXPECT_EQ(lineFigures(voucher, 1), "0/200/200/0");
    EXPECT_EQ(lineFigures(voucher, 2), "200/0/0/0"); // the transfer-in line balances the amounts
    // The voucher line must keep the item combination of the definition line, not just its
    // account.
    EXPECT_EQ(sql("SELECT fDetailId FROM tblVoucherEntry WHERE fInterId = ? AND fEntryId = 1", {voucher}),
              QString::number(detail));
}
