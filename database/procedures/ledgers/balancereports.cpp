// The procedures of the balance reports: the figures of one accounting
// period per account (the account balance sheet, the trial balance) or of
// one day within its period (the daily report), with accounting-item rows
// on request.
//
// sp_WQ_AccountBal (@fYear, @fPeriod, @fPosted, @intHSXM, @fCurrencyId, @strSql)
// sp_WQ_SXBalance (@fYear, @fPeriod, @fCurrencyId, @intHSXM, @fPosted, @strSql)
//     item rows per single item, by item class
// sp_WQ_dailyAccount (@fDate1, @fPosted, @intHSXM, @fCurrencyId, @strSql)
//     item rows per single item, by item class
// sp_WQ_AccountBal1, sp_WQ_SXBalance1, sp_WQ_dailyAccount2 (the same parameters)
//     item rows per item combination, with the combination's text
//
// The daily report: @fDate1 a date or its text yyyy-MM-dd; the opening
// balances of the day's period (finance calendar), the lines of the
// period's earlier days and of the day itself, each line on its account and
// every ancestor, with the day's debit and credit line counts (NULL
// without lines); @fPosted 0 takes posted vouchers only, any other value
// every uncancelled voucher. No period holding the day: the day's lines
// only.
//
// @fPosted 1 adds the period's unposted, uncancelled vouchers (on the line's
// account and on every ancestor); @intHSXM 0 answers the account rows, any
// other value the account rows each followed by its item rows;
// @fCurrencyId 0 sums every currency. @strSql is the report's account
// filter (database/procedures/ledgers/ledgerfilter.h): it is read back into its
// terms and the values bound; a text that is not such a filter is refused
// before anything is read, '' is no condition. The sums are exact
// (periodsums.h); the calls only read and take no write lock.
#include "database/calendar.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/procedures/ledgers/periodsums.h"
#include "database/procedures/procargs.h"
#include "platform/db/procedures.h"

#include <functional>

namespace qz::database {

namespace {

namespace lf = ledgerfilter;

// A column of a report's result set and how a record fills it.
struct Column {
    const char* name;
    db::ColumnKind kind;
    std::function<QVariant(const PeriodSumsRecord&)> value;
    bool itemFormOnly = false; // only when item rows are asked for
};

QVariant base(const PeriodSumsRecord& r, int i)
{
    return QVariant::fromValue(r.figures.f[i]);
}

QVariant transaction(const PeriodSumsRecord& r, int i)
{
    return QVariant::fromValue(r.figures.y[i]);
}

Column amount(const char* name, bool inTransaction, int index)
{
    return {name, db::ColumnKind::Numeric, [inTransaction, index](const PeriodSumsRecord& r) {
                return inTransaction ? transaction(r, index) : base(r, index);
            }};
}

Column integer(const char* name, qint64 PeriodSumsRecord::*field, bool itemFormOnly = false)
{
    return {name, db::ColumnKind::Integer, [field](const PeriodSumsRecord& r) { return QVariant(r.*field); },
            itemFormOnly};
}

Column text(const char* name, std::function<QVariant(const PeriodSumsRecord&)> value)
{
    return {name, db::ColumnKind::Text, std::move(value)};
}

// A report: the positions of its parameters, its filter and its columns.
struct Report {
    int year, period, posted, hsxm, currency, filter;
    const lf::Grammar& (*grammar)();
    QVector<Column> columns;
};

const Report& accountBalance()
{
    static const Report r{
        0, 1, 2, 3, 4, 5, &lf::balanceFilter,
        {
            amount("fJ1", false, 0), amount("fYJ1", true, 0), amount("fJ2", false, 1), amount("fYJ2", true, 1),
            amount("fD2", false, 2), amount("fYD2", true, 2), amount("fJ3", false, 3), amount("fYJ3", true, 3),
            amount("fD3", false, 4), amount("fYD3", true, 4),
            integer("fitemid", &PeriodSumsRecord::accountId), integer("fdetailid", &PeriodSumsRecord::detailId),
            integer("fHSItemId", &PeriodSumsRecord::itemId),
            integer("fitemclassid", &PeriodSumsRecord::itemClassId, true),
            text("fAccountIdNumber", [](const PeriodSumsRecord& r) { return QVariant(r.accountNumber); }),
            text("fAccountIdname", [](const PeriodSumsRecord& r) { return QVariant(r.accountName); }),
            text("fItemNumber", [](const PeriodSumsRecord& r) { return r.itemNumber; }),
            text("fItemName", [](const PeriodSumsRecord& r) { return r.itemName; }),
            integer("fLevel", &PeriodSumsRecord::accountLevel), integer("fMX", &PeriodSumsRecord::accountLeaf),
        }};
    return r;
}

const Report& trialBalance()
{
    static const Report r{
        0, 1, 4, 3, 2, 5, &lf::trialBalanceFilter,
        {
            integer("fitemid", &PeriodSumsRecord::accountId), amount("fBegBal", false, 0),
            amount("fYBBegBal", true, 0), amount("fJF", false, 1), amount("fYBJF", true, 1), amount("fDF", false, 2),
            amount("fYBDF", true, 2), integer("fDetailId", &PeriodSumsRecord::detailId),
            text("fAccountIdNumber", [](const PeriodSumsRecord& r) { return QVariant(r.accountNumber); }),
            text("fAccountIdName", [](const PeriodSumsRecord& r) { return QVariant(r.accountName); }),
            text("fItemNumber", [](const PeriodSumsRecord& r) { return r.itemNumber; }),
            text("fItemName", [](const PeriodSumsRecord& r) { return r.itemName; }),
            integer("fitemclassid", &PeriodSumsRecord::itemClassId), integer("flevel", &PeriodSumsRecord::accountLevel),
            integer("fmx", &PeriodSumsRecord::accountLeaf),
        }};
    return r;
}

db::ProcResult periodBalances(db::Connection& conn, const QVariantList& in, const Report& report, ItemBreakdown perItem)
{
    // The fragment first: a text that is no filter runs nothing.
    const lf::Grammar& grammar = report.grammar();
    const QVector<lf::Term> terms = grammar.parse(in.value(report.filter).toString());

    const std::optional<qint64> year = intArg(in.value(report.year), QStringLiteral("@fYear"));
    const std::optional<qint64> period = intArg(in.value(report.period), QStringLiteral("@fPeriod"));
    const std::optional<qint64> posted = intArg(in.value(report.posted), QStringLiteral("@fPosted"));
    const std::optional<qint64> hsxm = intArg(in.value(report.hsxm), QStringLiteral("@intHSXM"));
    const std::optional<qint64> currency = intArg(in.value(report.currency), QStringLiteral("@fCurrencyId"));
    const bool items = hsxm && *hsxm != 0;

    QStringList names;
    QVector<db::ColumnKind> kinds;
    QVector<const Column*> columns;
    for (const Column& c : report.columns) {
        if (c.itemFormOnly && !items)
            continue;
        names << QString::fromLatin1(c.name);
        kinds << c.kind;
        columns << &c;
    }
    db::Recordset rs(names, kinds);

    if (year && period && currency) {
        PeriodSumsQuery q;
        q.year = *year;
        q.period = *period;
        q.withUnposted = posted && *posted == 1;
        q.currencyId = *currency;
        q.accountConditions = grammar.sqlConditions(terms, q.accountParams);
        q.items = items ? perItem : ItemBreakdown::None;
        periodSums(conn, q, [&](const PeriodSumsRecord& r) {
            QVector<QVariant> row;
            row.reserve(columns.size());
            for (const Column* c : columns)
                row << c->value(r);
            rs.appendRow(std::move(row));
        });
    }
    db::ProcResult result;
    result.resultSets << rs;
    return result;
}

const QVector<Column>& dailyColumns()
{
    static const QVector<Column> columns{
        integer("fItemid", &PeriodSumsRecord::accountId), amount("fBegBal", false, 0), amount("fBegBalYB", true, 0),
        amount("fJF1", false, 1), amount("fYBJF1", true, 1), amount("fDF1", false, 2), amount("fYBDF1", true, 2),
        amount("fJF2", false, 3), amount("fYBJF2", true, 3), amount("fDF2", false, 4), amount("fYBDF2", true, 4),
        text("fNumber", [](const PeriodSumsRecord& r) { return QVariant(r.accountNumber); }),
        text("fName", [](const PeriodSumsRecord& r) { return QVariant(r.accountName); }),
        {"f1", db::ColumnKind::Integer, [](const PeriodSumsRecord& r) { return r.debitLines; }},
        {"f2", db::ColumnKind::Integer, [](const PeriodSumsRecord& r) { return r.creditLines; }},
        integer("fdetailid", &PeriodSumsRecord::detailId),
        text("fItemNumber", [](const PeriodSumsRecord& r) { return r.itemNumber; }),
        text("fItemName", [](const PeriodSumsRecord& r) { return r.itemName; }),
        integer("fitemclassid", &PeriodSumsRecord::itemClassId, true),
        integer("fHSItemId", &PeriodSumsRecord::itemId, true),
    };
    return columns;
}

// @fDate1: a date, a date and time, or the text of a date (yyyy-MM-dd,
// optionally followed by a time).
std::optional<QDate> dayArg(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || (text.size() > 10 && !text.at(10).isSpace() && text.at(10) != QLatin1Char('T')))
        throw db::DbError(db::kCommandFailed, QStringLiteral("参数 @fDate1 的值“%1”不是日期。").arg(text));
    return d;
}

db::ProcResult dailyAccount(db::Connection& conn, const QVariantList& in, ItemBreakdown perItem)
{
    const lf::Grammar& grammar = lf::dailyFilter();
    const QVector<lf::Term> terms = grammar.parse(in.value(4).toString());
    bool withMovementOnly = false;
    for (const lf::Term& t : terms)
        withMovementOnly = withMovementOnly || t.kind == lf::kDailyWithMovement;

    const std::optional<QDate> day = dayArg(in.value(0));
    const std::optional<qint64> posted = intArg(in.value(1), QStringLiteral("@fPosted"));
    const std::optional<qint64> hsxm = intArg(in.value(2), QStringLiteral("@intHSXM"));
    const std::optional<qint64> currency = intArg(in.value(3), QStringLiteral("@fCurrencyId"));
    const bool items = hsxm && *hsxm != 0;

    QStringList names;
    QVector<db::ColumnKind> kinds;
    QVector<const Column*> columns;
    for (const Column& c : dailyColumns()) {
        if (c.itemFormOnly && !items)
            continue;
        names << QString::fromLatin1(c.name);
        kinds << c.kind;
        columns << &c;
    }
    db::Recordset rs(names, kinds);

    if (day && currency) {
        PeriodSumsQuery q;
        q.day = *day;
        if (const std::optional<PeriodRow> p = periodHolding(conn, calendar::kFinance, *day)) {
            q.year = p->year;
            q.period = p->period;
        }
        q.withUnposted = posted && *posted != 0;
        q.currencyId = *currency;
        q.accountConditions = lf::dailyConditions(terms, q.accountParams);
        q.items = items ? perItem : ItemBreakdown::None;
        periodSums(conn, q, [&](const PeriodSumsRecord& r) {
            if (withMovementOnly && r.figures.f[3].isZero() && r.figures.f[4].isZero())
                return;
            QVector<QVariant> row;
            row.reserve(columns.size());
            for (const Column* c : columns)
                row << c->value(r);
            rs.appendRow(std::move(row));
        });
    }
    db::ProcResult result;
    result.resultSets << rs;
    return result;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const QVector<db::ProcParam> balParams{in("@fYear"),    in("@fPeriod"),     in("@fPosted"),
                                           in("@intHSXM"), in("@fCurrencyId"), in("@strSql")};
    const QVector<db::ProcParam> sxParams{in("@fYear"),    in("@fPeriod"), in("@fCurrencyId"),
                                          in("@intHSXM"), in("@fPosted"), in("@strSql")};
    auto& reg = db::ProcedureRegistry::global();
    auto add = [&](const char* name, const QVector<db::ProcParam>& params, const Report& (*report)(),
                   ItemBreakdown items) {
        // Read only: no write transaction around the call.
        reg.add({QString::fromLatin1(name), params, false, db::ProcScope::AccountSet, false},
                [report, items](db::Connection& c, const QVariantList& a) { return periodBalances(c, a, report(), items); });
    };
    add("sp_WQ_AccountBal", balParams, &accountBalance, ItemBreakdown::PerItem);
    add("sp_WQ_AccountBal1", balParams, &accountBalance, ItemBreakdown::PerCombination);
    add("sp_WQ_SXBalance", sxParams, &trialBalance, ItemBreakdown::PerItem);
    add("sp_WQ_SXBalance1", sxParams, &trialBalance, ItemBreakdown::PerCombination);
    const QVector<db::ProcParam> dailyParams{in("@fDate1"), in("@fPosted"), in("@intHSXM"), in("@fCurrencyId"),
                                             in("@strSql")};
    reg.add({QStringLiteral("sp_WQ_dailyAccount"), dailyParams, false, db::ProcScope::AccountSet, false},
            [](db::Connection& c, const QVariantList& a) { return dailyAccount(c, a, ItemBreakdown::PerItem); });
    reg.add({QStringLiteral("sp_WQ_dailyAccount2"), dailyParams, false, db::ProcScope::AccountSet, false},
            [](db::Connection& c, const QVariantList& a) { return dailyAccount(c, a, ItemBreakdown::PerCombination); });
    return true;
}();

} // namespace

} // namespace qz::database
