/*
 * Reads voucher headers and the finance period settings into plain structs and builds the voucher
 * labels from them. Both header readers end in headerOf, which works by column position: one looks
 * the positions up by name first, the other takes them as fixed. lockVoucher writes the row before
 * reading it, so the header it returns stays current until the caller's transaction ends.
 */
#include "database/procedures/vouchers/voucherstate.h"

#include "database/systeminfo.h"

#include <array>

namespace qz::database {

namespace {

// A missing number gives an empty text, so a label then ends in its dash.
QString numberText(const std::optional<qint64>& n)
{
    return n ? QString::number(*n) : QString();
}

} // namespace

bool FinancePeriodSettings::beforeCurrent(std::optional<qint64> year, std::optional<qint64> period) const
{
    if (!year || !currentYear)
        return false;
    // Different years decide alone: period 12 of 2023 lies before period 1 of 2024, although 12 is
    // the larger period.
    if (*year != *currentYear)
        return *year < *currentYear;
    return period && currentPeriod && *period < *currentPeriod;
}

FinancePeriodSettings readFinancePeriodSettings(db::Connection& conn)
{
    using namespace sysinfo;
    const QMap<int, QString> v =
        readSettings(conn, {kInitFinished, kStartYear, kStartPeriod, kCurrentYear, kCurrentPeriod, kPeriodsPerYear});
    // A missing row must stay nullopt; settingNumber would turn it into a plain number that
    // beforeCurrent then compares as a real year or period.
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
    // Only plain leading spaces are skipped; a name of nothing but spaces leaves "-5" for number
    // 5.
    qsizetype blanks = 0;
    while (blanks < wordName.size() && wordName.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return wordName.mid(blanks) + QLatin1Char('-') + numberText(number);
}

QString VoucherHeader::postingLabel() const
{
    return wordName.left(50) + QStringLiteral(" - ") + numberText(number);
}

std::optional<qint64> optionalInt(const db::Recordset& rs, int row, const QString& field)
{
    if (rs.isNull(row, field))
        return std::nullopt;
    return rs.toInt64(row, field);
}

namespace {

// The header from the columns at `at` (in the order of kVoucherHeaderColumns).
VoucherHeader headerOf(const db::Recordset& rs, int row, const std::array<int, 9>& at)
{
    // Keeps NULL apart from 0 for year, period, word and number; the flags go through `number`
    // below, which makes no such distinction.
    auto whole = [&](int i) -> std::optional<qint64> {
        const QVariant v = rs.value(row, at[i]);
        if (v.isNull())
            return std::nullopt;
        return db::Recordset::toInt64(v);
    };
    auto number = [&](int i) { return int(db::Recordset::toInt64(rs.value(row, at[i]))); };
    VoucherHeader h;
    h.interId = db::Recordset::toInt64(rs.value(row, at[0]));
    h.year = whole(1);
    h.period = whole(2);
    h.key = whole(3);
    h.number = whole(4);
    h.status = number(5);
    h.posted = number(6);
    h.cancellation = number(7);
    h.wordName = db::Recordset::toText(rs.value(row, at[8]));
    return h;
}

} // namespace

VoucherHeader voucherHeaderFrom(const db::Recordset& rs, int row)
{
    // The order must match the indexes headerOf uses, 0 for the id up to 8 for the word's name.
    static const QStringList names{QStringLiteral("fInterId"), QStringLiteral("fYear"),    QStringLiteral("fPeriod"),
                                   QStringLiteral("fKey"),     QStringLiteral("fNum"),     QStringLiteral("fStatus"),
                                   QStringLiteral("fPosted"),  QStringLiteral("fCancellation"),
                                   QStringLiteral("fWordName")};
    std::array<int, 9> at{};
    for (int i = 0; i < 9; ++i) {
        at[i] = rs.indexOf(names[i]);
        if (at[i] < 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("记录集中没有字段 %1").arg(names[i]));
    }
    return headerOf(rs, row, at);
}

VoucherHeader voucherHeaderAt(const db::Recordset& rs, int row)
{
    // Nothing checks the names here: a select list in another order would fill the wrong fields
    // without an error.
    return headerOf(rs, row, {0, 1, 2, 3, 4, 5, 6, 7, 8});
}

std::optional<VoucherHeader> lockVoucher(db::Connection& conn, qint64 interId)
{
    // Writing the row takes its lock on a server that locks rows; the
    // embedded store's write transaction already keeps every other writer
    // out.
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = fStatus WHERE fInterId = ?"), {interId});
    // The left join keeps a voucher whose word row is gone. An unknown id updates no row above and
    // comes back empty here.
    const db::Recordset rs = conn.query(QStringLiteral("SELECT %1 FROM tblVoucher v LEFT JOIN tblVoucherKey k "
                                                       "ON k.fItemId = v.fKey WHERE v.fInterId = ?")
                                            .arg(QLatin1String(kVoucherHeaderColumns)),
                                        {interId});
    if (rs.isEmpty())
        return std::nullopt;
    return voucherHeaderFrom(rs, 0);
}

} // namespace qz::database
