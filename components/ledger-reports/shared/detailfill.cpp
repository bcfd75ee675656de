#include "components/ledger-reports/shared/detailfill.h"

#include "components/ledger-reports/shared/detailrows.h"
#include "database/calendar.h"
#include "components/ledger-reports/mdlmain.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/listgrid.h"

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
    const QString procedure = r.itemKind == DetailRequest::ItemKind::Item ? QStringLiteral("sp_WQ_AccountDetail")
                                                                          : QStringLiteral("sp_WQ_AccountDetail1");
    RecordReader reader(each);
    conn.call(procedure,
              {fragment, r.currencyId, r.itemId, r.accountId, QString(), qlonglong(firstKey), qlonglong(lastKey),
               qlonglong(r.includeUnposted ? 1 : 0)},
              reader);
}

int runDetailLedger(db::Connection& conn, const DetailRequest& r, ui::ListGrid& grid)
{
    DetailRows rows(r.accountId, r.runningBalance);
    int count = 0;
    readDetailRecords(conn, r, [&](const DetailRecord& record) {
        try {
            appendDetailRow(grid, rows.line(record), record.type);
        } catch (const DecimalOverflow&) {
            throw db::DbError(db::kCommandFailed, QStringLiteral("余额超出允许的范围，明细分类账没有生成完。"));
        }
        ++count;
    });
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
