#pragma once
// What the lists of master rows share, the management windows
// (masterlistwindow.h) and the compact dialogs of currencies and voucher
// words alike: the grid's columns and rows (column 0 the hidden id), the
// chosen row, and the commands on it with their guards in order: the right
// (a refusal ends the command silently), a chosen row, the question.
#include "platform/ui/listgrid.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QWidget;

namespace qz::voucher {

struct ListColumn {
    const char* header;
    int width; // twips
    ui::Align align = ui::Align::General;
};
// The grid's header row and columns; column 0 (the id) hidden.
void setListColumns(ui::ListGrid& grid, std::initializer_list<ListColumn> columns);
// Appends a data row with these cell texts; answers its row.
int addListRow(ui::ListGrid& grid, const QStringList& cells);
// The id in hidden column 0 of a row.
qint32 listRowId(const ui::ListGrid& grid, int row);
// True when the grid holds at least one data row and the current row is a
// data row at or below firstRow.
bool hasChosenListRow(const ui::ListGrid& grid, int firstRow = 1);

// A list window's commands on its grid; reload refills the grid.
struct MasterRows {
    QWidget* window = nullptr;
    ui::ListGrid* grid = nullptr;
    std::function<void()> reload;

    // A command on the chosen row: the right, a chosen row at or below
    // firstRow, the question (none when empty; No ends it); then gEditItemId
    // is the row's id while op runs; on true doneText (if any, information
    // icon), the list reloaded and the noted row selected again when the
    // grid still has it. gEditItemId is 0 again afterwards.
    bool rowCommand(const QString& right, int firstRow, const QString& question, const std::function<bool()>& op,
                    const QString& doneText = QString()) const;
    // The new command: the right; gEditItemId 0, then the editor.
    void newRow(const QString& right, const std::function<void()>& openEditor) const;
    // The change command: the right, a chosen row; gEditItemId the row's id
    // while the editor is open, 0 again afterwards.
    void editRow(const QString& right, int firstRow, const std::function<void()>& openEditor) const;
};

} // namespace qz::voucher
