// qz-sql: runs statements and server procedures against a database of the
// suite's servers, for administrators and scripted checks.
#include "database/schema.h"
#include "tools/qz-sql/sqlcli.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qz::database::ensureProcedures();
    QTextStream err(stderr);
    qz::sqlcli::Options opt;
    const QString problem = qz::sqlcli::parseOptions(app.arguments().mid(1), opt);
    if (!problem.isEmpty()) {
        err << problem << '\n';
        return 2;
    }
    QTextStream out(stdout);
    try {
        qz::db::Connection conn;
        conn.open(qz::sqlcli::connectionString(opt));
        qz::sqlcli::run(conn, opt.query, out);
    } catch (const qz::db::DbError& e) {
        out.flush();
        err << "错误 " << e.number() << ": " << e.text() << '\n';
        return 1;
    }
    return 0;
}
