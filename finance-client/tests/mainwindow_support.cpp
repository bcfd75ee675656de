#include "mainwindow_support.h"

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
    const db::Recordset info = c.query(QStringLiteral("SELECT fTypeId, fValue FROM tblSystemInfo"));
    for (int r = 0; r < info.count(); ++r) {
        const short v = short(info.text(r, "fValue").toInt());
        switch (info.toInt(r, "fTypeId")) {
        case 15: a.ctx.accountSetName = info.text(r, "fValue"); break;
        case 50: a.ctx.initFinished = v; break;
        case 51: a.ctx.startYear = v; break;
        case 52: a.ctx.startPeriod = v; break;
        case 53: a.ctx.currentYear = v; break;
        case 54: a.ctx.currentPeriod = v; break;
        case 55: a.ctx.periodsPerYear = v; break;
        default: break;
        }
    }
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
        auto code = [&c](int type) {
            const db::Recordset rs = c.query(QStringLiteral("SELECT fValue FROM tblSystemInfo WHERE fTypeId = ?"), {type});
            return rs.isEmpty() ? 0 : rs.text(0, "fValue").toInt();
        };
        db::ProcResult r;
        r.returnValue = 0;
        const int year = code(53), period = code(54);
        QString text;
        if (code(50) == 0) {
            text = QStringLiteral("当前系统未结束初始化,不能反结账");
        } else if (year == code(51) && period == code(52)) {
            text = QStringLiteral("当前期间是账套启用期间,不能反结账");
        } else {
            const int periods = code(55) > 0 ? code(55) : 12;
            const int newYear = period == 1 ? year - 1 : year;
            const int newPeriod = period == 1 ? periods : period - 1;
            c.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = 53"), {QString::number(newYear)});
            c.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = 54"), {QString::number(newPeriod)});
            text = QStringLiteral("反结账成功");
            r.returnValue = 1;
        }
        r.setOutput(QStringLiteral("@strMessage"), text);
        return r;
    });
}

} // namespace qz::finance::testing
