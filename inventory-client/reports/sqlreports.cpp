/*
 * Holds the database and text routines behind the report and key dialogs. Most of them open a
 * session on the given parent, run one piece of work on its connection and return whether that
 * succeeded; results come back through reference parameters. Keys live in tblReportKey and reports
 * in tblSelfReport, and an edit deletes the row and inserts it again under the same noid. For
 * running a report, keysInStatement() finds the keys a statement uses, replaceKeys() puts the
 * typed values in their place, and reportLimits() and refusalText() supply the bounds of the query
 * and the message when it is refused.
 */
#include "inventory-client/reports/sqlreports.h"

#include "common/inifile.h"
#include "common/maxnum.h"
#include "inventory-client/shell/app.h"
#include "platform/decimal/decimal.h"
#include "platform/report/grffile.h"
#include "platform/ui/entrycells.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QFile>

namespace qz::inventory {

// One set of values for the whole process, created on first use. The dialogs pass the chosen
// report or key and the edit mode through it, so a value stays until the next dialog overwrites
// it.
SqlReportValues& sqlReportValues()
{
    static SqlReportValues v;
    return v;
}

QString keySourceName(int typeId)
{
    switch (typeId) {
    case kManualKey:
        return QStringLiteral("手工录入");
    case kItemKey:
        return QStringLiteral("核算项目");
    case kBasicDataKey:
        return QStringLiteral("基础资料");
    default:
        return {};
    }
}

QString keyFieldTypeName(int type)
{
    switch (type) {
    case kNumberKey:
        return QStringLiteral("数字型");
    case kTextKey:
        return QStringLiteral("字符串");
    case kDateKey:
        return QStringLiteral("日期型");
    default:
        return {};
    }
}

namespace {

// insertKey() binds its seven values in exactly this order; a column added or moved here must be
// changed there too. Reading goes by column name and does not depend on the order.
const QString kKeyColumns = QStringLiteral("noid, fKey, fKeyName, fTypeId, fItemClassId, fNumberName, fFieldType");

ReportKey keyAt(const db::Recordset& rs, int r)
{
    ReportKey k;
    k.noid = rs.toInt(r, QStringLiteral("noid"));
    k.fKey = rs.text(r, QStringLiteral("fKey"));
    k.fKeyName = rs.text(r, QStringLiteral("fKeyName"));
    k.fTypeId = rs.toInt(r, QStringLiteral("fTypeId"));
    k.fItemClassId = rs.toInt(r, QStringLiteral("fItemClassId"));
    k.fNumberName = rs.toInt(r, QStringLiteral("fNumberName"));
    k.fFieldType = rs.toInt(r, QStringLiteral("fFieldType"));
    return k;
}

// What a save of a key writes: the texts trimmed; a manual key picks
// nothing, a picked key is text.
ReportKey keyToStore(const ReportKey& in)
{
    ReportKey k = in;
    k.fKey = k.fKey.trimmed();
    k.fKeyName = k.fKeyName.trimmed();
    // A manual key has no class to pick from, so both picking fields are cleared and the chosen
    // data type stays.
    if (k.fTypeId == kManualKey) {
        k.fItemClassId = 0;
        k.fNumberName = 0;
    } else {
        k.fFieldType = kTextKey;
        // Anything but 2 is stored as 1, so a picked key always has one of the two values that
        // listReportKeys() shows as 代码 and 名称.
        if (k.fNumberName != 2)
            k.fNumberName = 1;
    }
    return k;
}

void insertKey(db::Connection& c, const ReportKey& k)
{
    c.execute(QStringLiteral("INSERT INTO tblReportKey (%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(kKeyColumns),
              {k.noid, k.fKey, k.fKeyName, k.fTypeId, k.fItemClassId, k.fNumberName, k.fFieldType});
}

// Compares without regard to case, so "Abc" clashes with a stored "ABC". The row with the noid in
// except is passed over, which lets an edited key keep its own text.
bool keyTaken(db::Connection& c, const QString& key, qint32 except)
{
    return !c.query(QStringLiteral("SELECT noid FROM tblReportKey WHERE lower(fKey) = lower(?) AND noid <> ?"), {key, except})
                .isEmpty();
}

// Both inserts into tblSelfReport write the third column as a literal 1, which is why they bind
// four values for five columns.
const QString kReportColumns = QStringLiteral("noid, fReportName, fReportType, fsql, fModuleName");

} // namespace

bool listReportKeys(QWidget* parent, QVector<KeyListRow>& rows)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            // The left join keeps keys without a matching class in the list, such as manual keys,
            // which are stored with class 0.
            const db::Recordset rs = c.query(
                QStringLiteral("SELECT k.noid, k.fKey, k.fKeyName, k.fTypeId, k.fItemClassId, k.fNumberName, k.fFieldType, "
                               "c.fItemName FROM tblReportKey k LEFT JOIN tblItemClass c ON c.fItemClassId = k.fItemClassId "
                               "ORDER BY k.noid"));
            for (int r = 0; r < rs.count(); ++r) {
                KeyListRow row;
                row.key = keyAt(rs, r);
                row.source = keySourceName(row.key.fTypeId);
                // The class name is extended by what the key picks: a class 客户 reads 客户代码 with
                // fNumberName 1 and 客户名称 with 2. For a manual key it stays empty.
                if (row.key.fTypeId != kManualKey) {
                    row.className = rs.text(r, QStringLiteral("fItemName"));
                    if (row.key.fNumberName == 1)
                        row.className += QStringLiteral("代码");
                    else if (row.key.fNumberName == 2)
                        row.className += QStringLiteral("名称");
                }
                row.fieldType = keyFieldTypeName(row.key.fFieldType);
                rows.append(row);
            }
        },
        ui::Icon::Warning);
}

bool loadReportKeys(QWidget* parent, QVector<ReportKey>& keys)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            const db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM tblReportKey ORDER BY noid").arg(kKeyColumns));
            for (int r = 0; r < rs.count(); ++r)
                keys.append(keyAt(rs, r));
        },
        ui::Icon::Warning);
}

// The return value tells whether the read worked and found whether the key exists; a missing key
// leaves the passed key unchanged.
bool loadReportKey(QWidget* parent, qint32 noid, ReportKey& key, bool& found)
{
    found = false;
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            const db::Recordset rs =
                c.query(QStringLiteral("SELECT %1 FROM tblReportKey WHERE noid = ?").arg(kKeyColumns), {noid});
            if (!rs.isEmpty()) {
                key = keyAt(rs, 0);
                found = true;
            }
        },
        ui::Icon::Warning);
}

// Splits the classes by fItemType, 0 into the item lists and 1 into the basic data lists; other
// types are left out. Name and id are appended together, so the same index in both lists means the
// same class. The lists are not cleared first, so the caller passes empty ones.
bool loadKeyClasses(QWidget* parent, KeyClasses& classes)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            const db::Recordset rs =
                c.query(QStringLiteral("SELECT fItemClassId, fItemName, fItemType FROM tblItemClass ORDER BY fItemClassId"));
            for (int r = 0; r < rs.count(); ++r) {
                const int type = rs.toInt(r, QStringLiteral("fItemType"));
                const QString name = rs.text(r, QStringLiteral("fItemName"));
                const QString id = rs.text(r, QStringLiteral("fItemClassId"));
                if (type == 0) {
                    classes.itemNames << name;
                    classes.itemIds << id;
                } else if (type == 1) {
                    classes.basicNames << name;
                    classes.basicIds << id;
                }
            }
        },
        ui::Icon::Critical);
}

// Returns false if another key already has the text; nothing is written then. Key is changed only
// after the commit, when it receives the trimmed and adjusted values and, for a new key, its noid.
bool storeKey(db::Connection& c, ReportKey& key, bool isNew)
{
    ReportKey k = keyToStore(key);
    db::Transaction t(c);
    // The lock comes before the check and the numbering, so that no other client can add the same
    // text or take the same number in between.
    c.lockTable(QStringLiteral("tblReportKey"));
    // A new key has no row of its own to pass over, hence -1.
    if (keyTaken(c, k.fKey, isNew ? -1 : k.noid))
        return false;
    if (isNew)
        k.noid = qint32(common::nextLargestId(c, QStringLiteral("tblReportKey"), QStringLiteral("noid")));
    else
        c.execute(QStringLiteral("DELETE FROM tblReportKey WHERE noid = ?"), {k.noid});
    // For an edit the old row was deleted just above in the same transaction, so the key is either
    // replaced as a whole or left as it was.
    insertKey(c, k);
    t.commit();
    key = k;
    return true;
}

namespace {

// A save on the program's connection; a taken text is said once the
// transaction has ended.
bool saveKey(QWidget* parent, ReportKey& key, bool isNew)
{
    // Kept apart from the result of the run: a run can succeed and still store nothing because the
    // text is taken.
    bool stored = false;
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    const bool ok = s.run([&](db::Connection& c) { stored = storeKey(c, key, isNew); }, ui::Icon::Warning);
    // Closed before the message, so that the session is not held while the box waits for the user.
    s.close();
    if (ok && !stored)
        ui::warn(parent, app().msgTitle, QString::fromUtf8(kKeyExists));
    return ok && stored;
}

} // namespace

bool saveNewKey(QWidget* parent, ReportKey& key)
{
    return saveKey(parent, key, true);
}

// Works on a copy, so the caller does not see the adjusted values, whereas saveNewKey() hands back
// the stored key with its number.
bool saveEditedKey(QWidget* parent, const ReportKey& key)
{
    ReportKey k = key;
    return saveKey(parent, k, false);
}

bool deleteReportKey(QWidget* parent, qint32 noid)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) { c.execute(QStringLiteral("DELETE FROM tblReportKey WHERE noid = ?"), {noid}); },
                 ui::Icon::Warning);
}

// Appends to rows without clearing them. The statement and template are not read here;
// loadSqlReport() fetches them for a single report.
bool listSqlReports(QWidget* parent, QVector<ReportListRow>& rows)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            const db::Recordset rs = c.query(QStringLiteral("SELECT noid, fReportName FROM tblSelfReport ORDER BY noid"));
            for (int r = 0; r < rs.count(); ++r)
                rows.append({rs.toInt(r, QStringLiteral("noid")), rs.text(r, QStringLiteral("fReportName"))});
        },
        ui::Icon::Warning);
}

bool loadSqlReport(QWidget* parent, qint32 noid, SqlReport& report, bool& found)
{
    found = false;
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            const db::Recordset rs =
                c.query(QStringLiteral("SELECT %1 FROM tblSelfReport WHERE noid = ?").arg(kReportColumns), {noid});
            // Leaves found false and the report untouched.
            if (rs.isEmpty())
                return;
            report.noid = noid;
            report.name = rs.text(0, QStringLiteral("fReportName"));
            report.sql = rs.text(0, QStringLiteral("fsql"));
            report.module = rs.toBytes(0, QStringLiteral("fModuleName"));
            found = true;
        },
        ui::Icon::Warning);
}

// Uses the caller's connection instead of opening a session. No value means that the report does
// not exist, which differs from a report whose template is empty.
std::optional<QByteArray> readReportModule(db::Connection& c, qint32 noid)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fModuleName FROM tblSelfReport WHERE noid = ?"), {noid});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.toBytes(0, QStringLiteral("fModuleName"));
}

bool saveNewSqlReport(QWidget* parent, SqlReport& report)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    // Filled inside the transaction but copied to the report only after success, so a failed save
    // leaves its noid alone.
    qint32 id = 0;
    const bool ok = s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            id = qint32(common::nextLargestId(c, QStringLiteral("tblSelfReport"), QStringLiteral("noid")));
            c.execute(QStringLiteral("INSERT INTO tblSelfReport (%1) VALUES (?, ?, 1, ?, ?)").arg(kReportColumns),
                      {id, report.name.trimmed(), report.sql.trimmed(), report.module});
            t.commit();
        },
        ui::Icon::Warning);
    if (ok)
        report.noid = id;
    return ok;
}

bool saveEditedSqlReport(QWidget* parent, const SqlReport& report, bool keepModule)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            QVariant module = report.module;
            // The old template has to be read before the delete below removes it. It is passed on
            // as the variant the database gave, without a conversion to bytes; if the row is gone,
            // a null of the byte array type is bound.
            if (keepModule) {
                const db::Recordset old =
                    c.query(QStringLiteral("SELECT fModuleName FROM tblSelfReport WHERE noid = ?"), {report.noid});
                module = old.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : old.value(0, 0);
            }
            c.execute(QStringLiteral("DELETE FROM tblSelfReport WHERE noid = ?"), {report.noid});
            c.execute(QStringLiteral("INSERT INTO tblSelfReport (%1) VALUES (?, ?, 1, ?, ?)").arg(kReportColumns),
                      {report.noid, report.name.trimmed(), report.sql.trimmed(), module});
            t.commit();
        },
        ui::Icon::Warning);
}

bool deleteSqlReport(QWidget* parent, qint32 noid)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) { c.execute(QStringLiteral("DELETE FROM tblSelfReport WHERE noid = ?"), {noid}); },
                 ui::Icon::Warning);
}

// On false, error holds the text to show and bytes must not be used; after a read error they may
// hold part of the file.
bool readTemplateFile(const QString& path, QByteArray& bytes, QString& error)
{
    if (path.trimmed().isEmpty()) {
        error = QStringLiteral("没有选择报表模板文件。");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    // Asks for one byte more than allowed: a file of exactly the limit passes, a longer one is
    // recognised without being read whole.
    bytes = f.read(report::kGrfMaxBytes + 1);
    if (bytes.size() > report::kGrfMaxBytes) {
        bytes.clear();
        error = QStringLiteral("报表模板文件“%1”超过%2字节，无法读取。").arg(path).arg(report::kGrfMaxBytes);
        return false;
    }
    // A failed read() may simply return fewer bytes, so the error state has to be asked for
    // separately.
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Shared by lists that keep the noid in column 0. Row 0 is the header and is never deleted. The
// grid row is removed only after deleteRow has succeeded, so the list keeps showing what could not
// be deleted.
bool deleteListRow(QWidget* parent, ui::ListGrid* grid, const std::function<bool(qint32)>& deleteRow)
{
    if (grid->rows() <= 1 || grid->row() < 1)
        return false;
    if (ui::msgBox(parent, app().msgTitle, ui::Icon::None, QStringLiteral("确定要删除吗?"), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return false;
    const int row = grid->row();
    if (!deleteRow(grid->text(row, 0).toInt()))
        return false;
    ui::info(parent, app().msgTitle, QStringLiteral("删除成功!"));
    grid->removeRow(row);
    return true;
}

// Keeps the order of keys. The search is a plain, case-sensitive one like that of replaceKeys(),
// so a key inside a longer word counts too. An empty key is skipped because every string contains
// it.
QVector<ReportKey> keysInStatement(const QString& sql, const QVector<ReportKey>& keys)
{
    QVector<ReportKey> out;
    for (const ReportKey& k : keys)
        if (!k.fKey.isEmpty() && sql.contains(k.fKey, Qt::CaseSensitive))
            out.append(k);
    return out;
}

// Goes through the statement once per value and writes it according to where the key stands. With
// key [K] and the text value a'b, the statement name = [K] or name like '%[K]%' becomes name =
// 'a''b' or name like '%a''b%'. A number or date that cannot be read ends the work with no result
// and puts the caption of the key into badKey, if given.
std::optional<QString> replaceKeys(const QString& sql, const QVector<KeyValue>& values, QString* badKey)
{
    QString text = sql;
    for (const KeyValue& v : values) {
        // An empty key would match at every position without moving the search forward, and the
        // loop below would not end.
        if (v.fKey.isEmpty())
            continue;
        // The value inside a literal, and outside every literal.
        QString inside, outside;
        if (v.fFieldType == kNumberKey) {
            const QString typed = v.value.trimmed();
            // A blank number is not refused but takes the default Decimal.
            const std::optional<Decimal> d = typed.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(typed);
            if (!d) {
                if (badKey)
                    *badKey = v.fKeyName;
                return std::nullopt;
            }
            inside = d->toString();
            // "x-" followed by "-5" would begin a comment.
            outside = d->isNegative() ? QLatin1Char('(') + inside + QLatin1Char(')') : inside;
        } else if (v.fFieldType == kDateKey) {
            const QDate date = ui::parseCellDate(v.value.trimmed());
            if (!date.isValid()) {
                if (badKey)
                    *badKey = v.fKeyName;
                return std::nullopt;
            }
            // Written in one fixed form, whatever form the user typed.
            inside = date.toString(QStringLiteral("yyyy-MM-dd"));
            outside = QLatin1Char('\'') + inside + QLatin1Char('\'');
        } else {
            inside = v.value;
            // Doubled quotes stand for one quote within an SQL literal, so the value cannot end
            // the literal early.
            inside.replace(QLatin1Char('\''), QStringLiteral("''"));
            outside = QLatin1Char('\'') + inside + QLatin1Char('\'');
        }
        QString out;
        qsizetype from = 0;
        qsizetype quotes = 0;
        for (qsizetype at = text.indexOf(v.fKey, 0, Qt::CaseSensitive); at >= 0;
             at = text.indexOf(v.fKey, from, Qt::CaseSensitive)) {
            const QStringView before = QStringView(text).mid(from, at - from);
            // Counts only the stretch since the last match, adding up to all quotes before this
            // one. An odd sum means that the key stands inside a literal: in '%[K]%' one quote
            // precedes it, so the value goes in without quotes of its own.
            quotes += before.count(QLatin1Char('\''));
            out += before;
            out += quotes % 2 ? inside : outside;
            from = at + v.fKey.size();
        }
        out += QStringView(text).mid(from);
        // The next value starts its count anew on this text. That works because the inserted
        // values bring quotes only in pairs, which leaves odd and even as they were.
        text = out;
    }
    return text;
}

// Only the size comes from the settings; the other limits keep the defaults of QueryLimits.
db::QueryLimits reportLimits()
{
    db::QueryLimits limits;
    constexpr qint64 kDefaultMB = 64;
    bool ok = false;
    const qint64 mb = common::GetIniS(QString::fromLatin1(kSettings), QStringLiteral("SelfReportMaxMB"),
                                      QString::number(kDefaultMB))
                          .trimmed()
                          .toLongLong(&ok);
    // Text that is no number, zero, negative or above 2^30 falls back to 64. The upper bound keeps
    // the shift from megabytes to bytes within 64 bits: 64 gives 67108864, and 2^30 gives 2^50.
    limits.maxBytes = (ok && mb > 0 && mb <= (qint64(1) << 30) ? mb : kDefaultMB) << 20;
    return limits;
}

// Needs the same limits the query ran with, since the texts quote them.
QString refusalText(const db::QueryRefused& e, const db::QueryLimits& limits)
{
    switch (e.reason()) {
    case db::QueryRefusal::TimedOut:
        return QStringLiteral("报表查询超过%1秒,已取消!").arg(limits.seconds);
    case db::QueryRefusal::TooManyRows:
        return QStringLiteral("报表数据超过%1行,请增加查询条件!").arg(limits.maxRows);
    case db::QueryRefusal::TooLarge:
        // Back from bytes to the megabytes of the setting: 67108864 is shown as 64.
        return QStringLiteral("报表数据超过%1MB,请增加查询条件!").arg(limits.maxBytes >> 20);
    case db::QueryRefusal::NotAQuery:
    default:
        return QString::fromUtf8(kOnlyQueries);
    }
}

} // namespace qz::inventory
