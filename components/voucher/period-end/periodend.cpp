// The routines of the period-end wizards (see periodend.h).
#include "components/voucher/period-end/periodend.h"

#include "components/voucher/masters/voucherkey.h"
#include "database/systeminfo.h"

namespace qz::voucher {

namespace {

// A call without a return value is recorded as -1, which generated() reads as a refusal because it
// accepts nothing but 1.
GeneratedAnswer answerOf(const db::ProcResult& r)
{
    GeneratedAnswer a;
    a.returnValue = r.returnValue.value_or(-1);
    a.text = r.output(QStringLiteral("@strReturnValue")).toString();
    return a;
}

} // namespace

WordChoices readWordChoices(db::Connection& conn)
{
    WordChoices out;
    for (const VoucherKeyRow& k : readVoucherKeys(conn)) {
        // Deleted words are dropped before the index is worked out, so preselect counts positions
        // in out.words and not rows of the table.
        if (k.deleted != 0)
            continue;
        // The size is taken before the append below, so it is the index this word is about to get:
        // with one word already kept, a default word gets 1. Once preselect is set, a later word
        // with standard 1 can't replace it.
        if (k.standard == 1 && out.preselect < 0)
            out.preselect = int(out.words.size());
        out.words.append({k.id, k.name});
    }
    if (out.preselect < 0 && !out.words.isEmpty())
        out.preselect = 0;
    return out;
}

std::optional<SettingAccount> readSettingAccount(db::Connection& conn, int code)
{
    const std::optional<QString> value = database::readSetting(conn, code);
    if (!value)
        return std::nullopt;
    bool ok = false;
    // An empty or non-numeric setting fails the conversion and counts as no account, just like a
    // missing setting.
    const qint64 id = value->trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblAccount WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return SettingAccount{rs.toInt(0, QStringLiteral("fItemId")), rs.text(0, QStringLiteral("fNumber")),
                          rs.text(0, QStringLiteral("fName"))};
}

QVector<TransferGridRow> readTransferGrid(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fNumber, fName FROM tblAccount WHERE fGroupId >= 500 "
                                                       "AND fGroupId <= 599 ORDER BY fNumber"));
    // Both accounts are looked up once before the loop. Either may be absent, and then the rows
    // keep an empty or the ordinary target instead of failing.
    const std::optional<SettingAccount> profit = readSettingAccount(conn, database::sysinfo::kProfitAccount);
    const std::optional<SettingAccount> distribution =
        readSettingAccount(conn, database::sysinfo::kProfitDistributionAccount);
    QVector<TransferGridRow> rows;
    int adjustmentRow = -1;
    for (int r = 0; r < rs.count(); ++r) {
        TransferGridRow row{rs.text(r, QStringLiteral("fNumber")), rs.text(r, QStringLiteral("fName")), QString()};
        if (profit)
            row.target = profit->caption();
        if (row.name == kPriorYearAdjustment)
            adjustmentRow = r;
        rows.append(row);
    }
    // Done after the loop so that the last row with that name wins. Without a distribution account
    // the row keeps the profit account given to it above.
    if (adjustmentRow >= 0 && distribution)
        rows[adjustmentRow].target = distribution->caption();
    return rows;
}

QString generatedMessage(const GeneratedAnswer& a, const QString& wordName)
{
    // The word name is left out of a refusal, since no voucher exists that it could number.
    if (!a.generated())
        return a.text;
    return QStringLiteral("生成") + wordName + QStringLiteral("-") + a.text;
}

GeneratedAnswer runProfitTransfer(db::Connection& conn, qint64 userId, const QString& explanation, qint64 word)
{
    return answerOf(conn.call(QStringLiteral("sp_WQ_periodEndSY"), {userId, explanation, word}));
}

QVector<ForeignCurrency> readForeignCurrencies(db::Connection& conn)
{
    // The base currency is the row with id 1.
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fItemId, fNumber, fName, fExchangeRate FROM tblCurrency WHERE fItemId <> 1 ORDER BY fItemId"));
    QVector<ForeignCurrency> out;
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fNumber")),
                    rs.text(r, QStringLiteral("fName")), rs.toDecimal(r, QStringLiteral("fExchangeRate"))});
    return out;
}

bool isDetailAccount(db::Connection& conn, qint64 id)
{
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblAccount WHERE fItemId = ? AND fDetail = 1"), {id}).isEmpty();
}

std::optional<SettingAccount> findPickableAccount(db::Connection& conn, const QString& code)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    // Codes are matched without regard to case, so more than one account may fit; the order by id
    // makes the lowest id win each time.
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblAccount "
                                                       "WHERE lower(fNumber) = lower(?) AND fDetail = 1 "
                                                       "AND COALESCE(fIsLock, 0) = 0 ORDER BY fItemId LIMIT 1"),
                                        {key});
    if (rs.isEmpty())
        return std::nullopt;
    return SettingAccount{rs.toInt(0, QStringLiteral("fItemId")), rs.text(0, QStringLiteral("fNumber")),
                          rs.text(0, QStringLiteral("fName"))};
}

GeneratedAnswer runAdjustRate(db::Connection& conn, const QVector<NewRate>& rates, qint64 accountId,
                              const QString& explanation, qint64 userId, qint64 word)
{
    // The rates, the setting and the procedure's own work share this transaction, so an exception
    // on the way to commit leaves none of them behind.
    db::Transaction t(conn);
    conn.lockTable(QStringLiteral("tblVoucherNum"));
    // Rates left by an earlier run would otherwise be there alongside the new ones when the
    // procedure is called.
    conn.execute(QStringLiteral("DELETE FROM tblAdjustRateCurrencyTemp"));
    for (const NewRate& r : rates)
        conn.execute(QStringLiteral("INSERT INTO tblAdjustRateCurrencyTemp (fCurrencyId, fRate) VALUES (?, ?)"),
                     {r.currencyId, QVariant::fromValue(r.rate)});
    database::writeSetting(conn, database::sysinfo::kExchangeAccount, kExchangeAccountCaption,
                           QString::number(accountId));
    const GeneratedAnswer a =
        answerOf(conn.call(QStringLiteral("sp_WQ_adjustRate"), {accountId, explanation, userId, word}));
    // The commit doesn't look at a.generated(): a refusal is an ordinary answer, and the rates and
    // setting 56 stay written.
    t.commit();
    return a;
}

} // namespace qz::voucher
