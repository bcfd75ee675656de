// The interfaces' destructors, defined once here so that each interface's
// type information lives in this library, shared by the programs and the
// component libraries that implement or call it.
#include "common/basicinfoentry.h"
#include "common/entryclasses.h"
#include "common/ledgerentry.h"
#include "common/selfreportentry.h"
#include "common/voucherentry.h"

namespace qz::entry {

voucher::clsVoucher::~clsVoucher() = default;
voucher::clsBasicInfo::~clsBasicInfo() = default;
voucher::clsInit::~clsInit() = default;
basicinfo::PickerResults::~PickerResults() = default;
basicinfo::clsBasicInfo::~clsBasicInfo() = default;
basicinfo::clsUnit::~clsUnit() = default;
basicinfo::clsJCZL::~clsJCZL() = default;
basicinfo::clsHSXMManage::~clsHSXMManage() = default;
ledger::clsQZERPZB::~clsQZERPZB() = default;
selfreport::clsSelfReport::~clsSelfReport() = default;

} // namespace qz::entry
