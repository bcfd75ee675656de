/*
 * Lays out the grid of the item general ledger and fills it for one accounting item. A run goes
 * period by period: a procedure row is read into a record, the record becomes three tab-separated
 * lines, and these are appended to the grid and outlined. The header layout has to be in place
 * first, because the run appends below whatever rows the grid holds and takes its column count
 * from it. No state is kept here between calls; the grid carries the result, with the keys of a
 * block in its hidden columns.
 */
#include "components/ledger-reports/item-ledgers/itemledger.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

// The order fixes the indexes of f and y: A lands in 0 and E in 4, and the closing balance and the
// block's lines rely on those positions.
const char* const kGroups[5] = {"A", "B", "C", "D", "E"};

// Turns an amount that does not fit into a DbError naming the field, so the column at fault is
// still known once the error has left the run.
Decimal money(const db::Recordset& rs, int row, const QString& field)
{
    try {
        return rs.toDecimal(row, field);
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("字段 %1 的数值超出金额的范围。").arg(field));
    }
}

// Builds the amount fields' names from the suffixes: for g = 1, fAmountB goes to f[1] and
// fYBAmountB to y[1].
ItemLedgerRecord recordOf(const db::Recordset& rs, int row)
{
    ItemLedgerRecord r;
    r.year = rs.toInt(row, QStringLiteral("fYear"));
    r.accountId = rs.toInt64(row, QStringLiteral("fAccountId"));
    r.accountNumber = rs.text(row, QStringLiteral("fAccountIdNumber"));
    r.accountName = rs.text(row, QStringLiteral("fAccountIdName"));
    for (int g = 0; g < 5; ++g) {
        r.f[g] = money(rs, row, QStringLiteral("fAmount") + QLatin1String(kGroups[g]));
        r.y[g] = money(rs, row, QStringLiteral("fYBAmount") + QLatin1String(kGroups[g]));
    }
    return r;
}

} // namespace

void designItemLedgerGrid(ui::ListGrid& grid)
{
    grid.setCols(kItemLedgerCols);
    grid.setFixedRows(1);
    grid.setRows(1);
    const int widths[kItemLedgerCols] = {900, 900, 900, 900, 900, 1275, 1500, 1185, 1125, 1245, 1125, 1245, 900, 1185, 1245};
    for (int c = 0; c < kItemLedgerCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setColHidden(c, c <= 4);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
        // Column 12 lies between the amounts but holds the direction text, so it is centred and
        // gets no money format.
        const bool amount = c >= 8 && c != 12;
        grid.setColAlignment(c, amount ? ui::Align::RightCenter
                                       : (c == 12 ? ui::Align::CenterCenter : ui::Align::LeftCenter));
        grid.setColFormat(c, amount ? kMoneyFormat : QString());
    }
    layoutItemLedgerGrid(grid, 1);
}

short itemLedgerTemplateId(qint64 currencyId)
{
    return currencyId == 0 || currencyId == 1 ? 55 : 56;
}

short layoutItemLedgerGrid(ui::ListGrid& grid, qint64 currencyId)
{
    const short templateId = itemLedgerTemplateId(currencyId);
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setMergeRow(0, false);
    // The grid is reused from run to run, so merges and texts of the previous layout are wiped
    // before either branch writes its own.
    for (int c = 0; c < kItemLedgerCols; ++c) {
        grid.setMergeCol(c, false);
        grid.setText(0, c, QString());
    }
    if (templateId == 55) {
        const char* headers[][2] = {{"5", "科目代码"}, {"6", "科目名称"}, {"7", "摘要"}, {"9", "借方"},
                                    {"11", "贷方"},    {"12", "余额方向"}, {"14", "余额"}};
        for (const auto& h : headers)
            grid.setText(0, QString::fromLatin1(h[0]).toInt(), QString::fromUtf8(h[1]));
        for (int c : {8, 10, 13})
            grid.setColHidden(c, true);
    } else {
        grid.setFixedRows(2);
        grid.setRows(2);
        // The same text in both rows, together with the column merge, makes one tall cell of each
        // of these headings.
        for (int c = 5; c <= 7; ++c) {
            const QString t = c == 5 ? QStringLiteral("科目代码") : c == 6 ? QStringLiteral("科目名称") : QStringLiteral("摘要");
            grid.setText(0, c, t);
            grid.setText(1, c, t);
            grid.setMergeCol(c, true);
        }
        // Indexed by c - 8: column 12 reads 余额 over 方向. Equal neighbours in row 0 are what the row
        // merge joins, so 余额 spans 12 to 14.
        const char* row0[] = {"借方", "借方", "贷方", "贷方", "余额", "余额", "余额"};
        const char* row1[] = {"原币", "本位币", "原币", "本位币", "方向", "原币", "本位币"};
        for (int c = 8; c < kItemLedgerCols; ++c) {
            grid.setText(0, c, QString::fromUtf8(row0[c - 8]));
            grid.setText(1, c, QString::fromUtf8(row1[c - 8]));
        }
        grid.setMergeRow(0, true);
        for (int c : {8, 10, 13})
            grid.setColHidden(c, false);
    }
    borderHeaderRows(grid);
    return templateId;
}

QStringList itemLedgerBlock(const ItemLedgerRecord& r, const QString& itemId)
{
    const QChar t = QLatin1Char('\t');
    const QString lead = QString::number(r.year) + t + QString::number(r.accountId) + t + itemId + t + r.accountNumber
                         + QStringLiteral("--") + r.accountName + t + QStringLiteral("0") + t;
    // Opening plus debit minus credit: 800 + 300 - 1400 gives -300, which the balance cells show
    // as 贷 300. The sum can overflow even when its three parts were in range.
    const Decimal closing = r.f[0] + r.f[1] - r.f[2];
    const Decimal closingY = r.y[0] + r.y[1] - r.y[2];
    // Puts the summary in column 7 and the seven values in 8 to 14. The lead already ends with a
    // tab, so the code falls into column 5.
    auto line = [&](const QString& code, const QString& name, const QString& summary, const QString& a8,
                    const QString& a9, const QString& a10, const QString& a11, const BalanceCells& b) {
        QString s = lead + code + t + name + t + summary;
        for (const QString* v : {&a8, &a9, &a10, &a11, &b.direction, &b.transaction, &b.base}) {
            s += t;
            s += *v;
        }
        return s;
    };
    const BalanceCells opening = balanceCells(r.f[0], r.y[0]);
    const BalanceCells closingCells = balanceCells(closing, closingY);
    return {line(r.accountNumber, r.accountName, QStringLiteral("期初余额"), {}, {}, {}, {}, opening),
            line({}, {}, QStringLiteral("本期合计"), amountText(r.y[1]), amountText(r.f[1]), amountText(r.y[2]),
                 amountText(r.f[2]), closingCells),
            line({}, {}, QStringLiteral("本年累计"), amountText(r.y[3]), amountText(r.f[3]), amountText(r.y[4]),
                 amountText(r.f[4]), closingCells)};
}

int runItemLedger(db::Connection& conn, const ItemLedgerChoice& choice, ui::ListGrid& grid)
{
    const QString itemId = QString::number(choice.itemId);
    const int lastCol = grid.cols() - 1;
    int added = 0;
    try {
        for (const PeriodKey& key : usedPeriodKeys(choice.startKey, choice.endKey)) {
            const db::ProcResult result = conn.call(
                QStringLiteral("sp_WQ_CWReport06"),
                {qlonglong(key.key / 100), qlonglong(key.period()), qlonglong(choice.includeUnposted ? 1 : 0),
                 choice.currencyId, choice.itemClassId, choice.itemId, choice.accountFilter});
            // A period that answers no result set adds nothing, and the run goes on with the next
            // key.
            if (result.resultSets.isEmpty())
                continue;
            const db::Recordset& rs = result.resultSets.first();
            for (int i = 0; i < rs.count(); ++i) {
                const QStringList lines = itemLedgerBlock(recordOf(rs, i), itemId);
                for (int n = 0; n < lines.size(); ++n) {
                    grid.addItem(lines.at(n));
                    const int row = grid.rows() - 1;
                    // The first two lines get the sides, the third the bottom edge that closes the
                    // block.
                    const unsigned edges = n < 2 ? ui::BorderLeft | ui::BorderRight | ui::BorderInnerVertical
                                                 : ui::BorderBottom | ui::BorderInnerVertical;
                    grid.setCellBorder({row, 0, row, lastCol}, kLedgerGrey, edges);
                }
                added += int(lines.size());
            }
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，核算项目分类总账没有生成完。"));
    }
    // Runs once after the last period, over the debit and credit columns alone; the balance
    // columns keep what balanceCells gave them.
    for (int c = 8; c <= 11; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    if (grid.rows() > grid.fixedRows())
        grid.setRow(grid.rows() - 1);
    return added;
}

} // namespace qz::ledger
