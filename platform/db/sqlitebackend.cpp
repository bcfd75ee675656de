/*
 * Keeps databases as SQLite files in one data folder, beside a master file whose tables list the
 * databases and the logins. Opening a connection prepares that catalogue, checks the login, looks
 * up the file and takes a shared lock on a companion .use file, held until released() gets the
 * connection's name. Creating, dropping, renaming and sweeping hold the store-wide lock while they
 * change files; a drop, a rename and a sweep also test the .use lock, so that a database somebody
 * has open is left alone. Read-only runs put an authorizer, a progress handler and a length limit
 * on an opened connection.
 */
#include "platform/db/sqlitebackend.h"
#include "platform/db/idlesessions.h"
#include "platform/db/dberror.h"
#include "platform/db/exactdecimal.h"
#include "platform/db/qtquery.h"
#include "platform/db/session.h"
#include "platform/db/sqlitesession.h"
#include "platform/db/dbnames.h"
#include "platform/db/functions.h"
#include "platform/db/sqlitefunctions.h"
#include "platform/db/textlimits.h"
#include "platform/decimal/decimal.h"
#include "platform/os/os.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::db {

namespace {

// Guards the three containers below, which the threads of the process share. It is let go before
// the store lock is waited for or a password is verified, so that slow work does not hold up other
// connections.
QMutex g_mutex;
QHash<QString, int> g_useLocks;   // connection name -> descriptor holding a shared lock
QSet<QByteArray> g_verifiedLogins; // digests of (login, password, stored digest) already verified
QSet<QString> g_initialised;      // data folders whose master was prepared

QString masterPath()
{
    return embeddedDataDir() + QStringLiteral("/master.db");
}

// A short-lived Qt connection to one SQLite file.
class RawDb {
public:
    explicit RawDb(const QString& file)
    {
        // Qt keeps connections by name for the whole process, so every RawDb takes a name of its
        // own (qz-raw-1, qz-raw-2), also when threads open them at once.
        static QAtomicInt counter;
        name_ = QStringLiteral("qz-raw-%1").arg(++counter);
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(file);
        // The timeout is in milliseconds: SQLite waits up to 30 seconds for a lock held by another
        // connection before it reports the file as busy.
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db_.open())
            throw DbError(kServerUnreachable, QStringLiteral("无法打开数据文件 %1: %2").arg(file, db_.lastError().text()));
    }
    ~RawDb()
    {
        db_.close();
        // Qt wants no handle left on a connection when its name is removed, so the member is
        // emptied first.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    // The query must not outlive this object. Callers declare it after their RawDb, so it is
    // destroyed first.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {})
    {
        return runQuery(db_, sql, params);
    }
    QSqlDatabase& db() { return db_; }
private:
    QString name_;
    QSqlDatabase db_;
};

sqlite3* handleOf(const QSqlDatabase& db)
{
    // The handle comes as a QVariant; its type name is checked before the cast, so another
    // driver's handle gives null rather than a wrong pointer.
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// Sets up a writable connection. WAL mode is recorded in the file, but the other two settings and
// the registered functions belong to the connection, so openFile runs this for each writable
// connection and not just for a new file.
void prepareFile(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    q.exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    if (sqlite3* h = handleOf(db)) {
        registerExactDecimal(h);
        installScalarFunctions(h);
    }
}

// A connection opened read-only: the same functions and LIKE, nothing written.
void prepareReadOnly(QSqlDatabase& db)
{
    // The journal mode is left alone here, because changing it would write to the file.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    if (sqlite3* h = handleOf(db)) {
        registerExactDecimal(h);
        installScalarFunctions(h);
    }
}

// Creates the folder and any missing parent private to the user (0700).
bool makePrivateFolder(const QString& dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    // Parents are made first, from the outermost missing one down. The comparison with dir ends
    // the recursion at the root, which is its own parent.
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir && !makePrivateFolder(parent))
        return false;
    // mkdir also fails when another program made the folder in the meantime, so a folder that is
    // there now counts as success.
    return ::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 || QFileInfo(dir).isDir();
}

// Creates an empty database file readable by its owner only (0600), so that
// SQLite (which gives its journal files the database file's mode) never makes
// it readable by others. An existing file is left as it is.
void createPrivateFile(const QString& file)
{
    // With O_EXCL only a file created by this call reaches the fchmod, which sets the exact mode
    // even where the umask took bits away.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

// The store-wide lock of the embedded store: a file lock in its data folder.
std::unique_ptr<StoreLock> embeddedStoreLock()
{
    const QString dir = embeddedDataDir();
    // The key carries the folder, so stores in different folders do not share a lock. The lambda
    // takes the file lock and answers the function that gives it up by closing the descriptor.
    return holdStoreLock(QStringLiteral("embedded:") + dir, [dir]() -> std::function<void()> {
        if (!makePrivateFolder(dir))
            throw DbError(kServerUnreachable, QStringLiteral("服务器数据目录 %1 无法创建").arg(dir));
        const QByteArray path = QFile::encodeName(dir + QStringLiteral("/store.lock"));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw DbError(kServerUnreachable, QStringLiteral("服务器数据目录 %1 无法写入").arg(dir));
        QDeadlineTimer deadline{std::chrono::seconds(kStoreLockWaitSeconds)};
        // Tried without blocking every 20 ms, so that the wait can end at the deadline; a blocking
        // flock has no time limit of its own.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (deadline.hasExpired()) {
                ::close(fd);
                throw DbError(kCommandFailed, storeBusyText());
            }
            QThread::msleep(20);
        }
        return [fd] { ::close(fd); };
    });
}

// Prepares the catalogue once for each data folder in this process; later calls return at the
// first check unless master.db has disappeared, and then it is made again. The steps can run on an
// existing catalogue without harm: tables are made where missing, and the first login is added
// only when there is none.
void ensureMaster()
{
    const QString dir = embeddedDataDir();
    {
        QMutexLocker lock(&g_mutex);
        if (g_initialised.contains(dir) && QFile::exists(masterPath()))
            return;
    }
    // Programs starting at once on a new data folder make its catalogue once.
    const auto hold = embeddedStoreLock();
    if (!makePrivateFolder(dir))
        throw DbError(kServerUnreachable, QStringLiteral("服务器数据目录 %1 无法创建").arg(dir));
    // Made before SQLite opens it, since SQLite would otherwise create the file with its own
    // default mode.
    createPrivateFile(masterPath());
    RawDb m(masterPath());
    prepareFile(m.db());
    m.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS qz_databases (fName VARCHAR(200), fFile VARCHAR(260), fCreated TIMESTAMP)"));
    m.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS qz_logins (fName VARCHAR(128), fPassword VARCHAR(256))"));
    QSqlQuery q = m.exec(QStringLiteral("SELECT COUNT(*) FROM qz_logins"));
    if (q.next() && q.value(0).toInt() == 0)
        m.exec(QStringLiteral("INSERT INTO qz_logins (fName, fPassword) VALUES ('sa', '')"));
    // Marked after all steps have succeeded: an exception further up leaves the folder unmarked,
    // and the next call tries again.
    QMutexLocker lock(&g_mutex);
    g_initialised.insert(dir);
}

// Hashes the login in lower case, the password and the stored digest, parted by zero bytes so that
// "ab" with "c" and "a" with "bc" give different keys. Because the stored digest takes part, an
// entry stops matching once the password is set anew, and g_verifiedLogins need not be cleared.
// The set holds no plain passwords.
QByteArray loginCacheKey(const QString& login, const QString& password, const QString& digest)
{
    const QByteArray in = login.toLower().toUtf8() + '\0' + password.toUtf8() + '\0' + digest.toUtf8();
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                       reinterpret_cast<const unsigned char*>(in.constData()), in.size(), nullptr, 0);
    return out;
}

// Looks the login up without regard to letter case. An empty stored digest admits an empty
// password and nothing else; with any other digest the password must match it. An unknown login
// and a wrong password give the same text, so the message does not tell which of them it was.
void checkLogin(const ConnectionInfo& info, RawDb& m)
{
    if (info.integratedSecurity)
        return; // the user who owns the data folder
    QSqlQuery q = m.exec(QStringLiteral("SELECT fPassword FROM qz_logins WHERE lower(fName) = lower(?)"), {info.user});
    const QString refused = QStringLiteral("用户 '%1' 登录失败。").arg(info.user);
    if (!q.next())
        throw DbError(kLoginRefused, refused);
    const QString digest = q.value(0).toString();
    if (digest.isEmpty()) {
        if (!info.password.isEmpty())
            throw DbError(kLoginRefused, refused);
        return;
    }
    // Verifying a password hash is slow by design, so a combination that passed once in this
    // process is found here and not hashed again.
    const QByteArray key = loginCacheKey(info.user, info.password, digest);
    {
        QMutexLocker lock(&g_mutex);
        if (g_verifiedLogins.contains(key))
            return;
    }
    const QByteArray pw = info.password.toUtf8();
    const QByteArray d = digest.toUtf8();
    // An empty password is refused without hashing, since setLoginPassword stores an empty digest
    // for it and that case has returned above. The verify call answers 0 on a match.
    if (info.password.isEmpty() || crypto_pwhash_str_verify(d.constData(), pw.constData(), pw.size()) != 0)
        throw DbError(kLoginRefused, refused);
    QMutexLocker lock(&g_mutex);
    g_verifiedLogins.insert(key);
}

void checkLogin(const ConnectionInfo& info)
{
    // Tested here as well as in the other overload, to spare opening master.db when there is
    // nothing to look up.
    if (info.integratedSecurity)
        return;
    RawDb m(masterPath());
    checkLogin(info, m);
}

// The file of a catalogued database, or an empty text.
QString fileOf(const QString& name, RawDb& m)
{
    // The catalogue holds the bare file name; the data folder is put in front when the row is
    // read, so rows do not depend on where the folder lies.
    QSqlQuery q = m.exec(QStringLiteral("SELECT fFile FROM qz_databases WHERE lower(fName) = lower(?)"), {name});
    if (!q.next())
        return {};
    return embeddedDataDir() + QLatin1Char('/') + q.value(0).toString();
}

QString fileOf(const QString& name)
{
    RawDb m(masterPath());
    return fileOf(name, m);
}

// The use lock has a file of its own, apart from the locks SQLite takes on the data file. Open
// connections hold it shared; a drop, a rename and a sweep try it exclusively.
QString lockPathOf(const QString& file)
{
    return file + QStringLiteral(".use");
}

// The data file of a database: a short plain name keeps its own spelling, any
// other name a readable part and a digest of the whole name (compared as
// names are, without letter case), so that two names never share a file.
QString fileBaseFor(const QString& name)
{
    constexpr int kPlainMax = 40;
    constexpr int kReadableMax = 24;
    QString plain;
    // "Sales_1" stays as it is. "My Shop" has a space, so it becomes "MyShop_" and 32 hex digits.
    // A plain name of 41 characters is too long and keeps its first 24 before the digest, and a
    // name without any plain character starts with "db_".
    bool simple = !name.isEmpty() && name.size() <= kPlainMax;
    for (QChar c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (ok && plain.size() < kReadableMax)
            plain += c;
        simple = simple && ok;
    }
    if (simple)
        return name;
    const QByteArray in = name.toLower().toUtf8();
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(in.constData()), in.size(), nullptr, 0);
    return (plain.isEmpty() ? QStringLiteral("db") : plain) + QLatin1Char('_')
        + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

// A file name in the data folder that no file (nor a leftover of one) has.
QString freeFileName(const QString& name)
{
    const QString dir = embeddedDataDir() + QLatin1Char('/');
    const QString base = fileBaseFor(name);
    // A journal left by an earlier database would be taken by SQLite for that of a new file with
    // the same name, so a leftover makes the name count as taken too.
    auto taken = [&](const QString& fileName) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            if (QFile::exists(dir + fileName + QLatin1String(suffix)))
                return true;
        return false;
    };
    QString fileName = base + QStringLiteral(".db");
    // With Sales.db taken, the next tries are Sales_2.db and Sales_3.db. The answer holds while
    // the store lock is held, as createDatabase and prepareRename do.
    for (int i = 2; taken(fileName); ++i)
        fileName = base + QStringLiteral("_%1.db").arg(i);
    return fileName;
}

// The files SQLite keeps beside a database file, the data file first.
QStringList journalsOf(const QString& file)
{
    return {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), file + QStringLiteral("-journal")};
}

// Adds the use lock for a drop or a sweep. A rename takes journalsOf instead, because openFile
// makes a new .use file for the new name.
QStringList companionsOf(const QString& file)
{
    return journalsOf(file) << lockPathOf(file);
}

// The data file a companion belongs to; empty for any other name.
QString dataFileOfCompanion(const QString& name)
{
    // "Shop.db-wal" gives "Shop.db". The size test keeps a name that is nothing but a suffix, such
    // as ".use", from giving an empty data file name by way of a match.
    for (const char* suffix : {"-wal", "-shm", "-journal", ".use"})
        if (name.endsWith(QLatin1String(suffix)) && name.size() > int(qstrlen(suffix)))
            return name.left(name.size() - int(qstrlen(suffix)));
    return {};
}

// True while a connection holds the file's use lock.
bool fileInUse(const QString& file)
{
    const int fd = ::open(QFile::encodeName(lockPathOf(file)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // An exclusive lock cannot be had while a connection holds the shared one. flock locks belong
    // to the opened descriptor, so connections of this same process count as well. Closing gives a
    // lock won here back at once: the answer describes this moment and reserves nothing.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

} // namespace

QString SqliteBackend::ddl(const QString& portable) const
{
    const QString function = declaredFunctionName(portable);
    if (function.isEmpty())
        return withLengthChecks(portable); // the store keeps any length it is given

    // Functions are registered on each connection by the program, so declaring one creates nothing
    // in the file. The declaration is only checked against the functions the program has, and an
    // unknown one fails here rather than at its first use.
    if (!FunctionRegistry::global().find(function) && !isExactDecimalFunction(function))
        throw DbError(kCommandFailed, QStringLiteral("嵌入式数据库没有函数 %1 的实现。").arg(function));
    // The caller still gets a statement it can run, one that changes nothing.
    return QStringLiteral("SELECT 1");
}

QSqlDatabase SqliteBackend::open(const ConnectionInfo& info, const QString& connName)
{
    return openFile(info, connName, false);
}

// The keeper of report passwords goes unused: here the same login is checked as for any
// connection, and reading only comes from the open flag and from the watch that beginReadOnly
// sets.
QSqlDatabase SqliteBackend::openReadOnly(const ConnectionInfo& info, const QString& connName, ReportPasswords&)
{
    return openFile(info, connName, true);
}

// The order matters: catalogue, login and file name first, then the use lock, then the Qt
// connection. With the lock taken before SQLite opens the file, a drop or a rename already sees
// the database as in use. The master file takes no use lock.
QSqlDatabase SqliteBackend::openFile(const ConnectionInfo& info, const QString& connName, bool readOnly)
{
    ensureMaster();
    const QString dbName = info.databaseOrMaster();
    const bool master = dbName.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
    QString file;
    {
        // The login and the file from one reading of the catalogue.
        RawDb m(masterPath());
        checkLogin(info, m);
        file = master ? masterPath() : fileOf(dbName, m);
    }
    if (!master) {
        // A file that is missing although its row exists must be refused here, since SQLite would
        // create an empty database in its place when opened for writing.
        if (file.isEmpty() || !QFile::exists(file))
            throw DbError(kCommandFailed, QStringLiteral("无法打开登录所请求的数据库 \"%1\"。登录失败。").arg(dbName));
        const int fd = ::open(QFile::encodeName(lockPathOf(file)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Shared locks do not hinder one another. This fails while somebody holds the lock
            // exclusively, as a drop does, and the open is then refused at once instead of
            // waiting.
            if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
                ::close(fd);
                throw DbError(kCommandFailed, QStringLiteral("数据库 \"%1\" 正在被维护，暂时无法打开。").arg(dbName));
            }
            QMutexLocker lock(&g_mutex);
            // The descriptor stays open because closing it would give up the lock; the connection
            // name is the key by which released() finds it.
            g_useLocks.insert(connName, fd);
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    db.setDatabaseName(file);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        const QString err = db.lastError().text();
        // The handle is emptied before its name is removed, as in ~RawDb, and the use lock goes
        // last; if it stayed, the database would count as in use without a connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        released(connName);
        throw DbError(kCommandFailed, err);
    }
    if (readOnly)
        prepareReadOnly(db);
    else
        prepareFile(db);
    return db;
}

void SqliteBackend::released(const QString& connName)
{
    QMutexLocker lock(&g_mutex);
    // take() removes the entry and answers 0 for a name that has none, such as a connection to
    // master, so a second call closes nothing.
    const int fd = g_useLocks.take(connName);
    if (fd > 0)
        ::close(fd);
}

// Sets how long SQLite waits for a lock, not how long a statement may run: 5 gives 5000 ms, and
// zero or less gives 60 seconds.
void SqliteBackend::setCommandTimeout(QSqlDatabase& db, int seconds)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(seconds > 0 ? seconds * 1000 : 60000));
}

QStringList SqliteBackend::databases(const ConnectionInfo& info)
{
    ensureMaster();
    checkLogin(info);
    RawDb m(masterPath());
    QSqlQuery q = m.exec(QStringLiteral("SELECT fName FROM qz_databases ORDER BY fName"));
    // ensureMaster writes no catalogue row for master, so it is put in front by hand.
    QStringList out{QStringLiteral("master")};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool SqliteBackend::databaseExists(const ConnectionInfo& info, const QString& name)
{
    ensureMaster();
    checkLogin(info);
    if (name.trimmed().compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
        return true;
    // The catalogue row decides, not the file on disk: a database whose file is lost still exists
    // here, while openFile refuses to open it.
    return !fileOf(name).isEmpty();
}

void SqliteBackend::createDatabase(const ConnectionInfo& info, const QString& name)
{
    // Held to the end, so that no other program can take the name or the file name between the
    // checks and the catalogue row.
    const auto hold = lockStore(info);
    checkNewDatabaseName(name, databaseExists(info, name));
    const QString dir = embeddedDataDir();
    const QString fileName = freeFileName(name);
    createPrivateFile(dir + '/' + fileName);
    {
        // The block closes this connection before the database is listed and others can open it.
        RawDb f(dir + '/' + fileName);
        prepareFile(f.db());
        f.exec(QStringLiteral("PRAGMA user_version=0"));
    }
    // The row comes last: a program that dies before it leaves a file no row names, which
    // sweepLeftovers removes.
    RawDb m(masterPath());
    m.exec(QStringLiteral("INSERT INTO qz_databases (fName, fFile, fCreated) VALUES (?, ?, ?)"),
           {name, fileName, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

void SqliteBackend::dropDatabase(const ConnectionInfo& info, const QString& name)
{
    // Connections kept idle could still hold their shared use lock, and the exclusive try below
    // would then fail.
    closeIdleConnections();
    checkLogin(info);
    if (name.trimmed().compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
        throw DbError(kCommandFailed, QStringLiteral("不能删除系统数据库 master。"));
    const auto hold = lockStore(info);
    const QString file = fileOf(name);
    if (file.isEmpty())
        throw DbError(kCommandFailed, QStringLiteral("无法删除数据库 '%1'，因为它不存在。").arg(name));
    // Unlike the probe in fileInUse, this lock is kept until the files are removed, so openFile
    // refuses the database in the meantime.
    const int fd = ::open(QFile::encodeName(lockPathOf(file)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw DbError(kCommandFailed, QStringLiteral("无法删除数据库 \"%1\"，因为该数据库当前正在使用。").arg(name));
    }
    // The catalogue row goes first: a program that dies after it leaves
    // files no row names, which the next sweep removes, never a listed
    // database without its files.
    try {
        RawDb m(masterPath());
        m.exec(QStringLiteral("DELETE FROM qz_databases WHERE lower(fName) = lower(?)"), {name});
    } catch (...) {
        // The descriptor is a plain int that nothing closes by itself, so the way out through an
        // exception has to do it too.
        if (fd >= 0)
            ::close(fd);
        throw;
    }
    backendStep("unlisted");
    for (const QString& f : companionsOf(file))
        QFile::remove(f); // what stays is swept later
    if (fd >= 0)
        ::close(fd);
}

std::unique_ptr<StoreLock> SqliteBackend::lockStore(const ConnectionInfo& info)
{
    Q_UNUSED(info);
    return embeddedStoreLock();
}

// Gets the files ready under the new name and answers the UPDATE for the caller to run; the
// catalogue is not changed here. Renaming Shop to Store links Shop.db as Store.db and Shop.db-wal
// as Store.db-wal, and until the row changes, the name Shop still leads to Shop.db.
Backend::Statement SqliteBackend::prepareRename(const ConnectionInfo& info, const QString& from, const QString& to)
{
    closeIdleConnections();
    checkLogin(info);
    const auto hold = lockStore(info);
    const QString file = fileOf(from);
    if (file.isEmpty() || !QFile::exists(file))
        throw DbError(kCommandFailed, QStringLiteral("无法重命名数据库 '%1'，因为它不存在。").arg(from));
    checkNewDatabaseName(to, databaseExists(info, to));
    // SQLite finds its journals by the name a file was opened under, so a file open under two
    // names would get two sets of them. A database in use is therefore refused.
    if (fileInUse(file))
        throw DbError(kCommandFailed, QStringLiteral("无法重命名数据库 \"%1\"，因为该数据库当前正在使用。").arg(from));
    const QString dir = embeddedDataDir() + QLatin1Char('/');
    const QString newName = freeFileName(to);
    // The files get their new names beside the old ones (the journals go with
    // their file); only the catalogue row, in the caller's transaction,
    // chooses between them, and the sweep removes the names no row chooses.
    // A file system without links moves them instead.
    QStringList linked;
    bool links = true;
    for (const QString& f : journalsOf(file)) {
        if (!QFile::exists(f))
            continue;
        // What follows the data file's path is the suffix: "-wal" for the write-ahead log, nothing
        // for the data file itself.
        const QString target = dir + newName + f.mid(file.size());
        if (::link(QFile::encodeName(f).constData(), QFile::encodeName(target).constData()) != 0) {
            links = false;
            break;
        }
        // Lists the links made here, so that undoing a half-made set removes the new names and
        // leaves the old files whole.
        linked << target;
    }
    if (!links) {
        for (const QString& f : linked)
            QFile::remove(f);
        for (const QString& f : journalsOf(file)) {
            if (QFile::exists(f) && !QFile::rename(f, dir + newName + f.mid(file.size())))
                throw DbError(kCommandFailed, QStringLiteral("无法重命名数据库 '%1' 的数据文件。").arg(from));
        }
        // After a move no data file is left under the old name, so its use lock goes as well.
        // After linking, the sweep removes it together with the old file.
        QFile::remove(lockPathOf(file));
    }
    backendStep("linked");
    return {QStringLiteral("UPDATE qz_databases SET fName = ?, fFile = ? WHERE lower(fName) = lower(?)"),
            {to, newName, from}};
}

// Works in three passes: temporary databases nobody uses, data files no row names, and companions
// without a data file. The answer mixes database names from the first pass with file names from
// the other two.
QStringList SqliteBackend::sweepLeftovers(const ConnectionInfo& info)
{
    closeIdleConnections();
    ensureMaster();
    checkLogin(info);
    // Without the store lock, the file of a database just being created, whose row is not yet
    // written, would pass for a leftover.
    const auto hold = lockStore(info);
    const QString dir = embeddedDataDir() + QLatin1Char('/');
    QStringList removed;
    QSet<QString> named;
    {
        RawDb m(masterPath());
        QSqlQuery q = m.exec(QStringLiteral("SELECT fName, fFile FROM qz_databases"));
        // Rows are collected here and deleted after the loop, so that the table does not change
        // while the query is still reading it.
        QStringList temporary;
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QString file = q.value(1).toString();
            // A temporary database in use takes the else branch: its file joins named, and the
            // later passes keep it. For the others the files may go before the row, since a row
            // left by an interrupted sweep still has its temporary name and is taken up by the
            // next one.
            if (isTemporaryDatabaseName(name) && !fileInUse(dir + file)) {
                temporary << name;
                for (const QString& f : companionsOf(dir + file))
                    QFile::remove(f);
            } else {
                named.insert(file);
            }
        }
        for (const QString& name : temporary) {
            m.exec(QStringLiteral("DELETE FROM qz_databases WHERE fName = ?"), {name});
            removed << name;
        }
    }
    // Data files of databases whose catalogue row was never written, or is
    // gone (a drop or a rename cut off half way).
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden);
    for (const QString& f : files) {
        // master.db has no row, so it is kept by name. The probe may create a .use file, which
        // companionsOf includes in the removal below.
        if (f == QLatin1String("master.db") || named.contains(f) || fileInUse(dir + f))
            continue;
        for (const QString& c : companionsOf(dir + f))
            QFile::remove(c);
        removed << f;
    }
    // Journals and use locks whose data file is gone.
    const QStringList others = QDir(dir).entryList({QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm"),
                                                    QStringLiteral("*.db-journal"), QStringLiteral("*.db.use")},
                                                   QDir::Files | QDir::Hidden);
    for (const QString& f : others) {
        const QString data = dataFileOfCompanion(f);
        // A journal is kept while its data file exists or a row names that file, because a
        // write-ahead log can hold committed changes not yet copied into the database.
        if (data.isEmpty() || data == QLatin1String("master.db") || named.contains(data) || QFile::exists(dir + data))
            continue;
        if (QFile::remove(dir + f))
            removed << f;
    }
    return removed;
}

bool SqliteBackend::databaseInUse(const ConnectionInfo& info, const QString& name)
{
    closeIdleConnections();
    checkLogin(info);
    const QString file = fileOf(name);
    // A name without a catalogue row answers false, not an error.
    return !file.isEmpty() && fileInUse(file);
}

// The session shares the Qt connection's own handle instead of opening the file again, so the
// statements of both fall into one transaction, and the session is of no use once db is closed.
std::unique_ptr<Session> SqliteBackend::session(QSqlDatabase& db) const
{
    sqlite3* h = handleOf(db);
    if (!h)
        throw DbError(kCommandFailed, QStringLiteral("无法取得嵌入式数据库的连接"));
    return makeSqliteSession(h);
}

QStringList SqliteBackend::tables(Session& s)
{
    // Leaves out SQLite's own tables, such as sqlite_sequence. The first seven characters are
    // compared exactly, whereas in a LIKE pattern the underscore would match any character.
    const auto c = s.select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"),
        {}, false);
    QStringList out;
    while (c->next())
        out << c->value(0).toString();
    return out;
}

bool SqliteBackend::tableExists(Session& s, const QString& table)
{
    const auto c = s.select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                            {table}, false);
    return c->next();
}

bool SqliteBackend::viewExists(Session& s, const QString& view)
{
    const auto c = s.select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND lower(name) = lower(?)"),
                            {view}, false);
    return c->next();
}

QVector<ColumnDef> SqliteBackend::columns(Session& s, const QString& table)
{
    if (!isPlainIdentifier(table))
        throw DbError(kCommandFailed, QStringLiteral("表名 '%1' 无效。").arg(table));
    const auto c = s.select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}, false);
    QVector<ColumnDef> out;
    while (c->next()) {
        const QString declared = c->value(1).toString();
        out.append({c->value(0).toString(), kindOfDeclaredType(declared), declared});
    }
    return out;
}

// Stores a salted hash of the password as text. An empty password is stored as an empty digest,
// the form that checkLogin reads as a login without a password. A login not yet in the table is
// added.
void SqliteBackend::setLoginPassword(const QString& login, const QString& password)
{
    ensureMaster();
    QString digest;
    if (!password.isEmpty()) {
        char out[crypto_pwhash_STRBYTES];
        const QByteArray pw = password.toUtf8();
        // sodium_init answers 1 when the library was ready already, so only a negative value is a
        // failure. The text written to out carries its salt and cost settings, and verifying needs
        // nothing else.
        if (sodium_init() < 0
            || crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                 crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            throw DbError(kCommandFailed, QStringLiteral("无法保存登录密码"));
        digest = QString::fromLatin1(out);
    }
    RawDb m(masterPath());
    // The table has no unique key that an INSERT could run into, so the login is looked for first
    // to avoid a second row for it.
    QSqlQuery q = m.exec(QStringLiteral("SELECT COUNT(*) FROM qz_logins WHERE lower(fName) = lower(?)"), {login});
    if (q.next() && q.value(0).toInt() > 0)
        m.exec(QStringLiteral("UPDATE qz_logins SET fPassword = ? WHERE lower(fName) = lower(?)"), {digest, login});
    else
        m.exec(QStringLiteral("INSERT INTO qz_logins (fName, fPassword) VALUES (?, ?)"), {login, digest});
}

} // namespace qz::db

namespace qz::db {

namespace {

// What a read-only run on the embedded store admits: reading tables and
// views, and calling functions other than the one that loads code. Anything
// else (writes, ATTACH, PRAGMA, schema changes, transactions) is denied while
// the statement is prepared. A progress handler ends a statement whose time
// has run out, and the engine makes no text or bytes longer than the run's
// budget.
class SqliteReadOnlyWatch : public ReadOnlyWatch {
public:
    // The time runs from here, not from the first statement. SQLite takes plain C callbacks, so
    // both are static and get this object back through the pointer passed along; it has to stay at
    // its address during the run.
    SqliteReadOnlyWatch(sqlite3* h, int timeoutMs, qint64 maxValueBytes) : h_(h), deadline_(timeoutMs)
    {
        sqlite3_set_authorizer(h_, &SqliteReadOnlyWatch::authorize, this);
        // Asked about once in 1000 steps of SQLite's virtual machine, so a long statement notices
        // the deadline without a clock check at every step.
        sqlite3_progress_handler(h_, 1000, &SqliteReadOnlyWatch::progress, this);
        // No text or bytes longer than the run admits are made at all.
        if (maxValueBytes > 0) {
            // A new limit of -1 just reads the present one. The smaller value wins: with
            // 1000000000 in force and a budget of 5000000, the limit becomes 5000000, and a larger
            // budget does not raise it.
            const int now = sqlite3_limit(h_, SQLITE_LIMIT_LENGTH, -1);
            sqlite3_limit(h_, SQLITE_LIMIT_LENGTH, int(qMin<qint64>(now, maxValueBytes)));
        }
    }
    ~SqliteReadOnlyWatch() override
    {
        sqlite3_progress_handler(h_, 0, nullptr, nullptr);
        // The authorizer stays: the connection serves this run alone.
    }
    // The callbacks raise these flags and nothing lowers them, so they tell the cause of a failure
    // without reading the error's text.
    bool timedOut(const DbError&) const override { return timedOut_; }
    bool refused(const DbError&) const override { return refused_; }
    bool tooLarge(const DbError& e) const override
    {
        // The length limit has no callback that could raise a flag, so this case is told by
        // SQLite's own text for the error.
        return e.text() == QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG));
    }

private:
    static int authorize(void* self, int action, const char*, const char* name, const char*, const char*)
    {
        auto* w = static_cast<SqliteReadOnlyWatch*>(self);
        // A list of what is allowed: an action not named here, also one that a newer SQLite adds,
        // ends in the denial below.
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            // For a function call SQLite passes the function's name as the fourth argument; letter
            // case is ignored, as in SQL itself.
            if (name && qstricmp(name, "load_extension") != 0)
                return SQLITE_OK;
            break;
        default:
            break;
        }
        // SQLITE_DENY makes preparing the statement fail, so nothing of it runs; the flag lets
        // refused() give the reason.
        w->refused_ = true;
        return SQLITE_DENY;
    }
    static int progress(void* self)
    {
        auto* w = static_cast<SqliteReadOnlyWatch*>(self);
        if (!w->deadline_.hasExpired())
            return 0;
        // The answer 1 makes SQLite break the statement off with an error, which timedOut() then
        // explains by this flag.
        w->timedOut_ = true;
        return 1;
    }

    sqlite3* h_;
    QDeadlineTimer deadline_;
    bool timedOut_ = false;
    bool refused_ = false;
};

} // namespace

// The watch goes on the handle under db, so the session passed in is not needed. The caller must
// keep the answer until the run is over, because its destructor takes the time limit away.
std::unique_ptr<ReadOnlyWatch> SqliteBackend::beginReadOnly(QSqlDatabase& db, Session&, int timeoutMs,
                                                            qint64 maxValueBytes)
{
    sqlite3* h = handleOf(db);
    if (!h)
        throw DbError(kCommandFailed, QStringLiteral("无法以只读方式运行查询。"));
    return std::make_unique<SqliteReadOnlyWatch>(h, timeoutMs, maxValueBytes);
}

} // namespace qz::db
