#include "inventory-client/shell/app.h"

#include "common/rightstext.h"
#include "common/usersettings.h"
#include "inventory-client/login/frmlogin.h"
#include "inventory-client/shell/frmmain.h"
#include "inventory-client/shell/mdimain.h"
#include "inventory-client/shell/outsideclasses.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

namespace qz::inventory {

InventoryApp& app()
{
    static InventoryApp a;
    return a;
}

bool openDB(int timeoutFlag, QWidget* parent)
{
    auto& a = app();
    a.session.title = a.msgTitle;
    a.session.connectionString = a.DBConnectionString;
    return a.session.openDB(timeoutFlag, parent);
}

void closeDB()
{
    app().session.closeDB();
}

common::ScopedSession openSession(QWidget* parent, int timeoutFlag)
{
    auto& a = app();
    return common::ScopedSession(a.session, a.DBConnectionString, a.msgTitle, parent, timeoutFlag);
}

common::ProgramContext programContext()
{
    auto& a = app();
    return {&a.session, a.DBConnectionString, a.msgTitle, a.ctx.gLoginUserId, a.ctx.IsAdmin};
}

common::AboutTexts aboutTexts()
{
    return {QStringLiteral("关于Qz进销存(企业版)"), QStringLiteral("Qz进销存企业版"), QString::fromLatin1(kSettings)};
}

void setSetupValue(const QString& key, const QString& value)
{
    common::setUserValue(QString::fromLatin1(kSettings), QStringLiteral("SystemSetup"), key, value);
}

namespace {

QString setupValue(const char* key, const QString& defaultValue)
{
    return common::userValue(QString::fromLatin1(kSettings), QStringLiteral("SystemSetup"), QString::fromLatin1(key),
                             defaultValue);
}

} // namespace

LoginContext freshContext()
{
    LoginContext c;
    // Only "false" turns the tips off; anything else stored reads as true.
    c.gIsShowTip = setupValue("gIsShowTip", QStringLiteral("true")).trimmed().compare(QLatin1String("false"),
                                                                                       Qt::CaseInsensitive) != 0;
    return c;
}

short readShowNotice()
{
    bool ok = false;
    const int v = setupValue("gIsShowNotice", QStringLiteral("0")).trimmed().toInt(&ok);
    return ok && v >= -32768 && v <= 32767 ? static_cast<short>(v) : short(0);
}

void showReminders(const QString& rightsText, QWidget* parent)
{
    auto& a = app();
    std::unique_ptr<common::Component> reports = createComponent(outside::kInventoryReports, parent);
    if (!reports)
        return;
    // The receipt status report for every user; each further one for an
    // administrator or a holder of its code.
    const struct {
        const char* caption;
        const char* code;
    } reminders[] = {
        {"采购订单收货情况表", nullptr},
        {"采购订单收货提醒", "R25"},
        {"采购价格管理", "R26"},
        {"销售订单发货提醒", "R27"},
    };
    for (const auto& r : reminders) {
        if (r.code && a.ctx.IsAdmin != 1 && !common::rightsTextHolds(rightsText, QString::fromLatin1(r.code)))
            continue;
        const ReportMethod* m = inventoryReport(QString::fromUtf8(r.caption));
        callMethod(*reports, outside::kInventoryReports, QString::fromLatin1(m->method), {}, parent);
    }
}

bool Main()
{
    auto& a = app();
    // 1, 2: the fixed identity and a fresh context for this login; the
    // program's own context changes only when the login is accepted.
    a.msgTitle = QString::fromUtf8(kTitle);
    a.gVersion = QString::fromLatin1(kProgramVersion);
    const LoginContext fresh = freshContext();

    // 3: one copy per desktop. The lock is taken at the first start and held
    // until the program ends.
    if (!a.instance) {
        auto lock = std::make_shared<os::InstanceLock>(QStringLiteral("qz-inventory"));
        if (!lock->acquired()) {
            ui::warn(nullptr, a.msgTitle, QStringLiteral("系统已经运行!"));
            return false;
        }
        a.instance = std::move(lock);
    }

    // 4, 5.
    a.gLoginPassed = false;
    setSetupValue(QStringLiteral("msgTitle"), a.msgTitle);
    {
        frmLogin w(fresh);
        w.exec();
    }

    // 6.
    if (!a.gLoginPassed) {
        if (a.gStartMode == 2)
            return true; // the running frame stays, with its login
        closeDB();
        return false;
    }

    // 7. The new frame is up before the old one closes, so the program never
    // stands without a window.
    QPointer<mdiMain> old = a.gStartMode == 2 ? a.frame : nullptr;
    auto* frame = new mdiMain();
    frame->setAttribute(Qt::WA_DeleteOnClose);
    a.frame = frame;
    frame->showMaximized();
    if (old) {
        // The re-login runs from a command of the old frame: it is closed
        // now and released once that command has returned.
        old->close();
        if (old)
            old->deleteLater();
    }
    a.gStartMode = 1;
    a.ctx.gIsShowNotice = readShowNotice();
    if (a.ctx.gIsShowNotice == 1)
        showReminders(frame->mainWindow() ? frame->mainWindow()->gate.txtRight : QString(), frame);
    return true;
}

} // namespace qz::inventory
