/*
 * Writes the item card to the database as a new item, a changed item or a new group, with save
 * choosing the routine by mode. Each routine tests the right, the typed values, the code and the
 * parent group before it writes; the item routines also compose a class-table row and ask about a
 * repeated name. The first two fields must be the code and the name, in that order. Refusals
 * thrown as BadValue and database errors are caught inside the three routines and come back as a
 * SaveOutcome.
 */
#include "components/basic-info/items/itemsave.h"

#include "common/haveright.h"
#include "common/maxnum.h"
#include "components/basic-info/item-classes/classtable.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/items/fieldtext.h"
#include "components/basic-info/parent-groups/itemtree.h"
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QHash>

namespace qz::basicinfo::itemsave {

namespace {

const QString kCodeTaken = QStringLiteral("代码已经存在,保存不成功!");
const QString kGroupCodeTaken = QStringLiteral("代码已经存在!保存不成功");
// Appended to the name itself when the question is asked, so it has to read on from it.
const QString kNameRepeats = QStringLiteral("名称已经存在,是否继续!");
const QString kReadError = QStringLiteral("数据读取错误！");
const QString kDisabled = QStringLiteral("该项目已经禁用!不能修改");

SaveOutcome outcome(SaveOutcome::Kind kind, const QString& message = {}, ui::Icon icon = ui::Icon::None)
{
    SaveOutcome o;
    o.kind = kind;
    o.message = message;
    o.icon = icon;
    return o;
}
SaveOutcome refused(const QString& message, ui::Icon icon = ui::Icon::Warning)
{
    return outcome(SaveOutcome::Kind::Refused, message, icon);
}
SaveOutcome failed(const QString& message)
{
    return outcome(SaveOutcome::Kind::Failed, message, ui::Icon::Critical);
}

// A value that cannot be stored: the answer is the save's refusal.
struct BadValue {
    // Thrown by checkLength and columnValue and caught in the save routines, so a bad value deep
    // in composing a row ends the save without every helper having to pass the refusal back.
    SaveOutcome refusal;
};

// What the columns of a table admit, by lower-case column name.
QHash<QString, db::ColumnType> columnTypes(db::Connection& c, const QString& table)
{
    QHash<QString, db::ColumnType> types;
    for (const db::ColumnDef& col : c.columns(table))
        types.insert(col.name.toLower(), db::columnTypeOf(col.declared));
    return types;
}

// A negative maxChars means that the column has no limit. QString::size counts UTF-16 units, so a
// character outside the basic plane counts as two.
void checkLength(const QString& caption, const QString& text, const db::ColumnType& type)
{
    if (type.maxChars >= 0 && text.size() > type.maxChars)
        throw BadValue{refused(QStringLiteral("%1不能超过%2个字符!").arg(caption).arg(type.maxChars))};
}

// The class table the item's fields go to: empty when the class keeps no
// fields of its own. A name that is not plain is refused.
QString classTable(db::Connection& c, const QString& name)
{
    const std::optional<ClassTable> t = checkedClassTable(c, name);
    return t ? t->name : QString();
}

// One field's value as its column takes it: a reference's id, a day, a
// Decimal rounded to the column's places, or the text as typed.
QVariant columnValue(const FieldValue& f, const db::ColumnType& type)
{
    const QString t = f.value.trimmed();
    const QString wrong = f.caption.trimmed() + QStringLiteral("输入错误!");
    // Tested before the type: for a reference the stored value is the id, and neither the shown
    // text nor the field's type matters.
    if (f.reference) {
        const QString id = f.referenceId.trimmed();
        // No choice is stored as 0, not as NULL.
        if (id.isEmpty())
            return 0;
        bool ok = false;
        const qint32 v = id.toInt(&ok); // an id of tblItem or tblSubType
        // Also taken for an id beyond the 32-bit range, which toInt reports as a failure.
        if (!ok)
            throw BadValue{refused(wrong)};
        return v;
    }
    if (f.type == kFieldDate || f.type == kFieldCurrency || f.type == kFieldNumber) {
        // Dates and numbers are read from the trimmed text. No value back means that the text does
        // not fit the type, and the user is told which caption is wrong.
        const std::optional<QVariant> v = storedFieldValue(f.type, t, type, f.decimals);
        if (!v)
            throw BadValue{refused(wrong)};
        return *v;
    }
    // Text is stored untrimmed, so its length is measured with the spaces as well.
    checkLength(f.caption.trimmed(), f.value, type);
    return f.value;
}

// The class-table row: its columns and values in grid order.
struct ClassRow {
    QString table; // empty: no class-table row
    QStringList columns;
    QVariantList values;
};

// Builds the class-table part of a save without writing anything. Every field goes through it, the
// code and name included, so the class table must have a column for each of them.
ClassRow composeClassRow(db::Connection& c, const ItemInput& in)
{
    ClassRow row;
    row.table = classTable(c, in.table);
    // The empty table name is what tells the callers to leave out the class-table write.
    if (row.table.isEmpty())
        return row;
    const QHash<QString, db::ColumnType> types = columnTypes(c, row.table);
    for (const FieldValue& f : in.fields) {
        const QString col = f.fieldName.trimmed();
        // The name goes into statement text, so it must be plain and a known column. fitemid is
        // refused because the insert and the update supply the item's id themselves. This is a
        // DbError and not a BadValue, since the class's data is at fault and not what the user
        // typed.
        if (!isPlainName(col) || !types.contains(col.toLower()) || col.compare(QLatin1String("fitemid"), Qt::CaseInsensitive) == 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("字段%1在数据表%2中不存在!").arg(col, row.table));
        if (row.columns.contains(col, Qt::CaseInsensitive))
            continue; // a column named twice by the dictionary takes its first row
        // columns and values grow together and must stay parallel: the insert and the update pair
        // them by position.
        row.columns << col;
        row.values << columnValue(f, types.value(col.toLower()));
    }
    return row;
}

// The tblItem columns of a save.
struct ItemRow {
    // codeAndName fills the code and name; the tree part stays at its defaults until deriveTree
    // has run on them.
    QString code;
    QString name;
    itemtree::TreeColumns tree;
};

// Code and name trimmed, within what tblItem keeps.
ItemRow codeAndName(db::Connection& c, const ItemInput& in, QHash<QString, db::ColumnType>* itemTypes)
{
    *itemTypes = columnTypes(c, QStringLiteral("tblItem"));
    ItemRow r;
    // at() needs both entries to exist; the save routines turn away input with fewer than two
    // fields before they come here.
    r.code = in.fields.at(0).value.trimmed();
    r.name = in.fields.at(1).value.trimmed();
    checkLength(in.fields.at(0).caption.trimmed(), r.code, itemTypes->value(QStringLiteral("fnumber")));
    checkLength(in.fields.at(1).caption.trimmed(), r.name, itemTypes->value(QStringLiteral("fname")));
    return r;
}

// The parent of the row's code and its derived columns; none: the parent
// group is missing (the refusal is the caller's).
bool deriveTree(db::Connection& c, int classId, ItemRow& r, const QHash<QString, db::ColumnType>& itemTypes)
{
    // A code without a parent part sits at the top of the class and gets its tree columns with no
    // group. False is returned only when the code does name a parent, so callers may then
    // dereference parentCode for their message.
    const std::optional<QString> parent = itemtree::parentCode(r.code);
    std::optional<itemtree::ParentGroup> group;
    if (parent) {
        group = itemtree::findGroup(c, classId, *parent);
        if (!group)
            return false;
    }
    // The full name is known only now, after the name has passed its own length check, so it needs
    // a check of its own against its column.
    r.tree = itemtree::treeColumns(r.code, r.name, group ? &*group : nullptr);
    checkLength(QStringLiteral("全名"), r.tree.fFullName, itemTypes.value(QStringLiteral("ffullname")));
    return true;
}

bool askedAndDeclined(db::Connection& c, const ItemInput& in, const QString& name, qint32 exceptId,
                      const NameQuestion& askName)
{
    if (!nameRepeats(c, in.classId, name, exceptId))
        return false;
    // True stops the save, and only a repeated name that the user turns down gives it. Without a
    // question function a repeated name is accepted.
    return askName && !askName(name + kNameRepeats);
}

// The right asked for is the area followed by two digits: 04 for a new item, 05 for a change, 01
// for a new group.
bool hasRight(db::Connection& c, const ItemInput& in, const char* code)
{
    return common::askRight(c, in.loginUserId, in.rightArea + QLatin1String(code));
}

void insertClassRow(db::Connection& c, const ClassRow& row, qint64 id)
{
    // One mark more than the columns, for fitemid, whose value leads the parameters. Columns A and
    // B give (fitemid, A, B) VALUES (?, ?, ?). The row needs at least one column, which holds
    // because a save has at least two fields and composeClassRow keeps the first.
    QStringList marks(row.columns.size() + 1, QStringLiteral("?"));
    QVariantList params{id};
    params += row.values;
    c.execute(QStringLiteral("INSERT INTO %1 (fitemid, %2) VALUES (%3)")
                  .arg(row.table, row.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              params);
}

SaveOutcome tooFewRows()
{
    return failed(kReadError);
}

// The change's two rows in one transaction. False, with nothing written,
// when the item is no longer an enabled item of its class: another desktop
// deleted or disabled it since the tests.
bool writeChange(db::Connection& c, const ItemInput& in, const ClassRow& row, const ItemRow& r)
{
    db::Transaction tx(c);
    // Starts at 1 so that a class without a table of its own does not reach the insert of a
    // missing class row.
    int classRows = 1;
    if (!row.table.isEmpty()) {
        QStringList sets;
        for (const QString& col : row.columns)
            sets << col + QStringLiteral(" = ?");
        QVariantList params = row.values;
        // The id comes last, as the WHERE clause follows the SET list.
        params << in.itemId;
        classRows = c.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE fitemid = ?").arg(row.table, sets.join(QStringLiteral(", "))), params);
    }
    // The WHERE clause repeats the class and lock tests of updateItem, because the row may have
    // changed while the user was answering the name question.
    const int n = c.execute(QStringLiteral("UPDATE tblItem SET fNumber = ?, fName = ?, fParentId = ?, fDepth = ?, "
                                           "fFullName = ?, fShortNumber = ? WHERE fItemId = ? AND fItemClassId = ? "
                                           "AND fIsDetail = 1 AND COALESCE(fIsLock, 0) = 0"),
                            {r.code, r.name, r.tree.fParentId, r.tree.fDepth, r.tree.fFullName, r.tree.fShortNumber,
                             in.itemId, in.classId});
    // Leaves before the commit, so the class-table update above is not kept either.
    if (n == 0)
        return false;
    // An item whose class-table row is missing gets it, so that nothing typed
    // into the card is dropped.
    if (classRows == 0)
        insertClassRow(c, row, in.itemId);
    tx.commit();
    return true;
}

} // namespace

int firstEmptyRequired(const QVector<FieldValue>& fields, bool groupMode)
{
    // A group is saved with its code and name only, so required fields after the first two do not
    // hold it up.
    const int shown = groupMode ? qMin(int(fields.size()), 2) : int(fields.size());
    for (int i = 0; i < shown; ++i)
        if (fields.at(i).required && fields.at(i).value.trimmed().isEmpty())
            return i;
    return -1;
}

QString emptyMessage(const FieldValue& field)
{
    return field.caption + QStringLiteral("不能为空!");
}

// Compares without regard to case, as far as the database's lower() goes, and counts groups as
// well as items of the class. exceptId leaves out the item being changed; a new item has no row
// yet and passes 0.
bool nameRepeats(db::Connection& c, int classId, const QString& name, qint32 exceptId)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = ? "
                                                    "AND lower(fName) = lower(?) AND fItemId <> ?"),
                                     {classId, name, exceptId});
    return rs.toInt(0, "n") > 0;
}

SaveOutcome insertItem(db::Connection& c, const ItemInput& in, const NameQuestion& askName)
{
    if (in.fields.size() < 2)
        return tooFewRows();
    // Stays 0 until an id has been drawn and the parent found. The error handler reads a value
    // other than 0 as a sign that the write had been reached.
    qint32 newId = 0;
    ItemRow r;
    try {
        if (!hasRight(c, in, "04"))
            return outcome(SaveOutcome::Kind::NoRight);
        QHash<QString, db::ColumnType> itemTypes;
        r = codeAndName(c, in, &itemTypes);
        // Composed before the name question, so that a wrong field value is refused before the
        // user is asked anything.
        const ClassRow row = composeClassRow(c, in);
        if (itemtree::codeTaken(c, in.classId, r.code))
            return refused(kCodeTaken);
        if (askedAndDeclined(c, in, r.name, 0, askName))
            return outcome(SaveOutcome::Kind::Declined);
        const qint64 id = common::getMaxNum(c, QStringLiteral("tblItem"), 1);
        if (!deriveTree(c, in.classId, r, itemTypes))
            return refused(*itemtree::parentCode(r.code) + QStringLiteral("结点不存在!"), ui::Icon::Critical);
        newId = qint32(id);
        {
            db::Transaction tx(c);
            // Both rows go in under one transaction: if tblItem refuses its row, the class row is
            // not kept.
            if (!row.table.isEmpty())
                insertClassRow(c, row, id);
            c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, "
                                     "fDepth, fIsLock, fFullName, fShortNumber) VALUES (?, ?, ?, ?, ?, 1, ?, 0, ?, ?)"),
                      {id, r.code, r.name, in.classId, r.tree.fParentId, r.tree.fDepth, r.tree.fFullName,
                       r.tree.fShortNumber});
            tx.commit();
        }
    } catch (const BadValue& b) {
        SaveOutcome o = b.refusal;
        o.newItemId = newId;
        return o;
    } catch (const db::DbError& e) {
        // The database's text is the answer unless the test below finds a better explanation. A
        // second error during that test is swallowed, so the first one is still reported.
        SaveOutcome o = failed(e.text());
        // Another desktop saved the same code between the test and the
        // write: the unique index on codes refused the row.
        try {
            if (newId && itemtree::codeTaken(c, in.classId, r.code, newId))
                o = refused(kCodeTaken);
        } catch (const db::DbError&) {
        }
        o.newItemId = newId;
        return o;
    }
    SaveOutcome o = outcome(SaveOutcome::Kind::Saved, QStringLiteral("数据保存成功!"), ui::Icon::Information);
    o.newItemId = newId;
    return o;
}

SaveOutcome updateItem(db::Connection& c, const ItemInput& in, const NameQuestion& askName)
{
    if (in.fields.size() < 2)
        return tooFewRows();
    ItemRow r;
    // Tells the error handler whether the failure came from the write; only then can a code taken
    // in the meantime be the cause.
    bool writing = false;
    try {
        if (!hasRight(c, in, "05"))
            return outcome(SaveOutcome::Kind::NoRight);
        QHash<QString, db::ColumnType> itemTypes;
        r = codeAndName(c, in, &itemTypes);
        const ClassRow row = composeClassRow(c, in);
        // Read twice: before the tests, and again when the write matched no row, to tell a deleted
        // item from a disabled one.
        const auto lockState = [&]() {
            return c.query(QStringLiteral("SELECT COALESCE(fIsLock, 0) AS fIsLock FROM tblItem "
                                          "WHERE fItemId = ? AND fItemClassId = ? AND fIsDetail = 1"),
                           {in.itemId, in.classId});
        };
        const db::Recordset me = lockState();
        if (me.isEmpty())
            return failed(kReadError);
        if (me.toInt(0, "fIsLock") == 1)
            return refused(kDisabled);
        // The item's own id is left out, so saving with an unchanged code is not taken for a
        // duplicate.
        if (itemtree::codeTaken(c, in.classId, r.code, in.itemId))
            return refused(kCodeTaken);
        if (askedAndDeclined(c, in, r.name, in.itemId, askName))
            return outcome(SaveOutcome::Kind::Declined);
        if (!deriveTree(c, in.classId, r, itemTypes))
            return refused(*itemtree::parentCode(r.code) + QStringLiteral("类别不存在!"));
        writing = true;
        // No row now means that the item was deleted or is no longer an item of this class; a row
        // still there means that it was disabled in the meantime.
        if (!writeChange(c, in, row, r))
            return lockState().isEmpty() ? failed(kReadError) : refused(kDisabled);
    } catch (const BadValue& b) {
        return b.refusal;
    } catch (const db::DbError& e) {
        try {
            if (writing && itemtree::codeTaken(c, in.classId, r.code, in.itemId))
                return refused(kCodeTaken);
        } catch (const db::DbError&) {
        }
        return failed(e.text());
    }
    return outcome(SaveOutcome::Kind::Saved, QStringLiteral("数据修改成功!"), ui::Icon::Information);
}

// Takes only the code and name from the fields. A group gets no class-table row and no question
// about a repeated name, so one INSERT is the whole write and no transaction is opened.
SaveOutcome insertParent(db::Connection& c, const ItemInput& in)
{
    if (in.fields.size() < 2)
        return tooFewRows();
    ItemRow r;
    // Set once the id has been drawn; the error handler looks for a code taken in the meantime
    // only after that point.
    qint64 id = 0;
    try {
        if (!hasRight(c, in, "01"))
            return outcome(SaveOutcome::Kind::NoRight);
        QHash<QString, db::ColumnType> itemTypes;
        r = codeAndName(c, in, &itemTypes);
        if (itemtree::codeTaken(c, in.classId, r.code))
            return refused(kGroupCodeTaken);
        id = common::getMaxNum(c, QStringLiteral("tblItem"), 1);
        if (!deriveTree(c, in.classId, r, itemTypes))
            return refused(*itemtree::parentCode(r.code) + QStringLiteral("结点不存在!"));
        c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, "
                                 "fDepth, fFullName, fShortNumber) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                  {id, r.code, r.name, in.classId, r.tree.fParentId, r.tree.fDepth, r.tree.fFullName,
                   r.tree.fShortNumber});
    } catch (const BadValue& b) {
        return b.refusal;
    } catch (const db::DbError& e) {
        try {
            // The drawn id is left out of the search, so only another row with this code turns the
            // error into the refusal.
            if (id && itemtree::codeTaken(c, in.classId, r.code, qint32(id)))
                return refused(kGroupCodeTaken);
        } catch (const db::DbError&) {
        }
        return failed(e.text());
    }
    return outcome(SaveOutcome::Kind::Saved, QStringLiteral("数据保存成功!"), ui::Icon::Information);
}

SaveOutcome save(db::Connection& c, const ItemInput& in, const NameQuestion& askName)
{
    switch (in.mode) {
    case Mode::NewGroup: return insertParent(c, in);
    case Mode::Change: return updateItem(c, in, askName);
    // Leaves the switch for the return below, which also gives the function a result for a mode
    // value outside the enumeration.
    case Mode::NewItem: break;
    }
    return insertItem(c, in, askName);
}

} // namespace qz::basicinfo::itemsave
