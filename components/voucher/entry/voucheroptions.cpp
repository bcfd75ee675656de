/*
 * Maps the option boxes to setting rows and back. The box index ties everything together: codes,
 * captions and values are parallel arrays, so an option must stand at the same position in each.
 * Reading fetches the codes in one call and turns text into states; writing builds a row for each
 * box and replaces them in one transaction.
 */
#include "components/voucher/entry/voucheroptions.h"

#include "database/systeminfo.h"

namespace qz::voucher {

namespace sysinfo = database::sysinfo;

const std::array<int, kVoucherOptionCount> kVoucherOptionCodes = {
    sysinfo::kNewVoucherToday, sysinfo::kSaveNew, sysinfo::kKeepUnitPrice, sysinfo::kCurrencyBalanceCheck,
    sysinfo::kCopyExplanation};

QString voucherOptionCaption(int box)
{
    static const char* const captions[kVoucherOptionCount] = {
        "新增凭证时取系统日期", "保存凭证后立即新增", "单价不随金额计算", "保存进行原币平衡校对", "自动引入上一行摘要"};
    return QString::fromUtf8(captions[box]);
}

VoucherOptionValues readVoucherOptions(db::Connection& c)
{
    const QMap<int, QString> stored =
        database::readSettings(c, QVector<int>(kVoucherOptionCodes.begin(), kVoucherOptionCodes.end()));
    VoucherOptionValues values;
    for (int i = 0; i < kVoucherOptionCount; ++i) {
        const auto it = stored.find(kVoucherOptionCodes[i]);
        // A code without a row leaves its value empty, which a caller can tell from a stored 0.
        if (it == stored.end())
            continue;
        const QString v = it->trimmed();
        // Blanks are trimmed for the test only; the message quotes the text as stored.
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            throw db::DbError(0, QStringLiteral("选项“%1”的值“%2”无效!").arg(voucherOptionCaption(i), *it));
        values[i] = v == QLatin1String("1");
    }
    return values;
}

void writeVoucherOptions(db::Connection& c, const VoucherOptionBoxes& boxes)
{
    QVector<database::SettingRow> rows;
    for (int i = 0; i < kVoucherOptionCount; ++i)
        rows.push_back({kVoucherOptionCodes[i], voucherOptionCaption(i),
                        boxes[i] ? QStringLiteral("1") : QStringLiteral("0")});
    db::Transaction t(c);
    database::writeSettings(c, rows);
    t.commit();
}

} // namespace qz::voucher
