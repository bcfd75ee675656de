/*
 * Collects what a ledger filter window needs from the account set and returns it as one plain
 * value. The calendar options are strict, so one bad row stops the whole read with an exception.
 * The account level is lenient and falls back to 1.
 */
#include "components/ledger-reports/shared/filtersetup.h"

#include "database/systeminfo.h"

namespace qz::ledger {

namespace {

short option(const QMap<int, QString>& values, int code)
{
    // A missing key yields an empty string, which fails toInt as well. Text " 12 " is trimmed and
    // accepted, while "12.5" and 40000 both throw, the latter because it would not survive the
    // narrowing to short.
    bool ok = false;
    const int v = values.value(code).trimmed().toInt(&ok);
    if (!values.contains(code) || !ok || v < -32768 || v > 32767)
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("账套选项 %1 没有设置或不是整数，不能读取会计期间。").arg(code));
    return short(v);
}

} // namespace

FilterSetup readFilterSetup(db::Connection& conn)
{
    using namespace database::sysinfo;
    const QMap<int, QString> values =
        database::readSettings(conn, {kStartYear, kStartPeriod, kCurrentYear, kCurrentPeriod, kPeriodsPerYear});
    FilterSetup s;
    s.startYear = option(values, kStartYear);
    s.currentYear = option(values, kCurrentYear);
    s.currentPeriod = option(values, kCurrentPeriod);
    s.periodsPerYear = option(values, kPeriodsPerYear);

    const db::Recordset level = conn.query(QStringLiteral("select max(flevel) as flevel from tblaccount "));
    // max() over an empty table still returns one row, holding null, so testing isEmpty() alone
    // would not catch an empty chart.
    s.deepestLevel = level.isEmpty() || level.isNull(0, QStringLiteral("flevel")) ? 1 : level.toInt(0, QStringLiteral("flevel"));

    const db::Recordset cur =
        conn.query(QStringLiteral("select fitemid,fnumber,fname,fscale from tblCurrency  order by fitemid "));
    for (int r = 0; r < cur.count(); ++r)
        s.currencies.append({cur.text(r, QStringLiteral("fname")) + QLatin1Char('(') + cur.text(r, QStringLiteral("fnumber"))
                                 + QLatin1Char(')'),
                             cur.toInt64(r, QStringLiteral("fitemid"))});
    return s;
}

CurrencyChoice allCurrenciesInBase()
{
    return {QStringLiteral("综合本位币"), 0};
}

} // namespace qz::ledger
