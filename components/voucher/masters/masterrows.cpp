/*
 * Keeps a list grid's rows and runs the commands on its current row. Callbacks learn which record
 * they work on through the shared gEditItemId, so it is set before the callback starts. Each guard
 * returns before that field is touched, which leaves its value alone when a command is refused.
 */
#include "components/voucher/masters/masterrows.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/messagebox.h"

namespace qz::voucher {

void setListColumns(ui::ListGrid& grid, std::initializer_list<ListColumn> columns)
{
    grid.setCols(int(columns.size()));
    // One row leaves the header alone, so the first addListRow lands on row 1.
    grid.setRows(1);
    int c = 0;
    for (const ListColumn& col : columns) {
        grid.setText(0, c, QString::fromUtf8(col.header));
        grid.setColWidth(c, col.width);
        grid.setColAlignment(c, col.align);
        ++c;
    }
    grid.setColHidden(0, true);
}

int addListRow(ui::ListGrid& grid, const QStringList& cells)
{
    const int row = grid.rows();
    grid.setRows(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        grid.setText(row, c, cells[c]);
    return row;
}

qint32 listRowId(const ui::ListGrid& grid, int row)
{
    // toInt answers 0 for an empty or non-numeric cell.
    return grid.text(row, 0).trimmed().toInt();
}

bool hasChosenListRow(const ui::ListGrid& grid, int firstRow)
{
    if (grid.rows() <= grid.fixedRows())
        return false;
    // With one fixed row, firstRow 2 keeps row 1 out, while firstRow 0 still cannot reach the
    // header.
    return grid.row() >= std::max(firstRow, grid.fixedRows());
}

bool MasterRows::rowCommand(const QString& right, int firstRow, const QString& question,
                            const std::function<bool()>& op, const QString& doneText) const
{
    if (!isHaveRight(right, window))
        return false;
    if (!hasChosenListRow(*grid, firstRow))
        return false;
    if (!question.isEmpty() && !ui::ask(window, state().gTitle, question))
        return false;
    // Noted before op runs, because the reload may move the current row.
    const int noted = grid->row();
    state().gEditItemId = listRowId(*grid, noted);
    const bool ok = op();
    if (ok) {
        if (!doneText.isEmpty())
            ui::info(window, state().gTitle, doneText);
        reload();
        // Rows count from 0: after the last of 4 rows is deleted, noted is 3 but 3 rows remain, so
        // nothing is selected again.
        if (grid->rows() >= noted + 1)
            grid->setRow(noted);
    }
    state().gEditItemId = 0;
    return ok;
}

void MasterRows::newRow(const QString& right, const std::function<void()>& openEditor) const
{
    if (!isHaveRight(right, window))
        return;
    state().gEditItemId = 0;
    openEditor();
}

void MasterRows::editRow(const QString& right, int firstRow, const std::function<void()>& openEditor) const
{
    if (!isHaveRight(right, window))
        return;
    if (!hasChosenListRow(*grid, firstRow))
        return;
    state().gEditItemId = listRowId(*grid, grid->row());
    openEditor();
    state().gEditItemId = 0;
}

} // namespace qz::voucher
