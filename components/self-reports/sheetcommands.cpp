/*
 * Switches a tab page between showing formulas and showing values, and moves a whole workbook from
 * and to a file. The switch works through each cell's tag: showFormulaTexts parks the type number
 * there before it makes a formula cell a text cell, and showValues reads that number back. File
 * content passes as one byte array through the workbook's load and save.
 */
#include "components/self-reports/sheetcommands.h"

#include <QFile>
#include <QSaveFile>

namespace qz::selfreports {

void showFormulaTexts(sheet::Workbook& book, int page)
{
    const int rows = book.lastRow(page), columns = book.lastColumn(page);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const sheet::CellAddress at{page, r, c};
            sheet::CellFormat f = book.format(at);
            f.tag = QString::number(f.type);
            const QString formula = book.formula(at);
            if (!formula.trimmed().isEmpty()) {
                f.type = sheet::celltype::Text;
                book.showValue(at, sheet::CellValue::text(formula));
            }
            book.setFormat(at, f);
        }
    }
}

void showValues(sheet::Workbook& book, int page)
{
    const int rows = book.lastRow(page), columns = book.lastColumn(page);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const sheet::CellAddress at{page, r, c};
            sheet::CellFormat f = book.format(at);
            bool number = false;
            const int type = f.tag.trimmed().toInt(&number);
            // A tag that is blank, not a number or an unknown type leaves the cell's type alone.
            if (f.tag.isEmpty() || book.formula(at).isEmpty() || !number || !sheet::celltype::isKnown(type))
                continue;
            f.type = type;
            book.setFormat(at, f);
        }
    }
    book.recalculate();
}

bool importSheetFile(sheet::Workbook& book, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxSheetFile)
        return false;
    // Asking for one byte beyond the limit also catches a file that grows after the size check.
    const QByteArray bytes = f.read(kMaxSheetFile + 1);
    if (bytes.size() > kMaxSheetFile)
        return false;
    return book.load(bytes);
}

bool exportSheetFile(const sheet::Workbook& book, const QString& path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = book.save();
    // Leaving before commit discards the temporary file, so an existing target stays untouched.
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

} // namespace qz::selfreports
