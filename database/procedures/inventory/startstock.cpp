// sp_WQ_startStock (fyear, fperiod): ends the inventory initialisation. With
// the settings taken first, it reads setting 14 again and refuses, as a
// database error, when the initialisation has ended already (another desktop
// may have ended it since the client's check). Otherwise it writes the stock
// balances of (fyear, fperiod) from the opening stock, one row per
// warehouse, item, unit and batch with the balances summed, replacing rows of
// that period, and sets setting 14 to "1". No output, no return value.
#include "database/procedures/procargs.h"
#include "database/systeminfo.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/decimal/decimal.h"

#include <QMap>
#include <tuple>

namespace qz::database {

namespace {

// (warehouse, item, unit, batch)
using StockKey = std::tuple<qint64, qint64, qint64, QString>;

db::ProcResult startStock(db::Connection& conn, const QVariantList& in)
{
    const std::optional<qint64> year = intArg(in.value(0), QStringLiteral("fyear"));
    const std::optional<qint64> period = intArg(in.value(1), QStringLiteral("fperiod"));
    if (!year || !period)
        throw db::DbError(db::kCommandFailed, QStringLiteral("没有给出结束初始化的年份和期间。"));

    conn.lockTable(QStringLiteral("tblSystemInfo"));
    if (readSettingNumber(conn, sysinfo::kInventoryInitFinished).value_or(0) == 1)
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("当前账套已经结束初始化，不能再进行结束初始化操作！"));

    QMap<StockKey, std::pair<Decimal, Decimal>> sums;
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT fStockID, fItemId, fUnitId, fbatchno, fQty, fAmount FROM tblInitData"));
    for (int r = 0; r < rs.count(); ++r) {
        const StockKey key{rs.toInt64(r, QStringLiteral("fStockID")), rs.toInt64(r, QStringLiteral("fItemId")),
                           rs.toInt64(r, QStringLiteral("fUnitId")), rs.text(r, QStringLiteral("fbatchno"))};
        auto& [qty, amount] = sums[key];
        qty = qty + rs.toDecimal(r, QStringLiteral("fQty"));
        amount = amount + rs.toDecimal(r, QStringLiteral("fAmount"));
    }

    conn.execute(QStringLiteral("DELETE FROM tblStockBal WHERE fYear = ? AND fPeriod = ?"), {*year, *period});
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const auto& [stock, item, unit, batch] = it.key();
        conn.execute(QStringLiteral("INSERT INTO tblStockBal (fYear, fPeriod, fStockID, fItemId, fUnitId, fbatchno, "
                                    "fQty, fAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {*year, *period, stock, item, unit, batch, QVariant::fromValue(it.value().first),
                      QVariant::fromValue(it.value().second)});
    }
    writeSetting(conn, sysinfo::kInventoryInitFinished, QStringLiteral("存货初始化完成"), QStringLiteral("1"));
    return {};
}

const bool registered = [] {
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_startStock"),
                          {db::ProcParam{QStringLiteral("fyear")}, db::ProcParam{QStringLiteral("fperiod")}}, false,
                          db::ProcScope::AccountSet, true},
        startStock);
    return true;
}();

} // namespace

} // namespace qz::database
