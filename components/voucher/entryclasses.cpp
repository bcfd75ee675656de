/*
 * Gathers the library's class registrations into one call; clsInit is registered right here, with
 * a factory that makes a new object.
 */
#include "components/voucher/entryclasses.h"

#include "common/entryclasses.h"
#include "components/voucher/clsbasicinfo.h"
#include "components/voucher/opening/clsinit.h"
#include "components/voucher/clsvoucher.h"

namespace qz::voucher {

void registerEntryClasses()
{
    registerBasicInfoClass();
    registerVoucherClass();
    entry::registerClass<entry::voucher::clsInit>([] { return std::make_unique<clsInit>(); });
}

} // namespace qz::voucher
