/*
 * Builds and runs the SQL behind the list of one class: its groups, its rows, and the commands on
 * a single row. listModel comes first: it turns the class's field rows into columns and joins,
 * from which listItems composes its statement and deleteItem takes the class table, so a model
 * fits only the class it was built for. The statements share their aliases with the model: a is
 * tblItem, b the class table, r1, r2 and so on the referenced rows. Checked names become statement
 * text, while ids and filter values travel as parameters.
 */
#include "components/basic-info/items/itemlist.h"

#include "components/basic-info/item-classes/classtable.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/items/fieldtext.h"
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace qz::basicinfo::itemlist {

namespace {

using common::ItemCondition;
using common::ItemFilter;

// The columns of tblItem, as the item row's values win over the class row's.
const QStringList& itemColumnNames()
{
    static const QStringList names{QStringLiteral("fItemId"),     QStringLiteral("fNumber"),
                                   QStringLiteral("fName"),       QStringLiteral("fFullName"),
                                   QStringLiteral("fShortNumber"), QStringLiteral("fItemClassId"),
                                   QStringLiteral("fParentId"),   QStringLiteral("fIsDetail"),
                                   QStringLiteral("fDepth"),      QStringLiteral("fIsLock")};
    return names;
}

// Finds a field name among tblItem's columns in any case and returns the spelling of the list
// above. An empty result tells listModel to look in the class table instead.
QString itemColumn(const QString& name)
{
    for (const QString& n : itemColumnNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

ui::Align alignOf(int type)
{
    switch (type) {
    case kFieldDate: return ui::Align::CenterCenter;
    case kFieldCurrency:
    case kFieldNumber: return ui::Align::RightCenter;
    default: return ui::Align::LeftCenter;
    }
}

// Turns a filter into text to append to a WHERE clause and adds its values to params. The ? marks
// are positional, so the caller must append the returned text in the same order in which params
// was filled. An empty condition gives an empty text, without a dangling AND.
QString condition(const ItemFilter& f, const common::FilterColumns& columns, QVariantList& params)
{
    const common::SqlCondition sql = common::toSql(f, columns);
    if (!sql.ok())
        throw db::DbError(db::kCommandFailed, sql.error);
    params += sql.params;
    return sql.text.isEmpty() ? QString() : QStringLiteral(" AND ") + sql.text;
}

// The text a value shows in the list: numbers without trailing zeros, dates
// without a midnight time, everything else as the server gives it.
QString valueText(const QVariant& v, int type)
{
    // Tested before the type, so that a NULL number shows as an empty cell and not as 0.
    if (v.isNull())
        return {};
    if (type == kFieldCurrency || type == kFieldNumber)
        return Decimal::fromVariant(v).toString();
    if (type == kFieldDate) {
        const QDateTime d = db::Recordset::toDateTime(v);
        // A stored date that cannot be read as one still shows its raw text instead of vanishing
        // from the list.
        if (!d.isValid())
            return db::Recordset::toText(v);
        // For example, 2024-03-05 00:00:00 shows as 2024-03-05, while 2024-03-05 14:30:00 keeps
        // its time.
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return db::Recordset::toText(v);
}

} // namespace

QVector<ItemGroup> readGroups(db::Connection& c, int classId, const ItemFilter& paramNumber)
{
    // The class id goes in first because its ? stands before those of the filter text.
    QVariantList params{classId};
    const QString more = condition(paramNumber, common::FilterColumns::itemColumns(), params);
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber, fName, fParentId, fDepth FROM tblItem"
                                                    " WHERE fIsDetail = 0 AND fItemClassId = ?")
                                         + more + QStringLiteral(" ORDER BY fDepth, fNumber, fItemId"),
                                     params);
    QVector<ItemGroup> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fNumber")),
                    rs.text(r, QStringLiteral("fName")), rs.toInt(r, QStringLiteral("fParentId")),
                    rs.toInt(r, QStringLiteral("fDepth"))});
    return out;
}

// The alias must stay "a", the one listItems gives tblItem. Columns without an expression are left
// out, so a condition cannot name a field that the class table lacks.
common::FilterColumns ClassListModel::filterColumns() const
{
    common::FilterColumns f = common::FilterColumns::itemColumns(QStringLiteral("a"));
    for (const ListColumn& col : columns)
        if (!col.expr.isEmpty())
            f.add(col.key, col.expr);
    return f;
}

ClassListModel listModel(db::Connection& c, int classId, const QString& table)
{
    ClassListModel m;
    // Without a class table m.table stays empty and classColumn below finds nothing, so only
    // fields held by tblItem itself get an expression.
    const std::optional<ClassTable> own = checkedClassTable(c, table);
    if (own)
        m.table = own->name;
    // The name comes from the class's data and ends up in statement text, so it must be a plain
    // name and a real column of the class table. Otherwise the expression is empty, and the column
    // keeps its place in the model but is not queried.
    auto classColumn = [&](const QString& name) {
        return own && isPlainName(name) && own->has(name) ? QStringLiteral("b.") + name : QString();
    };

    const db::Recordset rs = c.query(QStringLiteral("SELECT fname, fFieldName, fFieldType, fValueItemID, fItemType"
                                                    " FROM tblTableInfo WHERE fitemclassid = ? ORDER BY finterid"),
                                     {classId});
    // The three base columns come from tblItem alone. m.table is already set at this point, so
    // listItems still joins the class table and deleteItem still clears the item's row there.
    if (rs.count() == 0) {
        m.columns = {{QStringLiteral("代码"), QStringLiteral("fNumber"), ui::Align::LeftCenter, 1, QStringLiteral("a.fNumber")},
                     {QStringLiteral("名称"), QStringLiteral("fName"), ui::Align::LeftCenter, 1, QStringLiteral("a.fName")},
                     {QStringLiteral("全名"), QStringLiteral("ffullname"), ui::Align::LeftCenter, 1,
                      QStringLiteral("a.fFullName")}};
        return m;
    }
    for (int r = 0; r < rs.count(); ++r) {
        const QString caption = rs.text(r, QStringLiteral("fname"));
        const QString field = rs.text(r, QStringLiteral("fFieldName")).trimmed();
        const int type = rs.toInt(r, QStringLiteral("fFieldType"));
        const QString valueClass = rs.text(r, QStringLiteral("fValueItemID")).trimmed();
        // A value class other than empty or "0" marks a reference: the class row holds only an id,
        // and the list shows the code and name of the row it points to.
        if (!valueClass.isEmpty() && valueClass != QLatin1String("0")) {
            const QString holder = classColumn(field);
            QString number, name;
            if (!holder.isEmpty()) {
                // Numbered by the joins made so far, so two references to the same table get
                // separate aliases, r1 and r2.
                const QString alias = QStringLiteral("r%1").arg(m.joins.size() + 1);
                // Item type "0" points into tblItem, anything else into tblSubType.
                const bool items = rs.text(r, QStringLiteral("fItemType")).trimmed() == QLatin1String("0");
                m.joins.append({alias, items ? QStringLiteral("tblItem") : QStringLiteral("tblSubType"), holder});
                number = alias + QStringLiteral(".fNumber");
                name = alias + QStringLiteral(".fName");
            }
            // One reference gives two columns. A field fDept with caption 部门 becomes fDeptNumber
            // under 部门代码 and fDeptName under 部门. Both carry type 1, so a search on them compares
            // text. When the class table lacks the field, both are still added, with empty
            // expressions.
            m.columns.append({caption + QStringLiteral("代码"), field + QStringLiteral("Number"), ui::Align::LeftCenter,
                              1, number});
            m.columns.append({caption, field + QStringLiteral("Name"), ui::Align::LeftCenter, 1, name});
            continue;
        }
        // tblItem is asked first: a field stored as "fnumber" becomes a.fNumber even when the
        // class table has a column of that name.
        const QString own = itemColumn(field);
        m.columns.append({caption, field, alignOf(type), type,
                          own.isEmpty() ? classColumn(field) : QStringLiteral("a.") + own});
    }
    return m;
}

QVector<ShowEntry> shownColumns(db::Connection& c, int classId)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fFieldName, fColWidth FROM tblDetailShowInfo"
                                                    " WHERE fitemclassid = ? AND fisShow = 1 ORDER BY fOrder"),
                                     {classId});
    QVector<ShowEntry> out;
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.text(r, QStringLiteral("fFieldName")), rs.toInt(r, QStringLiteral("fColWidth"))});
    // Reached also when the class has stored rows but none of them is marked as shown.
    if (out.isEmpty())
        out = {{QStringLiteral("fNumber"), 2000}, {QStringLiteral("fName"), 2000}, {QStringLiteral("ffullname"), 2000}};
    return out;
}

QVector<ListedItem> listItems(db::Connection& c, int classId, const ClassListModel& model, const ListRequest& r)
{
    // The qz_ names keep the id and lock flag apart from the model's columns, which may select the
    // same fields again.
    QString select = QStringLiteral("SELECT a.fItemId AS qz_id, a.fIsLock AS qz_lock");
    QVector<int> selected; // model column of each selected qz_cN
    for (int i = 0; i < model.columns.size(); ++i) {
        // The number in qz_cN stays the model index, gaps included: with three columns of which
        // the second has no expression, the statement returns qz_c0 and qz_c2, and selected holds
        // 0 and 2.
        if (model.columns[i].expr.isEmpty())
            continue;
        select += QStringLiteral(", %1 AS qz_c%2").arg(model.columns[i].expr).arg(i);
        selected.append(i);
    }
    QString from = QStringLiteral(" FROM tblItem a");
    // The reference joins read their ids from b, so they are possible only with the class table.
    // Outer joins keep an item in the list when its class row or a referenced row is missing.
    if (!model.table.isEmpty()) {
        from += QStringLiteral(" LEFT OUTER JOIN %1 b ON b.fitemid = a.fItemId").arg(model.table);
        for (const ListJoin& j : model.joins)
            from += QStringLiteral(" LEFT OUTER JOIN %1 %2 ON %2.fItemId = %3").arg(j.table, j.alias, j.column);
    }
    QString where = QStringLiteral(" WHERE a.fItemClassId = ? AND a.fIsDetail = 1");
    // From here on, text added to where and values added to params must keep the same order. The
    // select and join parts contain no ? marks.
    QVariantList params{classId};
    // A NULL lock flag counts as not locked, so such items stay available in the picker.
    if (r.picker)
        where += QStringLiteral(" AND COALESCE(a.fIsLock, 0) = 0");
    const common::FilterColumns columns = model.filterColumns();
    if (r.kind == ListRequest::Kind::Group) {
        // The goods condition applies only to the whole class; a single group is narrowed by its
        // parent id alone and shows its direct items, not those of its subgroups.
        const QString group = r.groupId.trimmed();
        if (group == QLatin1String("0")) {
            where += condition(r.paramNumber, columns, params);
        } else {
            bool ok = false;
            const qint64 id = group.toLongLong(&ok);
            // A group id that is not a number, an empty one included, gives an empty list without
            // a query.
            if (!ok)
                return {};
            where += QStringLiteral(" AND a.fParentId = ?");
            params << id;
        }
    } else {
        where += condition(r.condition, columns, params);
    }
    const db::Recordset rs =
        c.query(select + from + where + QStringLiteral(" ORDER BY a.fNumber, a.fItemId"), params);

    QVector<ListedItem> out;
    out.reserve(rs.count());
    for (int row = 0; row < rs.count(); ++row) {
        ListedItem item;
        item.id = rs.text(row, QStringLiteral("qz_id"));
        item.locked = rs.toInt(row, QStringLiteral("qz_lock")) == 1;
        // One entry per model column, so values[i] always belongs to columns[i]; those not
        // selected stay empty.
        item.values.resize(model.columns.size());
        for (int i : selected)
            item.values[i] = valueText(rs.value(row, QStringLiteral("qz_c%1").arg(i)), model.columns[i].fieldType);
        out.append(std::move(item));
    }
    return out;
}

std::optional<ItemFilter> searchFilter(const QString& key, int fieldType, const QString& text, QString* error)
{
    ItemFilter f;
    const QString t = text.trimmed();
    switch (fieldType) {
    case kFieldDate: {
        const std::optional<QDate> day = t.isEmpty() ? QDate(1900, 1, 1) : parseFieldDate(t);
        if (!day) {
            if (error)
                *error = QStringLiteral("“%1”不是有效的日期!").arg(t);
            return std::nullopt;
        }
        // The column may hold a time of day, so one day is searched as a range: 2024-03-05 runs
        // from 00:00:00 to 23:59:59 and also finds a value stored at 14:30.
        f.where(key, ItemCondition::Op::Between, QDateTime(*day, QTime(0, 0)), QDateTime(*day, QTime(23, 59, 59)));
        return f;
    }
    // The number is searched within half a unit of the sixth decimal place: 12.5 becomes the range
    // from 12.4999995 to 12.5000005.
    case kFieldCurrency:
    case kFieldNumber: {
        const std::optional<Decimal> v = t.isEmpty() ? Decimal() : Decimal::parse(t);
        if (!v) {
            if (error)
                *error = QStringLiteral("“%1”不是有效的数字!").arg(t);
            return std::nullopt;
        }
        // Equal to six places, whatever binary form the store keeps.
        f.where(key, ItemCondition::Op::Between, v->toDouble() - 5e-7, v->toDouble() + 5e-7);
        return f;
    }
    default:
        f.where(key, ItemCondition::Op::Contains, t);
        return f;
    }
}

DeleteResult deleteItem(db::Connection& c, const ClassListModel& model, qint32 itemId)
{
    db::Transaction t(c);
    // A voucher saved meanwhile on another desktop waits for this
    // transaction, so the usage test below stays true until the commit.
    c.lockTable(QStringLiteral("tblItemDetailV"));
    const db::Recordset lock = c.query(QStringLiteral("SELECT fIsLock FROM tblItem WHERE fItemId = ?"), {itemId});
    // No row means that the item is already gone. The lock test is then passed over, and the
    // deletes further down can still clear a class row left behind.
    if (lock.count() > 0 && lock.toInt(0, QStringLiteral("fIsLock")) == 1)
        return DeleteResult::Locked;
    const db::Recordset used =
        c.query(QStringLiteral("SELECT 1 AS n FROM tblItemDetailV WHERE fItemId = ? LIMIT 1"), {itemId});
    if (used.count() > 0)
        return DeleteResult::InUse;
    c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ?"), {itemId});
    // The table comes from the model, so the caller must pass the model of the item's own class.
    if (!model.table.isEmpty())
        c.execute(QStringLiteral("DELETE FROM %1 WHERE fitemid = ?").arg(model.table), {itemId});
    t.commit();
    return DeleteResult::Deleted;
}

LockResult setItemLock(db::Connection& c, qint32 itemId, bool lock)
{
    db::Transaction t(c);
    const db::Recordset rs = c.query(QStringLiteral("SELECT fIsLock FROM tblItem WHERE fItemId = ?"), {itemId});
    if (rs.count() == 0)
        return LockResult::Missing;
    // Read apart from the number, because an int alone cannot tell NULL from a stored 0, and
    // unlocking treats the two differently.
    const bool isNull = rs.isNull(0, QStringLiteral("fIsLock"));
    const int flag = rs.toInt(0, QStringLiteral("fIsLock"));
    // Locking leaves a flag of 1 alone; unlocking leaves only a stored 0 alone. Any other flag,
    // such as NULL on unlock, goes on to the update.
    if (lock ? flag == 1 : (!isNull && flag == 0))
        return LockResult::Unchanged;
    c.execute(QStringLiteral("UPDATE tblItem SET fIsLock = ? WHERE fItemId = ?"), {lock ? 1 : 0, itemId});
    t.commit();
    return LockResult::Done;
}

GroupDeleteResult deleteGroup(db::Connection& c, qint32 groupId)
{
    db::Transaction t(c);
    // Keeps other desktops from adding a row under the group meanwhile.
    c.lockTable(QStringLiteral("tblItem"));
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT 1 AS n FROM tblItem WHERE fParentId = ? LIMIT 1"), {groupId});
    // Items and subgroups both count as children, since the query does not look at fIsDetail.
    if (rs.count() > 0)
        return GroupDeleteResult::NotEmpty;
    // The fIsDetail test keeps an item's row from being deleted here if its id is passed as a
    // group's.
    c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ? AND fIsDetail = 0"), {groupId});
    t.commit();
    return GroupDeleteResult::Deleted;
}

} // namespace qz::basicinfo::itemlist
