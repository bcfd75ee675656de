/*
 * Runs SQL for the embedded store on one open SQLite connection. SqliteSession turns a text into a
 * prepared statement, cached when isPreparable accepts it, has Binder fill in the parameters and
 * steps it; select leaves the stepping to a SqliteCursor, and loader gives out a SqliteLoader that
 * inserts rows of cells. A cached statement is reset after use, a one-off finalised. Since numbers
 * are kept as doubles, a Decimal that would change is refused when bound, while the loader offers
 * that test separately as refusal. Failures are thrown as DbError.
 */
#include "platform/db/sqlitesession.h"
#include "platform/db/dberror.h"
#include "platform/db/statementcache.h"
#include "platform/db/textlimits.h"
#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <sqlite3.h>

namespace qz::db {

namespace {

constexpr int kCachedStatements = 100;

// The refusal of a figure the store would keep rounded: it keeps numbers as
// doubles.
QString inexactText(const QString& number)
{
    return QStringLiteral("数值 %1 超出嵌入式数据库能精确保存的位数(15 位有效数字)。").arg(number);
}

// A plain decimal text ("-12.50", "1e-07") in one form for every way of
// writing the same number: its sign, its significant digits and the power of
// ten of the last of them.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    long exponent = 0;
    bool operator==(const DecimalDigits&) const = default;
};

// Reads a sign, digits with at most one point, and an exponent. A text without a digit, or with
// anything left over, gives nullopt.
std::optional<DecimalDigits> decimalDigits(std::string_view v)
{
    DecimalDigits d;
    size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        d.negative = v[i++] == '-';
    long fraction = 0;
    bool point = false, any = false;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are dropped from the digits but still counted as decimals below:
            // "0.05" gives digits "5" and fraction 2, hence 5 with exponent -2.
            if (!d.digits.empty() || c != '0')
                d.digits += c;
            if (point)
                ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        // from_chars takes a minus sign but no plus, so the plus of "1e+07" is stepped over first.
        // An "e" with no number after it is an error.
        const auto r = std::from_chars(v.data() + i + 1 + (i + 1 < v.size() && v[i + 1] == '+'), v.data() + v.size(), exponent);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size())
            return std::nullopt;
        i = v.size();
    }
    if (!any || i != v.size())
        return std::nullopt;
    // Trailing zeros raise the exponent; leading ones are gone.
    size_t end = d.digits.size();
    while (end > 0 && d.digits[end - 1] == '0')
        --end;
    // For "-12.50" the digits are "1250" and fraction is 2; one trailing zero goes, so the
    // exponent is 0 - 2 + 1 = -1 and the digits "125". "1200" becomes "12" with exponent 2.
    d.exponent = exponent - fraction + long(d.digits.size() - end);
    d.digits.resize(end);
    // Without this "-0.00" and "0" would differ in sign and exponent and not compare equal.
    if (d.digits.empty())
        return DecimalDigits{}; // zero, whatever its sign
    return d;
}

// The double nearest to a decimal text; nothing beyond the doubles' range.
std::optional<double> doubleOf(QByteArrayView v)
{
    const char* p = v.data();
    const char* end = p + v.size();
    // from_chars refuses a leading plus, which decimalDigits accepts.
    if (p < end && *p == '+')
        ++p;
    double d = 0;
    const auto r = std::from_chars(p, end, d);
    // from_chars also reads "inf" and "nan"; isfinite turns those away.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// True when the double nearest to the decimal text reads back as the same
// number: every figure of up to 15 significant digits, and some longer.
bool keptAsDouble(QByteArrayView v)
{
    const auto exact = decimalDigits(std::string_view(v.data(), size_t(v.size())));
    const std::optional<double> d = doubleOf(v);
    if (!exact || !d)
        return false;
    // A double carries 15 significant decimal digits without loss, so only longer figures need the
    // round trip below.
    if (exact->digits.size() <= 15)
        return true;
    // The shortest text of a double takes at most 24 characters, so the buffer suffices.
    char buf[32];
    const auto w = std::to_chars(buf, buf + sizeof buf, *d);
    // 9007199254740993 has 16 digits and its nearest double prints as 9007199254740992, so it is
    // not kept; 9007199254740992 itself is. Comparing DecimalDigits rather than texts lets the two
    // be written differently.
    return decimalDigits(std::string_view(buf, size_t(w.ptr - buf))) == exact;
}

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The error of a statement whose step failed: a text too long for its
// column names the column (the length rule, textlimits.h).
DbError stepError(sqlite3* db, const QString& sql)
{
    // The message and code are those of the connection's latest call, so this must run before
    // another call on the connection replaces them.
    const QString text = lastError(db);
    // The extended code tells a failed CHECK from other broken constraints. When lengthCheckError
    // does not recognise the check, the general error is used.
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_CHECK)
        if (auto e = lengthCheckError(text, sql))
            return *e;
    return statementError(text, sql);
}

// Binds every parameter; the values (and the texts they hold) outlive the
// statement's steps, so texts and bytes are bound without copying.
class Binder {
public:
    Binder(sqlite3_stmt* st, const QString& sql) : st_(st), sql_(sql) {}

    // The count must match exactly. sqlite3_reset keeps old bindings, so with a short list a
    // cached statement would run with values left from an earlier call.
    void bindAll(const QVariantList& params)
    {
        const int n = sqlite3_bind_parameter_count(st_);
        if (n != params.size())
            throw statementError(QStringLiteral("参数个数不符：语句需要 %1 个参数，给出了 %2 个。").arg(n).arg(params.size()),
                                 sql_);
        for (int i = 0; i < n; ++i)
            check(bindOne(i + 1, params[i]));
    }

private:
    int bindText(int at, const QString& s)
    {
        // The length is in bytes, "abc" being 6. SQLITE_STATIC leaves the text where it is, in the
        // caller's parameter.
        return sqlite3_bind_text16(st_, at, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_STATIC);
    }
    // For texts made on the spot: their UTF-8 form dies with this call, so SQLite has to copy it.
    int bindCopy(int at, const QString& s)
    {
        const QByteArray u = s.toUtf8();
        return sqlite3_bind_text(st_, at, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    int bindOne(int at, const QVariant& v)
    {
        if (v.isNull())
            return sqlite3_bind_null(st_, at);
        switch (v.typeId()) {
        case QMetaType::QString: {
            // Refers to the string inside the variant instead of a temporary, so the pointer
            // SQLite keeps belongs to the parameter.
            const QString& s = *static_cast<const QString*>(v.constData());
            return s.isNull() ? sqlite3_bind_null(st_, at) : bindText(at, s);
        }
        case QMetaType::QByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            // A null array is stored as NULL, an empty one as a blob of length zero.
            return b.isNull() ? sqlite3_bind_null(st_, at)
                              : sqlite3_bind_blob(st_, at, b.constData(), int(b.size()), SQLITE_STATIC);
        }
        case QMetaType::Bool:
            return sqlite3_bind_int(st_, at, v.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return sqlite3_bind_int(st_, at, v.toInt());
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(st_, at, v.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // SQLite integers are signed 64-bit. From 9223372036854775808 upwards the number is
            // bound as its decimal digits instead of wrapping to a negative one.
            if (v.toULongLong() <= quint64(INT64_MAX))
                return sqlite3_bind_int64(st_, at, qint64(v.toULongLong()));
            return bindCopy(at, QString::number(v.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(st_, at, v.toDouble());
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            // The format has no milliseconds, so a fraction of a second is dropped. An invalid
            // date-time is stored as NULL.
            return d.isValid() ? bindCopy(at, d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : sqlite3_bind_null(st_, at);
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() ? bindCopy(at, d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
                               : sqlite3_bind_null(st_, at);
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            return t.isValid() ? bindCopy(at, t.toString(QStringLiteral("hh:mm:ss.zzz"))) : sqlite3_bind_null(st_, at);
        }
        default:
            if (v.typeId() == QMetaType::fromType<Decimal>().id())
                return bindDecimal(at, v.value<Decimal>());
            return bindCopy(at, v.toString());
        }
    }
    // The store keeps a number as a double: a figure that no double keeps
    // exactly is refused, never stored rounded.
    int bindDecimal(int at, const Decimal& d)
    {
        if (!d.keptExactlyAsDouble())
            throw statementError(inexactText(d.toString()), sql_);
        return sqlite3_bind_double(st_, at, d.toDouble());
    }
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw statementError(QString::fromUtf8(sqlite3_errstr(rc)), sql_);
    }

    sqlite3_stmt* st_;
    // A reference, so a Binder must not outlive the SQL text it was given; it is used as a
    // temporary within one call.
    const QString& sql_;
};

// A value as every caller of the embedded store reads it.
QVariant readColumn(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, c));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        return QByteArray(p, sqlite3_column_bytes(st, c));
    }
    default:
        // NULL comes back as a null variant of type QString, not as an invalid variant.
        return QVariant(QMetaType::fromType<QString>());
    }
}

// Statement kept in the cache; finalised when it leaves.
struct Prepared {
    sqlite3_stmt* st = nullptr;
};

// Walks the rows of one statement. The first step is taken by prime(), before the caller has the
// cursor, and primed_ remembers that its row has yet to be handed out.
class SqliteCursor : public Cursor {
public:
    // owned: finalised with the cursor; otherwise reset (a cached statement).
    SqliteCursor(sqlite3* db, sqlite3_stmt* st, bool owned, QString sql)
        : db_(db), st_(st), owned_(owned), sql_(std::move(sql))
    {
    }
    ~SqliteCursor() override
    {
        if (owned_)
            sqlite3_finalize(st_);
        else
            sqlite3_reset(st_);
    }
    // Takes the first step at once: a kept statement that SQLite prepares
    // again after a change of the table only then answers its new columns.
    void prime()
    {
        // An error of the first step thus comes out of select. With no rows primed_ stays false,
        // and next() then finds done_ set and answers false.
        primed_ = step();
    }
    int columnCount() const override { return sqlite3_column_count(st_); }
    QString columnName(int c) const override { return QString::fromUtf8(sqlite3_column_name(st_, c)); }
    ColumnKind columnKind(int) const override { return ColumnKind::Unknown; }
    bool next() override
    {
        if (primed_) {
            primed_ = false;
            return true;
        }
        return step();
    }
    QVariant value(int c) const override { return readColumn(st_, c); }
    qint64 valueBytes(int c) const override
    {
        // Asked of text and bytes only: asking the length of a number would
        // turn it into text.
        const int type = sqlite3_column_type(st_, c);
        return type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_column_bytes(st_, c) : 0;
    }

private:
    bool step()
    {
        // Stepping a finished statement would run it again from the start, so the end is
        // remembered.
        if (done_)
            return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        done_ = true;
        if (rc == SQLITE_DONE) {
            // Resetting at the end lets go of the statement's read at once, even if the cursor
            // lives on.
            sqlite3_reset(st_);
            return false;
        }
        const DbError e = stepError(db_, sql_);
        sqlite3_reset(st_);
        throw e;
    }

    sqlite3* db_;
    sqlite3_stmt* st_;
    bool owned_;
    bool done_ = false;
    bool primed_ = false;
    QString sql_;
};

// Inserts rows through one INSERT that it owns: row() binds cell c to parameter c + 1, steps, and
// resets for the next row. It begins no transaction; grouping the rows is up to the caller.
class SqliteLoader : public RowLoader {
public:
    SqliteLoader(sqlite3* db, sqlite3_stmt* st, QString sql, int columns)
        : db_(db), st_(st), sql_(std::move(sql)), columns_(columns)
    {
    }
    ~SqliteLoader() override { sqlite3_finalize(st_); }
    void row(const Cell* cells) override
    {
        for (int c = 0; c < columns_; ++c) {
            const Cell& v = cells[c];
            int rc = SQLITE_OK;
            switch (v.tag) {
            case CellTag::Null:
                rc = sqlite3_bind_null(st_, c + 1);
                break;
            case CellTag::Int:
                rc = sqlite3_bind_int64(st_, c + 1, v.i);
                break;
            case CellTag::Num:
                // Checked decimal text (refusal): the double it names is the value stored.
                rc = sqlite3_bind_double(st_, c + 1, doubleOf(v.bytes).value_or(0));
                break;
            case CellTag::Text:
                // SQLite would take a null pointer as NULL, so an empty text without data is bound
                // as "". The bytes need to last only until row() returns, since the step happens
                // here and the next row binds each column anew.
                rc = sqlite3_bind_text(st_, c + 1, v.bytes.data() ? v.bytes.data() : "", int(v.bytes.size()),
                                       SQLITE_STATIC);
                break;
            case CellTag::Blob:
                rc = sqlite3_bind_blob(st_, c + 1, v.bytes.data() ? v.bytes.data() : "", int(v.bytes.size()),
                                       SQLITE_STATIC);
                break;
            }
            if (rc != SQLITE_OK)
                throw statementError(QString::fromUtf8(sqlite3_errstr(rc)), sql_);
        }
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_DONE) {
            const DbError e = stepError(db_, sql_);
            sqlite3_reset(st_);
            throw e;
        }
        sqlite3_reset(st_);
    }
    // Nothing is held back: each row is already inserted when row() returns.
    void finish() override {}
    // An empty answer means the cell can be stored. row() does not repeat the test, so this has to
    // be asked first; "9007199254740993" would otherwise be stored as 9007199254740992.
    QString refusal(const Cell& cell) const override
    {
        if (cell.tag != CellTag::Num || keptAsDouble(cell.bytes))
            return {};
        return inexactText(QString::fromLatin1(cell.bytes.data(), cell.bytes.size()));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_;
    QString sql_;
    int columns_;
};

// Works on a connection it does not own and does not close. It has to be released before that
// connection closes, because sqlite3_close refuses while prepared statements remain.
class SqliteSession : public Session {
public:
    explicit SqliteSession(sqlite3* db)
        : db_(db), cache_(kCachedStatements, [](Prepared& p) { sqlite3_finalize(p.st); })
    {
    }
    ~SqliteSession() override { release(); }

    int execute(const QString& sql, const QVariantList& params) override
    {
        sqlite3_stmt* owned = nullptr;
        sqlite3_stmt* st = statement(sql, &owned);
        // For a cached statement owned is null, and sqlite3_finalize does nothing with null.
        struct Finaliser {
            sqlite3_stmt* st;
            ~Finaliser() { sqlite3_finalize(st); }
        } finaliser{owned};
        Binder(st, sql).bindAll(params);
        const sqlite3_int64 before = sqlite3_total_changes64(db_);
        int rc;
        // Rows are discarded, but the statement must be stepped to its end to take full effect.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const DbError e = stepError(db_, sql);
            sqlite3_reset(st);
            throw e;
        }
        // sqlite3_changes64 keeps the count of the last row change, so after an UPDATE of 3 rows a
        // CREATE TABLE would also report 3. Only when the running total has moved is the count
        // this statement's own.
        const bool changed = !sqlite3_stmt_readonly(st) && sqlite3_total_changes64(db_) != before;
        sqlite3_reset(st);
        return changed ? int(sqlite3_changes64(db_)) : 0;
    }

    std::unique_ptr<Cursor> select(const QString& sql, const QVariantList& params, bool stream) override
    {
        // A streamed statement is its own (no cached statement is held open);
        // a whole result runs on the cached one.
        sqlite3_stmt* owned = nullptr;
        sqlite3_stmt* st = stream ? prepare(sql, false) : statement(sql, &owned);
        if (stream)
            owned = st;
        // The cursor is made before binding, so that its destructor finalises or resets the
        // statement if binding or the first step throws.
        auto cursor = std::make_unique<SqliteCursor>(db_, st, owned != nullptr, sql);
        // Texts and bytes are bound by pointer, so the caller keeps params alive for as long as it
        // steps the cursor.
        Binder(st, sql).bindAll(params);
        cursor->prime();
        return cursor;
    }

    void commit() override
    {
        try {
            execute(QStringLiteral("COMMIT"), {});
        } catch (...) {
            // A COMMIT that fails, on a busy database for example, can leave the transaction open;
            // it is undone so the session does not stay inside it. sqlite3_exec is used because it
            // does not throw, and the original error goes on to the caller.
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void rollback() override
    {
        // SQLite ends the transaction by itself after some errors, and a ROLLBACK without one
        // would fail.
        if (!sqlite3_get_autocommit(db_))
            execute(QStringLiteral("ROLLBACK"), {});
    }

    void exportRows(const QString& table, const QVector<ColumnDef>& columns, RowSink& sink) override
    {
        QStringList names;
        for (const auto& c : columns)
            names << c.name;
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), table);
        sqlite3_stmt* st = prepare(sql, false);
        struct Finaliser {
            sqlite3_stmt* st;
            ~Finaliser() { sqlite3_finalize(st); }
        } finaliser{st};
        const int n = int(columns.size());
        std::vector<Cell> cells(n);
        // One buffer per column: the cells point into them until the sink has the row, and a
        // shared buffer would be overwritten by the row's next number.
        std::vector<std::array<char, 32>> numbers(n);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                // Cells are reused from row to row and only the field that goes with the tag is
                // set; the other may hold an earlier row's value.
                Cell& cell = cells[c];
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    cell.tag = CellTag::Int;
                    cell.i = sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT: {
                    // The shortest decimal text that reads back as the same double.
                    const double d = sqlite3_column_double(st, c);
                    auto& buf = numbers[c];
                    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d);
                    cell.tag = CellTag::Num;
                    cell.bytes = QByteArrayView(buf.data(), r.ptr - buf.data());
                    break;
                }
                case SQLITE_TEXT:
                    cell.tag = CellTag::Text;
                    cell.bytes = QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                sqlite3_column_bytes(st, c));
                    break;
                case SQLITE_BLOB: {
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                    cell.tag = CellTag::Blob;
                    // SQLite answers a null pointer for a blob of length zero; the tag still says
                    // Blob, so it stays distinct from NULL.
                    cell.bytes = QByteArrayView(p ? p : "", sqlite3_column_bytes(st, c));
                    break;
                }
                default:
                    cell.tag = CellTag::Null;
                    break;
                }
            }
            // The text and blob views point into SQLite's memory and end with the next step, so
            // the sink must use or copy them before it returns.
            sink.row(cells.data(), n);
        }
        // Rows handed over before the failure are not taken back from the sink.
        if (rc != SQLITE_DONE)
            throw statementError(lastError(db_), sql);
    }

    std::unique_ptr<RowLoader> loader(const QString& table, const QVector<ColumnDef>& columns) override
    {
        QStringList names, marks;
        for (const auto& c : columns) {
            names << c.name;
            marks << QStringLiteral("?");
        }
        // Columns a and b of table t give "INSERT INTO t (a, b) VALUES (?, ?)", so the cells of
        // each row must come in the order of columns.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        return std::make_unique<SqliteLoader>(db_, prepare(sql, false), sql, int(columns.size()));
    }

    // The session stays usable; later calls prepare their statements again.
    void release() override { cache_.clear(); }

    // A session serves the next open as it stands: no transaction, no
    // statement under way, and written to (a read-only run's connection is
    // its own).
    bool reusable() override
    {
        // sqlite3_db_readonly answers 0 for writable, 1 for read-only and -1 for an unknown name,
        // so both other answers rule the session out.
        if (!sqlite3_get_autocommit(db_) || sqlite3_db_readonly(db_, "main") != 0)
            return false;
        // Goes through every statement of the connection, not just the cached ones. Busy means
        // stepped but neither finished nor reset, so idle cached statements do no harm.
        for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
            if (sqlite3_stmt_busy(st))
                return false;
        return true;
    }

private:
    // Prepares one statement; a second statement in the text is refused.
    sqlite3_stmt* prepare(const QString& sql, bool persistent)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                                    &st, &tail);
        if (rc != SQLITE_OK)
            throw statementError(lastError(db_), sql);
        // SQLite accepts a text of blanks or comments and answers no statement for it.
        if (!st)
            throw statementError(QStringLiteral("语句为空。"), sql);
        // Only blanks and comments may follow the statement.
        const char* end = text.constData() + text.size();
        // After "SELECT 1; -- note" the rest prepares to nothing and tail reaches the end; after
        // "SELECT 1; SELECT 2" it yields a second statement and is refused. The next == tail test
        // stops the loop when SQLite makes no headway.
        while (tail && tail < end) {
            sqlite3_stmt* more = nullptr;
            const char* next = nullptr;
            rc = sqlite3_prepare_v3(db_, tail, int(end - tail), 0, &more, &next);
            if (more || rc != SQLITE_OK || next == tail) {
                sqlite3_finalize(more);
                sqlite3_finalize(st);
                throw statementError(QStringLiteral("一次只能执行一条语句。"), sql);
            }
            tail = next;
        }
        return st;
    }

    // The statement for sql: the cached one for queries and row changes
    // (*owned stays null), else a new one the caller finalises (*owned).
    sqlite3_stmt* statement(const QString& sql, sqlite3_stmt** owned)
    {
        if (!isPreparable(sql)) {
            *owned = prepare(sql, false);
            return *owned;
        }
        if (Prepared* p = cache_.find(sql)) {
            // An earlier use may have left the statement part way, and SQLite refuses to bind to
            // one that is under way. The old values stay until bindAll replaces them.
            sqlite3_reset(p->st);
            return p->st;
        }
        // prepare throws before insert is reached, so a faulty text leaves no entry.
        return cache_.insert(sql, Prepared{prepare(sql, true)})->st;
    }

    sqlite3* db_;
    StatementCache<Prepared> cache_;
};

} // namespace

// The caller keeps the connection and must let it outlive the session, whose destructor still
// finalises statements on it.
std::unique_ptr<Session> makeSqliteSession(sqlite3* db)
{
    return std::make_unique<SqliteSession>(db);
}

} // namespace qz::db
