#include "platform/db/pgsession.h"
#include "platform/db/dberror.h"
#include "platform/db/statementcache.h"
#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QHash>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

namespace qz::db {

namespace {

constexpr int kCachedStatements = 100;
constexpr int kDeallocateBatch = 16;
constexpr qsizetype kCopyChunk = 1 << 20;

// PostgreSQL type ids of result columns.
enum : unsigned {
    OidBool = 16, OidBytea = 17, OidChar = 18, OidName = 19, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23,
    OidRegproc = 24, OidText = 25, OidOid = 26, OidXid = 28, OidCid = 29, OidFloat4 = 700, OidFloat8 = 701,
    OidBpchar = 1042, OidVarchar = 1043, OidDate = 1082, OidTime = 1083, OidTimestamp = 1114,
    OidTimestampTz = 1184, OidTimeTz = 1266, OidNumeric = 1700
};

struct ResultHolder {
    PGresult* r = nullptr;
    ~ResultHolder() { PQclear(r); }
};

struct ResultFreer {
    void operator()(PGresult* r) const { PQclear(r); }
};
using OwnedResult = std::unique_ptr<PGresult, ResultFreer>;

void drain(PGconn* conn)
{
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

QString errorOf(PGconn* conn, const PGresult* r)
{
    QString t = QString::fromUtf8(r ? PQresultErrorMessage(r) : "").trimmed();
    if (t.isEmpty())
        t = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return t;
}

QByteArray sqlState(const PGresult* r)
{
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QByteArray(s) : QByteArray();
}

bool succeeded(const PGresult* r)
{
    const auto s = PQresultStatus(r);
    return r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE);
}

// "?" placeholders outside quotes and comments become $1, $2, ...
QByteArray numberedPlaceholders(const QString& sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int n = 0;
    const qsizetype len = in.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char c = in[i];
        if (c == '\'' || c == '"') {
            const bool backslashes = c == '\'' && i > 0 && (in[i - 1] == 'E' || in[i - 1] == 'e');
            out += c;
            for (++i; i < len; ++i) {
                out += in[i];
                if (backslashes && in[i] == '\\' && i + 1 < len) {
                    out += in[++i];
                    continue;
                }
                if (in[i] == c) {
                    if (i + 1 < len && in[i + 1] == c) {
                        out += in[++i];
                        continue;
                    }
                    break;
                }
            }
        } else if (c == '-' && i + 1 < len && in[i + 1] == '-') {
            for (; i < len && in[i] != '\n'; ++i)
                out += in[i];
            if (i < len)
                out += '\n';
        } else if (c == '/' && i + 1 < len && in[i + 1] == '*') {
            const qsizetype end = in.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? len : end + 2;
            out += in.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

QByteArray doubleText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, r.ptr - buf);
}

// A parameter as the text form the server reads for any type.
QByteArray paramText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->toUtf8();
    case QMetaType::QByteArray:
        return "\\x" + static_cast<const QByteArray*>(v.constData())->toHex();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(v.toDouble());
    case QMetaType::QDateTime:
        // The wall-clock time as written: the columns hold no time zone.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + " 00:00:00";
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
    default:
        if (v.typeId() == QMetaType::fromType<Decimal>().id())
            return v.value<Decimal>().toString().toUtf8(); // exact
        return v.toString().toUtf8();
    }
}

struct Params {
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    explicit Params(const QVariantList& params)
    {
        texts.reserve(params.size());
        values.reserve(params.size());
        for (const auto& p : params) {
            if (isNullValue(p)) {
                texts.emplace_back();
                values.push_back(nullptr);
            } else {
                texts.push_back(paramText(p));
                values.push_back(texts.back().constData());
            }
        }
    }
    int count() const { return int(values.size()); }
    const char* const* data() const { return values.empty() ? nullptr : values.data(); }
};

// A numeric's text of at most six places without its trailing zeros
// ("12.500000" -> "12.5", "-0.000000" -> "0"); empty when the text is not
// of that plain form.
QByteArrayView plainNumeric(const char* val, int len)
{
    int i = val[0] == '-' ? 1 : 0;
    const int digits = i;
    while (i < len && val[i] >= '0' && val[i] <= '9')
        ++i;
    if (i == digits)
        return {};
    int end = i;
    if (i < len) {
        if (val[i] != '.')
            return {};
        const int dot = i++;
        while (i < len && val[i] >= '0' && val[i] <= '9')
            ++i;
        if (i != len || i - dot - 1 > 6)
            return {};
        end = len;
        while (end > dot + 1 && val[end - 1] == '0')
            --end;
        if (end == dot + 1)
            end = dot;
    }
    QByteArrayView v(val, end);
    if (digits == 1) {
        bool zero = true;
        for (qsizetype k = 1; k < v.size() && zero; ++k)
            zero = v[k] == '0' || v[k] == '.';
        if (zero)
            return QByteArrayView("0", 1);
    }
    return v;
}

QDateTime parseTimestamp(const char* val, int len)
{
    const QString s = QString::fromLatin1(val, len);
    QDateTime d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) {
        const QString plain = s.left(23);
        d = QDateTime::fromString(plain, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!d.isValid())
            d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return d;
}

// A timestamp's text as a local date and time. Making one asks the C
// library for the time zone, which reads the zone file's status every time;
// a column of dates repeats a few days over many rows, so the last ones
// made are kept (per thread: reports read on worker threads too).
QDateTime timestampValue(const char* val, int len)
{
    struct Made {
        char text[32];
        int len = -1;
        QDateTime value;
    };
    constexpr int kKept = 1024; // a few years of days
    thread_local Made made[kKept];
    if (len <= 0 || len > int(sizeof(Made::text)))
        return parseTimestamp(val, len);
    Made& m = made[qHashBits(val, size_t(len)) % kKept];
    if (m.len != len || memcmp(m.text, val, size_t(len)) != 0) {
        m.value = parseTimestamp(val, len);
        memcpy(m.text, val, size_t(len));
        m.len = len;
    }
    return m.value;
}

QVariant readValue(const char* val, int len, unsigned type)
{
    switch (type) {
    case OidBool:
        return val[0] == 't' ? 1 : 0;
    case OidInt2:
    case OidInt4:
    case OidOid:
    case OidRegproc:
    case OidXid:
    case OidCid: {
        qlonglong i = 0;
        std::from_chars(val, val + len, i);
        return type == OidInt2 || type == OidInt4 ? QVariant(int(i)) : QVariant(i);
    }
    case OidInt8: {
        qlonglong i = 0;
        std::from_chars(val, val + len, i);
        return i;
    }
    case OidNumeric: {
        // Exact text ("1234.500000"), read as the embedded store's numbers
        // read: six places at most, no trailing zeros. The usual text (six
        // places or fewer) only loses its trailing zeros; anything else
        // goes through Decimal.
        if (const QByteArrayView plain = plainNumeric(val, len); !plain.isEmpty())
            return QString::fromLatin1(plain.data(), plain.size());
        const QString s = QString::fromLatin1(val, len);
        if (const auto d = Decimal::parse(s))
            return d->toString();
        return s;
    }
    case OidFloat4:
    case OidFloat8: {
        if (qstricmp(val, "NaN") == 0)
            return std::nan("");
        if (qstricmp(val, "Infinity") == 0)
            return HUGE_VAL;
        if (qstricmp(val, "-Infinity") == 0)
            return -HUGE_VAL;
        double d = 0;
        std::from_chars(val, val + len, d);
        return d;
    }
    case OidDate:
        return QDate::fromString(QString::fromLatin1(val, len), Qt::ISODate).startOfDay();
    case OidTime:
    case OidTimeTz:
        return QTime::fromString(QString::fromLatin1(val, len).left(12), Qt::ISODate);
    case OidTimestamp:
    case OidTimestampTz:
        return timestampValue(val, len);
    case OidBytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &n);
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return b;
    }
    default:
        return QString::fromUtf8(val, len);
    }
}

class PgCursor : public Cursor {
public:
    // A whole result (stream false) or the first result of single-row mode.
    PgCursor(PGconn* conn, PGresult* first, bool stream, QString sql)
        : conn_(conn), current_(first), stream_(stream), sql_(std::move(sql))
    {
        columns_ = PQnfields(current_);
        for (int c = 0; c < columns_; ++c) {
            names_ << QString::fromUtf8(PQfname(current_, c));
            types_.push_back(PQftype(current_, c));
        }
        rows_ = PQntuples(current_);
        pendingFirst_ = stream_ && rows_ > 0;
        if (stream_ && PQresultStatus(current_) != PGRES_SINGLE_TUPLE)
            ended_ = true;
    }
    ~PgCursor() override
    {
        PQclear(current_);
        if (stream_)
            drain(conn_);
    }
    int columnCount() const override { return columns_; }
    QString columnName(int c) const override { return names_.value(c); }
    ColumnKind columnKind(int c) const override { return pgColumnKind(types_[c]); }
    bool next() override
    {
        if (!stream_)
            return ++row_ < rows_;
        if (pendingFirst_) {
            pendingFirst_ = false;
            row_ = 0;
            return true;
        }
        if (ended_)
            return false;
        PQclear(current_);
        current_ = PQgetResult(conn_);
        const auto status = PQresultStatus(current_);
        if (current_ && status == PGRES_SINGLE_TUPLE) {
            row_ = 0;
            return true;
        }
        ended_ = true;
        if (!current_ || status == PGRES_TUPLES_OK) {
            drain(conn_);
            return false;
        }
        const QString text = errorOf(conn_, current_);
        const QByteArray state = sqlState(current_);
        drain(conn_);
        throw statementError(text, sql_).withState(state);
    }
    QVariant value(int c) const override
    {
        if (c < 0 || c >= columns_ || row_ < 0)
            return {};
        if (PQgetisnull(current_, row_, c))
            return {};
        return readValue(PQgetvalue(current_, row_, c), PQgetlength(current_, row_, c), types_[c]);
    }

private:
    PGconn* conn_;
    PGresult* current_;
    bool stream_;
    QString sql_;
    int columns_ = 0;
    QStringList names_;
    std::vector<unsigned> types_;
    int rows_ = 0;
    int row_ = -1;
    bool pendingFirst_ = false;
    bool ended_ = false;
};

// Appends one field of COPY's text format.
void appendCopyText(QByteArray& out, QByteArrayView v)
{
    for (char c : v) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

class PgLoader : public RowLoader {
public:
    PgLoader(PGconn* conn, QString sql, int columns, QVector<ColumnKind> kinds)
        : conn_(conn), sql_(std::move(sql)), columns_(columns), kinds_(std::move(kinds))
    {
        buffer_.reserve(kCopyChunk + 4096);
    }
    ~PgLoader() override
    {
        if (!finished_) {
            PQputCopyEnd(conn_, "restore abandoned");
            drain(conn_);
        }
    }
    void row(const Cell* cells) override
    {
        for (int c = 0; c < columns_; ++c) {
            if (c)
                buffer_ += '\t';
            const Cell& v = cells[c];
            switch (v.tag) {
            case CellTag::Null:
                buffer_ += "\\N";
                break;
            case CellTag::Int: {
                char buf[24];
                const auto r = std::to_chars(buf, buf + sizeof buf, v.i);
                buffer_.append(buf, r.ptr - buf);
                break;
            }
            case CellTag::Num:
                buffer_ += v.bytes;
                break;
            case CellTag::Text:
                if (kinds_[c] == ColumnKind::Blob) {
                    buffer_ += "\\\\x";
                    buffer_ += v.bytes.toByteArray().toHex();
                } else {
                    appendCopyText(buffer_, v.bytes);
                }
                break;
            case CellTag::Blob:
                buffer_ += "\\\\x";
                buffer_ += v.bytes.toByteArray().toHex();
                break;
            }
        }
        buffer_ += '\n';
        if (buffer_.size() >= kCopyChunk)
            flush();
    }
    void finish() override
    {
        flush();
        finished_ = true;
        if (PQputCopyEnd(conn_, nullptr) != 1) {
            const QString text = errorOf(conn_, nullptr);
            drain(conn_);
            throw statementError(text, sql_);
        }
        ResultHolder r{PQgetResult(conn_)};
        const bool ok = PQresultStatus(r.r) == PGRES_COMMAND_OK;
        const QString text = ok ? QString() : errorOf(conn_, r.r);
        drain(conn_);
        if (!ok)
            throw statementError(text, sql_);
    }

private:
    void flush()
    {
        if (buffer_.isEmpty())
            return;
        if (PQputCopyData(conn_, buffer_.constData(), int(buffer_.size())) != 1)
            throw statementError(errorOf(conn_, nullptr), sql_);
        buffer_.clear();
    }

    PGconn* conn_;
    QString sql_;
    int columns_;
    QVector<ColumnKind> kinds_;
    QByteArray buffer_;
    bool finished_ = false;
};

// Splits one line of COPY's text format into fields, undoing its escapes.
// Answers false for a line that does not have the expected fields.
bool splitCopyLine(const char* p, const char* end, int expected, QByteArray& scratch, std::vector<qsizetype>& starts,
                   std::vector<qsizetype>& lengths, std::vector<bool>& nulls)
{
    scratch.clear();
    starts.assign(expected, 0);
    lengths.assign(expected, 0);
    nulls.assign(expected, false);
    if (end > p && end[-1] == '\n')
        --end;
    int field = 0;
    while (true) {
        if (field >= expected)
            return false;
        starts[field] = scratch.size();
        if (end - p >= 2 && p[0] == '\\' && p[1] == 'N' && (end - p == 2 || p[2] == '\t')) {
            nulls[field] = true;
            p += 2;
        } else {
            while (p < end && *p != '\t') {
                char c = *p++;
                if (c == '\\' && p < end) {
                    c = *p++;
                    switch (c) {
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    case 'v': c = '\v'; break;
                    default:
                        if (c >= '0' && c <= '7') {
                            int o = c - '0';
                            for (int k = 0; k < 2 && p < end && *p >= '0' && *p <= '7'; ++k)
                                o = o * 8 + (*p++ - '0');
                            c = char(o);
                        } else if (c == 'x' && p < end && std::isxdigit(uchar(*p))) {
                            int h = 0;
                            for (int k = 0; k < 2 && p < end && std::isxdigit(uchar(*p)); ++k, ++p)
                                h = h * 16 + (std::isdigit(uchar(*p)) ? *p - '0' : (std::tolower(uchar(*p)) - 'a' + 10));
                            c = char(h);
                        }
                        break;
                    }
                }
                scratch += c;
            }
        }
        lengths[field] = scratch.size() - starts[field];
        ++field;
        if (p >= end)
            break;
        ++p; // the tab
    }
    return field == expected;
}

QByteArrayView trimmedNumeric(QByteArrayView v)
{
    if (v.indexOf('.') < 0 || v.contains('e') || v.contains('E'))
        return v;
    qsizetype n = v.size();
    while (n > 0 && v[n - 1] == '0')
        --n;
    if (n > 0 && v[n - 1] == '.')
        --n;
    return v.first(n);
}

class PgSession : public Session {
public:
    explicit PgSession(PGconn* conn)
        : conn_(conn), cache_(kCachedStatements, [this](QByteArray& name) {
              if (!forgetting_)
                  retired_.push_back(name);
          })
    {
    }
    ~PgSession() override { release(); }

    void executeLater(const QString& sql) override { later_.push_back(sql); }

    void runAll(const QVector<Step>& steps, const std::function<void(int, Cursor&)>& each) override
    {
        std::vector<OwnedResult> results = pipeline(steps);
        for (int i = 0; i < steps.size(); ++i) {
            if (!steps[i].rows)
                continue;
            PgCursor cursor(conn_, results[i].release(), false, steps[i].sql);
            each(i, cursor);
        }
        results.clear();
        retireStatements();
    }

    int execute(const QString& sql, const QVariantList& params) override
    {
        ResultHolder r{run(sql, params)};
        const char* tuples = PQcmdTuples(r.r);
        const int n = tuples && *tuples ? std::atoi(tuples) : 0;
        retireStatements();
        return n;
    }

    std::unique_ptr<Cursor> select(const QString& sql, const QVariantList& params, bool stream) override
    {
        if (!stream)
            return std::make_unique<PgCursor>(conn_, run(sql, params), false, sql);
        sendLater();
        const Params p(params);
        const QByteArray text = params.isEmpty() ? sql.toUtf8() : numberedPlaceholders(sql);
        if (!PQsendQueryParams(conn_, text.constData(), p.count(), nullptr, p.data(), nullptr, nullptr, 0))
            throw statementError(errorOf(conn_, nullptr), sql);
        PQsetSingleRowMode(conn_);
        PGresult* first = PQgetResult(conn_);
        if (!succeeded(first)) {
            const QString t = errorOf(conn_, first);
            const QByteArray state = sqlState(first);
            PQclear(first);
            drain(conn_);
            throw statementError(t, sql).withState(state);
        }
        return std::make_unique<PgCursor>(conn_, first, true, sql);
    }

    void commit() override
    {
        ResultHolder r;
        if (later_.empty()) {
            r.r = PQexec(conn_, "COMMIT");
        } else {
            try {
                r.r = pipeline({Step{QStringLiteral("COMMIT"), {}, false}})[0].release();
            } catch (...) {
                // A statement sent with the COMMIT failed: the COMMIT did
                // not run, and the transaction ends here.
                if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
                    PQclear(PQexec(conn_, "ROLLBACK"));
                throw;
            }
        }
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            throw statementError(errorOf(conn_, r.r), QStringLiteral("COMMIT"));
        // A transaction the server has already rolled back after a failed
        // statement answers COMMIT with ROLLBACK.
        if (qstrcmp(PQcmdStatus(r.r), "ROLLBACK") == 0)
            throw statementError(QStringLiteral("事务中有语句失败，服务器已回滚该事务，没有提交。"), QStringLiteral("COMMIT"));
        retireStatements();
    }

    void rollback() override
    {
        later_.clear(); // nothing of them is wanted any more
        ResultHolder r{PQexec(conn_, "ROLLBACK")};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            throw statementError(errorOf(conn_, r.r), QStringLiteral("ROLLBACK"));
        retireStatements();
    }

    void exportRows(const QString& table, const QVector<ColumnDef>& columns, RowSink& sink) override
    {
        QStringList names;
        for (const auto& c : columns)
            names << c.name;
        const QString sql = QStringLiteral("COPY (SELECT %1 FROM %2) TO STDOUT").arg(names.join(QStringLiteral(", ")), table);
        sendLater();
        {
            ResultHolder r{PQexec(conn_, sql.toUtf8().constData())};
            if (PQresultStatus(r.r) != PGRES_COPY_OUT)
                throw statementError(errorOf(conn_, r.r), sql);
        }
        const int n = int(columns.size());
        std::vector<Cell> cells(n);
        QByteArray scratch, blob;
        std::vector<QByteArray> blobs(n);
        std::vector<qsizetype> starts, lengths;
        std::vector<bool> nulls;
        bool bad = false;
        while (true) {
            char* line = nullptr;
            const int len = PQgetCopyData(conn_, &line, 0);
            if (len < 0)
                break;
            struct Freer {
                char* p;
                ~Freer() { PQfreemem(p); }
            } freer{line};
            if (bad)
                continue;
            if (!splitCopyLine(line, line + len, n, scratch, starts, lengths, nulls)) {
                bad = true;
                continue;
            }
            for (int c = 0; c < n; ++c) {
                Cell& cell = cells[c];
                const QByteArrayView v(scratch.constData() + starts[c], lengths[c]);
                if (nulls[c]) {
                    cell.tag = CellTag::Null;
                    continue;
                }
                switch (columns[c].kind) {
                case ColumnKind::Integer: {
                    qint64 i = 0;
                    const auto r = std::from_chars(v.data(), v.data() + v.size(), i);
                    if (r.ec == std::errc() && r.ptr == v.data() + v.size()) {
                        cell.tag = CellTag::Int;
                        cell.i = i;
                    } else {
                        cell.tag = CellTag::Text; // "t"/"f" of a boolean, kept as the server wrote it
                        cell.bytes = v;
                    }
                    break;
                }
                case ColumnKind::Numeric:
                case ColumnKind::Real:
                    cell.tag = CellTag::Num;
                    cell.bytes = trimmedNumeric(v);
                    break;
                case ColumnKind::Blob: {
                    // bytea's text form "\x0a0b..."
                    QByteArray& b = blobs[c];
                    if (v.size() >= 2 && v[0] == '\\' && v[1] == 'x')
                        b = QByteArray::fromHex(v.sliced(2).toByteArray());
                    else
                        b = v.toByteArray();
                    cell.tag = CellTag::Blob;
                    cell.bytes = b;
                    break;
                }
                default:
                    cell.tag = CellTag::Text;
                    cell.bytes = v;
                    break;
                }
            }
            sink.row(cells.data(), n);
        }
        ResultHolder r{PQgetResult(conn_)};
        const bool ok = PQresultStatus(r.r) == PGRES_COMMAND_OK;
        const QString text = ok ? QString() : errorOf(conn_, r.r);
        drain(conn_);
        if (!ok)
            throw statementError(text, sql);
        if (bad)
            throw statementError(QStringLiteral("服务器送回的表 %1 的数据格式无法识别。").arg(table), sql);
    }

    std::unique_ptr<RowLoader> loader(const QString& table, const QVector<ColumnDef>& columns) override
    {
        QStringList names;
        QVector<ColumnKind> kinds;
        for (const auto& c : columns) {
            names << c.name;
            kinds << c.kind;
        }
        const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QStringLiteral(", ")));
        sendLater();
        ResultHolder r{PQexec(conn_, sql.toUtf8().constData())};
        if (PQresultStatus(r.r) != PGRES_COPY_IN)
            throw statementError(errorOf(conn_, r.r), sql);
        return std::make_unique<PgLoader>(conn_, sql, int(columns.size()), kinds);
    }

    bool reusable() override
    {
        if (!later_.empty() || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE)
            return false;
        // An idle session hears nothing from the server unless it is being
        // ended (a restart, a terminated backend): anything waiting to be
        // read, or a closed socket, and it is not used again.
        pollfd p{PQsocket(conn_), POLLIN, 0};
        return p.fd >= 0 && ::poll(&p, 1, 0) == 0;
    }

    void release() override
    {
        later_.clear();
        cache_.clear();
        retired_.clear(); // they go with the connection
    }

private:
    // Runs one statement and answers its whole result; statements with
    // parameters run prepared, prepared once per text.
    PGresult* run(const QString& sql, const QVariantList& params)
    {
        if (!later_.empty())
            return pipeline({Step{sql, params, true}})[0].release();
        const Params p(params);
        if (params.isEmpty() || !isPreparable(sql)) {
            const QByteArray text = params.isEmpty() ? sql.toUtf8() : numberedPlaceholders(sql);
            return check(PQexecParams(conn_, text.constData(), p.count(), nullptr, p.data(), nullptr, nullptr, 0), sql);
        }
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = prepared(sql);
            PGresult* r = PQexecPrepared(conn_, name.constData(), p.count(), p.data(), nullptr, nullptr, 0);
            // A table changed under a kept statement: outside a transaction
            // it is prepared again once.
            if (attempt == 0 && !succeeded(r) && sqlState(r) == "0A000"
                && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
                PQclear(r);
                cache_.remove(sql);
                continue;
            }
            return check(r, sql);
        }
    }

    // Sends the statements kept for later, if any, on their own.
    void sendLater()
    {
        if (!later_.empty())
            pipeline({});
    }

    // Sends the statements kept for later and then the steps as one
    // pipeline (one round trip), statements with parameters prepared once
    // per text as run() prepares them; answers the steps' results. The first
    // failure throws once every answer has been read: the server skips what
    // follows it.
    std::vector<OwnedResult> pipeline(const QVector<Step>& steps)
    {
        struct Sent {
            int step = -1;        // -1: a statement kept for later
            bool prepare = false; // the preparation of the step's statement
            QString sql;
        };
        std::vector<Sent> sent;
        auto sendFailed = [&](const QString& sql) {
            const QString text = errorOf(conn_, nullptr);
            PQexitPipelineMode(conn_);
            return statementError(text, sql);
        };
        if (PQenterPipelineMode(conn_) != 1)
            throw statementError(errorOf(conn_, nullptr), steps.isEmpty() ? QString() : steps[0].sql);
        const std::vector<QString> later = std::move(later_);
        later_.clear();
        for (const QString& t : later) {
            if (PQsendQueryParams(conn_, t.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
                throw sendFailed(t);
            sent.push_back({-1, false, t});
        }
        for (int i = 0; i < steps.size(); ++i) {
            const Step& st = steps[i];
            const Params p(st.params);
            if (st.params.isEmpty() || !isPreparable(st.sql)) {
                const QByteArray text = st.params.isEmpty() ? st.sql.toUtf8() : numberedPlaceholders(st.sql);
                if (PQsendQueryParams(conn_, text.constData(), p.count(), nullptr, p.data(), nullptr, nullptr, 0) != 1)
                    throw sendFailed(st.sql);
                sent.push_back({i, false, st.sql});
                continue;
            }
            QByteArray name;
            if (QByteArray* known = cache_.find(st.sql)) {
                name = *known;
            } else {
                name = "qz_s" + QByteArray::number(++counter_);
                if (PQsendPrepare(conn_, name.constData(), numberedPlaceholders(st.sql).constData(), 0, nullptr) != 1)
                    throw sendFailed(st.sql);
                sent.push_back({i, true, st.sql});
                cache_.insert(st.sql, name);
            }
            if (PQsendQueryPrepared(conn_, name.constData(), p.count(), p.data(), nullptr, nullptr, 0) != 1)
                throw sendFailed(st.sql);
            sent.push_back({i, false, st.sql});
        }
        if (PQpipelineSync(conn_) != 1)
            throw sendFailed(steps.isEmpty() ? QString() : steps[0].sql);

        std::vector<OwnedResult> out(steps.size());
        QString error, errorSql;
        bool failed = false;
        for (const Sent& s : sent) {
            OwnedResult r(PQgetResult(conn_));
            if (!r) { // the connection broke
                failed = true;
                error = errorOf(conn_, nullptr);
                errorSql = s.sql;
                break;
            }
            while (PGresult* extra = PQgetResult(conn_))
                PQclear(extra);
            const bool ok = succeeded(r.get());
            if (s.prepare && !ok)
                forget(s.sql); // not prepared on the server
            if (!ok && !failed) {
                failed = true;
                error = errorOf(conn_, r.get());
                errorSql = s.sql;
            }
            if (ok && s.step >= 0 && !s.prepare)
                out[s.step] = std::move(r);
        }
        // The end of the pipeline.
        while (PGresult* r = PQgetResult(conn_)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
        PQexitPipelineMode(conn_);
        if (failed)
            throw statementError(error, errorSql);
        return out;
    }

    // Drops a statement from the cache that the server does not hold.
    void forget(const QString& sql)
    {
        forgetting_ = true;
        cache_.remove(sql);
        forgetting_ = false;
    }

    PGresult* check(PGresult* r, const QString& sql)
    {
        if (succeeded(r))
            return r;
        const QString text = errorOf(conn_, r);
        PQclear(r);
        throw statementError(text, sql);
    }

    QByteArray prepared(const QString& sql)
    {
        if (QByteArray* name = cache_.find(sql))
            return *name;
        const QByteArray name = "qz_s" + QByteArray::number(++counter_);
        ResultHolder r{PQprepare(conn_, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr)};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            throw statementError(errorOf(conn_, r.r), sql);
        return *cache_.insert(sql, name);
    }

    // Statements that left the cache are closed on the server in batches,
    // between transactions (a failure there must not break a caller's
    // transaction).
    void retireStatements()
    {
        if (int(retired_.size()) < kDeallocateBatch || !later_.empty() || PQtransactionStatus(conn_) != PQTRANS_IDLE)
            return;
        QByteArray text;
        for (const QByteArray& n : retired_)
            text += "DEALLOCATE " + n + ";";
        retired_.clear();
        PQclear(PQexec(conn_, text.constData()));
    }

    PGconn* conn_;
    StatementCache<QByteArray> cache_;
    std::vector<QByteArray> retired_;
    std::vector<QString> later_; // statements sent with the next one (executeLater)
    bool forgetting_ = false;
    quint64 counter_ = 0;
};

} // namespace

ColumnKind pgColumnKind(unsigned typeOid)
{
    switch (typeOid) {
    case OidBool:
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
        return ColumnKind::Integer;
    case OidNumeric:
        return ColumnKind::Numeric;
    case OidFloat4:
    case OidFloat8:
        return ColumnKind::Real;
    case OidChar:
    case OidName:
    case OidText:
    case OidBpchar:
    case OidVarchar:
        return ColumnKind::Text;
    case OidDate:
    case OidTimestamp:
    case OidTimestampTz:
        return ColumnKind::DateTime;
    case OidBytea:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Unknown;
    }
}

std::unique_ptr<Session> makePgSession(PGconn* conn)
{
    return std::make_unique<PgSession>(conn);
}

} // namespace qz::db
