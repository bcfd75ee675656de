// Ending and undoing the finance initialisation. Each procedure has one
// declared parameter, @strReturnValue (output, the outcome's text), and
// returns 1 when done or -1 when refused; a refusal changes nothing.
//
// sp_WQ_CWInit: refused when setting 50 is 1 already, or when the saved
// openings do not balance in the base currency (openingset.h: the rows that
// stand for detail accounts of types below 600, locked accounts included, as
// the trial balance counts them). Otherwise it turns the opening set (those
// rows, over all types, and the own rows of parent accounts) into the rows
// of the current year and period (settings 53 and 54) of tblAccountBal
// (credit-side balances negated, so that balances are debit-positive),
// tblQtyBalance (accounts that keep quantities) and tblProfitAndLoss (the
// year's actual amounts of types 500 to 599, rows of zeros left out); when
// the period is not 1 each balance row gets a twin for period 1 holding the
// balance at the beginning of the year. Then setting 50 becomes 1.
//
// sp_WQ_CWUnInit: refused while the initialisation is open, once the current
// period is no longer the start period, and while any voucher is posted.
// Otherwise it empties the three balance tables and deletes setting 50;
// tblAccountInit stays as it is.
//
// Both take the balance tables first (as posting does), so that neither runs
// while a voucher is being posted.
#include "database/procedures/accounts/openingset.h"
#include "database/systeminfo.h"
#include "platform/db/procedures.h"

#include <QMap>
#include <tuple>

namespace qz::database {

namespace {

db::ProcResult answer(const QString& text, int status)
{
    db::ProcResult r;
    r.returnValue = status;
    r.setOutput(QStringLiteral("@strReturnValue"), text);
    return r;
}

// (account, item combination, currency)
using BalanceKey = std::tuple<qint64, qint64, qint64>;

BalanceKey keyOf(const OpeningRow& r)
{
    return {r.accountId, r.detailId, r.currencyId};
}

QVariant amount(const Decimal& d)
{
    return QVariant::fromValue(d);
}

bool isProfitAndLoss(const OpeningRow& r)
{
    return r.groupId && *r.groupId >= 500 && *r.groupId <= 599;
}

void writeBalances(db::Connection& conn, const QVector<OpeningRow>& openingSet, int year, int period)
{
    QMap<BalanceKey, InitFigures> sums;
    QMap<BalanceKey, int> sides;
    for (const OpeningRow& r : openingSet) {
        addFigures(sums[keyOf(r)], r.figures);
        sides[keyOf(r)] = r.dc;
    }
    const Decimal zero;
    QVector<QVariantList> rows;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const auto& [account, detail, currency] = it.key();
        const InitFigures& f = it.value();
        // Balances debit-positive; turnovers stay positive.
        const bool credit = sides.value(it.key()) == -1;
        const Decimal begBal = credit ? -f[kAmount] : f[kAmount];
        const Decimal begBalYB = credit ? -f[kYBAmount] : f[kYBAmount];
        rows.append({year, period, account, currency, detail, amount(begBal), amount(zero), amount(zero),
                     amount(f[kAmount1]), amount(f[kAmount2]), amount(zero), amount(begBalYB), amount(zero),
                     amount(zero), amount(f[kYBAmount1]), amount(f[kYBAmount2]), amount(zero)});
        if (period != 1) {
            // The balance at the beginning of the year.
            const Decimal yearBeg = begBal + f[kAmount2] - f[kAmount1];
            const Decimal yearBegYB = begBalYB + f[kYBAmount2] - f[kYBAmount1];
            rows.append({year, 1, account, currency, detail, amount(yearBeg), amount(zero), amount(zero), amount(zero),
                         amount(zero), amount(zero), amount(yearBegYB), amount(zero), amount(zero), amount(zero),
                         amount(zero), amount(zero)});
        }
    }
    conn.executeBatch(QStringLiteral("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, "
                                     "fBegBal, fInAmount, fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, "
                                     "fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, "
                                     "fEndBalYB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      rows);
}

void writeProfitAndLoss(db::Connection& conn, const QVector<OpeningRow>& openingSet, int year, int period)
{
    conn.execute(QStringLiteral("DELETE FROM tblProfitAndLoss"));
    QVector<QVariantList> rows;
    const Decimal zero;
    for (const OpeningRow& r : openingSet) {
        if (!isProfitAndLoss(r) || (r.figures[kSYAmount1].isZero() && r.figures[kSYAmount].isZero()))
            continue;
        rows.append({year, period, r.accountId, r.currencyId, r.detailId, amount(zero), amount(zero),
                     amount(r.figures[kSYAmount1]), amount(r.figures[kSYAmount])});
    }
    conn.executeBatch(QStringLiteral("INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, "
                                     "fDetailId, fAmount, fYBAmount, fYearAmount, fYearYBAmount) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      rows);
}

// Accounts that keep quantities, detail or parent: their rows kept per
// accounting item, or their own rows when they have none.
void writeQuantities(db::Connection& conn, const QVector<OpeningRow>& all, const QSet<qint64>& itemAccounts, int year,
                     int period)
{
    QVector<QVariantList> rows;
    const Decimal zero;
    for (const OpeningRow& r : all) {
        if (!r.keepsQuantity || (r.detailId != 0) != itemAccounts.contains(r.accountId))
            continue;
        const Decimal begin = r.dc == -1 ? -r.figures[kQty] : r.figures[kQty];
        rows.append({year, period, r.accountId, r.currencyId, r.detailId, amount(begin), amount(zero), amount(zero),
                     amount(r.figures[kQty1]), amount(r.figures[kQty2]), amount(zero)});
    }
    conn.executeBatch(QStringLiteral("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, "
                                     "fBeginQty, fInQty, fOutQty, fYearInQty, fYearOutQty, fEndQty) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      rows);
}

db::ProcResult cwInit(db::Connection& conn, const QVariantList&)
{
    conn.lockTable(QStringLiteral("tblAccountBal"));
    using namespace sysinfo;
    const QMap<int, QString> set = readSettings(conn, {kInitFinished, kCurrentYear, kCurrentPeriod});
    if (settingNumber(set.value(kInitFinished)) == 1)
        return answer(QStringLiteral("财务系统已经完成了初始化,操作不成功!"), -1);

    const QVector<OpeningRow> all = readOpeningRows(conn);
    const TrialSums sums = trialSums(all);
    if (!sums.begBalDebit.equalCents(sums.begBalCredit))
        return answer(QStringLiteral("综合本位币期初借贷余额不相等,不能结束初始化!"), -1);
    if (!sums.yearIn.equalCents(sums.yearOut))
        return answer(QStringLiteral("综合本位币方本年累计借贷金额不相等,不能结束初始化!"), -1);

    // The opening set: the rows that stand for detail accounts, and the own
    // rows of parent accounts.
    const QSet<qint64> itemAccounts = accountsWithItemRows(all);
    QVector<OpeningRow> openingSet;
    for (const OpeningRow& r : all)
        if (standsForDetailAccount(r, itemAccounts) || (!r.detailAccount && r.detailId == 0))
            openingSet.append(r);

    const int year = settingNumber(set.value(kCurrentYear));
    const int period = settingNumber(set.value(kCurrentPeriod));
    writeProfitAndLoss(conn, openingSet, year, period);
    writeBalances(conn, openingSet, year, period);
    writeQuantities(conn, all, itemAccounts, year, period);
    writeSetting(conn, kInitFinished, QStringLiteral("财务系统结束初始化"), QStringLiteral("1"));
    return answer(QStringLiteral("财务系统结束初始化成功"), 1);
}

db::ProcResult cwUnInit(db::Connection& conn, const QVariantList&)
{
    conn.lockTable(QStringLiteral("tblAccountBal"));
    using namespace sysinfo;
    const QMap<int, QString> set =
        readSettings(conn, {kInitFinished, kStartYear, kStartPeriod, kCurrentYear, kCurrentPeriod});
    if (settingNumber(set.value(kInitFinished)) != 1)
        return answer(QStringLiteral("当前账套未结束初始化,操作不成功"), -1);
    if (settingNumber(set.value(kStartYear)) != settingNumber(set.value(kCurrentYear))
        || settingNumber(set.value(kStartPeriod)) != settingNumber(set.value(kCurrentPeriod)))
        return answer(QStringLiteral("账套启用期间与当前期间不一致操作不成功"), -1);
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fPosted = 1 LIMIT 1")).isEmpty())
        return answer(QStringLiteral("存在已经过账的凭证,请先反过账再进行反初始化"), -1);

    conn.execute(QStringLiteral("DELETE FROM tblAccountBal"));
    conn.execute(QStringLiteral("DELETE FROM tblQtyBalance"));
    conn.execute(QStringLiteral("DELETE FROM tblProfitAndLoss"));
    deleteSettings(conn, {kInitFinished});
    return answer(QStringLiteral("反初始化成功"), 1);
}

const bool registered = [] {
    auto& reg = db::ProcedureRegistry::global();
    const QVector<db::ProcParam> params{db::ProcParam{QStringLiteral("@strReturnValue"), true}};
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_CWInit"), params, true, db::ProcScope::AccountSet, true}, cwInit);
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_CWUnInit"), params, true, db::ProcScope::AccountSet, true},
            cwUnInit);
    return true;
}();

} // namespace

} // namespace qz::database
