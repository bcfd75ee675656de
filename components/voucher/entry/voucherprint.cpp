/*
 * Builds a report from the default voucher template and the stored rows of the chosen vouchers,
 * then previews or prints it. The entry points for one voucher and for a marked set both go
 * through initReport, which reads template and rows on one short-lived connection and closes it
 * before any window opens. The rows are then held in memory by the report's fetch callback, so
 * later output does not touch the database. An output may follow only when initReport has returned
 * true.
 */
#include "components/voucher/entry/voucherprint.h"

#include "components/voucher/entry/voucherform.h"
#include "components/voucher/mdlfunction.h"
#include "components/voucher/mdlmain.h"
#include "platform/report/grffile.h"
#include "platform/ui/messagebox.h"

#include <algorithm>
#include <optional>

namespace qz::voucher {

namespace {

constexpr int kVoucherBillType = 18;
constexpr int kIdsPerQuery = 500; // bound values of one IN list

struct BillTemplate {
    QString viewName;
    QByteArray content;
};

// The default voucher template; of several, the one with the largest id.
// The template's bytes are read only when they are within a template
// file's size. nullopt when there is none.
std::optional<BillTemplate> readDefaultVoucherTemplate(db::Connection& c, QString* refusal)
{
    // Asks for the length first, so that an oversized template is turned down without its bytes
    // being transferred.
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT fInterId, fViewName, length(fContent) AS fSize FROM tblBillPrint "
                               "WHERE fTypeId = ? AND fIsDefault = 1 ORDER BY fInterId DESC LIMIT 1"),
                {kVoucherBillType});
    if (rs.isEmpty())
        return std::nullopt;
    BillTemplate t;
    t.viewName = rs.text(0, QStringLiteral("fViewName"));
    if (rs.toInt64(0, QStringLiteral("fSize")) > report::kGrfMaxBytes) {
        *refusal = QStringLiteral("打印模板无法读取：打印模板文件过大。");
        // Returned with the view name but no content; the caller must look at the refusal text
        // before loading.
        return t;
    }
    // Type and default mark are tested again, so a row that has lost either since the first query
    // yields no content.
    const db::Recordset content = c.query(
        QStringLiteral("SELECT fContent FROM tblBillPrint WHERE fInterId = ? AND fTypeId = ? AND fIsDefault = 1"),
        {rs.toInt64(0, QStringLiteral("fInterId")), kVoucherBillType});
    if (!content.isEmpty())
        t.content = content.toBytes(0, QStringLiteral("fContent"));
    return t;
}

// The rows of the view for the vouchers, in the order asked; the ids go in
// as bound integers.
QVector<db::Recordset> readVoucherRows(db::Connection& c, const QString& view, const VoucherPrintRows& rows)
{
    QVector<db::Recordset> out;
    if (rows.order == VoucherPrintRows::ByLineOrder) {
        // A name cannot be a bound parameter, so the view is put into the SQL text. It must have
        // passed isVoucherPrintView before it gets here.
        for (qint64 id : rows.ids)
            out << c.query(QStringLiteral("SELECT * FROM %1 WHERE finterid = ? ORDER BY forderid, fentryid").arg(view),
                           {id});
        return out;
    }
    // Ascending ids in runs of a bounded length keep the order across runs.
    QVector<qint64> ids = rows.ids;
    // Ids 9, 3, 9 become 3, 9: a voucher marked twice prints once. The input list is left as it
    // was because the sort works on a copy.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // 1200 distinct ids give three queries of 500, 500 and 200. Each run holds only larger ids
    // than the one before, so the recordsets can be fed one after another without merging.
    for (qsizetype at = 0; at < ids.size(); at += kIdsPerQuery) {
        const qsizetype n = std::min<qsizetype>(kIdsPerQuery, ids.size() - at);
        QVariantList params;
        for (qsizetype i = 0; i < n; ++i)
            params << ids[at + i];
        QStringList marks(n, QStringLiteral("?"));
        out << c.query(QStringLiteral("SELECT * FROM %1 WHERE finterid IN (%2) ORDER BY finterid, fentryid")
                           .arg(view, marks.join(QLatin1Char(','))),
                       params);
    }
    return out;
}

void feed(report::Report& r, const QVector<db::Recordset>& data)
{
    for (const db::Recordset& rs : data)
        GRFetchRecordFromRecordset(r, rs);
}

} // namespace

bool isVoucherPrintView(db::Connection& c, const QString& name)
{
    // Must come first, because the name is put unquoted into the query below.
    if (!db::isPlainIdentifier(name) || name.size() > 63)
        return false;
    if (!c.tableExists(name) && !c.viewExists(name))
        return false;
    // The condition is false for every row, so this fetches the column names without any data.
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(name));
    return rs.hasField(QStringLiteral("finterid")) && rs.hasField(QStringLiteral("forderid"))
        && rs.hasField(QStringLiteral("fentryid"));
}

bool initReport(VoucherReport& report, const VoucherPrintRows& rows, QWidget* parent)
{
    ModuleState& st = state();
    // Replaced before anything can fail, so the previous report is gone even when this call
    // returns false, and the pointer is set either way.
    report = std::make_unique<report::Report>();
    auto s = st.scope(parent);
    if (!s) {
        ui::warn(parent, st.gTitle, QStringLiteral("数据库连接失败!"));
        return false;
    }
    QString refusal;
    QVector<db::Recordset> data;
    // The lambda passes refusals out through the string instead of showing them, so that no
    // message box is opened while the connection is in use.
    const bool read = s.run([&](db::Connection& c) {
        const std::optional<BillTemplate> t = readDefaultVoucherTemplate(c, &refusal);
        if (!t) {
            refusal = QStringLiteral("未设置默认的凭证打印模板!");
            return;
        }
        st.gPrintViewName = t->viewName;
        const QString view = t->viewName.trimmed();
        if (!isVoucherPrintView(c, view)) {
            refusal = QStringLiteral("打印模板的数据视图无效!");
            return;
        }
        // A size refusal waits until here, so an invalid view is reported first when a template
        // has both problems.
        if (!refusal.isEmpty())
            return;
        QString error;
        if (!report->loadFromBytes(t->content, &error)) {
            refusal = QStringLiteral("打印模板无法读取：") + error;
            return;
        }
        data = readVoucherRows(c, view, rows);
    });
    s.close();
    if (!read)
        return false;
    if (!refusal.isEmpty()) {
        ui::warn(parent, st.gTitle, refusal);
        return false;
    }
    report->setTitle(QStringLiteral("凭证打印"));
    // The rows go in once now, so a value the template cannot take is told
    // before anything opens; every later FetchRecord feeds them again.
    try {
        feed(*report, data);
    } catch (const db::DbError& e) {
        ui::warn(parent, st.gTitle, e.text());
        return false;
    }
    // The rows are captured by value because the report outlives this function and its local data.
    report->onFetchRecord = [data](report::Report& r) { feed(r, data); };
    return true;
}

bool outputBill(VoucherReport& report, qint64 interId, BillOutput output, QWidget* parent)
{
    if (!initReport(report, {{interId}, VoucherPrintRows::ByLineOrder}, parent))
        return false;
    const QString& title = state().gTitle;
    switch (output) {
    case BillOutput::Preview:
        // Counts as success however the user leaves the preview; the two printing cases pass on
        // the result of the print.
        report->printPreview(parent, title);
        return true;
    case BillOutput::Print:
        return report::tellPrintResult(parent, title, report->print(parent, true, report::Output::Normal));
    case BillOutput::Overprint:
        return report::tellPrintResult(parent, title, report->print(parent, true, report::Output::Overprint));
    }
    return false;
}

void printVoucherOnScreen(const VoucherForm& form, VoucherReport& report, BillOutput output)
{
    bool stored = false;
    // Text that is empty or no number fails the conversion, which is how a voucher not yet stored
    // is recognised.
    const qint64 id = form.header.interId.trimmed().toLongLong(&stored);
    if (!stored) {
        ui::warn(form.window, state().gTitle, QStringLiteral("请先保存凭证"));
        return;
    }
    outputBill(report, id, output, form.window);
}

void printMarkedVouchers(const QVector<qint32>& ids, VoucherReport& report, QWidget* parent)
{
    if (ids.isEmpty())
        return;
    VoucherPrintRows rows{{}, VoucherPrintRows::ByVoucherAndEntry};
    for (qint32 id : ids)
        rows.ids << id;
    if (initReport(report, rows, parent))
        report->printPreview(parent, state().gTitle);
}

} // namespace qz::voucher
