/*
 * Stores named sets of search conditions: one tblProject row per scheme and its numbered
 * conditions in tblProjectEntry, joined by the scheme id. listSchemes also creates the default
 * scheme when there is none yet. Each writing function opens its own transaction, so a scheme and
 * its conditions change together; insertRows opens none and relies on its caller's.
 */
#include "components/voucher/management/findschemes.h"

#include "common/maxnum.h"

namespace qz::voucher {

namespace {

void insertRows(db::Connection& c, qint32 id, const QVector<ConditionRow>& rows)
{
    QVector<QVariantList> batch;
    for (int i = 0; i < rows.size(); ++i) {
        const ConditionRow& r = rows.at(i);
        batch << QVariantList{id,          kVoucherFindType, i + 1,   r.logic,   r.titleName,   r.fieldName,
                              r.fieldType, r.opText,         r.opSql, r.value,   r.itemClassId};
    }
    if (!batch.isEmpty())
        c.executeBatch(QStringLiteral("INSERT INTO tblProjectEntry (fInterId, fType, fLine, f1col, f2col, f3col, "
                                      "f4col, f5col, f6col, f7col, f8col) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       batch);
}

QVector<FindScheme> readSchemes(db::Connection& c)
{
    // Schemes marked as default come first, then the others by id.
    const db::Recordset rs = c.query(QStringLiteral("SELECT fInterId, fName, fIsDefault FROM tblProject "
                                                    "WHERE fType = ? ORDER BY fIsDefault DESC, fInterId"),
                                     {kVoucherFindType});
    QVector<FindScheme> out;
    for (int r = 0; r < rs.count(); ++r)
        out << FindScheme{rs.toInt(r, QStringLiteral("fInterId")), rs.text(r, QStringLiteral("fName")),
                          rs.toInt(r, QStringLiteral("fIsDefault")) == 1};
    return out;
}

} // namespace

bool isDefaultSchemeName(const QString& name)
{
    return name == QString::fromUtf8(kDefaultSchemeName);
}

QVector<FindScheme> listSchemes(db::Connection& c)
{
    // This first read takes no lock, so the usual case, where schemes exist, needs no transaction.
    QVector<FindScheme> out = readSchemes(c);
    if (!out.isEmpty())
        return out;
    // None yet: the default scheme, made once also when several windows open at the same time.
    db::Transaction tx(c);
    c.lockTable(QStringLiteral("tblProject"));
    // Read again under the lock: a window that had to wait for it finds the scheme another one has
    // just made and adds no second.
    out = readSchemes(c);
    if (out.isEmpty()) {
        const qint32 id = qint32(common::getMaxNum(c, QStringLiteral("tblProject"), 1));
        c.execute(QStringLiteral("INSERT INTO tblProject (fInterId, fType, fName, fItemClassId, fIsDefault) "
                                 "VALUES (?, ?, ?, 1, 1)"),
                  {id, kVoucherFindType, QString::fromUtf8(kDefaultSchemeName)});
        out << FindScheme{id, QString::fromUtf8(kDefaultSchemeName), true};
    }
    // Reached also when the second read found schemes; it then just ends the transaction.
    tx.commit();
    return out;
}

qint32 defaultSchemeId(const QVector<FindScheme>& schemes)
{
    // Goes by the name, not by the isDefault mark. If several schemes bear the name the last in
    // the list wins; 0 means none does.
    qint32 id = 0;
    for (const FindScheme& s : schemes)
        if (isDefaultSchemeName(s.name))
            id = s.id;
    return id;
}

qint32 saveScheme(db::Connection& c, const QString& name, int isDefault, const QVector<ConditionRow>& rows)
{
    db::Transaction tx(c);
    // Each save makes a new scheme under a new id; the conditions of an existing one are changed
    // through rewriteScheme.
    const qint32 id = qint32(common::getMaxNum(c, QStringLiteral("tblProject"), 1));
    c.execute(QStringLiteral("INSERT INTO tblProject (fInterId, fType, fName, fItemClassId, fIsDefault) "
                             "VALUES (?, ?, ?, 1, ?)"),
              {id, kVoucherFindType, name, isDefault});
    insertRows(c, id, rows);
    tx.commit();
    return id;
}

QVector<QPair<int, ConditionRow>> loadScheme(db::Connection& c, qint32 id, int maxRows)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM tblProjectEntry WHERE fInterId = ? AND fType = ? "
                                                    "ORDER BY fLine"),
                                     {id, kVoucherFindType});
    QVector<QPair<int, ConditionRow>> out;
    for (int r = 0; r < rs.count(); ++r) {
        const int line = rs.toInt(r, QStringLiteral("fLine"));
        if (line < 1 || line > maxRows)
            continue;
        auto t = [&](const char* f) { return rs.text(r, QString::fromLatin1(f)); };
        // Filled by position, so the field order of ConditionRow has to agree with the column
        // order insertRows writes.
        out << qMakePair(line, ConditionRow{t("f1col"), t("f2col"), t("f3col"), t("f4col"), t("f5col"), t("f6col"),
                                            t("f7col"), t("f8col")});
    }
    return out;
}

void deleteScheme(db::Connection& c, qint32 id)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM tblProject WHERE fInterId = ?"), {id});
    c.execute(QStringLiteral("DELETE FROM tblProjectEntry WHERE fInterId = ?"), {id});
    tx.commit();
}

void rewriteScheme(db::Connection& c, qint32 id, const QVector<ConditionRow>& rows)
{
    db::Transaction tx(c);
    // The tblProject row is left alone, so the scheme keeps its id, name and default mark. The old
    // conditions go first, since the new ones are numbered from 1 again. The tblProjectOrder rows
    // are removed too and not written anew here.
    c.execute(QStringLiteral("DELETE FROM tblProjectEntry WHERE fInterId = ?"), {id});
    c.execute(QStringLiteral("DELETE FROM tblProjectOrder WHERE fInterId = ?"), {id});
    insertRows(c, id, rows);
    tx.commit();
}

} // namespace qz::voucher
