#pragma once
// Page setup of a printout: margins in twips, orientation and paper size as
// the stored page setups number them (orientation 0 portrait, 1 landscape;
// paper 9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal, ...).
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace qz::report {

struct PageSetup {
    int left = 500;
    int right = 500;
    int top = 1240;
    int bottom = 700;
    int orientation = 0;
    int paperSize = 9;

    QPageSize pageSize() const;
    QPageLayout::Orientation qtOrientation() const
    {
        return orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
    // The paper as it lies (orientation applied), in twips.
    QSizeF paperTwips() const;
    // Whether the margins leave room to print on the paper.
    bool leavesRoom() const;
    bool operator==(const PageSetup&) const = default;
};

// Paper code of a Qt page size; 9 (A4) for sizes without a code.
int paperCode(const QPageSize& size);

// Whether margins (twips) leave room to print on a paper as it lies
// (twips): the side margins together narrower than the paper, the top and
// bottom ones together lower than it.
bool marginsLeaveRoom(const QSizeF& paperTwips, double left, double right, double top, double bottom);
// The refusal of margins that leave no room: "页边距太大，纸上没有可打印的地方，请减小页边距！"
QString marginsTooLargeText();

} // namespace qz::report
