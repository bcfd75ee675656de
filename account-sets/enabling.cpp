#include "account-sets/enabling.h"

#include "database/systeminfo.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

namespace qz::accountsets {

namespace {

const QString& title()
{
    return state().gTitle;
}

bool readInt(const QString& text, int* out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    *out = ok ? v : 0;
    return ok;
}

// The custom starts must run forward within one year, or the periods would
// overlap or leave gaps.
void checkCustomStarts(const QVector<QDate>& starts)
{
    if (starts.size() != 12 && starts.size() != 13)
        throw db::DbError(db::kCommandFailed, QStringLiteral("会计期间数应为12或13!"));
    for (int k = 0; k < starts.size(); ++k) {
        if (!starts[k].isValid())
            throw db::DbError(db::kCommandFailed, QStringLiteral("第%1期的开始日期不是有效日期!").arg(k + 1));
        if (k > 0 && starts[k] <= starts[k - 1])
            throw db::DbError(db::kCommandFailed, QStringLiteral("第%1期的开始日期应晚于上一期的开始日期!").arg(k + 1));
    }
    if (starts.back() >= starts.front().addYears(1))
        throw db::DbError(db::kCommandFailed, QStringLiteral("各期间的开始日期应在一年之内!"));
}

} // namespace

bool getStockInfo(QWidget* parent, StockInfo* info)
{
    if (!openDB(parent))
        return false;
    try {
        auto& c = session().conn();
        StockInfo out;
        namespace si = database::sysinfo;
        const QMap<int, QString> rs =
            database::readSettings(c, {si::kStartYear, si::kStartPeriod, si::kAccountSetName, si::kChartStandard});
        bool has51 = false;
        for (auto it = rs.cbegin(); it != rs.cend(); ++it) {
            const QString& value = it.value();
            int n = 0;
            readInt(value, &n);
            switch (it.key()) {
            case si::kStartYear: out.startYear = n; has51 = n != 0; break;
            case si::kStartPeriod: out.startPeriod = n; break;
            case si::kAccountSetName: out.name = value; break;
            case si::kChartStandard: out.standard = (n >= 1 && n <= 3) ? n : 0; break;
            }
        }
        out.enabled = has51;
        const db::Recordset cur = c.query(QStringLiteral("SELECT fNumber, fName FROM tblCurrency WHERE fItemId = 1"));
        if (!cur.isEmpty()) {
            out.currencyCode = cur.text(0, QStringLiteral("fNumber"));
            out.currencyName = cur.text(0, QStringLiteral("fName"));
        }
        closeDB();
        *info = out;
        return true;
    } catch (const db::DbError& e) {
        closeDB();
        ui::warn(parent, title(), accountSetErrorText(e));
        return false;
    }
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
    QVector<QDate> out;
    for (int m = 1; m <= 12; ++m)
        out.append(QDate(year, m, 1));
    if (periods == 13)
        out.append(QDate(year, 12, 31));
    return out;
}

QVector<PeriodRow> calendarRows(int startYear, bool custom, const QVector<QDate>& starts)
{
    QVector<PeriodRow> rows;
    for (int i = 0; i <= 50; ++i) {
        const int y = startYear + i;
        if (!custom) {
            for (int p = 1; p <= 12; ++p)
                rows.append({y, p, QDate(y, p, 1), QDate(y, p, 1).addMonths(1)});
            continue;
        }
        const int n = int(starts.size());
        for (int k = 0; k < n; ++k) {
            const QDate from = starts[k].addYears(i);
            const QDate to = k + 1 < n ? starts[k + 1].addYears(i) : starts[0].addYears(i + 1);
            rows.append({y, k + 1, from, to});
        }
    }
    return rows;
}

bool startStock(QWidget* parent, const EnableInput& in)
{
    if (!openDB(parent))
        return false;
    try {
        auto& c = session().conn();
        int year = 0, period = 0;
        readInt(in.year, &year);
        readInt(in.period, &period);
        if (in.customCalendar)
            checkCustomStarts(in.customStarts);
        const int periods = in.customCalendar ? int(in.customStarts.size()) : 12;

        db::Transaction t(c);
        namespace si = database::sysinfo;
        if (database::settingNumber(database::readSetting(c, si::kStartYear).value_or(QString())) != 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("账套已经启用,不能再次启用!"));

        const QString name = in.name.trimmed();
        QVector<database::SettingRow> settings = {
            {si::kStartYear, QStringLiteral("账套启用年份"), QString::number(year)},
            {si::kStartPeriod, QStringLiteral("账套启用期间"), QString::number(period)},
            {si::kPeriodsPerYear, QStringLiteral("期间数"), QString::number(periods)},
            {si::kCurrentYear, QStringLiteral("当前年份"), QString::number(year)},
            {si::kCurrentPeriod, QStringLiteral("当前期间"), QString::number(period)},
            {si::kAccountSetName, QStringLiteral("账套名称"), name},
            {si::kChartStandard, QStringLiteral("会计制度"), QString::number(in.standard)},
        };
        if (in.numberPerYear)
            settings.append({si::kVoucherNumberPerYear, QStringLiteral("按年取凭证号"), QStringLiteral("1")});
        else
            database::deleteSettings(c, {si::kVoucherNumberPerYear});
        database::writeSettings(c, settings);

        c.execute(QStringLiteral("DELETE FROM tblCurrency WHERE fItemId = 1"));
        c.execute(QStringLiteral("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, "
                                 "fIsLock, fOperator) VALUES (1, ?, ?, ?, 2, 0, 0, '*')"),
                  {in.currencyCode.trimmed(), in.currencyName.trimmed(), QVariant::fromValue(qz::Decimal::fromUnits(qz::Decimal::kUnit))});

        c.execute(QStringLiteral("DELETE FROM tblPeriod WHERE fTypeId = 1"));
        QVector<QVariantList> rows;
        for (const auto& p : calendarRows(year, in.customCalendar, in.customStarts))
            rows.append({1, p.year, p.period, p.start, p.end});
        c.executeBatch(QStringLiteral("INSERT INTO tblPeriod (fTypeId, fYear, fPeriod, fStartDate, fEndDate) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       rows);

        c.call(QStringLiteral("sp_WQ_importStandardAccount"), {qlonglong(in.standard == 1 ? 1 : in.standard == 2 ? 2 : 3)});
        t.commit();
        closeDB();
        return true;
    } catch (const db::DbError& e) {
        closeDB();
        ui::warn(parent, title(), accountSetErrorText(e));
        return false;
    }
}

} // namespace qz::accountsets
