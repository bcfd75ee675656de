/*
 * Fills a laid-out grid from a stored procedure, one call per used period. The run first maps item
 * ids to grid columns and picks the ids that count in the fixed sums, then handles the periods in
 * turn over one connection. Records of a period are collected as cell lists, because sums and
 * running balances are known only after the last record. An overflow in the arithmetic becomes a
 * database error, so it leaves through the same path as a failed query.
 */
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

// These positions must agree with the header captions, where column 6 is the first visible one.
// Columns 3 to 5 and 9 get no value from the run.
enum Col { ColYear = 0, ColPeriod = 1, ColVoucher = 2, ColDate = 6, ColWord = 7, ColExp = 8, ColRate = 10,
           ColDebit = 11, ColCredit = 12, ColDirection = 13, ColBalance = 14 };

const QColor kBorder(162, 162, 162);

// A summary row of a period (opening, period total, year total) while the
// period's records are read: its cells and its sums in columns 11 to 14.
struct Summary {
    // Set by the first record of the type. A type without records gives no row.
    bool made = false;
    QStringList cells;
    // For the opening, net is debit plus credit, since its credit comes in negative; for the
    // totals it is debit minus credit.
    Decimal debit, credit, net;
};

// A voucher line's row: its cells and what it moves the balance by.
struct LineRow {
    QStringList cells;
    // Positive for a debit line, negative for a credit line, in the currency of columns 11 to 14.
    Decimal change;
};

QString direction(const Decimal& d)
{
    return balanceCells(d, d).direction;
}

// The ids whose figures count in columns 11 to 14: every item; of accounts
// listed below one another the topmost only.
QSet<qint64> countedIds(db::Connection& c, const MultiColsLayout& layout, bool accounts)
{
    QSet<qint64> ids;
    for (const MultiColsGridColumn& col : layout.columns)
        ids.insert(col.itemId);
    // Items are not compared by number, and a single account has nothing above it, so the query is
    // skipped.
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
    // Starts from the full set, so an id that the account query does not return still counts.
    QSet<qint64> out = ids;
    // Compares the accounts pairwise. With 1001 and 1001.01 chosen, "1001.01" starts with "1001."
    // and is dropped; 10011 stays because the dot is part of the prefix. Without this the amounts
    // of 1001.01 would be added twice.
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

// Appends a row made of cells: tabs within a cell become spaces, and from
// the rate column on an amount of exactly "0" is left out.
void appendRow(ui::ListGrid& grid, QStringList& cells)
{
    // The cells travel to the grid as one tab-separated text, so a tab left inside a summary would
    // push the later cells one column to the right.
    for (int col = 0; col < cells.size(); ++col) {
        QString& cell = cells[col];
        if (col >= ColRate && cell == QLatin1String("0"))
            cell.clear();
        else
            cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
    grid.addItem(cells.join(QLatin1Char('\t')));
    // Left, top and right edges and between the cells; none at the bottom.
    const int row = grid.rows() - 1;
    grid.setCellBorder({row, 0, row, grid.cols() - 1}, kBorder,
                       ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

// One period of the range: the procedure's records made into the period's
// rows (opening, lines, period total, year total), appended once complete.
void runPeriod(db::Connection& c, ui::ListGrid& grid, const MultiColsLayout& layout, const MultiColsRunInput& in,
               const QHash<qint64, QVector<int>>& columnsOf, const QSet<qint64>& counted, const PeriodKey& key)
{
    // The two procedures take the same argument positions: with item columns the third is the main
    // account and the fifth the item class, otherwise the definition and 0.
    const bool items = in.itemClassId != 0;
    const bool foreign = in.currencyId != 0 && in.currencyId != 1;
    const db::ProcResult r = c.call(items ? QStringLiteral("sp_WQ_MultiCols") : QStringLiteral("sp_WQ_MultiCols1"),
                                    {key.year(), key.period(), items ? in.accountId : qint64(in.definitionId),
                                     in.currencyId, items ? in.itemClassId : 0, in.includeUnposted ? 1 : 0});
    const db::Recordset rs = r.resultSets.value(0);
    // Field positions are looked up once, before the records are read. A missing field throws
    // here, so nothing of this period reaches the grid.
    auto field = [&](const char* name) {
        const int i = rs.indexOf(QString::fromLatin1(name));
        if (i < 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("记录集中没有字段 %1").arg(QLatin1String(name)));
        return i;
    };
    const int fType = field("fType"), fItemId = field("fItemId"), fJF = field("fJF"), fDF = field("fDF"),
              fYBJf = field("fYBJf"), fYBDF = field("fYBDF"), fInterId = field("fInterId"), fDate = field("fDate"),
              fKeyName = field("fKeyName"), fExp = field("fExp"), fRate = field("fRate"), fdate3 = field("fdate3"),
              fDate4 = field("fDate4");
    auto decimal = [&](int row, int col) { return Decimal::fromVariant(rs.value(row, col)); };
    auto day = [&](int row, int col) { return dayText(db::Recordset::toDateTime(rs.value(row, col)).date()); };

    const int cols = grid.cols();
    Summary sums[4]; // by fType; 1 unused
    static const QString captions[4] = {QStringLiteral("期初余额"), QString(), QStringLiteral("本期合计"),
                                        QStringLiteral("本年累计")};
    QVector<LineRow> lines;
    for (int i = 0; i < rs.count(); ++i) {
        const int type = int(db::Recordset::toInt64(rs.value(i, fType)));
        const qint64 id = db::Recordset::toInt64(rs.value(i, fItemId));
        const Decimal jf = decimal(i, fJF);
        const Decimal df = decimal(i, fDF);
        // Columns 11 to 14 use these currency-dependent amounts, while the definition's columns
        // below use jf and df.
        const Decimal debit = foreign ? decimal(i, fYBJf) : jf;
        const Decimal credit = foreign ? decimal(i, fYBDF) : df;
        if (type == 1) {
            // The side is decided by the base amount even when foreign amounts are shown. With fJF
            // 0 and fDF 50 the line is a credit, only the credit cell is filled and, in the base
            // currency, the balance moves by -50.
            const bool debitLine = !jf.isZero();
            LineRow line;
            QStringList& cells = line.cells;
            cells.resize(cols);
            cells[ColYear] = key.yearText;
            cells[ColPeriod] = key.periodText;
            cells[ColVoucher] = db::Recordset::toText(rs.value(i, fInterId));
            cells[ColDate] = day(i, fDate);
            cells[ColWord] = db::Recordset::toText(rs.value(i, fKeyName));
            cells[ColExp] = db::Recordset::toText(rs.value(i, fExp));
            cells[ColRate] = amountText(decimal(i, fRate));
            cells[debitLine ? ColDebit : ColCredit] = amountText(debitLine ? debit : credit);
            line.change = debitLine ? debit : -credit;
            // Only a column of the line's own side gets the amount. An id shown under both sides
            // therefore fills one of its columns and leaves the other blank.
            for (int col : columnsOf.value(id)) {
                const bool debitColumn = layout.columns.at(col - kMultiColsFixedCols).side == 1;
                if (debitColumn == debitLine)
                    cells[col] = amountText(debitLine ? jf : df);
            }
            lines.push_back(std::move(line));
            continue;
        }
        if (type != 0 && type != 2 && type != 3)
            continue;
        Summary& s = sums[type];
        // The first record of a type supplies the row's date and caption; later ones add just
        // their amounts.
        if (!s.made) {
            s.made = true;
            s.cells.resize(cols);
            s.cells[ColVoucher] = QStringLiteral("0");
            s.cells[ColDate] = day(i, type == 0 ? fdate3 : fDate4);
            s.cells[ColExp] = captions[type];
        }
        // The column amounts: the opening's credit is stored negative.
        const Decimal d = jf, cr = type == 0 ? -df : df;
        // Each column shows its own side, or the other side negated when its own is zero. An
        // opening with fJF 0 and fDF -30 gives cr 30, so a credit column shows 30 and a debit
        // column -30.
        for (int col : columnsOf.value(id)) {
            const bool debitColumn = layout.columns.at(col - kMultiColsFixedCols).side == 1;
            s.cells[col] = amountText(debitColumn ? (!d.isZero() ? d : -cr) : (!cr.isZero() ? cr : -d));
        }
        // Comes after the column cells are written, so an account below another keeps its own
        // column but stays out of the sums.
        if (!counted.contains(id))
            continue;
        s.debit += debit;
        s.credit += credit;
        // An opening of 100 and -30 nets to 70, and so does a period with 100 debit and 30 credit.
        s.net += type == 0 ? debit + credit : debit - credit;
    }
    for (int type : {0, 2, 3}) {
        Summary& s = sums[type];
        if (!s.made)
            continue;
        s.cells[ColDebit] = amountText(s.debit);
        s.cells[ColCredit] = amountText(s.credit);
        s.cells[ColDirection] = direction(s.net);
        s.cells[ColBalance] = amountText(s.net);
    }
    // The running balance over the period's lines, from the opening.
    if (sums[0].made) {
        // From an opening of 70, a credit line of 30 leaves 40 and a following debit line of 10
        // leaves 50. Without an opening record the lines keep empty direction and balance cells.
        Decimal balance = sums[0].net;
        for (LineRow& line : lines) {
            balance += line.change;
            const BalanceCells b = balanceCells(balance, balance);
            line.cells[ColDirection] = b.direction;
            line.cells[ColBalance] = b.base;
        }
    }
    if (sums[0].made)
        appendRow(grid, sums[0].cells);
    for (LineRow& line : lines)
        appendRow(grid, line.cells);
    for (int type : {2, 3})
        if (sums[type].made)
            appendRow(grid, sums[type].cells);
    grid.setRow(grid.rows() - 1);
}

} // namespace

bool runMultiCols(QWidget* parent, ui::ListGrid& grid, const MultiColsLayout& layout, const MultiColsRunInput& in)
{
    // The rate is shown only for a single foreign currency.
    grid.setColHidden(ColRate, in.currencyId == 0 || in.currencyId == 1);
    auto s = state().scope(parent);
    if (!s)
        return false;
    // Grid columns by the id they show (an id may head a debit and a credit column).
    QHash<qint64, QVector<int>> columnsOf;
    // The bound on the grid's columns keeps the stored positions inside the cell lists, which are
    // sized to the grid's column count.
    for (int k = 0; k < layout.columns.size() && kMultiColsFixedCols + k < grid.cols(); ++k)
        columnsOf[layout.columns.at(k).itemId] << kMultiColsFixedCols + k;
    return s.run(
        [&](db::Connection& c) {
            const QSet<qint64> counted = countedIds(c, layout, in.itemClassId == 0);
            // The catch lies outside the loop, so an overflow in one period also ends the later
            // ones.
            try {
                for (const PeriodKey& key : usedPeriodKeys(in.startKey, in.endKey))
                    runPeriod(c, grid, layout, in, columnsOf, counted, key);
            } catch (const DecimalOverflow&) {
                throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
            }
        },
        ui::Icon::Warning);
}

} // namespace qz::ledger
