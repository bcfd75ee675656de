/*
 * Thin wrappers over Qt for the host name, the program folder, the date format and opening URLs,
 * plus a lock file that tells whether another instance runs.
 */
#include "platform/os/os.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace qz::os {

namespace {
QString g_dateFormat = QStringLiteral("yyyy-MM-dd");
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString programDir()
{
    const QString over = qEnvironmentVariable("QZ_PROGRAM_DIR");
    if (!over.isEmpty())
        return QDir::cleanPath(over);
    return QCoreApplication::applicationDirPath();
}

void setDateFormat()
{
    g_dateFormat = QStringLiteral("yyyy-MM-dd");
}

QString dateFormat()
{
    return g_dateFormat;
}

InstanceLock::InstanceLock(const QString& programName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    lock_ = std::make_unique<QLockFile>(dir + "/" + programName + ".lock");
    // A running program may hold the lock for hours; 0 keeps it from being taken as stale by age
    // alone.
    lock_->setStaleLockTime(0);
    // Does not wait: a lock held elsewhere leaves acquired_ false.
    acquired_ = lock_->tryLock(0);
}

InstanceLock::~InstanceLock() = default;

bool openUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace qz::os
