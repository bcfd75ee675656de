#include "mainwindow_support.h"

#include "database/systeminfo.h"

#include "platform/db/procedures.h"

namespace qz::finance::testing {

namespace {

class Recorder : public common::Component {
public:
    Recorder(RecordingComponents* owner, QString id) : owner_(owner) { call_.classId = std::move(id); }
    int init(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        call_.init = {a, b, c, d};
        return 0;
    }
    bool setProperty(const QString& name, const QString& value) override
    {
        call_.properties.insert(name, value);
        return true;
    }
    common::ComponentResult call(const QString& method, const QVariantList& args) override
    {
        call_.method = method;
        call_.args = args;
        owner_->calls.append(call_);
        common::ComponentResult r;
        r.known = true;
        if (auto f = owner_->behaviour.value(method))
            r.value = f();
        return r;
    }

private:
    RecordingComponents* owner_;
    RecordedCall call_;
};

} // namespace

QStringList allClassIds()
{
    namespace c = common::classid;
    return {c::kVoucher, c::kVoucherBasicInfo, c::kVoucherInit, c::kLedger,
            c::kBasicInfo, c::kUnit, c::kJCZL, c::kSelfReport};
}

RecordingComponents::RecordingComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (const QString& id : allClassIds()) {
        previous_.insert(id, reg.factory(id));
        reg.add(id, [this, id] { return std::make_unique<Recorder>(this, id); });
    }
}

RecordingComponents::~RecordingComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (auto it = previous_.cbegin(); it != previous_.cend(); ++it) {
        if (it.value())
            reg.add(it.key(), it.value());
        else
            reg.remove(it.key());
    }
}

NoComponents::NoComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (const QString& id : allClassIds()) {
        previous_.insert(id, reg.factory(id));
        reg.remove(id);
    }
}

NoComponents::~NoComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (auto it = previous_.cbegin(); it != previous_.cend(); ++it)
        if (it.value())
            reg.add(it.key(), it.value());
}

void login(const QString& connectionString, int userId)
{
    auto& a = app();
    a = FinanceApp();
    a.connectionString = connectionString;
    a.savedConnectionString = connectionString;
    a.loginOk = true;
    db::Connection c;
    c.open(connectionString);
    const db::Recordset u = c.query(QStringLiteral("SELECT * FROM tblUser WHERE fUserId = ?"), {userId});
    a.ctx.userId = QString::number(userId);
    a.ctx.userName = u.text(0, "fUserName");
    a.ctx.userType = short(u.toInt(0, "fUserType"));
    namespace si = database::sysinfo;
    const QMap<int, QString> info =
        database::readSettings(c, {si::kAccountSetName, si::kInitFinished, si::kStartYear, si::kStartPeriod,
                                   si::kCurrentYear, si::kCurrentPeriod, si::kPeriodsPerYear});
    a.ctx.accountSetName = info.value(si::kAccountSetName);
    a.ctx.initFinished = database::settingNumber(info.value(si::kInitFinished));
    a.ctx.startYear = database::settingNumber(info.value(si::kStartYear));
    a.ctx.startPeriod = database::settingNumber(info.value(si::kStartPeriod));
    a.ctx.currentYear = database::settingNumber(info.value(si::kCurrentYear));
    a.ctx.currentPeriod = database::settingNumber(info.value(si::kCurrentPeriod));
    a.ctx.periodsPerYear = database::settingNumber(info.value(si::kPeriodsPerYear));
    a.ctx.appPath = QStringLiteral("/opt/qz");
}

void exec(const QString& connectionString, const QString& sql, const QVariantList& params)
{
    db::Connection c;
    c.open(connectionString);
    c.execute(sql, params);
}

void ensureUnCloseProcedure()
{
    auto& reg = db::ProcedureRegistry::global();
    if (reg.find(QStringLiteral("sp_WQ_CWUnCloseStock")))
        return;
    db::ProcSignature sig;
    sig.name = QStringLiteral("sp_WQ_CWUnCloseStock");
    sig.params = {db::ProcParam{QStringLiteral("@strMessage"), true}};
    sig.hasReturn = true;
    reg.add(sig, [](db::Connection& c, const QVariantList&) {
        namespace si = database::sysinfo;
        auto code = [&c](int type) { return int(database::readSettingNumber(c, type).value_or(0)); };
        db::ProcResult r;
        r.returnValue = 0;
        const int year = code(si::kCurrentYear), period = code(si::kCurrentPeriod);
        QString text;
        if (code(si::kInitFinished) == 0) {
            text = QStringLiteral("当前系统未结束初始化,不能反结账");
        } else if (year == code(si::kStartYear) && period == code(si::kStartPeriod)) {
            text = QStringLiteral("当前期间是账套启用期间,不能反结账");
        } else {
            const int periods = code(si::kPeriodsPerYear) > 0 ? code(si::kPeriodsPerYear) : 12;
            const int newYear = period == 1 ? year - 1 : year;
            const int newPeriod = period == 1 ? periods : period - 1;
            // The procedure moves the two codes in place.
            c.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = ?"),
                      {QString::number(newYear), si::kCurrentYear});
            c.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = ?"),
                      {QString::number(newPeriod), si::kCurrentPeriod});
            text = QStringLiteral("反结账成功");
            r.returnValue = 1;
        }
        r.setOutput(QStringLiteral("@strMessage"), text);
        return r;
    });
}

} // namespace qz::finance::testing
