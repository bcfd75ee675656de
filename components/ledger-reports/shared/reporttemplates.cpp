/*
 * Reads and writes the template bytes in one row of tblReportPrint. Reading asks for the length
 * first and fetches the content only when it is within the limit, while writing is a single upsert
 * inside a transaction.
 */
#include "components/ledger-reports/shared/reporttemplates.h"

#include "platform/db/dberror.h"
#include "platform/report/grffile.h"

namespace qz::ledger {

std::optional<QByteArray> fetchReportTemplate(db::Connection& c, int templateId)
{
    // COALESCE turns a NULL content into length 0, so a row without content passes the limit check
    // and only a missing row gives nullopt.
    const db::Recordset size = c.query(
        QStringLiteral("SELECT COALESCE(LENGTH(fContent), 0) AS n FROM tblReportPrint WHERE fInterId = ?"), {templateId});
    if (size.isEmpty())
        return std::nullopt;
    if (size.toInt64(0, QStringLiteral("n")) > report::kGrfMaxBytes)
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("打印模板(编号%1)超过%2字节，无法读取。").arg(templateId).arg(report::kGrfMaxBytes));
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT fContent FROM tblReportPrint WHERE fInterId = ?"), {templateId});
    if (rs.isEmpty())
        return std::nullopt; // deleted in between
    return rs.toBytes(0, QStringLiteral("fContent"));
}

void storeReportTemplate(db::Connection& c, int templateId, const QByteArray& content)
{
    db::Transaction t(c);
    // The two empty strings reach a new row only; on a conflict fContent alone is overwritten.
    c.execute(QStringLiteral("INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (?, '', '', ?) "
                             "ON CONFLICT (fInterId) DO UPDATE SET fContent = excluded.fContent"),
              {templateId, content});
    t.commit();
}

} // namespace qz::ledger
