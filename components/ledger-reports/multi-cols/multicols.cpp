/*
 * Stores, reads and deletes multi-column ledger definitions, each a head row in tblMultiCols with
 * its numbered columns in tblMultiColsEntry. Insert and update share one path: open a transaction,
 * lock the head table, test the name, write the rows, commit. The two column readers choose the
 * account or the item table by the definition's kind and keep entries whose target is gone, but
 * sort differently: by code for editing, by side for the result grid.
 */
#include "components/ledger-reports/multi-cols/multicols.h"

#include "components/ledger-reports/shared/printsettings.h"
#include "platform/db/connection.h"

namespace qz::ledger {

namespace {

// Leaves the definition given in except out of the search, so an update that keeps its own name is
// not refused. Callers pass the trimmed name and hold the table lock, so the answer still holds
// when they write.
bool nameTaken(db::Connection& c, const QString& name, std::optional<qint32> except)
{
    QString sql = QStringLiteral("SELECT 1 AS x FROM tblMultiCols WHERE lower(fName) = lower(?)");
    QVariantList params{name};
    if (except) {
        sql += QStringLiteral(" AND fInterId <> ?");
        params << *except;
    }
    return !c.query(sql + QStringLiteral(" LIMIT 1"), params).isEmpty();
}

// Needs the caller's open transaction and an id with no rows left under it. The class goes into
// both fTypeId and fItemClassId, and entries are numbered from 1 in list order: a debit column for
// 501 followed by a credit one for 502 becomes (id, 1, 1, 501) and (id, 2, -1, 502).
void writeDefinition(db::Connection& c, qint32 id, const MultiColsDefinition& d, const QString& name)
{
    c.execute(QStringLiteral("INSERT INTO tblMultiCols (fInterId, fName, fTypeId, fAccountId, fItemClassId) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {id, name, d.classId, d.accountId, d.classId});
    QVector<QVariantList> rows;
    rows.reserve(d.columns.size());
    for (int i = 0; i < d.columns.size(); ++i) {
        const MultiColsColumn& col = d.columns.at(i);
        rows << QVariantList{id, i + 1, col.side == kDebitSide ? 1 : -1, col.itemId};
    }
    if (!rows.isEmpty())
        c.executeBatch(QStringLiteral("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) "
                                      "VALUES (?, ?, ?, ?)"),
                       rows);
}

} // namespace

std::optional<StoredMultiCols> readMultiCols(db::Connection& c, qint32 id)
{
    const db::Recordset head = c.query(QStringLiteral("SELECT m.fName, m.fTypeId, m.fAccountId, a.fNumber "
                                                      "FROM tblMultiCols m LEFT JOIN tblAccount a "
                                                      "ON a.fItemId = m.fAccountId WHERE m.fInterId = ?"),
                                       {id});
    if (head.isEmpty())
        return std::nullopt;
    StoredMultiCols d;
    d.name = head.text(0, QStringLiteral("fName")).trimmed();
    d.typeId = head.toInt64(0, QStringLiteral("fTypeId"));
    d.accountId = head.toInt64(0, QStringLiteral("fAccountId"));
    d.accountCode = head.text(0, QStringLiteral("fNumber"));
    // Accounts or items by the kind; what is gone reads with an empty code
    // and comes first.
    const QString source = d.typeId != 0 ? QStringLiteral("tblItem") : QStringLiteral("tblAccount");
    // The left join keeps an entry whose account or item was deleted; its null code is sorted as
    // an empty string, ahead of real codes, and fEntryId settles ties.
    const db::Recordset rs = c.query(QStringLiteral("SELECT e.fItemId, e.fDC, s.fNumber, s.fName "
                                                    "FROM tblMultiColsEntry e LEFT JOIN %1 s ON s.fItemId = e.fItemId "
                                                    "WHERE e.fInterId = ? ORDER BY COALESCE(s.fNumber, ''), e.fEntryId")
                                         .arg(source),
                                     {id});
    for (int r = 0; r < rs.count(); ++r)
        d.columns << MultiColsColumn{rs.toInt64(r, QStringLiteral("fItemId")),
                                     rs.toInt(r, QStringLiteral("fDC")) == 1 ? kDebitSide : kCreditSide,
                                     rs.text(r, QStringLiteral("fNumber")), rs.text(r, QStringLiteral("fName"))};
    return d;
}

std::optional<qint32> insertMultiColsDefinition(db::Connection& c, const MultiColsDefinition& d)
{
    const QString name = d.name.trimmed();
    db::Transaction tx(c);
    // Locked before the name test and the MAX query, since two saves running together could
    // otherwise both pass the test and compute the same id.
    c.lockTable(QStringLiteral("tblMultiCols"));
    if (nameTaken(c, name, std::nullopt))
        return std::nullopt;
    // An empty table counts as holding id 1.
    const qint32 id = qint32(c.query(QStringLiteral("SELECT COALESCE(MAX(fInterId), 1) + 1 AS id FROM tblMultiCols"))
                                 .toInt64(0, QStringLiteral("id")));
    writeDefinition(c, id, d, name);
    // Inside the same transaction, so a definition never exists without its page setup if this
    // step throws.
    savePageSetup(c, PageKind::MultiColumn, id, report::PageSetup{});
    tx.commit();
    return id;
}

bool updateMultiColsDefinition(db::Connection& c, qint32 id, const MultiColsDefinition& d)
{
    const QString name = d.name.trimmed();
    db::Transaction tx(c);
    c.lockTable(QStringLiteral("tblMultiCols"));
    if (nameTaken(c, name, id))
        return false;
    // The old head and entries go first because the new rows reuse the id; entries are replaced as
    // a whole, so a shortened list leaves no old columns behind. Up to the commit, an error brings
    // the old rows back.
    c.execute(QStringLiteral("DELETE FROM tblMultiCols WHERE fInterId = ?"), {id});
    c.execute(QStringLiteral("DELETE FROM tblMultiColsEntry WHERE fInterId = ?"), {id});
    writeDefinition(c, id, d, name);
    tx.commit();
    return true;
}

QVector<MultiColsListRow> readMultiColsList(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fInterId, fName, fTypeId, fAccountId, fItemClassId "
                                                    "FROM tblMultiCols ORDER BY fInterId"));
    QVector<MultiColsListRow> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out << MultiColsListRow{qint32(rs.toInt64(r, QStringLiteral("fInterId"))), rs.text(r, QStringLiteral("fName")),
                                rs.toInt64(r, QStringLiteral("fTypeId")), rs.toInt64(r, QStringLiteral("fAccountId")),
                                rs.isNull(r, QStringLiteral("fItemClassId"))
                                    ? 0
                                    : rs.toInt64(r, QStringLiteral("fItemClassId"))};
    return out;
}

void deleteMultiColsDefinition(db::Connection& c, qint32 id)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM tblMultiCols WHERE fInterId = ?"), {id});
    c.execute(QStringLiteral("DELETE FROM tblMultiColsEntry WHERE fInterId = ?"), {id});
    // Ids come from the current maximum plus one, so after the highest definition, say 7, is
    // deleted, the next new one is 7 again; a page setup left behind would sit under its id.
    c.execute(QStringLiteral("DELETE FROM tblPrintInfo WHERE fKind = ? AND fTypeId = ?"),
              {int(PageKind::MultiColumn), id});
    tx.commit();
}

QVector<MultiColsGridColumn> readGridColumns(db::Connection& c, qint32 id, qint64 typeId)
{
    // A table name can't be bound as a query parameter, so it is put into the text, and only ever
    // as one of these two literals. typeId must be the definition's own, or the ids are looked up
    // in the wrong table.
    const QString source = typeId != 0 ? QStringLiteral("tblItem") : QStringLiteral("tblAccount");
    // The CASE puts debit entries first and fEntryId keeps the saved order within a side: entries
    // 1 credit, 2 debit, 3 debit come out as 2, 3, 1.
    const db::Recordset rs = c.query(QStringLiteral("SELECT e.fItemId, e.fDC, s.fName FROM tblMultiColsEntry e "
                                                    "LEFT JOIN %1 s ON s.fItemId = e.fItemId WHERE e.fInterId = ? "
                                                    "ORDER BY CASE WHEN e.fDC = 1 THEN 0 ELSE 1 END, e.fEntryId")
                                         .arg(source),
                                     {id});
    QVector<MultiColsGridColumn> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out << MultiColsGridColumn{rs.toInt64(r, QStringLiteral("fItemId")),
                                   rs.toInt(r, QStringLiteral("fDC")) == 1 ? 1 : -1, rs.text(r, QStringLiteral("fName"))};
    return out;
}

} // namespace qz::ledger
