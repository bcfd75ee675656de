/*
 * Gives the tests of the inventory client a known starting point and takes it down again. SetUp
 * clears the settings of the last test and points the program at the fixture's server, makeSet and
 * addUser fill that server, and TearDown closes the connection and resets app(). The helpers that
 * touch a database open a connection of their own and close it on return, so they don't depend on
 * the state in app(). RecordingComponent and Registered stand in for an outside class and write
 * what it is asked to a list that the test owns.
 */
#include "support.h"

#include "common/inifile.h"
#include "common/itemfilter.h"
#include "common/inusemark.h"
#include "common/password.h"
#include "common/usersettings.h"
#include "database/systeminfo.h"

#include <QDate>
#include <QFile>
#include <QSettings>

namespace qz::inventory::testing {

void InventoryTest::SetUp()
{
    // Both stores are emptied before anything is written, so no value of an earlier test survives.
    // A missing file is no error here, as the result is ignored.
    QFile::remove(common::AppProfileName());
    QSettings(QStringLiteral("Qz"), QStringLiteral("Tarnok2005")).clear();
    common::SetIniS("Tarnok2005", "StockServer", server.serverName());
    common::SetIniS("Tarnok2005", "DBUserId", server.user());
    common::SetIniS("Tarnok2005", "DBPassword", common::protectText(server.password()));
    app() = InventoryApp();
}

void InventoryTest::TearDown()
{
    closeDB();
    common::releaseSetInUse();
    // This comes last, so the two calls above still run with the state the test left in app().
    app() = InventoryApp();
}

QString InventoryTest::makeSet(const QString& code, const QString& dbName, int inventoryYear, const QString& version)
{
    const QString cs = fixture::createAccountSet(server, {.code = code, .name = "账套" + code, .dbName = dbName,
                                                          .version = version});
    {
        db::Connection m;
        m.open(server.masterConnectionString());
        // sets_ is raised before use: the first set of a test is dated 2020-01-02, the second
        // 2020-01-03, so no two share a date.
        m.execute("UPDATE tblTarnokInfo SET fDate = ? WHERE fDBName = ?", {QDate(2020, 1, 1).addDays(++sets_), dbName});
    }
    // With a year of 0 or less the four codes are not written, which gives a set whose inventory
    // side has not started.
    if (inventoryYear > 0) {
        namespace si = database::sysinfo;
        setCodes(cs, {{si::kLogisticsStartYear, QString::number(inventoryYear)},
                      {si::kLogisticsStartPeriod, "1"},
                      {si::kLogisticsCurrentYear, QString::number(inventoryYear)},
                      {si::kLogisticsCurrentPeriod, "1"}});
    }
    return cs;
}

void InventoryTest::setCodes(const QString& cs, const QMap<int, QString>& values, const QVector<int>& removed)
{
    db::Connection c;
    c.open(cs);
    QVector<database::SettingRow> rows;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows.append({it.key(), QStringLiteral("测试"), it.value()});
    database::writeSettings(c, rows);
    // Deleting runs after writing, so a code given in both arguments ends up deleted.
    database::deleteSettings(c, removed);
}

void InventoryTest::addUser(const QString& cs, int id, const QString& name, const QString& password, int type,
                            int deleted, bool storedNull)
{
    db::Connection c;
    c.open(cs);
    // An empty password still gets a digest and differs from NULL. The digest is computed only
    // when storedNull is false.
    const QVariant digest = storedNull ? QVariant() : QVariant(*common::userPasswordDigest(password));
    c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fMemory, fDeleted) "
              "VALUES (?, ?, ?, ?, '', ?)",
              {id, name, digest, type, deleted});
}

void SetTest::SetUp()
{
    InventoryTest::SetUp();
    cs = makeSet("01", "setA", 2009);
    addUser(cs, 5, "u1", "", 0);
}

void SetTest::loginAs(int userId, const QString& name, short isAdmin)
{
    auto& a = app();
    a.DBConnectionString = cs;
    a.ctx.gLoginUserId = QString::number(userId);
    a.ctx.gLoginUserName = name;
    a.ctx.IsAdmin = isAdmin;
    // Year and period repeat what makeSet wrote for the set of SetUp, and must change together
    // with it. Nothing is looked up, so the user need not exist in the set.
    a.ctx.gStartYear = 2009;
    a.ctx.gStartPeriod = 1;
    a.ctx.gCurrentYear = 2009;
    a.ctx.gCurrentPeriod = 1;
    a.ctx.gAppPath = QStringLiteral("/opt/qz");
}

void SetTest::grant(int userId, const QStringList& codes)
{
    db::Connection c;
    c.open(cs);
    // The row comes from a SELECT, so a code that tblSystemPrivillenge doesn't hold adds no row
    // and raises no error.
    for (const QString& code : codes)
        c.execute("INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) "
                  "SELECT ?, fItemId FROM tblSystemPrivillenge WHERE fNumber = ?",
                  {userId, code});
}

void SetTest::exec(const QString& sql, const QVariantList& params)
{
    db::Connection c;
    c.open(cs);
    c.execute(sql, params);
}

QString SetTest::value(const QString& sql)
{
    db::Connection c;
    c.open(cs);
    const db::Recordset rs = c.query(sql);
    return rs.isEmpty() ? QStringLiteral("<none>") : rs.text(0, rs.columns().at(0));
}

QMap<QString, QString> storedValues()
{
    QSettings s(QStringLiteral("Qz"), QStringLiteral("Tarnok2005"));
    QMap<QString, QString> out;
    // allKeys also descends into groups, so a grouped key comes with its path, as in group/key.
    for (const QString& k : s.allKeys())
        out.insert(k, s.value(k).toString());
    return out;
}

QString stored(const QString& section, const QString& key)
{
    return common::userValue("Tarnok2005", section, key);
}

namespace {

QString shown(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<common::ItemFilter>())
        return QStringLiteral("filter(%1)").arg(v.value<common::ItemFilter>().size());
    return v.toString();
}

} // namespace

bool RecordingComponent::put(const QString& name, const common::PropertyValue& v)
{
    // Indexed by the value of v.type, so the words must stay in the order of that enumeration, and
    // a new type needs a word here.
    static const char* const types[] = {"text", "int16", "double", "bool", "variant"};
    *log_ << QStringLiteral("put %1 %2 %3").arg(name, QString::fromLatin1(types[int(v.type)]), shown(v.value));
    // The line is logged before the answer, so a refused property shows up in the log too.
    return name != QLatin1String("nothing");
}

common::ComponentResult RecordingComponent::call(const QString& method, const QVariantList& args)
{
    QStringList a;
    for (const QVariant& v : args)
        a << shown(v);
    *log_ << QStringLiteral("call %1(%2)").arg(method, a.join(QLatin1Char(',')));
    return {method != QLatin1String("unknownFun"), 0};
}

QVariant RecordingComponent::result(const QString& name) const
{
    return name == QLatin1String("fNumber") ? QVariant(QStringLiteral("01.001")) : QVariant();
}

Registered::Registered(const OutsideClass& cls, QStringList* log) : id_(QString::fromLatin1(cls.classId))
{
    // Each component created under the id gets the same list, which must therefore outlive them.
    common::ComponentRegistry::global().add(id_, [log] { return std::make_unique<RecordingComponent>(log); });
}

Registered::~Registered()
{
    common::ComponentRegistry::global().remove(id_);
}

} // namespace qz::inventory::testing
