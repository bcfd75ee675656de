// sp_WQ_initGoodsFind (strStockFrom, strStockTo, strItemFrom, strItemTo):
// the opening stock lines (tblInitData) with their goods item b, warehouse d
// and unit, filtered by four code bounds, each an empty text or NULL for
// none:
//   warehouse from: d.fNumber >= v, or d.fNumber contains v;
//   warehouse to:   d.fNumber <  v, or d.fNumber contains v;
//   item from:      b.fNumber >= v, or b.fNumber contains v;
//   item to:        b.fNumber <= v, or b.fNumber contains v.
// Codes compare bytewise; "contains" is a LIKE whose pattern escapes the
// bound's own wildcards. Ordered by item code, warehouse code and batch.
// One record set: fitemNumber, fItemName, fmodel, fUnitName, fStockName,
// fInQty, fInAmount, fOutQty, fOutAmount, fqty, fAmount, fbatchno.
#include "common/itemfilter.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

db::ProcResult initGoodsFind(db::Connection& conn, const QVariantList& in)
{
    struct Bound {
        const char* column;
        const char* op;
    };
    constexpr Bound bounds[4] = {{"d.fNumber", ">="}, {"d.fNumber", "<"}, {"b.fNumber", ">="}, {"b.fNumber", "<="}};
    QString sql = QStringLiteral(
        "SELECT b.fNumber AS fitemNumber, b.fName AS fItemName, b.fModel AS fmodel, u.fName AS fUnitName, "
        "d.fName AS fStockName, i.fInQty, i.fInAmount, i.fOutQty, i.fOutAmount, i.fQty AS fqty, "
        "i.fAmount AS fAmount, i.fbatchno "
        "FROM tblInitData i "
        "LEFT OUTER JOIN icitem b ON b.fItemId = i.fItemId "
        "LEFT OUTER JOIN tblItem d ON d.fItemId = i.fStockID "
        "LEFT OUTER JOIN tblMeasureUnit u ON u.fItemId = i.fUnitId "
        "WHERE 1 = 1");
    QVariantList params;
    for (int k = 0; k < 4; ++k) {
        const QVariant v = in.value(k);
        const QString bound = v.isNull() ? QString() : v.toString();
        if (bound.isEmpty())
            continue;
        sql += QStringLiteral(" AND (%1 %2 ? OR %1 LIKE ? ESCAPE '!')")
                   .arg(QLatin1String(bounds[k].column), QLatin1String(bounds[k].op));
        params << bound << QString(QLatin1Char('%') + common::escapeLike(bound) + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY b.fNumber, d.fNumber, i.fbatchno, i.fItemId");
    db::ProcResult r;
    r.resultSets << conn.query(sql, params);
    return r;
}

const bool registered = [] {
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_initGoodsFind"),
                          {db::ProcParam{QStringLiteral("strStockFrom")}, db::ProcParam{QStringLiteral("strStockTo")},
                           db::ProcParam{QStringLiteral("strItemFrom")}, db::ProcParam{QStringLiteral("strItemTo")}},
                          false, db::ProcScope::AccountSet, true},
        initGoodsFind);
    return true;
}();

} // namespace

} // namespace qz::database
