/*
 * Reads the identity of an account set and enables it for a start year and period. The form's
 * texts pass checkEnableInput first; enableSet converts them again but does not repeat the range
 * checks, so its callers must hand it checked input. startStock runs enableSet in a session of its
 * own, while a caller that already has a connection to the set can call enableSet directly. A
 * start year other than 0 in the settings marks a set as enabled, and it is written in one
 * transaction with the currency, the calendar and the accounts.
 */
#include "account-sets/enabling.h"

#include "database/calendar.h"
#include "database/systeminfo.h"
#include "platform/db/connection.h"
#include "platform/db/readonlyquery.h"
#include "platform/ui/messagebox.h"

namespace qz::accountsets {

namespace {

const QString& title()
{
    return state().gTitle;
}

// Text that is not a number gives 0, so " 3 " reads as 3 and "3a" as 0. Callers here ignore the
// answer and rely on that 0, which lies outside the ranges they accept.
bool readInt(const QString& text, int* out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    *out = ok ? v : 0;
    return ok;
}

// The custom starts must make one calendar year, or the periods would
// overlap or leave gaps.
void checkCustomStarts(const QVector<QDate>& starts)
{
    // An empty text means the starts are accepted. A refusal is thrown as a DbError so that it
    // reaches the user in the same way as a database failure.
    const QString refusal = database::checkPeriodStarts(starts);
    if (!refusal.isEmpty())
        throw db::DbError(db::kCommandFailed, refusal);
}

// Runs work on the account set the manager's connection string points at;
// an error is shown (warning icon, saying first when the set is damaged or
// no account set) after the connection has closed.
bool onAccountSet(QWidget* parent, const std::function<void(db::Connection&)>& work)
{
    return common::ScopedSession(session(), state().gConnectionString, title(), parent)
        .run(work, ui::Icon::Warning, [](db::Connection&, const db::DbError& e) { return accountSetErrorText(e); });
}

} // namespace

bool getStockInfo(QWidget* parent, StockInfo* info)
{
    // Filled inside the callback and copied to the caller only on success, so a failed read leaves
    // *info as it was.
    StockInfo out;
    const bool ok = onAccountSet(parent, [&](db::Connection& c) {
        namespace si = database::sysinfo;
        const QMap<int, QString> rs =
            database::readSettings(c, {si::kStartYear, si::kStartPeriod, si::kAccountSetName, si::kChartStandard});
        bool has51 = false;
        // Only settings present in the map are visited; a missing one keeps the default of
        // StockInfo.
        for (auto it = rs.cbegin(); it != rs.cend(); ++it) {
            const QString& value = it.value();
            int n = 0;
            readInt(value, &n);
            switch (it.key()) {
            // A start year that is 0 or unreadable leaves the set not enabled, in line with the
            // test in enableSet.
            case si::kStartYear: out.startYear = n; has51 = n != 0; break;
            case si::kStartPeriod: out.startPeriod = n; break;
            case si::kAccountSetName: out.name = value; break;
            // Numbers outside 1 to 3 become 0, which checkEnableInput refuses as no choice made.
            case si::kChartStandard: out.standard = (n >= 1 && n <= 3) ? n : 0; break;
            }
        }
        out.enabled = has51;
        // Item 1 is the base currency, the same row that enableSet replaces.
        const db::Recordset cur = c.query(QStringLiteral("SELECT fNumber, fName FROM tblCurrency WHERE fItemId = 1"));
        if (!cur.isEmpty()) {
            out.currencyCode = cur.text(0, QStringLiteral("fNumber"));
            out.currencyName = cur.text(0, QStringLiteral("fName"));
        }
    });
    if (ok)
        *info = out;
    return ok;
}

QStringList chartStandards()
{
    return {QStringLiteral("企业会计"), QStringLiteral("小企业会计"), QStringLiteral("新会计制度")};
}

bool checkEnableInput(QWidget* parent, const EnableInput& in, EnableField* focus)
{
    auto refuse = [&](const QString& message, EnableField field) {
        ui::warn(parent, title(), message);
        if (focus)
            *focus = field;
        return false;
    };
    // The checks run in a fixed order and the first failure ends them, so one message and one
    // field are reported at a time.
    if (in.standard < 1 || in.standard > 3)
        return refuse(QStringLiteral("请选择会计科目！"), EnableField::Chart);
    if (in.year.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入启用年份!"), EnableField::Year);
    if (in.period.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入启用期间!"), EnableField::Period);
    if (in.name.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入账套名称!"), EnableField::Name);
    if (in.currencyCode.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入记账本位币代码!"), EnableField::CurrencyCode);
    if (in.currencyName.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入记账本位币名称!"), EnableField::CurrencyName);
    // Blank fields were refused above, so a 0 here comes from text such as "abc" or a typed 0, and
    // the range checks catch both.
    int year = 0, period = 0;
    readInt(in.year, &year);
    readInt(in.period, &period);
    if (year < 1980 || year > 2100)
        return refuse(QStringLiteral("启用年份应在1980-2100之间"), EnableField::Year);
    if (period < 1 || period > 12)
        return refuse(QStringLiteral("启用期间应在1-12之间"), EnableField::Period);
    if (focus)
        *focus = EnableField::None;
    return true;
}

QVector<QDate> defaultCustomStarts(int year, int periods)
{
    return database::naturalStarts(year, periods);
}

QVector<PeriodRow> calendarRows(int startYear, bool custom, const QVector<QDate>& starts)
{
    // The last year is inclusive, hence the minus 1: three enabled years from 2024 would end with
    // 2026. starts is ignored unless custom is set.
    return database::calendarRows(custom ? starts : database::naturalStarts(startYear), startYear,
                                  startYear + database::calendar::kEnabledYears - 1);
}

bool startStock(QWidget* parent, const EnableInput& in)
{
    return onAccountSet(parent, [&](db::Connection& c) { enableSet(c, in); });
}

void enableSet(db::Connection& c, const EnableInput& in)
{
    int year = 0, period = 0;
    readInt(in.year, &year);
    readInt(in.period, &period);
    // Checked before the transaction opens, so bad starts are refused before anything has been
    // written.
    if (in.customCalendar)
        checkCustomStarts(in.customStarts);
    const int periods = in.customCalendar ? int(in.customStarts.size()) : 12;

    db::Transaction t(c);
    namespace si = database::sysinfo;
    // Tested inside the transaction that writes the year. A missing setting reads as an empty text
    // and so as 0, meaning not yet enabled.
    if (database::settingNumber(database::readSetting(c, si::kStartYear).value_or(QString())) != 0)
        throw db::DbError(db::kCommandFailed, QStringLiteral("账套已经启用,不能再次启用!"));

    const QString name = in.name.trimmed();
    // The current period begins as the start period, for finance and logistics alike: year 2024
    // and period 3 put 2024 into four of these rows and 3 into four others.
    QVector<database::SettingRow> settings = {
        {si::kStartYear, QStringLiteral("账套启用年份"), QString::number(year)},
        {si::kStartPeriod, QStringLiteral("账套启用期间"), QString::number(period)},
        {si::kPeriodsPerYear, QStringLiteral("期间数"), QString::number(periods)},
        {si::kCurrentYear, QStringLiteral("当前年份"), QString::number(year)},
        {si::kCurrentPeriod, QStringLiteral("当前期间"), QString::number(period)},
        // The inventory side starts in the same period.
        {si::kLogisticsStartYear, QStringLiteral("物流启用年份"), QString::number(year)},
        {si::kLogisticsStartPeriod, QStringLiteral("物流启用期间"), QString::number(period)},
        {si::kLogisticsCurrentYear, QStringLiteral("物流当前年份"), QString::number(year)},
        {si::kLogisticsCurrentPeriod, QStringLiteral("物流当前期间"), QString::number(period)},
        {si::kAccountSetName, QStringLiteral("账套名称"), name},
        {si::kChartStandard, QStringLiteral("会计制度"), QString::number(in.standard)},
    };
    // The option is stored by its presence: switched off, the row is deleted and not written as 0,
    // so a value that came with the set cannot survive.
    if (in.numberPerYear)
        settings.append({si::kVoucherNumberPerYear, QStringLiteral("按年取凭证号"), QStringLiteral("1")});
    else
        database::deleteSettings(c, {si::kVoucherNumberPerYear});
    database::writeSettings(c, settings);

    // Removed and inserted anew, so whatever currency the set held as item 1 is replaced in full.
    // The exchange rate is one whole unit, as the base currency is measured against itself.
    c.execute(QStringLiteral("DELETE FROM tblCurrency WHERE fItemId = 1"));
    c.execute(QStringLiteral("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, "
                             "fIsLock, fOperator) VALUES (1, ?, ?, ?, 2, 0, 0, '*')"),
              {in.currencyCode.trimmed(), in.currencyName.trimmed(), QVariant::fromValue(qz::Decimal::fromUnits(qz::Decimal::kUnit))});

    database::writeCalendar(c, database::calendar::kFinance, calendarRows(year, in.customCalendar, in.customStarts));

    // 1 and 2 are passed on as they are, and any other value becomes 3.
    c.call(QStringLiteral("sp_WQ_importStandardAccount"), {qlonglong(in.standard == 1 ? 1 : in.standard == 2 ? 2 : 3)});
    // If anything above throws, this is not reached and settings, currency, calendar and accounts
    // are all undone together. The report role is made after it, outside the transaction.
    t.commit();
    // The set's report role, made or brought up to date for the tables the
    // set has now.
    db::ensureReportRole(c);
}

} // namespace qz::accountsets
