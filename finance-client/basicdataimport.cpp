/*
 * Writes the rows of an import sheet into the account set as groups, items, unit groups or units.
 * importSheet matches columns to fields, walks the data rows in order and picks the import routine
 * by the third cell; the routine opens its own session, settles the row's id and stores the row in
 * one transaction. A failed row therefore leaves the rows before it stored, and the run goes on.
 * The routines answer true or false and leave the reason in job.strErrorText, which importSheet
 * clears before a row and passes to the error hook.
 */
#include "finance-client/basicdataimport.h"

#include "common/maxnum.h"
#include "components/basic-info/item-classes/classtable.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/items/fieldtext.h"
#include "components/basic-info/parent-groups/itemtree.h"
#include "finance-client/app.h"
#include "platform/db/dberror.h"

#include <QHash>
#include <optional>

namespace qz::finance::basicdata {

namespace {

namespace tree = basicinfo::itemtree;

const QString kNoConnection = QStringLiteral("数据库连接失败!");
const QString kCodeExists = QStringLiteral("代码已经存在");
const QString kNoParent = QStringLiteral("结点不存在!");
const QString kWrongValue = QStringLiteral("输入不正确");

bool appendMode(const ImportJob& job)
{
    // Mode 0 replaces a row whose code exists; other modes refuse it, see rowTarget.
    return job.importMode != 0;
}

// The cell of a sheet row (from 1) in the column a field line takes; empty
// when the line has no column.
QString cellOf(const ImportJob& job, const FieldLine& line, int sheetRow)
{
    if (!job.sheet || line.sheetCol <= 0)
        return {};
    // Sheet rows and columns count from 1, the grid from 0: row 2 with sheetCol 1 reads text(1,
    // 0).
    return job.sheet->text(sheetRow - 1, line.sheetCol - 1);
}

// The keys are in lower case, so look-ups must be too: checkFits is given names such as "fnumber",
// and classRow lowers the field's column first.
QHash<QString, db::ColumnType> columnTypes(db::Connection& c, const QString& table)
{
    QHash<QString, db::ColumnType> types;
    for (const db::ColumnDef& col : c.columns(table))
        types.insert(col.name.toLower(), db::columnTypeOf(col.declared));
    return types;
}

// Texts going to tblItem must fit its columns, on either backend.
void checkFits(const QHash<QString, db::ColumnType>& itemTypes, const char* column, const QString& caption,
               const QString& text)
{
    const db::ColumnType t = itemTypes.value(QString::fromLatin1(column));
    // A negative maxChars means that no limit is checked. A text of exactly maxChars characters
    // still passes; one more ends the row with the caption in the message.
    if (t.maxChars >= 0 && text.size() > t.maxChars)
        throw db::DbError(db::kCommandFailed, caption + kWrongValue);
}

struct Existing {
    qint32 id = 0;
    QString number; // as stored
};

// The class's row with the code (compared without regard to letter case).
std::optional<Existing> existingRow(db::Connection& c, int classId, const QString& code)
{
    // When several rows share the code, the lowest id is taken, so the choice does not hang on the
    // server's row order.
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber FROM tblItem WHERE fItemClassId = ?"
                                                    " AND lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"),
                                     {classId, code});
    if (rs.isEmpty())
        return std::nullopt;
    return Existing{qint32(rs.toInt64(0, QStringLiteral("fItemId"))), rs.text(0, QStringLiteral("fNumber"))};
}

// The id of the referenced row whose name is the text; 0 when none.
qint32 referencedId(db::Connection& c, const FieldLine& f, const QString& name)
{
    // An empty text, a valueItemId that is not a number and a name not found alike give 0, which
    // classRow stores as the reference without refusing the row.
    if (name.isEmpty())
        return 0;
    bool ok = false;
    const int cls = f.valueItemId.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    const QString table = f.itemType.trimmed() == QLatin1String("1") ? QStringLiteral("tblSubType") : QStringLiteral("tblItem");
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId FROM %1 WHERE fItemClassId = ? AND fName = ? ORDER BY fItemId LIMIT 1").arg(table),
        {cls, name});
    return rs.isEmpty() ? 0 : qint32(rs.toInt64(0, QStringLiteral("fItemId")));
}

// The columns and values of a detail row's class-table row, from field line
// 4 on. A value that does not convert, or a column the table lacks, is the
// row's failure, raised when the row is inserted (refused is its text).
struct ClassRow {
    QStringList columns;
    QVariantList values;
    QString refused;
};

// Fills columns and values in step, so entry n of one belongs to entry n of the other; a skipped
// line adds to neither. A problem does not stop the loop: refused keeps the first message and
// later ones are dropped.
ClassRow classRow(db::Connection& c, const ImportJob& job, const basicinfo::ClassTable& own, int sheetRow)
{
    ClassRow row;
    const QHash<QString, db::ColumnType> types = columnTypes(c, own.name);
    for (int i = 3; i < job.fields.size(); ++i) {
        const FieldLine& f = job.fields[i];
        if (f.caption.trimmed().isEmpty())
            continue;
        const QString text = cellOf(job, f, sheetRow).trimmed();
        const QString column = f.fieldName.trimmed();
        QVariant value;
        if (f.isReference()) {
            value = referencedId(c, f, text);
        } else {
            const std::optional<QVariant> v =
                basicinfo::storedFieldValue(f.fieldType, text, types.value(column.toLower()), f.decimals);
            if (!v) {
                if (row.refused.isEmpty())
                    row.refused = f.caption.trimmed() + kWrongValue;
                continue;
            }
            value = *v;
        }
        // importItemRow puts the column name into the text of its INSERT, where it cannot be a
        // bound parameter, so it must be plain and present in the table. The value is bound.
        if (!basicinfo::isPlainName(column) || !types.contains(column.toLower())) {
            if (row.refused.isEmpty())
                row.refused = QStringLiteral("字段%1在数据表%2中不存在!").arg(column, own.name);
            continue;
        }
        // importItemRow already lists fItemId, fNumber and fName, and an INSERT that names a
        // column twice fails.
        const QString lower = column.toLower();
        if (lower == QLatin1String("fitemid") || lower == QLatin1String("fnumber") || lower == QLatin1String("fname")
            || row.columns.contains(column, Qt::CaseInsensitive))
            continue; // written by the row itself, or named twice
        row.columns << column;
        row.values << value;
    }
    return row;
}

// The id a row is stored under: in overwrite mode the existing row's, else a
// new one from the counter, taken before the row's transaction (it stays
// taken if the row fails). None in append mode when the code exists;
// strErrorText then says so.
struct Target {
    qint32 id = 0;
    bool existed = false;
};

// In overwrite mode an existing code keeps its id, so rows that refer to the item by id still find
// it after the delete and insert. Only a new code takes a number from the counter.
std::optional<Target> rowTarget(db::Connection& c, ImportJob& job, int classId, const QString& code)
{
    const std::optional<Existing> existing = existingRow(c, classId, code);
    if (existing && appendMode(job)) {
        job.strErrorText = existing->number + kCodeExists;
        return std::nullopt;
    }
    if (existing)
        return Target{existing->id, true};
    return Target{qint32(common::getMaxNum(c, QStringLiteral("tblItem"), 1)), false};
}

// The texts of a tblItem row must fit its columns.
void checkItemTexts(db::Connection& c, const ImportJob& job, const QString& code, const QString& name,
                    const QString& fullName, const QString& shortNumber)
{
    const QHash<QString, db::ColumnType> itemTypes = columnTypes(c, QStringLiteral("tblItem"));
    checkFits(itemTypes, "fnumber", job.fields.value(0).caption.trimmed(), code);
    checkFits(itemTypes, "fname", job.fields.value(1).caption.trimmed(), name);
    checkFits(itemTypes, "ffullname", QStringLiteral("全名"), fullName);
    checkFits(itemTypes, "fshortnumber", job.fields.value(0).caption.trimmed(), shortNumber);
}

QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

// An item or a group of an accounting-item class.
bool importItemRow(ImportJob& job, const QString& code, const QString& name, int sheetRow, bool group)
{
    common::ScopedSession s = openSession(job.parent);
    if (!s) {
        job.strErrorText = kNoConnection;
        return false;
    }
    db::Connection& c = s.conn();
    const int classId = job.kind.classId;
    try {
        const std::optional<basicinfo::ClassTable> own = basicinfo::checkedClassTable(c, job.kind.table);
        // Stays empty for a group and for a class without its own table, so refused cannot stop
        // those rows.
        ClassRow values;
        if (own && !group)
            values = classRow(c, job, *own, sheetRow);

        const std::optional<Target> target = rowTarget(c, job, classId, code);
        if (!target)
            return false;
        const qint32 id = target->id;

        // From here to the commit the row is all or nothing. The old row is deleted first and the
        // checks come after it, so a return or an exception on the way must leave t uncommitted,
        // which brings the old row back.
        db::Transaction t(c);
        if (target->existed) {
            c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ?"), {id});
            if (own)
                c.execute(QStringLiteral("DELETE FROM %1 WHERE fItemId = ?").arg(own->name), {id});
        }
        const std::optional<QString> parentCode = tree::parentCode(code);
        std::optional<tree::ParentGroup> parent;
        if (parentCode) {
            // The parent group must already be stored in this class, either before the run or by
            // an earlier row of the sheet, so new groups have to stand above their members. A code
            // without a parent code skips the search and hands treeColumns a null parent.
            parent = tree::findGroup(c, classId, *parentCode);
            if (!parent) {
                job.strErrorText = *parentCode + kNoParent;
                return false; // rolled back
            }
        }
        const tree::TreeColumns cols = tree::treeColumns(code, name, parent ? &*parent : nullptr);
        checkItemTexts(c, job, code, name, cols.fFullName, cols.fShortNumber);
        // Raised only now, so a missing parent or an overlong text is reported ahead of a bad
        // field value.
        if (!values.refused.isEmpty())
            throw db::DbError(db::kCommandFailed, values.refused);

        if (own && !group) {
            QStringList columns{QStringLiteral("fItemId"), QStringLiteral("fNumber"), QStringLiteral("fName")};
            QVariantList params{id, code, name};
            // Both lists grow by matching entries in the same order: two further fields give five
            // columns, five params and five markers.
            columns += values.columns;
            params += values.values;
            c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(own->name, columns.join(QStringLiteral(", ")), placeholders(int(params.size()))),
                      params);
        }
        if (group) {
            c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail,"
                                     " fDepth, fFullName, fShortNumber) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                      {id, code, name, classId, cols.fParentId, cols.fDepth, cols.fFullName, cols.fShortNumber});
        } else {
            c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail,"
                                     " fDepth, fIsLock, fFullName, fShortNumber) VALUES (?, ?, ?, ?, ?, 1, ?, 0, ?, ?)"),
                      {id, code, name, classId, cols.fParentId, cols.fDepth, cols.fFullName, cols.fShortNumber});
        }
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        // t has left its scope by now, so the row is already undone when the text is set.
        job.strErrorText = group ? QStringLiteral("错误号:%1错误描述:%2").arg(e.number()).arg(e.text()) : e.text();
        return false;
    }
}

} // namespace

bool importBasicInfo(ImportJob& job, const QString& code, const QString& name, int sheetRow)
{
    return importItemRow(job, code, name, sheetRow, false);
}

bool importItemGroup(ImportJob& job, const QString& code, const QString& name)
{
    return importItemRow(job, code, name, 0, true);
}

// A unit group sits at the top of the unit class: parent 0, depth 1, its name as full name and its
// code as short number. importMeasureUnit puts units one level below, at depth 2 under the group's
// id.
bool importUnitGroup(ImportJob& job, const QString& code, const QString& name)
{
    common::ScopedSession s = openSession(job.parent);
    if (!s) {
        job.strErrorText = kNoConnection;
        return false;
    }
    db::Connection& c = s.conn();
    try {
        const std::optional<Target> target = rowTarget(c, job, kUnitClass, code);
        if (!target)
            return false;
        const qint32 id = target->id;
        db::Transaction t(c);
        if (target->existed)
            c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ?"), {id});
        checkItemTexts(c, job, code, name, name, code);
        c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail,"
                                 " fDepth, fFullName, fShortNumber) VALUES (?, ?, ?, ?, 0, 0, 1, ?, ?)"),
                  {id, code, name, kUnitClass, name, code});
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        job.strErrorText = QStringLiteral("错误号:%1错误描述:%2").arg(e.number()).arg(e.text());
        return false;
    }
}

// Stores a unit in two tables under one id: tblMeasureUnit takes the factor and the default flag,
// tblItem its place under the group.
bool importMeasureUnit(ImportJob& job, const QString& code, const QString& name, int sheetRow)
{
    common::ScopedSession s = openSession(job.parent);
    if (!s) {
        job.strErrorText = kNoConnection;
        return false;
    }
    db::Connection& c = s.conn();
    const FieldLine groupLine = job.fields.value(2);
    const FieldLine factorLine = job.fields.value(3);
    const FieldLine defaultLine = job.fields.value(4);
    try {
        // the unit group, by name; units are never a unit's group
        const db::Recordset group = c.query(
            QStringLiteral("SELECT fItemId FROM tblItem WHERE fItemClassId = ? AND fIsDetail = 0 AND fName = ?"
                           " ORDER BY fItemId LIMIT 1"),
            {kUnitClass, cellOf(job, groupLine, sheetRow).trimmed()});
        // Tested before rowTarget, so an unknown group takes no number from the counter. A new
        // group's row must stand above its units in the sheet.
        if (group.isEmpty()) {
            job.strErrorText = groupLine.caption.trimmed() + kWrongValue;
            return false;
        }
        const qint32 groupId = qint32(group.toInt64(0, QStringLiteral("fItemId")));
        const int isDefault = cellOf(job, defaultLine, sheetRow) == QStringLiteral("是") ? 1 : 0;
        QString factor = cellOf(job, factorLine, sheetRow).trimmed();
        if (factor.isEmpty()) {
            if (factorLine.fieldType == basicinfo::kFieldCurrency || factorLine.fieldType == basicinfo::kFieldNumber)
                factor = QStringLiteral("1");
            else if (factorLine.fieldType == basicinfo::kFieldDate)
                factor = QStringLiteral("1900-01-01");
        }
        const QHash<QString, db::ColumnType> unitTypes = columnTypes(c, QStringLiteral("tblMeasureUnit"));
        // Converted here but judged after rowTarget, so in append mode an existing code is
        // reported before a bad factor.
        const std::optional<QVariant> fxs =
            basicinfo::storedFieldValue(basicinfo::kFieldNumber, factor, unitTypes.value(QStringLiteral("fxs")));

        const std::optional<Target> target = rowTarget(c, job, kUnitClass, code);
        if (!target)
            return false;
        const qint32 id = target->id;
        db::Transaction t(c);
        if (target->existed) {
            c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ?"), {id});
            c.execute(QStringLiteral("DELETE FROM tblMeasureUnit WHERE fItemId = ?"), {id});
        }
        checkItemTexts(c, job, code, name, name, code);
        checkFits(unitTypes, "fnumber", job.fields.value(0).caption.trimmed(), code);
        checkFits(unitTypes, "fname", job.fields.value(1).caption.trimmed(), name);
        if (!fxs)
            throw db::DbError(db::kCommandFailed, factorLine.caption.trimmed() + kWrongValue);
        c.execute(QStringLiteral("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (?, ?, ?, ?, ?)"),
                  {id, code, name, *fxs, isDefault});
        c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail,"
                                 " fDepth, fIsLock, fFullName, fShortNumber) VALUES (?, ?, ?, ?, ?, 1, 2, 0, ?, ?)"),
                  {id, code, name, kUnitClass, groupId, name, code});
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        job.strErrorText = e.text();
        return false;
    }
}

// Searches upward from the bottom for a row with a non-empty cell and answers its number counted
// from 1, or 0 for a blank sheet. Empty rows at the end are cut off, while those in between still
// count.
int lastDataRow(const office::SheetData& sheet)
{
    for (int r = sheet.rows() - 1; r >= 0; --r)
        for (int c = 0; c < sheet.cols(); ++c)
            if (!sheet.cells[r][c].isEmpty())
                return r + 1;
    return 0;
}

// started stays false, and no hook is called, when the code, the name or the third field has no
// column in the sheet.
RunOutcome importSheet(ImportJob& job, const QVector<ColumnLine>& columns, const RunHooks& hooks)
{
    RunOutcome out;
    assignColumns(columns, job.fields);
    if (job.fields.size() < 3 || job.fields[0].sheetCol <= 0 || job.fields[1].sheetCol <= 0 || job.fields[2].sheetCol <= 0)
        return out;
    out.started = true;
    auto status = [&](const QString& text) {
        if (hooks.status)
            hooks.status(text);
    };
    const bool units = job.kind.classId == kUnitClass;
    const int last = job.sheet ? lastDataRow(*job.sheet) : 0;
    // The header is not counted: a last row of 4 gives a total of 3, and progress runs from 1 to 3
    // as r - 1. For a blank sheet last - 1 would be -1, which max lifts to 0.
    out.total = std::max(0, last - 1);
    status(QStringLiteral("共%1条数据").arg(out.total));
    for (int r = 2; r <= last; ++r) {
        const QString code = cellOf(job, job.fields[0], r).trimmed();
        const QString name = cellOf(job, job.fields[1], r).trimmed();
        const QString third = cellOf(job, job.fields[2], r).trimmed();
        // A row without code or name moves the progress on but counts as neither correct nor
        // failed, so the two can add up to less than total. Five data rows, one without a code and
        // one refused, end as 3 correct, 1 failed, total 5.
        if (code.isEmpty() || name.isEmpty()) {
            if (hooks.progress)
                hooks.progress(r - 1, out.total);
            continue;
        }
        job.strErrorText.clear();
        bool ok = false;
        // In a unit sheet the third column names the unit's group, so an empty cell marks the row
        // itself as a group. In the other kinds it is the group flag, and anything but "是", an
        // empty cell included, makes an item.
        if (units)
            ok = third.isEmpty() ? importUnitGroup(job, code, name) : importMeasureUnit(job, code, name, r);
        else
            ok = third == QStringLiteral("是") ? importItemGroup(job, code, name) : importBasicInfo(job, code, name, r);
        if (ok) {
            ++out.correct;
        } else {
            ++out.failed;
            if (hooks.errorLine)
                hooks.errorLine(QStringLiteral("行号：%1  %2").arg(r).arg(job.strErrorText));
        }
        if (hooks.progress)
            hooks.progress(r - 1, out.total);
        // Runs after the row's session and transaction have ended, so events handled here meet no
        // half-written row.
        if (hooks.pump)
            hooks.pump();
        status(QStringLiteral("共%1条信息，其中%2条正确，%3条失败").arg(out.total).arg(out.correct).arg(out.failed));
    }
    status(QStringLiteral("导入完成，其中%1条正确，%2条失败").arg(out.correct).arg(out.failed));
    return out;
}

} // namespace qz::finance::basicdata
