// Builds the blank account-set template: a new database on a private embedded
// store with every table and starting row, written out as a backup file.
#include "database/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qz-make-template <output.qz>\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("QZ_DATA_DIR", dir.path().toUtf8());
    try {
        const auto master = qz::db::ConnectionInfo::parse(QStringLiteral("server=(local);Integrated Security=SSPI"));
        qz::db::backendFor(master.server)->createDatabase(master, QStringLiteral("qzcwNew"));
        qz::db::ConnectionInfo info = master;
        info.database = QStringLiteral("qzcwNew");
        qz::db::Connection conn;
        conn.open(info);
        qz::database::createAccountSetSchema(conn, true);
        const QString out = QString::fromLocal8Bit(argv[1]);
        qz::database::backupAccountSet(conn, out);
        // Backups are private to their user; the template in the program
        // folder is read by every user.
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } catch (const qz::db::DbError& e) {
        std::fprintf(stderr, "qz-make-template: %s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
