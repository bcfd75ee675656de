// The two readers of the opening-balance window:
//
// sp_WQ_AccountInit (@fCurrencyId): the rows of the opening-balance grid for
// one currency, or for 0 the composite view ("综合本位币"). For a currency:
// the unlocked detail accounts kept in that currency or in all currencies
// (fCurrencyId 0; no value counts as the base currency 1), and every account
// whose code followed by "." begins the code of one of them, locked or not;
// each with its own opening row (fDetailId 0) in that currency. For 0: every
// unlocked account with the sums of its own rows over all currencies. Ordered
// by code (bytewise), then level, so that a parent comes before its
// descendants.
//
// sp_WQ_AccountInitPH: the trial balance of the saved openings in one row
// (fBegBal1, fBegBal2, fYearInAmount, fYearOutAmount; see openingset.h).
#include "database/procedures/accounts/openingset.h"
#include "database/procedures/procargs.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <algorithm>

namespace qz::database {

namespace {

struct GridAccount {
    qint64 id = 0;
    QString number;
    QByteArray numberBytes; // the code's bytes, for the order
    QString name;
    int level = 0;
    int detail = 0;
    qint64 parentId = 0;
    std::optional<int> groupId;
    int dc = 0;
    bool locked = false;
    std::optional<qint64> currency; // fCurrencyId; none when empty
    int itemClasses = 0;            // fDetailId
    int quantity = 0;               // f2
    InitFigures figures{};
};

// Every account of the chart, each with the sum of its own opening rows in
// currency c (every currency for 0), read in one statement.
QVector<GridAccount> readGridAccounts(db::Connection& conn, qint64 c)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT a.fItemId, a.fNumber, a.fName, a.fLevel, a.fDetail, a.fParentId, a.fGroupId, a.fDC, "
                       "a.fIsLock, a.fCurrencyId, a.fDetailId AS fItemClasses, a.f2, i.fCurrencyId AS fInitCurrency, %1 "
                       "FROM tblAccount a LEFT JOIN tblAccountInit i ON i.fAccountId = a.fItemId AND i.fDetailId = 0 "
                       "AND (i.fCurrencyId = ? OR ? = 0) ORDER BY a.fItemId")
            .arg(initFieldList(QStringLiteral("i."))),
        {c, c});
    QVector<GridAccount> out;
    QHash<qint64, int> at;
    for (int r = 0; r < rs.count(); ++r) {
        const qint64 id = rs.toInt64(r, QStringLiteral("fItemId"));
        auto found = at.constFind(id);
        if (found == at.constEnd()) {
            GridAccount a;
            a.id = id;
            a.number = rs.text(r, QStringLiteral("fNumber"));
            a.numberBytes = a.number.toUtf8();
            a.name = rs.text(r, QStringLiteral("fName"));
            a.level = rs.toInt(r, QStringLiteral("fLevel"));
            a.detail = rs.toInt(r, QStringLiteral("fDetail"));
            a.parentId = rs.toInt64(r, QStringLiteral("fParentId"));
            if (!rs.isNull(r, QStringLiteral("fGroupId")))
                a.groupId = rs.toInt(r, QStringLiteral("fGroupId"));
            a.dc = rs.toInt(r, QStringLiteral("fDC"));
            a.locked = rs.toInt(r, QStringLiteral("fIsLock")) == 1;
            if (!rs.isNull(r, QStringLiteral("fCurrencyId")))
                a.currency = rs.toInt64(r, QStringLiteral("fCurrencyId"));
            a.itemClasses = rs.toInt(r, QStringLiteral("fItemClasses"));
            a.quantity = rs.toInt(r, QStringLiteral("f2"));
            found = at.insert(id, int(out.size()));
            out.append(a);
        }
        if (!rs.isNull(r, QStringLiteral("fInitCurrency")))
            addFigures(out[*found].figures, initFiguresOf(rs, r));
    }
    return out;
}

// The accounts a single-currency view lists: its detail accounts and their
// ancestors by code.
QVector<const GridAccount*> currencyView(const QVector<GridAccount>& all, qint64 c)
{
    QHash<QString, const GridAccount*> byCode;
    for (const GridAccount& a : all)
        byCode.insert(a.number.toLower(), &a);
    QSet<qint64> taken;
    QVector<const GridAccount*> out;
    auto take = [&](const GridAccount* a) {
        if (!taken.contains(a->id)) {
            taken.insert(a->id);
            out.append(a);
        }
    };
    for (const GridAccount& a : all) {
        const qint64 kept = a.currency.value_or(1);
        if (a.detail != 1 || a.locked || (kept != c && kept != 0))
            continue;
        take(&a);
        // Each "." of the code ends the code of a possible ancestor.
        const QString code = a.number.toLower();
        for (qsizetype dot = code.indexOf(QLatin1Char('.')); dot >= 0; dot = code.indexOf(QLatin1Char('.'), dot + 1))
            if (const GridAccount* p = byCode.value(code.left(dot)); p && p != &a)
                take(p);
    }
    return out;
}

db::ProcResult accountInit(db::Connection& conn, const QVariantList& in)
{
    const qint64 c = intArg(in.value(0), QStringLiteral("@fCurrencyId")).value_or(0);
    const QVector<GridAccount> all = readGridAccounts(conn, c);
    QVector<const GridAccount*> rows;
    if (c != 0) {
        rows = currencyView(all, c);
    } else {
        for (const GridAccount& a : all)
            if (!a.locked)
                rows.append(&a);
    }
    std::sort(rows.begin(), rows.end(), [](const GridAccount* x, const GridAccount* y) {
        if (x->numberBytes != y->numberBytes)
            return x->numberBytes < y->numberBytes;
        return x->level < y->level;
    });

    using K = db::ColumnKind;
    QStringList columns{QStringLiteral("faccountid"), QStringLiteral("fqty"), QStringLiteral("fqty1"),
                        QStringLiteral("fqty2"), QStringLiteral("fYBAmount"), QStringLiteral("fYBAmount1"),
                        QStringLiteral("fYBAmount2"), QStringLiteral("fAmount"), QStringLiteral("fAmount1"),
                        QStringLiteral("fAmount2"), QStringLiteral("fDetailId"), QStringLiteral("f2"),
                        QStringLiteral("fcurrencyid"), QStringLiteral("faccountIdNumber"),
                        QStringLiteral("faccountIdname"), QStringLiteral("fDCName"), QStringLiteral("fSYAmount"),
                        QStringLiteral("fSYAmount1"), QStringLiteral("fSY"), QStringLiteral("fWB"),
                        QStringLiteral("fdetailid1"), QStringLiteral("fCurrencyIdInit"), QStringLiteral("fdetail"),
                        QStringLiteral("fparentid"), QStringLiteral("fdc")};
    QVector<K> kinds{K::Integer, K::Numeric, K::Numeric, K::Numeric, K::Numeric, K::Numeric, K::Numeric,
                     K::Numeric, K::Numeric, K::Numeric, K::Integer, K::Integer, K::Integer, K::Text,
                     K::Text,    K::Text,    K::Numeric, K::Numeric, K::Integer, K::Integer, K::Integer,
                     K::Integer, K::Integer, K::Integer, K::Integer};
    if (c == 0) {
        columns << QStringLiteral("fItemid") << QStringLiteral("fItemClassid");
        kinds << K::Integer << K::Integer;
    }
    db::Recordset rs(columns, kinds);
    auto amount = [](const Decimal& d) { return QVariant::fromValue(d); };
    for (const GridAccount* a : rows) {
        const InitFigures& f = a->figures;
        const bool profitAndLoss = a->groupId && *a->groupId >= 500 && *a->groupId <= 599;
        QVector<QVariant> row{a->id,
                              amount(f[kQty]),
                              amount(f[kQty1]),
                              amount(f[kQty2]),
                              amount(f[kYBAmount]),
                              amount(f[kYBAmount1]),
                              amount(f[kYBAmount2]),
                              amount(f[kAmount]),
                              amount(f[kAmount1]),
                              amount(f[kAmount2]),
                              a->itemClasses,
                              a->quantity,
                              c,
                              a->number,
                              a->name,
                              a->dc == 1 ? QStringLiteral("借方") : QStringLiteral("贷方"),
                              amount(f[kSYAmount]),
                              amount(f[kSYAmount1]),
                              profitAndLoss ? 1 : 0,
                              a->currency.value_or(0),
                              a->itemClasses,
                              c, // the row's currency is the one asked for
                              a->detail,
                              a->parentId,
                              a->dc};
        if (c == 0)
            row << 0 << 0;
        rs.appendRow(std::move(row));
    }
    db::ProcResult r;
    r.resultSets.append(rs);
    return r;
}

db::ProcResult accountInitPH(db::Connection& conn, const QVariantList&)
{
    const TrialSums s = trialSums(readOpeningRows(conn));
    using K = db::ColumnKind;
    db::Recordset rs({QStringLiteral("fBegBal1"), QStringLiteral("fBegBal2"), QStringLiteral("fYearInAmount"),
                      QStringLiteral("fYearOutAmount")},
                     {K::Numeric, K::Numeric, K::Numeric, K::Numeric});
    rs.appendRow({QVariant::fromValue(s.begBalDebit), QVariant::fromValue(s.begBalCredit),
                  QVariant::fromValue(s.yearIn), QVariant::fromValue(s.yearOut)});
    db::ProcResult r;
    r.resultSets.append(rs);
    return r;
}

const bool registered = [] {
    auto& reg = db::ProcedureRegistry::global();
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_AccountInit"), {db::ProcParam{QStringLiteral("@fCurrencyId")}},
                              false, db::ProcScope::AccountSet, true},
            accountInit);
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_AccountInitPH"), {}, false, db::ProcScope::AccountSet, true},
            accountInitPH);
    return true;
}();

} // namespace

} // namespace qz::database
