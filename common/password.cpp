/*
 * Makes and checks password digests through libsodium. The user variants trim the typed text and
 * then go through the same two routines, so storing and checking agree on what counts. An empty
 * password is settled before the library is reached.
 */
#include "common/password.h"

#include <atomic>
#include <sodium.h>

namespace qz::common {

namespace {

// A count, not a flag, so with nested DigestFailureForTests objects digests fail until the last
// one is gone.
std::atomic<int> failuresForTests{0};

bool sodiumReady()
{
    // sodium_init answers 1 when the library was already initialised, so only a negative result is
    // a failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

std::optional<QString> passwordDigest(const QString& password)
{
    if (password.isEmpty())
        return QString();
    if (!sodiumReady() || failuresForTests.load() > 0)
        return std::nullopt;
    const QByteArray pw = password.toUtf8();
    // The result is zero-terminated ASCII carrying its own salt and cost settings, so checking
    // needs no other stored value.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt; // out of memory: no digest, and no "no password" either
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString& storedDigest, const QString& password)
{
    if (storedDigest.isEmpty())
        return password.isEmpty();
    if (password.isEmpty() || !sodiumReady())
        return false;
    const QByteArray d = storedDigest.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(d.constData(), pw.constData(), pw.size()) == 0;
}

QString userPasswordText(const QString& typed)
{
    return typed.trimmed();
}

std::optional<QString> userPasswordDigest(const QString& typed)
{
    return passwordDigest(userPasswordText(typed));
}

bool userPasswordMatches(const QString& storedDigest, const QString& typed)
{
    return passwordMatches(storedDigest, userPasswordText(typed));
}

DigestFailureForTests::DigestFailureForTests()
{
    ++failuresForTests;
}

DigestFailureForTests::~DigestFailureForTests()
{
    --failuresForTests;
}

} // namespace qz::common
