/*
 * Runs one audit or unaudit pass: it selects the matching vouchers, calls the single-voucher
 * procedure for each, counts the accepted ones and collects the refusal texts. The counters live
 * outside the lambda given to the scope's run, so the summary can be shown after the scope is
 * closed. Progress goes through the two optional StatusPanel functions, and the panel's earlier
 * text is put back before the summary.
 */
#include "components/voucher/management/batchaudit.h"

#include "components/voucher/management/frmmessage.h"
#include "components/voucher/mdlmain.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QStringList>

namespace qz::voucher {

bool operateVoucher(bool audit, int year, int period, const StatusPanel& status, QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return false;
    const QString noted = status.text ? status.text() : QString();
    const QString procedure = audit ? QStringLiteral("sp_WQ_checkSingleVoucher") : QStringLiteral("sp_WQ_unCheckSingleVoucher");
    const qint64 user = state().gLoginUserId.trimmed().toLongLong();
    int selected = 0;
    int done = 0;
    QStringList refusals;
    const bool ran = s.run([&](db::Connection& c) {
        // An audit picks status 0, an unaudit status 1; a NULL posted or cancelled mark counts as
        // 0.
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT v.fInterId, k.fName, v.fNum FROM tblVoucher v LEFT JOIN tblVoucherKey k "
                           "ON v.fKey = k.fItemId WHERE v.fStatus = ? AND COALESCE(v.fPosted, 0) = 0 "
                           "AND COALESCE(v.fCancellation, 0) = 0 AND v.fYear = ? AND v.fPeriod = ?"),
            {audit ? 0 : 1, year, period});
        selected = rs.count();
        for (int r = 0; r < rs.count(); ++r) {
            QApplication::processEvents();
            const db::ProcResult answer = c.call(procedure, {rs.toInt64(r, QStringLiteral("fInterId")), user});
            // A missing return value becomes 0 and so counts as a refusal.
            if (short(answer.returnValue.value_or(0)) == 1)
                ++done;
            else
                refusals << (answer.outputs.isEmpty() ? QString() : answer.outputs.first().second.toString());
            // A voucher without a number keeps the dash: "记-12", but "记-".
            const QString label = rs.text(r, QStringLiteral("fName")) + QLatin1Char('-')
                                  + (rs.isNull(r, QStringLiteral("fNum")) ? QString() : QString::number(rs.toInt64(r, QStringLiteral("fNum"))));
            if (status.setText)
                status.setText(QStringLiteral("正在") + (audit ? QStringLiteral("审核") : QStringLiteral("反审核")) + label
                               + QStringLiteral("凭证..."));
            // Lets the new progress text be painted before the next call.
            QApplication::processEvents();
        }
    });
    if (!ran)
        return false;
    // Closed before the message boxes, so the scope is not held while the user reads them.
    s.close();
    if (selected == 0) {
        ui::msgBox(parent, state().gTitle, ui::Icon::Warning, QStringLiteral("没有符合条件的凭证!"));
        return false;
    }
    if (status.setText)
        status.setText(noted);
    if (done == selected) {
        ui::msgBox(parent, state().gTitle, ui::Icon::Warning,
                   (audit ? QStringLiteral("共审核了") : QStringLiteral("共反审核了")) + QString::number(done)
                       + QStringLiteral("张凭证"));
    } else {
        // With 10 selected and 8 done this reads 10, 8 and 2, followed by two refusal lines.
        QString text = QStringLiteral("共操作了") + QString::number(selected) + QStringLiteral("张凭证,其中")
                       + QString::number(done) + QStringLiteral("张成功,") + QString::number(selected - done)
                       + QStringLiteral("张失败");
        for (const QString& r : refusals)
            text += QLatin1Char('\n') + r;
        showResultText(text, parent);
    }
    return true;
}

} // namespace qz::voucher
