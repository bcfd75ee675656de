#include "components/ledger-reports/multi-cols/multicolsrun.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/db/connection.h"
#include "platform/ui/listgrid.h"

#include <QHash>
#include <QSet>

namespace qz::ledger {

namespace {

enum Col { ColYear = 0, ColPeriod = 1, ColVoucher = 2, ColDate = 6, ColWord = 7, ColExp = 8, ColRate = 10,
           ColDebit = 11, ColCredit = 12, ColDirection = 13, ColBalance = 14 };

const QColor kBorder(162, 162, 162);

// The summary kinds of a period: opening, period total, year total.
struct Summary {
    int row = -1;
    Decimal debit, credit, net;
};

QString direction(const Decimal& d)
{
    return balanceCells(d, d).direction;
}

// Decimal of a cell the run wrote; empty is 0.
Decimal cellAmount(const ui::ListGrid& grid, int row, int col)
{
    const QString t = grid.text(row, col);
    if (t.isEmpty())
        return {};
    const auto d = Decimal::parse(t);
    if (!d)
        throw db::DbError(db::kCommandFailed, QStringLiteral("“%1”不是数字。").arg(t));
    return *d;
}

// The ids whose figures count in columns 11 to 14: every item; of accounts
// listed below one another the topmost only.
QSet<qint64> countedIds(db::Connection& c, const MultiColsLayout& layout, bool accounts)
{
    QSet<qint64> ids;
    for (const MultiColsGridColumn& col : layout.columns)
        ids.insert(col.itemId);
    if (!accounts || ids.size() < 2)
        return ids;
    QVariantList params;
    QStringList marks;
    for (qint64 id : std::as_const(ids)) {
        params << id;
        marks << QStringLiteral("?");
    }
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber FROM tblAccount WHERE fItemId IN (%1)")
                                         .arg(marks.join(QLatin1Char(','))),
                                     params);
    QSet<qint64> out = ids;
    for (int a = 0; a < rs.count(); ++a)
        for (int b = 0; b < rs.count(); ++b) {
            const QString code = rs.text(a, QStringLiteral("fNumber"));
            const QString above = rs.text(b, QStringLiteral("fNumber"));
            if (a != b && !above.isEmpty()
                && code.startsWith(above + QLatin1Char('.'), Qt::CaseInsensitive))
                out.remove(rs.toInt64(a, QStringLiteral("fItemId")));
        }
    return out;
}

void border(ui::ListGrid& grid, int row)
{
    grid.setCellBorder({row, 0, row, grid.cols() - 1}, kBorder,
                       ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

void runPeriod(db::Connection& c, ui::ListGrid& grid, const MultiColsLayout& layout, const MultiColsRunInput& in,
               const QHash<qint64, QVector<int>>& columnsOf, const QSet<qint64>& counted, const PeriodKey& key)
{
    const bool items = in.itemClassId != 0;
    const bool foreign = in.currencyId != 0 && in.currencyId != 1;
    const db::ProcResult r = c.call(items ? QStringLiteral("sp_WQ_MultiCols") : QStringLiteral("sp_WQ_MultiCols1"),
                                    {key.year(), key.period(), items ? in.accountId : qint64(in.definitionId),
                                     in.currencyId, items ? in.itemClassId : 0, in.includeUnposted ? 1 : 0});
    const db::Recordset rs = r.resultSets.value(0);
    const int cols = grid.cols();
    Summary sums[4]; // by fType; 1 unused
    static const QString captions[4] = {QStringLiteral("期初余额"), QString(), QStringLiteral("本期合计"),
                                        QStringLiteral("本年累计")};
    QStringList cells;
    for (int i = 0; i < rs.count(); ++i) {
        const int type = rs.toInt(i, QStringLiteral("fType"));
        const qint64 id = rs.toInt64(i, QStringLiteral("fItemId"));
        const Decimal jf = rs.toDecimal(i, QStringLiteral("fJF"));
        const Decimal df = rs.toDecimal(i, QStringLiteral("fDF"));
        const Decimal debit = foreign ? rs.toDecimal(i, QStringLiteral("fYBJf")) : jf;
        const Decimal credit = foreign ? rs.toDecimal(i, QStringLiteral("fYBDF")) : df;
        if (type == 1) {
            const bool debitLine = !jf.isZero();
            cells.fill(QString(), cols);
            cells[ColYear] = key.yearText;
            cells[ColPeriod] = key.periodText;
            cells[ColVoucher] = rs.text(i, QStringLiteral("fInterId"));
            cells[ColDate] = dayText(rs.toDate(i, QStringLiteral("fDate")));
            cells[ColWord] = rs.text(i, QStringLiteral("fKeyName"));
            cells[ColExp] = rs.text(i, QStringLiteral("fExp"));
            cells[ColRate] = amountText(rs.toDecimal(i, QStringLiteral("fRate")));
            cells[debitLine ? ColDebit : ColCredit] = amountText(debitLine ? debit : credit);
            for (int col : columnsOf.value(id)) {
                const bool debitColumn = layout.columns.at(col - kMultiColsFixedCols).side == 1;
                if (debitColumn == debitLine)
                    cells[col] = amountText(debitLine ? jf : df);
            }
            // Tabs and line breaks in an explanation stay within its cell.
            for (QString& cell : cells)
                cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
            grid.addItem(cells.join(QLatin1Char('\t')));
            grid.setRow(grid.rows() - 1);
            border(grid, grid.rows() - 1);
            continue;
        }
        if (type != 0 && type != 2 && type != 3)
            continue;
        Summary& s = sums[type];
        if (s.row < 0) {
            s.row = grid.rows();
            grid.setRows(s.row + 1);
            grid.setText(s.row, ColVoucher, QStringLiteral("0"));
            grid.setText(s.row, ColDate,
                         dayText(rs.toDate(i, type == 0 ? QStringLiteral("fdate3") : QStringLiteral("fDate4"))));
            grid.setText(s.row, ColExp, captions[type]);
            grid.setRow(s.row);
        }
        border(grid, s.row);
        // The column amounts: the opening's credit is stored negative.
        const Decimal d = jf, cr = type == 0 ? -df : df;
        for (int col : columnsOf.value(id)) {
            const bool debitColumn = layout.columns.at(col - kMultiColsFixedCols).side == 1;
            grid.setText(s.row, col, amountText(debitColumn ? (!d.isZero() ? d : -cr) : (!cr.isZero() ? cr : -d)));
        }
        if (!counted.contains(id))
            continue;
        s.debit += debit;
        s.credit += credit;
        s.net += type == 0 ? debit + credit : debit - credit;
    }
    for (int type : {0, 2, 3}) {
        const Summary& s = sums[type];
        if (s.row < 0)
            continue;
        grid.setText(s.row, ColDebit, amountText(s.debit));
        grid.setText(s.row, ColCredit, amountText(s.credit));
        grid.setText(s.row, ColDirection, direction(s.net));
        grid.setText(s.row, ColBalance, amountText(s.net));
    }
    // The running balance over the period's lines.
    if (sums[0].row < 0)
        return;
    const int end = sums[2].row >= 0 ? sums[2].row : (sums[3].row >= 0 ? sums[3].row : grid.rows());
    Decimal balance = sums[0].net;
    for (int row = sums[0].row + 1; row < end; ++row) {
        balance += cellAmount(grid, row, ColDebit) - cellAmount(grid, row, ColCredit);
        const BalanceCells b = balanceCells(balance, balance);
        grid.setText(row, ColDirection, b.direction);
        grid.setText(row, ColBalance, b.base);
    }
}

} // namespace

bool runMultiCols(QWidget* parent, ui::ListGrid& grid, const MultiColsLayout& layout, const MultiColsRunInput& in)
{
    grid.setColHidden(ColRate, in.currencyId == 0 || in.currencyId == 1);
    auto s = state().scope(parent);
    if (!s)
        return false;
    // Grid columns by the id they show (an id may head a debit and a credit column).
    QHash<qint64, QVector<int>> columnsOf;
    for (int k = 0; k < layout.columns.size() && kMultiColsFixedCols + k < grid.cols(); ++k)
        columnsOf[layout.columns.at(k).itemId] << kMultiColsFixedCols + k;
    return s.run(
        [&](db::Connection& c) {
            const QSet<qint64> counted = countedIds(c, layout, in.itemClassId == 0);
            try {
                for (const PeriodKey& key : usedPeriodKeys(in.startKey, in.endKey))
                    runPeriod(c, grid, layout, in, columnsOf, counted, key);
            } catch (const DecimalOverflow&) {
                throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
            }
            for (int col = ColRate; col < grid.cols(); ++col)
                grid.clearExact(col, QStringLiteral("0"));
        },
        ui::Icon::Warning);
}

} // namespace qz::ledger
