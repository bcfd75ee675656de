/*
 * Loads and saves the values of the system-parameters window, each in one session. The load fills
 * the caller's structure step by step, while the save replaces the company card and the options in
 * a single transaction, so they change together or not at all. The profit accounts are saved by
 * id; their numbers are looked up for display only.
 */
#include "finance-client/systemsetup.h"

#include "database/systeminfo.h"
#include "finance-client/app.h"

namespace qz::finance {

namespace si = database::sysinfo;

namespace {

AccountChoice accountChoice(db::Connection& c, int code)
{
    // The setting's value looked up in the chart by id (a left join: the
    // value is kept even when no account has that id). A value that is no
    // whole number finds no account.
    AccountChoice a;
    const std::optional<QString> value = database::readSetting(c, code);
    if (!value)
        return a;
    a.itemId = *value;
    bool ok = false;
    // The blanks are dropped for the lookup only; itemId keeps the stored text as it is.
    const qlonglong id = value->trimmed().toLongLong(&ok);
    if (ok) {
        const db::Recordset rs = c.query(QStringLiteral("SELECT fNumber FROM tblAccount WHERE fItemId = ?"), {id});
        if (!rs.isEmpty())
            a.number = rs.text(0, "fNumber");
    }
    return a;
}

} // namespace

bool loadSystemSetup(QWidget* parent, int periodType, SystemSetupData& data)
{
    return openSession(parent).run([&](db::Connection& c) {
        data.years = database::calendarYears(c, periodType);
        // The years ascend, so the first is the lowest; a calendar without years has no first one
        // and leaves the periods empty.
        if (!data.years.isEmpty())
            data.periods = database::calendarPeriods(c, periodType, data.years.first());

        const db::Recordset card = c.query(
            QStringLiteral("SELECT fOrgName, fAddress, fPhone, fLinker, fPost, fEmail FROM tblStockInfo LIMIT 1"));
        // The texts are appended, so data must come in with an empty company list. Their order
        // must match the insert in saveSystemSetup, which binds them by position.
        if (!card.isEmpty())
            for (const char* f : {"fOrgName", "fAddress", "fPhone", "fLinker", "fPost", "fEmail"})
                data.company << card.text(0, f);

        const db::Recordset cur =
            c.query(QStringLiteral("SELECT fNumber, fName FROM tblCurrency WHERE fItemId = 1"));
        if (!cur.isEmpty()) {
            data.currencyFound = true;
            data.currencyNumber = cur.text(0, "fNumber");
            data.currencyName = cur.text(0, "fName");
        }

        data.codes = database::readSettings(
            c, {si::kVoucherNumberPerYear, si::kStartYear, si::kStartPeriod, si::kCurrentYear, si::kCurrentPeriod,
                si::kNewVoucherToday, si::kSaveNew, si::kQuantityDecimals, si::kPriceDecimals,
                si::kRefillVoucherNumbers, si::kManualVoucherNumber});
        data.profit = accountChoice(c, si::kProfitAccount);
        data.distribution = accountChoice(c, si::kProfitDistributionAccount);
    });
}

bool saveSystemSetup(QWidget* parent, const SystemSetupSave& v)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    auto account = [](const QString& id) { return id.isEmpty() ? QStringLiteral("0") : id; };
    QVariantList card;
    // The insert has six placeholders, so six values are bound whatever the list's length: a list
    // of four texts is filled up with two null ones, and entries past the sixth are ignored.
    for (int i = 0; i < kCompanyFields; ++i)
        card << (i < v.company.size() ? v.company.at(i).trimmed() : QString());
    return openSession(parent).run([&](db::Connection& c) {
        db::Transaction t(c);
        // The card is replaced rather than updated, which also covers a set that has none yet. If
        // the insert fails, the transaction brings the old card back.
        c.execute(QStringLiteral("DELETE FROM tblStockInfo"));
        c.execute(QStringLiteral("INSERT INTO tblStockInfo (fOrgName, fAddress, fPhone, fLinker, fPost, fEmail) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  card);
        database::writeSettings(
            c, {{si::kVoucherNumberPerYear, QStringLiteral("按年生成凭证号"), flag(v.perYear)},
                {si::kNewVoucherToday, QStringLiteral("新增凭证时取系统日期"), flag(v.newVoucherToday)},
                {si::kSaveNew, QStringLiteral("保存凭证后立即新增"), flag(v.saveNew)},
                {si::kQuantityDecimals, QStringLiteral("数量小数点位数"), v.quantityDecimals},
                {si::kPriceDecimals, QStringLiteral("单价小数点位数"), v.priceDecimals},
                {si::kRefillVoucherNumbers, QStringLiteral("凭证断号自动填补"), flag(v.refillNumbers)},
                {si::kManualVoucherNumber, QStringLiteral("手工修改凭证号"), flag(v.manualNumber)},
                {si::kProfitAccount, QStringLiteral("本年利润科目"), account(v.profitId)},
                {si::kProfitDistributionAccount, QStringLiteral("利润分配科目"), account(v.distributionId)}});
        t.commit();
    });
}

bool validPriceDecimals(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // toInt accepts a leading plus, so "+3" needs its own test. "-1" and "7" fail the range, an
    // empty text fails the conversion, and " 6 " passes.
    return ok && n >= 0 && n <= 6 && !text.trimmed().startsWith(QLatin1Char('+'));
}

} // namespace qz::finance
