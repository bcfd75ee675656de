/*
 * Reads the period settings back into the login context and runs the reopen procedure, each in its
 * own session. reopenPeriod does not touch the context, so a caller that needs the new period must
 * call readPeriodContext afterwards.
 */
#include "finance-client/periodstatus.h"

#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "finance-client/commands.h"

namespace qz::finance {

bool readPeriodContext(QWidget* parent, LoginContext* context)
{
    namespace si = database::sysinfo;
    QMap<int, QString> info;
    if (!openSession(parent).run([&](db::Connection& c) {
            info = database::readSettings(c, {si::kInitFinished, si::kCurrentYear, si::kCurrentPeriod});
        }))
        return false;
    // Taken without a contains test, unlike the two below, so a missing row resets the state
    // instead of keeping the old one.
    context->initFinished = database::settingNumber(info.value(si::kInitFinished));
    if (info.contains(si::kCurrentYear))
        context->currentYear = database::settingNumber(info.value(si::kCurrentYear));
    if (info.contains(si::kCurrentPeriod))
        context->currentPeriod = database::settingNumber(info.value(si::kCurrentPeriod));
    return true;
}

std::optional<QString> reopenPeriod(QWidget* parent)
{
    QString text;
    if (!openSession(parent).run([&](db::Connection& c) {
            const db::ProcResult r = c.call(QString::fromUtf8(kUnCloseProcedure));
            // Without an output the answer is an empty text, which differs from the nullopt of a
            // failed call.
            if (!r.outputs.isEmpty())
                text = r.outputs.first().second.toString();
        }))
        return std::nullopt;
    return text;
}

} // namespace qz::finance
