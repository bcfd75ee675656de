/*
 * Writes a grid's cells to a worksheet through libxlsxwriter. exportGrid asks for the path, runs
 * writeGridXlsx and reports its result; writeGridXlsx picks the columns, prepares a format for
 * each number column, writes widths and then cells, and commits the file last. The first error
 * text stops the writing and becomes the reason handed back.
 */
#include "platform/office/gridexport.h"

#include "platform/office/xlsxfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

namespace qz::office {

namespace {

// Number format of a column for cells written as numbers: the places of the
// grid's display format, grouped when the grid groups.
QString numberFormat(const QString& gridFormat)
{
    if (gridFormat.isEmpty())
        return QStringLiteral("General");
    // The grid's own formatter is tried on a sample with four whole digits, so that a grouping
    // comma shows up. For 1,000.00 the point is at 5 of 8 characters, which gives two places and
    // #,##0.00.
    const QString shown = ui::formatCellText(QStringLiteral("1000"), gridFormat);
    const int point = int(shown.indexOf(QLatin1Char('.')));
    const int places = point < 0 ? 0 : int(shown.size()) - point - 1;
    QString f = shown.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (places > 0)
        f += QLatin1Char('.') + QString(places, QLatin1Char('0'));
    return f;
}

double numberValue(QStringView text)
{
    QString t = text.toString();
    t.remove(QLatin1Char(','));
    return t.trimmed().toDouble();
}

} // namespace

bool writeGridXlsx(const ui::GridData& grid, const QString& path, const GridExportOptions& options, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("没有指定文件名。"));

    // The position in this list is the worksheet column and the value is the grid column, so
    // left-out columns leave no gap.
    QVector<int> columns;
    for (int c = std::max(options.firstCol, 0); c < grid.cols(); ++c)
        if (!(options.skipHidden && grid.colHidden(c)))
            columns.append(c);
    // The limits of an .xlsx worksheet, checked before the workbook is created.
    if (grid.rows() > 1048576 || columns.size() > 16384)
        return fail(QStringLiteral("导出失败，表格超出了工作表的行数或列数。"));

    // Written aside and renamed over the chosen name once complete.
    XlsxFile file(path, true);
    lxw_workbook* wb = file.workbook();
    if (!wb)
        return fail(QStringLiteral("导出失败，无法建立工作簿。"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* textFormat = workbook_add_format(wb);
    format_set_num_format(textFormat, "@");
    // Keyed by grid column, as the cell loop looks it up with c and not with the worksheet column
    // i.
    QHash<int, lxw_format*> numberFormats;
    for (int c : options.numberCols) {
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, numberFormat(grid.colFormat(c)).toUtf8().constData());
        numberFormats.insert(c, f);
    }

    QString why;
    for (int i = 0; i < columns.size() && why.isEmpty(); ++i) {
        const int c = columns[i];
        const double chars = std::max(1.0, grid.colWidth(c) / 15.0 / 7.0);
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), chars, nullptr);
    }
    for (int r = 0; r < grid.rows() && why.isEmpty(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            const QStringView text = grid.textView(r, c);
            lxw_error err = LXW_NO_ERROR;
            // Header rows stay text even in a number column, and so does a data cell whose text
            // does not look numeric.
            if (r >= grid.fixedRows() && numberFormats.contains(c) && ui::looksNumeric(text)) {
                err = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(i), numberValue(text), numberFormats.value(c));
            } else if (!text.isEmpty()) {
                err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(i), text.toUtf8().constData(), textFormat);
            } else {
                // A blank written with a format keeps the cell and its text format in the sheet.
                err = worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(i), textFormat);
            }
            // The break leaves only this row; the outer loop then ends on why. The message counts
            // from 1 in worksheet columns, which can differ from the grid's.
            if (err != LXW_NO_ERROR) {
                why = err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                          ? QStringLiteral("导出失败，第%1行第%2列的内容过长。").arg(r + 1).arg(i + 1)
                          : QStringLiteral("导出失败：%1").arg(QString::fromUtf8(lxw_strerror(err)));
                break;
            }
        }
    }
    if (!why.isEmpty())
        return fail(why);
    if (!file.commit())
        return fail(QStringLiteral("导出失败，文件无法写入：%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

ExportOutcome exportGrid(QWidget* parent, const ui::GridData& grid, const QString& title, const GridExportOptions& options)
{
    const QString path = askSaveFile(parent, QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral("xlsx"));
    if (path.trimmed().isEmpty())
        return ExportOutcome::Cancelled;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = writeGridXlsx(grid, path, options, &error);
    // Restored before a message box opens, on failure as well, because override cursors stack and
    // each needs its own restore.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::msgBox(parent, title, ui::Icon::Critical, error);
        return ExportOutcome::Failed;
    }
    ui::msgBox(parent, title, ui::Icon::Information, QStringLiteral("导出成功!"));
    return ExportOutcome::Written;
}

} // namespace qz::office
