#include "components/voucher/chart/accountsave.h"

#include "common/maxnum.h"
#include "components/voucher/mdlmain.h"

namespace qz::voucher {

namespace {

const QString kPostedParent =
    QStringLiteral("不能在已经过账的科目下再设置明细科目,请先进行反过账操作!");

// Codes compare without regard to letter case; "code followed by '.' begins
// the other code" is a substr test, since codes may hold "_" or "%".
// The subtree of an account: its own row (by its code) and every account
// whose code begins with that code followed by "."; three parameters, the
// code each time.
QString subtree(const QString& alias = QString())
{
    const QString n = alias.isEmpty() ? QStringLiteral("fNumber") : alias + QStringLiteral(".fNumber");
    return QStringLiteral("(lower(%1) = lower(CAST(? AS TEXT)) OR lower(substr(%1, 1, length(CAST(? AS TEXT)) + 1)) "
                          "= lower(CAST(? AS TEXT) || '.'))")
        .arg(n);
}

BillAnswer refuse(ui::Icon icon, const QString& text, BillField focus = BillField::None)
{
    BillAnswer a;
    a.icon = icon;
    a.text = text;
    a.focus = focus;
    return a;
}

BillAnswer warning(const QString& text, BillField focus = BillField::None)
{
    return refuse(ui::Icon::Warning, text, focus);
}

AccountBill trimmed(const AccountBill& bill)
{
    AccountBill v = bill;
    v.code = bill.code.trimmed();
    v.helpCode = bill.helpCode.trimmed();
    v.name = bill.name.trimmed();
    if (!v.quantity()) {
        v.unitGroupId = 0;
        v.measureUnitId = 0;
    }
    return v;
}

bool anyRow(db::Connection& c, const QString& sql, const QVariantList& params)
{
    return !c.query(sql, params).isEmpty();
}

// "科目代码重复！" / "助记码重复！" when another account (any account but
// exceptId) holds the code or the non-empty help code.
std::optional<BillAnswer> duplicateRefusal(db::Connection& c, const AccountBill& v, qint32 exceptId)
{
    if (anyRow(c,
               QStringLiteral("SELECT 1 FROM tblAccount WHERE lower(fNumber) = lower(CAST(? AS TEXT)) AND fItemId <> ? "
                              "LIMIT 1"),
               {v.code, exceptId}))
        return warning(QStringLiteral("科目代码重复！"), BillField::Code);
    if (!v.helpCode.isEmpty()
        && anyRow(c,
                  QStringLiteral("SELECT 1 FROM tblAccount WHERE lower(fHelpNumber) = lower(CAST(? AS TEXT)) "
                                 "AND fItemId <> ? LIMIT 1"),
                  {v.helpCode, exceptId}))
        return warning(QStringLiteral("助记码重复！"), BillField::HelpCode);
    return std::nullopt;
}

struct ParentRow {
    qint32 id = 0;
    int detail = 0;
    qint32 groupId = 0;
    int level = 0;
    QString fullName;
    bool underOldCode = false; // its code begins with the saved account's old code followed by "."
};

// The account holding the parent code: for a new account one that is not
// locked, for a changed one any account but itself. oldCode (a changed
// account's stored code) marks a parent that lies in the account's subtree.
std::optional<ParentRow> findParent(db::Connection& c, const QString& code, qint32 exceptId, bool unlockedOnly,
                                    const QString& oldCode = QString())
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId, fDetail, fGroupId, fLevel, fFullName, "
                       "CASE WHEN lower(substr(fNumber, 1, length(CAST(? AS TEXT)) + 1)) = lower(CAST(? AS TEXT) || '.') "
                       "THEN 1 ELSE 0 END AS fUnderOld "
                       "FROM tblAccount WHERE lower(fNumber) = lower(CAST(? AS TEXT)) AND fItemId <> ?%1")
            .arg(unlockedOnly ? QStringLiteral(" AND COALESCE(fIsLock, 0) = 0") : QString()),
        {oldCode, oldCode, code, exceptId});
    if (rs.isEmpty())
        return std::nullopt;
    ParentRow p;
    p.id = rs.toInt(0, QStringLiteral("fItemId"));
    p.detail = rs.toInt(0, QStringLiteral("fDetail"));
    p.groupId = rs.toInt(0, QStringLiteral("fGroupId"));
    p.level = rs.toInt(0, QStringLiteral("fLevel"));
    p.fullName = rs.text(0, QStringLiteral("fFullName"));
    p.underOldCode = !oldCode.isEmpty() && rs.toInt(0, QStringLiteral("fUnderOld")) == 1;
    return p;
}

// A leaf whose balance rows show a year debit or credit total has been
// posted to.
bool posted(db::Connection& c, qint32 accountId)
{
    return anyRow(c,
                  QStringLiteral("SELECT 1 FROM tblAccountBal WHERE fAccountId = ? AND "
                                 "(ROUND(COALESCE(fYearInAmount, 0), 6) <> 0 OR ROUND(COALESCE(fYearOutAmount, 0), 6) <> 0) "
                                 "LIMIT 1"),
                  {accountId});
}

// The posted-parent rule: a sub-account is refused under a posted leaf.
std::optional<BillAnswer> postedParentRefusal(db::Connection& c, const ParentRow& p)
{
    if (p.detail == 1 && posted(c, p.id))
        return warning(kPostedParent);
    return std::nullopt;
}

// What the written row takes from its parent: level, parent id, full-name
// prefix and type. A top-level code is its own parent.
struct Placement {
    int level = 1;
    qint32 parentId = 0;
    QString fullName;
    qint32 groupId = 0;
};

Placement placement(const AccountBill& v, qint32 id, const std::optional<ParentRow>& p)
{
    Placement r;
    r.parentId = id;
    r.fullName = v.name;
    r.groupId = v.groupId;
    if (p) {
        r.level = p->level + 1;
        r.parentId = p->id;
        if (!p->fullName.isEmpty())
            r.fullName = p->fullName + QLatin1Char('_') + v.name;
        if (p->groupId != 0)
            r.groupId = p->groupId;
    }
    return r;
}

// The widths of tblAccount's code and full-name columns, in characters: a
// save that would write a longer text (the account's own, or a
// sub-account's once a change of code or name is carried down) is refused
// before anything is written.
constexpr qsizetype kCodeLength = 80;
constexpr qsizetype kFullNameLength = 255;

qsizetype chars(const QString& s)
{
    return s.toUcs4().size();
}

std::optional<BillAnswer> tooLong(qsizetype code, qsizetype fullName)
{
    if (code > kCodeLength)
        return warning(QStringLiteral("科目代码不能超过%1个字符!").arg(kCodeLength), BillField::Code);
    if (fullName > kFullNameLength)
        return warning(QStringLiteral("科目全名(各级科目名称相连)不能超过%1个字符,请缩短科目名称!").arg(kFullNameLength),
                       BillField::Name);
    return std::nullopt;
}

// The same for the sub-accounts of a changed account: their codes and full
// names begin with the account's old ones, which the new ones replace.
std::optional<BillAnswer> subtreeTooLong(db::Connection& c, const QString& oldCode, const QString& oldFullName,
                                         const QString& code, const QString& fullName)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT MAX(length(fNumber)) AS fCode, MAX(length(COALESCE(fFullName, ''))) AS fFull "
                       "FROM tblAccount WHERE lower(substr(fNumber, 1, length(CAST(? AS TEXT)) + 1)) "
                       "= lower(CAST(? AS TEXT) || '.')"),
        {oldCode, oldCode});
    if (rs.isEmpty() || rs.isNull(0, QStringLiteral("fCode")))
        return std::nullopt;
    const qsizetype code0 = rs.toInt(0, QStringLiteral("fCode"));
    const qsizetype full0 = rs.toInt(0, QStringLiteral("fFull"));
    return tooLong(code0 - chars(oldCode) + chars(code), qMax<qsizetype>(0, full0 - chars(oldFullName)) + chars(fullName));
}

// The top-level account whose code followed by "." begins the code; the
// account's own id when there is none.
qint32 rootOf(db::Connection& c, const QString& code, qint32 id)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId FROM tblAccount WHERE fLevel = 1 AND "
                       "lower(fNumber || '.') = lower(substr(CAST(? AS TEXT), 1, length(fNumber) + 1)) "
                       "ORDER BY fItemId LIMIT 1"),
        {code});
    return rs.isEmpty() ? id : rs.toInt(0, QStringLiteral("fItemId"));
}

void insertRow(db::Connection& c, const AccountBill& v, qint32 id, const Placement& at, qint32 rootId)
{
    c.execute(QStringLiteral("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, "
                             "fGroupId, fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, "
                             "fMeasureUnitId, f1, f2, f3, f4, f5, f6, fHelpNumber, fCurrencyId) "
                             "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, COALESCE(?, ''), ?)"),
              {id, v.code, v.name, at.level, at.parentId, rootId, at.groupId, *v.dc, v.adjustRate ? 1 : 0,
               at.fullName, v.unitGroupId, v.measureUnitId, v.flags[0] ? 1 : 0, v.flags[1] ? 1 : 0,
               v.flags[2] ? 1 : 0, v.flags[3] ? 1 : 0, v.flags[4] ? 1 : 0, v.flags[5] ? 1 : 0, v.helpCode,
               *v.currencyId});
}

// The parent becomes a group account: a leaf hands its voucher lines to its
// first sub-account, and every parent gets the reset of a group account.
void handOver(db::Connection& c, const ParentRow& p, qint32 id)
{
    if (p.detail == 1)
        c.execute(QStringLiteral("UPDATE tblVoucherEntry SET fAccountId = ? WHERE fAccountId = ?"), {id, p.id});
    c.execute(QStringLiteral("UPDATE tblAccount SET fDetail = 0, fAdjustRate = 0, fUnitGroupId = 0, fIsLock = 0, "
                             "fMeasureUnitId = 0, fDetailId = 0, fCurrencyId = 0 WHERE fItemId = ?"),
              {p.id});
}

void writeItemClasses(db::Connection& c, const AccountBill& v, qint32 id)
{
    if (v.itemClassIds.isEmpty())
        return;
    QVector<QVariantList> rows;
    for (qint32 cls : v.itemClassIds)
        rows.append({id, cls});
    c.executeBatch(QStringLiteral("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, ?)"), rows);
    c.execute(QStringLiteral("UPDATE tblAccount SET fDetailId = 1 WHERE fItemId = ?"), {id});
}

BillAnswer saved(qint32 id)
{
    BillAnswer a;
    a.saved = true;
    a.id = id;
    return a;
}

BillAnswer insertChecked(db::Connection& c, const AccountBill& v)
{
    if (auto r = duplicateRefusal(c, v, 0))
        return *r;
    const auto id = qint32(common::getMaxNum(c, QStringLiteral("tblAccount"), 2000));

    db::Transaction t(c);
    // Holding the chart keeps a second desktop from deleting, locking or
    // taking the code of what the checks below found.
    c.lockTable(QStringLiteral("tblAccount"));
    if (auto r = duplicateRefusal(c, v, 0))
        return *r;
    std::optional<ParentRow> parent;
    if (v.code.contains(QLatin1Char('.'))) {
        const QString pcode = parentCode(v.code);
        parent = findParent(c, pcode, 0, true);
        if (!parent)
            return warning(pcode + QStringLiteral("上级科目不存在或已经禁用!"));
        if (auto r = postedParentRefusal(c, *parent))
            return *r;
    }
    const Placement at = placement(v, id, parent);
    if (auto r = tooLong(chars(v.code), chars(at.fullName)))
        return *r;
    insertRow(c, v, id, at, rootOf(c, v.code, id));
    if (parent)
        handOver(c, *parent, id);
    writeItemClasses(c, v, id);
    t.commit();
    return saved(id);
}

// The stored row of an account being changed.
struct StoredRow {
    int isLock = 0;
    qint32 parentId = 0;
    QString code;
    int level = 0;
    QString fullName;
};

std::optional<StoredRow> storedRow(db::Connection& c, qint32 id)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fIsLock, fParentId, fNumber, fLevel, fFullName FROM tblAccount WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    StoredRow s;
    s.isLock = rs.toInt(0, QStringLiteral("fIsLock"));
    s.parentId = rs.toInt(0, QStringLiteral("fParentId"));
    s.code = rs.text(0, QStringLiteral("fNumber"));
    s.level = rs.toInt(0, QStringLiteral("fLevel"));
    s.fullName = rs.text(0, QStringLiteral("fFullName"));
    return s;
}

// Renumbering must not give a descendant a code that an account outside the
// subtree already holds.
bool descendantCodeTaken(db::Connection& c, const QString& oldCode, const QString& newCode)
{
    return anyRow(c,
                  QStringLiteral("SELECT 1 FROM tblAccount d, tblAccount o WHERE %1 AND NOT %2 AND "
                                 "lower(o.fNumber) = lower(CAST(? AS TEXT) || substr(d.fNumber, length(CAST(? AS TEXT)) + 1)) "
                                 "LIMIT 1")
                      .arg(subtree(QStringLiteral("d")), subtree(QStringLiteral("o"))),
                  {oldCode, oldCode, oldCode, oldCode, oldCode, oldCode, newCode, oldCode});
}

// Levels, full names and codes of the subtree follow the account.
void renumberSubtree(db::Connection& c, const StoredRow& old, const AccountBill& v, const Placement& at)
{
    const QVariantList where{old.code, old.code, old.code};
    if (at.level != old.level)
        c.execute(QStringLiteral("UPDATE tblAccount SET fLevel = fLevel + ? WHERE %1").arg(subtree()),
                  QVariantList{at.level - old.level} + where);
    c.execute(QStringLiteral("UPDATE tblAccount SET fFullName = CAST(? AS TEXT) || "
                             "substr(COALESCE(fFullName, ''), length(CAST(? AS TEXT)) + 1) WHERE %1")
                  .arg(subtree()),
              QVariantList{at.fullName, old.fullName} + where);
    c.execute(QStringLiteral("UPDATE tblAccount SET fNumber = CAST(? AS TEXT) || substr(fNumber, length(CAST(? AS TEXT)) + 1) "
                             "WHERE %1")
                  .arg(subtree()),
              QVariantList{v.code, old.code} + where);
}

// Every group account that no other account names as its parent becomes a
// leaf again; the saved account is a group account while one names it.
void recomputeLeafFlags(db::Connection& c, qint32 id)
{
    c.execute(QStringLiteral("UPDATE tblAccount SET fDetail = 1 WHERE fDetail = 0 AND NOT EXISTS "
                             "(SELECT 1 FROM tblAccount k WHERE k.fParentId = tblAccount.fItemId AND k.fItemId <> k.fParentId)"));
    c.execute(QStringLiteral("UPDATE tblAccount SET fDetail = 0 WHERE fItemId = ? AND EXISTS "
                             "(SELECT 1 FROM tblAccount k WHERE k.fParentId = ? AND k.fItemId <> ?)"),
              {id, id, id});
}

BillAnswer updateChecked(db::Connection& c, const AccountBill& v)
{
    const qint32 id = v.id;
    db::Transaction t(c);
    c.lockTable(QStringLiteral("tblAccount"));
    if (auto r = duplicateRefusal(c, v, id))
        return *r;
    const std::optional<StoredRow> stored = storedRow(c, id);
    if (stored && stored->isLock == 1)
        return warning(QStringLiteral("当前科目已经禁用,不能修改！"), BillField::Code);

    std::optional<ParentRow> parent;
    if (v.code.contains(QLatin1Char('.'))) {
        const QString pcode = parentCode(v.code);
        parent = findParent(c, pcode, id, false, stored ? stored->code : QString());
        // Neither the account itself nor one of its own descendants can be
        // its parent.
        if (!parent || parent->underOldCode)
            return refuse(ui::Icon::Critical, pcode + QStringLiteral("上级科目不存在!"));
        if (auto r = postedParentRefusal(c, *parent))
            return *r;
        // Voucher lines name leaves only: the lines of a leaf parent pass to
        // this account, which must then be a leaf itself.
        if (parent->detail == 1 && stored
            && anyRow(c,
                      QStringLiteral("SELECT 1 FROM tblAccount WHERE lower(substr(fNumber, 1, length(CAST(? AS TEXT)) + 1)) "
                                     "= lower(CAST(? AS TEXT) || '.') LIMIT 1"),
                      {stored->code, stored->code})
            && anyRow(c, QStringLiteral("SELECT 1 FROM tblVoucherEntry WHERE fAccountId = ? LIMIT 1"), {parent->id}))
            return warning(QStringLiteral("上级科目已经在凭证中使用,不能把有下级科目的科目设置为它的明细科目!"));
    }
    const Placement at = placement(v, id, parent);
    if (auto r = tooLong(chars(v.code), chars(at.fullName)))
        return *r;
    if (stored)
        if (auto r = subtreeTooLong(c, stored->code, stored->fullName, v.code, at.fullName))
            return *r;

    // An account with balance rows keeps its parent. A stored parent id of 0
    // is a top-level account as the standard-chart import leaves it.
    if (stored) {
        const qint32 storedParent = stored->parentId == 0 ? id : stored->parentId;
        if (storedParent != at.parentId
            && anyRow(c, QStringLiteral("SELECT 1 FROM tblAccountBal WHERE fAccountId = ? LIMIT 1"), {id}))
            return warning(QStringLiteral("科目的上级科目与原来的科目不一致,请重新设置"));
    }

    if (stored) {
        if (stored->code != v.code && descendantCodeTaken(c, stored->code, v.code))
            return warning(QStringLiteral("科目代码重复！"), BillField::Code);
        renumberSubtree(c, *stored, v, at);
    }
    const qint32 rootId = rootOf(c, v.code, id);
    c.execute(QStringLiteral("DELETE FROM tblAccount WHERE fItemId = ?"), {id});
    insertRow(c, v, id, at, rootId);
    if (parent)
        handOver(c, *parent, id);
    c.execute(QStringLiteral("DELETE FROM tblAccountHSDetail WHERE fDetailId = ?"), {id});
    writeItemClasses(c, v, id);
    recomputeLeafFlags(c, id);
    t.commit();
    return saved(id);
}

// A write that only the unique indexes refused (a second desktop saved the
// same code or help code at the same moment) answers the duplicate text once
// the transaction has rolled back; any other error its description.
BillAnswer failed(db::Connection& c, const AccountBill& v, qint32 exceptId, const db::DbError& e)
{
    try {
        if (c.isOpen() && !c.inTransaction())
            if (auto r = duplicateRefusal(c, v, exceptId))
                return *r;
    } catch (const db::DbError&) {
    }
    return refuse(ui::Icon::Critical, e.text());
}

using SaveFn = BillAnswer (*)(db::Connection&, const AccountBill&);

short runOnLibraryConnection(SaveFn save, const AccountBill& bill, QWidget* parent, BillAnswer* answer)
{
    BillAnswer a;
    {
        auto s = state().scope(parent);
        if (!s)
            return 0;
        a = save(s.conn(), bill);
    } // the connection is closed before any message
    if (answer)
        *answer = a;
    if (!a.saved) {
        ui::msgBox(parent, state().gTitle, a.icon, a.text);
        return 0;
    }
    return -1;
}

} // namespace

QString parentCode(const QString& code)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : code.left(dot);
}

BillAnswer checkAccountCard(const AccountBill& bill)
{
    if (bill.code.trimmed().isEmpty())
        return warning(QStringLiteral("科目代码不能为空!"), BillField::Code);
    if (bill.name.trimmed().isEmpty())
        return warning(QStringLiteral("科目名称不能为空!"), BillField::Name);
    if (bill.groupId == 0)
        return warning(QStringLiteral("科目类别不能为空!"), BillField::Type);
    if (bill.quantity() && bill.unitGroupId == 0)
        return warning(QStringLiteral("请选择计量单位组!"));
    if (bill.quantity() && bill.measureUnitId == 0)
        return warning(QStringLiteral("请选择计量单位!"));
    if (!bill.dc)
        return warning(QStringLiteral("请选择余额方向!"), BillField::Side);
    if (!bill.currencyId)
        return warning(QStringLiteral("请选择外币核算!"), BillField::Currency);
    return {};
}

BillAnswer insertBill(db::Connection& conn, const AccountBill& bill)
{
    if (BillAnswer a = checkAccountCard(bill); !a.text.isEmpty())
        return a;
    const AccountBill v = trimmed(bill);
    try {
        return insertChecked(conn, v);
    } catch (const db::DbError& e) {
        return failed(conn, v, 0, e);
    }
}

BillAnswer updateBill(db::Connection& conn, const AccountBill& bill)
{
    if (BillAnswer a = checkAccountCard(bill); !a.text.isEmpty())
        return a;
    const AccountBill v = trimmed(bill);
    try {
        return updateChecked(conn, v);
    } catch (const db::DbError& e) {
        return failed(conn, v, v.id, e);
    }
}

short insertBill(const AccountBill& bill, QWidget* parent, BillAnswer* answer)
{
    return runOnLibraryConnection(static_cast<SaveFn>(&insertBill), bill, parent, answer);
}

short updateBill(const AccountBill& bill, QWidget* parent, BillAnswer* answer)
{
    return runOnLibraryConnection(static_cast<SaveFn>(&updateBill), bill, parent, answer);
}

} // namespace qz::voucher
