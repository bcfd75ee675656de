/*
 * Closes or reopens an inventory period on the server and keeps the client in step with it. Both
 * commands go through run, which asks, calls the procedure and stops on a no, an error or a
 * refusal. After acceptance the login context moves first, because the status bar and the per-user
 * values are brought up to date after it.
 */
#include "inventory-client/maintenance/stockperiod.h"

#include "inventory-client/shell/app.h"
#include "inventory-client/shell/frmmain.h"
#include "inventory-client/shell/mdimain.h"
#include "platform/ui/messagebox.h"

namespace qz::inventory {

namespace {

bool callPeriodProcedure(const QString& procedure, QWidget* parent)
{
    const auto& a = app();
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    // An error and a refusal are kept apart: run reports the first, while the second arrives as
    // @intValue -1 from a call that succeeded.
    bool refused = false;
    QString refusal;
    const bool ran = s.run(
        [&](db::Connection& c) {
            // Every parameter by position: the outputs go as '' and -1.
            const db::ProcResult r = c.call(procedure, {qint64(a.ctx.gCurrentYear), qint64(a.ctx.gCurrentPeriod),
                                                        QString(), qint64(-1)});
            refused = r.output(QStringLiteral("@intValue")).toLongLong() == -1;
            refusal = r.output(QStringLiteral("@strValue")).toString();
        },
        ui::Icon::Warning);
    if (!ran)
        return false;
    if (refused) {
        s.fail(refusal, ui::Icon::Warning);
        return false;
    }
    return true;
}

void run(QWidget* parent, bool forward)
{
    auto& a = app();
    if (!ui::ask(parent, a.msgTitle, forward ? QStringLiteral("确定要结账吗？") : QStringLiteral("确定要反结账吗？")))
        return;
    if (!(forward ? closeStockPeriod(parent) : uncloseStockPeriod(parent)))
        return;
    ui::info(parent, a.msgTitle, forward ? QStringLiteral("结账成功！") : QStringLiteral("反结账成功！"));
    // Changes the context in place, so 2007/12 closed becomes 2008/1 and the values stored below
    // are the new ones.
    movePeriod(a.ctx.gCurrentYear, a.ctx.gCurrentPeriod, forward);
    // The parent may be another window or null; then the frame's main window is refreshed instead.
    frmMain* main = qobject_cast<frmMain*>(parent);
    if (!main && a.frame)
        main = a.frame->mainWindow();
    if (main)
        main->setStatusBar();
    setSetupValue(QStringLiteral("gCurrentYear"), QString::number(a.ctx.gCurrentYear));
    setSetupValue(QStringLiteral("gCurrentPeriod"), QString::number(a.ctx.gCurrentPeriod));
}

} // namespace

bool closeStockPeriod(QWidget* parent)
{
    return callPeriodProcedure(QStringLiteral("sp_WQ_closeStock"), parent);
}

bool uncloseStockPeriod(QWidget* parent)
{
    return callPeriodProcedure(QStringLiteral("sp_WQ_uncloseStock"), parent);
}

void movePeriod(short& year, short& period, bool forward)
{
    if (forward) {
        if (period >= 12) {
            ++year;
            period = 1;
        } else {
            ++period;
        }
    } else if (period <= 1) {
        --year;
        period = 12;
    } else {
        --period;
    }
}

void runCloseStock(QWidget* parent)
{
    run(parent, true);
}

void runUncloseStock(QWidget* parent)
{
    run(parent, false);
}

} // namespace qz::inventory
