/*
 * Loads and saves the company card and the inventory settings, and converts the window's texts for
 * tax rate, decimals and colours. saveStockInfo prepares all values before it opens a session,
 * replaces the rows in one transaction, and changes the login context and the per-user values only
 * after that succeeded, so a failed save leaves the running client on its old settings. Callers
 * are expected to put the tax text through taxRefusal first, because saveStockInfo rejects an
 * unreadable one without a message.
 */
#include "inventory-client/maintenance/stockinfo.h"

#include "database/systeminfo.h"
#include "inventory-client/shell/app.h"
#include "platform/decimal/decimal.h"

namespace qz::inventory {

namespace si = database::sysinfo;

bool loadStockInfo(QWidget* parent, StockInfoData& data)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const db::Recordset card =
            c.query(QStringLiteral("SELECT fOrgName, fAddress, fPhone, fLinker, fPost, fEmail FROM tblStockInfo"));
        // With several rows the last one read wins.
        for (int r = 0; r < card.count(); ++r) {
            // Cleared for each row, so the list ends with six texts in the order of the field list
            // and not with those of several rows. Without a row in the table it stays as the
            // caller passed it.
            data.company.clear();
            for (const char* f : {"fOrgName", "fAddress", "fPhone", "fLinker", "fPost", "fEmail"})
                data.company << card.text(r, f);
        }
        const QMap<int, QString> first =
            database::readSettings(c, {si::kLogisticsStartYear, si::kLogisticsStartPeriod, si::kLogisticsPeriodsPerYear,
                                       si::kLogisticsCurrentYear, si::kLogisticsCurrentPeriod, si::kInventoryItemSearch,
                                       si::kInventoryTaxRate});
        // Only the first group of settings decides this; the second group, merged into the same
        // map below, has no say.
        data.calendarFound = !first.isEmpty();
        data.codes.insert(first);
        data.codes.insert(database::readSettings(
            c, {si::kInventoryAverageInPrice, si::kInventoryBillNoEditable, si::kInventoryDecimals,
                si::kInventoryRefillBillNo, si::kInventoryNegativeStock, si::kInventoryOwnBillsOnly}));
    });
}

// Answers the message to show, or an empty text when the rate can be saved. A blank rate is
// accepted and means that no rate is stored.
QString taxRefusal(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool tooLarge = false;
    const std::optional<Decimal> v = Decimal::parse(t, &tooLarge);
    // Parsing fails for two reasons. A number too big for Decimal is still a number, so it gets
    // the message about 100 and not the one about non-numeric input.
    if (!v)
        return tooLarge ? QStringLiteral("税率不能大于100") : QStringLiteral("请输入数字型！");
    // 100 itself passes. The limit is built from Decimal units, so the comparison involves no
    // floating point.
    if (*v > Decimal::fromUnits(100 * Decimal::kUnit))
        return QStringLiteral("税率不能大于100");
    if (v->isNegative())
        return QStringLiteral("税率不能小于0");
    return {};
}

QString decimalsValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("2");
    // The box takes only the digits 0 to 6, so the text is a whole number;
    // a long run of digits is simply large.
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // Too many digits overflow the conversion and clear ok, which is treated as large: "7" and a
    // run of thirty nines both give "6". Leading zeros vanish further down, "04" giving "4".
    if (!ok || n >= 6)
        return QStringLiteral("6");
    if (n <= 0)
        return QStringLiteral("0");
    return QString::number(n);
}

QString colourText(const QColor& c)
{
    // Red is the lowest byte, green the second and blue the third. Red 255, green 128, blue 0
    // gives 255 + 128 * 256 = 33023.
    return QString::number(qint32(c.red() | c.green() << 8 | c.blue() << 16));
}

QColor colourFromText(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // Text that is no number, a negative value or one above three bytes gives an invalid QColor,
    // which the caller can test with isValid(). Otherwise the bytes are taken apart in the order
    // colourText packed them: 33023 becomes 255, 128, 0.
    if (!ok || v < 0 || v > 0xFFFFFF)
        return {};
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

bool saveStockInfo(QWidget* parent, const StockInfoSave& v)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QVariantList card;
    // value(i) gives an empty text past the end of the list, so a short list still fills every
    // field. The insert below has six placeholders, and kStockInfoFields must match them.
    for (int i = 0; i < kStockInfoFields; ++i)
        card << v.company.value(i).trimmed();
    const QString tax = v.tax.trimmed();
    // Stays empty for a blank box, which is how the later steps tell "no rate" from a rate of 0.
    std::optional<Decimal> taxValue;
    if (!tax.isEmpty()) {
        taxValue = Decimal::parse(tax);
        if (!taxValue) // the caller checked it; a bad text is never stored
            return false;
    }
    const QString decimals = decimalsValue(v.decimals);

    // (code, fName, fValue, fDescription) in the order they are inserted.
    struct Row {
        int code;
        QString name;
        QString value;
        QString description;
    };
    auto row = [](int code, const QString& name, const QString& value, const QString& description = QString()) {
        // Without a description of its own a setting is described by its name.
        return Row{code, name, value, description.isNull() ? name : description};
    };
    QVector<Row> rows;
    // The tax rate is the one row that can be absent; the others are written on every save.
    if (taxValue)
        rows << row(si::kInventoryTaxRate, QStringLiteral("税率"), taxValue->rounded(2).toString());
    rows << row(si::kInventoryAverageInPrice, QStringLiteral("入库价采用加权平均法"), flag(v.averageInPrice),
                QStringLiteral("1:入库价采用加权平均法"))
         << row(si::kInventoryBillNoEditable, QStringLiteral("单据编号可以修改"), flag(v.billNoEditable),
                QStringLiteral("1:单据编号可以修改"))
         << row(si::kInventoryDecimals, QStringLiteral("小数点位数"), decimals)
         << row(si::kInventoryTotalColour, QStringLiteral("汇总行背景色"), v.colour1)
         << row(si::kInventorySubtotalColour, QStringLiteral("报表小计背景色"), v.colour2)
         << row(si::kInventoryRefillBillNo, QStringLiteral("是否自动填加断号"), flag(v.refillBillNo))
         << row(si::kInventoryNegativeStock, QStringLiteral("允许负结存"), flag(v.negativeStock))
         << row(si::kInventoryOwnBillsOnly, QStringLiteral("只能修改本人录入的单据"), flag(v.ownBillsOnly))
         << row(si::kInventoryItemSearch, QStringLiteral("核算项目查询条件"), flag(v.byName));

    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    const bool saved = s.run([&](db::Connection& c) {
        // Card and settings are deleted and inserted anew. An error on the way leaves the
        // transaction uncommitted, so the old rows remain.
        db::Transaction t(c);
        c.execute(QStringLiteral("DELETE FROM tblStockInfo"));
        c.execute(QStringLiteral("INSERT INTO tblStockInfo (fOrgName, fAddress, fPhone, fLinker, fPost, fEmail) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  card);
        // Every code of the window goes, also 13 when the box is blank.
        database::deleteSettings(c, {si::kInventoryAverageInPrice, si::kInventoryBillNoEditable,
                                     si::kInventoryDecimals, si::kInventoryItemSearch, si::kInventoryTaxRate,
                                     si::kInventoryTotalColour, si::kInventorySubtotalColour,
                                     si::kInventoryRefillBillNo, si::kInventoryNegativeStock,
                                     si::kInventoryOwnBillsOnly});
        // Each code in rows is also in the deletion above. A new setting has to be added in both
        // places, or a second save would add another row for the same code.
        for (const Row& r : rows)
            c.execute(QStringLiteral("INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) "
                                     "VALUES (?, ?, ?, ?)"),
                      {r.code, r.name, r.value, r.description});
        t.commit();
    });
    if (!saved)
        return false;

    // The values the inventory components read, once the rows are in.
    LoginContext& ctx = app().ctx;
    if (taxValue) {
        ctx.fTax1 = taxValue->toDouble();
        setSetupValue(QStringLiteral("fTax1"), tax);
    }
    ctx.gIsUpdateInPrice = v.averageInPrice ? 1 : 0;
    ctx.gIsUpdateBillNo = v.billNoEditable ? 1 : 0;
    ctx.gIsAddDelNumber = v.refillBillNo ? 1 : 0;
    ctx.gIsAllowFJC = v.negativeStock ? 1 : 0;
    ctx.gUpdateSingleBill = v.ownBillsOnly ? 1 : 0;
    // The context holds the name of the column to search by, while the table row holds the same
    // choice as 1 or 0. pickCode of the code range window hands this name to the picker.
    ctx.gSeekItem = v.byName ? QStringLiteral("fName") : QStringLiteral("fNumber");
    // decimalsValue yields only "0" to "6", so the conversion cannot fail and fits a short.
    ctx.intZeroNumber = short(decimals.toInt());
    // This choice has no row in tblSystemInfo. It lives in the context and the per-user value,
    // where it is written as "true" or "false" and not as 1 or 0.
    ctx.gIsShowTip = v.showTip;
    ctx.gColor1 = v.colour1;
    ctx.gColor2 = v.colour2;
    // The key ends in 1, unlike the context field gIsUpdateInPrice; code that reads the value back
    // must use this spelling.
    setSetupValue(QStringLiteral("gIsUpdateInPrice1"), flag(v.averageInPrice));
    setSetupValue(QStringLiteral("gColor1"), v.colour1);
    setSetupValue(QStringLiteral("gColor2"), v.colour2);
    setSetupValue(QStringLiteral("gIsUpdateBillNo"), flag(v.billNoEditable));
    setSetupValue(QStringLiteral("gIsAddDelNumber"), flag(v.refillBillNo));
    setSetupValue(QStringLiteral("gIsAllowFJC"), flag(v.negativeStock));
    setSetupValue(QStringLiteral("gUpdateSingleBill"), flag(v.ownBillsOnly));
    setSetupValue(QStringLiteral("gSeekItem"), ctx.gSeekItem);
    setSetupValue(QStringLiteral("gIsShowTip"), v.showTip ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
}

} // namespace qz::inventory
