/*
 * Writes a database to a backup file, reads such a file back, and loads its rows into tables that
 * already exist. Values travel as tagged cells, and admit judges them against the declared column
 * type both when backupDatabase writes and when a TableLoad restores, so the two sides agree on
 * what fits. Reading a database runs in one snapshot, so its tables belong to the same state.
 * BackupSet is the same content held in memory, with variantOf and cellOf converting between cells
 * and variants. The loading functions open no transaction; that is left to their caller.
 */
#include "platform/db/backup.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/session.h"
#include "platform/decimal/decimal.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace qz::db {

namespace {

// ---- values checked against a column's declared type ----

// Code points of valid UTF-8 without NUL; -1 otherwise.
qint64 utf8Characters(QByteArrayView v)
{
    qint64 count = 0;
    const auto* p = reinterpret_cast<const uchar*>(v.data());
    const auto* end = p + v.size();
    while (p < end) {
        // Eight ASCII characters at a time, none of them NUL.
        if (end - p >= 8) {
            // Copied rather than read through a cast pointer, as p need not be aligned for an
            // eight-byte read.
            quint64 w;
            std::memcpy(&w, p, 8);
            constexpr quint64 kHigh = 0x8080808080808080ULL, kLow = 0x0101010101010101ULL;
            // The first test finds a byte of 0x80 or more. The second finds a zero byte, because
            // subtracting 1 from it borrows and sets its high bit. If either hits, the bytes are
            // taken one by one below.
            if ((w & kHigh) == 0 && ((w - kLow) & ~w & kHigh) == 0) {
                p += 8;
                count += 8;
                continue;
            }
        }
        const uchar c = *p;
        int more;
        char32_t cp;
        if (c == 0)
            return -1;
        if (c < 0x80) {
            ++p;
            ++count;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            more = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            more = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            more = 3;
            cp = c & 0x07;
        } else {
            return -1;
        }
        // The sequence needs more + 1 bytes: a three-byte character with two bytes left gives 2 <=
        // 2 and is refused before p[k] could run past the end.
        if (end - p <= more)
            return -1;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xc0) != 0x80)
                return -1;
            cp = (cp << 6) | (p[k] & 0x3f);
        }
        // The smallest code point for each number of following bytes. A longer spelling than
        // needed is refused: C0 80 decodes to 0, below 0x80. Surrogates and values above 0x10ffff
        // are no characters either. E8 B4 A6 gives 0x8D26 and counts as one.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return -1;
        p += more + 1;
        ++count;
    }
    return count;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A plain decimal number: sign, digits, point, digits, exponent.
bool isNumberText(QByteArrayView v)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    if (i < n && (v[i] == '+' || v[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(v[i]))
        ++i, ++digits;
    if (i < n && v[i] == '.') {
        ++i;
        while (i < n && isDigit(v[i]))
            ++i, ++digits;
    }
    // Digits on one side of the point are enough, so "5." and ".5" pass while "." and "-" don't.
    if (digits == 0)
        return false;
    if (i < n && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < n && (v[i] == '+' || v[i] == '-'))
            ++i;
        qsizetype e = 0;
        while (i < n && isDigit(v[i]))
            ++i, ++e;
        // Four places at most keep the exponent small enough for magnitudeExponent to add up in a
        // long without overflow.
        if (e == 0 || e > 4)
            return false;
    }
    return i == n;
}

// The value of a checked number text, in extended precision so that the
// largest NUMERIC(18,6) values keep their last digits.
long double numberValue(QByteArrayView v)
{
    const char* p = v.data();
    // from_chars takes a leading minus but no plus. It also ignores the locale, so the point is
    // the decimal sign everywhere.
    if (!v.isEmpty() && *p == '+')
        ++p;
    long double d = 0;
    std::from_chars(p, v.data() + v.size(), d);
    return d;
}

bool fitsInteger(qint64 i, int bytes)
{
    // 40000 is refused for two bytes and fits four. For eight bytes any qint64 fits.
    if (bytes == 2)
        return i >= -32768 && i <= 32767;
    if (bytes == 4)
        return i >= INT32_MIN && i <= INT32_MAX;
    return true;
}

// Reads n digits at v[at]; -1 when they are not all digits.
int digitsAt(QByteArrayView v, qsizetype at, int n)
{
    // Checked before any byte is read, so callers may ask past the end of a short text and get -1.
    if (at + n > v.size())
        return -1;
    int out = 0;
    for (int k = 0; k < n; ++k) {
        if (!isDigit(v[at + k]))
            return -1;
        out = out * 10 + (v[at + k] - '0');
    }
    return out;
}

// "yyyy-MM-dd", then optionally " HH:mm", ":ss" and up to six places of a
// second (or "T" for the blank), naming a real day and time.
bool isDateTimeText(QByteArrayView v)
{
    // The length test stands first, so that v[4] and v[7] exist when they are read.
    if (v.size() < 10 || v[4] != '-' || v[7] != '-')
        return false;
    const int y = digitsAt(v, 0, 4), mo = digitsAt(v, 5, 2), d = digitsAt(v, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
        return false;
    if (v.size() == 10)
        return true;
    // After the day at least hour and minute must follow: "2009-03-07 08:05" has the 16 characters
    // needed, and anything from 11 to 15 is refused.
    if ((v[10] != ' ' && v[10] != 'T') || v.size() < 16 || v[13] != ':')
        return false;
    const int h = digitsAt(v, 11, 2), mi = digitsAt(v, 14, 2);
    int sec = 0;
    qsizetype at = 16;
    if (at < v.size()) {
        // Too few characters after the colon also give -1, so "08:05:9" is refused.
        if (v[at] != ':' || (sec = digitsAt(v, at + 1, 2)) < 0)
            return false;
        at += 3;
        if (at < v.size()) {
            // In "2009-03-07 08:05:09.25" at is 19 and the size 22, which leaves 2 places. A point
            // with nothing behind it leaves 0 and is refused.
            const qsizetype places = v.size() - at - 1;
            if (v[at] != '.' || places < 1 || places > 6 || digitsAt(v, at + 1, int(places)) < 0)
                return false;
        }
    }
    // sec stays 0 when the text has no seconds. Hour 24 and second 60 are no valid QTime and are
    // refused.
    return h >= 0 && mi >= 0 && QTime::isValid(h, mi, sec);
}

// The power of ten just above a plain number text's magnitude: E with
// 10^(E-1) <= |v| < 10^E; nothing for zero.
std::optional<long> magnitudeExponent(QByteArrayView v)
{
    qsizetype i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        ++i;
    // whole counts digits before the point from the first one that isn't zero, so "00123" gives 3.
    // zerosAfterPoint counts the zeros between the point and the first other digit.
    long whole = 0, zerosAfterPoint = 0;
    bool seen = false, point = false;
    for (; i < v.size() && (isDigit(v[i]) || (v[i] == '.' && !point)); ++i) {
        if (v[i] == '.') {
            point = true;
        } else if (v[i] != '0' || seen) {
            if (!point)
                ++whole;
            seen = true;
        } else if (point) {
            ++zerosAfterPoint;
        }
    }
    if (!seen)
        return std::nullopt;
    long exponent = 0;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        const bool negative = i < v.size() && v[i] == '-';
        if (i < v.size() && (v[i] == '+' || v[i] == '-'))
            ++i;
        for (; i < v.size() && isDigit(v[i]); ++i)
            exponent = exponent * 10 + (v[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    // "123.45" gives 3 and "0.0012" gives -2. With an exponent, "12e3" gives 2 + 3 = 5, as 12000
    // lies below 10^5, and "0.05e2" gives -1 + 2 = 1.
    return (whole > 0 ? whole : -zerosAfterPoint) + exponent;
}

// Checks one value against the column's type; an integral number bound for
// an integer column becomes an integer. False when it does not fit.
bool admit(Cell& c, const ColumnType& t)
{
    // NULL fits any column here; whether the column allows it is not part of this check.
    if (c.tag == CellTag::Null)
        return true;
    switch (t.kind) {
    case ColumnKind::Integer:
        if (c.tag == CellTag::Num && isNumberText(c.bytes)) {
            const long double d = numberValue(c.bytes);
            // "12.0" goes on as the integer 12, while "12.5" is refused. The bound lies just under
            // 2^63, so the cast below cannot overflow.
            if (std::trunc(d) != d || std::fabs(d) >= 9.2e18L)
                return false;
            c.tag = CellTag::Int;
            c.i = qint64(d);
        }
        return c.tag == CellTag::Int && fitsInteger(c.i, t.integerBytes);
    case ColumnKind::Numeric:
        if (t.precision >= 0 && (c.tag == CellTag::Num || c.tag == CellTag::Int)) {
            // Fewer whole digits than the type keeps: no conversion to binary needed.
            if (c.tag == CellTag::Int) {
                // Negated as an unsigned number, because the smallest qint64 has no positive
                // counterpart.
                quint64 m = c.i < 0 ? 0 - quint64(c.i) : quint64(c.i);
                int digits = 0;
                for (; m > 0; m /= 10)
                    ++digits;
                // NUMERIC(18,6) leaves 18 - 6 = 12 whole digits: 999999999999 fits and
                // 1000000000000, with 13, does not. Zero counts no digits and fits any precision.
                return digits <= t.precision - t.scale;
            }
            if (!isNumberText(c.bytes))
                return false;
            const std::optional<long> e = magnitudeExponent(c.bytes);
            // The exponent equals the number of whole digits for values of 1 and above. Zero has
            // none and fits.
            return !e || *e <= t.precision - t.scale;
        }
        // A NUMERIC without declared precision is left with the range check below. A text or blob
        // in a NUMERIC column also ends up there and is refused.
        [[fallthrough]];
    case ColumnKind::Real: {
        long double magnitude;
        if (c.tag == CellTag::Int)
            magnitude = std::fabs((long double)c.i);
        else if (c.tag == CellTag::Num && isNumberText(c.bytes))
            magnitude = std::fabs(numberValue(c.bytes));
        else
            return false;
        // The upper limit of a double applies to REAL columns only; an undeclared NUMERIC needs no
        // more than a finite value.
        if (!std::isfinite(magnitude) || (t.kind == ColumnKind::Real && magnitude > DBL_MAX))
            return false;
        return true;
    }
    case ColumnKind::Text: {
        if (c.tag != CellTag::Text)
            return false;
        const qint64 chars = utf8Characters(c.bytes);
        // A count of -1 marks invalid UTF-8 or a NUL and is refused even where the length is
        // unbounded.
        return chars >= 0 && (t.maxChars < 0 || chars <= t.maxChars);
    }
    case ColumnKind::DateTime:
        return c.tag == CellTag::Text && isDateTimeText(c.bytes);
    case ColumnKind::Blob:
        // Text is taken for a blob column as bytes, without the UTF-8 check.
        return c.tag == CellTag::Blob || c.tag == CellTag::Text;
    case ColumnKind::Unknown:
        return c.tag != CellTag::Text || utf8Characters(c.bytes) >= 0;
    }
    return false;
}

// Writes checked rows into one table through the session's loader. Every
// column of the backup must be one of the table's: nothing is dropped.
class TableLoad {
public:
    TableLoad(Connection& conn, const QString& table, const QVector<ColumnDef>& sourceColumns) : table_(table)
    {
        // The table name comes from the backup, so its form is checked before it is used to ask
        // the database.
        if (!isPlainIdentifier(table) || !conn.tableExists(table))
            throw DbError(kCommandFailed, QStringLiteral("备份文件中的表 %1 在本程序的账套结构中不存在。").arg(table));
        const QVector<ColumnDef> target = conn.columns(table);
        QVector<ColumnDef> picked;
        for (int c = 0; c < sourceColumns.size(); ++c) {
            // Case is ignored, because a server that folds names lists its columns in lower case
            // whatever the backup spells.
            const auto t = std::find_if(target.cbegin(), target.cend(), [&](const ColumnDef& d) {
                return d.name.compare(sourceColumns[c].name, Qt::CaseInsensitive) == 0;
            });
            if (t == target.cend())
                throw DbError(kCommandFailed, QStringLiteral("备份文件中表 %1 的字段 %2 在本程序的账套结构中不存在。")
                                                  .arg(table, sourceColumns[c].name));
            // From here on position k means the same column in source_, types_, names_, picked_
            // and cells_, so they must grow together. A table column that the backup lacks is
            // simply not among them and isn't handed to the loader.
            source_.push_back(c);
            types_.push_back(columnTypeOf(t->declared));
            names_ << sourceColumns[c].name;
            picked.append(*t);
        }
        picked_ = picked;
        // A table without columns gets no loader; row then just counts and finish does nothing.
        if (!picked.isEmpty())
            loader_ = conn.session().loader(table, picked);
        cells_.resize(picked.size());
    }

    // The columns of the backup the rows come from, with the columns they go
    // to (a stream lowers its bounds to what those admit).
    const std::vector<int>& sources() const { return source_; }
    const ColumnDef& target(int k) const { return picked_[k]; }

    void row(const Cell* cells)
    {
        // Counted before the checks, so messages number the rows from 1.
        ++rows_;
        if (!loader_)
            return;
        for (size_t k = 0; k < source_.size(); ++k) {
            // Works on a copy, because admit may turn a number into an integer and the caller's
            // cells are const.
            cells_[k] = cells[source_[k]];
            if (!admit(cells_[k], types_[k]))
                throw DbError(kCommandFailed,
                              QStringLiteral("备份文件中表 %1 第 %2 行的字段 %3 的值不符合该字段的类型（%4），无法恢复。")
                                  .arg(table_)
                                  .arg(rows_)
                                  .arg(names_[int(k)], picked_[int(k)].declared));
            // A value that fits the declared type can still be turned down by the loader, which
            // gives the reason as text. An empty text means it accepts the value.
            if (const QString why = loader_->refusal(cells_[k]); !why.isEmpty())
                throw DbError(kCommandFailed, QStringLiteral("备份文件中表 %1 第 %2 行的字段 %3 无法恢复：%4")
                                                  .arg(table_)
                                                  .arg(rows_)
                                                  .arg(names_[int(k)], why));
        }
        // Reached only when all cells of the row have passed, so no partly checked row gets to the
        // loader. Earlier rows have already been handed over when a later one throws.
        loader_->row(cells_.data());
    }

    void finish()
    {
        if (loader_)
            loader_->finish();
    }

private:
    QString table_;
    std::vector<int> source_;
    std::vector<ColumnType> types_;
    QVector<ColumnDef> picked_;
    QStringList names_; // as the backup spells them
    std::unique_ptr<RowLoader> loader_;
    std::vector<Cell> cells_;
    qint64 rows_ = 0;
};

// The values a backup is written with, each checked against its column's
// declared type as the restore will check it: what the restore would refuse
// is listed (table, row, field) and nothing more is written, so that the
// backup can be refused whole once every table has been read.
class CheckedRows : public RowSink {
public:
    explicit CheckedRows(BackupFileWriter& out) : out_(out) {}

    void beginTable(const BackupTableHeader& t)
    {
        // Must run before the rows of a table, as row takes types and names from here. The row
        // number starts again, but misfits_ and listed_ go on across tables.
        table_ = t.name;
        columns_ = t.columns;
        types_.clear();
        for (const ColumnDef& c : t.columns)
            types_.push_back(columnTypeOf(c.declared));
        rows_ = 0;
    }

    void row(const Cell* cells, int count) override
    {
        ++rows_;
        bool fits = true;
        for (int c = 0; c < count; ++c) {
            // A copy again: admit may rewrite it, and the file is to receive the cell as it was
            // read.
            Cell v = cells[c];
            if (!admit(v, types_[size_t(c)])) {
                fits = false;
                note(cells, c);
            }
        }
        // After the first misfit no further row is written in this or a later table, but reading
        // goes on so that the list covers the whole database.
        if (fits && misfits_ == 0)
            out_.row(cells, count);
    }

    // Refuses the backup when a value did not fit.
    void check() const
    {
        if (misfits_ == 0)
            return;
        QString text = QStringLiteral("账套无法备份：下列数据不符合其字段的类型，这样的备份文件将无法恢复。"
                                      "请先修改这些数据，再进行备份：\n%1")
                           .arg(listed_.join(QStringLiteral("；\n")));
        // With 23 misfits, 20 are listed and the closing line gives the total of 23.
        if (misfits_ > listed_.size())
            text += QStringLiteral("；\n……共 %1 处").arg(misfits_);
        throw DbError(kCommandFailed, text + QStringLiteral("。"));
    }

private:
    static constexpr int kListed = 20;

    // The row as a user finds it again: its number in the table and the
    // value of its first column (the id of most tables).
    QString rowName(const Cell* cells, int misfit) const
    {
        QString name = QStringLiteral("表 %1 第 %2 行").arg(table_).arg(rows_);
        const Cell& first = cells[0];
        QString key;
        // When the first column is itself the misfit its value is left out, since it can't serve
        // to identify the row. A text key is used only if it is valid and has at most 40
        // characters.
        if (misfit != 0 && first.tag == CellTag::Int)
            key = QString::number(first.i);
        else if (misfit != 0 && first.tag == CellTag::Text && utf8Characters(first.bytes) >= 0
                 && utf8Characters(first.bytes) <= 40)
            key = QString::fromUtf8(first.bytes.data(), first.bytes.size());
        if (!key.isNull())
            name += QStringLiteral("（%1 为 %2）").arg(columns_[0].name, key);
        return name;
    }

    void note(const Cell* cells, int c)
    {
        // The count is raised before the test, so it stays exact beyond the listed entries.
        if (++misfits_ > kListed)
            return;
        const Cell& v = cells[c];
        const ColumnType& t = types_[size_t(c)];
        const ColumnDef& column = columns_[c];
        const qint64 chars = v.tag == CellTag::Text ? utf8Characters(v.bytes) : -1;
        // Length gets a message of its own with the actual count. chars is -1 for invalid text and
        // for other tags, so those fall through to the messages below, and a long or unreadable
        // text is reported without its value.
        if (t.kind == ColumnKind::Text && chars > t.maxChars && t.maxChars >= 0)
            listed_ << QStringLiteral("%1的字段 %2 有 %3 个字符，超过了 %4 的长度")
                           .arg(rowName(cells, c), column.name)
                           .arg(chars)
                           .arg(column.declared);
        else if (v.tag == CellTag::Num || v.tag == CellTag::Int || (v.tag == CellTag::Text && chars >= 0 && chars <= 40))
            listed_ << QStringLiteral("%1的字段 %2 的值 %3 不符合该字段的类型（%4）")
                           .arg(rowName(cells, c), column.name,
                                v.tag == CellTag::Int ? QString::number(v.i)
                                                      : QString::fromUtf8(v.bytes.data(), v.bytes.size()),
                                column.declared);
        else
            listed_ << QStringLiteral("%1的字段 %2 的值不符合该字段的类型（%3）").arg(rowName(cells, c), column.name,
                                                                                  column.declared);
    }

    BackupFileWriter& out_;
    QString table_;
    QVector<ColumnDef> columns_;
    std::vector<ColumnType> types_;
    qint64 rows_ = 0;
    int misfits_ = 0;
    QStringList listed_;
};

// Tables in backup order: the schema version's table first, so a restore
// can tell an account set from anything else before it writes much.
QStringList backupOrder(QStringList tables)
{
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].compare(QLatin1String("qz_schema"), Qt::CaseInsensitive) == 0) {
            // Moving the entry keeps the other tables in the order the database gave them. Without
            // such a table the list is returned unchanged.
            tables.move(i, 0);
            break;
        }
    return tables;
}

// Runs body inside a snapshot of the connection (its own, when the caller
// has no transaction open).
template <typename Body>
void inSnapshot(Connection& conn, Body body)
{
    // A transaction the caller opened is neither committed nor rolled back here, so its end stays
    // with the caller.
    const bool own = !conn.inTransaction();
    if (own)
        conn.beginSnapshot();
    try {
        body();
        if (own)
            conn.commit();
    } catch (...) {
        // A failing rollback is swallowed so that the first error, which tells what went wrong, is
        // the one passed on.
        if (own)
            try { conn.rollback(); } catch (...) {}
        throw;
    }
}

// ---- cells and variants, for the sets held in memory ----

QVariant variantOf(const Cell& c)
{
    switch (c.tag) {
    case CellTag::Null:
        return {};
    case CellTag::Int:
        return qlonglong(c.i);
    case CellTag::Num: {
        // Decimal where it holds the number exactly, else the double it names
        // (the embedded store's binary numbers), so nothing is rounded.
        const QString s = QString::fromLatin1(c.bytes.data(), c.bytes.size());
        // Parsing alone isn't enough: the decimal must print the very same text, otherwise digits
        // may have been lost and the double is used.
        if (const auto d = Decimal::parse(s); d && d->toString() == s)
            return QVariant::fromValue(*d);
        double v = 0;
        std::from_chars(c.bytes.data(), c.bytes.data() + c.bytes.size(), v);
        return v;
    }
    case CellTag::Text:
        // Empty text becomes an empty but not null QString. A null one would be turned back into
        // NULL by cellOf. The blob case below does the same.
        return c.bytes.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(c.bytes.data(), c.bytes.size());
    case CellTag::Blob:
        return c.bytes.isEmpty() ? QByteArray("") : QByteArray(c.bytes.data(), c.bytes.size());
    }
    return {};
}

// The converse of variantOf. Text, number and blob bytes are kept in scratch, so it must stay
// alive and unchanged while the cell is in use; callers keep one buffer for each column.
Cell cellOf(const QVariant& v, QByteArray& scratch)
{
    Cell c;
    if (v.isNull())
        return c;
    auto text = [&](CellTag tag, QByteArray bytes) {
        scratch = std::move(bytes);
        c.tag = tag;
        c.bytes = scratch;
        return c;
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::LongLong:
        c.tag = CellTag::Int;
        c.i = v.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float: {
        char buf[32];
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double, so 12.0 becomes "12" and can still enter an integer column.
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return text(CellTag::Num, QByteArray(buf, r.ptr - buf));
    }
    case QMetaType::QDateTime:
        // An invalid date and time is stored as NULL, as is an invalid date below.
        return v.toDateTime().isValid()
            ? text(CellTag::Text, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8())
            : c;
    case QMetaType::QDate:
        // A plain date gets midnight added, so 2009-03-07 is written in the same form as a
        // QDateTime: "2009-03-07 00:00:00".
        return v.toDate().isValid()
            ? text(CellTag::Text, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + " 00:00:00")
            : c;
    case QMetaType::QByteArray:
        return v.toByteArray().isNull() ? c : text(CellTag::Blob, v.toByteArray());
    case QMetaType::QString:
        return v.toString().isNull() ? c : text(CellTag::Text, v.toString().toUtf8());
    default:
        // Decimal's type id is registered at run time and can't be a case label. Other types not
        // named above go out as their text.
        if (v.typeId() == QMetaType::fromType<Decimal>().id())
            return text(CellTag::Num, v.value<Decimal>().toString().toLatin1());
        return text(CellTag::Text, v.toString().toUtf8());
    }
}

class Collect : public RowSink {
public:
    explicit Collect(BackupTable& t) : t_(t) {}
    void row(const Cell* cells, int count) override
    {
        // Each cell is converted into a variant that owns its data, so the rows stay valid after
        // the source has moved on.
        QVector<QVariant> r(count);
        for (int c = 0; c < count; ++c)
            r[c] = variantOf(cells[c]);
        t_.rows.append(std::move(r));
    }
private:
    BackupTable& t_;
};

} // namespace

void backupDatabase(Connection& conn, const QString& path, int schemaVersion, const std::function<void()>& check,
                    const BackupSpelling& spelling)
{
    // Declared outside the snapshot, because the check and the commit of the file follow after it
    // has ended.
    std::unique_ptr<BackupFileWriter> out;
    std::unique_ptr<CheckedRows> rows;
    inSnapshot(conn, [&] {
        // Runs inside the snapshot, so what it reads through this connection belongs to the state
        // being saved. If it throws, no file has been started.
        if (check)
            check();
        out = std::make_unique<BackupFileWriter>(path, conn.info().databaseOrMaster(), QDateTime::currentDateTime(),
                                                 schemaVersion);
        rows = std::make_unique<CheckedRows>(*out);
        for (const QString& name : backupOrder(conn.tables())) {
            // These keep the server's own names, which exportRows needs to read the table.
            // spelling changes only the copy in t, which goes into the file and into the messages.
            const QVector<ColumnDef> columns = conn.columns(name);
            BackupTableHeader t{spelling ? spelling(name, QString()) : name, columns};
            if (spelling)
                for (ColumnDef& c : t.columns)
                    c.name = spelling(name, c.name);
            out->beginTable(t);
            rows->beginTable(t);
            conn.session().exportRows(name, columns, *rows);
            out->endTable();
        }
    });
    // Throws if anything did not fit, and so keeps the file from being committed. It comes after
    // all tables have been read, so that one run reports misfits from all of them.
    rows->check();
    out->commit();
}

void loadTable(Connection& conn, BackupFileReader& in, const BackupTableHeader& table)
{
    TableLoad load(conn, table.name, table.columns);
    // Limits are set before the first row is read, so an overlong value is stopped by the reader.
    // sources()[k] is the column in the file and target(k) the table column it goes to.
    for (size_t k = 0; k < load.sources().size(); ++k)
        in.limitColumn(load.sources()[k], maxValueBytes(load.target(int(k))));
    std::vector<Cell> cells;
    while (in.nextRow(cells))
        load.row(cells.data());
    load.finish();
}

// Returns null when no name matches. The pointer leads into tables and is no longer good once that
// list changes.
const BackupTable* BackupSet::table(const QString& name) const
{
    for (const auto& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

BackupSet readDatabase(Connection& conn, int schemaVersion)
{
    BackupSet set;
    set.database = conn.info().databaseOrMaster();
    set.taken = QDateTime::currentDateTime();
    set.schemaVersion = schemaVersion;
    // Unlike backupDatabase this checks no value against its type, and it holds all rows in memory
    // at once.
    inSnapshot(conn, [&] {
        for (const QString& name : backupOrder(conn.tables())) {
            BackupTable t;
            t.name = name;
            t.columns = conn.columns(name);
            Collect collect(t);
            conn.session().exportRows(name, t.columns, collect);
            // collect refers to t, so t is moved away only after the export has ended.
            set.tables.append(std::move(t));
        }
    });
    return set;
}

void writeBackupFile(const QString& path, const BackupSet& set)
{
    BackupFileWriter out(path, set.database, set.taken, set.schemaVersion);
    QStringList names;
    for (const auto& t : set.tables)
        names << t.name;
    for (const QString& name : backupOrder(names)) {
        // Found for certain, as the names were taken from the same set just above.
        const BackupTable& t = *set.table(name);
        out.beginTable({t.name, t.columns});
        std::vector<Cell> cells(t.columns.size());
        std::vector<QByteArray> scratch(t.columns.size());
        for (const auto& row : t.rows) {
            // value(c) gives an invalid variant past the end of a row, so a row that is too short
            // is filled up with NULL.
            for (int c = 0; c < t.columns.size(); ++c)
                cells[c] = cellOf(row.value(c), scratch[c]);
            out.row(cells.data(), int(cells.size()));
        }
        out.endTable();
    }
    out.commit();
}

BackupSet readBackupFile(const QString& path)
{
    BackupFileReader in(path);
    BackupSet set;
    set.database = in.database();
    set.taken = in.taken();
    set.schemaVersion = in.schemaVersion();
    BackupTableHeader h;
    std::vector<Cell> cells;
    while (in.nextTable(&h)) {
        BackupTable t;
        t.name = h.name;
        t.columns = h.columns;
        Collect collect(t);
        // The rows of a table are read to their end before nextTable is asked for the next one.
        while (in.nextRow(cells))
            collect.row(cells.data(), int(cells.size()));
        set.tables.append(std::move(t));
    }
    // Called once no table is left; the set is returned only if this does not throw.
    in.finish();
    return set;
}

void loadRows(Connection& conn, const BackupTable& table)
{
    // The same loader as in loadTable, so rows from memory pass the same checks as rows from a
    // file.
    TableLoad load(conn, table.name, table.columns);
    std::vector<Cell> cells(table.columns.size());
    std::vector<QByteArray> scratch(table.columns.size());
    for (const auto& row : table.rows) {
        for (int c = 0; c < table.columns.size(); ++c)
            cells[c] = cellOf(row.value(c), scratch[c]);
        load.row(cells.data());
    }
    load.finish();
}

} // namespace qz::db
