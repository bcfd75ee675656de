#include "components/voucher/management/voucherposting.h"

#include "components/voucher/management/frmmessage.h"
#include "components/voucher/mdlmain.h"
#include "database/procedures/voucherstate.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

namespace qz::voucher {

QString PostingRun::text() const
{
    QString t = QStringLiteral("共计有 ") + QString::number(selected) + QStringLiteral(" 张未过账的凭证,其中正确导入的有 ")
                + QString::number(posted) + QStringLiteral(" 张,未导入或错误有 ") + QString::number(selected - posted)
                + QStringLiteral(" 张");
    for (const QString& r : refusals)
        t += QLatin1Char('\n') + r;
    return t;
}

std::optional<PostingRun> runPosting(const PostingOptions& options, const PostingProgress& progress, QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return std::nullopt;
    PostingRun run;
    QString refusal; // what ends the run before it starts
    const qint64 user = state().gLoginUserId.trimmed().toLongLong();
    const bool ran = s.run([&](db::Connection& c) {
        const database::FinancePeriodSettings period = database::readFinancePeriodSettings(c);
        if (!period.initialised()) {
            refusal = QStringLiteral("财务系统未结束初始化,凭证不能过账!");
            return;
        }
        QString sql = QStringLiteral("SELECT fInterId, fKey, fNum FROM tblVoucher WHERE fStatus = 1 "
                                     "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0 "
                                     "AND fYear = ? AND fPeriod = ?");
        QVariantList params{period.currentYear ? QVariant(*period.currentYear) : QVariant(),
                            period.currentPeriod ? QVariant(*period.currentPeriod) : QVariant()};
        if (options.lastDate) {
            sql += QStringLiteral(" AND fDate < ?");
            params << options.lastDate->addDays(1);
        }
        sql += QStringLiteral(" ORDER BY fKey, fNum, fInterId");
        const db::Recordset rs = c.query(sql, params);
        if (rs.count() == 0) {
            refusal = QStringLiteral("没有符合条件的未过账凭证!");
            return;
        }
        run.selected = rs.count();
        for (int r = 0; r < rs.count(); ++r) {
            if (options.stopOnGap && r > 0 && rs.value(r, QStringLiteral("fKey")) == rs.value(r - 1, QStringLiteral("fKey"))
                && (rs.isNull(r, QStringLiteral("fNum")) || rs.isNull(r - 1, QStringLiteral("fNum"))
                    || rs.toInt64(r, QStringLiteral("fNum")) != rs.toInt64(r - 1, QStringLiteral("fNum")) + 1))
                break;
            if (progress)
                progress(r, run.selected);
            const db::ProcResult answer =
                c.call(QStringLiteral("sp_WQ_VoucherPost"), {rs.toInt64(r, QStringLiteral("fInterId")), user});
            const bool ok = short(answer.returnValue.value_or(0)) == 1;
            if (ok)
                ++run.posted;
            else
                run.refusals << (answer.outputs.isEmpty() ? QString() : answer.outputs.first().second.toString());
            if (progress)
                progress(r + 1, run.selected);
            if (!ok && options.stopOnError)
                break;
        }
    });
    if (!ran)
        return std::nullopt;
    s.close();
    if (!refusal.isEmpty()) {
        ui::msgBox(parent, state().gTitle, ui::Icon::Warning, refusal);
        return std::nullopt;
    }
    return run;
}

QString voucherGapText(db::Connection& c)
{
    const database::FinancePeriodSettings period = database::readFinancePeriodSettings(c);
    const db::Recordset words = c.query(QStringLiteral("SELECT fItemId, fName FROM tblVoucherKey ORDER BY fItemId"));
    QStringList lines;
    for (int w = 0; w < words.count(); ++w) {
        const db::ProcResult r = c.call(
            QStringLiteral("sp_WQ_getVoucherLossNumber"),
            {period.currentYear ? QVariant(*period.currentYear) : QVariant(),
             period.currentPeriod ? QVariant(*period.currentPeriod) : QVariant(), words.value(w, QStringLiteral("fItemId"))});
        if (r.resultSets.isEmpty())
            continue;
        const db::Recordset& gaps = r.resultSets.first();
        for (int g = 0; g < gaps.count(); ++g)
            lines << QStringLiteral("凭证字： ") + words.text(w, QStringLiteral("fName")) + QStringLiteral(" ,凭证号 ")
                         + QString::number(gaps.toInt64(g, QStringLiteral("noid"))) + QStringLiteral("丢失");
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The gap text on the library's connection; none after a failed open or an
// error (its message shown).
std::optional<QString> gapText(QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return std::nullopt;
    QString text;
    if (!s.run([&](db::Connection& c) { text = voucherGapText(c); }))
        return std::nullopt;
    return text;
}

} // namespace

bool noVoucherGapsBeforeClose(QWidget* parent)
{
    const std::optional<QString> text = gapText(parent);
    if (!text)
        return false;
    if (text->isEmpty())
        return true;
    showResultText(*text, parent);
    return false;
}

bool checkVoucherGaps(QWidget* parent)
{
    const std::optional<QString> found = gapText(parent);
    if (!found)
        return false;
    const QString text = *found;
    if (text.isEmpty()) {
        ui::msgBox(parent, state().gTitle, ui::Icon::Information, QStringLiteral("未发现有断号的凭证!"));
        return false;
    }
    showResultText(text, parent);
    return true;
}

} // namespace qz::voucher
