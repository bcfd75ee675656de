/*
 * Prepares and fills the grid that shows the voucher summary. The design is set first, a layout
 * call then clears old rows and writes the header for the chosen currency, and the fill appends
 * the records and the total row below it. The fill relies on the layout having run, since it takes
 * the current row count as the start of its data. All three share one fixed column order.
 */
#include "components/ledger-reports/voucher-sum/vouchersumgrid.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/listgrid.h"

#include <array>

namespace qz::ledger {

namespace {

constexpr int kCols = 9;
const QColor kTotalFill(232, 232, 150);
constexpr unsigned kRowRule = ui::BorderLeft | ui::BorderBottom | ui::BorderInnerVertical;

void ruleRow(ui::ListGrid& grid, int row)
{
    grid.setCellBorder({row, 0, row, kCols - 1}, kLedgerGrey, kRowRule);
}

// A null field becomes an empty cell, so the row still has its full number of tabs and later
// columns do not shift.
QString cellText(const db::Recordset& rs, int row, const QString& field)
{
    return rs.isNull(row, field) ? QString() : rs.text(row, field);
}

QString amountCell(const db::Recordset& rs, int row, const QString& field)
{
    return rs.isNull(row, field) ? QString() : amountText(rs.toDecimal(row, field));
}

} // namespace

void designVoucherSumGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(1);
    grid.setRows(1);
    const int widths[kCols] = {900, 900, 900, 1275, 1275, 1290, 1410, 1185, 1050};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setColHidden(c, c <= 2);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    for (int c : {3, 4})
        grid.setColAlignment(c, ui::Align::LeftCenter);
    for (int c = 5; c <= 8; ++c) {
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, kMoneyFormat);
    }
}

// The grid is cut back to a single header row before either layout is built, so nothing of the
// previous run or its second header row remains. Merging and the hiding of columns 5 and 6 are set
// in both branches, because the grid keeps them from the run before.
short layoutVoucherSumGrid(ui::ListGrid& grid, qint64 currencyId)
{
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setCols(kCols);
    grid.setCellBorder({0, 0, 0, kCols - 1}, kLedgerGrey, 0);
    grid.setCellBackColor({0, 0, 0, kCols - 1}, QColor());
    if (currencyId == 0 || currencyId == 1) {
        grid.setMergeRow(0, false);
        for (int c : {3, 4})
            grid.setMergeCol(c, false);
        for (int c : {5, 6})
            grid.setColHidden(c, true);
        const char* row0[] = {"科目代码", "科目名称", "原币借方金额", "原币贷方金额", "借方", "贷方"};
        for (int c = 3; c < kCols; ++c)
            grid.setText(0, c, QString::fromUtf8(row0[c - 3]));
        return kVoucherSumBaseTemplate;
    }
    grid.setFixedRows(2);
    grid.setRows(2);
    // Equal neighbouring texts are what the merging joins: "原币" and "本位币" each span two columns in
    // the upper row, and the code and name titles span both header rows.
    const char* row0[] = {"科目代码", "科目名称", "原币", "原币", "本位币", "本位币"};
    const char* row1[] = {"科目代码", "科目名称", "借方", "贷方", "借方", "贷方"};
    for (int c = 3; c < kCols; ++c) {
        grid.setText(0, c, QString::fromUtf8(row0[c - 3]));
        grid.setText(1, c, QString::fromUtf8(row1[c - 3]));
    }
    grid.setMergeRow(0, true);
    for (int c : {3, 4})
        grid.setMergeCol(c, true);
    for (int c : {5, 6})
        grid.setColHidden(c, false);
    borderHeaderRows(grid);
    return kVoucherSumForeignTemplate;
}

int fillVoucherSumRows(ui::ListGrid& grid, const db::Recordset& rs)
{
    const QChar tab = QLatin1Char('\t');
    const QString fields[] = {QStringLiteral("fYBJF"), QStringLiteral("fYBDF"), QStringLiteral("fJF"),
                              QStringLiteral("fDF")};
    // Taken before anything is appended, this is the index of the first data row: 1 under the base
    // header, 2 under the foreign one.
    const int first = grid.rows();
    for (int r = 0; r < rs.count(); ++r) {
        // The two tabs in a row leave hidden column 2 empty, which puts the code in column 3 and
        // the name in column 4.
        QString line = cellText(rs, r, QStringLiteral("fitemid")) + tab + cellText(rs, r, QStringLiteral("flevel")) + tab
                       + tab + cellText(rs, r, QStringLiteral("fAccountIdNumber")) + tab
                       + cellText(rs, r, QStringLiteral("fAccountIdName"));
        for (const QString& f : fields)
            line += tab + amountCell(rs, r, f);
        grid.addItem(line);
        ruleRow(grid, grid.rows() - 1);
    }
    const int counted = rs.count();

    if (grid.rows() > 1) {
        // Fixed before the total row is added, so the sums below never include that row.
        const int last = grid.rows() - 1; // the row above the total row
        grid.addItem(QString(3, tab) + QStringLiteral("合计"));
        const int total = grid.rows() - 1;
        ruleRow(grid, total);
        grid.setCellBackColor({total, 0, total, kCols - 1}, kTotalFill);
        for (int c = 5; c <= 8; ++c) {
            Decimal sum;
            bool met = false;
            for (int r = first; r <= last; ++r) {
                // Higher accounts already contain their descendants, so only level 1 is added.
                // With 150.02 on 1002 and 100.02 on both 1002.01 and 1002.01.03, adding every row
                // would give 350.06 instead of 150.02.
                if (grid.text(r, 1) != QLatin1String("1"))
                    continue;
                met = true;
                sum += Decimal::parse(grid.text(r, c)).value_or(Decimal());
            }
            // When the rows start below level 1 there is nothing to add up, and the total cells
            // stay blank instead of showing a zero.
            if (met)
                grid.setText(total, c, amountText(sum));
        }
    }
    // Runs last so that the total row is covered as well.
    for (int c = 5; c <= 8; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    return counted;
}

} // namespace qz::ledger
