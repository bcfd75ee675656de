#pragma once
// The formula function Acct on a workbook: Acct(selector, key, currency,
// year, first period, last period), any letter case, answered through
// changeAcctInfo on the host's session.
//
// A call whose arguments are not all there and sound (a missing or error
// argument, or a year or period that is no whole number) sets no result,
// so its cell keeps what it showed. Year and periods are whole numbers or
// texts of them ("" counts as 0); 0 means the current one. A call without a
// figure gives 0. A database error sets no result either: the host hook
// learns it, and its text is shown (critical icon, the session's title)
// unless it was shown already or a transaction is open on the session's
// connection, whose owner reports it after rolling back.
#include "common/acct/acct.h"
#include "platform/sheet/workbook.h"

#include <functional>

namespace qz::common {

// Called for every evaluated call with the calling cell and the outcome,
// before the result is set; a report host turns the cell into a number cell.
using AcctHook = std::function<void(const sheet::CellAddress& cell, const AcctResult& result)>;

// Asked before every call: false evaluates nothing and sets no result (a
// report editor showing its formula texts).
using AcctGate = std::function<bool()>;

// Registers Acct with its six arguments on the workbook. The session must
// outlive the workbook's calculations.
void addSelfFunction(sheet::Workbook& book, DbSession& session, AcctHook hook = {}, AcctGate enabled = {});

} // namespace qz::common
