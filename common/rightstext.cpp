/*
 * Searches for the code wrapped in commas, so N0 is not found in ",N01,".
 */
#include "common/rightstext.h"

namespace qz::common {

bool rightsTextHolds(const QString& rightsText, const QString& code)
{
    if (code.isEmpty())
        return false;
    return rightsText.contains(QLatin1Char(',') + code + QLatin1Char(','), Qt::CaseInsensitive);
}

} // namespace qz::common
