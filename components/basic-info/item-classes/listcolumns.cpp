/*
 * Keeps the column setup of an item class's list: which columns it shows, how wide and in what
 * order. The setup path runs listColumnKeys first, then applyStoredColumns to lay the stored
 * values over those rows, and saveListColumns to write them back. The list itself needs only
 * shownListColumns, which reads the saved rows directly and so sees no column before a save.
 */
#include "components/basic-info/item-classes/listcolumns.h"

namespace qz::basicinfo {

QVector<ListColumnRow> listColumnKeys(db::Connection& conn, int classId)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fname, fFieldName, fValueItemID FROM tblTableInfo WHERE fitemclassid = ? ORDER BY finterid"),
        {classId});
    QVector<ListColumnRow> out;
    for (int r = 0; r < rs.count(); ++r) {
        const QString caption = rs.text(r, QStringLiteral("fname"));
        const QString field = rs.text(r, QStringLiteral("fFieldName"));
        // NULL and 0 both mean that the field has no value class.
        const bool valueClass =
            !rs.isNull(r, QStringLiteral("fValueItemID")) && rs.toInt(r, QStringLiteral("fValueItemID")) != 0;
        if (valueClass) {
            // A field FBoss with a value class yields the keys FBossNumber and FBossName, and
            // FBoss itself is not offered.
            out.append({caption + QStringLiteral("代码"), field + QStringLiteral("Number"), false, {}});
            out.append({caption, field + QStringLiteral("Name"), false, {}});
        } else {
            out.append({caption, field, false, {}});
        }
    }
    return out;
}

void applyStoredColumns(db::Connection& conn, int classId, QVector<ListColumnRow>& rows)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fFieldName, fisShow, fColWidth FROM tblDetailShowInfo WHERE fitemclassid = ? ORDER BY fOrder"),
        {classId});
    for (int r = 0; r < rs.count(); ++r) {
        const QString key = rs.text(r, QStringLiteral("fFieldName"));
        // There is no break after a match, and rows without a stored counterpart keep what they
        // held.
        for (ListColumnRow& row : rows) {
            if (row.key != key)
                continue;
            // NULL counts as hidden; just the value 1 shows the column.
            row.shown = !rs.isNull(r, QStringLiteral("fisShow")) && rs.toInt(r, QStringLiteral("fisShow")) == 1;
            row.width = rs.isNull(r, QStringLiteral("fColWidth")) ? QString()
                                                                   : QString::number(rs.toInt(r, QStringLiteral("fColWidth")));
        }
    }
}

void saveListColumns(db::Connection& conn, int classId, const QVector<ListColumnRow>& rows)
{
    db::Transaction t(conn);
    // The old rows go in the same transaction as the new ones, so a failed insert does not cost
    // the class its setup.
    conn.execute(QStringLiteral("DELETE FROM tblDetailShowInfo WHERE fitemclassid = ?"), {classId});
    int order = 0;
    for (const ListColumnRow& row : rows) {
        bool ok = false;
        int width = row.width.trimmed().toInt(&ok);
        if (!ok || width < kMinColumnWidth)
            width = kMinColumnWidth;
        // The position in rows becomes fOrder, counted from 1.
        conn.execute(QStringLiteral("INSERT INTO tblDetailShowInfo (fitemclassid, fFieldName, fisShow, fColWidth, fOrder)"
                                    " VALUES (?, ?, ?, ?, ?)"),
                     {classId, row.key, row.shown ? 1 : 0, width, ++order});
    }
    t.commit();
}

QVector<ShownColumn> shownListColumns(db::Connection& conn, int classId)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fFieldName, fColWidth FROM tblDetailShowInfo WHERE fitemclassid = ? AND fisShow = 1"
                       " ORDER BY fOrder"),
        {classId});
    QVector<ShownColumn> out;
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.text(r, QStringLiteral("fFieldName")), rs.toInt(r, QStringLiteral("fColWidth"))});
    return out;
}

} // namespace qz::basicinfo
