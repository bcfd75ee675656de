#pragma once
// What the ledger result grids share in their look: the grey of their cell
// outlines, the display format of their amount columns, the outline of the
// header rows and the status text after a run.
#include <QColor>
#include <QString>

namespace qz::ui {
class ListGrid;
enum class Align : int;
}

namespace qz::ledger {

// RGB(162, 162, 162): the outlines of header and data rows.
inline const QColor kLedgerGrey(162, 162, 162);
// RGB(232, 232, 150): the back colour of the "合计" rows of the balance reports.
inline const QColor kLedgerTotalBack(232, 232, 150);
// The display format of the amount columns.
inline const QString kMoneyFormat = QStringLiteral("#,###.##");

// Every header row outlined in grey: left, top, right and the lines between
// its cells.
void borderHeaderRows(ui::ListGrid& grid);

// A grid column as designed: its title, width (twips), alignment and
// whether it shows amounts (kMoneyFormat).
struct DesignedColumn {
    const char* title;
    int width;
    ui::Align align;
    bool money;
};

// Lays a grid out as designed: one header row (cells centred) with the
// columns' titles, their widths, alignments and formats; the columns up to
// lastHidden hidden, the others shown.
void designColumns(ui::ListGrid& grid, const DesignedColumn* columns, int count, int lastHidden);

// The status bar's text after a run: "查询完成，总共" n "行！".
QString queryDoneText(int rows);

} // namespace qz::ledger
