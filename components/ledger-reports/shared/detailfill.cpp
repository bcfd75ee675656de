#include "components/ledger-reports/shared/detailfill.h"

#include "components/ledger-reports/shared/callsahead.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/shared/periodkeys.h"
#include "database/calendar.h"
#include "components/ledger-reports/mdlmain.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/listgrid.h"

#include <malloc.h>

namespace qz::ledger {

namespace {

namespace lf = database::ledgerfilter;

// Hands each record on the moment it arrives, as the procedure made it.
class RecordReader final : public database::DetailLineSink {
public:
    explicit RecordReader(const std::function<void(const DetailRecord&)>& each) : each_(each) {}

    void columns(const QStringList&, const QVector<db::ColumnKind>&) override {}
    void line(const DetailRecord& l) override { each_(l); }
    // The detail-ledger procedures hand this sink records, never rows.
    void row(QVector<QVariant>&&) override
    {
        throw db::DbError(db::kCommandFailed, QStringLiteral("明细分类账的过程没有按记录送回结果，明细分类账没有生成。"));
    }

private:
    const std::function<void(const DetailRecord&)>& each_;
};

QString detailProcedure(const DetailRequest& r)
{
    return r.itemKind == DetailRequest::ItemKind::Item ? QStringLiteral("sp_WQ_AccountDetail")
                                                       : QStringLiteral("sp_WQ_AccountDetail1");
}

// The procedure's eight parameters for the keys first to last.
QVariantList detailCall(const DetailRequest& r, const QString& fragment, int firstKey, int lastKey)
{
    return {fragment, r.currencyId, r.itemId, r.accountId, QString(), qlonglong(firstKey), qlonglong(lastKey),
            qlonglong(r.includeUnposted ? 1 : 0)};
}

// The request's keys in stretches, one per period: each from a period's key
// to the key before the next period's, the first from the first key and the
// last to the last, so that together they hold every key of the request
// (also one no period of the reports' stepping has). One stretch when the
// request holds one period.
QVector<std::pair<int, int>> periodKeyStretches(int firstKey, int lastKey)
{
    QVector<std::pair<int, int>> out;
    for (const PeriodKey& k : usedPeriodKeys(firstKey, lastKey)) {
        if (out.isEmpty())
            out.append({firstKey, k.key});
        else
            out.append({k.key, k.key});
        if (out.size() > 1)
            out[out.size() - 2].second = k.key - 1;
    }
    if (out.isEmpty())
        out.append({firstKey, lastKey});
    out.last().second = lastKey;
    return out;
}

// The calls after a parent's first period: its other periods in this many
// stretches, each read on a connection of its own while the ones before are
// shown.
constexpr int kAheadCalls = 3;

// The period mode's records of a parent account over several periods, on a
// server that shares a state of the set between connections: the first
// period in a call of its own, the other periods in kAheadCalls calls, the
// calls after the one being shown read meanwhile on connections of their
// own, all over the one state the caller's connection reads, so that the
// records are those of the one call over all the periods (a voucher posted
// meanwhile counts once). A parent's ledger holds the lines of every account
// below it: in one call the server sorts all of them before it sends the
// first, here a stretch's lines are sorted and sent while the ones before
// are shown. (Each call finds its lines among the accounts' lines of the
// year by their index, so a ledger of few lines gains nothing from being
// split: a detail account's records come from the one call.) False, with
// nothing read, where the records are to come from the one call: a detail
// account, one period, days, an engine that cannot share a state, or a
// transaction already open.
bool readPeriodsAhead(db::Connection& conn, const DetailRequest& r, const std::function<void(const DetailRecord&)>& each)
{
    if (r.byDate || conn.inTransaction() || conn.backend().shareSnapshotStatement().isEmpty())
        return false;
    const QVector<std::pair<int, int>> periods = periodKeyStretches(r.firstKey, r.lastKey);
    if (periods.size() < 2)
        return false;
    const db::Recordset account =
        conn.query(QStringLiteral("SELECT fDetail FROM tblAccount WHERE fItemId = ?"), {r.accountId});
    if (account.isEmpty() || account.toInt(0, QStringLiteral("fDetail")) != 0)
        return false;
    const QString procedure = detailProcedure(r);
    const auto callOf = [&](int first, int last) {
        return detailCall(r, lf::voucherFilterText(first, last, r.includeUnposted), first, last);
    };
    QVector<QVariantList> calls{callOf(periods.first().first, periods.first().second)};
    const int rest = int(periods.size()) - 1, n = std::min(rest, kAheadCalls);
    for (int g = 0, at = 1; g < n; ++g) {
        const int size = (int(periods.size()) - at + (n - g) - 1) / (n - g);
        calls << callOf(periods.at(at).first, periods.at(at + size - 1).second);
        at += size;
    }
    conn.beginSnapshot();
    try {
        const QString shared = conn.shareSnapshot();
        CallsAhead::Share share{[shared](db::Connection& c) { c.beginSnapshot(shared); },
                                [](db::Connection& c) { c.commit(); }};
        {
            CallsAhead ahead(
                conn, int(calls.size()),
                [procedure, calls](db::Connection& c, int i) {
                    // Kept for the caller to show in its turn.
                    QVector<DetailRecord> lines;
                    const std::function<void(const DetailRecord&)> keep = [&](const DetailRecord& l) { lines.append(l); };
                    RecordReader reader(keep);
                    c.call(procedure, calls.at(i), reader);
                    return std::any(std::move(lines));
                },
                kAheadCalls, share);
            for (int i = 0; i < ahead.count(); ++i)
                for (const DetailRecord& record : ahead.takeAs<QVector<DetailRecord>>(i))
                    each(record);
        }
#ifdef __GLIBC__
        // The records were made on the workers' threads: the memory they
        // held goes back to the system rather than staying with those
        // threads' heaps until their next run.
        malloc_trim(0);
#endif
    } catch (...) {
        try {
            conn.rollback();
        } catch (...) {
        }
        throw;
    }
    conn.commit();
    return true;
}

} // namespace

QString detailSubtitle(const DetailRequest& r)
{
    QString s = QStringLiteral("科目：") + r.accountLabel + QStringLiteral(" 币别：") + r.currencyName;
    if (r.itemLabel.size() >= 3)
        s += QStringLiteral(" 核算项目：") + r.itemLabel;
    return s;
}

int dayPeriodKey(db::Connection& conn, const QDate& day)
{
    if (const auto p = database::periodHolding(conn, database::calendar::kFinance, day))
        return p->year * 100 + p->period;
    return day.year() * 100 + day.month();
}

void readDetailRecords(db::Connection& conn, const DetailRequest& r, const std::function<void(const DetailRecord&)>& each)
{
    int firstKey = r.firstKey, lastKey = r.lastKey;
    QString fragment;
    if (r.byDate) {
        firstKey = dayPeriodKey(conn, r.fromDate);
        lastKey = dayPeriodKey(conn, r.toDate);
        fragment = lf::voucherFilterText(r.fromDate, r.toDate, r.includeUnposted);
    } else {
        fragment = lf::voucherFilterText(firstKey, lastKey, r.includeUnposted);
    }
    RecordReader reader(each);
    conn.call(detailProcedure(r), detailCall(r, fragment, firstKey, lastKey), reader);
}

int runDetailLedger(db::Connection& conn, const DetailRequest& r, ui::ListGrid& grid)
{
    DetailRows rows(r.accountId, r.runningBalance);
    int count = 0;
    const std::function<void(const DetailRecord&)> each = [&](const DetailRecord& record) {
        try {
            appendDetailRow(grid, rows.line(record), record.type);
        } catch (const DecimalOverflow&) {
            throw db::DbError(db::kCommandFailed, QStringLiteral("余额超出允许的范围，明细分类账没有生成完。"));
        }
        ++count;
    };
    if (!readPeriodsAhead(conn, r, each))
        readDetailRecords(conn, r, each);
    finishDetailRows(grid);
    return count;
}

bool rowDetailTarget(const ui::ListGrid& grid, int row, qint64 accountId, DetailRequest& r, QWidget* parent)
{
    const QString key = grid.text(row, 4).trimmed();
    bool ok = false;
    qint64 itemId = 0;
    if (key.startsWith(QLatin1Char('A'))) {
        r.itemKind = DetailRequest::ItemKind::Item;
        itemId = key.mid(1).toLongLong(&ok);
    } else {
        r.itemKind = DetailRequest::ItemKind::Combination;
        itemId = key.toLongLong(&ok);
    }
    if (!ok) {
        ui::warn(parent, state().gTitle, QStringLiteral("核算项目“%1”不是有效的编号，不能查看明细账。").arg(key));
        return false;
    }
    r.itemId = itemId;
    r.accountId = accountId;
    r.accountLabel = grid.text(row, 3);
    r.itemLabel = grid.text(row, 5);
    return true;
}

} // namespace qz::ledger
