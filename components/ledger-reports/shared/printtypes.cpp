/*
 * Keeps one process-wide table from print type number to the callbacks grid printing uses, beside
 * the fixed titles of the types. Registering replaces or removes an entry, and lookup hands out a
 * pointer into the table, so such a pointer must not be kept across a later registration.
 */
#include "components/ledger-reports/shared/printtypes.h"

#include <QMap>

namespace qz::ledger {

namespace {

QMap<int, PrintTypeSource>& registry()
{
    static QMap<int, PrintTypeSource> r;
    return r;
}

} // namespace

bool isPrintType(int type)
{
    return type >= kPrintGeneralLedger && type <= kPrintAdjustRateHistory;
}

QString printTypeTitle(int type)
{
    static const char* const titles[] = {"总分类账",       "明细分类账", "数量金额总账", "核算项目总账", "数量金额明细账",
                                         "多栏式明细账",   "凭证汇总表", "科目日报表",   "试算平衡表",   "科目余额表",
                                         "核算项目余额表", "核算项目明细表", "调汇历史记录表"};
    // Type 1 reads titles[0] and type 13 reads titles[12], so the array has to stay in enum order.
    return isPrintType(type) ? QString::fromUtf8(titles[type - 1]) : QString();
}

PrintTypeSource registerPrintType(int type, PrintTypeSource source)
{
    // take() removes the entry and answers a default-built source when there was none.
    PrintTypeSource previous = registry().take(type);
    if (source.resultWindow)
        registry().insert(type, std::move(source));
    return previous;
}

const PrintTypeSource* printTypeSource(int type)
{
    const auto it = registry().constFind(type);
    return it == registry().cend() ? nullptr : &*it;
}

} // namespace qz::ledger
