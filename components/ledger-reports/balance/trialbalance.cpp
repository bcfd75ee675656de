/*
 * Prepares the trial balance grid and fills it from one stored procedure call. The design and
 * layout routines set the columns and the two header rows; the run then appends below whatever the
 * grid holds, so the layout has to come first. A record becomes fourteen texts joined by tabs, and
 * some of the hidden ones decide whether the row counts in the totals. Amounts are added up from
 * the written cells, and those sums give both the closing row and the balanced answer.
 */
#include "components/ledger-reports/balance/trialbalance.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

// Sizes the width table, the cell array and the column loops. The six totals stand for columns 8
// to 13, so a new column means changing them as well.
constexpr int kCols = 14;

} // namespace

void designTrialBalanceGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    const int widths[kCols] = {600, 600, 600, 600, 600, 600, 1275, 1290, 1005, 1185, 900, 1125, 900, 1170};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setColHidden(c, c <= 5);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    for (int c : {6, 7})
        grid.setColAlignment(c, ui::Align::LeftCenter);
    for (int c = 8; c < kCols; ++c) {
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, kMoneyFormat);
    }
}

void layoutTrialBalanceGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.setText(r, c, QString());
    const char* const row0[] = {"科目代码", "科目名称", "期初余额", "期初余额", "本期发生额", "本期发生额", "期末余额", "期末余额"};
    const char* const row1[] = {"科目代码", "科目名称", "借方", "贷方", "借方", "贷方", "借方", "贷方"};
    for (int c = 6; c < kCols; ++c) {
        grid.setText(0, c, QString::fromUtf8(row0[c - 6]));
        grid.setText(1, c, QString::fromUtf8(row1[c - 6]));
    }
    // Both header rows carry the same caption in columns 6 and 7, so merging downwards joins them.
    // Row 0 merges sideways over its repeated captions, while row 1 keeps 借方 and 贷方 apart.
    for (int c = 0; c < kCols; ++c)
        grid.setMergeCol(c, c == 6 || c == 7);
    grid.setMergeRow(0, true);
    grid.setMergeRow(1, false);
    grid.setCellBorder({1, 0, 1, kCols - 1}, kLedgerGrey,
                       ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

TrialBalanceOutcome runTrialBalance(db::Connection& conn, const TrialBalanceChoice& choice, ui::ListGrid& grid)
{
    // Ids 0 and 1 show the base amounts; with any other id the fYB amounts are shown.
    const bool foreign = choice.currencyId != 0 && choice.currencyId != 1;
    // A year or period text that is not a number is passed as 0, because toLongLong answers 0 when
    // it cannot convert.
    const db::ProcResult result = conn.call(
        choice.itemsByClass ? QStringLiteral("sp_WQ_SXBalance") : QStringLiteral("sp_WQ_SXBalance1"),
        {choice.yearText.trimmed().toLongLong(), choice.periodText.trimmed().toLongLong(), qlonglong(choice.currencyId),
         qlonglong(choice.itemRows), qlonglong(choice.includeUnposted), choice.accountFilter});
    TrialBalanceOutcome out;
    if (result.resultSets.isEmpty())
        return out;
    const db::Recordset& rs = result.resultSets.first();
    Decimal totals[6];
    QString previousAccount;
    try {
        for (int i = 0; i < rs.count(); ++i) {
            const Decimal beg = amountField(rs, i, "fBegBal"), jf = amountField(rs, i, "fJF"), df = amountField(rs, i, "fDF");
            const Decimal begY = amountField(rs, i, "fYBBegBal"), jfY = amountField(rs, i, "fYBJF"), dfY = amountField(rs, i, "fYBDF");
            const QString account = rs.text(i, "fitemid");
            const qint64 detail = rs.toInt64(i, "fDetailId");
            QString cells[kCols];
            cells[0] = choice.yearText.trimmed();
            cells[1] = choice.periodText.trimmed();
            cells[2] = account;
            cells[3] = QString::number(detail);
            cells[4] = rs.text(i, "flevel");
            cells[5] = rs.text(i, "fmx");
            if (detail == 0) {
                cells[6] = rs.text(i, "fAccountIdNumber");
                cells[7] = rs.text(i, "fAccountIdName");
            } else if (choice.itemsByClass) {
                cells[7] = QLatin1Char('[') + rs.text(i, "fItemNumber") + QLatin1Char(']') + rs.text(i, "fItemName");
            } else {
                // Drops the first character of the name, whatever it is; an empty name stays
                // empty.
                cells[7] = rs.text(i, "fItemName").mid(1);
            }
            // The side by the base amount; foreign currency shows the transaction amounts.
            const Decimal opening = foreign ? begY : beg;
            (beg > Decimal() ? cells[8] : cells[9]) = amountText(absolute(opening));
            cells[10] = amountText(foreign ? jfY : jf);
            cells[11] = amountText(foreign ? dfY : df);
            // An opening of 100 with debit 30 and credit 150 closes at -20, written as 20 in
            // column 13. A closing of exactly zero takes column 13 too.
            const Decimal closing = beg + jf - df;
            const Decimal shown = foreign ? begY + jfY - dfY : closing;
            (closing > Decimal() ? cells[12] : cells[13]) = amountText(absolute(shown));
            grid.addItem(QStringList(cells, cells + kCols).join(QLatin1Char('\t')));
            const int row = grid.rows() - 1;
            unsigned edges = ui::BorderInnerVertical;
            if (i == 0 || account != previousAccount)
                edges |= ui::BorderTop;
            grid.setCellBorder({row, 0, row, kCols - 1}, kLedgerGrey, edges);
            previousAccount = account;
            ++out.rows;
            // Item rows stay out of the totals, and so do accounts of the other levels: a
            // first-level 100 split into 60 and 40 below it would otherwise add up to 200.
            const bool counts = detail == 0 && (choice.leavesOnly ? cells[5] == QLatin1String("1")
                                                                 : cells[4] == QLatin1String("1"));
            if (counts)
                for (int c = 8; c < kCols; ++c)
                    if (!cells[c].isEmpty())
                        totals[c - 8] += Decimal::fromVariant(cells[c]);
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，试算平衡表没有生成完。"));
    }
    if (out.rows > 0) {
        // Six tabs put 合计 in column 6, the seventh passes the empty column 7, and the loop sets a
        // tab before each amount, so totals[0] lands in column 8.
        QString total = QStringLiteral("\t\t\t\t\t\t合计\t");
        for (int c = 8; c < kCols; ++c)
            total += QLatin1Char('\t') + amountText(totals[c - 8]);
        grid.addItem(total);
        const int row = grid.rows() - 1;
        grid.setCellBorder({row, 0, row, kCols - 1}, kLedgerGrey, ui::BorderTop | ui::BorderInnerVertical);
        grid.setCellBackColor({row, 0, row, kCols - 1}, kLedgerTotalBack);
        out.balanced = totals[4] == totals[5];
    }
    // Runs after the sums are taken, so clearing cells cannot change them, and after the total row
    // is added, so that row is covered too.
    for (int c = 8; c < kCols; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    return out;
}

} // namespace qz::ledger
