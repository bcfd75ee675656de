#pragma once
// The voucher library's creatable classes (common/voucherentry.h gives their
// interfaces). Each program that offers the library's commands calls
// registerEntryClasses() once at start-up.
namespace qz::voucher {

void registerEntryClasses();

} // namespace qz::voucher
