/*
 * Turns the general-ledger procedure's records into grid rows, period by period. The grid is
 * designed first, must be laid out for the currency before a run, and is then filled by
 * runGeneralLedger, which takes one result per period key, reads each record into a LedgerRecord
 * and has GeneralLedgerRows::group make three tab-separated lines of it. Keys are handled in
 * order, since the row maker remembers the last account code across records and periods. In the
 * amounts, f holds base-currency and y transaction-currency figures, each as opening, period
 * debit, period credit, year debit and year credit.
 */
#include "components/ledger-reports/general/generalledger.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/callsahead.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

// Must match the lines built in GeneralLedgerRows::group: 6 leading fields, 4 from line() and 7
// from cells() make 17.
constexpr int kCols = 17;
// Period keys read ahead while one is shown: with the caller's, six
// connections take a year's twelve periods in two rounds.
constexpr int kCallsAhead = 5;

// The fields of a record set, looked up once per key.
struct Fields {
    int f[5], y[5];
    int itemId, number, name, detail, hsItem, itemNumber, itemName;
    explicit Fields(const db::Recordset& rs)
    {
        for (int i = 0; i < 5; ++i) {
            f[i] = rs.indexOf(QStringLiteral("f%1").arg(i + 1));
            y[i] = rs.indexOf(QStringLiteral("y%1").arg(i + 1));
        }
        itemId = rs.indexOf(QStringLiteral("fitemid"));
        number = rs.indexOf(QStringLiteral("fAccountIdNumber"));
        name = rs.indexOf(QStringLiteral("fAccountIdName"));
        detail = rs.indexOf(QStringLiteral("fDetailId"));
        hsItem = rs.indexOf(QStringLiteral("fHSItemId"));
        itemNumber = rs.indexOf(QStringLiteral("fItemNumber"));
        itemName = rs.indexOf(QStringLiteral("fItemName"));
    }
};

QVariant at(const db::Recordset& rs, int row, int col)
{
    // A negative column stands for a field the record set does not have and reads as a null value
    // instead of indexing the row.
    return col < 0 ? QVariant() : rs.row(row).at(col);
}

Decimal money(const db::Recordset& rs, int row, int col, const char* field)
{
    try {
        return Decimal::fromVariant(at(rs, row, col));
    } catch (const DecimalOverflow&) {
        // Turned into a DbError here because only this place still knows which field was too
        // large; the general overflow handler in runGeneralLedger could not name it.
        throw db::DbError(db::kCommandFailed, QStringLiteral("字段 %1 的数值超出金额的范围。").arg(QLatin1String(field)));
    }
}

LedgerRecord recordOf(const db::Recordset& rs, int row, const Fields& k)
{
    LedgerRecord r;
    static const char* fNames[] = {"f1", "f2", "f3", "f4", "f5"};
    static const char* yNames[] = {"y1", "y2", "y3", "y4", "y5"};
    for (int i = 0; i < 5; ++i) {
        r.f[i] = money(rs, row, k.f[i], fNames[i]);
        r.y[i] = money(rs, row, k.y[i], yNames[i]);
    }
    r.accountId = db::Recordset::toInt64(at(rs, row, k.itemId));
    r.accountNumber = db::Recordset::toText(at(rs, row, k.number));
    r.accountName = db::Recordset::toText(at(rs, row, k.name));
    r.detailId = db::Recordset::toInt64(at(rs, row, k.detail));
    r.hsItemId = db::Recordset::toInt64(at(rs, row, k.hsItem));
    r.itemNumber = db::Recordset::toText(at(rs, row, k.itemNumber));
    r.itemName = db::Recordset::toText(at(rs, row, k.itemName));
    return r;
}

} // namespace

void designGeneralLedgerGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(1);
    grid.setRows(1);
    const int widths[kCols] = {900, 900, 900, 900, 900, 735, 1275, 1290, 1005, 1185, 900, 1125, 900, 1170, 900, 900, 900};
    const char* headers[kCols] = {"年份", "期间", "科目内部ID", "科目", "核算项目ID", "", "科目代码", "科目名称", "期间",
                                  "摘要", "借方", "贷方", "方向", "余额", "", "", ""};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setText(0, c, QString::fromUtf8(headers[c]));
        // Columns 0 to 5 carry keys rather than text for the reader; the result window's
        // drill-down takes the account id from column 2.
        grid.setColHidden(c, c <= 5);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    for (int c : {6, 7})
        grid.setColAlignment(c, ui::Align::LeftCenter);
    for (int c : {8, 9, 14})
        grid.setColAlignment(c, ui::Align::CenterCenter);
    for (int c : {10, 11, 12, 13, 15, 16})
        grid.setColAlignment(c, ui::Align::RightCenter);
    for (int c : {10, 11, 13, 15, 16})
        grid.setColFormat(c, kMoneyFormat);
}

short layoutGeneralLedgerGrid(ui::ListGrid& grid, qint64 currencyId)
{
    // Down to the header row first: every data row of an earlier run goes.
    grid.setFixedRows(1);
    grid.setRows(1);
    if (currencyId == 0 || currencyId == 1) {
        const char* row0[] = {"科目代码", "科目名称", "期间", "摘要", "科目名称", "借方", "科目名称", "贷方", "方向", "科目名称", "余额"};
        // The table starts at column 6, so it needs exactly 11 entries for columns 6 to 16; the
        // hidden columns keep their place in it.
        for (int c = 6; c < kCols; ++c)
            grid.setText(0, c, QString::fromUtf8(row0[c - 6]));
        // Only the transaction-currency columns are hidden; their cells are still filled by a run,
        // so the line format is the same for both templates.
        for (int c : {10, 12, 15})
            grid.setColHidden(c, true);
        for (int c : {11, 13, 16})
            grid.setColFormat(c, kMoneyFormat);
        borderHeaderRows(grid);
        return 1;
    }
    grid.setFixedRows(2);
    grid.setRows(2);
    const char* row0[] = {"科目代码", "科目名称", "期间", "摘要", "借方", "借方", "贷方", "贷方", "余额", "余额", "余额"};
    const char* row1[] = {"科目代码", "科目名称", "期间", "摘要", "原币", "本位币", "原币", "本位币", "方向", "原币", "本位币"};
    // The hidden key columns repeat their titles, so the second header row has no blank cells.
    for (int c = 0; c < 6; ++c)
        grid.setText(1, c, grid.text(0, c));
    for (int c = 6; c < kCols; ++c) {
        grid.setText(0, c, QString::fromUtf8(row0[c - 6]));
        grid.setText(1, c, QString::fromUtf8(row1[c - 6]));
    }
    // Merging works on equal neighbouring texts: in row 0 the debit title spans columns 10 and 11,
    // credit 12 and 13, balance 14 to 16. Columns 6 to 9 have the same title in both rows and
    // merge downwards.
    grid.setMergeRow(0, true);
    for (int c = 6; c <= 9; ++c)
        grid.setMergeCol(c, true);
    // An earlier run in the base currency may have left these columns hidden.
    for (int c : {10, 12, 15})
        grid.setColHidden(c, false);
    for (int c : {10, 11, 12, 13, 15, 16})
        grid.setColFormat(c, kMoneyFormat);
    borderHeaderRows(grid);
    return 2;
}

// Builds the columns from left to right: a lead of key columns shared by the three rows, then
// code, name, period and summary, then amounts and balance. The tabs decide which column a value
// lands in, so an empty cell still needs its tab.
QStringList GeneralLedgerRows::group(const LedgerRecord& r, const PeriodKey& key)
{
    const bool opensAccount = !r.accountNumber.isEmpty() && r.accountNumber != lastCode_;
    // Set before the zero-balance exit below, so a record that is left out also counts as the one
    // read last.
    lastCode_ = r.accountNumber;

    // Opening plus debit minus credit, so 100 + 50 - 30 gives 120; a credit balance comes out
    // negative. The base-currency result alone decides whether the record is hidden.
    const Decimal closing = r.f[0] + r.f[1] - r.f[2];
    if (hideZeroBalance_ && closing.isZero())
        return {};
    const Decimal closingY = r.y[0] + r.y[1] - r.y[2];

    const QChar t = QLatin1Char('\t');
    QString name;
    // Without an item combination the row is named after the account. By class it reads like
    // "[01]East"; otherwise the first character of the item text is dropped, so "xEast" becomes
    // "East".
    if (r.detailId == 0)
        name = r.accountName;
    else if (itemsByClass_)
        name = QLatin1Char('[') + r.itemNumber + QLatin1Char(']') + r.itemName;
    else
        name = r.itemName.mid(1);
    // Columns 0 to 5, the same on the three rows.
    QString lead;
    lead.reserve(64 + r.accountNumber.size() + r.accountName.size() + r.itemName.size());
    lead += key.yearText;
    lead += t;
    lead += key.periodText;
    lead += t;
    lead += QString::number(r.accountId);
    lead += t;
    lead += r.accountNumber;
    lead += QStringLiteral("--");
    lead += r.accountName;
    lead += t;
    // The prefix keeps the two kinds of id apart: item 57 gives "A57", combination 57 gives "57",
    // and a record with neither gives "0".
    if (r.hsItemId != 0) {
        lead += QLatin1Char('A');
        lead += QString::number(r.hsItemId);
    } else {
        lead += QString::number(r.detailId);
    }
    lead += t;
    if (itemsByClass_) {
        lead += r.itemNumber;
        lead += QStringLiteral("--");
        lead += r.itemName;
    } else {
        // The start is capped at the text's length, so an empty item name yields an empty view
        // rather than a start beyond its end.
        lead += QStringView(r.itemName).mid(std::min<qsizetype>(1, r.itemName.size()));
    }
    lead += t;
    const QString period = key.yearText + QLatin1Char(',') + key.periodText;

    auto line = [&](const QString& code, const QString& rowName, const QString& summary) {
        QString s;
        s.reserve(lead.size() + code.size() + rowName.size() + 96);
        s += lead;
        s += code;
        s += t;
        s += rowName;
        s += t;
        s += period;
        s += t;
        s += summary;
        return s;
    };
    // Puts a tab before each value, since line() ends without one. The four amounts go to columns
    // 10 to 13 as debit then credit, transaction currency before base; the balance fills 14 to 16.
    auto cells = [&](QString& s, const QString& a, const QString& b, const QString& c, const QString& d,
                     const BalanceCells& balance) {
        for (const QString* v : {&a, &b, &c, &d, &balance.direction, &balance.transaction, &balance.base}) {
            s += t;
            s += *v;
        }
    };
    // balanceCells takes the base amount first, the reverse of the column order on the grid.
    const BalanceCells opening = balanceCells(r.f[0], r.y[0]);
    const BalanceCells closingCells = balanceCells(closing, closingY);
    QString first = line(opensAccount ? r.accountNumber : QString(), name, QStringLiteral("期初余额"));
    // The opening row has no movement, but its four empty amounts are still passed to keep the
    // balance in columns 14 to 16.
    cells(first, QString(), QString(), QString(), QString(), opening);
    QString second = line(QString(), QString(), QStringLiteral("本期合计"));
    cells(second, amountText(r.y[1]), amountText(r.f[1]), amountText(r.y[2]), amountText(r.f[2]), closingCells);
    QString third = line(QString(), QString(), QStringLiteral("本年累计"));
    // The year-total row repeats the closing balance of the period; only its debit and credit
    // figures differ from the row above.
    cells(third, amountText(r.y[3]), amountText(r.f[3]), amountText(r.y[4]), amountText(r.f[4]), closingCells);
    return {first, second, third};
}

// Prepares the arguments of every call first, then takes the answers key by key and appends their
// rows. One row maker serves the whole run, which is what lets an account's code stay blank when
// its records continue into the next period.
int runGeneralLedger(db::Connection& conn, const GeneralLedgerChoice& choice, ui::ListGrid& grid,
                     const std::function<void(const PeriodKey&)>& perRecord)
{
    const QString procedure = choice.itemsByClass ? QStringLiteral("sp_WQ_AccountSum") : QStringLiteral("sp_WQ_AccountSum1");
    const QString recordFilter = database::ledgerfilter::recordFilterText(choice.movementOnly);
    GeneralLedgerRows rows(choice.itemsByClass, choice.hideZeroBalance);
    int added = 0;
    const int lastCol = grid.cols() - 1;
    int restRow = -1;
    const QVector<PeriodKey> keys =
        usedPeriodKeys(periodKey(choice.startYear, choice.startPeriod), periodKey(choice.endYear, choice.endPeriod));
    QVector<QVariantList> calls;
    // The arguments are positional and must follow the procedure's parameter order. Dividing the
    // key by 100 leaves the year: 202403 gives 2024.
    for (const PeriodKey& key : keys)
        calls << QVariantList{qlonglong(key.key / 100), qlonglong(key.period()), qlonglong(choice.includeUnposted),
                              qlonglong(choice.itemRows), qlonglong(choice.currencyId), choice.accountFilter,
                              recordFilter};
    // With the unposted vouchers each call sums its period's lines, which
    // takes the server far longer than showing the records: the next keys'
    // calls run meanwhile on connections of their own. Posted figures come
    // from the balances at once, where extra connections would only cost.
    CallsAhead answers(conn, procedure, calls, choice.includeUnposted ? kCallsAhead : 0);
    try {
        for (int k = 0; k < keys.size(); ++k) {
            const PeriodKey& key = keys.at(k);
            // Answers are taken in key order even when later calls finish earlier, so the periods
            // stay in sequence on the grid.
            const db::ProcResult result = answers.take(k);
            if (result.resultSets.isEmpty())
                continue;
            const db::Recordset& rs = result.resultSets.first();
            // Positions are looked up again for each result set, so they always belong to the set
            // being read.
            const Fields fields(rs);
            for (int i = 0; i < rs.count(); ++i) {
                if (perRecord)
                    perRecord(key);
                const QStringList lines = rows.group(recordOf(rs, i, fields), key);
                for (int n = 0; n < lines.size(); ++n) {
                    grid.addItem(lines.at(n));
                    const int row = grid.rows() - 1;
                    // Each row gets its side and inner vertical lines, but only the third gets a
                    // bottom line, which frames the three rows as one group.
                    unsigned edges = ui::BorderLeft | ui::BorderRight | ui::BorderInnerVertical;
                    if (n == 2)
                        edges |= ui::BorderBottom;
                    grid.setCellBorder({row, 0, row, lastCol}, kLedgerGrey, edges);
                }
                if (!lines.isEmpty()) {
                    added += 3;
                    // The middle row of the group just added: after a first group in rows 1 to 3
                    // the grid has 4 rows, and 4 - 2 selects row 2. The last group shown wins.
                    restRow = grid.rows() - 2;
                }
            }
        }
    } catch (const DecimalOverflow&) {
        // Reached when adding or subtracting amounts overflows, each of them having fitted on its
        // own.
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，总分类账没有生成完。"));
    }
    // Done once after all rows are in. The balance columns are left out, so a zero there is not
    // touched by this pass.
    for (int c = 10; c <= 13; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    // Stays -1 when no group was added, and the grid's current row is then left alone.
    if (restRow >= 0)
        grid.setRow(restRow);
    return added;
}

} // namespace qz::ledger
