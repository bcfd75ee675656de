#include "finance-client/frmlogin.h"

#include "common/inifile.h"
#include "common/inusemark.h"
#include "common/usersettings.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "platform/os/os.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::finance {

namespace {

void writeLoginValues(const LoginContext& c, bool companyRead)
{
    using common::setUserValue;
    setUserValue("QzCommERP", "SystemLogin", "gLoginUserId", c.userId);
    setUserValue("QzCommERP", "SystemLogin", "gLoginUserName", c.userName);
    setUserValue("QzCommERP", "SystemLogin", "IsAdmin", QString::number(c.userType));
    if (companyRead)
        setUserValue("QzCommERP", "SystemSetup", "StockName", c.companyName);
    setUserValue("QzCommERP", "SystemSetup", "gCurrentYear", QString::number(c.currentYear));
    setUserValue("QzCommERP", "SystemSetup", "gCurrentPeriod", QString::number(c.currentPeriod));
    setUserValue("QzCommERP", "SystemSetup", "gAppPath", c.appPath);
    setUserValue("QzCommERP", "SystemSetup", "gSaveNew", QString::number(c.saveNew));
}

short asShort(const QString& text)
{
    return common::iniNumber(text);
}

} // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("用户验证"));
    ui::fixedDialog(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("用户登陆"));
    PC = new QComboBox(page);
    txt2 = new QLineEdit(page);
    txt2->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("用 户 名："), PC);
    form->addRow(QStringLiteral("密    码："), txt2);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    cmdXPOK->setDefault(true);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabs);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::enterMovesNext(PC);
    ui::enterMovesNext(txt2);

    connect(cmdXPOK, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(cmdXPClose, &QPushButton::clicked, this, [this] {
        app().loginOk = false;
        reject();
    });
    getUser();
}

bool frmLogin::getUser()
{
    const short userIndex = common::iniNumber(common::GetIniS("QzCommERP", "userIndex", QStringLiteral("0")));
    if (!openDB(0))
        return false;
    try {
        const db::Recordset rs = conn().query(QStringLiteral("SELECT * FROM tblUser ORDER BY fUserId"));
        PC->clear();
        for (int r = 0; r < rs.count(); ++r)
            PC->addItem(rs.text(r, "fUserName"), rs.text(r, "fUserId"));
        if (PC->count() > 0)
            PC->setCurrentIndex(userIndex >= 0 && userIndex < PC->count() ? userIndex : 0);
    } catch (const db::DbError& e) {
        closeDB();
        ui::critical(this, app().msgTitle, e.text());
        return false;
    }
    closeDB();
    return true;
}

bool frmLogin::checkLogin(const QString& userName, const QString& password)
{
    auto& a = app();
    if (!openDB(0))
        return false;
    LoginContext c = a.ctx; // loaded aside, taken only on success
    bool companyRead = false;
    try {
        const db::Recordset user = conn().query(
            QStringLiteral("SELECT * FROM tblUser WHERE fUserName = ? AND COALESCE(fDeleted, 0) = 0"), {userName});
        if (user.isEmpty()) {
            closeDB();
            ui::warn(this, a.msgTitle, userName + QStringLiteral("用户名不存在或禁用！"));
            PC->setFocus();
            return false;
        }
        if (!common::passwordMatches(user.text(0, "fPassword"), password)) {
            closeDB();
            ui::warn(this, a.msgTitle, QStringLiteral("密码不正确！"));
            txt2->setFocus();
            return false;
        }
        c.userId = user.text(0, "fUserId");
        c.userName = user.text(0, "fUserName");
        c.userType = asShort(user.text(0, "fUserType"));

        namespace si = database::sysinfo;
        const QMap<int, QString> info = database::readSettings(
            conn(), {si::kAccountSetName, si::kInitFinished, si::kStartYear, si::kStartPeriod, si::kCurrentYear,
                     si::kCurrentPeriod, si::kPeriodsPerYear, si::kSaveNew});
        for (auto it = info.cbegin(); it != info.cend(); ++it) {
            const short v = database::settingNumber(it.value());
            switch (it.key()) {
            case si::kAccountSetName: c.accountSetName = it.value(); break;
            case si::kInitFinished: c.initFinished = v; break;
            case si::kStartYear: c.startYear = v; break;
            case si::kStartPeriod: c.startPeriod = v; break;
            case si::kCurrentYear: c.currentYear = v; break;
            case si::kCurrentPeriod: c.currentPeriod = v; break;
            case si::kPeriodsPerYear: c.periodsPerYear = v; break;
            case si::kSaveNew: c.saveNew = v; break;
            default: break;
            }
        }
        const db::Recordset stock = conn().query(QStringLiteral("SELECT * FROM tblStockInfo LIMIT 1"));
        if (!stock.isEmpty()) {
            c.companyName = stock.text(0, "fOrgName");
            companyRead = true;
        }
        c.appPath = os::programDir();

        if (c.currentYear == 0) {
            closeDB();
            ui::warn(this, a.msgTitle, QStringLiteral("账套未启用,请在账套管理中启用当前账套!"));
            return false;
        }

        const db::Recordset reports = conn().query(QStringLiteral("SELECT * FROM tblCWSelfReport ORDER BY noid"));
        QStringList ids, names;
        for (int r = 0; r < reports.count(); ++r) {
            ids << reports.text(r, "noid");
            names << reports.text(r, "fName");
        }
        c.selfReportIds = ids.join(QStringLiteral(",*,"));
        c.selfReportNames = names.join(QStringLiteral(",*,"));
    } catch (const db::DbError& e) {
        closeDB();
        ui::critical(this, a.msgTitle, e.text());
        return false;
    }
    closeDB();
    a.ctx = c;
    writeLoginValues(c, companyRead);
    common::holdSetInUse(a.connectionString);
    return true;
}

bool frmLogin::confirm()
{
    auto& a = app();
    if (PC->currentIndex() < 0) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择用户!"));
        a.loginOk = false;
        return false;
    }
    if (!checkLogin(PC->currentText(), txt2->text().trimmed())) {
        a.loginOk = false;
        return false;
    }
    a.loginOk = true;
    a.savedConnectionString = a.connectionString;
    common::SetIniS("QzCommERP", "userIndex", QString::number(PC->currentIndex()));
    return true;
}

} // namespace qz::finance
