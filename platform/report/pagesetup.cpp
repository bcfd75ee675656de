/*
 * Maps stored paper codes to Qt page sizes and back through one table, and derives from it the
 * paper's size in twips that the margin check compares against.
 */
#include "platform/report/pagesetup.h"

namespace qz::report {

namespace {

struct Paper {
    int code;
    QPageSize::PageSizeId id;
};

constexpr Paper kPapers[] = {
    {1, QPageSize::Letter},  {3, QPageSize::Tabloid}, {5, QPageSize::Legal}, {7, QPageSize::Executive},
    {8, QPageSize::A3},      {9, QPageSize::A4},      {11, QPageSize::A5},   {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},  {70, QPageSize::A6},
};

} // namespace

QPageSize PageSetup::pageSize() const
{
    for (const Paper& p : kPapers)
        if (p.code == paperSize)
            return QPageSize(p.id);
    // An unlisted code counts as A4, matching paperCode, which answers 9 for an unlisted size.
    return QPageSize(QPageSize::A4);
}

QSizeF PageSetup::paperTwips() const
{
    // from the size as the paper is defined (millimetres or inches), exact
    const QPageSize size = pageSize();
    QSizeF s = size.definitionSize();
    // A4's 210 mm become about 11905.5 twips, Letter's 8.5 inches 12240; other units are taken as
    // points of 20 twips.
    s *= size.definitionUnits() == QPageSize::Millimeter ? 1440.0 / 25.4 : size.definitionUnits() == QPageSize::Inch ? 1440.0 : 20.0;
    if (orientation == 1)
        s.transpose();
    return s;
}

bool PageSetup::leavesRoom() const
{
    return marginsLeaveRoom(paperTwips(), left, right, top, bottom);
}

bool marginsLeaveRoom(const QSizeF& paper, double left, double right, double top, double bottom)
{
    // Strictly less, so margins that add up to the paper's size are refused. Side margins of 6000
    // each fail on upright A4 but pass on landscape, about 16838 wide.
    return left + right < paper.width() && top + bottom < paper.height();
}

QString marginsTooLargeText()
{
    return QStringLiteral("页边距太大，纸上没有可打印的地方，请减小页边距！");
}

int paperCode(const QPageSize& size)
{
    for (const Paper& p : kPapers)
        if (p.id == size.id())
            return p.code;
    return 9;
}

} // namespace qz::report
