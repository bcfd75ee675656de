// The result grid's layout for a definition: the fixed columns, one amount
// column per entry in side and entry order, the merged header, the ids and
// the page-setup key handed to the run.
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/multicolslayout.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// The grid is a member, so a test starts with a fresh one while successive layouts inside a test
// share it. That sharing is what lets the later tests look for leftovers of an earlier layout.
class MultiColsLayoutTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;
    ui::ListGrid grid;

    // Stores one definition row and one entry row per tuple of entry number, side and item. The
    // entry number is given explicitly, so a test can insert entries out of order. The type also
    // fills fItemClassId, and the account is kBank throughout.
    void define(qint32 id, qint64 type, const QVector<std::tuple<int, int, qint64>>& entries)
    {
        c.execute("INSERT INTO tblMultiCols (fInterId, fName, fTypeId, fAccountId, fItemClassId) VALUES (?, ?, ?, ?, ?)",
                  {id, QString("定义%1").arg(id), type, kBank, type});
        for (const auto& [entry, dc, item] : entries)
            c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (?, ?, ?, ?)",
                      {id, entry, dc, item});
    }
    // Reads one header row from the first amount column on. A caption merged over several columns
    // is expected once per column, so two debit columns give "借方" twice.
    QStringList headerRow(int row) const
    {
        QStringList out;
        for (int col = kMultiColsFixedCols; col < grid.cols(); ++col)
            out << grid.text(row, col);
        return out;
    }
};

TEST_F(MultiColsLayoutTest, DebitColumnsFirstInEntryOrderUnderOneMergedCaption)
{
    // Debit A (entry 2), debit B (entry 1), credit C (entry 3).
    define(2, 0, {{2, 1, kBankAbc}, {1, 1, kBankIcbc3}, {3, -1, kCash}});
    // The entries go in as 2, 1, 3. Both debits must come first, sorted by entry number: entry 1
    // (kBankIcbc3), entry 2 (kBankAbc), then the credit entry 3. With the 15 fixed columns that
    // makes 18.
    const auto layout = setMultiColsGridHeader(nullptr, grid, 2, 0);
    ASSERT_TRUE(layout);
    EXPECT_EQ(grid.cols(), 18);
    EXPECT_EQ(grid.fixedRows(), 2);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(headerRow(0), QStringList({"借方", "借方", "贷方"}));
    EXPECT_EQ(headerRow(1), QStringList({"工行三分户", "农行", "现金"}));
    EXPECT_EQ(layout->idsText, "3004,3005,3001");
    EXPECT_EQ(layout->pageKey, 2);
    ASSERT_EQ(layout->columns.size(), 3);
    EXPECT_EQ(layout->columns.at(2).side, -1);
    // One "借方" over 15-16; the leading captions merged down; row 1 never across.
    EXPECT_EQ(grid.data().mergedRange(0, 15), (ui::CellRange{0, 15, 0, 16}));
    // A side with a single column keeps its caption unmerged, so the range is the cell itself.
    EXPECT_EQ(grid.data().mergedRange(0, 17), (ui::CellRange{0, 17, 0, 17}));
    EXPECT_EQ(grid.data().mergedRange(0, 6), (ui::CellRange{0, 6, 1, 6}));
    EXPECT_EQ(grid.text(0, 14), "余额");
    EXPECT_TRUE(grid.colHidden(9));
    EXPECT_TRUE(grid.colHidden(0));
    EXPECT_FALSE(grid.colHidden(10));
    EXPECT_EQ(grid.colAlignment(15), ui::Align::RightCenter);
    EXPECT_EQ(grid.data().colFormat(16), "#,###.##");
    const ui::CellBorders b = grid.data().borders(1, 17);
    EXPECT_EQ(b.color, QColor(162, 162, 162));
    EXPECT_FALSE(b.edges & ui::BorderBottom);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MultiColsLayoutTest, NothingOfAnEarlierLayoutStays)
{
    define(2, 0, {{1, 1, kCash}, {2, 1, kBankAbc}, {3, -1, kRevenue}, {4, -1, kBankIcbc3}, {5, 0, kReceivable}});
    define(3, 1, {{1, -1, kCustomerB}, {2, 1, kCustomerA}, {3, 1, 999}});
    define(4, 0, {});
    ASSERT_TRUE(setMultiColsGridHeader(nullptr, grid, 2, 0));
    EXPECT_EQ(grid.cols(), 20);
    // Two entries have fDC 1 and three do not, so the amount columns split two to three, and 15 +
    // 5 gives 20 columns.
    EXPECT_EQ(headerRow(0), QStringList({"借方", "借方", "贷方", "贷方", "贷方"})); // fDC 0 reads as credit
    // Extra rows and a filled cell are planted here; the next layout has to cut the grid back to
    // its two header rows.
    grid.setRows(5);
    grid.setText(4, 16, "12");
    // Items, one of them gone.
    const auto items = setMultiColsGridHeader(nullptr, grid, 3, 1);
    ASSERT_TRUE(items);
    EXPECT_EQ(grid.cols(), 18);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(headerRow(1), QStringList({"甲公司", "(已删除)", "乙公司"}));
    // Debit entries 2 and 3 (41 and 999) precede credit entry 1 (42). The item that no longer
    // exists keeps its column and its id; only its caption changes.
    EXPECT_EQ(items->idsText, "41,999,42");
    EXPECT_EQ(items->pageKey, 3);
    // No entries: the fixed columns, no ids, the key all the same.
    const auto none = setMultiColsGridHeader(nullptr, grid, 4, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(grid.cols(), 15);
    EXPECT_EQ(none->idsText, "");
    EXPECT_EQ(none->pageKey, 4);
}

TEST_F(MultiColsLayoutTest, AFailedOpenKeepsTheFixedColumnsOnly)
{
    define(2, 0, {{1, 1, kCash}});
    // A successful layout comes first and leaves 16 columns, so the 15 expected below prove that
    // the failed call removed the amount column.
    ASSERT_TRUE(setMultiColsGridHeader(nullptr, grid, 2, 0));
    const QString cs0 = state().gConnectionString;
    state().gConnectionString = "Provider=nothing;Data Source=/nonexistent/x;Initial Catalog=none";
    // EXPECT and not ASSERT: a failing ASSERT would return at once and skip the line that restores
    // the shared connection string.
    EXPECT_FALSE(setMultiColsGridHeader(nullptr, grid, 2, 0));
    state().gConnectionString = cs0;
    EXPECT_EQ(grid.cols(), 15);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
}

} // namespace
