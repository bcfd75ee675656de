#pragma once
// Program-wide state of the inventory client and its start-up sequence Main.
#include "common/dbsession.h"
#include "common/programcontext.h"
#include "common/ui/frmabout.h"
#include "inventory-client/login/logincontext.h"

#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace qz::os {
class InstanceLock;
}

namespace qz::inventory {

class mdiMain;

// The title of every message box, also left for the components in the
// per-user store.
inline constexpr char kTitle[] = "Qz进销存(企业版)";
// The program's version as it names itself ("企业版 2.0"). Which account sets
// it opens is database::kAccountSetVersion.
inline constexpr char kProgramVersion[] = "2.0";
// The application name of the per-user store and the section of the
// settings file the inventory client and its components use.
inline constexpr char kSettings[] = "Tarnok2005";

struct InventoryApp {
    QString msgTitle = QString::fromUtf8(kTitle);
    QString gVersion = QString::fromLatin1(kProgramVersion);
    // 0 before the first main frame is shown, 1 while one is up, 2 while a
    // re-login ("打开新账套", "更换操作员") runs.
    short gStartMode = 0;
    bool gLoginPassed = false;
    // The connection string openDB opens: the account set of the login (for
    // a moment the login window's attempt), and the last successful login's.
    QString DBConnectionString;
    QString gStockConnectionString;
    LoginContext ctx;
    common::DbSession session{common::OpenDbTexts::Server};
    // Held from the first start until the program ends: one copy per desktop.
    std::shared_ptr<os::InstanceLock> instance;
    QPointer<mdiMain> frame;
};

InventoryApp& app();

// openDB: flag 0 no command time-out, other values 30 seconds; opens
// DBConnectionString. On failure the message is shown and false is answered.
bool openDB(int timeoutFlag = 0, QWidget* parent = nullptr);
void closeDB();
// The program's connection for one routine on DBConnectionString, closed
// when the scope ends (common/dbsession.h).
common::ScopedSession openSession(QWidget* parent = nullptr, int timeoutFlag = 0);

// What the windows both programs carry and the command gate take of this
// program: its connection object and texts, title, and the logged-in user.
common::ProgramContext programContext();

// A per-user value of section "SystemSetup" under "Tarnok2005", where the
// inventory components read the login values and options.
void setSetupValue(const QString& key, const QString& value);

// The texts of the program's about box ("关于Qz进销存(企业版)"), which the
// main window's command shows through common::frmAbout.
common::AboutTexts aboutTexts();

// A fresh login context as each run of Main prepares it: the defaults of
// every field and the per-user value "gIsShowTip" (anything but "false"
// reads as true).
LoginContext freshContext();
// The per-user value "gIsShowNotice" as a number (no number reads as 0).
short readShowNotice();

// The start-up sequence: one copy per desktop, the login window, then the
// main frame and the reminders. Answers whether a main frame is (still) open.
// With gStartMode 2 (a re-login) the old frame is replaced only after a
// successful login; otherwise it stays, with everything of its login.
bool Main();

// The reminder reports after a login, when "gIsShowNotice" is 1: the first
// for every user, the next three for an administrator or a user whose
// rights text holds their codes.
void showReminders(const QString& rightsText, QWidget* parent = nullptr);

} // namespace qz::inventory
