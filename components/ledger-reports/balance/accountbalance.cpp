/*
 * Fills the account balance grid with one row per record and a total row per period, and prepares
 * the columns and headings for it. A run expects the header rows to be laid out already, because
 * it appends below the rows the grid holds. A record goes from the record set into a
 * BalanceRecord, then into one tab-separated line, then into the grid, whose cells are read back
 * for the account id and the totals. Layout, line building and totalling share the column
 * positions, so a change to one has to reach the others.
 */
#include "components/ledger-reports/balance/accountbalance.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

constexpr int kCols = 25;
// Four groups of four columns start here: 9 + 4 * 4 = 25 = kCols. The line builder writes these
// positions as plain numbers, so moving this constant alone would separate headings from figures.
constexpr int kFirstAmount = 9;
constexpr int kLastAmount = 24;

// The amount fields in the order of the record's figures.
const char* const kBaseFields[5] = {"fJ1", "fJ2", "fD2", "fJ3", "fD3"};
// Entry i here and entry i of kBaseFields are the same figure in two currencies; recordOf stores
// them at y[i] and f[i], so both lists must keep one order.
const char* const kTransactionFields[5] = {"fYJ1", "fYJ2", "fYD2", "fYJ3", "fYD3"};

// The fields of a record set, looked up once per key.
struct Fields {
    int f[5], y[5];
    int itemId, detail, hsItem, number, name, itemNumber, itemName, level, leaf;
    explicit Fields(const db::Recordset& rs)
    {
        for (int i = 0; i < 5; ++i) {
            f[i] = rs.indexOf(QLatin1String(kBaseFields[i]));
            y[i] = rs.indexOf(QLatin1String(kTransactionFields[i]));
        }
        itemId = rs.indexOf(QStringLiteral("fitemid"));
        detail = rs.indexOf(QStringLiteral("fdetailid"));
        hsItem = rs.indexOf(QStringLiteral("fHSItemId"));
        number = rs.indexOf(QStringLiteral("fAccountIdNumber"));
        name = rs.indexOf(QStringLiteral("fAccountIdname"));
        itemNumber = rs.indexOf(QStringLiteral("fItemNumber"));
        itemName = rs.indexOf(QStringLiteral("fItemName"));
        level = rs.indexOf(QStringLiteral("fLevel"));
        leaf = rs.indexOf(QStringLiteral("fMX"));
    }
};

BalanceRecord recordOf(const db::Recordset& rs, int row, const Fields& k)
{
    const QVector<QVariant>& v = rs.row(row);
    // A negative index means the field was not found; it yields a null variant instead of an
    // access outside the row.
    auto at = [&](int col) { return col < 0 ? QVariant() : v.at(col); };
    // The overflow is caught here because the field's name is known here; the handler in
    // runAccountBalance takes only DecimalOverflow, so this more exact message gets through.
    auto money = [&](int col, const char* field) {
        try {
            return Decimal::fromVariant(at(col));
        } catch (const DecimalOverflow&) {
            throw db::DbError(db::kCommandFailed,
                              QStringLiteral("字段 %1 的数值超出金额的范围。").arg(QLatin1String(field)));
        }
    };
    BalanceRecord r;
    for (int i = 0; i < 5; ++i) {
        r.f[i] = money(k.f[i], kBaseFields[i]);
        r.y[i] = money(k.y[i], kTransactionFields[i]);
    }
    r.accountId = db::Recordset::toInt64(at(k.itemId));
    r.detailId = db::Recordset::toInt64(at(k.detail));
    r.hsItemId = db::Recordset::toInt64(at(k.hsItem));
    r.accountNumber = db::Recordset::toText(at(k.number));
    r.accountName = db::Recordset::toText(at(k.name));
    r.itemNumber = db::Recordset::toText(at(k.itemNumber));
    r.itemName = db::Recordset::toText(at(k.itemName));
    r.level = int(db::Recordset::toInt64(at(k.level)));
    r.leaf = int(db::Recordset::toInt64(at(k.leaf)));
    return r;
}

// A balance over four cells: debit transaction / base, credit transaction /
// base; the side by the base figure's sign, a zero on the credit side.
void balanceTo(QString (&cells)[4], const Decimal& base, const Decimal& transaction)
{
    // The base figure alone picks the side, so both currencies stay together. On the debit side
    // the transaction figure keeps its own sign; on the credit side both signs are dropped: base
    // -120 with transaction -20 gives "", "", "20", "120".
    if (base > Decimal()) {
        cells[0] = amountText(transaction);
        cells[1] = amountText(base);
        cells[2] = cells[3] = QString();
    } else {
        cells[0] = cells[1] = QString();
        cells[2] = amountText(absolute(transaction));
        cells[3] = amountText(absolute(base));
    }
}

// The vertical lines of a header row below row 0 and its left, top and
// right edges.
void borderLowerHeaderRows(ui::ListGrid& grid)
{
    for (int r = 1; r < grid.fixedRows(); ++r)
        grid.setCellBorder({r, 0, r, kCols - 1}, kLedgerGrey,
                           ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

} // namespace

void designAccountBalanceGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    for (int c = 0; c < kCols; ++c) {
        // Hidden columns still carry data: runAccountBalance reads the account id back from column
        // 2.
        grid.setColHidden(c, c <= 5);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
        grid.setColWidth(c, c < 6 ? 600 : c == 6 ? 900 : c == 7 ? 1200 : c == 8 ? 2000 : 1300);
    }
    for (int c : {6, 7, 8})
        grid.setColAlignment(c, ui::Align::LeftCenter);
    for (int c = kFirstAmount; c <= kLastAmount; ++c) {
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, kMoneyFormat);
    }
}

short layoutAccountBalanceGrid(ui::ListGrid& grid, qint64 currencyId)
{
    const bool foreign = currencyId != 0 && currencyId != 1;
    const int fixed = foreign ? 3 : 2;
    // Down to the header rows: every row of an earlier run goes.
    grid.setFixedRows(fixed);
    grid.setRows(fixed);
    grid.setCols(kCols);
    // The base currency layout writes no row 1 caption into the first and third column of a group,
    // so captions of an earlier foreign currency layout could stay without this clearing.
    for (int r = 0; r < fixed; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.setText(r, c, QString());
    const char* const groups[4] = {"期初余额", "本期发生", "本年发生", "期末余额"};
    const char* const lead[3] = {"期间", "科目代码", "科目名称"};
    // The same caption in every header row lets the column merge below join them into one tall
    // cell.
    for (int r = 0; r < fixed; ++r)
        for (int c = 6; c <= 8; ++c)
            grid.setText(r, c, QString::fromUtf8(lead[c - 6]));
    for (int g = 0; g < 4; ++g) {
        const int first = kFirstAmount + 4 * g;
        for (int c = first; c < first + 4; ++c)
            grid.setText(0, c, QString::fromUtf8(groups[g]));
        if (foreign) {
            for (int c = first; c < first + 4; ++c) {
                grid.setText(1, c, QString::fromUtf8(c < first + 2 ? "借方" : "贷方"));
                grid.setText(2, c, QString::fromUtf8((c - first) % 2 == 0 ? "原币" : "本位币"));
            }
        } else {
            // With the transaction currency columns hidden, the captions go to the second and
            // fourth column of the group, which stay visible.
            grid.setText(1, first + 1, QStringLiteral("借方"));
            grid.setText(1, first + 3, QStringLiteral("贷方"));
        }
        // The transaction-currency columns only for one foreign currency.
        grid.setColHidden(first, !foreign);
        grid.setColHidden(first + 2, !foreign);
    }
    for (int c = 0; c < kCols; ++c)
        grid.setMergeCol(c, c >= 6 && c <= 8);
    grid.setMergeRow(0, true);
    // Only the foreign layout repeats a row 1 caption over two neighbouring columns, so only there
    // is something to join.
    grid.setMergeRow(1, foreign);
    grid.setMergeRow(2, false);
    borderLowerHeaderRows(grid);
    return foreign ? 27 : 26;
}

QString accountBalanceLine(const BalanceRecord& r, const PeriodKey& key, bool itemsByClass)
{
    // The detail id alone decides the kind of row; an item row leaves columns 6 and 7 empty, while
    // the hidden account cells are filled on both kinds.
    const bool itemRow = r.detailId != 0;
    QString cells[kCols];
    cells[0] = QString::number(r.level);
    cells[1] = QString::number(r.leaf);
    cells[2] = QString::number(r.accountId);
    cells[3] = r.accountNumber + QStringLiteral("--") + r.accountName;
    // The single item goes before the combination: item 12 gives "A12", and with both ids zero the
    // result is "0".
    cells[4] = r.hsItemId != 0 ? QLatin1Char('A') + QString::number(r.hsItemId) : QString::number(r.detailId);
    // The combination text begins with "/": the rows show it without.
    const QString combination = r.itemName.mid(1);
    cells[5] = itemsByClass ? r.itemNumber + QStringLiteral("--") + r.itemName : combination;
    if (itemRow) {
        cells[8] = QStringLiteral("  ")
                   + (itemsByClass ? QLatin1Char('[') + r.itemNumber + QLatin1Char(']') + r.itemName : combination);
    } else {
        cells[6] = QString::number(key.year()) + QLatin1Char(',') + QString::number(key.period());
        cells[7] = r.accountNumber;
        cells[8] = r.accountName;
    }
    QString group[4];
    balanceTo(group, r.f[0], r.y[0]);
    for (int i = 0; i < 4; ++i)
        cells[9 + i] = group[i];
    // Pass 0 fills columns 13 to 16 from indexes 1 and 2, pass 1 columns 17 to 20 from indexes 3
    // and 4. Turnover is written on both sides with its sign, unlike a balance, which uses one
    // side.
    for (int i = 0; i < 2; ++i) {
        cells[13 + 4 * i] = amountText(r.y[1 + 2 * i]);
        cells[14 + 4 * i] = amountText(r.f[1 + 2 * i]);
        cells[15 + 4 * i] = amountText(r.y[2 + 2 * i]);
        cells[16 + 4 * i] = amountText(r.f[2 + 2 * i]);
    }
    // Closing is opening plus the period's debit less its credit; the year's figures take no part.
    // Opening 100, debit 50 and credit 180 give -30, so "30" lands in column 24 while 21 and 22
    // stay empty.
    balanceTo(group, r.f[0] + r.f[1] - r.f[2], r.y[0] + r.y[1] - r.y[2]);
    for (int i = 0; i < 4; ++i)
        cells[21 + i] = group[i];
    QString line;
    line.reserve(256);
    for (int c = 0; c < kCols; ++c) {
        if (c)
            line += QLatin1Char('\t');
        line += cells[c];
    }
    return line;
}

int runAccountBalance(db::Connection& conn, const AccountBalanceChoice& choice, ui::ListGrid& grid,
                      const std::function<void(const PeriodKey&)>& perRecord)
{
    const QString procedure = choice.itemsByClass ? QStringLiteral("sp_WQ_AccountBal") : QStringLiteral("sp_WQ_AccountBal1");
    const int lastCol = kCols - 1;
    int added = 0;
    try {
        for (const PeriodKey& key : usedPeriodKeys(choice.startKey, choice.endKey)) {
            const db::ProcResult result =
                conn.call(procedure, {qlonglong(key.year()), qlonglong(key.period()), qlonglong(choice.includeUnposted),
                                      qlonglong(choice.itemRows), qlonglong(choice.currencyId), choice.accountFilter});
            if (result.resultSets.isEmpty())
                continue;
            const db::Recordset& rs = result.resultSets.first();
            const Fields fields(rs);
            // Declared inside the period loop, so that the sums start at zero again for the next
            // period.
            Decimal sums[kLastAmount - kFirstAmount + 1];
            QString previousAccount;
            for (int i = 0; i < rs.count(); ++i) {
                if (perRecord)
                    perRecord(key);
                const BalanceRecord rec = recordOf(rs, i, fields);
                grid.addItem(accountBalanceLine(rec, key, choice.itemsByClass));
                const int row = grid.rows() - 1;
                grid.setRow(row);
                const QString account = grid.text(row, 2);
                unsigned edges = ui::BorderInnerVertical;
                edges |= i > 0 && account != previousAccount ? ui::BorderTop : ui::BorderLeft | ui::BorderRight;
                grid.setCellBorder({row, 0, row, lastCol}, kLedgerGrey, edges);
                previousAccount = account;
                ++added;
                // The period's total: its first-level account rows.
                if (rec.level == 1 && rec.detailId == 0 && rec.hsItemId == 0)
                    for (int c = kFirstAmount; c <= kLastAmount; ++c) {
                        // Summing the cells rather than the record keeps debit and credit balances
                        // apart: openings of 100 and -40 add 100 to column 10 and 40 to column 12,
                        // instead of netting to 60. The unused side of a balance is empty and is
                        // skipped before parsing.
                        const QString cell = grid.text(row, c);
                        if (!cell.isEmpty())
                            sums[c - kFirstAmount] += Decimal::fromVariant(cell);
                    }
            }
            if (rs.count() == 0)
                continue;
            QString total;
            for (int c = 0; c < kCols; ++c) {
                if (c)
                    total += QLatin1Char('\t');
                if (c == 6)
                    total += QStringLiteral("合计");
                else if (c >= kFirstAmount)
                    total += amountText(sums[c - kFirstAmount]);
            }
            grid.addItem(total);
            const int row = grid.rows() - 1;
            grid.setRow(row);
            grid.setCellBorder({row, 0, row, lastCol}, kLedgerGrey,
                               ui::BorderTop | ui::BorderBottom | ui::BorderInnerVertical);
            grid.setCellBackColor({row, 0, row, lastCol}, kLedgerTotalBack);
        }
    } catch (const DecimalOverflow&) {
        // Overflow in a closing balance or in the sums ends here, so the caller receives it as a
        // DbError too.
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，科目余额表没有生成完。"));
    }
    // The totals do not depend on this step, since a zero adds nothing to them. Whole cells are
    // compared: "0" goes, "10" stays.
    for (int c = kFirstAmount; c <= kLastAmount; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    return added;
}

} // namespace qz::ledger
