/*
 * Keeps per-user values in QSettings files and seals secrets with libsodium's secretbox under a
 * key file of the current user. A stored text takes one of three forms, told apart by its prefix:
 * sealed text, a reference to sealed text in the store, or plain text that was never sealed.
 * protectText and protectTextWithin produce the first two, and unprotectText reads all three.
 * Failures are not reported as errors: sealing and opening both answer an empty text.
 */
#include "common/usersettings.h"

#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace qz::common {

namespace {

// Marks what follows as base64 of nonce and cipher. Changing either prefix would make values
// already stored read as plain text.
const QString kSealPrefix = QStringLiteral("qzs1:");
// A sealed text kept in the per-user store, named by its id.
const QString kReferencePrefix = QStringLiteral("qzr1:");
const QString kSecretsApp = QStringLiteral("QzCommERP");
const QString kSecretsSection = QStringLiteral("Secrets");
constexpr int kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

bool initSodium()
{
    // The static runs sodium_init once for the process. It answers 1 when the library was already
    // initialised, which is success too, hence the test for >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Qz/user.key");
}

QByteArray readKey(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Asks for one byte more than a key holds, so a file that is too long fails the size test as a
    // short one does and is not cut to fit.
    const QByteArray k = f.read(crypto_secretbox_KEYBYTES + 1);
    return k.size() == int(crypto_secretbox_KEYBYTES) ? k : QByteArray();
}

// The current user's sealing key, made on first use: written whole into a
// private file beside it and linked into place, so that the key is never
// readable by others and two programs starting at once agree on one key.
QByteArray userKey()
{
    const QString path = keyFilePath();
    QByteArray k = readKey(path);
    if (!k.isEmpty())
        return k;
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return {};
    k = QByteArray(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(k.data(), k.size());
    // Made in the key's own folder because link and rename work only within one file system.
    QTemporaryFile aside(path + QStringLiteral(".XXXXXX")); // made 0600
    if (!aside.open() || aside.write(k) != k.size() || !aside.flush())
        return {};
    ::fsync(aside.handle());
    const QByteArray from = QFile::encodeName(aside.fileName());
    const QByteArray to = QFile::encodeName(path);
    // link fails when the name already exists, where rename would replace it, so the first
    // program's key stays. The temporary name is removed when aside is destroyed, while the linked
    // name remains.
    if (::link(from.constData(), to.constData()) == 0)
        return k;
    // Another program made it first, or a damaged key is in the way: a key
    // that cannot be read is replaced, one that can is used.
    for (int i = 0; i < 50; ++i) {
        // Waits for at most 50 rounds of 10 ms, about half a second, for a key of the right length
        // before replacing the file.
        const QByteArray theirs = readKey(path);
        if (!theirs.isEmpty())
            return theirs;
        QThread::msleep(10);
    }
    if (::rename(from.constData(), to.constData()) == 0) {
        // After the rename the temporary name is gone, so there is nothing left for aside to
        // remove.
        aside.setAutoRemove(false);
        return k;
    }
    return {};
}

// The per-user store's file is private to the user: made 0600 before the
// first value is written into it (the store keeps the mode of the file it
// replaces).
void makeStorePrivate(const QSettings& s)
{
    const QString file = s.fileName();
    makeSettingsFolderPrivate(QFileInfo(file).absolutePath());
    const QByteArray name = QFile::encodeName(file);
    // Without O_TRUNC an existing store keeps its contents. The 0600 applies only when the file is
    // created here; setPermissions below covers a file that was already there.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(file, QFile::Permissions(kPrivateFile));
}

// Twelve random bytes become 24 hex digits, so a whole reference with its prefix is 29 characters
// long.
QString newSecretId()
{
    QByteArray id(12, '\0');
    randombytes_buf(id.data(), id.size());
    return QString::fromLatin1(id.toHex());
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
    // Has to come before the value is set and synced, or the first write could create the file
    // with wider permissions.
    makeStorePrivate(s);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
}

namespace {

void removeUserValue(const QString& app, const QString& section, const QString& key)
{
    QSettings s(QStringLiteral("Qz"), app);
    makeStorePrivate(s);
    s.remove(section + QLatin1Char('/') + key);
    s.sync();
}

} // namespace

QString protectText(const QString& plain)
{
    if (plain.isEmpty() || !initSodium())
        return {};
    const QByteArray key = userKey();
    if (key.isEmpty())
        return {};
    const QByteArray msg = plain.toUtf8();
    // A fresh random nonce for each call: the same text sealed twice gives two different results,
    // so sealed values cannot be compared for equality.
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    // The cipher is longer than the text by the authentication tag. A text of 10 bytes gives 24 +
    // 16 + 10 = 50 bytes, which is 68 characters in base64 and 73 with the prefix.
    QByteArray cipher(msg.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(cipher.data()),
                          reinterpret_cast<const unsigned char*>(msg.constData()), msg.size(),
                          reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kSealPrefix + QString::fromLatin1((nonce + cipher).toBase64());
}

QString protectTextWithin(const QString& plain, int maxBytes)
{
    const QString sealed = protectText(plain);
    // An empty result, from an empty text or a failed sealing, also leaves here, so no reference
    // is made to it.
    if (sealed.toUtf8().size() <= maxBytes)
        return sealed;
    const QString id = newSecretId();
    setUserValue(kSecretsApp, kSecretsSection, id, sealed);
    return kReferencePrefix + id;
}

void forgetProtectedText(const QString& stored)
{
    if (stored.startsWith(kReferencePrefix))
        removeUserValue(kSecretsApp, kSecretsSection, stored.mid(kReferencePrefix.size()));
}

QString unprotectText(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    if (stored.startsWith(kReferencePrefix)) {
        const QString sealed = userValue(kSecretsApp, kSecretsSection, stored.mid(kReferencePrefix.size()));
        // Only sealed text is accepted behind a reference. A reference to another reference reads
        // as empty, which limits the recursion to one step.
        return sealed.startsWith(kSealPrefix) ? unprotectText(sealed) : QString();
    }
    if (!stored.startsWith(kSealPrefix))
        return stored;
    if (!initSodium())
        return {};
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kSealPrefix.size()).toLatin1());
    // Guards the sizes below: with fewer than 40 bytes the length of plain would come out
    // negative. Exactly 40 bytes would open to an empty text.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const QByteArray key = userKey();
    const QByteArray nonce = raw.left(crypto_secretbox_NONCEBYTES);
    const QByteArray cipher = raw.mid(crypto_secretbox_NONCEBYTES);
    QByteArray plain(cipher.size() - crypto_secretbox_MACBYTES, '\0');
    // The key test must stay first, because the open call reads a full key from the pointer. The
    // call also checks the tag, so a changed text or a different key ends in an empty answer.
    if (key.isEmpty()
        || crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                      reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size(),
                                      reinterpret_cast<const unsigned char*>(nonce.constData()),
                                      reinterpret_cast<const unsigned char*>(key.constData()))
            != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace qz::common
