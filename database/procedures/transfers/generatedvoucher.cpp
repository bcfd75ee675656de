// The vouchers the period-end procedures write (see generatedvoucher.h).
#include "database/procedures/transfers/generatedvoucher.h"

#include "database/calendar.h"
#include "platform/db/procedures.h"

#include <stdexcept>

namespace qz::database {

// Turns a period, a voucher word and a callback into one stored voucher, all or nothing. The
// central routine opens a savepoint, dates the voucher from the period table, takes a number,
// inserts the header and hands the new id to the callback, which adds the lines. Counters and
// freed numbers are settled last, and any refusal or caught exception leads to one shared
// rollback. A thin wrapper turns the outcome into a return value and output text; the small
// readers serve account and setting look-ups.
std::optional<ChartAccount> readChartAccount(db::Connection& conn, qint64 id)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fItemId, fDC, fDetail FROM tblAccount WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    ChartAccount a;
    a.id = id;
    a.side = rs.toInt(0, QStringLiteral("fDC"));
    // Only the stored value 1 marks a detail account; any other number reads as false.
    a.detail = rs.toInt(0, QStringLiteral("fDetail")) == 1;
    return a;
}

std::optional<qint64> settingAccountId(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 id = value->trimmed().toLongLong(&ok);
    // Surrounding blanks are dropped, so " 12 " gives 12, while "" and "12a" fail the conversion
    // and give nullopt.
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QDate lastDayOfPeriod(db::Connection& conn, int year, int period)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fEndDate FROM tblPeriod WHERE fTypeId = ? AND fYear = ? AND fPeriod = ?"),
        {calendar::kFinance, year, period});
    if (rs.isEmpty() || rs.isNull(0, QStringLiteral("fEndDate")))
        return {};
    // fEndDate is exclusive: a stored 2024-02-01 yields 2024-01-31.
    return rs.toDate(0, QStringLiteral("fEndDate")).addDays(-1);
}

void writeGeneratedLine(db::Connection& conn, qint64 interId, const QString& exp, const GeneratedLine& l)
{
    // The entry id is bound twice, so fOrderId equals fEntryId. A line without a unit stores NULL
    // in fUnitId.
    conn.execute(QStringLiteral("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, "
                                "fCurrencyId, fRate, fJF, fDF, fYBAmount, fQty, fPrice, fDetailId, fJSId, fSerialNo, "
                                "fUnitId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, '', ?)"),
                 {interId, l.entryId, l.entryId, exp, l.accountId, l.currencyId, QVariant::fromValue(l.rate),
                  QVariant::fromValue(l.debit), QVariant::fromValue(l.credit), QVariant::fromValue(l.fc),
                  QVariant::fromValue(l.qty), l.detailId, l.unitId ? QVariant(*l.unitId) : QVariant()});
}

db::ProcResult generatedAnswer(bool done, const QString& text)
{
    db::ProcResult r;
    r.returnValue = done ? 1 : -1;
    r.setOutput(QStringLiteral("@strReturnValue"), text);
    return r;
}

GeneratedOutcome writeGeneratedVoucher(db::Connection& conn, const GeneratedVoucher& v,
                                       const std::function<void(qint64 interId)>& writeLines)
{
    const QString sp = QStringLiteral("qz_generated_voucher");
    conn.execute(QStringLiteral("SAVEPOINT ") + sp);
    GeneratedOutcome out;
    // The user gets a fixed text, while the technical description travels separately in error.
    auto failed = [&out](const QString& error) {
        out.refusal = QStringLiteral("未生成凭证");
        out.error = error;
    };
    try {
        const QDate date = lastDayOfPeriod(conn, v.year, v.period);
        TakenVoucherNumber t = takeVoucherNumber(conn, date, v.word, 0);
        if (t.returnValue != 1) {
            // No exception is thrown here; done stays false, so the rollback below still runs.
            out.refusal = t.refusal;
        } else {
            // The number of a generated voucher is never typed, whatever
            // setting 66 says: a freed number leaves the word's counter alone.
            t.isUpdate = 0;
            // An invalid date is bound as NULL, for fDate and fDate1 alike.
            const QVariant d = date.isValid() ? QVariant(date) : QVariant();
            conn.execute(
                QStringLiteral("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, "
                               "fOperator, fChecker, fPoster, fFJNum, fModule, fPosted, fCancellation, fDeleted, "
                               "fChecked, fHX, fStatus, fReference, fJZType) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', ?)"),
                {t.voucherId(), d, d, v.year, v.period, v.word, t.number, t.sequence, v.userId, v.jzType});
            // The header already exists at this point, so the callback can write rows under its
            // id. What it throws as VoucherNotGenerated, DbError or overflow_error undoes the
            // header too.
            writeLines(t.voucherId());
            raiseVoucherCounters(conn, t);
            removeFreedNumber(conn, t.year, t.period, t.word, t.number);
            // Set only after the last statement has succeeded, so a failure in any earlier step
            // counts as not done.
            out.done = true;
            out.interId = t.voucherId();
            out.number = t.number;
        }
    } catch (const VoucherNotGenerated& e) {
        out.refusal = e.text;
        if (e.error)
            out.error = e.text;
    } catch (const db::DbError& e) {
        failed(e.text());
    } catch (const std::overflow_error& e) {
        failed(QString::fromUtf8(e.what()));
    }
    if (!out.done) {
        // ROLLBACK TO undoes the work but keeps the savepoint itself, hence the RELEASE after it.
        conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        conn.execute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        return out;
    }
    conn.execute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    return out;
}

db::ProcResult generateVoucher(db::Connection& conn, const GeneratedVoucher& v,
                               const std::function<void(qint64 interId)>& writeLines)
{
    const GeneratedOutcome o = writeGeneratedVoucher(conn, v, writeLines);
    // Number 12 answers 1 with "12凭证". On failure only the refusal is passed on; a caller that
    // needs the error description must use writeGeneratedVoucher directly.
    return generatedAnswer(o.done, o.done ? QString::number(o.number) + QStringLiteral("凭证") : o.refusal);
}

} // namespace qz::database
