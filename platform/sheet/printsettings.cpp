/*
 * Fills the placeholders of a header or footer text and compares two sets of print settings.
 */
#include "platform/sheet/printsettings.h"

namespace qz::sheet {

QString replacePlaceholders(QString text, const PlaceholderValues& values)
{
    // Each replacement scans the result of the one before, so a company name that contains
    // "&PrintDate" has that part replaced as well. Changing the order changes such results.
    text.replace(QStringLiteral("&Comp"), values.company, Qt::CaseInsensitive);
    text.replace(QStringLiteral("&operator"), values.operatorName, Qt::CaseInsensitive);
    text.replace(QStringLiteral("&EndDate"), values.endDate, Qt::CaseInsensitive);
    text.replace(QStringLiteral("&PrintDate"), values.printDate, Qt::CaseInsensitive);
    return text;
}

// Compares field by field, the block by its four corners. A field added to PrintSettings must be
// added here, or settings that differ in it alone compare equal.
bool PrintSettings::operator==(const PrintSettings& o) const
{
    return marginTop == o.marginTop && marginBottom == o.marginBottom && marginLeft == o.marginLeft
           && marginRight == o.marginRight && portrait == o.portrait && header == o.header && footer == o.footer
           && placeholders == o.placeholders && columnHeaders == o.columnHeaders && rowHeaders == o.rowHeaders
           && gridLines == o.gridLines && border == o.border && dataOnly == o.dataOnly && color == o.color
           && shadow == o.shadow && rangeType == o.rangeType && block.row1 == o.block.row1
           && block.column1 == o.block.column1 && block.row2 == o.block.row2 && block.column2 == o.block.column2
           && firstPage == o.firstPage && lastPage == o.lastPage;
}

} // namespace qz::sheet
