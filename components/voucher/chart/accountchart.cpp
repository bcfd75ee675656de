/*
 * Reads the chart of accounts for the trees, tabs and lists of the windows, and changes single
 * accounts. The reading routines assemble their SQL from fixed text, bind the caller's values as
 * parameters and copy the rows into plain structs. Deletion is handed to sp_WQ_delAccount, whose
 * outputs are turned into a DeleteAnswer. Disabling and re-enabling test the row and update it
 * inside one transaction, and report a refusal as text to show the user.
 */
#include "components/voucher/chart/accountchart.h"

#include "platform/db/procedures.h"

namespace qz::voucher {

// A missing row gives 1 and text that is not a number gives 0. Both differ from kSevenClasses, so
// classCaptions falls back to six classes; " 3 " is trimmed and selects seven.
int chartStandard(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fValue FROM tblSystemInfo WHERE fTypeId = ?"),
                                     {kChartStandardCode});
    if (rs.isEmpty())
        return 1;
    bool ok = false;
    const int v = rs.text(0, QStringLiteral("fValue")).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The caption at index i belongs to class digit i + 1. The digits shift between standards: 3 is 共同
// under seven classes but 权益 under six. Both lists have seven entries, so a caller can index
// either one by tab.
QStringList classCaptions(int standard)
{
    if (standard == kSevenClasses)
        return {QStringLiteral("1.资产"), QStringLiteral("2.负债"), QStringLiteral("3.共同"), QStringLiteral("4.权益"),
                QStringLiteral("5.成本"), QStringLiteral("6.损益"), QStringLiteral("7.表外")};
    return {QStringLiteral("1.资产"), QStringLiteral("2.负债"), QStringLiteral("3.权益"), QStringLiteral("4.成本"),
            QStringLiteral("5.损益"), QStringLiteral("6.表外"), QString()};
}

// Sorting by level first puts a parent ahead of its sub-accounts, so a tree can be built in one
// pass. The digit is bound as text because substr yields text.
QVector<AccountNode> accountsOfClass(db::Connection& c, int digit, bool unlockedOnly)
{
    QString sql = QStringLiteral("SELECT fItemId, fName, fNumber, fParentId, fLevel, fDetail FROM tblAccount "
                                 "WHERE substr(fNumber, 1, 1) = ?");
    if (unlockedOnly)
        sql += QStringLiteral(" AND fIsLock = 0");
    sql += QStringLiteral(" ORDER BY fLevel, fNumber");
    const db::Recordset rs = c.query(sql, {QString::number(digit)});
    QVector<AccountNode> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fNumber")),
                    rs.text(r, QStringLiteral("fName")), rs.toInt(r, QStringLiteral("fParentId")),
                    rs.toInt(r, QStringLiteral("fLevel")), rs.toInt(r, QStringLiteral("fDetail")) == 1});
    return out;
}

// With detailOnly a group account gives the same empty result as a missing one, so the caller
// cannot tell the two apart.
std::optional<PickedAccount> pickAccount(db::Connection& c, qint32 id, bool detailOnly)
{
    QString sql = QStringLiteral("SELECT fItemId, fNumber, fName FROM tblAccount WHERE fItemId = ?");
    if (detailOnly)
        sql += QStringLiteral(" AND fDetail = 1");
    const db::Recordset rs = c.query(sql, {id});
    if (rs.isEmpty())
        return std::nullopt;
    return PickedAccount{rs.text(0, QStringLiteral("fNumber")), rs.toInt(0, QStringLiteral("fItemId")),
                         rs.text(0, QStringLiteral("fName"))};
}

DeleteAnswer deleteAccountRow(db::Connection& c, qint32 id)
{
    const db::ProcResult r = c.call(QStringLiteral("sp_WQ_delAccount"), {qlonglong(id)});
    bool ok = false;
    // A missing or non-numeric output also converts to 0, the success status, so ok has to be
    // tested along with it.
    const qint64 status = r.output(QStringLiteral("@intValue")).toLongLong(&ok);
    return {r.output(QStringLiteral("@strReturnValue")).toString(), ok && status == 0};
}

QVector<ChartTreeNode> chartTree(db::Connection& c)
{
    // Level order brings parents before their children; the order within one level is left open.
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT fGroupId, fName, fNumber, fLevel, fParentId FROM vAccountType ORDER BY fLevel"));
    QVector<ChartTreeNode> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fGroupId")), rs.text(r, QStringLiteral("fName")),
                    rs.text(r, QStringLiteral("fNumber")), rs.toInt(r, QStringLiteral("fLevel")),
                    rs.toInt(r, QStringLiteral("fParentId"))});
    return out;
}

// The order is a contract: listAccounts fills ListedAccount::values from it, so values[0] is the
// id, values[1] the code and values[16] the lock text. Adding or moving a field shifts these
// positions and must go together with kAccountListColumns.
QStringList accountListFields()
{
    return {QStringLiteral("fItemId"),         QStringLiteral("fNumber"),     QStringLiteral("fName"),
            QStringLiteral("fHelpNumber"),     QStringLiteral("fGroupIdname"), QStringLiteral("fDCName"),
            QStringLiteral("fCurrencyIdname"), QStringLiteral("fFullName"),   QStringLiteral("fAdjustRatename"),
            QStringLiteral("f1Name"),          QStringLiteral("f2Name"),      QStringLiteral("fUnitIdName"),
            QStringLiteral("f3name"),          QStringLiteral("f4name"),      QStringLiteral("f5name"),
            QStringLiteral("f6name"),          QStringLiteral("fIsLockName")};
}

QVector<ListedAccount> listAccounts(db::Connection& c, qint32 parentId)
{
    // The always-true condition lets each branch append its own AND. Values that match no branch,
    // such as 10, 1000 or a negative number, add no filter.
    QString sql = QStringLiteral("SELECT * FROM vAccount WHERE 1 = 1");
    QVariantList params;
    if (parentId == 0) {
        sql += QStringLiteral(" AND fLevel = 1");
    } else if (parentId >= 1 && parentId <= 9) {
        // A class covers the hundred type ids that start with its digit: parentId 2 selects
        // fGroupId from 200 up to, but not including, 300.
        sql += QStringLiteral(" AND fGroupId >= ? AND fGroupId < ? AND fLevel = 1");
        params << parentId * 100 << (parentId + 1) * 100;
    } else if (parentId >= 11 && parentId <= 999) {
        sql += QStringLiteral(" AND fGroupId = ? AND fLevel = 1");
        params << parentId;
    } else if (parentId > 1000) {
        // A top-level account names itself as its parent: it is no
        // sub-account of its own.
        sql += QStringLiteral(" AND fParentId = ? AND fItemId <> ?");
        params << parentId << parentId;
    }
    sql += QStringLiteral(" ORDER BY fNumber");
    const db::Recordset rs = c.query(sql, params);
    const QStringList fields = accountListFields();
    QVector<ListedAccount> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        ListedAccount a;
        for (const QString& f : fields)
            a.values << rs.text(r, f);
        // fIsLock is not among the listed fields and arrives through SELECT *, so narrowing the
        // query to accountListFields would break this. NULL counts as not disabled.
        a.locked = !rs.isNull(r, QStringLiteral("fIsLock")) && rs.toInt(r, QStringLiteral("fIsLock")) == 1;
        out.append(a);
    }
    return out;
}

namespace {

const QString kGone = QStringLiteral("数据读取错误,当前数据可能被删除!");

} // namespace

// The refusals are tested in order: row gone, already disabled, not a leaf. Each returns before
// anything is written and without a commit.
QString lockAccount(db::Connection& c, qint32 id)
{
    db::Transaction t(c);
    // The tests and the update in one write transaction: no sub-account can
    // be added between them.
    c.lockTable(QStringLiteral("tblAccount"));
    const db::Recordset rs = c.query(QStringLiteral("SELECT fIsLock, fDetail FROM tblAccount WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return kGone;
    if (rs.toInt(0, QStringLiteral("fIsLock")) == 1)
        return QStringLiteral("当前科目已经禁用,操作不成功!");
    const QString notDetail = QStringLiteral("非明细科目不能禁用,操作不成功!");
    if (rs.toInt(0, QStringLiteral("fDetail")) == 0)
        return notDetail;
    // Looks for real sub-accounts even when fDetail says leaf. The account itself is excluded
    // because a top-level account can be its own parent and could otherwise not be disabled.
    if (!c.query(QStringLiteral("SELECT 1 FROM tblAccount WHERE fParentId = ? AND fItemId <> ? LIMIT 1"), {id, id})
             .isEmpty())
        return notDetail;
    c.execute(QStringLiteral("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?"), {id});
    t.commit();
    return {};
}

// Needs no test for sub-accounts, as the decision rests on the account's own fIsLock; a value
// other than 1 is refused as not disabled.
QString unlockAccount(db::Connection& c, qint32 id)
{
    db::Transaction t(c);
    const db::Recordset rs = c.query(QStringLiteral("SELECT fIsLock FROM tblAccount WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return kGone;
    if (rs.toInt(0, QStringLiteral("fIsLock")) != 1)
        return QStringLiteral("当前科目未被禁用,操作不成功!");
    c.execute(QStringLiteral("UPDATE tblAccount SET fIsLock = 0 WHERE fItemId = ?"), {id});
    t.commit();
    return {};
}

} // namespace qz::voucher
