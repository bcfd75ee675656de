/*
 * Grid and dialog helpers for the basic-data entry windows. The change and delete commands both
 * find the grid's current row, copy its hidden id as text into frmJCZLItem in the shared module
 * state, and hand over from there: change to a frmJCZL dialog, delete to deleteHandedOverEntry,
 * which reads the id back. After a delete the grid is touched only once the database call has
 * returned without an error.
 */
#include "components/basic-info/basic-data/jczlwindows.h"

#include "components/basic-info/basic-data/frmjczl.h"
#include "components/basic-info/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qz::basicinfo {

void fillEntryGrid(ui::ListGrid* grid, const QVector<jczl::Entry>& entries)
{
    // Cutting to one row first discards the old data rows. Three entries then give 1 + 3 = 4 rows,
    // entry i standing in row i + 1.
    grid->setRows(1);
    grid->setRows(1 + int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const jczl::Entry& e = entries[i];
        grid->setText(i + 1, kEntryColId, QString::number(e.fItemId));
        grid->setText(i + 1, kEntryColNumber, e.fNumber);
        grid->setText(i + 1, kEntryColName, e.fName);
    }
}

int currentEntryRow(const ui::ListGrid* grid)
{
    if (grid->rows() <= 1)
        return -1;
    const int r = grid->row();
    // Row 0 is the header, so of 4 rows only 1 to 3 pass.
    return r >= 1 && r < grid->rows() ? r : -1;
}

void removeEntryRow(ui::ListGrid* grid, int row)
{
    const int n = grid->rows();
    if (row < 1 || row >= n)
        return;
    const ui::GridData keep = grid->data();
    // With 4 rows and row 2 removed, the texts of row 3 move into row 2; row 3 is then a duplicate
    // and is cut off. Only texts move.
    for (int i = row; i < n - 1; ++i)
        for (int c = 0; c < grid->cols(); ++c)
            grid->setText(i, c, keep.text(i + 1, c));
    grid->setRows(n - 1);
    // Removing row 3 of 4 leaves 3 rows, and min(3, 2) selects row 2. With the header alone the
    // result is 0, which reselectRow ignores.
    reselectRow(grid, std::min(row, grid->rows() - 1));
}

void reselectRow(ui::ListGrid* grid, int row)
{
    if (row < 1 || row >= grid->rows())
        return;
    grid->setRow(row);
    grid->selectRows(row, row);
}

void editCurrentEntry(QWidget* window, EntryListWindow* opener)
{
    if (!isHaveRight(state().gRightArea + QStringLiteral("04"), window))
        return;
    const int r = currentEntryRow(opener->entryGrid());
    if (r < 1)
        return;
    FrmJCZLItem& j = state().frmJCZLItem;
    j.txtFInterId = opener->entryGrid()->text(r, kEntryColId);
    // Both fields must be set before dlg is constructed, as the dialog takes its caption and texts
    // from them.
    j.txtIsUpdate = QStringLiteral("1");
    frmJCZL dlg(opener, window);
    runJCZLDialog(dlg);
}

void deleteCurrentEntry(QWidget* window, ui::ListGrid* grid)
{
    ModuleState& g = state();
    if (!isHaveRight(g.gRightArea + QStringLiteral("05"), window))
        return;
    const int r = currentEntryRow(grid);
    if (r < 1)
        return;
    if (!ui::ask(window, g.gTitle, QStringLiteral("确定要删除吗？")))
        return;
    g.frmJCZLItem.txtFInterId = grid->text(r, kEntryColId);
    if (!deleteHandedOverEntry(window))
        return;
    ui::info(window, g.gTitle, QStringLiteral("数据删除成功！"));
    removeEntryRow(grid, r);
}

bool deleteHandedOverEntry(QWidget* window)
{
    ModuleState& g = state();
    try {
        // Scope lives inside the try, so it is destroyed before the warning is shown.
        Scope s;
        jczl::deleteEntry(s.conn(), g.frmJCZLItem.txtFInterId.toInt());
    } catch (const db::DbError& e) {
        ui::warn(window, g.gTitle, e.text());
        return false;
    }
    return true;
}

void addDialogButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton** ok, QPushButton** close,
                      std::function<void()> save)
{
    *ok = new QPushButton(QStringLiteral("新增(&A)"), dialog);
    *close = new QPushButton(QStringLiteral("关闭(&C)"), dialog);
    (*ok)->setAutoDefault(false);
    (*close)->setAutoDefault(false);
    layout->addLayout(ui::buttonRow({*ok, *close}));
    QObject::connect(*ok, &QPushButton::clicked, dialog, std::move(save));
    QObject::connect(*close, &QPushButton::clicked, dialog, &QDialog::reject);
}

std::function<void(QDialog&)>& jczlDialogRunner()
{
    static std::function<void(QDialog&)> runner;
    return runner;
}

void runJCZLDialog(QDialog& d)
{
    // A runner replaces exec() entirely, so the dialog gets no event loop from here.
    if (jczlDialogRunner())
        jczlDialogRunner()(d);
    else
        d.exec();
}

} // namespace qz::basicinfo
