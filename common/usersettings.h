#pragma once
// The per-user settings store (application / section / key), where the
// programs leave login values for readers that get nothing through init, and
// secrets kept protected for the current user. Its files, and the key that
// seals the secrets, are private to the user (0600 in a 0700 folder).
#include <QString>

namespace qz::common {

QString userValue(const QString& app, const QString& section, const QString& key, const QString& defaultValue = {});
void setUserValue(const QString& app, const QString& section, const QString& key, const QString& value);

// Seals a secret with the current user's key (a key file of mode 0600 in the
// user's configuration folder). An empty text stays empty.
QString protectText(const QString& plain);
// Seals a secret for a place that keeps at most maxBytes of a value (the
// settings file): a sealed text too long for it is kept in the per-user store
// and the answer is a short reference to it, which unprotectText follows.
QString protectTextWithin(const QString& plain, int maxBytes);
// Removes what protectTextWithin kept in the per-user store for a stored
// value (nothing for a value that holds the sealed text itself).
void forgetProtectedText(const QString& stored);
// Opens a sealed secret or follows a reference to one; a value that was
// never sealed is answered as it is, one that cannot be opened (another
// user's key, a reference whose secret is gone) reads as empty.
QString unprotectText(const QString& stored);

} // namespace qz::common
