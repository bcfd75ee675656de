#pragma once
// The inventory client's self-defined SQL reports and their keys
// (tblSelfReport, tblReportKey), kept apart from the windows that show them
// (frmselfreportmain, frmreportpro, frmreportfind, frmreportkey,
// frmreportkeypro): reading and saving, the rules of the key editor's values,
// and the run's key replacement. A report's statement runs read-only
// (platform/db/readonlyquery.h).
#include "platform/db/connection.h"
#include "platform/db/readonlyquery.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

// The values the report windows hand to one another.
struct SqlReportValues {
    qint32 gReportId = 0; // the report to run, edit or delete
    qint16 gReportMode = 0; // the wizard: 0 a new report, 1 edit gReportId
    qint32 gKeyId = 0;    // the key to edit or delete
    qint16 gKeyMode = 0;  // the key editor: 0 a new key, 1 edit gKeyId
};
SqlReportValues& sqlReportValues();

// ---- keys ----

// Data sources and data types of a key, with their captions.
enum KeySource { kManualKey = 0, kItemKey = 1, kBasicDataKey = 2 };
enum KeyFieldType { kNumberKey = 1, kTextKey = 3, kDateKey = 6 };
QString keySourceName(int typeId);   // "手工录入", "核算项目", "基础资料"; empty for others
QString keyFieldTypeName(int type);  // "数字型", "字符串", "日期型"; empty for others

struct ReportKey {
    qint32 noid = 0;
    QString fKey;
    QString fKeyName;
    int fTypeId = kManualKey;
    int fItemClassId = 0;
    int fNumberName = 0; // 1 the code, 2 the name, 0 for a manual key
    int fFieldType = kTextKey;
};

// One row of the key list: the key and the texts of its columns.
struct KeyListRow {
    ReportKey key;
    QString source;    // "类据来源"
    QString className; // "类别": class name + "代码"/"名称"; empty for a manual key
    QString fieldType; // "数据类型"
};

// Every key in noid order, with the list's texts. False after the error's
// message (warning); rows read before the error stay.
bool listReportKeys(QWidget* parent, QVector<KeyListRow>& rows);
// Every key in noid order. False after the error's message (warning).
bool loadReportKeys(QWidget* parent, QVector<ReportKey>& keys);
// Key noid; found says whether it exists. False after the error's message.
bool loadReportKey(QWidget* parent, qint32 noid, ReportKey& key, bool& found);

// The classes a key picks from: accounting-item classes (fItemType 0) and
// basic-data types (fItemType 1), each by fItemClassId.
struct KeyClasses {
    QStringList itemNames, itemIds;
    QStringList basicNames, basicIds;
};
// False after the error's message (critical).
bool loadKeyClasses(QWidget* parent, KeyClasses& classes);

inline constexpr char kKeyExists[] = "关键字已经存在!";

// Adds a key (texts trimmed) under the largest noid plus one, or refuses with
// kKeyExists (warning) when a key of the same text, letter case ignored,
// exists. The test, the id and the row are one write transaction holding the
// table. On success key.noid is the new id. False after a message.
bool saveNewKey(QWidget* parent, ReportKey& key);
// Rewrites key.noid (delete and add again in one transaction); refuses with
// kKeyExists when another key has the same text. False after a message.
bool saveEditedKey(QWidget* parent, const ReportKey& key);
// The write of both saves on a connection: false, with nothing stored, when
// the text is taken. Throws DbError.
bool storeKey(db::Connection& c, ReportKey& key, bool isNew);
// False after the error's message (warning).
bool deleteReportKey(QWidget* parent, qint32 noid);

// ---- reports ----

struct SqlReport {
    qint32 noid = 0;
    QString name;
    QString sql;
    QByteArray module; // the template file's bytes
};

struct ReportListRow {
    qint32 noid = 0;
    QString name;
};
// Every report in noid order. False after the error's message (warning);
// rows read before the error stay.
bool listSqlReports(QWidget* parent, QVector<ReportListRow>& rows);
// Report noid with its template; found says whether it exists. False after
// the error's message (warning).
bool loadSqlReport(QWidget* parent, qint32 noid, SqlReport& report, bool& found);
// The template bytes of report noid as stored (empty when it has none);
// nullopt when there is no such report. Throws DbError.
std::optional<QByteArray> readReportModule(db::Connection& c, qint32 noid);
// Adds the report (name and statement trimmed, type 1) under the largest
// noid plus one, in one write transaction holding the table; report.noid
// takes the id. False after the error's message (warning).
bool saveNewSqlReport(QWidget* parent, SqlReport& report);
// Rewrites report.noid in one transaction; with keepModule the stored
// template bytes stay (an edit without a new file). False after the error's
// message (warning); the stored report then stays as it was.
bool saveEditedSqlReport(QWidget* parent, const SqlReport& report, bool keepModule);
// False after the error's message (warning).
bool deleteSqlReport(QWidget* parent, qint32 noid);

// Reads a template file whole, at most report::kGrfMaxBytes. False with the
// reason in error.
bool readTemplateFile(const QString& path, QByteArray& bytes, QString& error);

// The delete command of the report and key lists: with a data row current,
// asks "确定要删除吗?" (Yes/No, no icon); on Yes deletes the id of the row's
// column 0, says "删除成功!" and drops the row. False without a data row, on
// No, or when deleteRow answers false.
bool deleteListRow(QWidget* parent, ui::ListGrid* grid, const std::function<bool(qint32)>& deleteRow);

// ---- running ----

// The keys whose text occurs in the statement (letter case counting), in
// the order given.
QVector<ReportKey> keysInStatement(const QString& sql, const QVector<ReportKey>& keys);

struct KeyValue {
    QString fKey;
    QString fKeyName;
    int fFieldType = kTextKey;
    QString value;
};

// The statement with each key's value in its place, the keys in order, each
// on the text the keys before it left. A value goes in as one literal or one
// number: numbers as plain decimals (empty 0; negatives outside a literal in
// parentheses), dates as 'yyyy-MM-dd', texts with their quotes doubled; an
// occurrence outside a literal (an even number of quotes before it) gets a
// text or date value in quotes. A value that does not read as its type
// answers nothing, with the key's caption in badKey.
std::optional<QString> replaceKeys(const QString& sql, const QVector<KeyValue>& values, QString* badKey = nullptr);

// The limits of a run: the result may take at most the settings file's
// "SelfReportMaxMB" of the program's section in megabytes (64 when the key
// is missing or not a whole number above 0).
db::QueryLimits reportLimits();

// The messages of a refused run, for the limits given.
QString refusalText(const db::QueryRefused& e, const db::QueryLimits& limits);
inline constexpr char kOnlyQueries[] = "报表SQL语句只能是查询语句!";

} // namespace qz::inventory
