#pragma once
// A generated detail-ledger template and rows to print into it.
#include "platform/report/gridtemplate.h"
#include "platform/report/report.h"

namespace qz::demo {

// Date, voucher, summary, debit, credit, direction and balance.
report::GridTemplateSpec ledgerTemplateSpec();
// Appends rows of a made-up cash ledger through the record set's typed setters.
void feedLedgerRows(report::ReportRecordset& records, int rows);

} // namespace qz::demo
