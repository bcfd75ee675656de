/*
 * Selects the unposted vouchers of the current period, posts them batch by batch and counts the
 * outcome, and separately lists missing voucher numbers. A posting run first gathers voucher ids
 * in word and number order, then hands slices of them to postVoucherBatch and adds up the answers
 * in a PostingRun. A reason for not starting is kept aside in the database callback and shown once
 * the connection scope is closed. Both gap checks go through gapText, whose answer keeps a failed
 * read apart from a period without gaps.
 */
#include "components/voucher/management/voucherposting.h"

#include "components/voucher/management/frmmessage.h"
#include "components/voucher/mdlmain.h"
#include "database/procedures/posting/voucherpost.h"
#include "database/procedures/vouchers/voucherstate.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

#include <algorithm>

namespace qz::voucher {

namespace {

// Vouchers posted to a transaction.
constexpr int kPostingBatch = 2000;

} // namespace

// The last figure is everything selected but not posted, including vouchers never tried because a
// gap or an error ended the run. With 10 selected, 4 posted and 1 refused it shows 6, followed by
// a single refusal line.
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
    // An id text that is not a number becomes user 0, because toLongLong answers 0 on failure.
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
        // A missing year or period is bound as NULL, which equals nothing in SQL, so the query
        // then selects no voucher.
        QVariantList params{period.currentYear ? QVariant(*period.currentYear) : QVariant(),
                            period.currentPeriod ? QVariant(*period.currentPeriod) : QVariant()};
        // Comparing with the following day keeps vouchers that carry a time of day on the last
        // date: for 31 March the test is fDate < 1 April.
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
        // Under the gap rule the run takes the vouchers before the first
        // number that does not follow the one before it in the same word.
        QVector<qint64> ids;
        for (int r = 0; r < rs.count(); ++r) {
            // With numbers 1, 2, 4 in one word, 1 and 2 are taken and 4 ends the loop, which
            // leaves out the later words as well. A repeated or NULL number also counts as a gap.
            // The first voucher of a word is not compared, so a word may start at any number.
            if (options.stopOnGap && r > 0 && rs.value(r, QStringLiteral("fKey")) == rs.value(r - 1, QStringLiteral("fKey"))
                && (rs.isNull(r, QStringLiteral("fNum")) || rs.isNull(r - 1, QStringLiteral("fNum"))
                    || rs.toInt64(r, QStringLiteral("fNum")) != rs.toInt64(r - 1, QStringLiteral("fNum")) + 1))
                break;
            ids << rs.toInt64(r, QStringLiteral("fInterId"));
        }
        // A batch at a time, each in one transaction. Under the error rule a
        // batch with a refusal is taken back and run again up to that
        // voucher, so nothing after the first refusal posts.
        for (int from = 0; from < ids.size(); from += kPostingBatch) {
            if (progress)
                progress(from, run.selected);
            QVector<qint64> batch = ids.mid(from, kPostingBatch);
            QVector<database::PostingOutcome> out;
            {
                db::Transaction t(c);
                out = database::postVoucherBatch(c, batch, user, true);
                const auto refused = std::find_if(out.cbegin(), out.cend(), [](const auto& o) { return !o.done; });
                // Leaving the block without the commit undoes the batch. A first refusal in the
                // last place has no voucher after it, so that batch can stand as it is.
                if (!options.stopOnError || refused == out.cend() || refused + 1 == out.cend())
                    t.commit();
                else
                    batch.resize(int(refused - out.cbegin()) + 1);
            }
            // Only a batch cut short above is smaller than its outcomes. If the fifth of 2000
            // vouchers was refused, batch now holds 5, and this call posts again just those,
            // replacing the outcomes of the undone attempt so they are not counted.
            if (batch.size() < out.size())
                out = database::postVoucherBatch(c, batch, user, true);
            bool stop = false;
            for (const database::PostingOutcome& o : out) {
                if (o.done)
                    ++run.posted;
                else
                    run.refusals << o.refusal;
                stop = stop || (!o.done && options.stopOnError);
            }
            // A cut batch counts with its reduced size, so progress does not include the vouchers
            // dropped after a refusal.
            if (progress)
                progress(from + int(batch.size()), run.selected);
            if (stop)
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

// Calls the procedure once for each voucher word; a word without a result set or with no rows adds
// no line. An empty text therefore means no gap, which both checks below rely on.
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

// A failed check answers false like a found gap does, so the close does not go ahead on numbers
// that could not be read.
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

// False stands for a failed check as well as for no gaps, so a caller cannot tell these two apart
// from the answer.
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
