// The opening-balance window and what stands behind it: the parent sums of
// its model, the save of the currency shown, the trial-balance message, the
// window's states and questions, and clsInit's entry methods.
#include "components/voucher/opening/accountinit.h"
#include "components/voucher/opening/clsinit.h"
#include "components/voucher/opening/frmhsxmkminit.h"
#include "components/voucher/opening/frmkminit.h"
#include "components/voucher/opening/kminitmodel.h"
#include "components/voucher/tests/openingfixture.h"
#include "common/callerkeys.h"
#include "platform/office/gridexport.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::voucher;
using namespace qz::fixture::opening;
using qz::testing::OpeningSetTest;
using qz::testing::onNextModal;
using qz::testing::typeInto;

namespace {

// ------------------------------------------------------------ the model

AccountInitRow account(qint64 id, qint64 parent, bool detail, int dc)
{
    // Builds the smallest row the model needs. The code is just the id as text, and the figures
    // keep their defaults until a test sets them, so each test shows the numbers it depends on.
    AccountInitRow a;
    a.accountId = id;
    a.parentId = parent;
    a.detail = detail;
    a.dc = dc;
    a.code = QString::number(id);
    return a;
}

TEST(KMInitModelTest, ParentsSumTheirDirectChildrenByDirectionThroughThreeLevels)
{
    // 1 P (debit) - 2 A (debit), 3 Q (credit) - 4 B (credit), 5 C (debit); 6 D (credit) under P.
    KMInitModel m;
    // Grid rows count from 1 in this order, while the vector counts from 0: rows[0] is account 10
    // in row 1 and rows[2] is account 12 in row 3. Parents stand before their children, and
    // parentRow answers with a grid row, not an account id.
    QVector<AccountInitRow> rows{account(10, 0, false, 1), account(11, 10, true, 1), account(12, 10, false, -1),
                                 account(13, 12, true, -1), account(14, 12, true, 1), account(15, 10, true, -1)};
    rows[0].figures[database::kQty] = Decimal(7); // a parent's quantity is its own figure
    rows[2].figures[database::kAmount] = Decimal(999); // a stored parent sum gives way to the children's
    m.load(rows);
    EXPECT_EQ(m.parentRow(4), 3);
    EXPECT_EQ(m.parentRow(3), 1);
    EXPECT_EQ(m.parentRow(1), 0);
    // The stored 999 is gone straight after load. Both children of row 3 are still empty, so its
    // sum starts at 0 rather than at what the row brought along.
    EXPECT_TRUE(m.figure(3, 12).isZero());

    constexpr int opening = 12, ytdDebit = 5, quantity = 9;
    // The answer lists the cells that changed, as column and row, from the typed cell upwards. The
    // window can repaint just these, so the order and the absence of other cells are part of the
    // check.
    EXPECT_EQ(m.setFigure(2, opening, Decimal(100)), (QVector<KMInitModel::Cell>{{opening, 2}, {opening, 1}}));
    m.setFigure(4, opening, Decimal(50));
    m.setFigure(5, opening, Decimal(20));
    const QVector<KMInitModel::Cell> changed = m.setFigure(6, opening, Decimal(30));
    // Row 6 hangs directly under row 1, so row 3 is not in the list although it is a parent too.
    EXPECT_EQ(changed, (QVector<KMInitModel::Cell>{{opening, 6}, {opening, 1}}));
    // Row 3 is a credit account: B counts as +50 and the debit account C as -20, which gives 30.
    EXPECT_EQ(m.figure(3, opening), Decimal(30));       // 50 - 20: C has the other direction
    // Directions are compared one level at a time. A gives +100, and the credit accounts Q and D
    // take off 30 each. Q enters with its own sum of 30, not with the figures of its children.
    EXPECT_EQ(m.figure(1, opening), Decimal(40));       // 100 - 30 - 30
    // Year-to-date figures ignore direction: row 3 becomes 5 + 1 = 6, and row 1 becomes 10 + 6 + 2
    // = 18. A sign applied here as in the opening column would give 4 and 4 instead.
    for (auto [row, v] : std::initializer_list<std::pair<int, int>>{{2, 10}, {4, 5}, {5, 1}, {6, 2}})
        m.setFigure(row, ytdDebit, Decimal(v));
    EXPECT_EQ(m.figure(3, ytdDebit), Decimal(6));       // turnovers simply add
    EXPECT_EQ(m.figure(1, ytdDebit), Decimal(18));

    // A parent's sum cells take nothing; its quantities are not summed.
    EXPECT_TRUE(m.setFigure(1, opening, Decimal(5)).isEmpty());
    // The child's quantity of 3 must not reach the parent, which still shows the 7 it was loaded
    // with.
    m.setFigure(2, quantity, Decimal(3));
    EXPECT_EQ(m.figure(1, quantity), Decimal(7));

    // An unchanged sum stops the walk up.
    m.setFigure(4, opening, Decimal(60));
    // B at 60 first moves row 3 to 40 and row 1 to 30. C at 30 then brings them back to 30 and 40,
    // so the final check on row 1 expects the same 40 as before.
    m.setFigure(5, opening, Decimal(30));
    // Setting A to the 100 it already holds changes no cell, so the answer is empty.
    EXPECT_EQ(m.setFigure(2, opening, Decimal(100)), QVector<KMInitModel::Cell>{});
    EXPECT_EQ(m.figure(1, opening), Decimal(40));

    // Parents are handed over for saving as well, in row order and with the computed sum: account
    // 10 goes out with 40. A parent left out here would have no stored row after a save.
    const QVector<AccountFigures> saved = m.rowsToSave();
    ASSERT_EQ(saved.size(), 6);
    EXPECT_EQ(saved[0].accountId, 10);
    EXPECT_EQ(saved[0].figures[database::kAmount], Decimal(40));
}

TEST(KMInitModelTest, ASumBeyondAFiguresRangeChangesNothing)
{
    // Two children of 9 * 10^12 (within range) cannot sum into their parent.
    constexpr int opening = 12;
    // Each child fits on its own, but 9 + 9 = 18 * 10^12 does not fit. The overflow therefore
    // arises in the parent, after the typed figure itself has been accepted.
    const Decimal big(9000000000000LL);
    KMInitModel m;
    m.load({account(1, 0, false, 1), account(2, 1, true, 1), account(3, 1, true, 1)});
    m.setFigure(2, opening, big);
    // The parent's new sum has to be known to fit before the child is written. Otherwise row 3
    // would keep a figure that its parent does not contain.
    EXPECT_THROW(m.setFigure(3, opening, big), DecimalOverflow);
    EXPECT_TRUE(m.figure(3, opening).isZero());
    EXPECT_EQ(m.figure(1, opening), big);
    // The first figure (5) would fit and only the second overflows. This catches a setFigures that
    // writes figure by figure and stops halfway, leaving the 5 behind.
    InitFigures f{};
    f[database::kYBAmount1] = Decimal(5);
    f[database::kAmount] = big;
    EXPECT_THROW(m.setFigures(3, f), DecimalOverflow);
    EXPECT_TRUE(m.figure(3, opening).isZero());
    EXPECT_EQ(m.figure(1, opening), big);
    for (int col = KMInitModel::kFirstFigureColumn; col <= KMInitModel::kLastFigureColumn; ++col)
        EXPECT_TRUE(m.figure(3, col).isZero()) << col; // all figures or none

    QVector<AccountInitRow> rows{account(1, 0, false, 1), account(2, 1, true, 1), account(3, 1, true, 1)};
    rows[1].figures[database::kAmount] = big;
    rows[2].figures[database::kAmount] = big;
    // Loading computes the same sums, so two stored figures that are each valid can still make the
    // load itself throw. Callers must expect the exception from load as well as from typing.
    EXPECT_THROW(m.load(rows), DecimalOverflow);
}

TEST(KMInitModelTest, FirstChildOfTheOtherDirectionEntersNegative)
{
    KMInitModel m;
    // The parent is a debit account and its first child a credit account. A sum that started from
    // the first child's figure without looking at its sign would give +30.
    m.load({account(1, 0, false, 1), account(2, 1, true, -1), account(3, 1, true, 1)});
    m.setFigure(2, 11, Decimal(30));
    EXPECT_EQ(m.figure(1, 11), Decimal(-30));
    m.setFigure(3, 11, Decimal(100));
    // The second child has the parent's direction: -30 + 100 = 70.
    EXPECT_EQ(m.figure(1, 11), Decimal(70));
    // The totals of the item-level window: every figure at once.
    InitFigures f{};
    f[database::kAmount] = Decimal(8);
    f[database::kYBAmount1] = Decimal(2);
    // setFigures replaces the whole set of the row. Column 11 held 100 and is zero in f, so it is
    // cleared, while columns 12 and 4 take 8 and 2 and pass them on to the parent.
    m.setFigures(3, f);
    EXPECT_EQ(m.figure(1, 12), Decimal(8));
    EXPECT_EQ(m.figure(1, 4), Decimal(2));
    EXPECT_TRUE(m.figure(3, 11).isZero());
}

// ------------------------------------------------------------ the trial-balance text

TEST(TrialBalanceTextTest, LinesAsTheMessageShowsThem)
{
    // No sums at all is a different case from sums that are zero. The first says that there is no
    // data, while the second is reported as balanced.
    EXPECT_EQ(trialBalanceText(std::nullopt), "科目初始值中无数据！");
    database::TrialSums zero;
    EXPECT_EQ(trialBalanceText(zero), "试算平衡结果如下：\n综合本位币余额借方：0.00\n综合本位币余额贷方：0.00\n"
                                      "综合本位币本年累计借方：0.00\n综合本位币本年累计贷方：0.00\n试算平衡！");
    // Each pair is checked as debit minus credit: 1000 - 800 = 200 and 50 - 80 = -30. The second
    // difference keeps its minus sign.
    database::TrialSums off{Decimal(1000), Decimal(800), Decimal(50), Decimal(80)};
    EXPECT_EQ(trialBalanceText(off), "试算平衡结果如下：\n综合本位币余额借方：1000.00\n综合本位币余额贷方：800.00\n"
                                     "综合本位币本年累计借方：50.00\n综合本位币本年累计贷方：80.00\n"
                                     "试算不平衡！，其中余额差额：200.00\n本年累计借贷方差额：-30.00");
}

// ------------------------------------------------------------ saving

class OpeningSaveTest : public OpeningSetTest {};

TEST_F(OpeningSaveTest, SaveReplacesTheOwnRowsOfTheCurrencyOnlyAndRollsBackWhole)
{
    // The arguments after the account are the currency and the detail id, where 0 marks the
    // account's own row. The first two rows differ from the saved set in just one of these keys
    // and must survive the save.
    putInit(c, kCash, 2, 0, {{database::kAmount, 5}});        // another currency
    putInit(c, kReceivable, 1, 3, {{database::kAmount, 9}});  // a row kept per item
    putInit(c, kCash, 1, 0, {{database::kAmount, 1}, {database::kQty, 4}});
    // Braces with no figures give an account whose figures are all zero. Such a row is still
    // written, so the account has a row after the save.
    AccountFigures cash{kCash, {}};
    cash.figures[database::kAmount] = Decimal::parse("12.34").value();
    AccountFigures empty{kBank, {}};
    saveAccountInit(c, 1, {cash, empty});
    // One value must come back for this key: 12.34 in place of the old 1. The old row has to be
    // removed or overwritten, not joined by a second one.
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ? AND fCurrencyId = 1 AND fDetailId = 0",
                      {kCash}),
              Decimal::parse("12.34").value());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit WHERE fAccountId = ? AND fQty = 0 AND fAmount2 = 0 "
                     "AND fSYAmount1 = 0",
                     {kBank}),
              "1"); // empty figures are stored as 0
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ? AND fCurrencyId = 2", {kCash}), Decimal(5));
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fDetailId = 3"), Decimal(9));

    // A row the server refuses: the rows before it are rolled back.
    refuseAmount666();
    // The good row stands before the refused one on purpose. Its 50 has already been sent when 666
    // fails, so finding 12.34 afterwards shows that both the removal of the old row and the new
    // insert were undone.
    cash.figures[database::kAmount] = Decimal(50);
    AccountFigures bad{kCapital, {}};
    bad.figures[database::kAmount] = Decimal(666);
    EXPECT_THROW(saveAccountInit(c, 1, {cash, bad}), db::DbError);
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ? AND fCurrencyId = 1", {kCash}),
              Decimal::parse("12.34").value());
    // The refused account had no row before and has none now.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit WHERE fAccountId = ?", {kCapital}), "0");
}

// ------------------------------------------------------------ the window

class FrmKMInitTest : public OpeningSetTest {
protected:
    // The grid row of an account; 0 when not listed.
    static int rowOf(const FrmKMInit& w, qint64 account)
    {
        // Asks the model rather than the grid, since the model knows the account ids. Both use the
        // same row numbers from 1, so the result can be used as a grid row.
        for (int r = 1; r <= w.model().rowCount(); ++r)
            if (w.model().row(r).accountId == account)
                return r;
        return 0;
    }
    static QStringList codes(const FrmKMInit& w)
    {
        QStringList out;
        // Reads the cells of the grid, so it checks what the user sees and not just what the model
        // holds.
        for (int r = 1; r <= w.fps1->rowCount(); ++r)
            out << w.fps1->text(kminit::kCode, r);
        return out;
    }
    static QList<int> shownFigureColumns(const FrmKMInit& w)
    {
        QList<int> out;
        // Covers columns 3 to 14, the ones that come and go with period, account and currency.
        // Columns 16 to 21 are checked separately where it matters.
        for (int col = 3; col <= 14; ++col)
            if (!w.fps1->isColumnHidden(col))
                out << col;
        return out;
    }
    // Built with the fixture and so before any window of the test body. Messages raised while
    // FrmKMInit is being constructed are recorded too.
    ui::MessageHook hook;
};

TEST_F(FrmKMInitTest, OpensOnTheBaseCurrencyWithParentsSummedAndTheStartPeriod)
{
    // The child has 300 while its parent's stored row says 1. The window must show the parent with
    // 300, yet keep the parent's stored quantity of 2, which is not summed.
    putInit(c, kBankRmb, 1, 0, {{database::kAmount, 300}, {database::kAmount1, 40}});
    putInit(c, kBank, 1, 0, {{database::kAmount, 1}, {database::kQty, 2}}); // stale parent sum
    putInit(c, kPayableB, 1, 0, {{database::kAmount, 200}});
    FrmKMInit w;
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w.windowTitle(), "科目初始数据");
    EXPECT_EQ(w.lblPeriod->text(), "启用期间： 2009 年第 1 期");
    QStringList entries;
    for (int i = 0; i < w.PC->count(); ++i)
        entries << w.PC->itemText(i);
    EXPECT_EQ(entries, QStringList({"人民币", "美元", "综合本位币"}));
    EXPECT_EQ(w.PC->maxVisibleItems(), 8);
    // The currency shown is also kept in the shared state: 1 for the base currency here, 2 for the
    // dollar and 0 for the composite view.
    EXPECT_EQ(state().gInitCurrencyId, 1);
    EXPECT_EQ(state().gStartPeriod, 1);
    // Twelve accounts are listed. The save test below counts twelve stored rows for the same
    // chart.
    EXPECT_EQ(codes(w), QStringList({"1001", "1002", "1002.01", "1122", "1403", "1601", "1601.01", "2202", "2202.02",
                                     "4001", "6001", "7001"}));
    EXPECT_TRUE(w.tbSave->isEnabled());
    // Computing parent sums that differ from the stored ones does not count as a change, so
    // opening and closing the window asks nothing.
    EXPECT_FALSE(w.isModified());
    EXPECT_FALSE(w.MenuSaveData->isVisible());
    EXPECT_EQ(w.MenuClose->shortcut(), QKeySequence("Ctrl+X"));

    const int bank = rowOf(w, kBank);
    EXPECT_EQ(w.fps1->text(12, bank), "300.00"); // the child's sum, not the stored 1
    EXPECT_EQ(w.fps1->text(9, bank), "2");       // a parent's quantity as stored (no decimals: setting 63 missing)
    EXPECT_EQ(w.fps1->text(12, rowOf(w, kPayable)), "200.00");
    EXPECT_EQ(w.fps1->text(12, rowOf(w, kCash)), ""); // 0 shows empty
    EXPECT_EQ(w.fps1->text(10, rowOf(w, kPayable)), "贷方");
    // The code cell carries the account id next to its text, so a row can be traced to its account
    // without looking up the code.
    EXPECT_EQ(w.fps1->storedId(kminit::kCode, bank), QString::number(kBank));

    // Locks: parents and accounts with items take no typing; their item button does.
    const int rec = rowOf(w, kReceivable);
    // A figure typed into a parent would be overwritten by the sum of its children. On an account
    // with items the figure comes from the item-level window, so its cells are closed but its
    // button stays open.
    EXPECT_FALSE(w.fps1->isEditable(12, bank));
    EXPECT_FALSE(w.fps1->isEditable(12, rec));
    EXPECT_TRUE(w.fps1->isEditable(12, rowOf(w, kBankRmb)));
    EXPECT_FALSE(w.fps1->isEditable(10, rowOf(w, kBankRmb)));
    EXPECT_EQ(w.fps1->cellType(kminit::kItems, rec).kind, ui::CellKind::Button);
    EXPECT_FALSE(w.fps1->isLocked(kminit::kItems, rec));
    EXPECT_TRUE(w.fps1->isLocked(kminit::kItems, bank));
    EXPECT_EQ(w.fps1->lockColor(), QColor(244, 244, 217));
    // Start period 1: no year-to-date columns; the hidden columns stay hidden.
    EXPECT_EQ(shownFigureColumns(w), QList<int>({9, 10, 11, 12, 13, 14}));
    for (int col = 16; col <= 21; ++col)
        EXPECT_TRUE(w.fps1->isColumnHidden(col)) << col;
}

TEST_F(FrmKMInitTest, TypedFiguresKeepTheParentsAndASaveStoresEveryRow)
{
    // Has to come before the window is built. Column 5, typed into below, is a year-to-date
    // column, and those are hidden when the start period is 1.
    open(4);
    FrmKMInit w;
    w.show();
    const int icbc = rowOf(w, kBankRmb), bank = rowOf(w, kBank), payB = rowOf(w, kPayableB), pay = rowOf(w, kPayable);
    // Two columns of the same account are typed so that each is seen to reach the parent on its
    // own: 100 in column 12 and 10 in column 5.
    typeInto(*w.fps1, 12, icbc, "100");
    typeInto(*w.fps1, 5, icbc, "10");
    typeInto(*w.fps1, 12, payB, "30");
    EXPECT_TRUE(w.isModified());
    EXPECT_EQ(w.fps1->text(12, bank), "100.00");
    EXPECT_EQ(w.fps1->text(5, bank), "10.00");
    EXPECT_EQ(w.fps1->text(12, pay), "30.00");

    EXPECT_TRUE(w.saveCommand());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_FALSE(w.isModified());
    // After a save the cursor stands on the first row, wherever the user was typing.
    EXPECT_EQ(w.fps1->activeRow(), 1);
    // One row per listed account, parents with their sums, empty figures as 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit WHERE fCurrencyId = 1 AND fDetailId = 0"), "12");
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ?", {kBank}), Decimal(100));
    EXPECT_EQ(decimal("SELECT fAmount1 FROM tblAccountInit WHERE fAccountId = ?", {kBank}), Decimal(10));
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ?", {kPayable}), Decimal(30));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit WHERE fAccountId = ? AND fAmount = 0", {kCash}), "1");

    // Saving with nothing typed writes the same rows again.
    hook.clear();
    // Still twelve rows and not twenty-four: a second save replaces the first one instead of
    // adding to it.
    EXPECT_TRUE(w.saveCommand());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountInit"), "12");
}

TEST_F(FrmKMInitTest, ColumnsFollowTheRowEnteredAndTheCompositeSet)
{
    open(4);
    FrmKMInit w;
    w.show();
    const QList<int> all{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(shownFigureColumns(w), all);
    // The cell is set first so that the following move is a real change of row, which is what
    // makes the window choose the columns again.
    w.fps1->setActiveCell(12, rowOf(w, kCash));
    ASSERT_TRUE(w.fps1->moveActiveCell(12, rowOf(w, kMaterial))); // base only, quantities, no profit and loss
    // Columns 4, 7 and 11 hold figures in the original currency and drop out for an account kept
    // in the base currency alone. Columns 13 and 14 belong to profit-and-loss accounts.
    EXPECT_EQ(shownFigureColumns(w), QList<int>({3, 5, 6, 8, 9, 10, 12}));
    ASSERT_TRUE(w.fps1->moveActiveCell(12, rowOf(w, kRevenue)));
    // Revenue keeps no quantities, so 3, 6 and 9 go and 13 and 14 appear.
    EXPECT_EQ(shownFigureColumns(w), QList<int>({5, 8, 10, 12, 13, 14}));
    ASSERT_TRUE(w.fps1->moveActiveCell(13, rowOf(w, kRevenue))); // same row: nothing changes
    EXPECT_EQ(shownFigureColumns(w), QList<int>({5, 8, 10, 12, 13, 14}));

    // The dollar: an account tied to it and one kept in all currencies show
    // their dollar figures.
    w.PC->setCurrentIndex(1);
    EXPECT_EQ(state().gInitCurrencyId, 2);
    w.fps1->setActiveCell(12, 1);
    ASSERT_TRUE(w.fps1->moveActiveCell(12, rowOf(w, kBankUsd)));
    // In the dollar the original-currency columns 4, 7 and 11 come back next to the base-currency
    // ones.
    EXPECT_EQ(shownFigureColumns(w), QList<int>({4, 5, 7, 8, 10, 11, 12}));
    ASSERT_TRUE(w.fps1->moveActiveCell(12, rowOf(w, kReceivable)));
    EXPECT_EQ(shownFigureColumns(w), QList<int>({4, 5, 7, 8, 10, 11, 12}));

    // Composite: read-only, no save, its own column set on every move.
    w.PC->setCurrentIndex(2);
    EXPECT_EQ(state().gInitCurrencyId, 0);
    EXPECT_TRUE(w.fps1->isReadOnly());
    EXPECT_FALSE(w.tbSave->isEnabled());
    // The command refuses by itself too, so a shortcut or a direct call cannot store composite
    // figures even though the button is already disabled. It does so without a message.
    EXPECT_FALSE(w.saveCommand());
    // The composite view has no original-currency columns and shows quantities and profit and loss
    // together. Its set does not depend on the row, as the move to the revenue account below
    // confirms.
    EXPECT_EQ(shownFigureColumns(w), QList<int>({3, 5, 6, 8, 9, 10, 12, 13, 14}));
    w.fps1->setActiveCell(12, 1);
    ASSERT_TRUE(w.fps1->moveActiveCell(12, rowOf(w, kRevenue)));
    EXPECT_EQ(shownFigureColumns(w), QList<int>({3, 5, 6, 8, 9, 10, 12, 13, 14}));
    EXPECT_FALSE(w.fps1->isEditable(12, rowOf(w, kCash)));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmKMInitTest, AnEndedInitialisationLeavesEveryViewReadOnlyAndAsksNothing)
{
    // Set before the window is built, because the window is expected to be read-only from the
    // moment it opens.
    setSetting(database::sysinfo::kInitFinished, "1");
    FrmKMInit w;
    w.show();
    EXPECT_TRUE(w.isInitialised());
    EXPECT_TRUE(w.fps1->isReadOnly());
    EXPECT_FALSE(w.tbSave->isEnabled());
    // Switching to another currency and back goes through the code that enables saving for a
    // normal currency. It must not do so here, in either direction.
    w.PC->setCurrentIndex(1);
    EXPECT_FALSE(w.tbSave->isEnabled());
    EXPECT_TRUE(w.fps1->isReadOnly());
    w.PC->setCurrentIndex(0);
    EXPECT_FALSE(w.tbSave->isEnabled());
    EXPECT_TRUE(w.queryClose());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmKMInitTest, UnsavedFiguresAskOnSwitchAndCloseAndAFailedSaveKeepsTheWindow)
{
    putInit(c, kCash, 1, 0, {{database::kAmount, 1}});
    FrmKMInit w;
    w.show();
    const int cash = rowOf(w, kCash);
    // No: the typed figure is dropped with the switch.
    typeInto(*w.fps1, 12, cash, "7");
    // The answer is queued before the action that asks, since the question is put and answered
    // inside the switch.
    hook.script(ui::Answer::No);
    w.PC->setCurrentIndex(1);
    EXPECT_EQ(hook.texts(), QStringList({"当前数据已经修改，是否保存？"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_FALSE(w.isModified());
    w.PC->setCurrentIndex(0);
    // Coming back shows the stored 1.00 and not the dropped 7, so the figures are read again on a
    // switch.
    EXPECT_EQ(w.fps1->text(12, cash), "1.00");

    // A save that fails from the question keeps the currency, the figures
    // and the window.
    refuseAmount666();
    // 666 is the amount that the fixture makes the server refuse, so the window accepts the figure
    // and the failure comes from the save.
    typeInto(*w.fps1, 12, cash, "666");
    hook.clear();
    hook.script(ui::Answer::Yes);
    w.PC->setCurrentIndex(1);
    // First the question, then the error. The combo box has already moved when the question is
    // asked, so after the failure the window has to set it back to index 0 and keep the currency
    // id in step.
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(w.PC->currentIndex(), 0);
    EXPECT_EQ(state().gInitCurrencyId, 1);
    EXPECT_EQ(w.fps1->text(12, cash), "666.00");
    EXPECT_TRUE(w.isModified());
    hook.clear();
    hook.script(ui::Answer::Yes);
    EXPECT_FALSE(w.queryClose());
    // The ordinary way of closing the dialog has to pass the same check as queryClose. Without
    // that, Esc would throw the unsaved figures away.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ?", {kCash}), Decimal(1));

    // Yes with a save that works: saved, then closed.
    typeInto(*w.fps1, 12, cash, "8");
    hook.clear();
    hook.script(ui::Answer::Yes);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(hook.texts(), QStringList({"当前数据已经修改，是否保存？", "数据保存成功!"}));
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ?", {kCash}), Decimal(8));
}

TEST_F(FrmKMInitTest, AFailedLoadLeavesNothingOfTheOtherCurrencyToSave)
{
    FrmKMInit w;
    // Makes sure that there is something to lose. With an empty grid at the start, the zero row
    // counts below would prove nothing.
    ASSERT_GT(w.fps1->rowCount(), 0);
    // The connection is closed first so that the switch has to open one with the spoiled string.
    // The good string is put back right afterwards for the rest of the test.
    state().closeDB();
    const QString good = state().gConnectionString;
    state().gConnectionString = cs + QStringLiteral("x");
    w.PC->setCurrentIndex(1);
    state().gConnectionString = good;
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
    // The currency id has already moved to 2 although nothing was loaded. Rows of the first
    // currency left in the model could then be saved under the second one, which is why grid and
    // model must both be empty.
    EXPECT_EQ(state().gInitCurrencyId, 2);
    EXPECT_EQ(w.fps1->rowCount(), 0);
    EXPECT_EQ(w.model().rowCount(), 0);
}

TEST_F(FrmKMInitTest, TrialBalanceAndExportWorkInEveryState)
{
    putInit(c, kCash, 1, 0, {{database::kAmount, 1000}, {database::kAmount1, 50}});
    putInit(c, kPayableB, 1, 0, {{database::kAmount, 800}, {database::kAmount2, 80}});
    setSetting(database::sysinfo::kInitFinished, "1");
    FrmKMInit w;
    // The hardest state for both commands: initialisation ended and the read-only composite view
    // shown. Neither of them writes, so both must still work.
    w.PC->setCurrentIndex(2);
    w.tbPH->trigger();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
    EXPECT_TRUE(hook.lastText().endsWith("试算不平衡！，其中余额差额：200.00\n本年累计借贷方差额：-30.00"));

    QTemporaryDir dir;
    const QString file = dir.filePath("期初.xlsx");
    {
        // An empty file name stands for a cancelled dialog. The block ends this hook before the
        // next one is installed.
        office::SaveDialogHook cancel([] { return QString(); });
        w.MenuExport->trigger();
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    office::SaveDialogHook save([&] { return file; });
    w.MenuExport->trigger();
    EXPECT_GT(QFileInfo(file).size(), 0);
    // The one message is still the trial balance from above.
    EXPECT_EQ(hook.messages().size(), 1); // the export says nothing
}

TEST_F(FrmKMInitTest, ItemTotalsReachTheRowAndItsParentsAndAskToBeSaved)
{
    // Item accounts under a parent: put kReceivable's row under a parent by
    // giving the chart a parent 11 for it.
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fGroupId, fDC, fIsLock, "
              "fCurrencyId, fDetailId) VALUES (2100, '11', '应收款项', 1, 0, 2100, 101, 1, 0, 1, 0)");
    // The chart is changed before the window opens, because the window reads the accounts when it
    // loads. The account now hangs under 2100, so a total from the item window has a parent to
    // climb to.
    c.execute("UPDATE tblAccount SET fNumber = '11.22', fParentId = 2100 WHERE fItemId = ?", {kReceivable});
    FrmKMInit w;
    w.show();
    const int rec = rowOf(w, kReceivable), parent = rowOf(w, 2100);
    // rowOf answers 0 for an account that is not listed, so both rows are checked before they are
    // used as grid rows.
    ASSERT_GT(rec, 0);
    ASSERT_GT(parent, 0);

    // The item button opens the item-level window on the account; its save
    // sends the totals back.
    bool opened = false;
    // Registered before the button is pressed, because the modal window keeps the call below from
    // returning until it is closed. A failed ASSERT_NE leaves just this lambda, and the check on
    // opened then reports it.
    onNextModal([&](QWidget* m) {
        auto* item = qobject_cast<FrmHSXMKMInit*>(m);
        ASSERT_NE(item, nullptr);
        opened = true;
        EXPECT_EQ(item->windowTitle(), "核算项目初始余额录入 科目:11.22(应收账款)");
        // The account and its row are handed to the item window through the shared state. They are
        // set while it is open and back at 0 once it has closed.
        EXPECT_EQ(state().gInitAccountId, kReceivable);
        EXPECT_EQ(state().gInitRow, rec);
        item->fps1->setStoredId(1, 1, QString::number(kCustomerA));
        item->fps1->setStoredId(2, 1, QString::number(kSales));
        item->fps1->setText(item->figureColumn(10), 1, "120");
        item->fps1->setActiveCell(item->figureColumn(10), 1);
        // The save sends the total back and the window stays open, so it has to be closed
        // separately.
        EXPECT_TRUE(item->cmdXPOK_Click());
        item->reject();
    });
    emit w.fps1->buttonClicked(kminit::kItems, rec);
    EXPECT_TRUE(opened);
    EXPECT_EQ(state().gInitAccountId, 0);
    EXPECT_EQ(state().gInitRow, 0);
    EXPECT_EQ(w.fps1->text(12, rec), "120.00");
    EXPECT_EQ(w.fps1->text(12, parent), "120.00");
    // The item window has stored the account's own total but not the new sum of its parent. The
    // main window therefore counts as changed until it is saved itself.
    EXPECT_TRUE(w.isModified());
    // The account's own row came from the item-level save; the parent's comes with this save.
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = ? AND fDetailId = 0", {kReceivable}),
              Decimal(120));
    hook.clear();
    hook.script(ui::Answer::Yes);
    EXPECT_TRUE(w.queryClose());
    EXPECT_EQ(hook.texts(), QStringList({"当前数据已经修改，是否保存？", "数据保存成功!"}));
    EXPECT_EQ(decimal("SELECT fAmount FROM tblAccountInit WHERE fAccountId = 2100"), Decimal(120));
}

// ------------------------------------------------------------ clsInit

class ClsInitTest : public OpeningSetTest {
protected:
    ui::MessageHook hook;
};

TEST_F(ClsInitTest, EntryMethodsCheckTheirKeyAndTheProceduresSpeakThroughTheClass)
{
    clsInit cls;
    // The title given here becomes the caption of the later messages, which is checked below on
    // the warning.
    EXPECT_EQ(cls.init(cs, "标题", "1", "/opt/qz"), 0);
    EXPECT_EQ(state().gTitle, "标题");
    // A wrong key: nothing opens.
    EXPECT_EQ(cls.KMInitFun("nonsense"), 0);
    EXPECT_EQ(cls.moneyRateInitFun(""), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QString opened;
    onNextModal([&](QWidget* w) {
        // The handler allows for no window having appeared: the title stays empty and the
        // comparison fails, instead of the test crashing on a null pointer.
        opened = w ? w->windowTitle() : QString();
        if (w)
            w->close();
    });
    EXPECT_EQ(cls.KMInitFun(QString::fromLatin1(callerkeys::kVoucher1)), 0);
    EXPECT_EQ(opened, "科目初始数据");
    onNextModal([&](QWidget* w) {
        opened = w ? w->windowTitle() : QString();
        if (w)
            w->close();
    });
    // Whatever its name suggests, this entry opens the window for the opening cash-flow data.
    EXPECT_EQ(cls.moneyRateInitFun(QString::fromLatin1(callerkeys::kVoucher1)), 0);
    EXPECT_EQ(opened, "现金流量初始数据");

    putInit(c, kCash, 1, 0, {{database::kAmount, 1}});
    // A single debit of 1 with no credit against it does not balance, so the initialisation stays
    // open. Once the rows are deleted, both sides are 0 and it can be ended.
    EXPECT_FALSE(cls.cwInit());
    EXPECT_EQ(hook.texts(), QStringList({"综合本位币期初借贷余额不相等,不能结束初始化!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "标题");
    c.execute("DELETE FROM tblAccountInit");
    hook.clear();
    EXPECT_TRUE(cls.cwInit());
    EXPECT_EQ(hook.texts(), QStringList({"财务系统结束初始化成功"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    hook.clear();
    EXPECT_TRUE(cls.cwUnInit());
    // The first call has reopened the initialisation, so the second finds nothing to undo and says
    // so.
    EXPECT_FALSE(cls.cwUnInit());
    EXPECT_EQ(hook.texts(), QStringList({"反初始化成功", "当前账套未结束初始化,操作不成功"}));
    // None of the calls may leave a connection held in the shared state after it returns.
    EXPECT_FALSE(state().holdsConnection());
}

} // namespace
