/*
 * Bridges a workbook formula to changeAcctInfo: the six arguments are checked and converted, the
 * call runs, the hook gets the outcome, and only then is the cell's number set.
 */
#include "common/acct/acctfunction.h"

#include "platform/ui/messagebox.h"

namespace qz::common {

void addSelfFunction(sheet::Workbook& book, DbSession& session, AcctHook hook, AcctGate enabled)
{
    book.addCustomFunction(QStringLiteral("Acct"), 6, [&session, hook, enabled](sheet::FunctionCall& call) {
        if (enabled && !enabled())
            return;
        for (int i = 0; i < 6; ++i)
            if (call.status(i) != sheet::ArgStatus::Ok)
                return;
        AcctArgs args{call.text(0), call.text(1), call.text(2), {}, {}, {}};
        QString* whole[] = {&args.year, &args.period1, &args.period2};
        // Year and periods travel on as texts, 0 as the empty text: 2009, 1, 0 become "2009", "1"
        // and "".
        for (int i = 0; i < 3; ++i) {
            const std::optional<qint32> n = call.whole(3 + i);
            if (!n)
                return;
            *whole[i] = *n == 0 ? QString() : QString::number(*n);
        }
        const AcctResult r = changeAcctInfo(session, args);
        if (hook)
            hook(call.cell(), r);
        if (r.kind == AcctResult::Kind::Error) {
            // The connection is asked only while the session is open; a session opened just for
            // this call is closed again by now.
            const bool inTransaction = session.isOpen() && session.conn().inTransaction();
            if (!r.shown && !inTransaction)
                ui::critical(nullptr, session.title, r.error);
            return;
        }
        call.setNumber(r.hasFigure() ? r.value : Decimal());
    });
}

} // namespace qz::common
