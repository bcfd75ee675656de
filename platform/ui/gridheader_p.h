#pragma once
// Private to the two grids: where a run of joined header cells lies across
// the header, for the painters of their header rows.
#include <QHeaderView>
#include <utility>

namespace qz::ui {

// Viewport x and width of the sections first to last, hidden ones skipped;
// the width is 0 when none of them is shown.
inline std::pair<int, int> visibleSpan(const QHeaderView& h, int first, int last)
{
    int x = -1, w = 0;
    for (int s = first; s <= last; ++s) {
        if (h.isSectionHidden(s))
            continue;
        if (x < 0)
            x = h.sectionViewportPosition(s);
        w += h.sectionSize(s);
    }
    return {x, w};
}

} // namespace qz::ui
