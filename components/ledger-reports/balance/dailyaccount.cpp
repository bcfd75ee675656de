/*
 * Builds the daily account grid for one day: yesterday's balance, the day's debits and credits,
 * the balance after them and the number of entries on each side. A run needs the header rows in
 * place; it makes one procedure call, computes both balances in base and transaction currency, and
 * appends a row for each record that is not hidden. Transaction currency amounts are written
 * whatever the currency, and the layout decides whether their columns show. A decimal overflow
 * leaves as a DbError, with the rows already added still in the grid.
 */
#include "components/ledger-reports/balance/dailyaccount.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "platform/os/os.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

constexpr int kCols = 17;

} // namespace

void designDailyAccountGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    const int widths[kCols] = {900, 900, 900, 1275, 1290, 1005, 900, 1185, 900, 1425, 900, 1125, 900, 900, 1170, 900, 900};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setColHidden(c, c <= 2);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    for (int c : {3, 4})
        grid.setColAlignment(c, ui::Align::LeftCenter);
    for (int c : {5, 12})
        grid.setColAlignment(c, ui::Align::CenterCenter);
    for (int c : {6, 7, 8, 9, 10, 11, 13, 14}) {
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, kMoneyFormat);
    }
    // The last two columns hold numbers of entries, so their format has no decimals.
    for (int c : {15, 16}) {
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, QStringLiteral("#,###"));
    }
}

short layoutDailyAccountGrid(ui::ListGrid& grid, qint64 currencyId)
{
    const bool foreign = currencyId != 0 && currencyId != 1;
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    // Equal neighbouring captions become one heading through the row merge below: "今天发生" spans
    // columns 8 to 11.
    const char* const row0[kCols] = {"起始日期", "截目日期", "科目内部ID", "科目代码", "科目名称", "昨天", "昨天", "昨天",
                                     "今天发生", "今天发生", "今天发生", "今天发生", "今天余额", "今天余额", "今天余额",
                                     "借方笔数", "贷方笔数"};
    // The empty captions at 6, 8, 10 and 13 belong to the transaction currency columns, which are
    // hidden in this layout.
    const char* const base1[kCols] = {"", "", "", "科目代码", "科目名称", "方向", "", "余额", "", "借方", "", "贷方",
                                      "方向", "", "余额", "借方笔数", "贷方笔数"};
    const char* const foreign1[kCols] = {"", "", "", "科目代码", "科目名称", "方向", "原币", "本位币", "借方(原币)",
                                         "借方(本位币)", "贷方(原币)", "贷方(本位币)", "方向", "原币", "本位币",
                                         "借方笔数", "贷方笔数"};
    for (int c = 0; c < kCols; ++c) {
        grid.setText(0, c, QString::fromUtf8(row0[c]));
        grid.setText(1, c, QString::fromUtf8(foreign ? foreign1[c] : base1[c]));
        // These four columns carry the same caption in both rows and are joined downwards.
        grid.setMergeCol(c, c == 3 || c == 4 || c == 15 || c == 16);
    }
    for (int c : {6, 8, 10, 13})
        grid.setColHidden(c, !foreign);
    grid.setMergeRow(0, true);
    grid.setMergeRow(1, false);
    grid.setCellBorder({1, 0, 1, kCols - 1}, kLedgerGrey, ui::BorderTop | ui::BorderInnerVertical);
    return foreign ? 16 : 15;
}

int runDailyAccount(db::Connection& conn, const DailyAccountChoice& choice, ui::ListGrid& grid)
{
    const db::ProcResult result = conn.call(
        choice.itemsByClass ? QStringLiteral("sp_WQ_dailyAccount") : QStringLiteral("sp_WQ_dailyAccount2"),
        {choice.day, qlonglong(choice.includeUnposted), qlonglong(choice.itemRows), qlonglong(choice.currencyId),
         choice.accountFilter});
    if (result.resultSets.isEmpty())
        return 0;
    const db::Recordset& rs = result.resultSets.first();
    const QString dayText = choice.day.toString(os::dateFormat());
    int shown = 0;
    QString previousAccount;
    try {
        for (int i = 0; i < rs.count(); ++i) {
            const QString account = rs.text(i, "fItemid");
            const bool firstOfAccount = i == 0 || account != previousAccount;
            previousAccount = account;
            // Yesterday's balance is the opening balance carried forward by the first pair of
            // movements: 1000 + 200 - 50 = 1150. The second pair, the day's own, is added
            // afterwards to reach the closing balance.
            const Decimal y = amountField(rs, i, "fBegBal") + amountField(rs, i, "fJF1") - amountField(rs, i, "fDF1");
            const Decimal yy = amountField(rs, i, "fBegBalYB") + amountField(rs, i, "fYBJF1") - amountField(rs, i, "fYBDF1");
            const Decimal jf = amountField(rs, i, "fJF2"), df = amountField(rs, i, "fDF2");
            const Decimal jfY = amountField(rs, i, "fYBJF2"), dfY = amountField(rs, i, "fYBDF2");
            const Decimal t = y + jf - df;
            // Only the closing base balance decides: 500 yesterday and a credit of 500 today give
            // zero, so the record is dropped in spite of its movement. A transaction currency
            // balance that remains does not keep it.
            if (choice.hideZeroBalance && t.isZero())
                continue;
            const BalanceCells before = balanceCells(y, yy);
            BalanceCells after = balanceCells(t, yy + jfY - dfY);
            if (t.isZero())
                after.direction.clear(); // no "平" at the end of the day
            QString cells[kCols];
            cells[0] = account;
            cells[1] = dayText;
            // A detail id of zero marks the account's own row; an item row leaves the code column
            // empty and is indented by four blanks.
            if (rs.toInt64(i, "fdetailid") == 0) {
                cells[3] = rs.text(i, "fNumber");
                cells[4] = rs.text(i, "fName");
            } else if (choice.itemsByClass) {
                cells[4] = QStringLiteral("    [") + rs.text(i, "fItemNumber") + QLatin1Char(']') + rs.text(i, "fItemName");
            } else {
                cells[4] = QStringLiteral("    ") + rs.text(i, "fItemName").mid(1);
            }
            cells[5] = before.direction;
            cells[6] = before.transaction;
            cells[7] = before.base;
            cells[8] = amountText(jfY);
            cells[9] = amountText(jf);
            cells[10] = amountText(dfY);
            cells[11] = amountText(df);
            cells[12] = after.direction;
            cells[13] = after.transaction;
            cells[14] = after.base;
            // The counts are taken over as text from the record, with no arithmetic here.
            cells[15] = rs.text(i, "f1");
            cells[16] = rs.text(i, "f2");
            grid.addItem(QStringList(cells, cells + kCols).join(QLatin1Char('\t')));
            const int row = grid.rows() - 1;
            unsigned edges = ui::BorderInnerVertical;
            if (firstOfAccount)
                edges |= ui::BorderTop;
            grid.setCellBorder({row, 0, row, kCols - 1}, kLedgerGrey, edges);
            ++shown;
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，科目日报表没有生成完。"));
    }
    // Columns 15 and 16 are in the list, so a zero count is emptied just like a zero amount.
    for (int c : {6, 7, 8, 9, 10, 11, 13, 14, 15, 16})
        grid.clearExact(c, QStringLiteral("0"));
    return shown;
}

} // namespace qz::ledger
