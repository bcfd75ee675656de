/*
 * Builds the quantity-amount general ledger: one grid line per account or item row and period,
 * with opening, movement, year and closing figures. layoutQtyLedgerGrid has to run before
 * runQtyLedger, which appends lines without cutting the grid back. runQtyLedger calls the
 * procedure once per used period, reads each row into a QtyLedgerRecord, filters it and passes it
 * to qtyLedgerLine for its text. Figures stay optional on the way, so a database null remains
 * distinct from zero until the cells are written. unitPriceText does the exact rounding for the
 * price cells.
 */
#include "components/ledger-reports/quantity-ledgers/qtyledger.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "database/systeminfo.h"
#include "platform/ui/listgrid.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace qz::ledger {

void readQtyDecimals(db::Connection& conn)
{
    constexpr int kQtyDecimalsCode = 63;
    constexpr int kPriceDecimalsCode = 64;
    ModuleState& s = state();
    // The defaults go in first, so a setting that is absent yields 2 instead of a value left from
    // an earlier read. Both numbers live in the shared module state, where the detail window's
    // fill picks them up.
    s.gQtyDecimals = 2;
    s.gPriceDecimals = 2;
    if (const auto q = database::readSettingNumber(conn, kQtyDecimalsCode))
        s.gQtyDecimals = *q;
    if (const auto p = database::readSettingNumber(conn, kPriceDecimalsCode))
        s.gPriceDecimals = *p;
}

namespace {

// Columns 7 to 28 each belong to exactly one of the four lists below, except the direction columns
// 9 and 26. The lists, the groups in layoutQtyLedgerGrid and the cell order in qtyLedgerLine have
// to change together.
constexpr int kCols = 29;
// The columns of the figures by kind.
constexpr int kQuantityCols[] = {7, 12, 15, 18, 21, 24};
constexpr int kPriceCols[] = {8, 25};
constexpr int kTransactionCols[] = {10, 13, 16, 19, 22, 27};
constexpr int kBaseCols[] = {11, 14, 17, 20, 23, 28};

using Figure = std::optional<Decimal>;

QString text(const Figure& f)
{
    // A missing figure gives an empty cell, not a zero.
    return f ? amountText(*f) : QString();
}

Figure absolute(const Figure& f)
{
    if (!f)
        return f;
    return f->isNegative() ? Figure(-*f) : f;
}

Figure minus(const Figure& a, const Figure& b, const Figure& c)
{
    // Despite the name this is a + b - c, the closing balance: opening 100, debit 40 and credit 60
    // give 80. If one operand is missing the result is missing too, not a partial sum.
    if (!a || !b || !c)
        return std::nullopt;
    return *a + *b - *c;
}

// Price, direction, transaction and base cells of a balance.
void balanceCells(QStringList& cells, const Figure& qty, const Figure& yb, const Figure& base, int priceDecimals,
                  bool zeroForMissingOnCredit)
{
    // The sign of the base amount picks the side, and a missing amount counts as zero. Each branch
    // appends exactly four cells, otherwise the columns after them would shift.
    const Decimal b = base.value_or(Decimal());
    if (b > Decimal()) {
        cells << unitPriceText(b, qty, priceDecimals) << QStringLiteral("借") << text(yb) << text(base);
    } else if (b < Decimal()) {
        QString price = unitPriceText(b, qty, priceDecimals);
        // The price takes its sign from the quantity, which is normally negative on a credit
        // balance. The direction cell already tells the side, so the minus is cut off.
        if (price.startsWith(QLatin1Char('-')))
            price = price.mid(1);
        const Figure zero = Decimal();
        // The flag decides whether a missing transaction-currency amount on the credit side
        // becomes 0 or stays empty.
        const Figure a = zeroForMissingOnCredit ? absolute(yb ? yb : zero) : absolute(yb);
        cells << price << QStringLiteral("贷") << text(a) << text(absolute(base));
    } else {
        // A zero balance gets no price, even when a quantity remains.
        cells << QString() << QStringLiteral("平") << text(yb) << text(base);
    }
}

Figure figureOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Decimal::fromVariant(v);
}

} // namespace

QString unitPriceText(const Decimal& amount, const std::optional<Decimal>& quantity, int decimals)
{
    // No quantity means no price; this also keeps the divisor below from being zero.
    if (!quantity || quantity->isZero())
        return {};
    // The range keeps the padding loop below valid, as a price cannot carry more places than
    // Decimal stores.
    decimals = std::clamp(decimals, 0, Decimal::kScale);
    // |amount| / quantity in units of 10^-decimals, the remainder deciding
    // the rounding: ties go to the even digit.
    const __int128 a = std::llabs(amount.units());
    // Amount and quantity are both in units of the same scale, so the scale cancels out in the
    // division. 128 bits leave room for the multiplication by 10^decimals.
    const __int128 q = quantity->units();
    __int128 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const __int128 n = a * scale;
    const __int128 d = q < 0 ? -q : q;
    __int128 whole = n / d;
    const __int128 rest = n % d;
    // With 2 decimals, 1 / 8 gives whole 12 and rest 4, a tie on an even digit, so 0.12. 3 / 8
    // gives 37 and the same tie on an odd digit, so 0.38.
    if (rest * 2 > d || (rest * 2 == d && whole % 2 != 0))
        ++whole;
    // The sign returns only after rounding, so negative prices round like positive ones.
    if (q < 0)
        whole = -whole;
    __int128 units = whole;
    // Pads the result from the requested places up to Decimal's own scale.
    for (int i = decimals; i < Decimal::kScale; ++i)
        units *= 10;
    // Checked while still in 128 bits, because the narrowing cast below would silently change a
    // value that is too large.
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw DecimalOverflow();
    return amountText(Decimal::fromUnits(std::int64_t(units)));
}

void designQtyLedgerGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, 900);
        grid.setColHidden(c, c <= 2);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    // These two must follow the loop, which centres every header cell.
    grid.setFixedAlignment(3, ui::Align::LeftCenter);
    grid.setFixedAlignment(6, ui::Align::LeftCenter);
}

short layoutQtyLedgerGrid(ui::ListGrid& grid, qint64 currencyId, int qtyDecimals, int priceDecimals)
{
    grid.setFixedRows(2);
    grid.setRows(2);
    const bool foreign = currencyId != 0 && currencyId != 1;
    const QString base = currencyId == 1 ? QStringLiteral("金额") : QStringLiteral("本位币");
    const QString quantity = QStringLiteral("数量"), price = QStringLiteral("单价"), direction = QStringLiteral("方向"),
                  yb = QStringLiteral("原币");
    const QString lead[] = {QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("期间"),
                            QStringLiteral("计量单位")};
    // Both header rows get the same caption, so that the column merge can join them vertically.
    for (int c = 3; c <= 6; ++c) {
        grid.setText(0, c, lead[c - 3]);
        grid.setText(1, c, lead[c - 3]);
    }
    // A group fills as many columns from first as row1 has captions. Together they cover 7 to 28
    // without a gap: 7-11, 12-14, 15-17, 18-20, 21-23 and 24-28.
    struct Group {
        const char* caption;
        int first;
        QStringList row1;
    } groups[] = {
        {"期初余额", 7, {quantity, price, direction, yb, base}},
        {"本期借方", 12, {quantity, yb, base}},
        {"本期贷方", 15, {quantity, yb, base}},
        {"本年累计借方", 18, {quantity, yb, base}},
        {"本年累计贷方", 21, {quantity, yb, base}},
        {"期末余额", 24, {quantity, price, direction, yb, base}},
    };
    for (const Group& g : groups)
        for (int i = 0; i < g.row1.size(); ++i) {
            // The caption is repeated over the whole group because the row merge joins
            // neighbouring cells of equal text.
            grid.setText(0, g.first + i, QString::fromUtf8(g.caption));
            grid.setText(1, g.first + i, g.row1.at(i));
        }
    grid.setMergeRow(0, true);
    for (int c = 3; c <= 6; ++c)
        grid.setMergeCol(c, true);
    grid.setColAlignment(4, ui::Align::LeftCenter);
    for (int c = 7; c < kCols; ++c)
        grid.setColAlignment(c, ui::Align::RightCenter);
    // Runs after the right alignment of all figure columns, to centre the two direction columns.
    for (int c : {9, 26})
        grid.setColAlignment(c, ui::Align::CenterCenter);
    for (int c : kQuantityCols)
        grid.setColFormat(c, quantityFormat(qtyDecimals));
    for (int c : kPriceCols)
        grid.setColFormat(c, quantityFormat(priceDecimals));
    for (int c : kTransactionCols) {
        grid.setColFormat(c, kMoneyFormat);
        grid.setColHidden(c, !foreign);
    }
    for (int c : kBaseCols)
        grid.setColFormat(c, kMoneyFormat);
    borderHeaderRows(grid);
    // The print template: 50 for currency 1, 52 for 0 and 51 for any other.
    return foreign ? 51 : (currencyId == 1 ? 50 : 52);
}

QString qtyLedgerLine(const QtyLedgerRecord& r, const PeriodKey& key, bool itemsByClass, int priceDecimals)
{
    // Cells are appended strictly in column order and must come to kCols: 7 leading cells, 5 for
    // the opening, 12 for the movements and 5 for the closing make 29.
    QStringList cells;
    cells.reserve(kCols);
    cells << QString::number(r.hsItemId) << r.accountNumber + QStringLiteral("--") + r.accountName
          << QString::number(r.accountId);
    // A row with a detail id leaves the account code empty and shows the item's name instead of
    // the account's. Without itemsByClass the first character of that name is dropped.
    if (r.detailId == 0)
        cells << r.accountNumber << r.accountName;
    else
        cells << QString() << (itemsByClass ? r.itemName : r.itemName.mid(1));
    cells << key.yearText + QLatin1Char(',') + key.periodText << r.measureName;
    // The opening.
    cells << text(absolute(r.qty[0]).value_or(Decimal()));
    // On the credit side a missing opening transaction amount is written as zero; the closing
    // below passes false and leaves it empty.
    balanceCells(cells, r.qty[0], r.a[0], r.b[0], priceDecimals, true);
    // The period's and the year's figures, with their signs.
    for (int i = 1; i <= 4; ++i)
        cells << text(r.qty[i]) << text(r.a[i]) << text(r.b[i]);
    // The closing.
    const Figure q = minus(r.qty[0], r.qty[1], r.qty[2]);
    // Each closing figure is opening plus debit minus credit of the period. Indexes 3 and 4, the
    // year's figures, take no part.
    const Figure a = minus(r.a[0], r.a[1], r.a[2]);
    const Figure b = minus(r.b[0], r.b[1], r.b[2]);
    cells << text(absolute(q));
    balanceCells(cells, q, a, b, priceDecimals, false);
    return cells.join(QLatin1Char('\t'));
}

bool withoutMovement(const QtyLedgerRecord& r)
{
    // Only the period's debit and credit count, and null is treated like zero. A row with just an
    // opening or year figures is therefore without movement.
    for (int i = 1; i <= 2; ++i)
        for (const Figure* f : {&r.qty[i], &r.a[i], &r.b[i]})
            if (*f && !(*f)->isZero())
                return false;
    return true;
}

int runQtyLedger(db::Connection& conn, const QtyLedgerChoice& choice, ui::ListGrid& grid,
                 const std::function<void(const PeriodKey&)>& perRecord)
{
    const QString procedure = choice.itemsByClass ? QStringLiteral("sp_WQ_QtyAmountSum") : QStringLiteral("sp_WQ_QtyAmountSum1");
    int added = 0;
    const int lastCol = grid.cols() - 1;
    // Kept across periods and empty at first, so the first line always differs from it and gets a
    // top border.
    std::optional<qint64> lastAccount;
    try {
        for (const PeriodKey& key :
             usedPeriodKeys(periodKey(choice.startYear, choice.startPeriod), periodKey(choice.endYear, choice.endPeriod))) {
            // The key is year times 100 plus period, so 202403 / 100 gives 2024.
            const db::ProcResult result =
                conn.call(procedure, {qlonglong(key.key / 100), qlonglong(key.period()), qlonglong(choice.includeUnposted),
                                      qlonglong(choice.itemRows), qlonglong(choice.currencyId),
                                      qlonglong(choice.multiLevel), choice.accountFilter});
            if (result.resultSets.isEmpty())
                continue;
            const db::Recordset& rs = result.resultSets.first();
            // Positions are looked up once per result set instead of by name for each row.
            const int id = rs.indexOf(QStringLiteral("fAccountId")), number = rs.indexOf(QStringLiteral("fAccountIdNumber")),
                      name = rs.indexOf(QStringLiteral("fAccountIdName")), detail = rs.indexOf(QStringLiteral("fDetailId")),
                      hsItem = rs.indexOf(QStringLiteral("fHSItemId")), measure = rs.indexOf(QStringLiteral("fMeasureName")),
                      item = rs.indexOf(QStringLiteral("fItemName"));
            int figures[5][3];
            for (int n = 0; n < 5; ++n) {
                // Array index 0 to 4 stands for the fields numbered 1 to 5: opening, period debit,
                // period credit, year debit and year credit.
                figures[n][0] = rs.indexOf(QStringLiteral("fQty%1").arg(n + 1));
                figures[n][1] = rs.indexOf(QStringLiteral("fA%1").arg(n + 1));
                figures[n][2] = rs.indexOf(QStringLiteral("fB%1").arg(n + 1));
            }
            // A column that is not in the result has index -1 and reads as null, which ends as an
            // empty figure.
            auto at = [&](int row, int col) { return col < 0 ? QVariant() : rs.row(row).at(col); };
            for (int i = 0; i < rs.count(); ++i) {
                // Called before the movement filter, so skipped records are reported too, while
                // added counts only the lines written.
                if (perRecord)
                    perRecord(key);
                QtyLedgerRecord r;
                r.accountId = db::Recordset::toInt64(at(i, id));
                r.accountNumber = db::Recordset::toText(at(i, number));
                r.accountName = db::Recordset::toText(at(i, name));
                r.detailId = db::Recordset::toInt64(at(i, detail));
                r.hsItemId = db::Recordset::toInt64(at(i, hsItem));
                r.measureName = db::Recordset::toText(at(i, measure));
                r.itemName = db::Recordset::toText(at(i, item));
                for (int n = 0; n < 5; ++n) {
                    r.qty[n] = figureOf(at(i, figures[n][0]));
                    r.a[n] = figureOf(at(i, figures[n][1]));
                    r.b[n] = figureOf(at(i, figures[n][2]));
                }
                if (choice.movementOnly && withoutMovement(r))
                    continue;
                grid.addItem(qtyLedgerLine(r, key, choice.itemsByClass, choice.priceDecimals));
                ++added;
                const int row = grid.rows() - 1;
                unsigned edges = ui::BorderInnerVertical;
                // The top border separates accounts. It compares with the last line written, so
                // filtered records have no effect on it.
                if (lastAccount != r.accountId)
                    edges |= ui::BorderTop;
                lastAccount = r.accountId;
                grid.setCellBorder({row, 0, row, lastCol}, kLedgerGrey, edges);
            }
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("数值超出允许的范围，数量金额总账没有生成完。"));
    }
    // Waits until every period is in. Lines that an overflow leaves behind keep their zeros, as
    // the throw passes this by.
    for (int c = 7; c <= 28; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    grid.setRow(grid.rows() - 1);
    return added;
}

} // namespace qz::ledger
