/*
 * Resets the grid to two header rows and fifteen fixed columns, then reads the definition's
 * columns inside a database scope and adds one amount column for each. The fixed part is laid out
 * before the database is opened, so a failed read returns with just that part in place. The
 * returned columns keep the order in which they were put on the grid, and the run relies on it to
 * find a column by its position.
 */
#include "components/ledger-reports/multi-cols/multicolslayout.h"

#include "components/ledger-reports/mdlmain.h"
#include "platform/db/connection.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

const char* const kCaptions[] = {"日期", "凭证字号", "摘要", "币别", "汇率", "借方金额", "贷方金额", "方向", "余额"};

// The header of a column whose account or item is gone.
const QString kGone = QStringLiteral("(已删除)");

} // namespace

std::optional<MultiColsLayout> setMultiColsGridHeader(QWidget* parent, ui::ListGrid& grid, qint32 id, qint64 typeId)
{
    grid.setFixedRows(2);
    grid.setRows(2);
    grid.setCols(kMultiColsFixedCols);
    for (int c = 0; c < 6; ++c)
        grid.setColHidden(c, true);
    // Column 6 takes caption 0 and column 14 caption 8. The text goes into both header rows
    // because the downward merge joins equal cells.
    for (int c = 6; c < kMultiColsFixedCols; ++c) {
        const QString caption = QString::fromUtf8(kCaptions[c - 6]);
        grid.setText(0, c, caption);
        grid.setText(1, c, caption);
        grid.setMergeCol(c, true);
    }
    grid.setColHidden(9, true);
    grid.setMergeRow(0, true);
    grid.setMergeRow(1, false);

    QVector<MultiColsGridColumn> columns;
    {
        auto s = state().scope(parent);
        if (!s)
            return std::nullopt;
        if (!s.run([&](db::Connection& c) { columns = readGridColumns(c, id, typeId); }))
            return std::nullopt;
    }

    MultiColsLayout layout;
    layout.pageKey = id;
    QStringList ids;
    grid.setCols(kMultiColsFixedCols + int(columns.size()));
    for (int k = 0; k < columns.size(); ++k) {
        const MultiColsGridColumn& col = columns.at(k);
        const int c = kMultiColsFixedCols + k;
        // Hiding and merging are set outright here, as the loops above cover just the fixed
        // columns.
        grid.setColHidden(c, false);
        grid.setMergeCol(c, false);
        grid.setColFormat(c, QStringLiteral("#,###.##"));
        grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
        grid.setText(0, c, col.side == 1 ? QStringLiteral("借方") : QStringLiteral("贷方"));
        grid.setText(1, c, col.name.isEmpty() ? kGone : col.name);
        ids << QString::number(col.itemId);
    }
    // Moved only after the loop, which still reads its entries by reference.
    layout.columns = std::move(columns);
    layout.idsText = ids.join(QLatin1Char(','));
    grid.setCellBorder({1, 0, 1, grid.cols() - 1}, QColor(162, 162, 162),
                       ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
    return layout;
}

} // namespace qz::ledger
