#pragma once
// The opening stock query: sp_WQ_initGoodsFind with the filter window's four
// code bounds, its rows in the result grid with a total row, the counts of
// items and rows and the load time.
#include <QString>

class QWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

// The filter's bounds as typed; blanks around each are dropped, and an empty
// bound is none.
struct InitGoodsBounds {
    QString stockFrom;
    QString stockTo;
    QString itemFrom;
    QString itemTo;
};

struct InitGoodsCounts {
    int items = 0; // distinct item codes (the rows come ordered by code)
    int rows = 0;
};

// "共计:n个物料m条记录,(取数时间s秒)", s rounded to 2 decimals and shown with 3.
QString initGoodsFooter(int items, int rows, qint64 milliseconds);
// The result grid's columns: hidden key, 物料代码 .. 批次, with the designed
// widths, alignments and amount formats.
void setupInitGoodsGrid(ui::ListGrid& grid);

// Runs the query into the grid (header row, the rows, a "合计" row when any
// row came); quantity columns take quantityFormat(decimals). False after
// openDB's message, or after an error: its description (no icon, OK and
// Cancel, msgTitle), the grid as far as it was filled.
bool findInitGoods(QWidget* parent, const InitGoodsBounds& bounds, int decimals, ui::ListGrid& grid,
                   InitGoodsCounts& counts);

} // namespace qz::inventory
