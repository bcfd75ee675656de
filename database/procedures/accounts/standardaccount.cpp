// sp_WQ_importStandardAccount (@fAccountType): copies one of the standard
// charts (tblAccount1, tblAccount2, tblAccount3) into the chart of accounts,
// adding the accounts whose codes the chart lacks under ids above every id
// handed out so far, then links every account of the chart to its parent and
// its top-level account by code.
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QHash>

namespace qz::database {

namespace {

using db::DbError;

// The template table of a standard (1 enterprise accounting, 2 small
// enterprise accounting, 3 the enterprise accounting standards); any other
// value is refused before anything is copied.
QString templateTable(const QVariant& standard)
{
    const qint64 n = standard.isNull() ? 0 : standard.toLongLong();
    if (n >= 1 && n <= 3)
        return QStringLiteral("tblAccount%1").arg(n);
    throw DbError(db::kCommandFailed,
                  QStringLiteral("会计制度 %1 无效：只能是1（企业会计）、2（小企业会计）或3（新会计制度），没有引入任何科目。")
                      .arg(standard.isNull() ? QStringLiteral("NULL") : standard.toString()));
}

// Parent: the account whose code is the code up to its last "."; top level: 0.
// Root: the top-level account whose code is the code up to its first "."; a
// top-level account is its own root. Judged on one snapshot of the chart.
void relinkChart(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fNumber, fLevel, fParentId, fRootId FROM tblAccount"));
    QHash<QString, qint64> idOf;
    for (int r = 0; r < rs.count(); ++r)
        idOf.insert(rs.text(r, QStringLiteral("fNumber")).toLower(), rs.toInt64(r, QStringLiteral("fItemId")));

    QVector<QVariantList> updates;
    for (int r = 0; r < rs.count(); ++r) {
        const qint64 id = rs.toInt64(r, QStringLiteral("fItemId"));
        const QString code = rs.text(r, QStringLiteral("fNumber")).toLower();
        const int level = rs.toInt(r, QStringLiteral("fLevel"));
        qint64 parent = rs.toInt64(r, QStringLiteral("fParentId"));
        qint64 root = rs.toInt64(r, QStringLiteral("fRootId"));
        const int lastDot = code.lastIndexOf(QLatin1Char('.'));
        if (level <= 1 || lastDot < 0) {
            if (level <= 1)
                parent = 0;
            root = id;
        } else {
            parent = idOf.value(code.left(lastDot), parent);
            root = idOf.value(code.left(code.indexOf(QLatin1Char('.'))), root);
        }
        if (rs.isNull(r, QStringLiteral("fParentId")) || rs.isNull(r, QStringLiteral("fRootId"))
            || parent != rs.toInt64(r, QStringLiteral("fParentId")) || root != rs.toInt64(r, QStringLiteral("fRootId")))
            updates.append({parent, root, id});
    }
    if (!updates.isEmpty())
        conn.executeBatch(QStringLiteral("UPDATE tblAccount SET fParentId = ?, fRootId = ? WHERE fItemId = ?"), updates);
}

db::ProcResult importStandardAccount(db::Connection& conn, const QVariantList& in)
{
    const QString tpl = templateTable(in.value(0));
    if (!conn.tableExists(tpl)
        || conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(tpl)).toInt64(0, QStringLiteral("n")) == 0)
        throw DbError(db::kCommandFailed, QStringLiteral("所选会计制度没有标准科目数据，无法引入会计科目。"));

    // Hold the counter row for the whole copy (the call runs in a transaction
    // or a savepoint of the caller's).
    conn.execute(QStringLiteral("UPDATE tblMaxNum SET fMaxNum = fMaxNum WHERE fTableName = 'tblAccount'"));
    const db::Recordset counter =
        conn.query(QStringLiteral("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblAccount'"));
    qint64 base = counter.isEmpty() ? 0 : counter.toInt64(0, QStringLiteral("fMaxNum"));
    if (base == 0)
        base = 1000;
    const qint64 shift = base - 1000;

    const QString missing = QStringLiteral(
        " FROM %1 t WHERE NOT EXISTS (SELECT 1 FROM tblAccount a WHERE lower(a.fNumber) = lower(t.fNumber))").arg(tpl);
    const db::Recordset top = conn.query(QStringLiteral("SELECT COUNT(*) AS n, MAX(t.fAccountId) AS m") + missing);
    if (top.toInt64(0, QStringLiteral("n")) > 0) {
        const qint64 next = top.toInt64(0, QStringLiteral("m")) + shift + 1;
        conn.execute(QStringLiteral(
            "INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fDC, fGroupId, "
            "fCurrencyId, fAdjustRate, fDetailId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, f5, f6, "
            "fIsLock, fStatus, fCheckerId, fHelpNumber) "
            "SELECT t.fAccountId + ?, t.fNumber, t.fName, t.fLevel, t.fDetail, t.fParentId + ?, t.fRootId + ?, t.fDC, "
            "t.fGroupId, t.fCurrencyId, t.fAdjustRate, t.fDetailId, t.fFullName, t.fUnitGroupId, t.fMeasureUnitId, "
            "t.fContact, 0, t.fIsCash, t.fIsBank, t.fJournal, t.fIsCashFlow, 0, 0, 0, ''") + missing,
                     {shift, shift, shift});
        if (conn.execute(QStringLiteral("UPDATE tblMaxNum SET fMaxNum = ? WHERE fTableName = 'tblAccount'"), {next}) == 0)
            conn.execute(QStringLiteral("INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES ('tblAccount', ?)"), {next});
    }
    relinkChart(conn);
    return {};
}

const bool registered = [] {
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_importStandardAccount"), {db::ProcParam{QStringLiteral("@fAccountType")}},
                          false, db::ProcScope::AccountSet, true},
        importStandardAccount);
    return true;
}();

} // namespace

} // namespace qz::database
