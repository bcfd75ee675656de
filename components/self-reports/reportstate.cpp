/*
 * Holds the shared module state, built on the first call.
 */
#include "components/self-reports/reportstate.h"

namespace qz::selfreports {

ReportState& reportState()
{
    static ReportState state;
    return state;
}

} // namespace qz::selfreports
