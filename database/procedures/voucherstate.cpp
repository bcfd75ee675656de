/*
 * Turns stored settings and voucher rows into plain structs, and answers simple questions about
 * them: whether a period lies before the current one, and how a voucher is labelled. Database
 * nulls and absent settings travel as empty optionals, so the comparison and the labels each
 * handle a missing value themselves. A voucher is read by first touching its row and then
 * selecting it, within the caller's transaction.
 */
#include "database/procedures/voucherstate.h"

#include "database/systeminfo.h"

namespace qz::database {

namespace {

QString numberText(const std::optional<qint64>& n)
{
    return n ? QString::number(*n) : QString();
}

} // namespace

// The year decides first: 2023/12 is before 2024/1 although 12 > 1. Periods count only within the
// same year, and a missing value that is needed gives false, so false does not prove the period is
// current or later.
bool FinancePeriodSettings::beforeCurrent(std::optional<qint64> year, std::optional<qint64> period) const
{
    if (!year || !currentYear)
        return false;
    if (*year != *currentYear)
        return *year < *currentYear;
    return period && currentPeriod && *period < *currentPeriod;
}

FinancePeriodSettings readFinancePeriodSettings(db::Connection& conn)
{
    using namespace sysinfo;
    const QMap<int, QString> v =
        readSettings(conn, {kInitFinished, kStartYear, kStartPeriod, kCurrentYear, kCurrentPeriod, kPeriodsPerYear});
    auto number = [&v](int code) -> std::optional<int> {
        if (!v.contains(code))
            return std::nullopt;
        return settingNumber(v.value(code));
    };
    FinancePeriodSettings s;
    s.initFinished = number(kInitFinished);
    s.startYear = number(kStartYear);
    s.startPeriod = number(kStartPeriod);
    s.currentYear = number(kCurrentYear);
    s.currentPeriod = number(kCurrentPeriod);
    s.periodsPerYear = number(kPeriodsPerYear);
    return s;
}

QString VoucherHeader::shortLabel() const
{
    // Only leading spaces are dropped; a name of nothing but spaces leaves "-" and the number.
    qsizetype blanks = 0;
    while (blanks < wordName.size() && wordName.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return wordName.mid(blanks) + QLatin1Char('-') + numberText(number);
}

QString VoucherHeader::postingLabel() const
{
    // Unlike shortLabel, this keeps leading spaces and cuts the name, not the number, at 50 UTF-16
    // units.
    return wordName.left(50) + QStringLiteral(" - ") + numberText(number);
}

std::optional<qint64> optionalInt(const db::Recordset& rs, int row, const QString& field)
{
    // Testing for null first keeps a stored 0 distinct from no value.
    if (rs.isNull(row, field))
        return std::nullopt;
    return rs.toInt64(row, field);
}

VoucherHeader voucherHeaderFrom(const db::Recordset& rs, int row)
{
    VoucherHeader h;
    h.interId = rs.toInt64(row, QStringLiteral("fInterId"));
    h.year = optionalInt(rs, row, QStringLiteral("fYear"));
    h.period = optionalInt(rs, row, QStringLiteral("fPeriod"));
    h.key = optionalInt(rs, row, QStringLiteral("fKey"));
    h.number = optionalInt(rs, row, QStringLiteral("fNum"));
    h.status = rs.toInt(row, QStringLiteral("fStatus"));
    h.posted = rs.toInt(row, QStringLiteral("fPosted"));
    h.cancellation = rs.toInt(row, QStringLiteral("fCancellation"));
    h.wordName = rs.text(row, QStringLiteral("fWordName"));
    return h;
}

std::optional<VoucherHeader> lockVoucher(db::Connection& conn, qint64 interId)
{
    // Writing the row takes its lock on a server that locks rows; the
    // embedded store's write transaction already keeps every other writer
    // out.
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = fStatus WHERE fInterId = ?"), {interId});
    // Selecting after the update means the state returned cannot be changed by another writer
    // until the transaction ends. The left join still returns a voucher whose key row is missing.
    const db::Recordset rs = conn.query(QStringLiteral("SELECT %1 FROM tblVoucher v LEFT JOIN tblVoucherKey k "
                                                       "ON k.fItemId = v.fKey WHERE v.fInterId = ?")
                                            .arg(QLatin1String(kVoucherHeaderColumns)),
                                        {interId});
    if (rs.isEmpty())
        return std::nullopt;
    return voucherHeaderFrom(rs, 0);
}

} // namespace qz::database
