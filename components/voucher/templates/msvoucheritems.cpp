/*
 * Turns the five comma-joined texts of a line into lists of equal length by one of two routes.
 * storedItemLists counts every text against the class ids in stored[1]; if all agree it only
 * splits them and leaves the connection alone. If one disagrees, the ids decide and itemField
 * looks up each name and code.
 */
#include "components/voucher/templates/msvoucheritems.h"

namespace qz::voucher {

namespace {

QStringList split(const QString& text)
{
    // QString::split gives one empty entry for an empty text, so without this test a line without
    // classes would count as one class.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

// One entry per class: n entries, or the empty text of a line with at most
// one class.
bool fits(const QString& text, qsizetype classes)
{
    return text.isEmpty() ? classes <= 1 : split(text).size() == classes;
}

QString itemField(db::Connection& c, const QString& sql, const QString& id)
{
    bool numeric = false;
    const qint64 value = id.trimmed().toLongLong(&numeric);
    // Blank, non-numeric and zero ids answer empty without a query.
    if (!numeric || value == 0)
        return {};
    const db::Recordset rs = c.query(sql, {value});
    return rs.isEmpty() ? QString() : rs.text(0, rs.columns().first());
}

} // namespace

LineItemLists storedItemLists(db::Connection& c, const std::array<QString, 5>& stored)
{
    const QStringList classIds = split(stored[1]);
    const qsizetype n = classIds.size();
    bool consistent = true;
    // Ids "3,7" with names "A,B,C" give 3 entries against n = 2, so the stored names are dropped.
    for (const QString& text : stored)
        consistent = consistent && fits(text, n);

    LineItemLists lists;
    if (consistent) {
        for (int k = 0; k < 5; ++k) {
            lists[k] = split(stored[k]);
            // Pads an empty text on a line of one class.
            while (lists[k].size() < n)
                lists[k].append(QString());
        }
        return lists;
    }
    const QStringList itemIds = split(stored[2]);
    for (qsizetype k = 0; k < n; ++k) {
        const QString classId = classIds.at(k).trimmed();
        // value(k) is empty past the end, so a short id list is harmless.
        const QString itemId = itemIds.value(k).trimmed();
        lists[0].append(itemField(c, QStringLiteral("SELECT fItemName FROM tblItemClass WHERE fItemClassId = ?"),
                                  classId));
        lists[1].append(classId);
        const QString code =
            itemField(c, QStringLiteral("SELECT fNumber FROM tblItem WHERE fItemId = ?"), itemId);
        // The code decides whether the item exists; without one, id and name go empty too.
        const bool found = !code.isEmpty();
        lists[2].append(found ? itemId : QString());
        lists[3].append(code);
        lists[4].append(found ? itemField(c, QStringLiteral("SELECT fName FROM tblItem WHERE fItemId = ?"), itemId)
                              : QString());
    }
    return lists;
}

} // namespace qz::voucher
