// The account balance sheet's procedures: the figures of one accounting
// period per account, with accounting-item rows on request.
//
// sp_WQ_AccountBal (@fYear, @fPeriod, @fPosted, @intHSXM, @fCurrencyId, @strSql)
//     item rows per single item, by item class
// sp_WQ_AccountBal1 (the same parameters)
//     item rows per item combination, with the combination's text
//
// @fPosted 1 adds the period's unposted, uncancelled vouchers (on the line's
// account and on every ancestor); @intHSXM 0 answers the account rows, any
// other value the account rows each followed by its item rows;
// @fCurrencyId 0 sums every currency. @strSql is the balance sheet's account
// filter (database/procedures/ledgerfilter.h): it is read back into its
// terms and the values bound; a text that is not such a filter is refused
// before anything is read, '' is no condition. The sums are exact
// (periodsums.h); the call only reads and takes no write lock.
#include "database/procedures/ledgerfilter.h"
#include "database/procedures/periodsums.h"
#include "database/procedures/procargs.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

namespace lf = ledgerfilter;

// The ten amounts in the order of the result set, each with the figure it
// shows: base (f) or transaction (y) currency, and its index.
struct AmountColumn {
    const char* name;
    bool transaction;
    int index;
};
constexpr AmountColumn kAmounts[] = {
    {"fJ1", false, 0}, {"fYJ1", true, 0}, {"fJ2", false, 1}, {"fYJ2", true, 1}, {"fD2", false, 2},
    {"fYD2", true, 2}, {"fJ3", false, 3}, {"fYJ3", true, 3}, {"fD3", false, 4}, {"fYD3", true, 4},
};

enum Tail { kItemId, kDetailId, kHSItemId, kItemClassId, kNumber, kName, kItemNumber, kItemName, kLevel, kMX };

struct TailColumn {
    const char* name;
    Tail field;
    db::ColumnKind kind;
};
constexpr TailColumn kTail[] = {
    {"fitemid", kItemId, db::ColumnKind::Integer},
    {"fdetailid", kDetailId, db::ColumnKind::Integer},
    {"fHSItemId", kHSItemId, db::ColumnKind::Integer},
    {"fitemclassid", kItemClassId, db::ColumnKind::Integer},
    {"fAccountIdNumber", kNumber, db::ColumnKind::Text},
    {"fAccountIdname", kName, db::ColumnKind::Text},
    {"fItemNumber", kItemNumber, db::ColumnKind::Text},
    {"fItemName", kItemName, db::ColumnKind::Text},
    {"fLevel", kLevel, db::ColumnKind::Integer},
    {"fMX", kMX, db::ColumnKind::Integer},
};

QVariant tailValue(const PeriodSumsRecord& r, Tail t)
{
    switch (t) {
    case kItemId:
        return r.accountId;
    case kDetailId:
        return r.detailId;
    case kHSItemId:
        return r.itemId;
    case kItemClassId:
        return r.itemClassId;
    case kNumber:
        return r.accountNumber;
    case kName:
        return r.accountName;
    case kItemNumber:
        return r.itemNumber;
    case kItemName:
        return r.itemName;
    case kLevel:
        return r.accountLevel;
    case kMX:
        return r.accountLeaf;
    }
    return {};
}

db::ProcResult accountBal(db::Connection& conn, const QVariantList& in, ItemBreakdown perItem)
{
    // The fragment first: a text that is no filter runs nothing.
    const QVector<lf::Term> terms = lf::balanceFilter().parse(in.value(5).toString());

    const std::optional<qint64> year = intArg(in.value(0), QStringLiteral("@fYear"));
    const std::optional<qint64> period = intArg(in.value(1), QStringLiteral("@fPeriod"));
    const std::optional<qint64> posted = intArg(in.value(2), QStringLiteral("@fPosted"));
    const std::optional<qint64> hsxm = intArg(in.value(3), QStringLiteral("@intHSXM"));
    const std::optional<qint64> currency = intArg(in.value(4), QStringLiteral("@fCurrencyId"));
    const bool items = hsxm && *hsxm != 0;

    QStringList columns;
    QVector<db::ColumnKind> kinds;
    for (const AmountColumn& a : kAmounts) {
        columns << QString::fromLatin1(a.name);
        kinds << db::ColumnKind::Numeric;
    }
    QVector<Tail> tail;
    for (const TailColumn& t : kTail) {
        // The item class is a column of the item form only.
        if (t.field == kItemClassId && !items)
            continue;
        columns << QString::fromLatin1(t.name);
        kinds << t.kind;
        tail << t.field;
    }
    db::Recordset rs(columns, kinds);

    if (year && period && currency) {
        PeriodSumsQuery q;
        q.year = *year;
        q.period = *period;
        q.withUnposted = posted && *posted == 1;
        q.currencyId = *currency;
        q.accountConditions = lf::balanceFilter().sqlConditions(terms, q.accountParams);
        q.items = items ? perItem : ItemBreakdown::None;
        periodSums(conn, q, [&](const PeriodSumsRecord& r) {
            QVector<QVariant> row;
            row.reserve(columns.size());
            for (const AmountColumn& a : kAmounts)
                row << QVariant::fromValue(a.transaction ? r.figures.y[a.index] : r.figures.f[a.index]);
            for (Tail t : tail)
                row << tailValue(r, t);
            rs.appendRow(std::move(row));
        });
    }
    db::ProcResult result;
    result.resultSets << rs;
    return result;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const QVector<db::ProcParam> params{in("@fYear"),    in("@fPeriod"),     in("@fPosted"),
                                        in("@intHSXM"), in("@fCurrencyId"), in("@strSql")};
    auto& reg = db::ProcedureRegistry::global();
    // Read only: no write transaction around the call.
    reg.add({QStringLiteral("sp_WQ_AccountBal"), params, false, db::ProcScope::AccountSet, false},
            [](db::Connection& c, const QVariantList& a) { return accountBal(c, a, ItemBreakdown::PerItem); });
    reg.add({QStringLiteral("sp_WQ_AccountBal1"), params, false, db::ProcScope::AccountSet, false},
            [](db::Connection& c, const QVariantList& a) { return accountBal(c, a, ItemBreakdown::PerCombination); });
    return true;
}();

} // namespace

} // namespace qz::database
