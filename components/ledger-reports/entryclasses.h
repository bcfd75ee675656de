#pragma once
// The ledger-report library's creatable class (common/ledgerentry.h gives its
// interface). Each program that offers the library's commands calls
// registerEntryClasses() once at start-up.
namespace qz::ledger {

void registerEntryClasses();

} // namespace qz::ledger
