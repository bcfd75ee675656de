/*
 * Keeps report passwords by key in one mutex-guarded map that lasts as long as the process, and
 * generates new random ones.
 */
#include "platform/db/reportpasswords.h"

#include <QHash>
#include <QMutex>
#include <sodium.h>

namespace qz::db {

namespace {

class MemoryPasswords : public ReportPasswords {
public:
    QString password(const QString& key) override
    {
        QMutexLocker lock(&mutex_);
        return kept_.value(key);
    }
    void keep(const QString& key, const QString& password) override
    {
        QMutexLocker lock(&mutex_);
        kept_.insert(key, password);
    }

private:
    QMutex mutex_;
    QHash<QString, QString> kept_;
};

} // namespace

ReportPasswords& memoryReportPasswords()
{
    static MemoryPasswords p;
    return p;
}

QString newReportPassword()
{
    // Must succeed before randombytes_buf is used; repeated calls are harmless. On failure the
    // caller gets an empty string.
    if (sodium_init() < 0)
        return {};
    // 24 random bytes become 48 hexadecimal characters.
    QByteArray raw(24, '\0');
    randombytes_buf(raw.data(), size_t(raw.size()));
    return QString::fromLatin1(raw.toHex());
}

} // namespace qz::db
