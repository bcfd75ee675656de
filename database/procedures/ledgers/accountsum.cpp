// The general ledger's procedures: the figures of one accounting period per
// account, with accounting-item records on request.
//
// sp_WQ_AccountSum (@fYear, @fPeriod, @fPosted, @fDetailId, @fCurrencyId, @strSql, @strSql2)
//     item records per single item, grouped by item class
// sp_WQ_AccountSum1 (the same parameters)
//     item records per item combination, with the combination's text
//
// @fPosted 1 adds the period's unposted vouchers; @fDetailId 0 answers the
// account records, 1 the account records each followed by its item records,
// any other value no record set; @fCurrencyId 0 sums every currency.
// @strSql is the general ledger's account filter and @strSql2 its record
// filter (database/procedures/ledgers/ledgerfilter.h): they are read back into
// their terms and the values bound; a text that is not such a filter is
// refused before anything is read. The call only reads and takes no write
// lock: the balances and the unposted lines come from one statement, so a
// voucher posted meanwhile is counted once, either way.
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/procedures/ledgers/periodsums.h"
#include "database/procedures/procargs.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

namespace lf = ledgerfilter;

const QStringList kAmountColumns{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"), QStringLiteral("f4"),
                                 QStringLiteral("f5"), QStringLiteral("y1"), QStringLiteral("y2"), QStringLiteral("y3"),
                                 QStringLiteral("y4"), QStringLiteral("y5")};

// The columns after the amounts, in each form's order.
const QStringList kAccountTail{QStringLiteral("fitemid"), QStringLiteral("fAccountIdNumber"),
                               QStringLiteral("fAccountIdName"), QStringLiteral("fDetailId"),
                               QStringLiteral("fItemClassId"), QStringLiteral("fItemNumber"),
                               QStringLiteral("fItemName"), QStringLiteral("fHSItemId")};
const QStringList kItemTail{QStringLiteral("fitemid"), QStringLiteral("fDetailId"), QStringLiteral("fHSItemId"),
                            QStringLiteral("fItemClassId"), QStringLiteral("fAccountIdNumber"),
                            QStringLiteral("fAccountIdName"), QStringLiteral("fItemNumber"),
                            QStringLiteral("fItemName")};

db::ColumnKind kindOf(const QString& column)
{
    if (kAmountColumns.contains(column))
        return db::ColumnKind::Numeric;
    if (column == QLatin1String("fAccountIdNumber") || column == QLatin1String("fAccountIdName")
        || column == QLatin1String("fItemNumber") || column == QLatin1String("fItemName"))
        return db::ColumnKind::Text;
    return db::ColumnKind::Integer;
}

QVariant fieldOf(const PeriodSumsRecord& r, const QString& column)
{
    const qsizetype amount = kAmountColumns.indexOf(column);
    if (amount >= 0)
        return QVariant::fromValue(amount < 5 ? r.figures.f[amount] : r.figures.y[amount - 5]);
    if (column == QLatin1String("fitemid"))
        return r.accountId;
    if (column == QLatin1String("fAccountIdNumber"))
        return r.accountNumber;
    if (column == QLatin1String("fAccountIdName"))
        return r.accountName;
    if (column == QLatin1String("fDetailId"))
        return r.detailId;
    if (column == QLatin1String("fItemClassId"))
        return r.itemClassId;
    if (column == QLatin1String("fItemNumber"))
        return r.itemNumber;
    if (column == QLatin1String("fItemName"))
        return r.itemName;
    return r.itemId; // fHSItemId
}

db::ProcResult accountSum(db::Connection& conn, const QVariantList& in, ItemBreakdown perItem)
{
    // The fragments first: a text that is no filter runs nothing.
    const QVector<lf::Term> accountTerms = lf::accountFilter().parse(in.value(5).toString());
    const bool withMovementOnly = !lf::recordFilter().parse(in.value(6).toString()).isEmpty();

    const std::optional<qint64> year = intArg(in.value(0), QStringLiteral("@fYear"));
    const std::optional<qint64> period = intArg(in.value(1), QStringLiteral("@fPeriod"));
    const std::optional<qint64> posted = intArg(in.value(2), QStringLiteral("@fPosted"));
    const std::optional<qint64> detail = intArg(in.value(3), QStringLiteral("@fDetailId"));
    const std::optional<qint64> currency = intArg(in.value(4), QStringLiteral("@fCurrencyId"));

    db::ProcResult result;
    if (!detail || (*detail != 0 && *detail != 1))
        return result;

    QStringList columns = kAmountColumns;
    columns += *detail == 0 ? kAccountTail : kItemTail;
    QVector<db::ColumnKind> kinds;
    for (const QString& c : columns)
        kinds << kindOf(c);
    db::Recordset rs(columns, kinds);

    if (year && period && currency) {
        PeriodSumsQuery q;
        q.year = *year;
        q.period = *period;
        q.withUnposted = posted && *posted == 1;
        q.currencyId = *currency;
        q.accountConditions = lf::accountFilter().sqlConditions(accountTerms, q.accountParams);
        q.items = *detail == 1 ? perItem : ItemBreakdown::None;

        periodSums(conn, q, [&](const PeriodSumsRecord& r) {
            if (withMovementOnly && r.figures.f[1].isZero() && r.figures.f[2].isZero())
                return;
            QVector<QVariant> row;
            row.reserve(columns.size());
            for (const QString& c : columns)
                row << fieldOf(r, c);
            rs.appendRow(std::move(row));
        });
    }
    result.resultSets << rs;
    return result;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const QVector<db::ProcParam> params{in("@fYear"),       in("@fPeriod"), in("@fPosted"), in("@fDetailId"),
                                        in("@fCurrencyId"), in("@strSql"),  in("@strSql2")};
    auto& reg = db::ProcedureRegistry::global();
    // Read only: no write transaction around the call.
    reg.add({QStringLiteral("sp_WQ_AccountSum"), params, false, db::ProcScope::AccountSet, false},
            [](db::Connection& c, const QVariantList& a) { return accountSum(c, a, ItemBreakdown::PerItem); });
    reg.add({QStringLiteral("sp_WQ_AccountSum1"), params, false, db::ProcScope::AccountSet, false},
            [](db::Connection& c, const QVariantList& a) { return accountSum(c, a, ItemBreakdown::PerCombination); });
    return true;
}();

} // namespace

} // namespace qz::database
