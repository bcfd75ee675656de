#pragma once
// The mark that a program is logged into an account set: from a successful
// login until the program ends it keeps one connection to the set open,
// which the account-set manager's in-use test sees on either backend (the
// embedded store's use lock of the file, the database server's list of
// sessions), so the set cannot be deleted under it.
#include <QString>

namespace qz::common {

// Marks the set the connection string names as in use, in place of the set
// marked before (a change of operator to another set). A mark that cannot be
// made is left out: the login itself has just worked on the same string.
void holdSetInUse(const QString& connectionString);
// Ends the mark; the program calls it when it ends.
void releaseSetInUse();
// True while a mark is held (tests).
bool setInUseHeld();

} // namespace qz::common
