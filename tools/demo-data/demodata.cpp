#include "tools/demo-data/demodata.h"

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

const accountsets::RegistryRow* findRow(const QVector<accountsets::RegistryRow>& rows, const QString& dbName)
{
    for (const auto& r : rows)
        if (r.dbName.compare(dbName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QString usage()
{
    return QStringLiteral("用法：qz-demo-data [-S 服务器] account-set\n"
                          "  account-set  服务器上还没有账套时，新建并启用演示账套"
                          "（新会计制度，本年自然月）\n"
                          "  -S 服务器    默认为本机的内置数据库\n");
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

    const QString dbName = accountsets::proposedDatabaseName(QDateTime::currentDateTime());
    if (!accountsets::createStock(nullptr, kDemoSetCode, kDemoSetName, dbName, QString()))
        return done(Outcome::Failed);

    accountsets::EnableInput in;
    in.year = QString::number(year);
    in.period = QStringLiteral("1");
    in.name = kDemoCompany;
    in.currencyCode = QStringLiteral("RMB");
    in.currencyName = QStringLiteral("人民币");
    in.standard = 3; // 新会计制度
    accountsets::useAccountSet(dbName);
    const bool enabled = accountsets::checkEnableInput(nullptr, in) && accountsets::startStock(nullptr, in);
    accountsets::closeDB();
    accountsets::useMaster();
    if (!enabled) {
        // No half-made demo set: a set that is not enabled cannot be logged into.
        if (accountsets::loadRegistry(nullptr, &rows))
            if (const auto* row = findRow(rows, dbName))
                accountsets::deleteStock(nullptr, *row);
        return done(Outcome::Failed);
    }
    result.dbName = dbName;
    return done(Outcome::Made);
}

int runCommandLine(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString server = os::computerName();
    QString command;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-S") && i + 1 < args.size()) {
            server = args[++i].trimmed();
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            out << usage();
            return 0;
        } else if (command.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            command = a;
        } else {
            err << usage();
            return 2;
        }
    }
    if (command != QLatin1String("account-set") || server.isEmpty()) {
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
