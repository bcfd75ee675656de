#pragma once
// The print templates of the ledger reports, kept in the account set's
// tblReportPrint: one row per template id (fInterId) with the template's
// file name, the report's name and the ".grf" bytes. Templates travel as
// bytes in memory; nothing is written to a file on the way.
#include "platform/db/connection.h"

#include <QByteArray>
#include <optional>

namespace qz::ledger {

// The bytes of the template of id; nothing when the set has no row for it.
// Throws DbError (also for content larger than a template file may be, so
// nothing unbounded is read).
std::optional<QByteArray> fetchReportTemplate(db::Connection& c, int templateId);

// Keeps content as the template of id, in one write: a row that exists
// keeps its file name and report name, a new id gets empty ones. Throws
// DbError; nothing is changed then.
void storeReportTemplate(db::Connection& c, int templateId, const QByteArray& content);

} // namespace qz::ledger
