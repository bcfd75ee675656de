#pragma once
// The part of a component library's module state that every library keeps
// alike: the login context that init stores (gConnectionString, gTitle,
// gLoginUserId, gAppPath; a later init from any caller overwrites it) and the
// library's one connection gConn with its openDB / closeDB. A routine holds a
// scope for the time it works on the database, which opens the connection
// (or finds it open) and closes it on every exit, so no connection is held
// between operations:
//
//     auto s = state().scope(this);  // openDB; its message on failure
//     if (!s)
//         return false;
//     return s.run([&](db::Connection& c) { ... }); // an error: its text, critical, gTitle
//
// Each library derives its own module state from it and adds its values.
#include "common/dbsession.h"
#include "common/haveright.h"

#include <QString>

class QWidget;

namespace qz::common {

class ComponentState : public ComponentSession {
public:
    QString gConnectionString;
    QString gTitle;
    QString gLoginUserId;
    QString gAppPath;

    // Stores the login context; opens nothing. Answers 0.
    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath);

    // Answers true at once while a connection object is held (without asking
    // the server). Otherwise opens a new connection from gConnectionString;
    // on failure shows "用户名或密码错误!" (the server refused the login) or
    // "数据库文件不存在或读取错误!" (critical icon, gTitle), holds no
    // connection afterwards and answers false.
    bool openDB(QWidget* parent = nullptr) override;
    // Closes and drops the connection, if one is held.
    void closeDB() override;
    // One routine's use of the connection: opened (openDB) when the scope
    // begins, closed when it ends unless an outer routine had it open.
    ScopedSession scope(QWidget* parent = nullptr)
    {
        return ScopedSession(gConn, gConnectionString, gTitle, parent);
    }
    bool holdsConnection() const { return gConn.isOpen(); }
    // The session itself, for the shared routines that take one (the grid
    // widths), with the login context of init.
    DbSession& session()
    {
        gConn.connectionString = gConnectionString;
        gConn.title = gTitle;
        return gConn;
    }
    db::Connection& conn() override { return gConn.conn(); }
    QString title() const override { return gTitle; }
    QString loginUserId() const override { return gLoginUserId; }

private:
    DbSession gConn{OpenDbTexts::Finance};
};

} // namespace qz::common
