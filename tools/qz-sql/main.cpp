// qz-sql: runs statements and server procedures against a database of the
// suite's servers, for administrators and scripted checks.
#include "database/schema.h"
#include "tools/qz-sql/sqlcli.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads a password from the terminal without showing it.
QString promptPassword()
{
    std::fputs("密码: ", stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine(4096);
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::fputs("\n", stderr);
    return line;
}

} // namespace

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
    // The password of -U: -P, else $QZ_SQL_PASSWORD, else asked for on a
    // terminal; without any of them it is empty.
    if (!opt.integrated && !opt.passwordGiven) {
        if (qEnvironmentVariableIsSet(qz::sqlcli::kPasswordVariable))
            opt.password = qEnvironmentVariable(qz::sqlcli::kPasswordVariable);
        else if (::isatty(STDIN_FILENO))
            opt.password = promptPassword();
    }
    // Errors are printed below; the layer's log of failed statements would
    // only repeat them.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("qz.db.warning=false"));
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
