/*
 * Moves opening balances between the database and plain structs: the window's settings and
 * currencies, the account rows of one currency, saving them, and the trial balance with its
 * message. The figures travel as one InitFigures value, and the database helpers supply its field
 * names and order for reading as well as saving. No state is kept between calls; connection and
 * currency come from the caller. readTrialBalance and trialBalanceText belong together: a missing
 * result of the first has its own message in the second.
 */
#include "components/voucher/opening/accountinit.h"

#include "database/systeminfo.h"

#include <QStringList>
#include <algorithm>

namespace qz::voucher {

namespace {

QString figureText(const Decimal& d)
{
    return d.toString(2);
}

} // namespace

QString InitWindowSettings::periodLabel() const
{
    return QStringLiteral("启用期间： ") + startYear + QStringLiteral(" 年第 ") + startPeriod + QStringLiteral(" 期");
}

InitWindowSettings readInitWindowSettings(db::Connection& conn)
{
    using namespace database::sysinfo;
    const QMap<int, QString> set =
        database::readSettings(conn, {kInitFinished, kStartYear, kStartPeriod, kQuantityDecimals});
    InitWindowSettings s;
    s.initialised = database::settingNumber(set.value(kInitFinished)) == 1;
    s.startYear = set.value(kStartYear);
    s.startPeriod = set.value(kStartPeriod);
    // Kept within 0 to 6 because the value ends up as the number of decimals of a grid column: a
    // stored 8 becomes 6, a stored -1 becomes 0.
    s.quantityDecimals = std::clamp(int(database::settingNumber(set.value(kQuantityDecimals))), 0, 6);
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fName FROM tblCurrency ORDER BY fItemId"));
    for (int r = 0; r < rs.count(); ++r)
        s.currencies.append({rs.toInt64(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fName"))});
    return s;
}

QVector<AccountInitRow> readAccountInit(db::Connection& conn, qint64 currencyId)
{
    const db::ProcResult result = conn.call(QStringLiteral("sp_WQ_AccountInit"), {currencyId});
    QVector<AccountInitRow> rows;
    // An answer without a result set gives the same empty list as one without rows.
    if (result.resultSets.isEmpty())
        return rows;
    const db::Recordset& rs = result.resultSets.constFirst();
    rows.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        AccountInitRow a;
        a.accountId = rs.toInt64(r, QStringLiteral("faccountid"));
        a.code = rs.text(r, QStringLiteral("faccountIdNumber"));
        a.name = rs.text(r, QStringLiteral("faccountIdname"));
        a.dcName = rs.text(r, QStringLiteral("fDCName"));
        a.itemClasses = rs.toInt(r, QStringLiteral("fDetailId")) == 1;
        a.keepsQuantity = rs.toInt(r, QStringLiteral("f2")) == 1;
        a.currencySetting = rs.toInt64(r, QStringLiteral("fWB"));
        a.profitAndLoss = rs.toInt(r, QStringLiteral("fSY")) == 1;
        a.parentId = rs.toInt64(r, QStringLiteral("fparentid"));
        a.detail = rs.toInt(r, QStringLiteral("fdetail")) == 1;
        // A value other than 1, a missing one included, counts as the credit side, so dc is 1 or
        // -1 and not 0.
        a.dc = rs.toInt(r, QStringLiteral("fdc")) == 1 ? 1 : -1;
        a.figures = database::initFiguresOf(rs, r);
        rows.append(a);
    }
    return rows;
}

void saveAccountInit(db::Connection& conn, qint64 currencyId, const QVector<AccountFigures>& rows)
{
    // Each row replaces the stored one of its key; written as an upsert, so
    // that two desktops saving the same currency at once both succeed and
    // the one that commits last wins.
    QStringList updates;
    // Makes one assignment per figure column; arg fills both places of %1 with the name. In the
    // upsert, excluded is the row that the insert tried to write, so a conflict overwrites the
    // stored figures with the new ones.
    for (const char* f : database::initFieldNames())
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(f));
    // The constant 0 for fDetailId marks the account's own row. Since it is part of the conflict
    // key, rows with another fDetailId are not hit. The placeholders after account and currency
    // must match the figure fields in number and order.
    const QString sql = QStringLiteral("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, %1) "
                                       "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                       "ON CONFLICT (fAccountId, fDetailId, fCurrencyId) DO UPDATE SET %2")
                            .arg(database::initFieldList(), updates.join(QStringLiteral(", ")));
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const AccountFigures& a : rows) {
        QVariantList v{a.accountId, currencyId};
        v << database::boundFigures(a.figures);
        values.append(v);
    }
    // Statement and values are finished before the transaction begins, which keeps it open just
    // for the batch.
    db::Transaction t(conn);
    conn.executeBatch(sql, values);
    t.commit();
}

std::optional<database::TrialSums> readTrialBalance(db::Connection& conn)
{
    const db::ProcResult result = conn.call(QStringLiteral("sp_WQ_AccountInitPH"));
    // No result set and a result set without rows are treated alike, so row 0 exists when the sums
    // are read below.
    if (result.resultSets.isEmpty() || result.resultSets.constFirst().isEmpty())
        return std::nullopt;
    const db::Recordset& rs = result.resultSets.constFirst();
    database::TrialSums s;
    s.begBalDebit = rs.toDecimal(0, QStringLiteral("fBegBal1"));
    s.begBalCredit = rs.toDecimal(0, QStringLiteral("fBegBal2"));
    s.yearIn = rs.toDecimal(0, QStringLiteral("fYearInAmount"));
    s.yearOut = rs.toDecimal(0, QStringLiteral("fYearOutAmount"));
    return s;
}

QString trialBalanceText(const std::optional<database::TrialSums>& sums)
{
    if (!sums)
        return QStringLiteral("科目初始值中无数据！");
    const database::TrialSums& s = *sums;
    QString text = QStringLiteral("试算平衡结果如下：\n");
    text += QStringLiteral("综合本位币余额借方：") + figureText(s.begBalDebit) + QLatin1Char('\n');
    text += QStringLiteral("综合本位币余额贷方：") + figureText(s.begBalCredit) + QLatin1Char('\n');
    text += QStringLiteral("综合本位币本年累计借方：") + figureText(s.yearIn) + QLatin1Char('\n');
    text += QStringLiteral("综合本位币本年累计贷方：") + figureText(s.yearOut) + QLatin1Char('\n');
    if (s.balanced())
        return text + QStringLiteral("试算平衡！");
    // Both differences are debit minus credit and keep their sign: 100.00 against 120.00 is shown
    // as -20.00. Both appear even when just one of them is off.
    return text + QStringLiteral("试算不平衡！，其中余额差额：") + figureText(s.begBalDebit - s.begBalCredit)
           + QLatin1Char('\n') + QStringLiteral("本年累计借贷方差额：") + figureText(s.yearIn - s.yearOut);
}

} // namespace qz::voucher
