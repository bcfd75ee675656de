/*
 * Turns a stored transfer definition into a voucher whose last line balances the others.
 * runTransfer checks the definition, the current period and the lines before it opens a
 * transaction, then passes writeGeneratedVoucher a callback that writes the voucher's lines. For
 * an outgoing line the type selects a calculation from balances or formulas, which yields a
 * LineFigures, and putOnSide places its amount on debit or credit. The transfer-in line is set
 * aside during that loop, because its amount depends on the totals of the rest. generateVoucher
 * puts a session around the run and turns database and overflow exceptions into a message.
 */
#include "components/voucher/transfers/transfergeneration.h"

#include "database/procedures/transfers/generatedvoucher.h"
#include "database/systeminfo.h"

#include <QDateTime>
#include <QVector>
#include <optional>

namespace qz::voucher {

namespace {

using database::VoucherNotGenerated;

// Lines of one voucher: fEntryId and fOrderId are 16-bit.
constexpr int kMaxLines = 32767;

struct DefinitionLine {
    qint64 entryId = 0;
    QString exp;
    qint64 account = 0;
    qint64 currency = 0;
    int dc = 0; // 1 debit, -1 credit, anything else chosen by the figure
    QString type;
    Decimal ratio; // fbl percent / 100
    Decimal percent; // fbl
    QString qtyFormula;
    QString fcFormula;
    QString amountFormula;
    qint64 detail = 0;
    std::optional<qint64> unit; // the account's fMeasureUnitId
    // False when the join met no account row; runTransfer refuses such a line before anything is
    // written.
    bool accountFound = false;
    bool detailAccount = false;
    QString accountCode;

    bool transferIn() const { return type == QString::fromUtf8(kTransferIn); }
};

enum class Side { Debit, Credit };

// What one outgoing line moves, before its final side is settled. When no balance row matches, the
// zeros and Debit given here stand, and the line is still written to the voucher.
struct LineFigures {
    Decimal fc;
    Decimal amount;
    Decimal qty;
    Side automatic = Side::Debit;
};

// Builds an outcome that is not done: done, voucherId and number keep their defaults. The icon is
// Warning unless the caller asks for another.
TransferOutcome refused(const QString& text, ui::Icon icon = ui::Icon::Warning)
{
    TransferOutcome o;
    o.text = text;
    o.icon = icon;
    return o;
}

QVector<DefinitionLine> readLines(db::Connection& conn, qint32 id)
{
    // The outer join keeps a line whose account is gone, so that the run can be refused; an inner
    // join would drop it silently and the voucher would lack an entry. The order by entry id also
    // decides how the voucher's lines are numbered.
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT e.fEntryId, COALESCE(e.fExp, '') AS fExp, e.fAccountId, e.fCurrencyId, e.fDC, e.fType, "
                       "e.fbl, e.fQtyFormula, e.fYBAmountFormula, e.fAmountFormula, e.fDetailId, "
                       "a.fItemId AS fFound, a.fNumber, a.fDetail, a.fMeasureUnitId "
                       "FROM tblAutoVoucherEntry e LEFT OUTER JOIN tblAccount a ON a.fItemId = e.fAccountId "
                       "WHERE e.fInterId = ? ORDER BY e.fEntryId"),
        {id});
    QVector<DefinitionLine> lines;
    lines.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        DefinitionLine l;
        l.entryId = rs.toInt64(r, QStringLiteral("fEntryId"));
        l.exp = rs.text(r, QStringLiteral("fExp"));
        l.account = rs.toInt64(r, QStringLiteral("fAccountId"));
        l.currency = rs.toInt64(r, QStringLiteral("fCurrencyId"));
        l.dc = rs.toInt(r, QStringLiteral("fDC"));
        l.type = rs.text(r, QStringLiteral("fType"));
        l.percent = rs.toDecimal(r, QStringLiteral("fbl"));
        // A stored 60 becomes 0.6. The percentage is kept beside it because ratioOfBalance uses it
        // to test the sign of a quantity.
        l.ratio = l.percent / Decimal(100);
        l.qtyFormula = rs.text(r, QStringLiteral("fQtyFormula"));
        l.fcFormula = rs.text(r, QStringLiteral("fYBAmountFormula"));
        l.amountFormula = rs.text(r, QStringLiteral("fAmountFormula"));
        l.detail = rs.toInt64(r, QStringLiteral("fDetailId"));
        l.accountFound = !rs.isNull(r, QStringLiteral("fFound"));
        l.detailAccount = rs.toInt(r, QStringLiteral("fDetail")) == 1;
        l.accountCode = rs.text(r, QStringLiteral("fNumber"));
        // An account without a measure unit leaves unit unset, which is not the same as unit 0;
        // voucherLine passes it on as it is.
        if (!rs.isNull(r, QStringLiteral("fMeasureUnitId")))
            l.unit = rs.toInt64(r, QStringLiteral("fMeasureUnitId"));
        lines.append(l);
    }
    return lines;
}

// The current period's rows of the line's account, currency and item
// combination, added up; nothing when there is none.
struct Balance {
    Decimal beg, in, out, begFc, inFc, outFc;
};
// The detail id is matched exactly: a line with detail 0 reads the rows stored under 0, not the
// sum over all item combinations.
std::optional<Balance> readBalance(db::Connection& conn, int year, int period, const DefinitionLine& l)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fBegBal, fInAmount, fOutAmount, fBegBalYB, fInAmountYB, fOutAmountYB FROM tblAccountBal "
                       "WHERE fYear = ? AND fPeriod = ? AND fAccountId = ? AND fCurrencyId = ? AND fDetailId = ?"),
        {year, period, l.account, l.currency, l.detail});
    if (rs.isEmpty())
        return std::nullopt;
    Balance b;
    for (int r = 0; r < rs.count(); ++r) {
        b.beg += rs.toDecimal(r, QStringLiteral("fBegBal"));
        b.in += rs.toDecimal(r, QStringLiteral("fInAmount"));
        b.out += rs.toDecimal(r, QStringLiteral("fOutAmount"));
        b.begFc += rs.toDecimal(r, QStringLiteral("fBegBalYB"));
        b.inFc += rs.toDecimal(r, QStringLiteral("fInAmountYB"));
        b.outFc += rs.toDecimal(r, QStringLiteral("fOutAmountYB"));
    }
    return b;
}

struct QtyBalance {
    Decimal begin, in, out;
};
// Uses the same five keys as readBalance on a separate table, so a line can have amounts without
// quantities or the reverse. The callers therefore test the two results independently.
std::optional<QtyBalance> readQtyBalance(db::Connection& conn, int year, int period, const DefinitionLine& l)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fBeginQty, fInQty, fOutQty FROM tblQtyBalance "
                       "WHERE fYear = ? AND fPeriod = ? AND fAccountId = ? AND fCurrencyId = ? AND fDetailId = ?"),
        {year, period, l.account, l.currency, l.detail});
    if (rs.isEmpty())
        return std::nullopt;
    QtyBalance q;
    for (int r = 0; r < rs.count(); ++r) {
        q.begin += rs.toDecimal(r, QStringLiteral("fBeginQty"));
        q.in += rs.toDecimal(r, QStringLiteral("fInQty"));
        q.out += rs.toDecimal(r, QStringLiteral("fOutQty"));
    }
    return q;
}

// "按比例转出发生额": the debit turnover (to the credit side), or the credit
// turnover when there is no debit turnover (to the debit side).
LineFigures ratioOfTurnover(db::Connection& conn, int year, int period, const DefinitionLine& l)
{
    LineFigures f;
    if (const std::optional<Balance> b = readBalance(conn, year, period, l)) {
        // The two turnovers are not netted. With 1000 in, 400 out and a ratio of 0.6 the line
        // carries 600 on the credit side, and the 400 plays no part. The amount in b->in alone
        // picks the branch, and the transaction-currency figure follows it.
        if (!b->in.isZero()) {
            f.fc = b->inFc * l.ratio;
            f.amount = b->in * l.ratio;
            f.automatic = Side::Credit;
        } else {
            f.fc = b->outFc * l.ratio;
            f.amount = b->out * l.ratio;
            f.automatic = Side::Debit;
        }
    }
    // The quantity chooses between in and out by its own figures, whichever branch the amounts
    // took, and has no say in the side.
    if (const std::optional<QtyBalance> q = readQtyBalance(conn, year, period, l))
        f.qty = (q->in.isZero() ? q->out : q->in) * l.ratio;
    return f;
}

// "按比例转出余额": the closing balance; the transaction-currency balance
// alone decides the side: a debit balance goes to the credit side.
LineFigures ratioOfBalance(db::Connection& conn, int year, int period, const DefinitionLine& l)
{
    LineFigures f;
    if (const std::optional<Balance> b = readBalance(conn, year, period, l)) {
        // Example: an opening balance of 200, 1000 in and 1500 out give -300. That is a credit
        // balance, so the else branch negates it, and a ratio of 0.5 puts 150 on the debit side.
        // The amount is negated along with fc, whatever its own sign.
        const Decimal fc = b->begFc + b->inFc - b->outFc;
        const Decimal amount = b->beg + b->in - b->out;
        if (fc > Decimal()) {
            f.fc = fc * l.ratio;
            f.amount = amount * l.ratio;
            f.automatic = Side::Credit;
        } else {
            f.fc = -fc * l.ratio;
            f.amount = -amount * l.ratio;
            f.automatic = Side::Debit;
        }
    }
    if (const std::optional<QtyBalance> q = readQtyBalance(conn, year, period, l)) {
        const Decimal qty = q->begin + q->in - q->out;
        // Testing the product with the percentage keeps the quantity from turning negative: -20 at
        // 50 percent gives 10, and so does 20 at -50 percent. The amounts above have no such rule
        // and take the sign of the ratio.
        f.qty = (qty * l.percent > Decimal()) ? qty * l.ratio : -qty * l.ratio;
    }
    return f;
}

// "按公式转出" and "按公式转入": the three formulas; the amounts times the
// ratio, the quantity as it is; a positive amount goes to the credit side.
LineFigures byFormulas(TransferSheet& sheet, const DefinitionLine& l)
{
    LineFigures f;
    const Decimal fc = sheet.evaluate(1, l.fcFormula);
    const Decimal amount = sheet.evaluate(2, l.amountFormula);
    f.qty = sheet.evaluate(3, l.qtyFormula);
    f.fc = fc * l.ratio;
    f.amount = amount * l.ratio;
    // The side is judged on the formula's result before the ratio is applied, so the ratio has no
    // influence on it; a result of zero counts as debit. A result of 500 at a ratio of 0.4 puts
    // 200 on the credit side.
    f.automatic = amount > Decimal() ? Side::Credit : Side::Debit;
    return f;
}

// The common start of outgoing lines and the balancing line. Rate is 1 whatever the currency;
// figures and sides are left for the caller to fill in.
database::GeneratedLine voucherLine(qint64 entryId, const DefinitionLine& l)
{
    database::GeneratedLine g;
    g.entryId = entryId;
    g.accountId = l.account;
    g.currencyId = l.currency;
    g.detailId = l.detail;
    g.unitId = l.unit;
    g.rate = Decimal(1);
    return g;
}

void putOnSide(database::GeneratedLine& g, int dc, Side automatic, const Decimal& amount)
{
    // A dc of 1 or -1 wins over the side the figures suggest, and the amount is not negated when
    // the two disagree: 600 found for the credit side goes to debit as 600 when dc is 1. The other
    // side is not touched.
    const Side side = dc == 1 ? Side::Debit : dc == -1 ? Side::Credit : automatic;
    (side == Side::Debit ? g.debit : g.credit) = amount;
}

// Header values kept after the checks: word goes into the voucher, wordName into the closing
// message and periods into the period test.
struct Definition {
    qint64 word = 0;
    QString wordName;
    QString periods;
};

} // namespace

// The first check that fails ends the run and supplies the message. A DbError or DecimalOverflow
// that gets out of here is left to the caller, which must be ready to catch it.
TransferOutcome runTransfer(common::DbSession& session, TransferSheet& sheet, qint64 userId, qint32 id)
{
    db::Connection& conn = session.conn();
    using namespace database::sysinfo;

    // The definition with its word's name.
    const db::Recordset head = conn.query(
        QStringLiteral("SELECT a.fKey, a.fPeriod, k.fName AS fKeyName FROM tblAutoVoucher a "
                       "LEFT OUTER JOIN tblVoucherKey k ON k.fItemId = a.fKey WHERE a.fInterId = ?"),
        {id});
    if (head.isEmpty())
        return refused(QStringLiteral("数据读取错误!"));
    // The word is joined from the left, so a missing one shows up as a null name instead of an
    // empty result and gets its own message.
    if (head.isNull(0, QStringLiteral("fKeyName")))
        return refused(QStringLiteral("自动转账凭证的凭证字不存在,未生成凭证!"), ui::Icon::Critical);
    if (head.isNull(0, QStringLiteral("fPeriod")))
        return refused(QStringLiteral("自动转账凭证没有设置转账期间,未生成凭证!"), ui::Icon::Critical);
    Definition def;
    def.word = head.toInt64(0, QStringLiteral("fKey"));
    def.wordName = head.text(0, QStringLiteral("fKeyName"));
    def.periods = head.text(0, QStringLiteral("fPeriod"));

    // The current period must be one of the definition's, as typed.
    const QMap<int, QString> settings = database::readSettings(conn, {kCurrentYear, kCurrentPeriod});
    const int year = database::settingNumber(settings.value(kCurrentYear));
    const int period = database::settingNumber(settings.value(kCurrentPeriod));
    const QString comma = QStringLiteral(",");
    // The commas around both texts make whole numbers match: "1,12" contains periods 1 and 12 but
    // not 2. Blanks are not removed, so "1, 3" does not match period 3.
    if (!(comma + def.periods + comma).contains(comma + QString::number(period) + comma))
        return refused(QStringLiteral("当前期间不在自动转账凭证转账期间,未生成凭证!"));
    if (!database::lastDayOfPeriod(conn, year, period).isValid())
        return refused(QStringLiteral("期间设置错误!"));

    // The lines: one transfer-in line, detail accounts only.
    const QVector<DefinitionLine> lines = readLines(conn, id);
    // Exactly one is required because that line takes the entire difference. The callback below
    // also dereferences transferIn without testing it and relies on this count.
    const qsizetype transferIns =
        std::count_if(lines.begin(), lines.end(), [](const DefinitionLine& l) { return l.transferIn(); });
    if (transferIns == 0)
        return refused(QStringLiteral("转账方式不能没有转入!"));
    if (transferIns > 1)
        return refused(QStringLiteral("转账方式不能有多个转入!"));
    // The transfer-in line is held to this as well. The first offending line in entry order ends
    // the run, so the message names one account even if several are unsuitable.
    for (const DefinitionLine& l : lines)
        if (!l.accountFound || !l.detailAccount)
            return refused(QStringLiteral("科目") + l.accountCode + QStringLiteral("不是明细科目,未生成凭证!"));
    // Each definition line becomes one voucher entry, the transfer-in line included, so this size
    // is also the highest entry number: 32767 lines pass and 32768 are refused.
    if (lines.size() > kMaxLines)
        return refused(QStringLiteral("凭证分录不能超过%1条,未生成凭证!").arg(kMaxLines), ui::Icon::Critical);

    // The sheet belongs to the caller and outlives the run, so it is cleared before the formulas
    // are evaluated and again once the voucher has been written or refused.
    sheet.clear();
    db::Transaction transaction(conn);
    const database::GeneratedVoucher v{year, period, def.word, userId, database::kJZAutoTransfer};
    // The callback gets the new voucher's id and stops the generation by throwing
    // VoucherNotGenerated. How it ended is read from g.done afterwards, and the commit depends on
    // that.
    const database::GeneratedOutcome g = database::writeGeneratedVoucher(conn, v, [&](qint64 interId) {
        qint64 entry = 0;
        const DefinitionLine* transferIn = nullptr;
        for (const DefinitionLine& l : lines) {
            if (l.transferIn()) {
                // The pointer refers into lines, which outlives the callback and is const, so it
                // stays valid. Skipping ahead before the counter moves keeps the numbering free of
                // gaps: a definition ordered transfer-in, A, B gives A entry 1, B entry 2 and the
                // transfer-in line entry 3.
                transferIn = &l;
                continue;
            }
            LineFigures f;
            if (l.type == QString::fromUtf8(kRatioOfTurnover))
                f = ratioOfTurnover(conn, year, period, l);
            else if (l.type == QString::fromUtf8(kRatioOfBalance))
                f = ratioOfBalance(conn, year, period, l);
            else if (l.type == QString::fromUtf8(kFormulaOut) || l.type == QString::fromUtf8(kFormulaIn))
                f = byFormulas(sheet, l);
            else
                throw VoucherNotGenerated{QStringLiteral("转账方式“%1”不正确,未生成凭证!").arg(l.type), true};
            database::GeneratedLine g = voucherLine(++entry, l);
            g.fc = f.fc;
            g.qty = f.qty;
            putOnSide(g, l.dc, f.automatic, f.amount);
            database::writeGeneratedLine(conn, interId, l.exp, g);
        }

        // The totals as written; the transfer-in line balances them.
        const db::Recordset sums =
            conn.query(QStringLiteral("SELECT fJF, fDF FROM tblVoucherEntry WHERE fInterId = ?"), {interId});
        Decimal debit, credit;
        for (int r = 0; r < sums.count(); ++r) {
            debit += sums.toDecimal(r, QStringLiteral("fJF"));
            credit += sums.toDecimal(r, QStringLiteral("fDF"));
        }
        // The run stops only if both totals are zero. Totals of 500 and 500 pass, and the
        // transfer-in line is then written with an amount of zero.
        if (debit.isZero() && credit.isZero())
            throw VoucherNotGenerated{QStringLiteral("转出额为零,未生成凭证!"), false};
        database::GeneratedLine in = voucherLine(++entry, *transferIn);
        // With debit 0 and credit 600 the difference is -600. A free line takes 600 on debit, and
        // so does one with dc 1. A line fixed to credit takes -600 there, which brings the credit
        // total to 0 and balances the voucher as well.
        const Decimal difference = debit - credit;
        if (transferIn->dc == 1)
            in.debit = credit - debit;
        else if (transferIn->dc == -1)
            in.credit = difference;
        else if (difference > Decimal())
            in.credit = difference;
        else
            in.debit = credit - debit;
        database::writeGeneratedLine(conn, interId, transferIn->exp, in);

        QDateTime now = QDateTime::currentDateTime();
        // Building the time from hour, minute and second sets the milliseconds to zero, so
        // 10:15:30.482 is stored as 10:15:30.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        conn.execute(QStringLiteral("UPDATE tblAutoVoucher SET fExeDate = ? WHERE fInterId = ?"), {now, id});
    });
    sheet.clear();
    // This return comes before the commit, so a stopped run keeps none of its writes. A non-empty
    // error takes precedence over the refusal text and is shown as critical.
    if (!g.done)
        return g.error.isEmpty() ? refused(g.refusal) : refused(g.error, ui::Icon::Critical);
    transaction.commit();

    TransferOutcome o;
    o.done = true;
    o.voucherId = g.interId;
    o.number = g.number;
    o.text = QStringLiteral("生成") + def.wordName + QStringLiteral("--") + QString::number(g.number) +
             QStringLiteral("凭证!");
    return o;
}

bool generateVoucher(common::DbSession& session, TransferSheet& sheet, const QString& loginUserId, qint32 id,
                     QWidget* parent)
{
    TransferOutcome o;
    {
        // The inner block limits the life of s, so it has ended before the message box waits for
        // the user.
        common::ScopedSession s(session, parent);
        if (!s)
            return false;
        try {
            // toLongLong gives 0 for a text that is not a number, and the run goes on with that as
            // the user id.
            o = runTransfer(session, sheet, loginUserId.trimmed().toLongLong(), id);
        } catch (const db::DbError& e) {
            o = refused(e.text(), ui::Icon::Critical);
        } catch (const DecimalOverflow& e) {
            o = refused(QString::fromUtf8(e.what()), ui::Icon::Critical);
        }
        // Also reached after a caught exception, which may have left runTransfer before its own
        // closing clear.
        sheet.clear();
    }
    ui::msgBox(parent, session.title, o.icon, o.text);
    return o.done;
}

} // namespace qz::voucher
