#pragma once
// Program-wide state of the finance program and its start-up sequence.
#include "common/dbsession.h"
#include "common/entryclasses.h"
#include "common/programcontext.h"
#include "database/schema.h"
#include "finance-client/logincontext.h"

#include <QPointer>
#include <QString>

namespace qz::finance {

class mdiMain;

struct FinanceApp {
    QString msgTitle = QStringLiteral("Qz财务管理系统");
    QString version = QString::fromLatin1(database::kAccountSetVersion);
    // 0 before the first login, 1 while a main frame is open, 2 while a
    // change of operator runs.
    short startupMode = 0;
    bool loginOk = false;
    // The account-set connection string of the login (or, for a moment, the
    // master string while the account-set window lists the sets).
    QString connectionString;
    QString savedConnectionString;
    LoginContext ctx;
    common::DbSession session{common::OpenDbTexts::Finance};
    QPointer<mdiMain> frame;
};

FinanceApp& app();

// openDB: flag 0 no command time-out, other values 30 seconds. On failure the
// message is shown and false is answered.
bool openDB(int timeoutFlag = 0);
void closeDB();
// The program's connection for one routine: opened from the connection
// string of the moment with the program's title and texts, closed when the
// scope ends (common/dbsession.h).
common::ScopedSession openSession(QWidget* parent = nullptr, int timeoutFlag = 0);

// What the windows both programs carry, and the command gate, take of this
// program: its connection object and texts, title, and the logged-in user.
common::ProgramContext programContext();

// The login context as init hands it to a component class.
entry::LoginValues loginValues();

// This computer's name, or an empty text.
QString getLocalComputerName();
// Fixes the date format the program shows and composes ("yyyy-MM-dd").
void setDateFormat();

// The start-up sequence: the login windows, then the main frame. Answers
// whether a main frame is (still) open. With startupMode 2 (change of
// operator) the old frame is replaced only after a successful login.
bool Main();

} // namespace qz::finance
