/*
 * Reads and writes the lists held in a line's cells, with the JSON array in the tag taking
 * precedence over the comma-joined text.
 */
#include "components/voucher/entry/lineitems.h"

#include "components/voucher/entry/vouchercolumns.h"
#include "platform/ui/entrygrid.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qz::voucher {

QStringList lineList(const ui::EntryGrid& grid, int col, int row)
{
    const QString tag = grid.tag(col, row);
    if (!tag.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(tag.toUtf8());
        // A tag that is not a JSON array falls through to the text. The list {"A,B", "C"} comes
        // back from its tag as two elements, where splitting the text would give three.
        if (doc.isArray()) {
            QStringList list;
            for (const QJsonValue& v : doc.array())
                list.append(v.toString());
            return list;
        }
    }
    const QString text = grid.text(col, row);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

void setLineList(ui::EntryGrid& grid, int col, int row, const QStringList& list)
{
    grid.setText(col, row, list.join(QLatin1Char(',')));
    // An empty list also clears the tag, since lineList would prefer an old one to the text.
    grid.setTag(col, row,
                list.isEmpty() ? QString()
                               : QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list))
                                                       .toJson(QJsonDocument::Compact)));
}

bool lineLacksItems(const ui::EntryGrid& grid, int row)
{
    const QStringList classes = lineList(grid, kColClassIds, row);
    const QStringList ids = lineList(grid, kColItemIds, row);
    for (qsizetype k = 0; k < classes.size(); ++k) {
        // A shorter id list counts as missing items: classes {1, 3} with ids {"7"} lack the
        // second.
        if (!classes.at(k).trimmed().isEmpty() && (k >= ids.size() || ids.at(k).trimmed().isEmpty()))
            return true;
    }
    return false;
}

} // namespace qz::voucher
