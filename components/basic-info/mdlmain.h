#pragma once
// The basic-information library's module state and its connection routine.
//
// One ModuleState per loaded library (state()) is shared by every entry
// class and every window of the library:
// - the login context that init stores (gTitle, gLoginUserId, gAppPath); the
//   connection string does not pass through init: the entry methods write it
//   into the hand-over record frmItem (txtDBConnection), and openDB copies it
//   into gConnectionString at every call;
// - the one connection gConn: every routine holds a Scope inside its own
//   error trap; the scope opens the connection (openDB shows nothing: a
//   failed open throws the provider's error, which the routine's trap shows)
//   and closes it on every exit:
//
//       try {
//           Scope s;
//           ... s.conn() ...
//       } catch (const db::DbError& e) {
//           ui::critical(parent, state().gTitle, e.text()); // closed by now
//           return false;
//       }
// - what the entry method that opened the current window set (gRightArea,
//   gFindByName, gParamNumber, gItemClassName, gNewAfterSave) and what the
//   item list and card share while they are open (gCurrentGroupId,
//   gListItemIds, gListIndex), and the basic-data type dialog's mode.
// Ids come from common::getMaxNum on conn(); rights from isHaveRight, with
// codes gRightArea followed by two digits.
#include "common/haveright.h"
#include "common/itemfilter.h"
#include "components/basic-info/handover.h"
#include "components/basic-info/windowfactory.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace qz::basicinfo {

class ModuleState : public common::ComponentSession {
public:
    // ---- login context (init) ----
    QString gTitle;
    QString gLoginUserId;
    QString gAppPath;
    // Copied from frmItem.txtDBConnection by every openDB.
    QString gConnectionString;

    // ---- set by the entry method that opened the current window ----
    // Area of the right codes: "Y" + class id (items), "Y7" (units), "Z"
    // (basic data), "Y" (class manager).
    QString gRightArea;
    // A rights text a caller may hand over; nothing reads it.
    QString gUserRight;
    short gFindByName = 0;  // 1: the caller searches by name
    common::ItemFilter gParamNumber; // the caller's goods condition (class 3 only)
    QString gItemClassName; // tblItemClass.fItemName of the class
    bool gNewAfterSave = true; // the item card's save-and-new setting

    // ---- shared by the item list and the item card ----
    qint32 gCurrentGroupId = 0; // group last clicked in the list, 0 the root
    QStringList gListItemIds;   // ids of the listed rows, in grid order
    int gListIndex = 0;         // position of the card's item in gListItemIds

    // Mode of the basic-data type dialog: 0 new, 1 update.
    short gTypeEditMode = 0;

    // ---- hand-over records (handover.h) and the windows the entry methods
    // open (windowfactory.h) ----
    FrmItem frmItem;
    FrmJCZLItem frmJCZLItem;
    WindowFactory windows;

    // Stores the login context; answers 0.
    int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath);

    // Copies frmItem.txtDBConnection into gConnectionString; answers true at
    // once while a connection object is held. Otherwise opens a new one and
    // answers true; a failed open holds no connection afterwards and throws
    // the provider's DbError to the caller (no message of its own).
    bool openDB(QWidget* parent = nullptr) override;
    void closeDB() override;
    bool holdsConnection() const { return gConn != nullptr; }
    db::Connection& conn() override { return *gConn; }
    QString title() const override { return gTitle; }
    QString loginUserId() const override { return gLoginUserId; }

private:
    std::unique_ptr<db::Connection> gConn;
};

// The library's one module state.
ModuleState& state();

// One routine's use of the connection: opens it when it begins (a failed open
// throws the provider's DbError) and closes it when it ends, unless an outer
// routine had it open already.
class Scope {
public:
    explicit Scope(ModuleState& lib = state()) : lib_(lib), owns_(!lib.holdsConnection()) { lib_.openDB(); }
    ~Scope()
    {
        if (owns_)
            lib_.closeDB();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    db::Connection& conn() { return lib_.conn(); }

private:
    ModuleState& lib_;
    bool owns_;
};

// The routines every window of the library calls, on state(). isHaveRight:
// true when the logged-in user holds the right code; a refusal shows nothing,
// an error (also a failed open) its text (critical, gTitle).
inline bool openDB(QWidget* parent = nullptr) { return state().openDB(parent); }
inline void closeDB() { state().closeDB(); }
inline bool isHaveRight(const QString& code, QWidget* parent = nullptr)
{
    return common::isHaveRight(state(), code, parent);
}

} // namespace qz::basicinfo
