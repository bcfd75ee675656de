/*
 * Builds the lists that the basic-data import and export rest on: the kinds on offer, the fields
 * of one kind and the titled columns of a loaded sheet. A kind's class id leads through
 * loadFieldList to its field lines, while columnLines turns the sheet's header row into column
 * lines; assignColumns then joins the two by position, not by caption. No state is kept between
 * calls, so the order of the field lines alone decides which column feeds which field.
 */
#include "finance-client/basicdatakinds.h"

#include "components/basic-info/items/itemcard.h"

namespace qz::finance::basicdata {

QVector<DataKind> loadDataTypes(db::Connection& c)
{
    QVector<DataKind> kinds = {
        {QStringLiteral("计量单位"), kUnitClass, QStringLiteral("tblMeasureUnit")},
        {QStringLiteral("仓库"), 4, QStringLiteral("tblStock")},
        {QStringLiteral("物料"), 3, QStringLiteral("ICItem")},
    };
    // Classes 3, 4 and 7 are filtered out because the fixed entries above already stand for them
    // and they could otherwise show up twice.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemClassId, fItemName, fItemTable FROM tblItemClass"
        " WHERE fItemType = 0 AND fItemClassId NOT IN (7, 4, 3, 8, 10, 11) ORDER BY fItemClassId"));
    for (int r = 0; r < rs.count(); ++r)
        kinds.append({rs.text(r, QStringLiteral("fItemName")), rs.toInt(r, QStringLiteral("fItemClassId")),
                      rs.text(r, QStringLiteral("fItemTable"))});
    return kinds;
}

bool FieldLine::isReference() const
{
    const QString v = valueItemId.trimmed();
    return !v.isEmpty() && v != QLatin1String("0");
}

QVector<FieldLine> loadFieldList(db::Connection& c, int classId)
{
    // the dictionary's rows in the order the export writes them
    const QVector<basicinfo::itemcard::CardField> dictionary = basicinfo::itemcard::readFields(c, classId);
    QVector<FieldLine> lines;
    for (const auto& f : dictionary) {
        FieldLine l;
        l.caption = f.caption;
        l.required = f.isNull.trimmed().isEmpty() || f.isNull.trimmed() == QLatin1String("0") ? QStringLiteral("否")
                                                                                             : QStringLiteral("是");
        l.fieldName = f.fieldName;
        l.valueItemId = f.valueItemId;
        l.itemType = f.itemType;
        l.fieldType = f.fieldType;
        l.decimals = f.numberDec.value_or(-1);
        lines.append(l);
        // The flag goes in right after the second field, so it takes index 2 and the third
        // dictionary field moves to index 3; a class with fewer than two fields gets no flag.
        if (lines.size() == 2) {
            FieldLine flag;
            flag.caption = QString::fromUtf8(kParentFlagCaption);
            flag.required = QStringLiteral("否");
            lines.append(flag);
        }
    }
    if (classId != kUnitClass)
        return lines;

    // Padding makes indexes 0 to 4 exist for the writes below, even when the dictionary gives no
    // field.
    while (lines.size() < 5)
        lines.append(FieldLine{});
    const struct {
        const char* caption;
        const char* required;
        const char* field;
    } fixed[] = {{"代码", "是", "fnumber"}, {"名称", "是", "fname"}, {"计量单位组", "否", "fParentId"},
                 {"系数", "是", "fxs"}, {"是否默认", "是", "fisDefault"}};
    for (int i = 0; i < 5; ++i) {
        lines[i].caption = QString::fromUtf8(fixed[i].caption);
        lines[i].required = QString::fromUtf8(fixed[i].required);
        lines[i].fieldName = QString::fromUtf8(fixed[i].field);
    }
    lines[2].valueItemId = QString::number(kUnitClass);
    lines[2].itemType = QStringLiteral("0");
    lines[2].fieldType = 0;
    return lines;
}

QVector<ColumnLine> columnLines(const office::SheetData& sheet)
{
    QVector<ColumnLine> out;
    for (int c = 0; c < sheet.cols(); ++c) {
        const QString header = sheet.text(0, c).trimmed();
        if (!header.isEmpty())
            out.append({true, header, c + 1});
    }
    return out;
}

void assignColumns(const QVector<ColumnLine>& columns, QVector<FieldLine>& fields)
{
    // Skipped columns use up no field: with A and C included and B not, field 0 gets 1 and field 1
    // gets 3.
    int next = 0;
    for (FieldLine& f : fields)
        f.sheetCol = 0;
    for (const ColumnLine& col : columns) {
        if (!col.include || col.header.trimmed().isEmpty() || col.sheetCol <= 0)
            continue;
        if (next >= fields.size())
            break;
        fields[next++].sheetCol = col.sheetCol;
    }
}

} // namespace qz::finance::basicdata
