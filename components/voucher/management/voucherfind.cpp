/*
 * Turns the voucher find window's conditions into one parameterised query on vWVoucher and writes
 * the result into the list grid. The condition rows pass through buildSeek into terms, seekSql and
 * mainSql turn the terms and the fixed choices into SQL, and findSql joins both in the order of
 * their parameters. fillVoucherList then runs the query and lays out headings, lines and totals by
 * the column template in tblFindInfoEntry. Values are bound, while field names go into the SQL
 * text and must first pass the check against seekFields. A condition that cannot be used throws
 * FilterError, and a template that does not fit throws DbError.
 */
#include "components/voucher/management/voucherfind.h"

#include "common/itemfilter.h"
#include "platform/decimal/decimal.h"
#include "platform/decimal/decimalsum.h"
#include "platform/ui/entrycells.h"
#include "platform/ui/listgrid.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cmath>

namespace qz::voucher {

namespace {

const QString kAnd = QStringLiteral("与");

// A field name cannot be bound as a parameter, so its form is checked before it becomes part of
// the SQL text.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Case is ignored because the configured names and the view's column names may differ in it, as
// unquoted SQL names do.
bool containsName(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The text after the class prefix rule: accounting-item fields compare with
// the view's "class,value" pairs.
QString classValue(const SeekTerm& t)
{
    // These classes compare with the bare value. Any other one gets its prefix: class "5" with
    // value "A01" gives "5,A01".
    static const QStringList plain = {QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("10")};
    if (plain.contains(t.itemClassId))
        return t.value;
    return t.itemClassId + QLatin1Char(',') + t.value;
}

QString invalidOperator(const QString& text)
{
    return QStringLiteral("比较关系“%1”无效").arg(text);
}

// The SQL operator of a number or date term: the one at the place of its
// operator text in the type's lists.
QString sqlOperator(const SeekTerm& t)
{
    // The position links the two lists: for a date, "大于" stands at index 2 and operatorSql has ">"
    // there. A text missing from the type's list, or a type without a list, ends in a FilterError.
    const int at = int(operatorTexts(t.type).indexOf(t.opText));
    if (at < 0)
        throw FilterError{invalidOperator(t.opText)};
    return operatorSql(t.type).at(at);
}

// One term as SQL on the (checked) field name.
void appendTerm(SqlPart& out, const SeekTerm& t, const QString& field)
{
    switch (t.type) {
    case kNumberField: {
        // An empty or non-numeric value counts 0.
        const Decimal v = Decimal::parse(t.value.trimmed()).value_or(Decimal());
        out.sql += field + QLatin1Char(' ') + sqlOperator(t) + QStringLiteral(" ?");
        out.params << QVariant::fromValue(v);
        return;
    }
    case kTextField: {
        const QString v = classValue(t);
        const QString op = t.opText;
        // The value is wrapped in "%" after its own wildcards are escaped, so "甲" binds as "%甲%"
        // and a typed "%" is searched literally. The character in the ESCAPE clause must stay the
        // one common::escapeLike uses. By SQL's rules a NULL field matches neither LIKE nor NOT
        // LIKE.
        if (op == QStringLiteral("包含") || op == QStringLiteral("不包含")) {
            out.sql += field + (op == QStringLiteral("包含") ? QStringLiteral(" LIKE ?") : QStringLiteral(" NOT LIKE ?"))
                + QStringLiteral(" ESCAPE '!'");
            out.params << QString(QLatin1Char('%') + common::escapeLike(v) + QLatin1Char('%'));
        } else if (op == QStringLiteral("为空")) {
            // The two null tests bind no parameter, so a value left in the row is ignored.
            out.sql += field + QStringLiteral(" IS NULL");
        } else if (op == QStringLiteral("不为空")) {
            out.sql += field + QStringLiteral(" IS NOT NULL");
        } else {
            // Text terms use this table instead of sqlOperator because the operators handled above
            // need an ESCAPE clause or take no value. A new text operator in operatorTexts also
            // needs an entry or a branch here, or choosing it throws.
            static const QStringList texts = {QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("大于等于"),
                                              QStringLiteral("小于等于")};
            static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="),
                                            QStringLiteral("<=")};
            const int at = int(texts.indexOf(op));
            if (at < 0)
                throw FilterError{invalidOperator(op)};
            out.sql += field + QLatin1Char(' ') + ops.at(at) + QStringLiteral(" ?");
            out.params << v;
        }
        return;
    }
    case kDateField: {
        const QString op = sqlOperator(t);
        // Unlike a number, an unreadable date has no fallback value and is refused.
        const QDate d = ui::parseCellDate(t.value.trimmed());
        if (!d.isValid())
            throw FilterError{QStringLiteral("日期“%1”无效").arg(t.value)};
        out.sql += field + QLatin1Char(' ') + op + QStringLiteral(" ?");
        out.params << QVariant(d);
        return;
    }
    default:
        throw FilterError{QStringLiteral("字段类型“%1”无效").arg(t.type)};
    }
}

QString cellText(const db::Recordset& rs, int row, int col)
{
    const QVariant v = rs.value(row, col);
    return v.isNull() ? QString() : db::Recordset::toText(v);
}

// A date-time cell shown under a date format ("yyyy-MM-dd").
QString dateText(const QString& text, const QString& format)
{
    // A text with more after the seconds, such as "2009-01-05 00:00:00.000", fails the first
    // pattern and is read from its first ten characters. A text that is no date at all is returned
    // unchanged.
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return dt.isValid() ? dt.toString(format) : text;
}

bool isDateFormat(const QString& format)
{
    return format.contains(QStringLiteral("yyyy"));
}

} // namespace

// The order matters twice: sqlOperator pairs these texts with operatorSql by position, and the
// same operator has a different index per type. "大于" is 0 for numbers but 2 for dates. An unknown
// type gives an empty list.
QStringList operatorTexts(int numType)
{
    switch (numType) {
    case kNumberField:
        return {QStringLiteral("大于"), QStringLiteral("大于等于"), QStringLiteral("等于"), QStringLiteral("小于"),
                QStringLiteral("小于等于"), QStringLiteral("不等于")};
    case kTextField:
        return {QStringLiteral("等于"), QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("不等于"),
                QStringLiteral("为空"), QStringLiteral("不为空"), QStringLiteral("大于等于"), QStringLiteral("小于等于")};
    case kDateField:
        return {QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("大于"), QStringLiteral("大于等于"),
                QStringLiteral("小于"), QStringLiteral("小于等于")};
    default:
        return {};
    }
}

// Keep each list in the same order and length as its counterpart in operatorTexts. A swapped pair
// would silently search with the wrong operator.
QStringList operatorSql(int numType)
{
    switch (numType) {
    case kNumberField:
        return {QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("="), QStringLiteral("<"),
                QStringLiteral("<="), QStringLiteral("<>")};
    case kTextField:
        return {QStringLiteral("="),       QStringLiteral("Like"),    QStringLiteral("Not like"),
                QStringLiteral("<>"),      QStringLiteral("Is null"), QStringLiteral(" is not  null"),
                QStringLiteral(">="),      QStringLiteral("<=")};
    case kDateField:
        return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                QStringLiteral("<"), QStringLiteral("<=")};
    default:
        return {};
    }
}

QVector<FilterField> readFilterFields(db::Connection& c)
{
    // The outer join keeps fields that belong to no item class; COALESCE gives them item type 0.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT f.fTitleName, f.fFieldName, f.fNumType, f.fItemClassId, f.fNumberName, "
                       "COALESCE(k.fItemType, 0) AS fItemType FROM tblFindInfoEntry2 f "
                       "LEFT OUTER JOIN tblItemClass k ON k.fItemClassId = f.fItemClassId "
                       "WHERE f.fTypeId = ? ORDER BY f.fEntryId"),
        {kVoucherFindType});
    // Too many fields raise an error instead of being cut off silently.
    if (rs.count() > kMaxFilterFields)
        throw db::DbError(db::kCommandFailed, QStringLiteral("查询字段超过%1个").arg(kMaxFilterFields));
    QVector<FilterField> out;
    for (int r = 0; r < rs.count(); ++r) {
        FilterField f{rs.text(r, QStringLiteral("fTitleName")), rs.text(r, QStringLiteral("fFieldName")),
                      rs.text(r, QStringLiteral("fNumType")),   rs.text(r, QStringLiteral("fItemClassId")),
                      rs.text(r, QStringLiteral("fNumberName")), rs.text(r, QStringLiteral("fItemType"))};
        // A field without a title is left out of this list, but seekFields does not look at the
        // title and still accepts it.
        if (!f.titleName.isEmpty())
            out << f;
    }
    return out;
}

QVector<QPair<QString, int>> readVoucherOrigins(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fTypeId, fTypeName FROM tblJZType ORDER BY fTypeId"));
    QVector<QPair<QString, int>> out;
    for (int r = 0; r < rs.count(); ++r)
        out << qMakePair(rs.text(r, QStringLiteral("fTypeName")), rs.toInt(r, QStringLiteral("fTypeId")));
    return out;
}

// Incomplete rows are skipped, not reported: those without a field or an operator, and any row
// after the first without its and/or. An empty value does not skip a row, since "为空" needs none.
// With rows 1 and 3 filled and row 2 blank, two terms result.
SeekFilter buildSeek(const QVector<ConditionRow>& rows)
{
    SeekFilter out;
    for (int i = 0; i < rows.size(); ++i) {
        const ConditionRow& r = rows.at(i);
        const bool hasLogic = i == 0 || !r.logic.isEmpty();
        if (!hasLogic || r.titleName.isEmpty() || r.opText.isEmpty())
            continue;
        SeekTerm t;
        // The first term kept opens the bracket whatever its own and/or says, for example when row
        // 1 is blank and row 2 starts with "或". So a filter with terms has exactly one Open, at
        // the front, which findSql's single closing bracket relies on. For later terms, any text
        // other than "与" counts as or.
        if (i == 0 || out.terms.isEmpty())
            t.join = SeekTerm::Join::Open;
        else
            t.join = r.logic == kAnd ? SeekTerm::Join::And : SeekTerm::Join::Or;
        t.field = r.fieldName;
        t.type = r.fieldType.trimmed().toInt();
        t.opText = r.opText;
        t.value = r.value;
        t.itemClassId = r.itemClassId;
        out.terms << t;
    }
    return out;
}

// The bracket opened by the first term is left open for findSql to close, as in " and ( fJF > ? or
// fJF < ?". There are no inner brackets, so SQL's precedence applies: a or b and c means a or (b
// and c).
SqlPart seekSql(const SeekFilter& seek, const QStringList& fields)
{
    SqlPart out;
    for (const SeekTerm& t : seek.terms) {
        if (!isIdentifier(t.field) || !containsName(fields, t.field))
            throw FilterError{QStringLiteral("查询字段“%1”不存在").arg(t.field)};
        switch (t.join) {
        case SeekTerm::Join::Open:
            out.sql += QStringLiteral(" and ( ");
            break;
        case SeekTerm::Join::And:
            out.sql += QStringLiteral(" and ");
            break;
        case SeekTerm::Join::Or:
            out.sql += QStringLiteral(" or ");
            break;
        }
        appendTerm(out, t, t.field);
    }
    return out;
}

// Each choice adds its own " and ..." and so can follow any WHERE clause; a code not handled below
// adds nothing. The current period 2009/1 with audit 1 gives " and fYear = ? and fPeriod = ? and
// fstatus = 1" with 2009 and 1 bound, before the lock condition.
SqlPart mainSql(const MainFilter& m)
{
    SqlPart out;
    if (m.period == kPeriodCurrent) {
        out.sql += QStringLiteral(" and fYear = ? and fPeriod = ?");
        out.params << int(m.currentYear) << int(m.currentPeriod);
    } else if (m.period == kPeriodToday) {
        out.sql += QStringLiteral(" and fdate = ?");
        // The caller may fix the day through today; otherwise the date of the machine running the
        // program counts, not the database server's.
        out.params << QVariant(m.today.isValid() ? m.today : QDate::currentDate());
    } else if (m.period >= 1 && m.period <= 12) {
        out.sql += QStringLiteral(" and fYear = ? and fPeriod = ?");
        // A period picked by number belongs to the current accounting year passed in, not to the
        // calendar year.
        out.params << int(m.currentYear) << m.period;
    }
    if (m.audit == 1)
        out.sql += QStringLiteral(" and fstatus = 1");
    else if (m.audit == 2)
        out.sql += QStringLiteral(" and fstatus = 0");
    if (m.cancel == 1)
        out.sql += QStringLiteral(" and fcancellation = 1");
    else if (m.cancel == 2)
        out.sql += QStringLiteral(" and fcancellation = 0");
    // Posting is coded differently from the two choices above: 0 already means unposted here,
    // while there 0 sets no condition.
    if (m.posting == 0)
        out.sql += QStringLiteral(" and fposted = 0");
    else if (m.posting == 1)
        out.sql += QStringLiteral(" and fposted = 1");
    // Only -1 stands for every origin, so an origin type of 0 still filters.
    if (m.origin != -1) {
        out.sql += QStringLiteral(" and fJZType = ?");
        out.params << m.origin;
    }
    // showDisabled governs two flags: this one and fislock, which findSql adds.
    if (!m.showDisabled)
        out.sql += QStringLiteral(" and fAccountLock = 0");
    return out;
}

SqlPart findSql(const VoucherFilter& filter, const QStringList& fields)
{
    SqlPart out;
    // The always true condition lets every following part begin with " and".
    out.sql = QStringLiteral("SELECT * FROM vWVoucher WHERE 1=1");
    if (!filter.main.showDisabled)
        out.sql += QStringLiteral(" and fislock = 0");
    const SqlPart seek = seekSql(filter.seek, fields);
    if (!seek.sql.isEmpty()) {
        // The bracket around all terms keeps an "or" among them from bypassing the conditions
        // outside it. The parameters must be appended in the order of their question marks: terms
        // first, then the fixed choices.
        out.sql += seek.sql + QStringLiteral(")");
        out.params += seek.params;
    }
    const SqlPart main = mainSql(filter.main);
    out.sql += main.sql;
    out.params += main.params;
    // The order keeps a voucher's lines together, which fillVoucherList needs to tell where a
    // voucher begins. The limit counts lines, not vouchers, so at the limit the last voucher may
    // be listed in part.
    out.sql += QStringLiteral(" ORDER BY finterid, forderid LIMIT %1").arg(kMaxListLines);
    return out;
}

QStringList seekFields(db::Connection& c)
{
    // The condition is never true, so the query yields the view's column names without any rows.
    const QStringList viewColumns = c.query(QStringLiteral("SELECT * FROM vWVoucher WHERE 1=0")).columns();
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fFieldName FROM tblFindInfoEntry2 WHERE fTypeId = ? ORDER BY fEntryId"), {kVoucherFindType});
    QStringList out;
    for (int r = 0; r < rs.count(); ++r) {
        const QString f = rs.text(r, QStringLiteral("fFieldName")).trimmed();
        // A configured field the view lacks is dropped quietly here; seekSql raises the error once
        // a condition uses it.
        if (isIdentifier(f) && containsName(viewColumns, f) && !containsName(out, f))
            out << f;
    }
    return out;
}

// The grid gets n + 4 columns: three hidden ones for finterid, fentryid and forderid, the n
// template columns, and a hidden last one with the voucher's running number. Template column i
// therefore stands in grid column i + 3.
FillResult fillVoucherList(db::Connection& c, ui::ListGrid& grid, const VoucherFilter& filter)
{
    struct Column {
        QString field, title, format;
        int align = 1;
        bool merge = false, sum = false;
    };
    const db::Recordset cols = c.query(
        QStringLiteral("SELECT fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum "
                       "FROM tblFindInfoEntry WHERE fTypeId = ? ORDER BY fEntryId"),
        {kVoucherFindType});
    if (cols.count() > kMaxListColumns)
        throw db::DbError(db::kCommandFailed, QStringLiteral("列表的列超过%1个").arg(kMaxListColumns));
    QVector<Column> templ;
    int k = 0;
    QVector<int> sumCols; // list columns: fEntryId + 2
    for (int r = 0; r < cols.count(); ++r) {
        Column col;
        col.field = cols.text(r, QStringLiteral("fFieldName")).trimmed();
        col.title = cols.text(r, QStringLiteral("fTitleName"));
        col.align = cols.toInt(r, QStringLiteral("fAlign"));
        col.format = cols.text(r, QStringLiteral("fDataFormat"));
        col.merge = cols.toInt(r, QStringLiteral("fIsMerge")) == 1;
        col.sum = cols.toInt(r, QStringLiteral("fIsSum")) == 1;
        // Only the number of merged columns is kept, and the fill below treats the first k columns
        // as merged. Merged columns must therefore come first in the template.
        if (col.merge)
            ++k;
        // Entry 10 is summed in grid column 12, which matches its place only while fEntryId counts
        // from 1 without gaps.
        if (col.sum)
            sumCols << cols.toInt(r, QStringLiteral("fEntryId")) + 2;
        templ << col;
    }
    const int n = int(templ.size());

    // The query and the column check come before the first change to the grid, so an error in them
    // leaves the previous list in place.
    const SqlPart q = findSql(filter, seekFields(c));
    const db::Recordset rs = c.query(q.sql, q.params);
    // Each template field's column in the result; a field the view lacks is an error.
    QVector<int> at(n);
    for (int i = 0; i < n; ++i) {
        at[i] = rs.indexOf(templ[i].field);
        if (at[i] < 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("列表的列“%1”不存在").arg(templ[i].field));
    }
    const int idCol = rs.indexOf(QStringLiteral("finterid"));
    const int entryCol = rs.indexOf(QStringLiteral("fentryid"));
    const int orderCol = rs.indexOf(QStringLiteral("forderid"));
    // This column may be missing; no line then counts as audited.
    const int statusCol = rs.indexOf(QStringLiteral("fstatus"));

    // Headings and columns.
    grid.setFrozenCols(0);
    grid.setRows(1);
    grid.setCols(n + 4);
    const int fixedAlign[3] = {1, 4, 1};
    for (int col = 0; col < n + 4; ++col) {
        const bool fixed = col < 3;
        const bool last = col == n + 3;
        grid.setText(0, col, fixed || last ? QString() : templ[col - 3].title);
        grid.setFixedAlignment(col, ui::Align::CenterCenter);
        grid.setColAlignment(col, ui::alignFromCode(fixed ? fixedAlign[col] : last ? 1 : templ[col - 3].align));
        const QString format = fixed || last ? QString() : templ[col - 3].format;
        // Date cells are written already formatted by dateText, so the grid gets no format for
        // them. Other formats are left to the grid, which keeps the plain figure in the cell for
        // the totals.
        grid.setColFormat(col, isDateFormat(format) ? QString() : format);
        grid.setColHidden(col, fixed || last);
    }

    const QColor border(162, 162, 162);
    FillResult res;
    QString previous;
    // One row per line and the totals row, sized once.
    grid.setRows(1 + rs.count() + (rs.count() > 0 ? 1 : 0));
    for (int r = 0; r < rs.count(); ++r) {
        const QString id = cellText(rs, r, idCol);
        QStringList cells{id, cellText(rs, r, entryCol), cellText(rs, r, orderCol)};
        // A new voucher starts where the id changes: ids 7, 7, 8 give two vouchers and the id text
        // "7,8". The test for row 0 covers an empty first id, which would equal the initial
        // previous.
        const bool first = id != previous || r == 0;
        previous = id;
        if (first) {
            ++res.vouchers;
            res.idText += (res.idText.isEmpty() ? QString() : QStringLiteral(",")) + id;
        }
        for (int i = 0; i < n; ++i) {
            QString t = cellText(rs, r, at[i]);
            if (isDateFormat(templ[i].format))
                t = dateText(t, templ[i].format);
            // Merged columns show their text on the voucher's first line only and stay blank on
            // the others.
            if (i < k)
                cells << (first ? t.trimmed() : QString());
            else
                cells << t;
        }
        // Lines with ids 7, 7, 8 get the running numbers 1, 1, 2.
        cells << QString::number(res.vouchers);
        // Tabs inside a text would shift the cells: the row is written cell by cell.
        const int row = r + 1;
        for (int col = 0; col < cells.size(); ++col)
            grid.setText(row, col, cells.at(col));
        // Only a voucher's first line has a top border, so its lines look like one block.
        grid.setCellBorder({row, 0, row, n + 3}, border,
                           ui::BorderLeft | ui::BorderRight | ui::BorderInnerVertical | (first ? ui::BorderTop : 0u));
        const bool audited = statusCol >= 0 && cellText(rs, r, statusCol).trimmed() == QStringLiteral("1");
        grid.setCellBackColor({row, 0, row, n + 2}, audited ? QColor(255, 255, 240) : QColor(240, 255, 255));
        ++res.lines;
    }
    // Splitting an empty text would give a list with one empty id, so the ids stay empty when
    // nothing was found.
    if (!res.idText.isEmpty())
        res.ids = res.idText.split(QLatin1Char(','));

    if (res.lines > 0) {
        // The last line is the current row, as after adding each line in turn.
        grid.setRow(res.lines);
        // With four lines the totals stand in row 5, after the headings and the data, and row 4
        // stays current.
        const int row = res.lines + 1;
        grid.setText(row, 3, QStringLiteral("合计"));
        grid.setCellBorder({row, 0, row, n + 3}, border,
                           ui::BorderLeft | ui::BorderRight | ui::BorderInnerVertical | ui::BorderTop);
        grid.setCellBackColor({row, 0, row, n + 2}, QColor(232, 232, 150));
        // Totals are added up from the cells just written, from row 1 to skip the heading; a cell
        // that is empty or no number counts 0.
        for (int col = 1; col <= n + 2; ++col) {
            if (!sumCols.contains(col))
                continue;
            // Stored figures reach 10^12 each: the total of a long list
            // passes Decimal's range and is kept wider.
            DecimalSum sum;
            for (int r = 1; r < row; ++r)
                sum += DecimalSum::parse(grid.text(r, col)).value_or(DecimalSum());
            grid.setText(row, col, sum.toString());
        }
    }
    // The count includes the three hidden columns, so the first four template columns stay in
    // view.
    grid.setFrozenCols(7);
    return res;
}

QString countTimeText(int vouchers, int lines, qint64 milliseconds)
{
    // The time is rounded to hundredths before it is printed with three decimals: 1234 ms becomes
    // 1.23 and shows as "1.230".
    const double seconds = std::round(double(milliseconds) / 10.0) / 100.0;
    return QStringLiteral("共计:%1张凭证,%2条分录(取数时间%3秒)")
        .arg(vouchers)
        .arg(lines)
        .arg(QString::number(seconds, 'f', 3));
}

} // namespace qz::voucher
