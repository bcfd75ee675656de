#pragma once
// The voucher filter and the fill of the voucher list.
//
// The find window's settings become a VoucherFilter, never SQL text:
// - SeekFilter, the condition grid's rows that count: a field taken only from
//   the type-18 filter fields that vWVoucher has, an operator taken by its
//   shown text from the fixed list of the field's type, the value bound;
// - MainFilter, the period, state and origin boxes and "显示禁用科目";
// - OrderFilter, the order (always the default: voucher id, line order).
// findSql() turns the three into one statement on vWVoucher with its
// parameters; fillVoucherList() runs it and writes the list grid.
#include "platform/db/connection.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

// The document type of vouchers in the find tables and the schemes.
inline constexpr int kVoucherFindType = 18;
inline constexpr int kMaxFilterFields = 50;
inline constexpr int kMaxListColumns = 58;
// Lines fetched at most by one fill (lines, not vouchers).
inline constexpr int kMaxListLines = 20000;

// Field types of the filter fields.
enum FieldType : int { kNumberField = 1, kTextField = 2, kDateField = 3 };

// The operator texts of a field type (shown in the grid and stored in the
// schemes) and, in the same order, the SQL operators of the grid's hidden
// column; both empty for any other type.
QStringList operatorTexts(int numType);
QStringList operatorSql(int numType);

// A filter field of tblFindInfoEntry2 with the fItemType of its class; all
// as text, as the condition grid's parallel lists hold them.
struct FilterField {
    QString titleName;
    QString fieldName;
    QString numType;
    QString itemClassId;
    QString numberName;
    QString itemType;
};

// The filter fields of type 18 in fEntryId order, the rows with an empty
// name left out. Throws DbError, also for more than 50 rows.
QVector<FilterField> readFilterFields(db::Connection& c);

// The voucher origins of the origin box, (name, id) in id order: every type
// of tblJZType. Throws DbError.
QVector<QPair<QString, int>> readVoucherOrigins(db::Connection& c);

// One row of the condition grid, columns 1 to 8 as text.
struct ConditionRow {
    QString logic;       // 1 "与" / "或"
    QString titleName;   // 2 the field shown
    QString fieldName;   // 3
    QString fieldType;   // 4 "1" number, "2" text, "3" date
    QString opText;      // 5 the operator shown
    QString opSql;       // 6 the SQL operator (kept for the schemes only)
    QString value;       // 7
    QString itemClassId; // 8
};

// One counted row: how it joins, the field, the operator by its text, the
// value as typed and the class id of column 8.
struct SeekTerm {
    enum class Join { Open, And, Or };
    Join join = Join::Open;
    QString field;
    int type = 0;
    QString opText;
    QString value;
    QString itemClassId;
};

struct SeekFilter {
    QVector<SeekTerm> terms;
    bool isEmpty() const { return terms.isEmpty(); }
};

// The rows that count, in order: a row counts when its and/or (row 1 always
// has one), its field and its operator are all non-empty. The first counted
// row opens the bracket, each later one joins with "and" for "与" and "or"
// for anything else.
SeekFilter buildSeek(const QVector<ConditionRow>& rows);

// Period values of the find window's period box.
enum PeriodChoice : int { kPeriodToday = -1, kPeriodCurrent = -2, kPeriodAll = -3 };

struct MainFilter {
    int period = kPeriodCurrent; // -1 today, -2 the current period, -3 all, 1..12 that period of the current year
    int audit = 10;              // 1 audited, 2 not audited, 10 all
    int cancel = 2;              // 1 cancelled, 2 normal, 10 all
    int posting = 10;            // 1 posted, 0 not posted, 10 all
    int origin = -1;             // -1 every origin, otherwise that fJZType
    bool showDisabled = false;   // "显示禁用科目": lines of locked accounts too
    short currentYear = 0;
    short currentPeriod = 0;
    QDate today;
};

struct OrderFilter {};

struct VoucherFilter {
    SeekFilter seek;
    MainFilter main;
    OrderFilter order;
};

// A piece of SQL with its parameters in order.
struct SqlPart {
    QString sql;
    QVariantList params;
};

// Raised for a condition that cannot become a filter (a field that is not a
// filter field of vWVoucher, an operator not in its type's list, a date that
// is none); text is the message shown.
struct FilterError {
    QString text;
};

// The condition part " and ( ..." without its closing bracket (empty for no
// term). `fields` are the field names a term may use (compared without
// regard to case). Throws FilterError.
SqlPart seekSql(const SeekFilter& seek, const QStringList& fields);
// The state part, each piece beginning with " and ".
SqlPart mainSql(const MainFilter& main);
// The whole statement on vWVoucher, at most kMaxListLines lines. Throws FilterError.
SqlPart findSql(const VoucherFilter& filter, const QStringList& fields);

// The field names a condition may use: the type-18 filter fields that are
// columns of vWVoucher. Throws DbError.
QStringList seekFields(db::Connection& c);

// What a fill found.
struct FillResult {
    int vouchers = 0;
    int lines = 0;
    QString idText;      // the listed vouchers' ids in list order, joined with ","
    QStringList ids;     // idText split at ","
};

// Fills the list grid: headings in row 0, one row per voucher line, header
// columns on a voucher's first line only, the ordinal in the hidden last
// column, the colours and borders, the totals row "合计" when a line was
// found, 7 frozen columns. Throws DbError (also for more than 58 list
// columns) and FilterError; the grid keeps what was written before.
FillResult fillVoucherList(db::Connection& c, ui::ListGrid& grid, const VoucherFilter& filter);

// The list's count-and-time line: "共计:" n "张凭证," m "条分录(取数时间" s "秒)".
QString countTimeText(int vouchers, int lines, qint64 milliseconds);

} // namespace qz::voucher
