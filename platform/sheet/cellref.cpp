/*
 * Converts between column numbers and letters, counting in base 26 with digits 1 to 26 and no
 * zero.
 */
#include "platform/sheet/cellref.h"

namespace qz::sheet {

QString columnLetters(int column)
{
    if (column < 1 || column > kMaxColumns)
        return {};
    QString s;
    // The -1 accounts for the missing zero: 28 gives "B", then 27 / 26 = 1 gives "A", so "AB".
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

std::optional<int> columnNumber(QStringView letters)
{
    // Three letters at most keep n far from overflow.
    if (letters.isEmpty() || letters.size() > 3)
        return std::nullopt;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.unicode();
        int v = 0;
        if (u >= u'A' && u <= u'Z')
            v = u - u'A' + 1;
        else if (u >= u'a' && u <= u'z')
            v = u - u'a' + 1;
        else
            return std::nullopt;
        n = n * 26 + v;
    }
    if (n > kMaxColumns)
        return std::nullopt;
    return n;
}

QString cellName(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

} // namespace qz::sheet
