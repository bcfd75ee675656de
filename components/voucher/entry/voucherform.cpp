#include "components/voucher/entry/voucherform.h"

#include "components/voucher/entry/vouchergrid.h"

namespace qz::voucher {

void cEnabled(VoucherForm& form, bool on)
{
    form.grid.setReadOnly(!on);
    form.header.editingEnabled = on;
    // The word of a stored voucher stays as stored, whatever else is allowed.
    form.header.wordListEnabled = on && form.header.interId.trimmed().isEmpty();
    form.header.numberBoxEnabled = on && form.settings.typedNumbers;
}

} // namespace qz::voucher
