#pragma once
// The result grid of the multi-column ledger laid out for one definition:
// the fifteen leading columns of a detail ledger (0-5 hidden data columns,
// "日期", "凭证字号", "摘要", "币别" (hidden), "汇率", "借方金额", "贷方金额",
// "方向", "余额") and one amount column per entry of the definition, under a
// two-row header: "借方" or "贷方" over the entry's account or item name,
// equal neighbours of the first row merged, the leading captions merged
// down. Nothing of a previous layout or run stays.
#include "components/ledger-reports/multi-cols/multicols.h"

#include <QString>
#include <QVector>
#include <optional>

class QWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

inline constexpr int kMultiColsFixedCols = 15;

// What the run takes from the layout: the amount columns in grid order
// (column 15 + k), their ids joined by "," (the text the filter window keeps)
// and the key of the definition's page setup (kind 0).
struct MultiColsLayout {
    QVector<MultiColsGridColumn> columns;
    QString idsText;
    qint32 pageKey = 0;
};

// Lays out the grid for definition `id` of kind `typeId`. A failed open or
// a database error is shown (critical icon, gTitle) and answers nothing; the
// grid then keeps the fixed columns only.
std::optional<MultiColsLayout> setMultiColsGridHeader(QWidget* parent, ui::ListGrid& grid, qint32 id, qint64 typeId);

} // namespace qz::ledger
