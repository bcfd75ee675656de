/*
 * Holds the library's one module state, built on the first call of state().
 */
#include "components/voucher/mdlmain.h"

namespace qz::voucher {

void ModuleState::clearReturn()
{
    gReturnNumber.clear();
    gReturnItemId = 0;
    gReturnName.clear();
}

ModuleState& state()
{
    static ModuleState s;
    return s;
}

} // namespace qz::voucher
