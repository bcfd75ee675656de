#include "tools/demo-data/demodata.h"
#include "tools/demo-data/demopost.h"
#include "tools/demo-data/demovouchers.h"

#include "account-sets/accountsets.h"
#include "account-sets/enabling.h"
#include "account-sets/manager.h"
#include "common/serversettings.h"
#include "components/voucher/opening/accountinit.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "platform/db/backend.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace qz::demodata {

namespace {

QString usage()
{
    return QStringLiteral("用法：qz-demo-data [-S 服务器] account-set\n"
                          "      qz-demo-data [-S 服务器] [-d 数据库] [--cache 目录] vouchers 张数 [--items]\n"
                          "      qz-demo-data [-S 服务器] [-d 数据库] [--cache 目录] post\n"
                          "  account-set  服务器上还没有账套时，新建并启用演示账套"
                          "（新会计制度，本年自然月）\n"
                          "  vouchers     在账套中分批保存这么多张四行凭证（200 个科目，"
                          "分布在本年当前期间起的各期间）\n"
                          "  --items      凭证带核算项目和数量（40 个客户往来科目、20 个数量科目）\n"
                          "  post         从当前期间起逐期审核并过账账套中的凭证，"
                          "后面期间还有凭证时结账进入下一期间\n"
                          "  -S 服务器    默认为本机的内置数据库\n"
                          "  -d 数据库    生成凭证的账套数据库，默认为演示账套\n"
                          "  --cache 目录 做完后把账套备份在目录中；下次从同样的账套状态做同样的事时，"
                          "直接恢复该备份\n");
}

// The database of the demo set in the server's registry; empty when there is none.
QString demoSetDatabase(const QString& connectionPrefix)
{
    useServer(connectionPrefix);
    ui::MessageHook messages; // a read failure answers "no demo set"
    QVector<accountsets::RegistryRow> rows;
    const bool read = accountsets::loadRegistry(nullptr, &rows);
    accountsets::closeDB();
    if (read)
        for (const auto& r : rows)
            if (r.code == kDemoSetCode && r.name == kDemoSetName)
                return r.dbName;
    return {};
}

// Opens the set of dbName (the demo set when empty); false with the reason
// written to err.
bool openSet(db::Connection& conn, const QString& server, QString& dbName, QTextStream& err)
{
    const QString prefix = common::connectionPrefix(server, 1, QString(), QString());
    if (dbName.isEmpty())
        dbName = demoSetDatabase(prefix);
    if (dbName.isEmpty()) {
        err << QStringLiteral("服务器上没有演示账套，请先运行 qz-demo-data account-set。\n");
        return false;
    }
    try {
        conn.open(prefix + dbName);
    } catch (const db::DbError& e) {
        err << QStringLiteral("无法打开账套 %1：%2\n").arg(dbName, e.text());
        return false;
    }
    return true;
}

// Progress of a long run on one line of stderr (done / total and the rate),
// shown only when stderr is a terminal.
class ProgressLine {
public:
    ProgressLine(QTextStream& err, const QString& what, int total)
        : err_(err), what_(what), total_(total), shown_(::isatty(::fileno(stderr)) != 0)
    {
        clock_.start();
    }
    void show(int done)
    {
        if (!shown_)
            return;
        const double seconds = qMax<qint64>(clock_.elapsed(), 1) / 1000.0;
        err_ << QStringLiteral("\r%1 %2 / %3（%4%），每秒 %5 张   ")
                    .arg(what_)
                    .arg(done)
                    .arg(total_)
                    .arg(total_ > 0 ? int(qint64(done) * 100 / total_) : 100)
                    .arg(qRound64(done / seconds));
        err_.flush();
    }
    void end()
    {
        if (shown_)
            err_ << '\n';
    }
    double seconds() const { return clock_.elapsed() / 1000.0; }

private:
    QTextStream& err_;
    QString what_;
    int total_;
    bool shown_;
    QElapsedTimer clock_;
};

// "用时 12.3 秒，峰值内存 45 MB": the run's time and the process's peak memory.
QString costText(double seconds)
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return QStringLiteral("用时 %1 秒，峰值内存 %2 MB").arg(seconds, 0, 'f', 1).arg(u.ru_maxrss / 1024);
}

// A made set kept as a backup in a cache folder, named by the step and the
// state of the set it starts from: the same step on a set in the same state
// restores the backup instead of doing the work again (also onto another
// server: make the set once on the embedded store, restore it onto
// PostgreSQL).
class SetCache {
public:
    SetCache(const QString& dir, const QString& server) : dir_(dir), server_(server) {}
    bool enabled() const { return !dir_.isEmpty(); }

    // The backup for `step` on the set as it stands now.
    QString fileFor(db::Connection& conn, const QString& step) const
    {
        const QMap<int, QString> s = database::readSettings(
            conn, {database::sysinfo::kStartYear, database::sysinfo::kCurrentYear, database::sysinfo::kCurrentPeriod});
        const db::Recordset n = conn.query(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM tblVoucher) AS fVouchers, "
            "(SELECT COUNT(*) FROM tblVoucher WHERE COALESCE(fPosted, 0) <> 0) AS fPosted, "
            "(SELECT COUNT(*) FROM tblAccount) AS fAccounts"));
        const QString name = QStringLiteral("demo-%1-y%2-%3p%4-a%5-v%6-p%7.qz")
                                 .arg(step, s.value(database::sysinfo::kStartYear),
                                      s.value(database::sysinfo::kCurrentYear), s.value(database::sysinfo::kCurrentPeriod))
                                 .arg(n.toInt64(0, QStringLiteral("fAccounts")))
                                 .arg(n.toInt64(0, QStringLiteral("fVouchers")))
                                 .arg(n.toInt64(0, QStringLiteral("fPosted")));
        return QDir(dir_).absoluteFilePath(name);
    }

    // Replaces the set's database by the backup; the connection is closed
    // first and opened again afterwards.
    void restore(db::Connection& conn, const QString& dbName, const QString& file) const
    {
        conn.close();
        db::ConnectionInfo master = db::ConnectionInfo::parse(common::connectionPrefix(server_, 1, QString(), QString()));
        master.database.clear();
        db::backendFor(master.server)->dropDatabase(master, dbName);
        database::restoreAccountSet(master, file, dbName);
        conn.open(common::connectionPrefix(server_, 1, QString(), QString()) + dbName);
    }

    void keep(db::Connection& conn, const QString& file) const
    {
        QDir().mkpath(dir_);
        database::backupAccountSet(conn, file);
    }

private:
    QString dir_;
    QString server_;
};

// Runs one step, or restores its result from the cache; false with the
// reason written to err.
bool cachedStep(const SetCache& cache, db::Connection& conn, const QString& dbName, const QString& step,
                const std::function<bool()>& work, QTextStream& out, QTextStream& err)
{
    if (!cache.enabled())
        return work();
    QString file;
    try {
        file = cache.fileFor(conn, step);
        if (QFileInfo::exists(file)) {
            QElapsedTimer clock;
            clock.start();
            cache.restore(conn, dbName, file);
            out << QStringLiteral("已从缓存 %1 恢复账套 %2（%3）。\n").arg(file, dbName, costText(clock.elapsed() / 1000.0));
            return true;
        }
    } catch (const db::DbError& e) {
        err << QStringLiteral("缓存 %1 不能使用：%2\n").arg(file, e.text());
        return false;
    }
    if (!work())
        return false;
    try {
        cache.keep(conn, file);
        out << QStringLiteral("已把账套备份到缓存 %1。\n").arg(file);
    } catch (const db::DbError& e) {
        err << QStringLiteral("账套没有备份到缓存 %1：%2\n").arg(file, e.text());
        return false;
    }
    return true;
}

int runVouchers(const QString& server, QString dbName, const QString& countText, const QString& cacheDir,
                bool withItems, QTextStream& out, QTextStream& err)
{
    bool ok = false;
    const int count = countText.toInt(&ok);
    if (!ok || count <= 0) {
        err << usage();
        return 2;
    }
    db::Connection conn;
    if (!openSet(conn, server, dbName, err))
        return 1;
    const SetCache cache(cacheDir, server);
    const QString step = QStringLiteral("vouchers%1").arg(count) + (withItems ? QStringLiteral("items") : QString());
    const bool done = cachedStep(cache, conn, dbName, step, [&] {
        ProgressLine line(err, QStringLiteral("正在保存凭证"), count);
        const FillResult r = fillVouchers(
            conn, count, 200,
            [&](int saved, int) {
                line.show(saved);
                return true;
            },
            1000, withItems);
        line.end();
        if (!r.error.isEmpty()) {
            err << QStringLiteral("凭证没有全部保存：%1（已保存 %2 张）\n").arg(r.error).arg(r.saved);
            return false;
        }
        out << QStringLiteral("已在账套 %1 中保存 %2 张凭证（%3）。\n").arg(dbName).arg(r.saved).arg(costText(line.seconds()));
        return true;
    }, out, err);
    return done ? 0 : 1;
}

int runPost(const QString& server, QString dbName, const QString& cacheDir, QTextStream& out, QTextStream& err)
{
    db::Connection conn;
    if (!openSet(conn, server, dbName, err))
        return 1;
    const SetCache cache(cacheDir, server);
    const bool done = cachedStep(cache, conn, dbName, QStringLiteral("post"), [&] {
        int total = 0;
        try {
            total = vouchersToPost(conn);
        } catch (const db::DbError& e) {
            err << e.text() << '\n';
            return false;
        }
        ProgressLine line(err, QStringLiteral("正在过账凭证"), total);
        const PostResult r = postVouchers(conn, 1, [&](int posted) {
            line.show(posted);
            return true;
        });
        line.end();
        if (!r.initEnded.isEmpty())
            out << QStringLiteral("账套 %1 尚未结束初始化，已先结束初始化：%2\n").arg(dbName, r.initEnded);
        if (!r.error.isEmpty()) {
            err << QStringLiteral("凭证没有全部过账：%1（已过账 %2 张，结账 %3 期）\n").arg(r.error).arg(r.posted).arg(r.closed);
            return false;
        }
        out << QStringLiteral("已在账套 %1 中过账 %2 张凭证，结账 %3 期（%4）。\n")
                   .arg(dbName)
                   .arg(r.posted)
                   .arg(r.closed)
                   .arg(costText(line.seconds()));
        return true;
    }, out, err);
    return done ? 0 : 1;
}

// The chart's account of a code; throws when the chart has none.
qint64 accountId(db::Connection& conn, const QString& code)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE fNumber = ?"), {code});
    if (rs.isEmpty())
        throw db::DbError(db::kCommandFailed, QStringLiteral("科目表中没有科目 %1。").arg(code));
    return rs.toInt64(0, QStringLiteral("fItemId"));
}

} // namespace

void prepareFirstMonth(db::Connection& conn)
{
    namespace si = database::sysinfo;
    // The period-end accounts, as 系统设置 → 账套信息设置 stores them: the
    // current-year profit account, and the detail account of profit
    // distribution (the setting's picker offers detail accounts only).
    database::writeSettings(
        conn, {{si::kProfitAccount, QStringLiteral("本年利润科目"), QString::number(accountId(conn, kDemoProfitAccount))},
               {si::kProfitDistributionAccount, QStringLiteral("利润分配科目"),
                QString::number(accountId(conn, kDemoDistributionAccount))}});
    // Openings of the base currency that balance, saved as the opening-balance
    // window saves them; the initialisation stays open.
    QVector<voucher::AccountFigures> rows;
    for (const DemoOpening& o : demoOpenings()) {
        voucher::AccountFigures f;
        f.accountId = accountId(conn, o.code);
        const Decimal amount = Decimal::parse(o.amount).value();
        f.figures[database::kYBAmount] = amount;
        f.figures[database::kAmount] = amount;
        rows.append(f);
    }
    voucher::saveAccountInit(conn, 1, rows);
}

const QVector<DemoOpening>& demoOpenings()
{
    static const QVector<DemoOpening> rows{
        {QStringLiteral("1001"), QStringLiteral("20000.00")},   // 库存现金, debit
        {QStringLiteral("1002"), QStringLiteral("480000.00")},  // 银行存款, debit
        {QStringLiteral("1601"), QStringLiteral("300000.00")},  // 固定资产, debit
        {QStringLiteral("2001"), QStringLiteral("200000.00")},  // 短期借款, credit
        {QStringLiteral("4001"), QStringLiteral("600000.00")},  // 实收资本, credit
    };
    return rows;
}

void useServer(const QString& connectionPrefix)
{
    auto& s = accountsets::state();
    s.gConnectionPrefix = connectionPrefix;
    s.gMasterConnectionString = connectionPrefix + QStringLiteral("master");
    s.gLoginOk = true;
    accountsets::useMaster();
}

Result makeAccountSet(int year)
{
    Result result;
    // A command-line program has no windows: the messages the routines show
    // are collected (answered with their default) and handed to the caller.
    ui::MessageHook messages;
    auto done = [&](Outcome o) {
        accountsets::closeDB();
        accountsets::useMaster();
        result.outcome = o;
        result.messages = messages.texts();
        return result;
    };

    QVector<accountsets::RegistryRow> rows;
    if (!accountsets::loadRegistry(nullptr, &rows))
        return done(Outcome::Failed);
    if (!rows.isEmpty())
        return done(Outcome::SetsExist);

    accountsets::EnableInput in;
    in.year = QString::number(year);
    in.period = QStringLiteral("1");
    in.name = kDemoCompany;
    in.currencyCode = QStringLiteral("RMB");
    in.currencyName = QStringLiteral("人民币");
    in.standard = 3; // 新会计制度
    if (!accountsets::checkEnableInput(nullptr, in))
        return done(Outcome::Failed);
    // The set is enabled under its temporary name and registered last, so a
    // program that dies half way leaves no listed set that was never enabled
    // (the next start's sweep removes what it left).
    const QString dbName = accountsets::proposedDatabaseName(QDateTime::currentDateTime());
    const bool made = accountsets::createStock(nullptr, kDemoSetCode, kDemoSetName, dbName, QString(), nullptr, {},
                                               [&](const QString& temporary) {
                                                   db::Connection set;
                                                   set.open(accountsets::connectionStringFor(temporary));
                                                   accountsets::enableSet(set, in);
                                                   prepareFirstMonth(set);
                                               });
    if (!made)
        return done(Outcome::Failed);
    result.dbName = dbName;
    return done(Outcome::Made);
}

int runCommandLine(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString server = os::computerName();
    QString database;
    QString cacheDir;
    bool withItems = false;
    QStringList words; // the command and its argument
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-S") && i + 1 < args.size()) {
            server = args[++i].trimmed();
        } else if (a == QLatin1String("-d") && i + 1 < args.size()) {
            database = args[++i].trimmed();
        } else if (a == QLatin1String("--cache") && i + 1 < args.size() && !args[i + 1].trimmed().isEmpty()) {
            cacheDir = args[++i].trimmed();
        } else if (a == QLatin1String("--items")) {
            withItems = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            out << usage();
            return 0;
        } else if (words.size() < 2 && !a.startsWith(QLatin1Char('-'))) {
            words << a;
        } else {
            err << usage();
            return 2;
        }
    }
    const QString command = words.value(0);
    if (command == QLatin1String("vouchers") && words.size() == 2 && !server.isEmpty())
        return runVouchers(server, database, words[1], cacheDir, withItems, out, err);
    if (withItems && command != QLatin1String("vouchers")) {
        err << usage();
        return 2;
    }
    if (command == QLatin1String("post") && words.size() == 1 && !server.isEmpty())
        return runPost(server, database, cacheDir, out, err);
    if (command != QLatin1String("account-set") || words.size() != 1 || !database.isEmpty() || !cacheDir.isEmpty()
        || server.isEmpty()) {
        err << usage();
        return 2;
    }

    useServer(common::connectionPrefix(server, 1, QString(), QString()));
    const Result r = makeAccountSet(QDate::currentDate().year());
    switch (r.outcome) {
    case Outcome::Made:
        out << QStringLiteral("已新建并启用演示账套：%1(%2)，数据库 %3\n").arg(kDemoSetCode, kDemoSetName, r.dbName);
        return 0;
    case Outcome::SetsExist:
        out << QStringLiteral("服务器上已有账套，不再新建演示账套。\n");
        return 0;
    case Outcome::Failed:
        break;
    }
    err << QStringLiteral("演示账套没有建成：") << r.messages.join(QStringLiteral("；")) << '\n';
    return 1;
}

} // namespace qz::demodata
