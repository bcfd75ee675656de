// The two period-end procedures that write a voucher of their own:
//
// sp_WQ_periodEndSY (@gLoginUserid, @fExp, @fVoucherKey, @strReturnValue
//     output): the profit-and-loss transfer. Moves the end balance of every
//     profit-and-loss detail account (types 500 to 599) of the current period
//     to the current-year profit account (setting 61) by a voucher with
//     fJZType 4, after refreshing the period's rows of tblProfitAndLoss.
// sp_WQ_adjustRate (@fKM, @fExp, @gLoginUserid, @fVoucherKey,
//     @strReturnValue output): the period-end exchange-rate adjustment.
//     Revalues the foreign-currency balances of the accounts marked for
//     adjustment at the new rates of tblAdjustRateCurrencyTemp, against the
//     gain/loss account @fKM, by a voucher with fJZType 5; records each
//     revalued balance in tblAdjustRateHistory and makes the new rates the
//     currencies' rates.
// Each answers 1 with the voucher number followed by "凭证", or -1 with the
// refusal.
//
// Both take the numbering lock and the balance writers' lock first (in the
// order the period close takes them), so no voucher is saved, posted or
// unposted while they read the period, and two runs never overlap. The
// voucher part runs under its own savepoint (generateVoucher).
#include "database/procedures/transfers/generatedvoucher.h"
#include "database/procedures/procargs.h"
#include "database/procedures/vouchers/voucherstate.h"
#include "database/systeminfo.h"
#include "platform/db/procedures.h"

#include <stdexcept>

namespace qz::database {

namespace {

void lockPeriodEndWriters(db::Connection& conn)
{
    conn.lockTable(QStringLiteral("tblVoucherNum"));
    conn.lockTable(QStringLiteral("tblAccountBal"));
}

bool unpostedVoucherIn(db::Connection& conn, int year, int period)
{
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fYear = ? AND fPeriod = ? "
                                      "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0 LIMIT 1"),
                       {year, period})
                .isEmpty();
}

// The current period once the two opening checks pass: the finance
// initialisation is finished (setting 50) and every voucher of the current
// period is posted or cancelled; otherwise the refusal for the first that
// fails.
struct OpenPeriod {
    int year = 0;
    int period = 0;
    std::optional<QString> refusal;
};
OpenPeriod openPeriod(db::Connection& conn, const QString& notInitialised, const QString& unposted)
{
    const FinancePeriodSettings s = readFinancePeriodSettings(conn);
    if (!s.initialised())
        return {0, 0, notInitialised};
    OpenPeriod p{s.currentYear.value_or(0), s.currentPeriod.value_or(0), std::nullopt};
    if (unpostedVoucherIn(conn, p.year, p.period))
        p.refusal = unposted;
    return p;
}

QString textArg(const QVariant& v, int maxLength)
{
    return v.isNull() ? QString() : v.toString().left(maxLength);
}

// Sign of an amount moved off an account: the debit side gives it as it
// stands, the credit side turned round.
Decimal onSide(int side, const Decimal& v)
{
    return side == -1 ? -v : v;
}

// The key, the side and the end-balance parts of the period's balance rows
// (tblAccountBal b joined to its account a), as both procedures read them.
const QString kBalanceRows = QStringLiteral(
    "SELECT b.fAccountId, b.fCurrencyId, b.fDetailId, a.fDC, b.fBegBal, b.fInAmount, b.fOutAmount, b.fBegBalYB, "
    "b.fInAmountYB, b.fOutAmountYB, %1 FROM tblAccountBal b JOIN tblAccount a ON a.fItemId = b.fAccountId %2 "
    "WHERE b.fYear = ? AND b.fPeriod = ? AND %3 ORDER BY a.fNumber, b.fAccountId, b.fCurrencyId, b.fDetailId");

// ---- profit-and-loss transfer ----

struct TransferRow {
    qint64 account = 0;
    qint64 currency = 1;
    qint64 detail = 0;
    int side = 0;
    Decimal end;   // E
    Decimal endFc; // Y
    Decimal qty;   // Q
};

// The balance rows of the profit-and-loss detail accounts of the period,
// with their end quantities, in account code order.
QVector<TransferRow> transferRows(db::Connection& conn, int year, int period)
{
    const db::Recordset rs = conn.query(
        kBalanceRows.arg(QStringLiteral("q.fBeginQty, q.fInQty, q.fOutQty"),
                         QStringLiteral("LEFT JOIN tblQtyBalance q ON q.fYear = b.fYear AND q.fPeriod = b.fPeriod "
                                        "AND q.fAccountId = b.fAccountId AND q.fCurrencyId = b.fCurrencyId "
                                        "AND q.fDetailId = b.fDetailId"),
                         QStringLiteral("a.fGroupId >= 500 AND a.fGroupId <= 599 AND a.fDetail = 1")),
        {year, period});
    QVector<TransferRow> rows;
    rows.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        auto dec = [&](const char* f) { return rs.toDecimal(r, QLatin1String(f)); };
        TransferRow t;
        t.account = rs.toInt64(r, QStringLiteral("fAccountId"));
        t.currency = rs.toInt64(r, QStringLiteral("fCurrencyId"));
        t.detail = rs.toInt64(r, QStringLiteral("fDetailId"));
        t.side = rs.toInt(r, QStringLiteral("fDC"));
        t.end = dec("fBegBal") + dec("fInAmount") - dec("fOutAmount");
        t.endFc = dec("fBegBalYB") + dec("fInAmountYB") - dec("fOutAmountYB");
        t.qty = dec("fBeginQty") + dec("fInQty") - dec("fOutQty");
        rows.append(t);
    }
    return rows;
}

// The period's rows of tblProfitAndLoss built again from the balances of
// every profit-and-loss account, parents included: the turnover on the
// account's own side.
void refreshProfitAndLoss(db::Connection& conn, int year, int period)
{
    conn.execute(QStringLiteral("DELETE FROM tblProfitAndLoss WHERE fYear = ? AND fPeriod = ?"), {year, period});
    conn.execute(
        QStringLiteral("INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fDetailId, fCurrencyId, fAmount, "
                       "fYBAmount, fYearAmount, fYearYBAmount) "
                       "SELECT b.fYear, b.fPeriod, b.fAccountId, b.fDetailId, b.fCurrencyId, "
                       "CASE WHEN a.fDC = 1 THEN b.fInAmount ELSE b.fOutAmount END, "
                       "CASE WHEN a.fDC = 1 THEN b.fInAmountYB ELSE b.fOutAmountYB END, "
                       "CASE WHEN a.fDC = 1 THEN b.fYearInAmount ELSE b.fYearOutAmount END, "
                       "CASE WHEN a.fDC = 1 THEN b.fYearInAmountYB ELSE b.fYearOutAmountYB END "
                       "FROM tblAccountBal b JOIN tblAccount a ON a.fItemId = b.fAccountId "
                       "WHERE b.fYear = ? AND b.fPeriod = ? AND a.fGroupId >= 500 AND a.fGroupId <= 599"),
        {year, period});
}

// The transfer lines (2, 3 ... in row order) and the contra line 1 on the
// profit account; lines whose debit and credit are both 0 are left out.
QVector<GeneratedLine> transferLines(const QVector<TransferRow>& rows, const ChartAccount& profit)
{
    QVector<GeneratedLine> lines;
    Decimal sj, sd;
    qint64 entry = 1;
    for (const TransferRow& w : rows) {
        GeneratedLine l;
        l.entryId = ++entry;
        l.accountId = w.account;
        l.currencyId = w.currency;
        l.detailId = w.detail;
        l.debit = w.side == -1 ? -w.end : Decimal();
        l.credit = w.side == 1 ? w.end : Decimal();
        l.fc = onSide(w.side, w.endFc);
        l.qty = onSide(w.side, w.qty);
        sj += l.debit;
        sd += l.credit;
        if (!l.zero())
            lines.append(l);
    }
    // The contra line's amounts are base-currency amounts at rate 1.
    GeneratedLine contra;
    contra.entryId = 1;
    contra.accountId = profit.id;
    contra.debit = profit.side == 1 ? sd - sj : Decimal();
    contra.credit = profit.side == -1 ? sj - sd : Decimal();
    if (!contra.zero())
        lines.prepend(contra);
    return lines;
}

db::ProcResult periodEndSY(db::Connection& conn, const QVariantList& in)
{
    const qint64 userId = intArg(in.value(0), QStringLiteral("@gLoginUserid")).value_or(0);
    const QString exp = textArg(in.value(1), 100);
    const qint64 word = intArg(in.value(2), QStringLiteral("@fVoucherKey")).value_or(0);

    lockPeriodEndWriters(conn);
    const OpenPeriod open = openPeriod(conn, QStringLiteral("当前账套未结束初始化,不能进行结转损益"),
                                       QStringLiteral("当前期间有未过账的凭证,不能进行结转损益"));
    if (open.refusal)
        return generatedAnswer(false, *open.refusal);
    const int year = open.year;
    const int period = open.period;
    // Without an existing profit account no contra line could be written.
    const std::optional<qint64> profitId = settingAccountId(readSetting(conn, sysinfo::kProfitAccount));
    const std::optional<ChartAccount> profit = profitId ? readChartAccount(conn, *profitId) : std::nullopt;
    if (!profit)
        return generatedAnswer(false, QStringLiteral("未设置本年利润科目,不能进行结转损益"));

    const QString nothingToDo = QStringLiteral("本期无需进行结转损益操作");
    const QVector<TransferRow> rows = transferRows(conn, year, period);
    const bool anyBalance =
        std::any_of(rows.begin(), rows.end(), [](const TransferRow& w) { return !w.end.isZero() || !w.endFc.isZero(); });
    if (!anyBalance)
        return generatedAnswer(false, nothingToDo);

    refreshProfitAndLoss(conn, year, period);

    // Balances left in the transaction currency alone move nothing: no
    // voucher without lines.
    const QVector<GeneratedLine> lines = transferLines(rows, *profit);
    if (lines.isEmpty())
        return generatedAnswer(false, nothingToDo);
    return generateVoucher(conn, {year, period, word, userId, kJZProfitAndLoss}, [&](qint64 interId) {
        for (const GeneratedLine& l : lines)
            writeGeneratedLine(conn, interId, exp, l);
    });
}

// ---- exchange-rate adjustment ----

struct AdjustRow {
    qint64 entryId = 0;
    qint64 account = 0;
    qint64 currency = 0;
    qint64 detail = 0;
    int side = 0;
    Decimal fcEnd;   // Y
    Decimal end;     // E
    Decimal newEnd;  // N = Y at the new rate
    Decimal rate;    // r, the new rate
    Decimal oldRate; // the currency's rate before
};

// The foreign-currency balance rows of the marked accounts whose currency
// has a new rate, numbered 2, 3 ... in account code order where Y or E is
// not 0; the rows already worth Y at the new rate are dropped afterwards.
QVector<AdjustRow> adjustRows(db::Connection& conn, int year, int period)
{
    const db::Recordset rs = conn.query(
        kBalanceRows.arg(QStringLiteral("t.fRate, c.fExchangeRate"),
                         QStringLiteral("JOIN tblAdjustRateCurrencyTemp t ON t.fCurrencyId = b.fCurrencyId "
                                        "LEFT JOIN tblCurrency c ON c.fItemId = b.fCurrencyId"),
                         QStringLiteral("b.fCurrencyId <> 1 AND a.fAdjustRate = 1")),
        {year, period});
    QVector<AdjustRow> rows;
    qint64 entry = 1;
    for (int r = 0; r < rs.count(); ++r) {
        auto cents = [&](const char* f) { return rs.toDecimal(r, QLatin1String(f)).rounded(2); };
        AdjustRow w;
        w.fcEnd = cents("fBegBalYB") + cents("fInAmountYB") - cents("fOutAmountYB");
        w.end = cents("fBegBal") + cents("fInAmount") - cents("fOutAmount");
        if (w.fcEnd.isZero() && w.end.isZero())
            continue;
        w.entryId = ++entry;
        w.account = rs.toInt64(r, QStringLiteral("fAccountId"));
        w.currency = rs.toInt64(r, QStringLiteral("fCurrencyId"));
        w.detail = rs.toInt64(r, QStringLiteral("fDetailId"));
        w.side = rs.toInt(r, QStringLiteral("fDC"));
        w.rate = rs.toDecimal(r, QStringLiteral("fRate"));
        w.oldRate = rs.toDecimal(r, QStringLiteral("fExchangeRate"));
        w.newEnd = (w.rate * w.fcEnd).rounded(2);
        if (w.newEnd != w.end)
            rows.append(w);
    }
    return rows;
}

void writeAdjustHistory(db::Connection& conn, int year, int period, qint64 interId, const AdjustRow& w)
{
    conn.execute(QStringLiteral("INSERT INTO tblAdjustRateHistory (fYear, fPeriod, fInterId, fEntryId, fAccountId, "
                                "fCurrencyId, fYBAmount, fRate1, fRate2, fEnd1, fEnd2) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {year, period, interId, w.entryId, w.account, w.currency, QVariant::fromValue(w.fcEnd),
                  QVariant::fromValue(w.oldRate), QVariant::fromValue(w.rate),
                  QVariant::fromValue((w.fcEnd * w.oldRate).rounded(2)), QVariant::fromValue(w.newEnd)});
}

db::ProcResult adjustRate(db::Connection& conn, const QVariantList& in)
{
    const qint64 accountId = intArg(in.value(0), QStringLiteral("@fKM")).value_or(0);
    const QString exp = textArg(in.value(1), 200);
    const qint64 userId = intArg(in.value(2), QStringLiteral("@gLoginUserid")).value_or(0);
    const qint64 word = intArg(in.value(3), QStringLiteral("@fVoucherKey")).value_or(0);

    lockPeriodEndWriters(conn);
    conn.lockTable(QStringLiteral("tblCurrency"));
    const OpenPeriod open = openPeriod(conn, QStringLiteral("当前系统尚未结束初始化,不能进行期末调汇"),
                                       QStringLiteral("当前存在未过账的凭证,不能进行期末调汇"));
    if (open.refusal)
        return generatedAnswer(false, *open.refusal);
    const int year = open.year;
    const int period = open.period;
    const QString nothingToDo = QStringLiteral("无需进行期末调汇");
    if (conn.query(QStringLiteral("SELECT 1 AS x FROM tblAccount WHERE fAdjustRate = 1 LIMIT 1")).isEmpty())
        return generatedAnswer(false, nothingToDo);
    const QVector<AdjustRow> rows = adjustRows(conn, year, period);
    if (rows.isEmpty())
        return generatedAnswer(false, nothingToDo);
    // Without an existing detail account for the gain or loss no contra line
    // could be written.
    const std::optional<ChartAccount> gainLoss = readChartAccount(conn, accountId);
    if (!gainLoss || !gainLoss->detail)
        return generatedAnswer(false, QStringLiteral("汇兑损益科目不存在,请重新选择!"));

    return generateVoucher(conn, {year, period, word, userId, kJZAdjustRate}, [&](qint64 interId) {
        Decimal sj, sd;
        for (const AdjustRow& w : rows) {
            GeneratedLine l;
            l.entryId = w.entryId;
            l.accountId = w.account;
            l.currencyId = w.currency;
            l.detailId = w.detail;
            l.rate = w.rate;
            l.fc = Decimal();
            l.debit = w.side == 1 ? w.newEnd - w.end : Decimal();
            l.credit = w.side == -1 ? w.end - w.newEnd : Decimal();
            sj += l.debit;
            sd += l.credit;
            writeGeneratedLine(conn, interId, exp, l);
        }
        // The contra line's amounts are base-currency amounts at rate 1; it
        // stays when it is 0.
        GeneratedLine contra;
        contra.entryId = 1;
        contra.accountId = gainLoss->id;
        contra.debit = gainLoss->side == 1 ? sd - sj : Decimal();
        contra.credit = gainLoss->side == -1 ? sj - sd : Decimal();
        contra.fc = contra.debit.isZero() ? contra.credit : contra.debit;
        writeGeneratedLine(conn, interId, exp, contra);
        for (const AdjustRow& w : rows)
            writeAdjustHistory(conn, year, period, interId, w);
        conn.execute(QStringLiteral("UPDATE tblCurrency SET fExchangeRate = (SELECT t.fRate FROM "
                                    "tblAdjustRateCurrencyTemp t WHERE t.fCurrencyId = tblCurrency.fItemId) "
                                    "WHERE fItemId IN (SELECT fCurrencyId FROM tblAdjustRateCurrencyTemp)"));
    });
}

// An amount too large for the figures is no voucher, as a failed statement.
db::ProcResult guarded(db::ProcResult (*fn)(db::Connection&, const QVariantList&), db::Connection& conn,
                       const QVariantList& in)
{
    try {
        return fn(conn, in);
    } catch (const std::overflow_error&) {
        return generatedAnswer(false, QStringLiteral("未生成凭证"));
    }
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const db::ProcParam out{QStringLiteral("@strReturnValue"), true};
    auto& reg = db::ProcedureRegistry::global();
    reg.add({QStringLiteral("sp_WQ_periodEndSY"), {in("@gLoginUserid"), in("@fExp"), in("@fVoucherKey"), out}, true},
            [](db::Connection& c, const QVariantList& a) { return guarded(periodEndSY, c, a); });
    reg.add({QStringLiteral("sp_WQ_adjustRate"),
             {in("@fKM"), in("@fExp"), in("@gLoginUserid"), in("@fVoucherKey"), out},
             true},
            [](db::Connection& c, const QVariantList& a) { return guarded(adjustRate, c, a); });
    return true;
}();

} // namespace

} // namespace qz::database
