#include "components/ledger-reports/adjust-rate/adjustratehistory.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/listgrid.h"

#include <optional>

namespace qz::ledger {

namespace {

namespace lf = database::ledgerfilter;

constexpr int kCols = 17;

enum Term { kCurrency = 1, kCodeFrom, kCodeTo, kStart, kEnd };

const lf::Grammar& grammar()
{
    static const lf::Grammar g{
        {kCurrency, QStringLiteral(" and fCurrencyId=$n"), QStringLiteral("fCurrencyId = ?")},
        {kCodeFrom, QStringLiteral(" and fAccountIdNumber>=$t"), QString()},
        {kCodeTo, QStringLiteral(" and fAccountIdNumber<=$t"), QString()},
        {kStart, QStringLiteral(" and fYear*100+fPeriod>=$n"), QStringLiteral("fYear * 100 + fPeriod >= ?")},
        {kEnd, QStringLiteral(" and fYear*100+fPeriod<=$n"), QStringLiteral("fYear * 100 + fPeriod <= ?")},
    };
    return g;
}

std::optional<Decimal> amount(const db::Recordset& rs, int row, const QString& field)
{
    if (rs.isNull(row, field))
        return std::nullopt;
    return rs.toDecimal(row, field);
}

QString cell(const std::optional<Decimal>& d)
{
    return d ? amountText(*d) : QString();
}

} // namespace

QString adjustRateFilterText(const AdjustRateFilter& f)
{
    const lf::Grammar& g = grammar();
    QString out;
    if (f.currencyId != 0)
        out += g.write(kCurrency, {f.currencyId});
    if (!f.codeFrom.trimmed().isEmpty())
        out += g.write(kCodeFrom, {f.codeFrom.trimmed()});
    if (!f.codeTo.trimmed().isEmpty())
        out += g.write(kCodeTo, {f.codeTo.trimmed()});
    out += g.write(kStart, {f.startKey});
    out += g.write(kEnd, {f.endKey});
    return out;
}

db::Recordset readAdjustRateHistory(db::Connection& conn, const QString& filterText)
{
    const QVector<lf::Term> terms = grammar().parse(filterText);
    QVariantList params;
    QString sql = QStringLiteral("SELECT * FROM vWAdjustRateHistory WHERE 1 = 1") + grammar().sqlConditions(terms, params);
    for (const lf::Term& t : terms) {
        if (t.kind != kCodeFrom && t.kind != kCodeTo)
            continue;
        // Not below (above) the code, or beginning with it.
        const QString code = t.values.value(0).toString();
        sql += t.kind == kCodeFrom ? QStringLiteral(" AND (fAccountIdNumber >= ?") : QStringLiteral(" AND (fAccountIdNumber <= ?");
        sql += QStringLiteral(" OR substr(fAccountIdNumber, 1, ?) = ?)");
        params << code << qlonglong(code.toUcs4().size()) << code;
    }
    sql += QStringLiteral(" ORDER BY fYear, fPeriod, fInterId, fEntryId");
    return conn.query(sql, params);
}

void designAdjustRateGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(1);
    grid.setRows(1);
    const int widths[kCols] = {660, 585, 900, 510, 450, 615, 900, 1275, 1290, 900, 1125, 540, 1170, 900, 900, 900, 900};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setColHidden(c, c <= 5);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    grid.setColAlignment(6, ui::Align::CenterCenter);
    for (int c = 7; c <= 10; ++c)
        grid.setColAlignment(c, ui::Align::LeftCenter);
    for (int c = 11; c <= 16; ++c) {
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, kMoneyFormat);
    }
}

short setAdjustRateGridHeader(ui::ListGrid& grid, qint64 currencyId)
{
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setCols(kCols);
    const char* headers[] = {"期间", "凭证字号", "科目代码", "科目名称", "币别", "原币金额", "调整前汇率",
                             "调整前本位币金额", "调整汇率", "调整后本位币金额", "调整前后本位币差额"};
    for (int c = 6; c < kCols; ++c)
        grid.setText(0, c, QString::fromUtf8(headers[c - 6]));
    grid.setColHidden(10, currencyId != 0);
    return currencyId != 0 ? kAdjustRateOneTemplate : kAdjustRateAllTemplate;
}

int fillAdjustRateRows(ui::ListGrid& grid, const db::Recordset& rs)
{
    const QChar tab = QLatin1Char('\t');
    const unsigned rule = ui::BorderBottom | ui::BorderInnerVertical;
    const int first = grid.rows();
    Decimal sum11, sum13, sum15, sum16;
    bool oneCurrency = true;
    qint64 currency = 0;
    for (int r = 0; r < rs.count(); ++r) {
        const bool credit = !rs.isNull(r, QStringLiteral("fDC")) && rs.toInt(r, QStringLiteral("fDC")) == -1;
        auto signedAmount = [&](const QString& field) {
            std::optional<Decimal> d = amount(rs, r, field);
            if (d && credit)
                d = -*d;
            return d;
        };
        const std::optional<Decimal> yb = signedAmount(QStringLiteral("fYBAmount"));
        const std::optional<Decimal> end1 = signedAmount(QStringLiteral("fEnd1"));
        const std::optional<Decimal> end2 = signedAmount(QStringLiteral("fEnd2"));
        std::optional<Decimal> diff;
        if (end1 && end2)
            diff = *end1 - *end2;
        const auto text = [&](const QString& field) { return rs.isNull(r, field) ? QString() : rs.text(r, field); };
        QString line = text(QStringLiteral("fInterId")) + tab + text(QStringLiteral("fAccountId")) + tab + tab + tab
                       + tab + tab + text(QStringLiteral("fYear")) + QLatin1Char(',') + text(QStringLiteral("fPeriod"))
                       + tab + text(QStringLiteral("fKeyName")) + tab + text(QStringLiteral("fAccountIdNumber")) + tab
                       + text(QStringLiteral("fAccountIdName")) + tab + text(QStringLiteral("fCurrencyname")) + tab
                       + cell(yb) + tab + cell(amount(rs, r, QStringLiteral("fRate1"))) + tab + cell(end1) + tab
                       + cell(amount(rs, r, QStringLiteral("fRate2"))) + tab + cell(end2) + tab + cell(diff);
        grid.addItem(line);
        const int row = grid.rows() - 1;
        grid.setRow(row);
        grid.setCellBorder({row, 0, row, kCols - 1}, kLedgerGrey, rule);
        sum11 += yb.value_or(Decimal());
        sum13 += end1.value_or(Decimal());
        sum15 += end2.value_or(Decimal());
        sum16 += diff.value_or(Decimal());
        const qint64 id = rs.isNull(r, QStringLiteral("fCurrencyId")) ? -1 : rs.toInt64(r, QStringLiteral("fCurrencyId"));
        if (r == 0)
            currency = id;
        else if (id != currency)
            oneCurrency = false;
    }
    if (grid.rows() > first) {
        grid.addItem(QString(6, tab) + QStringLiteral("合计"));
        const int total = grid.rows() - 1;
        grid.setRow(total);
        grid.setCellBorder({total, 0, total, kCols - 1}, kLedgerGrey, rule);
        // Amounts of different currencies are no sum: the transaction
        // amount is totalled only for rows of one currency.
        if (oneCurrency)
            grid.setText(total, 11, amountText(sum11));
        grid.setText(total, 13, amountText(sum13));
        grid.setText(total, 15, amountText(sum15));
        grid.setText(total, 16, amountText(sum16));
    }
    for (int c : {11, 13, 15, 16})
        grid.clearExact(c, QStringLiteral("0"));
    return rs.count();
}

} // namespace qz::ledger
