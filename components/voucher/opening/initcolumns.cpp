/*
 * Maps a figure position to its two header captions and its group's first position; the
 * comparisons run upwards, so position 8 falls to the third group, which starts at 7.
 */
#include "components/voucher/opening/initcolumns.h"

namespace qz::voucher::initcols {

QString groupCaption(int k)
{
    if (k <= 3)
        return QStringLiteral("本年累计借方");
    if (k <= 6)
        return QStringLiteral("本年累计贷方");
    if (k <= 10)
        return QStringLiteral("期初余额");
    return QStringLiteral("实际损益发生额");
}

int groupStart(int k)
{
    return k <= 3 ? 1 : k <= 6 ? 4 : k <= 10 ? 7 : 11;
}

QString caption(int k)
{
    if (isQuantity(k))
        return QStringLiteral("数量");
    if (k == kDirection)
        return QStringLiteral("方向");
    if (isTransactionCurrency(k) || k == 11)
        return QStringLiteral("原币");
    // Left over are 3, 6, 10 and 12.
    return QStringLiteral("本位币");
}

} // namespace qz::voucher::initcols
