#pragma once
// The rights check of the component libraries. A window command (new,
// modify, delete, disable, enable, set default) asks the server, at the
// moment of the command, whether the logged-in user holds the command's right
// code (procedure sp_WQ_isHaveRight). A refusal leaves the command undone
// without a message; a database error shows its text and refuses too.
//
// Both component libraries use the one routine below; they differ only in the
// connection, title and user id their module state hands it.
#include "platform/db/connection.h"

#include <QString>

class QWidget;

namespace qz::common {

// What the rights check (and every other routine that works the same way)
// needs of a library's module state.
class ComponentSession {
public:
    virtual ~ComponentSession();
    // Opens the library's connection unless it holds one. False: the open
    // failed and the library has said so itself. A DbError thrown instead
    // reaches the caller, whose error trap shows its text.
    virtual bool openDB(QWidget* parent) = 0;
    // Closes and drops the connection, if one is held.
    virtual void closeDB() = 0;
    // The open connection (only between a successful openDB and closeDB).
    virtual db::Connection& conn() = 0;
    virtual QString title() const = 0;
    // The logged-in user's id (tblUser.fUserId) as decimal text.
    virtual QString loginUserId() const = 0;
};

// Asks sp_WQ_isHaveRight on an open connection whether the user holds the
// code. Throws DbError, also for a user id that is not a number.
bool askRight(db::Connection& conn, const QString& loginUserId, const QString& code);

// Opens the library's connection, asks, closes. True when the user holds the
// code; false when not (nothing shown), when the open failed (the library's
// own message, if any) or on an error (its text, critical icon, the library's
// title).
bool isHaveRight(ComponentSession& lib, const QString& code, QWidget* parent = nullptr);

} // namespace qz::common
