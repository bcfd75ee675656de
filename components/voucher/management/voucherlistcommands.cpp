/*
 * Turns a selection in the voucher list into database work and reports the outcome in message
 * boxes. ListSelection reduces grid rows to voucher ids, and runListCommand sends the resulting
 * pick down one of two paths. Single-voucher commands pass through currentVoucherCommand, which
 * asks, calls one stored procedure by way of singleCall and shows the success text; marked
 * vouchers go to postAllFun or deleteBill, which open a connection scope of their own. Procedure
 * refusals are shown below the command level, so a false result needs no further message there.
 * The login user and the box title come from the shared state().
 */
#include "components/voucher/management/voucherlistcommands.h"

#include "components/voucher/management/frmmessage.h"
#include "components/voucher/mdlmain.h"
#include "database/procedures/vouchers/voucherlife.h"
#include "database/procedures/posting/voucherpost.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

#include <QSet>
#include <algorithm>

namespace qz::voucher {

std::optional<qint64> ListSelection::currentVoucher() const
{
    // Must come before ids.at(), which needs a valid index. With 5 rows, rows 1 to 3 pass, while 0
    // (headings) and 4 (totals) give no voucher.
    if (!isVoucherRow(currentRow))
        return std::nullopt;
    bool ok = false;
    // The ok flag tells a blank or non-numeric cell from a real id; without it such a cell would
    // yield voucher 0.
    const qint64 id = ids.at(currentRow).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QVector<qint64> ListSelection::markedVouchers() const
{
    // Sorts a copy, since the method is const and the marked rows may come in any order.
    QVector<int> marked = markedRows;
    std::sort(marked.begin(), marked.end());
    QVector<qint64> out;
    QSet<qint64> taken;
    for (int row : marked) {
        if (!isVoucherRow(row))
            continue;
        bool ok = false;
        const qint64 id = ids.at(row).trimmed().toLongLong(&ok);
        // One voucher can fill several rows. If rows 4, 2 and 3 are marked and rows 2 and 3 hold
        // id 7 and row 4 id 9, the result is 7, 9.
        if (ok && !taken.contains(id)) {
            taken.insert(id);
            out.append(id);
        }
    }
    return out;
}

ListPick ListSelection::pick() const
{
    // Fewer than 3 rows leaves no room for a voucher between the headings and the totals row, so
    // that counts as empty.
    return {currentVoucher(), markedVouchers(), rows() < 3 || isTotalsRow(currentRow)};
}

namespace {

qint64 loginUser()
{
    // Text that is not a number gives user 0.
    return state().gLoginUserId.trimmed().toLongLong();
}

QString firstOutput(const db::ProcResult& r)
{
    return r.outputs.isEmpty() ? QString() : r.outputs.first().second.toString();
}

// One single-voucher procedure: true when it answered 1; otherwise its text
// is shown with `refusalIcon`.
bool singleCall(const QString& procedure, const QVariantList& args, ui::Icon refusalIcon, QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return false;
    // Declared outside the lambda because the answer is read after the scope is closed.
    db::ProcResult r;
    if (!s.run([&](db::Connection& c) { r = c.call(procedure, args); }))
        return false;
    // Closed before any box opens, so the connection scope is not held while the user reads the
    // text.
    s.close();
    // A procedure that returns no value counts as 0, hence as a refusal.
    if (short(r.returnValue.value_or(0)) == 1)
        return true;
    ui::msgBox(parent, state().gTitle, refusalIcon, firstOutput(r));
    return false;
}

bool stateCall(const char* procedure, qint64 interId, QWidget* parent)
{
    return singleCall(QString::fromLatin1(procedure), {interId, loginUser()}, ui::Icon::Warning, parent);
}

void info(QWidget* parent, const QString& text)
{
    ui::msgBox(parent, state().gTitle, ui::Icon::Information, text);
}

bool ask(QWidget* parent, const QString& text)
{
    return ui::ask(parent, state().gTitle, text);
}

// A one-voucher command: picks the current voucher, asks (when question is
// given), calls, shows the success text.
bool currentVoucherCommand(const ListPick& sel, const QString& question, bool (*call)(qint64, QWidget*),
                           const QString& success, QWidget* parent)
{
    // Tested before the question, so the user is never asked about a voucher that isn't there.
    const std::optional<qint64> id = sel.current;
    if (!id)
        return false;
    if (!question.isEmpty() && !ask(parent, question))
        return false;
    if (!call(*id, parent))
        return false;
    info(parent, success);
    return true;
}

} // namespace

bool checkBill(qint64 interId, QWidget* parent)
{
    return stateCall("sp_WQ_checkSingleVoucher", interId, parent);
}

bool unCheckBill(qint64 interId, QWidget* parent)
{
    return stateCall("sp_WQ_unCheckSingleVoucher", interId, parent);
}

bool cancelVoucher(qint64 interId, QWidget* parent)
{
    return stateCall("sp_WQ_cancelSingleVoucher", interId, parent);
}

bool unCancelVoucherFun(qint64 interId, QWidget* parent)
{
    return stateCall("sp_WQ_unCancelSingleVoucher", interId, parent);
}

bool postVoucher(qint64 interId, QWidget* parent)
{
    return stateCall("sp_WQ_VoucherPost", interId, parent);
}

bool unPostVoucher(qint64 interId, QWidget* parent)
{
    return stateCall("sp_WQ_VoucherUnPost", interId, parent);
}

bool delSingleVoucher(qint64 interId, QWidget* parent)
{
    // Calls singleCall directly because this procedure takes the id alone, without the login user
    // that stateCall adds.
    return singleCall(QStringLiteral("sp_WQ_delSingleVoucher"), {interId}, ui::Icon::Information, parent);
}

bool postAllFun(const QVector<qint64>& ids, bool post, QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return false;
    const qint64 user = loginUser();
    QString refusals;
    int done = 0;
    // A batch of marked vouchers to a transaction, through the routine under
    // sp_WQ_VoucherPost / sp_WQ_VoucherUnPost: each refusal its own text.
    const bool ran = s.run([&](db::Connection& c) {
        constexpr int kBatch = 2000;
        // mid() shortens the last batch by itself: 4500 ids run as 2000, 2000 and 500.
        for (int from = 0; from < ids.size(); from += kBatch)
            for (const database::PostingOutcome& o : database::postVoucherBatch(c, ids.mid(from, kBatch), user, post)) {
                if (o.done)
                    ++done;
                else
                    refusals += QLatin1Char('\n') + o.refusal;
            }
    });
    // A database failure in any batch ends here without a summary, even if earlier batches had
    // finished.
    if (!ran)
        return false;
    s.close();
    const int n = int(ids.size());
    if (done == n) {
        info(parent, (post ? QStringLiteral("共过账了") : QStringLiteral("共反过账了")) + QString::number(n)
                         + QStringLiteral("张凭证!"));
    } else {
        showResultText(QStringLiteral("共处理") + QString::number(n) + QStringLiteral("张凭证,其中") + QStringLiteral("有")
                           + QString::number(done) + (post ? QStringLiteral("张正常过账") : QStringLiteral("张正常反过账"))
                           + QLatin1Char('\n') + refusals,
                       parent);
    }
    // Also true when some or all vouchers were refused, so the list is refilled after every
    // completed run.
    return true;
}

bool deleteBill(const QVector<qint64>& ids, QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return false;
    QString refusal;
    try {
        db::Connection& c = s.conn();
        db::Transaction t(c);
        // Freeing numbers: the numbering lock first, as every writer of
        // voucher numbers takes it; then each voucher's row.
        c.lockTable(QStringLiteral("tblVoucherNum"));
        const database::FinancePeriodSettings period = database::readFinancePeriodSettings(c);
        QVector<database::VoucherHeader> vouchers;
        // Ids for which lockVoucher returns nothing are passed over; only when none is left does
        // the whole command refuse. With 3 ids and one not found, the other two are still checked
        // and deleted.
        for (qint64 id : ids)
            if (const auto v = database::lockVoucher(c, id))
                vouchers.append(*v);
        if (vouchers.isEmpty())
            refusal = QStringLiteral("数据读取错误！");
        for (const database::VoucherHeader& v : vouchers) {
            // A voucher without a number gets a label that ends at the dash.
            const QString label = QStringLiteral("凭证号") + v.wordName + QLatin1Char('-')
                                  + (v.number ? QString::number(*v.number) : QString());
            // The first matching state decides the text: a voucher both audited and posted is
            // reported as audited.
            if (v.audited())
                refusal = label + QStringLiteral("的凭证已经审核!操作不成功");
            else if (v.isPosted())
                refusal = label + QStringLiteral("的凭证已经过账!操作不成功");
            else if (v.cancelled())
                refusal = label + QStringLiteral("的凭证已经作废!操作不成功");
            else if (period.beforeCurrent(v.year, v.period))
                refusal = QStringLiteral("不能删除以前期间的凭证，操作不成功！");
            if (!refusal.isEmpty())
                break;
        }
        // Deleting starts only after every voucher has passed the checks above; a refusal skips
        // the commit as well.
        if (refusal.isEmpty()) {
            for (const database::VoucherHeader& v : vouchers)
                database::removeVoucher(c, v);
            t.commit();
        }
    } catch (const db::DbError& e) {
        s.close(); // rolls back what was begun
        ui::msgBox(parent, QString(), ui::Icon::None, e.text());
        return false;
    }
    // The transaction object has already ended with the try block, so the scope can close before
    // the refusal is shown.
    s.close();
    if (!refusal.isEmpty()) {
        ui::msgBox(parent, state().gTitle, ui::Icon::Warning, refusal);
        return false;
    }
    return true;
}

bool runListCommand(VoucherListCommand command, const ListPick& sel, QWidget* parent)
{
    switch (command) {
    case VoucherListCommand::Check:
        return currentVoucherCommand(sel, QString(), checkBill, QStringLiteral("审核成功!"), parent);
    case VoucherListCommand::UnCheck:
        return currentVoucherCommand(sel, QString(), unCheckBill, QStringLiteral("反审核成功!"), parent);
    case VoucherListCommand::Cancel:
        return currentVoucherCommand(sel, QStringLiteral("确定要作废当前的凭证吗?"), cancelVoucher,
                                     QStringLiteral("作废成功!"), parent);
    case VoucherListCommand::UnCancel:
        // Needs at least one marked voucher row, yet acts on the current voucher only.
        if (sel.marked.isEmpty())
            return false;
        return currentVoucherCommand(sel, QStringLiteral("确定要反作废当前的凭证吗?"), unCancelVoucherFun,
                                     QStringLiteral("反作废成功!"), parent);
    case VoucherListCommand::Post:
        return currentVoucherCommand(sel, QString(), postVoucher, QStringLiteral("过账成功!"), parent);
    case VoucherListCommand::UnPost:
        return currentVoucherCommand(sel, QString(), unPostVoucher, QStringLiteral("反过账成功!"), parent);
    case VoucherListCommand::PostAll:
    case VoucherListCommand::UnPostAll: {
        // Without this test postAllFun would report a completed run of 0 vouchers.
        if (sel.marked.isEmpty())
            return false;
        return postAllFun(sel.marked, command == VoucherListCommand::PostAll, parent);
    }
    case VoucherListCommand::DeleteOne:
        return currentVoucherCommand(sel, QStringLiteral("确定要删除所选定的单据吗?"), delSingleVoucher,
                                     QStringLiteral("删除成功!"), parent);
    case VoucherListCommand::DeleteMarked: {
        // Nothing on an empty list or from the totals row.
        if (sel.totalsOrEmpty)
            return false;
        if (!ask(parent, QStringLiteral("确定要删除所选定的凭证吗?")))
            return false;
        if (sel.marked.isEmpty())
            return false;
        // deleteBill has already shown its refusal or error, so nothing is added here.
        if (!deleteBill(sel.marked, parent))
            return false;
        info(parent, QStringLiteral("凭证删除成功!"));
        return true;
    }
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return false;
}

} // namespace qz::voucher
