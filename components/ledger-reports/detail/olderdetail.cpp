/*
 * Lays out the older detail grid, formats voucher lines for it and closes it with a total row. The
 * calls go in that order: the design, then a line per record built by olderDetailLine and
 * appended, then the finish once all lines are in. The amount columns 8 to 11 must agree between
 * kDesign, the field list and the two constants.
 */
#include "components/ledger-reports/detail/olderdetail.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "platform/ui/listgrid.h"

#include <QApplication>
#include <QPalette>

namespace qz::ledger {

namespace {

const DesignedColumn kDesign[kOlderDetailCols] = {
    {"年份", 900, ui::Align::General, false},         {"期间", 900, ui::Align::General, false},
    {"科目内部ID", 900, ui::Align::General, false},   {"日期", 1275, ui::Align::CenterCenter, false},
    {"业务日期", 900, ui::Align::CenterCenter, false}, {"凭证字号", 1290, ui::Align::LeftCenter, false},
    {"摘要", 1185, ui::Align::LeftCenter, false},     {"对方科目", 1230, ui::Align::LeftCenter, false},
    {"借方原币", 900, ui::Align::RightCenter, true},  {"借方金额", 1125, ui::Align::RightCenter, true},
    {"贷方原币", 900, ui::Align::RightCenter, true},  {"贷方金额", 900, ui::Align::RightCenter, true},
};

constexpr int kFirstAmount = 8;
constexpr int kLastAmount = 11;

} // namespace

void designOlderDetailGrid(ui::ListGrid& grid)
{
    designColumns(grid, kDesign, kOlderDetailCols, 2);
}

QString olderDetailLine(const QString& accountId, const DetailRecord& r)
{
    // The position in this list is the grid column, so the order must match kDesign; the two empty
    // fields keep the places of year and period.
    const QStringList fields{QString(),
                             QString(),
                             accountId,
                             dayText(r.date),
                             dayText(r.date1),
                             r.keyName,
                             r.exp,
                             r.number + QLatin1Char(' ') + r.fullName,
                             amountText(r.debitYB),
                             amountText(r.debit),
                             amountText(r.creditYB),
                             amountText(r.credit)};
    return fields.join(QLatin1Char('\t'));
}

void appendOlderDetailLine(ui::ListGrid& grid, const QString& line)
{
    grid.addItem(line);
    const int row = grid.rows() - 1;
    grid.setRow(row);
    grid.setCellBorder(ui::CellRange{row, 0, row, grid.cols() - 1}, QApplication::palette().color(QPalette::Button),
                       ui::BorderBottom);
}

void finishOlderDetailRows(ui::ListGrid& grid)
{
    // A grid with fewer columns is summed up to its last one.
    const int last = std::min(kLastAmount, grid.cols() - 1);
    if (grid.rows() > grid.fixedRows()) {
        // Summed before the total row exists, so it cannot count itself; a second call on the same
        // grid would add the old total in. Text that does not parse counts as zero.
        Decimal sums[kLastAmount - kFirstAmount + 1];
        for (int r = grid.fixedRows(); r < grid.rows(); ++r)
            for (int c = kFirstAmount; c <= last; ++c)
                sums[c - kFirstAmount] += Decimal::parse(grid.text(r, c).trimmed()).value_or(Decimal());
        grid.addItem(QStringLiteral("\t\t\t合计"));
        const int total = grid.rows() - 1;
        grid.setRow(total);
        for (int c = kFirstAmount; c <= last; ++c)
            grid.setText(total, c, amountText(sums[c - kFirstAmount]));
    }
    // Runs last so that zero sums in the total row are blanked too.
    for (int c = kFirstAmount; c <= last; ++c)
        grid.clearExact(c, QStringLiteral("0"));
}

} // namespace qz::ledger
