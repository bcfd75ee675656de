#include "components/ledger-reports/shared/periodkeys.h"

namespace qz::ledger {

PeriodKey splitPeriodKey(int key)
{
    const QString text = QString::number(key);
    return {key, text.left(4), text.mid(4, 2)};
}

QVector<PeriodKey> usedPeriodKeys(int startKey, int endKey)
{
    QVector<PeriodKey> keys;
    if (startKey > endKey)
        return keys;
    // The keys between two used ones (14 to 99, then 00 of the next year)
    // are passed over without being visited one by one.
    for (int year = startKey / 100; year <= endKey / 100; ++year) {
        for (int period = 1; period <= 13; ++period) {
            const int key = periodKey(year, period);
            if (key < startKey || key > endKey)
                continue;
            const PeriodKey k = splitPeriodKey(key);
            if (k.period() >= 1 && k.period() <= 13)
                keys.append(k);
        }
    }
    return keys;
}

} // namespace qz::ledger
