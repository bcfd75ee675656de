/*
 * Reads, checks and changes the rows of tblCurrency. Typed input passes checkCurrencyInput before
 * a save opens its transaction; the save then locks the table, tests for duplicates and writes, so
 * test and write see the same data. Every refusal comes back as a MasterAnswer, and a return
 * before the commit leaves the table unchanged. The three window routines at the end act on the id
 * held in the shared module state.
 */
#include "components/voucher/masters/currency.h"

#include "common/maxnum.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/messagebox.h"

namespace qz::voucher {

namespace {

// The selects and the insert share this list. insertRow binds its values by position, so a change
// of order here must be made there too; rowAt reads by name and does not depend on the order.
const QString kColumns = QStringLiteral("fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator");

// A NULL flag becomes -1, which keeps it apart from 0 and lets currencyListCells show an empty
// cell instead of a yes or no.
CurrencyRow rowAt(const db::Recordset& rs, int r)
{
    CurrencyRow c;
    c.id = rs.toInt(r, QStringLiteral("fItemId"));
    c.code = rs.text(r, QStringLiteral("fNumber")).trimmed();
    c.name = rs.text(r, QStringLiteral("fName")).trimmed();
    c.rate = rs.toDecimal(r, QStringLiteral("fExchangeRate"));
    c.scale = rs.text(r, QStringLiteral("fScale")).trimmed();
    c.fixedRate = rs.isNull(r, QStringLiteral("fFixRate")) ? -1 : rs.toInt(r, QStringLiteral("fFixRate"));
    c.locked = rs.isNull(r, QStringLiteral("fIsLock")) ? -1 : rs.toInt(r, QStringLiteral("fIsLock"));
    c.direction = rs.text(r, QStringLiteral("fOperator")).trimmed();
    return c;
}

// Another currency (id other than except; 0 for none) holding the code or
// the name.
bool codeOrNameTaken(db::Connection& conn, const CurrencyInput& in, qint32 except)
{
    // Codes are compared with codes and names with names, so a name equal to another currency's
    // code passes. A typed "usd " clashes with a stored "USD".
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblCurrency WHERE fItemId <> ? AND "
                                      "(lower(trim(fNumber)) = lower(?) OR lower(trim(fName)) = lower(?)) LIMIT 1"),
                       {except, in.code.trimmed(), in.name.trimmed()})
                .isEmpty();
}

// The input must have passed checkCurrencyInput, since the rate and scale are dereferenced without
// a test. The literal 0 fills fIsLock, so a written row is always enabled.
void insertRow(db::Connection& conn, qint32 id, const CurrencyInput& in)
{
    conn.execute(QStringLiteral("INSERT INTO tblCurrency (%1) VALUES (?, ?, ?, ?, ?, ?, 0, ?)").arg(kColumns),
                 {id, in.code.trimmed(), in.name.trimmed(), QVariant::fromValue(*currencyRate(in.rate)),
                  *currencyScale(in.scale), in.fixedRate ? 1 : 0, in.multiply ? QStringLiteral("*") : QStringLiteral("/")});
}

// The query does not tell which of the two values clashed, so the refusal points to the code field
// in both cases.
MasterAnswer duplicate()
{
    return MasterAnswer::refused(QStringLiteral("币别代码或名称出现重复,请检查!"), kCurrencyCode);
}

} // namespace

// The limit itself is excluded: 999999999999.999999 passes and 1000000000000 does not. Text that
// does not parse, zero and negative numbers give nullopt too.
std::optional<Decimal> currencyRate(const QString& typed)
{
    const std::optional<Decimal> d = Decimal::parse(typed);
    // NUMERIC(18,6): twelve places before the point; a rate is above 0.
    static const Decimal limit = Decimal::fromUnits(std::int64_t(1000000000000) * Decimal::kUnit);
    if (!d || *d >= limit || d->isNegative() || d->isZero())
        return std::nullopt;
    return d;
}

// " 2 " gives 2, while an empty text, "2.0" and "-1" give nullopt.
std::optional<int> currencyScale(const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0 || n > Decimal::kScale)
        return std::nullopt;
    return n;
}

// Stops at the first failure and names its field, so the user is led through the fields in the
// order code, name, rate, scale.
MasterAnswer checkCurrencyInput(const CurrencyInput& in)
{
    if (in.code.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("币别代码不能为空!"), kCurrencyCode);
    if (in.name.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("币别名称不能为空!"), kCurrencyName);
    if (in.rate.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("请输入记账汇率!"), kCurrencyRate);
    const QString notNumber = QStringLiteral("请输入数字类别!");
    // Separates a number too big for Decimal from text that is no number: the first goes on to the
    // range message below, the second is refused here. When the number is too big, currencyRate
    // fails as well, so the empty rate is not dereferenced in the next test.
    bool tooLarge = false;
    const std::optional<Decimal> rate = Decimal::parse(in.rate, &tooLarge);
    if (!rate && !tooLarge)
        return MasterAnswer::refused(notNumber, kCurrencyRate);
    // Amounts are converted with the rate, and divided by it for a currency
    // converted by "/": only a positive rate that the table keeps will do.
    if (!currencyRate(in.rate) || rate->isNegative() || rate->isZero())
        return MasterAnswer::refused(QStringLiteral("记账汇率必须是大于零且小于1000000000000的数字!"), kCurrencyRate);
    // Tells the two scale messages apart. "3.5" or an empty text is reported as not a number,
    // while "9" is whole and falls through to the range message.
    bool whole = false;
    in.scale.trimmed().toLongLong(&whole);
    if (!whole)
        return MasterAnswer::refused(notNumber, kCurrencyScale);
    if (!currencyScale(in.scale))
        return MasterAnswer::refused(QStringLiteral("金额小数位数只能是0到%1之间的整数!").arg(Decimal::kScale),
                                     kCurrencyScale);
    return {};
}

QStringList currencyListCells(const CurrencyRow& r)
{
    auto yesNo = [](int flag) {
        return flag == 1 ? QStringLiteral("是") : flag == 0 ? QStringLiteral("否") : QString();
    };
    return {QString::number(r.id), r.code, r.name, r.rate.toString(), r.scale, yesNo(r.fixedRate), yesNo(r.locked)};
}

QVector<CurrencyRow> readCurrencies(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT %1 FROM tblCurrency ORDER BY fItemId").arg(kColumns));
    QVector<CurrencyRow> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append(rowAt(rs, r));
    return out;
}

std::optional<CurrencyRow> readCurrency(db::Connection& conn, qint32 id)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT %1 FROM tblCurrency WHERE fItemId = ?").arg(kColumns), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return rowAt(rs, 0);
}

// The checks run before the transaction, so bad input never takes the table lock. The id is drawn
// only after the duplicate test, and newId is set only after the commit, so a refused save leaves
// it untouched.
MasterAnswer insertCurrency(db::Connection& conn, const CurrencyInput& in, qint32* newId)
{
    if (const MasterAnswer checked = checkCurrencyInput(in); !checked.done())
        return checked;
    db::Transaction tx(conn);
    // Held until the commit, so that two desktops cannot both find a code
    // free and both write it.
    conn.lockTable(QStringLiteral("tblCurrency"));
    if (codeOrNameTaken(conn, in, 0))
        return duplicate();
    const qint32 id = qint32(common::getMaxNum(conn, QStringLiteral("tblCurrency"), 2));
    insertRow(conn, id, in);
    tx.commit();
    if (newId)
        *newId = id;
    return {};
}

// The currency's own id is left out of the duplicate test, so saving it with its code and name
// unchanged is accepted.
MasterAnswer updateCurrency(db::Connection& conn, qint32 id, const CurrencyInput& in)
{
    if (const MasterAnswer checked = checkCurrencyInput(in); !checked.done())
        return checked;
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblCurrency"));
    if (codeOrNameTaken(conn, in, id))
        return duplicate();
    const db::Recordset lock = conn.query(QStringLiteral("SELECT fIsLock FROM tblCurrency WHERE fItemId = ?"), {id});
    // insertRow writes the row as enabled, so without this refusal an edit would silently enable a
    // disabled currency.
    if (!lock.isEmpty() && lock.toInt(0, QStringLiteral("fIsLock")) == 1)
        return MasterAnswer::refused(QStringLiteral("请数据已经禁用,不能修改!"), kCurrencyCode);
    // A row another desktop deleted meanwhile is written again under its id.
    conn.execute(QStringLiteral("DELETE FROM tblCurrency WHERE fItemId = ?"), {id});
    insertRow(conn, id, in);
    tx.commit();
    return {};
}

// The flag is read under the table lock. If two desktops disable the same currency, the second
// waits, then finds it disabled and is refused.
MasterAnswer setCurrencyLocked(db::Connection& conn, qint32 id, bool lock)
{
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblCurrency"));
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fIsLock FROM tblCurrency WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return MasterAnswer::refused(QStringLiteral("数据读取错误,当前数据可能被删除!"));
    const int now = rs.toInt(0, QStringLiteral("fIsLock"));
    if (lock && now == 1)
        return MasterAnswer::refused(QStringLiteral("当前数据已经禁用,操作不成功!"));
    if (!lock && now == 0)
        return MasterAnswer::refused(QStringLiteral("当前数据未被禁用,操作不成功!"));
    conn.execute(QStringLiteral("UPDATE tblCurrency SET fIsLock = ? WHERE fItemId = ?"), {lock ? 1 : 0, id});
    tx.commit();
    return {};
}

bool deleteMoneyRate(QWidget* parent)
{
    return callStatusProcedure(parent, QStringLiteral("sp_WQ_delCurrency"), state().gEditItemId);
}

// runOnEditItem supplies the id, and setCurrencyLocked decides whether the change is allowed; the
// enabling routine differs only in the flag.
bool lockMoneyRateFun(QWidget* parent)
{
    return runOnEditItem(parent, [](db::Connection& c, qint32 id) { return setCurrencyLocked(c, id, true); });
}

bool unLockMoneyRateFun(QWidget* parent)
{
    return runOnEditItem(parent, [](db::Connection& c, qint32 id) { return setCurrencyLocked(c, id, false); });
}

} // namespace qz::voucher
