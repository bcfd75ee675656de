#pragma once
// The ledger-report library's module state and its connection routines.
//
// One ModuleState per loaded library (state()), filled by every init and
// read by every window of the library:
// - the login context (gConnectionString, gTitle, gLoginUserId, gAppPath)
//   and the operator and company names read from the per-user store;
// - the one connection gConn: a routine holds a scope for the time it works
//   on the database, which opens the connection (or finds it open) and
//   closes it on every exit:
//
//       auto s = state().scope(this);  // openDB; its message on failure
//       if (!s)
//           return false;
//       return s.run([&](db::Connection& c) { ... });
//
// - the hand-over values of the print paths that a filter window sets for
//   the report it runs (gReportType, gReportPrintInfoType, gPrintSubTitle).
//   They are hand-overs only: each result window keeps the template id and
//   subtitle of its own last run.
#include "common/dbsession.h"
#include "common/haveright.h"

#include <QString>

class QWidget;

namespace qz::ledger {

class ModuleState : public common::ComponentSession {
public:
    // ---- login context (init) ----
    QString gConnectionString;
    QString gTitle;
    QString gLoginUserId;
    QString gAppPath;
    QString gLoginUserName; // per-user "QzCommERP" / "SystemLogin" / "gLoginUserName"
    QString gStockName;     // per-user "QzCommERP" / "SystemSetup" / "StockName"

    // ---- print hand-over of the report run last ----
    short gReportType = 0;          // template id
    short gReportPrintInfoType = 0; // layout key of the spreadsheet preview
    QString gPrintSubTitle;         // the filter description

    // Stores the login context and reads the two per-user values; opens
    // nothing. Answers 0.
    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath);

    // Answers true at once while a connection object is held. Otherwise
    // opens one from gConnectionString; on failure shows "用户名或密码错误!"
    // (the server refused the login) or "数据库文件不存在或读取错误!"
    // (critical icon, gTitle), keeps none and answers false.
    bool openDB(QWidget* parent = nullptr) override;
    void closeDB() override;
    common::ScopedSession scope(QWidget* parent = nullptr)
    {
        return common::ScopedSession(gConn, gConnectionString, gTitle, parent);
    }
    bool holdsConnection() const { return gConn.isOpen(); }
    // The session with the login context, for the shared routines that take
    // one (grid widths).
    common::DbSession& session()
    {
        gConn.connectionString = gConnectionString;
        gConn.title = gTitle;
        return gConn;
    }
    db::Connection& conn() override { return gConn.conn(); }
    QString title() const override { return gTitle; }
    QString loginUserId() const override { return gLoginUserId; }

private:
    common::DbSession gConn{common::OpenDbTexts::Finance};
};

// The library's one module state.
ModuleState& state();

// The folder the library's windows hand to the pickers they create as their
// program folder: the folder the library was loaded from.
QString libraryFolder();

} // namespace qz::ledger
