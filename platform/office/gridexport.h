#pragma once
// Export of a list grid to an .xlsx workbook: every cell of the grid, the
// header rows included, on the first worksheet.
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/savedialog.h"

#include <QSet>
#include <QString>
#include <functional>

class QWidget;

namespace qz::office {

struct GridExportOptions {
    // Grid column that lands in worksheet column A; columns before it are left out.
    int firstCol = 0;
    // Leave hidden columns out (they are written by default).
    bool skipHidden = false;
    // Data cells of these columns holding a number are written as numbers;
    // every other cell is written as text, so codes keep their leading zeros.
    QSet<int> numberCols;
};

// Writes the grid to `path`, replacing a file of that name only once the new
// workbook is complete. Answers false with the reason in `error`.
bool writeGridXlsx(const ui::GridData& grid, const QString& path, const GridExportOptions& options = {},
                   QString* error = nullptr);

// The save dialog of the exports and its test hook (platform/ui).
using ui::askSaveFile;
using ui::SaveDialogHook;

enum class ExportOutcome { Cancelled, Written, Failed };

// The export command of the list windows: asks for the file ("Excel文件(*.xlsx)"),
// writes it under the hourglass and tells the user the outcome with the
// window's message title: "导出成功!" after a complete write, the reason
// after a failure, nothing when the dialog is cancelled.
ExportOutcome exportGrid(QWidget* parent, const ui::GridData& grid, const QString& title,
                         const GridExportOptions& options = {});

} // namespace qz::office
