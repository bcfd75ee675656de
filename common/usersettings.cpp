#include "common/usersettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <sodium.h>

namespace qz::common {

namespace {

const QString kSealPrefix = QStringLiteral("qzs1:");

bool initSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Qz/user.key");
}

// The current user's sealing key, made on first use.
QByteArray userKey()
{
    const QString path = keyFilePath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray k = f.readAll();
        if (k.size() == crypto_secretbox_KEYBYTES)
            return k;
        f.close();
    }
    QByteArray k(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(k.data(), k.size());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(k);
    out.close();
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return k;
}

} // namespace

QString userValue(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(QStringLiteral("Qz"), app);
    return s.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void setUserValue(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s(QStringLiteral("Qz"), app);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
}

QString protectText(const QString& plain)
{
    if (plain.isEmpty() || !initSodium())
        return {};
    const QByteArray key = userKey();
    if (key.isEmpty())
        return {};
    const QByteArray msg = plain.toUtf8();
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    QByteArray cipher(msg.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(cipher.data()),
                          reinterpret_cast<const unsigned char*>(msg.constData()), msg.size(),
                          reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kSealPrefix + QString::fromLatin1((nonce + cipher).toBase64());
}

QString unprotectText(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    if (!stored.startsWith(kSealPrefix))
        return stored;
    if (!initSodium())
        return {};
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kSealPrefix.size()).toLatin1());
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const QByteArray key = userKey();
    const QByteArray nonce = raw.left(crypto_secretbox_NONCEBYTES);
    const QByteArray cipher = raw.mid(crypto_secretbox_NONCEBYTES);
    QByteArray plain(cipher.size() - crypto_secretbox_MACBYTES, '\0');
    if (key.isEmpty()
        || crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                      reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size(),
                                      reinterpret_cast<const unsigned char*>(nonce.constData()),
                                      reinterpret_cast<const unsigned char*>(key.constData()))
            != 0)
        return {};
    return QString::fromUtf8(plain);
}

QString passwordDigest(const QString& password)
{
    if (password.isEmpty() || !initSodium())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString& storedDigest, const QString& typed)
{
    if (storedDigest.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty() || !initSodium())
        return false;
    const QByteArray d = storedDigest.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(d.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace qz::common
