/*
 * Prepares the main window's surroundings for tests: which components are registered, who is
 * logged in and what the account set holds. RecordingComponents replaces each component factory by
 * a class that notes its calls in the owner's list and returns a scripted answer; NoComponents
 * empties the same registry entries, and RealVoucherLibraryTest puts the real voucher library on a
 * temporary account set. All three save what the global registry held and restore it at the end,
 * so when they are nested they must end in reverse order. The helpers login, exec and
 * ensureUnCloseProcedure fill app(), the database and the procedure registry directly, without any
 * window.
 */
#include "mainwindow_support.h"

#include "components/voucher/entryclasses.h"
#include "database/systeminfo.h"

#include "common/basicinfoentry.h"
#include "common/ledgerentry.h"
#include "common/selfreportentry.h"
#include "common/voucherentry.h"
#include "platform/db/procedures.h"

namespace qz::finance::testing {

namespace {

namespace ev = entry::voucher;
namespace eb = entry::basicinfo;
namespace el = entry::ledger;
namespace es = entry::selfreport;

// What every recording class shares: the call it records and the owner's
// scripted answers.
class Recording {
public:
    // The owner is held as a plain pointer and must outlive the component. The class id is set
    // once and goes with each call recorded later.
    Recording(RecordingComponents* owner, const char* classId) : owner_(owner) { call_.classId = classId; }

protected:
    // Keeps the arguments without adding to the owner's list, so an init becomes visible only
    // through the next recorded call. The result is 0 whatever a script says.
    int init4(const QString& a, const QString& b, const QString& c, const QString& d)
    {
        call_.init = {a, b, c, d};
        return 0;
    }
    // For interfaces whose init takes three strings. The first place stays empty, so init has four
    // entries for each class and a given argument is found at the same index.
    int init3(const QString& b, const QString& c, const QString& d) { return init4(QString(), b, c, d); }
    // Properties gather in the pending call and are copied into each call recorded from then on.
    void put(const QString& name, const QString& value) { call_.properties.insert(name, value); }
    // Appends a copy of the pending call, so the init strings and properties are repeated with
    // every later call of the same object. The answer is looked up by method name alone: a script
    // for "mainInterface" serves BasicInfo, Unit and JCZL alike.
    int record(const char* method, const QVariantList& args = {})
    {
        call_.method = QString::fromUtf8(method);
        call_.args = args;
        // Appended before the script runs, so the script already finds this call at the end of the
        // list.
        owner_->calls.append(call_);
        // value() gives an empty function for a method without a script, and the result is then 0.
        if (auto f = owner_->behaviour.value(call_.method))
            return f();
        return 0;
    }
    // A filter is recorded by its size, not its content: an empty one becomes an empty string, one
    // with three entries the number 3.
    static QVariant filter(const eb::ItemFilter& f) { return f.isEmpty() ? QVariant(QString()) : QVariant(int(f.size())); }

private:
    RecordingComponents* owner_;
    // The pending call, filled by init and properties and completed by record.
    RecordedCall call_;
};

// The interface is the public base and Recording a private one, so the program sees nothing but
// the interface. Each method passes its own name as text; that text is what scripts and
// expectations must use.
class Voucher : public ev::clsVoucher, Recording {
public:
    explicit Voucher(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& a, const QString& b, const QString& c, const QString& d) override { return init4(a, b, c, d); }
    int voucherFun(const QString& k1, const QString& k2) override { return record("voucherFun", {k1, k2}); }
    int voucherFindFun(const QString& k1, const QString& k2) override { return record("voucherFindFun", {k1, k2}); }
    int voucherPostFun(const QString& k1, const QString& k2) override { return record("voucherPostFun", {k1, k2}); }
    int ZWcloseStockFun(const QString& k1, const QString& k2) override { return record("ZWcloseStockFun", {k1, k2}); }
    int ZWPeriodUpdateRatefun(const QString& k1, const QString& k2) override
    {
        return record("ZWPeriodUpdateRatefun", {k1, k2});
    }
    int ZWPeriodCloseSYFun(const QString& k1, const QString& k2) override { return record("ZWPeriodCloseSYFun", {k1, k2}); }
    int voucherTemplateFun(const QString& k) override { return record("voucherTemplateFun", {k}); }
    int MSVoucherMain(const QString& k) override { return record("MSVoucherMain", {k}); }
    int getVoucherInfo(qint32 id) override { return record("getVoucherInfo", {id}); }
    int ZWunUncloseStockFun(const QString& k1, const QString& k2) override
    {
        return record("ZWunUncloseStockFun", {k1, k2});
    }
    int autoVoucherManage(const QString& k) override { return record("autoVoucherManage", {k}); }
};

// Takes the place of the voucher library's basic data class, which is registered under another id
// than the general BasicInfo below. The three getters return empty strings, as if nothing had been
// picked.
class VoucherBasicInfo : public ev::clsBasicInfo, Recording {
public:
    explicit VoucherBasicInfo(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& a, const QString& b, const QString& c, const QString& d) override { return init4(a, b, c, d); }
    int kmFun(const QString& k1, const QString& k2, const QString& value, short call) override
    {
        // The short is widened to int so that expectations can compare with a plain number.
        return record("kmFun", {k1, k2, value, int(call)});
    }
    int voucherKeyFun(const QString& k) override { return record("voucherKeyFun", {k}); }
    int moneyRateFun(const QString& k) override { return record("moneyRateFun", {k}); }
    int kmShowFun(const QString& k1, const QString& k2) override { return record("kmShowFun", {k1, k2}); }
    int moneyRateShowFun(const QString& k) override { return record("moneyRateShowFun", {k}); }
    int voucherKeyShowFun(const QString& k) override { return record("voucherKeyShowFun", {k}); }
    int expFun(const QString& k) override { return record("expFun", {k}); }
    QString FNumber() const override { return {}; }
    QString fName() const override { return {}; }
    QString fItemId() const override { return {}; }
};

// Here two methods return bool, so the scripted number is turned into one.
class VoucherInit : public ev::clsInit, Recording {
public:
    explicit VoucherInit(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& a, const QString& b, const QString& c, const QString& d) override { return init4(a, b, c, d); }
    int KMInitFun(const QString& k) override { return record("KMInitFun", {k}); }
    int moneyRateInitFun(const QString& k) override { return record("moneyRateInitFun", {k}); }
    // Without a script record returns 0 and this answers false; a test that needs success must
    // script a value other than 0.
    bool cwInit() override { return record("cwInit") != 0; }
    bool cwUnInit() override { return record("cwUnInit") != 0; }
};

// The reports share one signature, so a menu command linked to the wrong report shows only in the
// recorded method name.
class Ledger : public el::clsQZERPZB, Recording {
public:
    explicit Ledger(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& a, const QString& b, const QString& c, const QString& d) override { return init4(a, b, c, d); }
    int report1(const QString& k) override { return record("report1", {k}); }
    int report2(const QString& k) override { return record("report2", {k}); }
    int report8(const QString& k) override { return record("report8", {k}); }
    int report10(const QString& k) override { return record("report10", {k}); }
    int report4(const QString& k) override { return record("report4", {k}); }
    int report5(const QString& k) override { return record("report5", {k}); }
    int report6(const QString& k) override { return record("report6", {k}); }
    int report3(const QString& k) override { return record("report3", {k}); }
    int voucherSum(const QString& k) override { return record("voucherSum", {k}); }
    int sxBalance(const QString& k) override { return record("sxBalance", {k}); }
    int hsxmBal(const QString& k) override { return record("hsxmBal", {k}); }
    int hsxmDetail(const QString& k) override { return record("hsxmDetail", {k}); }
    int adjustRateHistory(const QString& k) override { return record("adjustRateHistory", {k}); }
};

// Uses the init with three strings, so these are found from index 1 on.
class BasicInfo : public eb::clsBasicInfo, Recording {
public:
    explicit BasicInfo(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& b, const QString& c, const QString& d) override { return init3(b, c, d); }
    int mainInterface(short itemClass, const QString& field, const QString& value, const QString& conn, short isReturn,
                      const QString& key, const eb::ItemFilter& number, const eb::ItemFilter& sql) override
    {
        // Both filters stand at the end, at index 6 and 7, as an empty string or a number of
        // entries.
        return record("mainInterface",
                      {int(itemClass), field, value, conn, int(isReturn), key, filter(number), filter(sql)});
    }
    QString fNumber() const override { return {}; }
    QString fItemId() const override { return {}; }
    QString fName() const override { return {}; }
    short fitemClassId() const override { return 0; }
    QString fItemName() const override { return {}; }
    QString fTableName() const override { return {}; }
};

// The connection reaches this class through a setter instead of an argument of mainInterface.
class Unit : public eb::clsUnit, Recording {
public:
    explicit Unit(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& b, const QString& c, const QString& d) override { return init3(b, c, d); }
    // Not a call of its own: the value shows under DBConnection in the calls recorded afterwards,
    // so it must be set before mainInterface to be seen there.
    void setDBConnection(const QString& v) override { put(QStringLiteral("DBConnection"), v); }
    int mainInterface(short isReturn, qint32 parent, const QString& key) override
    {
        return record("mainInterface", {int(isReturn), parent, key});
    }
    QString fNumber() const override { return {}; }
    QString fItemId() const override { return {}; }
    QString fName() const override { return {}; }
};

// Has two entry points with a different order of arguments: the connection string is at index 0
// for mainInterface and at index 2 for mainSingleInterface.
class JCZL : public eb::clsJCZL, Recording {
public:
    explicit JCZL(RecordingComponents* o) : Recording(o, kClassId) {}
    int init(const QString& b, const QString& c, const QString& d) override { return init3(b, c, d); }
    int mainInterface(const QString& conn, const QString& key) override { return record("mainInterface", {conn, key}); }
    int mainSingleInterface(short isReturn, short type, const QString& conn, const QString& key) override
    {
        return record("mainSingleInterface", {int(isReturn), int(type), conn, key});
    }
    QString fNumber() const override { return {}; }
    QString fItemId() const override { return {}; }
    QString fName() const override { return {}; }
};

// editForm can be recorded without init; the init list of that call is then whatever it was at
// construction.
class SelfReport : public es::clsSelfReport, Recording {
public:
    explicit SelfReport(RecordingComponents* o) : Recording(o, kClassId) {}
    int editForm(int type, int show) override { return record("editForm", {type, show}); }
    int init(const QString& a, const QString& b, const QString& c, const QString& d) override { return init4(a, b, c, d); }
    int cwSelfReport(const QString& k) override { return record("cwSelfReport", {k}); }
    int cwSelfReportExe(const QString& k, qint32 id) override { return record("cwSelfReportExe", {k, id}); }
};

// Registers a factory that builds a new Impl on each request, so init strings and properties never
// pass from one component to the next. The lambda holds the owner as a plain pointer, which is why
// the destructor has to take the factories out again.
template <class Interface, class Impl>
void add(RecordingComponents* owner)
{
    entry::registerClass<Interface>([owner] { return std::make_unique<Impl>(owner); });
}

} // namespace

// The ids that RecordingComponents and NoComponents save and restore. A class registered by the
// constructor below must be in this list, or its factory would stay behind with a pointer to a
// destroyed owner.
QStringList allClassIds()
{
    namespace c = common::classid;
    return {c::kVoucher, c::kVoucherBasicInfo, c::kVoucherInit, c::kLedger,
            c::kBasicInfo, c::kUnit, c::kJCZL, c::kSelfReport};
}

// Saves factory and window query of each id first, then registers the recording classes in their
// place.
RecordingComponents::RecordingComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (const QString& id : allClassIds()) {
        // An id that is not registered is saved too, with an empty factory, so that the destructor
        // knows to remove it.
        previous_.insert(id, reg.factory(id));
        // The stand-ins have every window: each command reaches its method.
        previousQueries_.insert(id, entry::windowQuery(id));
        // An empty query removes whatever restriction a real library had set on which windows
        // exist.
        entry::setWindowQuery(id, {});
    }
    add<ev::clsVoucher, Voucher>(this);
    add<ev::clsBasicInfo, VoucherBasicInfo>(this);
    add<ev::clsInit, VoucherInit>(this);
    add<el::clsQZERPZB, Ledger>(this);
    add<eb::clsBasicInfo, BasicInfo>(this);
    add<eb::clsUnit, Unit>(this);
    add<eb::clsJCZL, JCZL>(this);
    add<es::clsSelfReport, SelfReport>(this);
}

// Must run before the owner's memory goes, because the registered factories point to it. Factories
// and queries return to what the constructor found.
RecordingComponents::~RecordingComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (auto it = previous_.cbegin(); it != previous_.cend(); ++it) {
        // Where nothing was registered before, the recording class is removed; adding the empty
        // function would leave an entry that cannot build anything.
        if (it.value())
            reg.add(it.key(), it.value());
        else
            reg.remove(it.key());
    }
    for (auto it = previousQueries_.cbegin(); it != previousQueries_.cend(); ++it)
        entry::setWindowQuery(it.key(), it.value());
}

// Creates an account set, logs its user 1 in and replaces the three voucher classes by the real
// library. The other component ids stay as they are.
void RealVoucherLibraryTest::SetUp()
{
    cs = fixture::createAccountSet(server);
    login(cs, 1);
    auto& reg = common::ComponentRegistry::global();
    namespace c = common::classid;
    // Has to come before registerEntryClasses, which takes over these ids.
    for (const QString& id : {QString(c::kVoucher), QString(c::kVoucherBasicInfo), QString(c::kVoucherInit)})
        previous_.insert(id, reg.factory(id));
    voucher::registerEntryClasses();
}

// Puts the saved voucher factories back, or removes an id that had none, so that later tests do
// not meet the real library by chance.
void RealVoucherLibraryTest::TearDown()
{
    auto& reg = common::ComponentRegistry::global();
    for (auto it = previous_.cbegin(); it != previous_.cend(); ++it) {
        if (it.value())
            reg.add(it.key(), it.value());
        else
            reg.remove(it.key());
    }
}

// Leaves the program without any of the listed components for as long as the object lives, to test
// commands that have nothing behind them.
NoComponents::NoComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (const QString& id : allClassIds()) {
        previous_.insert(id, reg.factory(id));
        reg.remove(id);
    }
}

// Ids without an earlier factory need no step here, since the constructor has already removed
// them.
NoComponents::~NoComponents()
{
    auto& reg = common::ComponentRegistry::global();
    for (auto it = previous_.cbegin(); it != previous_.cend(); ++it)
        if (it.value())
            reg.add(it.key(), it.value());
}

// Sets app() to the state after a login without showing a window or checking a password. The user
// must exist in the set, because the first row is read without looking at the count.
void login(const QString& connectionString, int userId)
{
    auto& a = app();
    // Starts from a fresh object so that nothing from an earlier login, such as the startup mode,
    // remains.
    a = FinanceApp();
    a.connectionString = connectionString;
    // Both strings are set, as accepting an account set does.
    a.savedConnectionString = connectionString;
    a.loginOk = true;
    db::Connection c;
    c.open(connectionString);
    const db::Recordset u = c.query(QStringLiteral("SELECT * FROM tblUser WHERE fUserId = ?"), {userId});
    a.ctx.userId = QString::number(userId);
    a.ctx.userName = u.text(0, "fUserName");
    a.ctx.userType = short(u.toInt(0, "fUserType"));
    namespace si = database::sysinfo;
    // Reads the settings in one go; they come back as text by type number and are turned into
    // numbers below.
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
    // A fixed path, so that tests can compare what is passed to the components with a known
    // string.
    a.ctx.appPath = QStringLiteral("/opt/qz");
}

// Runs one statement on a connection of its own, so tests can change the data without opening or
// replacing the program's connection.
void exec(const QString& connectionString, const QString& sql, const QVariantList& params)
{
    db::Connection c;
    c.open(connectionString);
    c.execute(sql, params);
}

// Registers a procedure that moves the account set back by one period, unless one of this name is
// already there. It stays in the global registry afterwards, so calling this repeatedly is
// harmless.
void ensureUnCloseProcedure()
{
    auto& reg = db::ProcedureRegistry::global();
    if (reg.find(QStringLiteral("sp_WQ_CWUnCloseStock")))
        return;
    db::ProcSignature sig;
    sig.name = QStringLiteral("sp_WQ_CWUnCloseStock");
    // The parameter is an output: the caller passes no text in but reads the message from it.
    sig.params = {db::ProcParam{QStringLiteral("@strMessage"), true}};
    sig.hasReturn = true;
    reg.add(sig, [](db::Connection& c, const QVariantList&) {
        namespace si = database::sysinfo;
        // A setting that is missing counts as 0, so a set without the initialisation flag is
        // refused below.
        auto code = [&c](int type) { return int(database::readSettingNumber(c, type).value_or(0)); };
        db::ProcResult r;
        // 0 means refused and stays so unless the last branch is reached; the message is set in
        // either case.
        r.returnValue = 0;
        const int year = code(si::kCurrentYear), period = code(si::kCurrentPeriod);
        QString text;
        // Two cases are refused before anything is written: initialisation not finished, and a
        // current period that equals the start. With start 2009/7, going back from 2009/7 is
        // refused, from 2009/8 it leads to 2009/7.
        if (code(si::kInitFinished) == 0) {
            text = QStringLiteral("当前系统未结束初始化,不能反结账");
        } else if (year == code(si::kStartYear) && period == code(si::kStartPeriod)) {
            text = QStringLiteral("当前期间是账套启用期间,不能反结账");
        } else {
            // A count that is missing or not positive is taken as 12 periods, so that going back
            // from period 1 still lands on a valid one.
            const int periods = code(si::kPeriodsPerYear) > 0 ? code(si::kPeriodsPerYear) : 12;
            // From period 1 the year changes as well: 2010/1 becomes 2009/12 with twelve periods,
            // while 2010/5 becomes 2010/4.
            const int newYear = period == 1 ? year - 1 : year;
            const int newPeriod = period == 1 ? periods : period - 1;
            // The procedure moves the two codes in place.
            c.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = ?"),
                      {QString::number(newYear), si::kCurrentYear});
            // Year and period are separate rows, so both are written, even when the year stays the
            // same.
            c.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = ?"),
                      {QString::number(newPeriod), si::kCurrentPeriod});
            text = QStringLiteral("反结账成功");
            r.returnValue = 1;
        }
        // Shared by the refusals and the success, so the caller finds a text whatever the return
        // value is.
        r.setOutput(QStringLiteral("@strMessage"), text);
        return r;
    });
}

} // namespace qz::finance::testing
