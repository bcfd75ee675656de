/*
 * Rounds to the nearest unit, so a round trip can shift: 100 twips at 96 dpi give 7 pixels, then
 * 105 twips.
 */
#include "platform/ui/twips.h"

#include <cmath>

namespace qz::ui {

int twipsToPixels(int twips, int dpi)
{
    return int(std::lround(double(twips) * dpi / 1440.0));
}

int pixelsToTwips(int pixels, int dpi)
{
    // A dpi of zero or less counts as 96 (1440 / 96 = 15).
    return dpi > 0 ? int(std::lround(double(pixels) * 1440.0 / dpi)) : pixels * 15;
}

} // namespace qz::ui
