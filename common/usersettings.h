#pragma once
// The per-user settings store (application / section / key), where the
// programs leave login values for readers that get nothing through init, and
// secrets kept protected for the current user.
#include <QString>

namespace qz::common {

QString userValue(const QString& app, const QString& section, const QString& key, const QString& defaultValue = {});
void setUserValue(const QString& app, const QString& section, const QString& key, const QString& value);

// Seals a secret with the current user's key (a key file of mode 0600 in the
// user's configuration folder). An empty text stays empty.
QString protectText(const QString& plain);
// Opens a sealed secret; a value that was never sealed is answered as it is,
// one that cannot be opened (another user's key) reads as empty.
QString unprotectText(const QString& stored);

// Salted one-way password digests. An empty password is an empty text, and
// an empty (or missing) stored digest matches only an empty password.
QString passwordDigest(const QString& password);
bool passwordMatches(const QString& storedDigest, const QString& typed);

} // namespace qz::common
