/*
 * Runs the opening-stock query and lays its rows out in a grid of 13 columns. One column table
 * drives both the grid setup and the filling, so a column's header, width and database field stay
 * together. setupInitGoodsGrid has to run before findInitGoods, which writes by column index and
 * adds its rows below the header row. The session is closed before the grid is filled, and the
 * totals are summed from the cell texts with DecimalSum.
 */
#include "inventory-client/opening/initgoodsfind.h"

#include "inventory-client/shell/app.h"
#include "platform/decimal/decimalsum.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QLocale>
#include <cmath>

namespace qz::inventory {

namespace {

struct ResultColumn {
    const char* header;
    int width; // twips
    const char* field;
};
constexpr ResultColumn kResultColumns[13] = {
    {"", 900, "fitemNumber"},           {"物料代码", 1935, "fitemNumber"},    {"物料名称", 1890, "fItemName"},
    {"规格型号", 1935, "fmodel"},       {"计量单位", 1395, "fUnitName"},      {"仓库", 1380, "fStockName"},
    {"累计收入数量", 2295, "fInQty"},   {"累计收入金额", 1740, "fInAmount"},  {"累计发出数量", 1845, "fOutQty"},
    {"累计发出金额", 1845, "fOutAmount"}, {"结存数量", 1755, "fqty"},       {"结存金额", 1245, "fAmount"},
    {"批次", 900, "fbatchno"},
};
// Columns 6 to 11 hold the figures: quantities at the even indexes, amounts at the odd ones.
constexpr int kFirstFigure = 6;
constexpr int kLastFigure = 11;
const QString kAmountFormat = QStringLiteral("#,###.##");

bool isQuantityColumn(int col)
{
    return col == 6 || col == 8 || col == 10;
}

} // namespace

QString initGoodsFooter(int items, int rows, qint64 milliseconds)
{
    // Rounds to hundredths first: 1234 ms gives 123.4, rounded to 123, so 1.23 s.
    const double seconds = std::round(double(milliseconds) / 10.0) / 100.0;
    return QStringLiteral("共计:%1个物料%2条记录,(取数时间%3秒)")
        .arg(items)
        .arg(rows)
        .arg(QLocale().toString(seconds, 'f', 3));
}

void setupInitGoodsGrid(ui::ListGrid& grid)
{
    grid.setCols(13);
    grid.setFixedRows(1);
    grid.setRows(1);
    for (int c = 0; c < 13; ++c) {
        grid.setText(0, c, QString::fromUtf8(kResultColumns[c].header));
        grid.setColWidth(c, kResultColumns[c].width);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
        const bool figure = c >= kFirstFigure && c <= kLastFigure;
        grid.setColAlignment(c, figure ? ui::Align::RightCenter : ui::Align::LeftCenter);
        if (figure && !isQuantityColumn(c))
            grid.setColFormat(c, kAmountFormat);
    }
    grid.setColHidden(0, true);
}

bool findInitGoods(QWidget* parent, const InitGoodsBounds& bounds, int decimals, ui::ListGrid& grid,
                   InitGoodsCounts& counts)
{
    const QString qtyFormat = ui::quantityFormat(decimals);
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    // Drops the rows of an earlier query, its total row included, and keeps the header.
    grid.setRows(1);
    for (int c = kFirstFigure; c <= kLastFigure; ++c)
        if (isQuantityColumn(c))
            grid.setColFormat(c, qtyFormat);
    db::Recordset rs;
    try {
        const db::ProcResult r = s.conn().call(QStringLiteral("sp_WQ_initGoodsFind"),
                                               {bounds.stockFrom.trimmed(), bounds.stockTo.trimmed(),
                                                bounds.itemFrom.trimmed(), bounds.itemTo.trimmed()});
        if (!r.resultSets.isEmpty())
            rs = r.resultSets.first();
    } catch (const db::DbError& e) {
        s.close();
        ui::msgBox(parent, app().msgTitle, ui::Icon::None, e.text(), ui::Buttons::OkCancel);
        return false;
    }
    s.close();

    InitGoodsCounts n;
    QString previous;
    for (int i = 0; i < rs.count(); ++i) {
        const QString code = rs.text(i, QStringLiteral("fitemNumber"));
        // Counts changes of code, so equal codes must be adjacent. An empty code in the first row
        // equals the initial previous and is not counted.
        if (code != previous)
            ++n.items;
        previous = code;
        const int row = grid.rows();
        grid.setRows(row + 1);
        for (int c = 0; c < 13; ++c)
            grid.setText(row, c, rs.text(i, QString::fromLatin1(kResultColumns[c].field)));
        ++n.rows;
    }
    if (grid.rows() > 1) {
        const int total = grid.rows();
        grid.setRows(total + 1);
        grid.setText(total, 1, QStringLiteral("合计"));
        for (int c = kFirstFigure; c <= kLastFigure; ++c) {
            DecimalSum sum;
            // Starts below the header and stops before the total row itself; a text that does not
            // parse counts as 0.
            for (int r = 1; r < total; ++r)
                sum += DecimalSum::parse(grid.text(r, c).trimmed()).value_or(DecimalSum());
            grid.setText(total, c, sum.toString());
        }
    }
    // Assigned only on success: after a false return the caller's counts are unchanged.
    counts = n;
    return true;
}

} // namespace qz::inventory
