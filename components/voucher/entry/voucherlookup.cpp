/*
 * Finds accounts, currencies, units and explanations by code with bound queries and returns each
 * as an optional that is empty for a blank code or no match. Code comparisons ignore case, and
 * when several records fit, the lowest fItemId decides. An account takes further queries: its
 * currency, its unit, the first foreign currency and its item classes are gathered into one
 * result, so that a line can be filled without going back to the database.
 */
#include "components/voucher/entry/voucherlookup.h"

namespace qz::voucher {

namespace {

// Every currency query selects this one list, because currencyAt expects all five columns to be
// there.
const QString kCurrencyColumns = QStringLiteral("fItemId, fNumber, fName, fExchangeRate, fFixRate");

CurrencyRef currencyAt(const db::Recordset& rs, int row)
{
    CurrencyRef c;
    c.id = rs.toInt64(row, QStringLiteral("fItemId"));
    c.code = rs.text(row, QStringLiteral("fNumber"));
    c.name = rs.text(row, QStringLiteral("fName"));
    // A null exchange rate leaves the rate that a new CurrencyRef starts with.
    if (!rs.isNull(row, QStringLiteral("fExchangeRate")))
        c.rate = rs.toDecimal(row, QStringLiteral("fExchangeRate"));
    c.fixRate = rs.toInt(row, QStringLiteral("fFixRate")) == 1;
    return c;
}

std::optional<CurrencyRef> currencyById(db::Connection& c, qint64 id)
{
    // Locks are not asked for here: an account keeps its currency even if that currency is locked,
    // whereas findCurrency does not offer it for typing.
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT %1 FROM tblCurrency WHERE fItemId = ?").arg(kCurrencyColumns), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return currencyAt(rs, 0);
}

} // namespace

std::optional<CurrencyRef> firstForeignCurrency(db::Connection& c)
{
    // Currency 1 is left out; it is the same id that the row check excuses from a foreign amount.
    const db::Recordset foreign = c.query(
        QStringLiteral("SELECT %1 FROM tblCurrency WHERE fItemId <> 1 ORDER BY fItemId LIMIT 1").arg(kCurrencyColumns));
    if (foreign.isEmpty())
        return std::nullopt;
    return currencyAt(foreign, 0);
}

std::optional<AccountLookup> findAccount(db::Connection& c, const QString& code, AccountCodes match)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    // A code match goes before a help-code match; among equals the oldest account.
    const bool help = match == AccountCodes::CodeOrHelpCode;
    // The values must follow the order of the question marks: code, then help code if it is
    // searched, then the code again for the sorting. That makes three copies of the key with
    // CodeOrHelpCode and two otherwise; a different number would not fit the statement.
    QVariantList params{key};
    if (help)
        params.append(key);
    params.append(key);
    // Only unlocked detail accounts are found. If the typed text is the help code of account 7 and
    // the number of account 9, the CASE puts 9 first although its id is higher. Only fixed text is
    // set in for %1; the typed code is always bound.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId, fNumber, fFullName, fCurrencyId, fMeasureUnitId, fUnitGroupId, f3, f4, f6, fDC "
                       "FROM tblAccount WHERE (lower(fNumber) = lower(?)%1) "
                       "AND COALESCE(fIsLock, 0) = 0 AND fDetail = 1 "
                       "ORDER BY CASE WHEN lower(fNumber) = lower(?) THEN 0 ELSE 1 END, fItemId LIMIT 1")
            .arg(help ? QStringLiteral(" OR lower(fHelpNumber) = lower(?)") : QString()),
        params);
    if (rs.isEmpty())
        return std::nullopt;
    AccountLookup a;
    a.id = rs.toInt64(0, QStringLiteral("fItemId"));
    a.number = rs.text(0, QStringLiteral("fNumber"));
    a.fullName = rs.text(0, QStringLiteral("fFullName"));
    // A null currency counts as rule 1. A stored 0 stays 0 and has a different meaning:
    // showStoredVoucher leaves the currency cells open for it.
    a.currencyRule = rs.isNull(0, QStringLiteral("fCurrencyId")) ? 1 : rs.toInt64(0, QStringLiteral("fCurrencyId"));
    a.unitId = rs.toInt64(0, QStringLiteral("fMeasureUnitId"));
    a.unitGroupId = rs.toInt64(0, QStringLiteral("fUnitGroupId"));
    // Either of the two flags is enough to make the account count as cash.
    a.cash = rs.toInt(0, QStringLiteral("f3")) == 1 || rs.toInt(0, QStringLiteral("f6")) == 1;
    a.bank = rs.toInt(0, QStringLiteral("f4"));
    a.dc = rs.toInt(0, QStringLiteral("fDC"));

    // The rule doubles as a currency id. If no currency has that id, this stays empty and the
    // account is still returned.
    a.currency = currencyById(c, a.currencyRule);
    const db::Recordset unit =
        c.query(QStringLiteral("SELECT fNumber, fName FROM tblMeasureUnit WHERE fItemId = ?"), {a.unitId});
    // Without a matching unit the account is still valid; its unit code and name are just not set.
    if (!unit.isEmpty()) {
        a.unitCode = unit.text(0, QStringLiteral("fNumber"));
        a.unitName = unit.text(0, QStringLiteral("fName"));
    }
    a.firstForeign = firstForeignCurrency(c);
    // In this table fDetailId holds the account's id, unlike the fDetailId of a voucher entry,
    // which names a combination of items. The inner join drops classes that have no record of
    // their own, and an account without classes gets an empty list.
    const db::Recordset classes =
        c.query(QStringLiteral("SELECT d.fItemClassId AS fItemClassId, k.fItemName AS fItemName "
                               "FROM tblAccountHSDetail d JOIN tblItemClass k ON k.fItemClassId = d.fItemClassId "
                               "WHERE d.fDetailId = ? ORDER BY d.fItemClassId"),
                {a.id});
    for (int r = 0; r < classes.count(); ++r)
        a.classes.append(
            {classes.toInt64(r, QStringLiteral("fItemClassId")), classes.text(r, QStringLiteral("fItemName"))});
    return a;
}

std::optional<CurrencyRef> findCurrency(db::Connection& c, const QString& code)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    // Locked currencies are not found, and a null lock counts as unlocked.
    const db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM tblCurrency WHERE lower(fNumber) = lower(?) "
                                                    "AND COALESCE(fIsLock, 0) = 0 ORDER BY fItemId LIMIT 1")
                                         .arg(kCurrencyColumns),
                                     {key});
    if (rs.isEmpty())
        return std::nullopt;
    return currencyAt(rs, 0);
}

std::optional<UnitRef> findUnit(db::Connection& c, const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblMeasureUnit "
                                                    "WHERE lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"),
                                     {code});
    if (rs.isEmpty())
        return std::nullopt;
    // The code returned is the table's spelling and not the typed one: "KG" finds a unit stored as
    // "kg" and gives back "kg".
    return UnitRef{rs.toInt64(0, QStringLiteral("fItemId")), rs.text(0, QStringLiteral("fNumber")),
                   rs.text(0, QStringLiteral("fName"))};
}

std::optional<QString> findExplanation(db::Connection& c, const QString& code)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fContent FROM tblExp WHERE lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"), {key});
    if (rs.isEmpty())
        return std::nullopt;
    // A record with empty content still counts as found, so callers must test the optional and not
    // the text.
    return rs.text(0, QStringLiteral("fContent"));
}

} // namespace qz::voucher
