#pragma once
// What the windows both client programs carry (users, groups, rights, the
// password change) and their command gate need of the program that runs
// them: its one connection object, whose failure texts are the program's
// own (OpenDbTexts), the account set of the login, the title of its message
// boxes, and the login's user id and administrator flag.
//
// A program hands its context to these windows by value when it opens them;
// it stays what the login left until the next login.
#include "common/dbsession.h"

#include <QString>

class QWidget;

namespace qz::common {

struct ProgramContext {
    // The program's connection object (openDB / closeDB); never null.
    DbSession* session = nullptr;
    // The account set's connection string that the login built.
    QString connectionString;
    // Caption of every message box (gTitle, msgTitle).
    QString title;
    // The logged-in user's fUserId as text (gLoginUserId).
    QString loginUserId;
    // The logged-in user's fUserType as the login read it (gIsAdmin); non-zero
    // means administrator.
    short isAdmin = 0;

    // The program's connection for one routine (openDB, its message on
    // failure; closed when the scope ends), as common/dbsession.h describes.
    ScopedSession open(QWidget* parent = nullptr) const
    {
        return ScopedSession(*session, connectionString, title, parent, 0);
    }
};

} // namespace qz::common
