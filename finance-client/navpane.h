#pragma once
// The finance program's navigation pieces: those both programs share
// (common/ui/navpane.h).
#include "common/ui/navpane.h"

namespace qz::finance {
using common::Banner;
using common::entryPicture;
using common::groupPicture;
using common::NavEntry;
using common::PaneHeader;
} // namespace qz::finance
