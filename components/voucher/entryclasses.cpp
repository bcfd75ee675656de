#include "components/voucher/entryclasses.h"

#include "common/entryclasses.h"
#include "components/voucher/clsinit.h"

namespace qz::voucher {

void registerEntryClasses()
{
    entry::registerClass<entry::voucher::clsInit>([] { return std::make_unique<clsInit>(); });
}

} // namespace qz::voucher
