#pragma once
// Password digests, for every password the suite stores: salted one-way
// digests (Argon2id, libsodium's crypto_pwhash_str), never the typed text.
// An empty password is stored as the empty text, and an empty (or missing)
// stored value accepts only an empty password.
//
// Users of an account set (the login of both clients, the user card and the
// password change) type their password into a field whose leading and
// trailing blanks do not count: the user* routines cut them before digesting
// or checking, so a password of blanks only is the empty password. The
// account-set manager's own password is taken exactly as typed.
#include <QString>
#include <optional>

namespace qz::common {

// The digest of a password taken as it stands: the empty text for an empty
// password; nothing when the digest could not be made (the caller then
// stores nothing and reports kPasswordDigestFailed).
std::optional<QString> passwordDigest(const QString& password);
// Whether a password taken as it stands yields the stored digest. A stored
// empty text (or NULL read as empty) accepts only the empty password.
bool passwordMatches(const QString& storedDigest, const QString& password);

// The part of a user's typed password that counts: without its leading and
// trailing blanks.
QString userPasswordText(const QString& typed);
// passwordDigest of userPasswordText(typed).
std::optional<QString> userPasswordDigest(const QString& typed);
// passwordMatches with userPasswordText(typed).
bool userPasswordMatches(const QString& storedDigest, const QString& typed);

// The refusal when no digest could be made; nothing is stored.
inline constexpr char kPasswordDigestFailed[] = "密码加密失败,未保存!";

// For tests: while one lives, every digest fails as it does when the
// library cannot get the memory it needs.
class DigestFailureForTests {
public:
    DigestFailureForTests();
    ~DigestFailureForTests();
    DigestFailureForTests(const DigestFailureForTests&) = delete;
    DigestFailureForTests& operator=(const DigestFailureForTests&) = delete;
};

} // namespace qz::common
