#include "tools/demo-data/demodata.h"
#include "tools/demo-data/demopost.h"
#include "tools/demo-data/demovouchers.h"

#include "account-sets/accountsets.h"
#include "account-sets/enabling.h"
#include "account-sets/manager.h"
#include "common/serversettings.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

#include <QDate>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>

namespace qz::demodata {

namespace {

QString usage()
{
    return QStringLiteral("用法：qz-demo-data [-S 服务器] account-set\n"
                          "      qz-demo-data [-S 服务器] [-d 数据库] vouchers 张数\n"
                          "      qz-demo-data [-S 服务器] [-d 数据库] post\n"
                          "  account-set  服务器上还没有账套时，新建并启用演示账套"
                          "（新会计制度，本年自然月）\n"
                          "  vouchers     在账套中逐张保存这么多张四行凭证（200 个科目，"
                          "分布在本年当前期间起的各期间）\n"
                          "  post         从当前期间起逐期审核并过账账套中的凭证，"
                          "后面期间还有凭证时结账进入下一期间\n"
                          "  -S 服务器    默认为本机的内置数据库\n"
                          "  -d 数据库    生成凭证的账套数据库，默认为演示账套\n");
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

int runVouchers(const QString& server, QString dbName, const QString& countText, QTextStream& out, QTextStream& err)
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
    int shown = -1;
    const FillResult r = fillVouchers(conn, count, 200, [&](int done, int total) {
        const int percent = int(qint64(done) * 100 / total);
        if (percent != shown) {
            shown = percent;
            err << QStringLiteral("\r正在保存凭证 %1 / %2（%3%）").arg(done).arg(total).arg(percent);
            err.flush();
        }
        return true;
    });
    err << '\n';
    if (!r.error.isEmpty()) {
        err << QStringLiteral("凭证没有全部保存：%1（已保存 %2 张）\n").arg(r.error).arg(r.saved);
        return 1;
    }
    out << QStringLiteral("已在账套 %1 中保存 %2 张凭证。\n").arg(dbName).arg(r.saved);
    return 0;
}

int runPost(const QString& server, QString dbName, QTextStream& out, QTextStream& err)
{
    db::Connection conn;
    if (!openSet(conn, server, dbName, err))
        return 1;
    const PostResult r = postVouchers(conn, 1, [&](int done) {
        err << QStringLiteral("\r正在过账凭证 %1 张").arg(done);
        err.flush();
        return true;
    });
    err << '\n';
    if (!r.error.isEmpty()) {
        err << QStringLiteral("凭证没有全部过账：%1（已过账 %2 张，结账 %3 期）\n").arg(r.error).arg(r.posted).arg(r.closed);
        return 1;
    }
    out << QStringLiteral("已在账套 %1 中过账 %2 张凭证，结账 %3 期。\n").arg(dbName).arg(r.posted).arg(r.closed);
    return 0;
}

} // namespace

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
    QStringList words; // the command and its argument
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-S") && i + 1 < args.size()) {
            server = args[++i].trimmed();
        } else if (a == QLatin1String("-d") && i + 1 < args.size()) {
            database = args[++i].trimmed();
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
        return runVouchers(server, database, words[1], out, err);
    if (command == QLatin1String("post") && words.size() == 1 && !server.isEmpty())
        return runPost(server, database, out, err);
    if (command != QLatin1String("account-set") || words.size() != 1 || !database.isEmpty() || server.isEmpty()) {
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
