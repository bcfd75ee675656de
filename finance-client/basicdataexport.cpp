/*
 * Builds the export sheets as text grids in memory, one routine for item classes and one for
 * measure units. basicInfoSheet fills its grid in two passes: the entries from tblItem first, then
 * the further fields from the class table, matched through a map from item id to grid row.
 * measureUnitSheet works from a single joined query and starts a group row whenever the group name
 * changes. Both hand back the grid with its count and report bad data by throwing DbError.
 */
#include "finance-client/basicdataexport.h"

#include "components/basic-info/item-classes/classtable.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/items/itemcard.h"
#include "finance-client/basicdatakinds.h"
#include "platform/db/dberror.h"
#include "platform/decimal/decimal.h"

#include <QHash>

namespace qz::finance::basicdata {

namespace ic = basicinfo::itemcard;

ExportSheet basicInfoSheet(db::Connection& c, int classId, const QString& table)
{
    ExportSheet out;
    ui::GridData& g = out.sheet;

    // the fields in the field list's order, full name left out
    const QVector<ic::CardField> fields = ic::readFields(c, classId);
    // The group flag takes grid column 2, so field k from 2 on moves to column k + 1: four fields
    // give five columns, with fields[2] in column 3 and fields[3] in column 4.
    g.setCols(std::max<int>(3, int(fields.size()) + 1));
    g.setText(0, 0, fields.value(0).caption);
    g.setText(0, 1, fields.value(1).caption);
    g.setText(0, 2, QString::fromUtf8(kParentFlagCaption));
    for (int k = 2; k < fields.size(); ++k)
        g.setText(0, k + 1, fields[k].caption);

    // the entries, groups and detail items alike
    const db::Recordset items = c.query(
        QStringLiteral("SELECT fItemId, fNumber, fName, fIsDetail FROM tblItem WHERE fItemClassId = ? ORDER BY fNumber, fItemId"),
        {classId});
    g.setRows(1 + items.count());
    QHash<qint32, int> rowOfItem;
    for (int r = 0; r < items.count(); ++r) {
        g.setText(r + 1, 0, items.text(r, QStringLiteral("fNumber")));
        g.setText(r + 1, 1, items.text(r, QStringLiteral("fName")));
        g.setText(r + 1, 2, items.toInt(r, QStringLiteral("fIsDetail")) == 1 ? QStringLiteral("否") : QStringLiteral("是"));
        rowOfItem.insert(qint32(items.toInt64(r, QStringLiteral("fItemId"))), r + 1);
    }
    // Set before the early return, so a class without its own table still reports its entries.
    out.count = items.count();

    // the further fields from the class table, when the class keeps one
    const std::optional<basicinfo::ClassTable> own = basicinfo::checkedClassTable(c, table);
    if (!own || fields.size() <= 2)
        return out;
    for (int k = 2; k < fields.size(); ++k) {
        const QString column = fields[k].fieldName.trimmed();
        // A field without its column stops the export here, before readItems runs with these field
        // names.
        if (!basicinfo::isPlainName(column) || !own->has(column))
            throw db::DbError(db::kCommandFailed,
                              QStringLiteral("字段%1在数据表%2中不存在!").arg(column, own->name));
    }
    const QVector<ic::ItemValues> values = ic::readItems(c, own->name, fields);
    for (const ic::ItemValues& v : values) {
        const int row = rowOfItem.value(v.itemId, -1);
        if (row < 0)
            continue; // a class-table row without its entry
        for (int k = 2; k < fields.size(); ++k)
            g.setText(row, k + 1, v.values.value(k).text);
    }
    return out;
}

ExportSheet measureUnitSheet(db::Connection& c, const std::function<void()>& pump)
{
    ExportSheet out;
    ui::GridData& g = out.sheet;
    g.setCols(5);
    const char* headers[] = {"代码", "名称", "计量单位组", "系数", "是否默认计量单位"};
    for (int i = 0; i < 5; ++i)
        g.setText(0, i, QString::fromUtf8(headers[i]));

    // The outer joins keep a unit that lacks its tblMeasureUnit row (factor blank, default "否")
    // and let a lost group show as a null qz_group, which raises the error below. Sorting by
    // fParentId first keeps the units of a group together.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT a.fNumber, a.fName, a.fParentId, m.fxs, m.fIsDefault, g.fName AS qz_group"
        " FROM tblItem a LEFT OUTER JOIN tblMeasureUnit m ON m.fItemId = a.fItemId"
        " LEFT OUTER JOIN tblItem g ON g.fItemId = a.fParentId"
        " WHERE a.fItemClassId = ? AND a.fIsDetail = 1 ORDER BY a.fParentId, a.fNumber, a.fItemId"),
        {kUnitClass});
    // Empty at first, so the first unit opens a group row even when the group's name is an empty
    // text. Group A with two units and group B with one fill rows 1 to 5, and count ends at 3.
    std::optional<QString> lastGroup;
    int row = 0;
    for (int r = 0; r < rs.count(); ++r) {
        if (pump)
            pump();
        if (rs.isNull(r, QStringLiteral("qz_group")))
            throw db::DbError(db::kCommandFailed, QStringLiteral("计量单位%1的计量单位组不存在!")
                                                      .arg(rs.text(r, QStringLiteral("fNumber"))));
        const QString group = rs.text(r, QStringLiteral("qz_group"));
        if (group != lastGroup) {
            ++row;
            g.setRows(row + 1);
            g.setText(row, 0, group);
            g.setText(row, 1, group);
        }
        ++row;
        g.setRows(row + 1);
        g.setText(row, 0, rs.text(r, QStringLiteral("fNumber")));
        g.setText(row, 1, rs.text(r, QStringLiteral("fName")));
        g.setText(row, 2, group);
        if (!rs.isNull(r, QStringLiteral("fxs")))
            g.setText(row, 3, Decimal::fromVariant(rs.value(r, QStringLiteral("fxs"))).toString());
        g.setText(row, 4, !rs.isNull(r, QStringLiteral("fIsDefault")) && rs.toInt(r, QStringLiteral("fIsDefault")) == 1
                              ? QStringLiteral("是")
                              : QStringLiteral("否"));
        lastGroup = group;
        ++out.count;
    }
    return out;
}

} // namespace qz::finance::basicdata
