/*
 * Serves the finance program's calls for opening balances and initialisation. The two window calls
 * compare the caller's key, run a modal window when it matches and answer 0 either way. cwInit and
 * cwUnInit differ just in the procedure name they give to runInitProcedure, which runs it and
 * shows its text. They share the one module state, so init has to store the login context before a
 * call that needs the database.
 */
#include "components/voucher/opening/clsinit.h"

#include "common/callerkeys.h"
#include "components/voucher/opening/frmkminit.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

bool keyMatches(const QString& key)
{
    return key == QLatin1String(callerkeys::kVoucher1);
}

} // namespace

clsInit::~clsInit()
{
    state().closeDB();
}

int clsInit::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                  const QString& strAppPath)
{
    return state().init(strConnString, strTitle, strLoginUserId, strAppPath);
}

int clsInit::KMInitFun(const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo))
        return 0;
    FrmKMInit w;
    w.exec();
    return 0;
}

int clsInit::moneyRateInitFun(const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo))
        return 0;
    FrmMoneyRateInit w;
    w.exec();
    return 0;
}

bool clsInit::cwInit()
{
    return runInitProcedure(QStringLiteral("sp_WQ_CWInit"));
}

bool clsInit::cwUnInit()
{
    return runInitProcedure(QStringLiteral("sp_WQ_CWUnInit"));
}

bool runInitProcedure(const QString& procedure, QWidget* parent)
{
    ModuleState& st = state();
    // Stays -1 when the procedure returns no value, so just an explicit 1 counts as success.
    qint64 status = -1;
    QString text;
    {
        // The inner block ends the scope before the message box opens, so the connection is not
        // held while the user reads.
        auto s = st.scope(parent);
        if (!s)
            return false;
        // run has already shown the error by the time it answers false, so no second message
        // follows here.
        if (!s.run([&](db::Connection& c) {
                const db::ProcResult r = c.call(procedure);
                status = r.returnValue.value_or(-1);
                text = r.output(QStringLiteral("@strReturnValue")).toString();
            }))
            return false;
    }
    if (status == 1) {
        ui::info(parent, st.gTitle, text);
        return true;
    }
    ui::warn(parent, st.gTitle, text);
    return false;
}

FrmMoneyRateInit::FrmMoneyRateInit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("现金流量初始数据"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* lay = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    lay->setMenuBar(menu);
    QAction* close = menu->addMenu(QStringLiteral("文件(&F)"))->addAction(QStringLiteral("关闭"));
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    close->setEnabled(false); // it has no action: only the window's close box closes it
    lay->addWidget(new QToolBar(this));
    lay->addWidget(new QLabel(QStringLiteral("现金流量初始数据"), this));
    lay->addWidget(new QLabel(QStringLiteral("启用年份及期间"), this));
    lay->addWidget(new ui::EntryGrid(this), 1);
}

} // namespace qz::voucher
