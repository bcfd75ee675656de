// Cash-flow assignment: the procedure's two result sets and working-table
// refresh, the window's sum check, saving, cancelling and the keying of rows
// by account and currency.
#include "components/voucher/management/frmcashflow.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/periodendfixture.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::FrmCashFlow;

namespace {

// Common ground for the cash-flow tests: a two-line voucher to assign, a way to fill the lower
// grid without typing, and a one-line text of what was stored. Vouchers are written to the
// database first, because the window loads its lines from the voucher id it is given.
class CashFlowTest : public PeriodEndTest {
protected:
    // Cash 100 debit, revenue 100 credit (entries 1 and 2).
    qint64 cashVoucher(const QString& amount = "100") { return simple({1, 0}, amount); }

    // Fills lower-grid row r: counterpart index, main item, base amount.
    static void fillRow(FrmCashFlow& w, int r, int counterpart, qint64 item, const QString& amount)
    {
        // Rows count from 1, and the grid grows when r lies beyond its end. A negative counterpart
        // or an item of 0 leaves those cells as they are, which is how a test makes an incomplete
        // row.
        ui::EntryGrid& g = *w.fps1;
        if (g.rowCount() < r)
            g.setRowCount(r);
        // The combo index is a position in voucherLines().counterparts. The entry id and account
        // cells are filled from that same element, so the three cells agree.
        if (counterpart >= 0) {
            g.setComboIndex(FrmCashFlow::kCounterpart, r, counterpart);
            const voucher::Counterpart& p = w.voucherLines().counterparts.at(counterpart);
            g.setText(FrmCashFlow::kEntryId, r, QString::number(p.entryId));
            g.setText(FrmCashFlow::kAccount, r, QString::number(p.accountId));
        }
        // An item cell carries a shown name, a stored id and a stored code. Name and code are
        // fixed here to those of kFlowA, so another item id would leave the cell contradicting
        // itself.
        if (item) {
            g.setText(FrmCashFlow::kItem, r, "销售商品收到的现金");
            g.setStoredId(FrmCashFlow::kItem, r, QString::number(item));
            g.setStoredCode(FrmCashFlow::kItem, r, "01");
        }
        g.setText(FrmCashFlow::kAmount, r, amount);
    }
    QString stored(qint64 id)
    {
        // Sorting by falling amount gives rows of different amounts a fixed order, so the result
        // can be compared as one string. Rows of equal amount could come in either order.
        const db::Recordset rs = c.query("SELECT fEntryId, fCashAccountId, fItemId, fSubItemId, fCurrencyId, fAmount, "
                                         "fAccountId1 FROM tblCashFlow WHERE fVoucherId = ? ORDER BY fAmount DESC",
                                         {id});
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << QString("%1/%2/%3/%4/%5/%6/%7")
                       .arg(rs.toInt(r, "fEntryId"))
                       .arg(rs.toInt(r, "fCashAccountId"))
                       .arg(rs.toInt(r, "fItemId"))
                       .arg(rs.toInt(r, "fSubItemId"))
                       .arg(rs.toInt(r, "fCurrencyId"))
                       .arg(rs.toDecimal(r, "fAmount").toString())
                       .arg(rs.toInt(r, "fAccountId1"));
        return out.join(" ");
    }
};

TEST_F(CashFlowTest, TheProcedureTotalsCashLinesAndListsCounterparts)
{
    // Cash debit 100 and credit 30 in RMB, cash 50 in USD, equivalent 20,
    // revenue and receivable as counterparts; an account-less line in neither.
    const qint64 id = voucher({1, 0}, {{kCash, "100", "0"},
                                       {kCash, "0", "30"},
                                       {kCash, "340", "0", 2, "50"},
                                       {kRevenue, "0", "430"},
                                       {kEquivalent, "0", "20"},
                                       {kReceivable, "20", "0"},
                                       {999999, "1", "0"}});
    // One assignment is stored for entry 4, and the working table gets a leftover row for entry 9.
    // The call has to replace the leftover with a copy of the stored row, which the last two
    // checks confirm.
    c.execute("INSERT INTO tblCashFlow (fVoucherId, fEntryId, fCashAccountId, fItemId, fSubItemId, fCurrencyId, "
              "fYBAmount, fAmount, fAccountId1) VALUES (?, 4, ?, ?, 0, 1, 70, 70, ?)",
              {id, kRevenue, kFlowA, kCash});
    c.execute("INSERT INTO tblCashFlow1 (fVoucherId, fEntryId, fAmount) VALUES (?, 9, 1)", {id});
    const db::ProcResult r = c.call("sp_WQ_cashFlowInfo", {id});
    ASSERT_EQ(r.resultSets.size(), 2);
    const db::Recordset& cash = r.resultSets.at(0);
    // Cash lines are grouped by account and currency: entries 1 and 2 become one row, the USD
    // entry 3 another and the equivalent's entry 5 the third.
    ASSERT_EQ(cash.count(), 3);
    EXPECT_EQ(cash.toInt64(0, "faccountid"), kCash);
    EXPECT_EQ(cash.toDecimal(0, "fJFAmount").toString(), "100");
    EXPECT_EQ(cash.toDecimal(0, "fDFAmount").toString(), "30");
    // The amount to assign is the debit sum of 100, not the net 70 left after the credit of 30.
    EXPECT_EQ(cash.toDecimal(0, "fAmount").toString(), "100");
    EXPECT_EQ(cash.text(0, "fCurrencyIdname"), "人民币");
    EXPECT_EQ(cash.toInt64(1, "fcurrencyid"), 2);
    EXPECT_EQ(cash.toDecimal(1, "fYBAmount").toString(), "50");
    EXPECT_EQ(cash.toDecimal(1, "fAmount").toString(), "340");
    EXPECT_EQ(cash.toInt64(2, "faccountid"), kEquivalent);
    EXPECT_EQ(cash.toDecimal(2, "fAmount").toString(), "20"); // the credit sum, the debit being 0
    const db::Recordset& other = r.resultSets.at(1);
    // Entries 4 and 6 remain as counterparts. Entry 7 names account 999999, which does not exist,
    // and so appears in neither result set.
    ASSERT_EQ(other.count(), 2);
    EXPECT_EQ(other.toInt64(0, "fentryid"), 4);
    EXPECT_EQ(other.text(0, "faccountidNumber"), "6001");
    EXPECT_EQ(other.toInt64(1, "fentryid"), 6);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblCashFlow1 WHERE fVoucherId = ?", {id}), "1");
    EXPECT_EQ(sql("SELECT fEntryId FROM tblCashFlow1 WHERE fVoucherId = ?", {id}), "4");
}

TEST_F(CashFlowTest, AVoucherWithoutCashLinesOffersOnlyClosing)
{
    const qint64 id = voucher({1, 0}, {{kReceivable, "100", "0"}, {kRevenue, "0", "100"}});
    FrmCashFlow w(id);
    EXPECT_EQ(w.windowTitle(), "现金流量项目指定");
    // With no cash account among the lines, the upper grid has just its heading row. The OK
    // handler called directly also returns false, and does so without a message.
    EXPECT_EQ(w.vsf1->rows(), 1);
    EXPECT_FALSE(w.cmdXPOK->isEnabled());
    EXPECT_FALSE(w.cmdXPOK_Click());
    FrmCashFlow none(424242); // no such voucher
    EXPECT_FALSE(none.cmdXPOK->isEnabled());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(CashFlowTest, TheSumCheckComparesExactlyAtCents)
{
    struct Case {
        QString line;
        QStringList rows;
        bool accepted;
    } cases[] = {
        {"100", {"60", "40"}, true},
        {"100", {"60", "30"}, false},
        {"3.3", {"1.10", "2.20"}, true},
        {"0.3", {"0.1", "0.2"}, true},
        {"100", {"60", "", "40"}, true}, // a blank amount counts as 0
        {"100", {}, false},
    };
    // Each case gets a voucher of its own, so the counts by voucher id are not disturbed by
    // earlier cases. The fractional cases need decimal arithmetic: as binary doubles 0.1 + 0.2
    // gives 0.30000000000000004, which is not equal to 0.3. With no rows filled in, the sum is 0
    // and 100 is refused.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line.toStdString() + " <- " + k.rows.join("+").toStdString());
        const qint64 id = cashVoucher(k.line);
        FrmCashFlow w(id);
        for (int i = 0; i < k.rows.size(); ++i)
            fillRow(w, i + 1, 0, kFlowA, k.rows.at(i));
        hook.clear();
        EXPECT_EQ(w.cmdXPOK_Click(), k.accepted);
        if (k.accepted) {
            EXPECT_TRUE(hook.messages().isEmpty());
            // Both lines of the voucher are marked, the counterpart as well as the cash line,
            // hence 2.
            EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ? AND fCashFlow = 1", {id}), "2");
        } else {
            ASSERT_EQ(hook.messages().size(), 1);
            EXPECT_EQ(hook.lastText(), "现金流量项目本位币金额之和不等于科目金额");
            EXPECT_EQ(hook.last()->icon, ui::Icon::None);
            // A refusal happens before anything is written: no assignment rows and no marked
            // lines.
            EXPECT_EQ(sql("SELECT COUNT(*) FROM tblCashFlow WHERE fVoucherId = ?", {id}), "0");
            EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ? AND fCashFlow = 1", {id}), "0");
        }
    }
}

TEST_F(CashFlowTest, OkStoresTheRowsWithACounterpartAndAnItemAndCancelStoresNothing)
{
    const qint64 id = cashVoucher();
    {
        FrmCashFlow w(id);
        ASSERT_EQ(w.voucherLines().counterparts.size(), 1);
        // The counterpart text is made of the entry id, a dot, the account number, two dashes and
        // the account name.
        EXPECT_EQ(w.voucherLines().counterparts.at(0).text, "2.6001--主营业务收入");
        fillRow(w, 1, 0, kFlowA, "60");
        fillRow(w, 2, 0, kFlowA, "40");
        // 60 + 40 would pass the sum check, so the empty tables below are due to the close button
        // alone.
        w.cmdXPClose->click();
    }
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblCashFlow"), "0");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherEntry WHERE fCashFlow = 1"), "0");
    {
        FrmCashFlow w(id);
        EXPECT_EQ(w.gridRows().size(), 1); // the stored nothing, one empty row
        fillRow(w, 1, 0, kFlowA, "60");
        fillRow(w, 2, 0, kFlowA, "30");
        // The check sees 60 + 30 + 10 = 100 and accepts, but the stored rows add up to just 90.
        fillRow(w, 3, -1, kFlowA, "10"); // no counterpart: counted, not stored
        EXPECT_TRUE(w.cmdXPOK_Click());
    }
    // Reads as entry 2, the revenue account, the item, no sub-item, currency 1, the base amount,
    // and last the cash account it belongs to.
    EXPECT_EQ(stored(id), QString("2/%1/%2/0/1/60/%3 2/%1/%2/0/1/30/%3").arg(kRevenue).arg(kFlowA).arg(kCash));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ? AND fCashFlow = 1", {id}), "2");
    // Reopened, the stored rows are shown with their names.
    FrmCashFlow w(id);
    const QVector<voucher::FlowRow> rows = w.gridRows();
    // Two stored rows and the empty row that follows them for further entry.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).entryId, 2);
    EXPECT_EQ(rows.at(0).itemId, kFlowA);
    EXPECT_EQ(w.fps1->text(FrmCashFlow::kItem, 1), "销售商品收到的现金");
    EXPECT_EQ(w.fps1->text(FrmCashFlow::kCounterpart, 1), "2.6001--主营业务收入");
}

TEST_F(CashFlowTest, LinesKeepTheirOwnRowsAcrossLineChangesAndCurrencies)
{
    // One cash account in RMB and in USD, revenue the counterpart.
    const qint64 id = voucher({1, 0}, {{kCash, "100", "0"}, {kCash, "340", "0", 2, "50"}, {kRevenue, "0", "440"}});
    {
        FrmCashFlow w(id);
        // The heading and two lines: the same account is listed once for RMB and once for USD.
        ASSERT_EQ(w.vsf1->rows(), 3);
        EXPECT_TRUE(w.fps1->isColumnHidden(FrmCashFlow::kFcAmount));
        fillRow(w, 1, 0, kFlowA, "100");
        EXPECT_TRUE(w.selectLine(2));
        EXPECT_FALSE(w.fps1->isColumnHidden(FrmCashFlow::kFcAmount));
        EXPECT_EQ(w.gridRows().size(), 1); // line 2 has no rows yet
        fillRow(w, 1, 0, kFlowA, "300");
        hook.clear();
        EXPECT_FALSE(w.selectLine(1)); // 300 is not 340
        EXPECT_EQ(hook.lastText(), "现金流量项目本位币金额之和不等于科目金额");
        EXPECT_EQ(w.selectedLine(), 2);
        // 300 + 40 = 340 is the base amount of the USD line, so the selection may now move.
        fillRow(w, 2, 0, kFlowA, "40");
        EXPECT_TRUE(w.selectLine(1));
        ASSERT_EQ(w.gridRows().size(), 2); // line 1's row, shown once, and the empty row
        EXPECT_EQ(w.gridRows().at(0).amount, Decimal(100));
        EXPECT_TRUE(w.cmdXPOK_Click());
    }
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblCashFlow WHERE fVoucherId = ? AND fCurrencyId = 1", {id}), "1");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblCashFlow WHERE fVoucherId = ? AND fCurrencyId = 2", {id}), "2");
    FrmCashFlow w(id);
    EXPECT_TRUE(w.selectLine(2));
    EXPECT_EQ(w.gridRows().size(), 3);
}

TEST_F(CashFlowTest, AnUnknownItemCodeIsRefusedAndEmptied)
{
    const qint64 id = cashVoucher();
    FrmCashFlow w(id);
    ui::EntryGrid& g = *w.fps1;
    g.setRowCount(2);
    g.setText(FrmCashFlow::kItem, 1, "zz");
    // The signal passes cancel by reference, and the handler sets it to true to keep the cursor in
    // the cell. Emitting it by hand stands for the user moving on, so cancel is reset before each
    // further move.
    bool cancel = false;
    emit g.leaveCell(FrmCashFlow::kItem, 1, FrmCashFlow::kSubItem, 1, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(hook.lastText(), "数据录入错误!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(g.text(FrmCashFlow::kItem, 1), "");
    // A known code is replaced in the cell by the item's name, and its id is kept beside it as the
    // stored id.
    g.setText(FrmCashFlow::kItem, 1, "01");
    cancel = false;
    emit g.leaveCell(FrmCashFlow::kItem, 1, FrmCashFlow::kSubItem, 1, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(g.text(FrmCashFlow::kItem, 1), "销售商品收到的现金");
    EXPECT_EQ(g.storedId(FrmCashFlow::kItem, 1), QString::number(kFlowA));
    // Moving below a row without a counterpart is refused.
    cancel = false;
    // Row 1 now has an item but still no counterpart, and the target is row 2.
    emit g.leaveCell(FrmCashFlow::kAmount, 1, FrmCashFlow::kAmount, 2, cancel);
    EXPECT_TRUE(cancel);
}

} // namespace

namespace {

TEST_F(CashFlowTest, ASaveThatFailsKeepsTheStoredAssignment)
{
    const qint64 id = cashVoucher();
    {
        FrmCashFlow w(id);
        fillRow(w, 1, 0, kFlowA, "100");
        EXPECT_TRUE(w.cmdXPOK_Click());
    }
    // Taken after a successful save of 100, so the failed save has something to damage.
    const QString before = stored(id);
    FrmCashFlow w(id);
    // Drops the row loaded from the first save, leaving 70 + 30 = 100 as the whole new assignment.
    // It passes the sum check and reaches the database.
    w.fps1->setRowCount(0);
    fillRow(w, 1, 0, kFlowA, "70");
    fillRow(w, 2, 0, kFlowA, "30");
    c.execute("ALTER TABLE tblVoucherEntry RENAME TO tblVoucherEntryGone"); // the marking fails
    hook.clear();
    EXPECT_TRUE(w.cmdXPOK_Click()); // the window closes all the same
    // The name is put back before the checks, because a failing ASSERT leaves the test at once and
    // the table would stay renamed.
    c.execute("ALTER TABLE tblVoucherEntryGone RENAME TO tblVoucherEntry");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // The new rows must not survive when the marking fails: rewriting the assignment and marking
    // the voucher lines succeed or fail together.
    EXPECT_EQ(stored(id), before);
}

} // namespace

namespace {

TEST_F(CashFlowTest, TheOpenerHandsTheVoucherOverThroughgInterId)
{
    const qint64 id = cashVoucher();
    voucher::state().gInterId = qint32(id);
    int lines = -1;
    // showCashFlow() blocks until its window closes, so the timer is queued beforehand and fires
    // inside the window's event loop. If the lambda finds no such window, lines stays -1 and the
    // check after the call fails.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<FrmCashFlow*>(QApplication::activeModalWidget())) {
            lines = w->vsf1->rows() - 1;
            // The id is already cleared while the window is open, so it has been taken over at
            // opening and cannot be picked up a second time.
            EXPECT_EQ(voucher::state().gInterId, 0);
            w->cmdXPClose->click();
        }
    });
    voucher::showCashFlow();
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(voucher::state().gInterId, 0);
}

} // namespace
