/*
 * Moves table rows in bulk through COPY's text format, in both directions. copyRowsOut starts a
 * copy, splits each line the server sends into unescaped fields, turns these into cells by column
 * kind and hands the row to the sink. copyRowsIn starts the opposite copy and answers a PgLoader,
 * which gathers rows as text and sends them in chunks; the rows are kept only if its finish()
 * succeeds. A copy holds the connection until its results have been read to the end, which is what
 * the calls of drain are for.
 */
#include "platform/db/pgsessioncopy.h"
#include "platform/db/dberror.h"
#include "platform/db/pgsessionresult.h"

#include <QStringList>
#include <cctype>
#include <charconv>
#include <libpq-fe.h>
#include <vector>

namespace qz::db::pg {

namespace {

constexpr qsizetype kCopyChunk = 1 << 20;

// Appends one field of COPY's text format.
void appendCopyText(QByteArray& out, QByteArrayView v)
{
    // A raw tab would end the field, a raw newline the row, and a raw backslash would start an
    // escape. A value of a, tab, b goes out as the four characters a\tb.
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
        // An error text given to PQputCopyEnd makes the server fail the copy, so no row of an
        // unfinished load stays in the table. Draining then frees the connection for its next
        // command.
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
                // A text cell bound for a Blob column takes bytea's hex form as well. Two
                // backslashes go over the wire because COPY turns the pair into one: the bytes 0a
                // 0b are sent as \\x0a0b, and bytea reads \x0a0b.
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
        // Runs before finished_ is set, so that a failed send still leaves the destructor to end
        // the copy.
        flush();
        finished_ = true;
        if (PQputCopyEnd(conn_, nullptr) != 1) {
            const QString text = errorOf(conn_, nullptr);
            drain(conn_);
            throw statementError(text, sql_);
        }
        // PQputCopyEnd only closes the sending side; whether the server accepted the rows shows in
        // this result.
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
    // Fields are noted as offsets into scratch and not as pointers, because scratch may move as it
    // grows.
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
        // A null is \N filling the whole field. The text \N arrives with its backslash doubled, so
        // it fails this test and is unescaped below.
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
                        // Up to three octal or two hex digits name one byte: \101 builds 1, 8,
                        // then 65, and \x41 gives 4 * 16 + 1 = 65, both the letter A.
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
        // Tested after the field is stored, so a line that ends in a tab still gets its empty last
        // field: "a" and a tab make two fields.
        if (p >= end)
            break;
        ++p; // the tab
    }
    return field == expected;
}

// Drops trailing zeros after a decimal point, and the point if nothing is left behind it: "12.500"
// gives "12.5", "3.000" gives "3". Without a point the zeros count ("100"), and with an exponent
// they may belong to it, so such texts stay whole.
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

} // namespace

void copyRowsOut(PGconn* conn, const QString& table, const QVector<ColumnDef>& columns, RowSink& sink)
{
    QStringList names;
    for (const auto& c : columns)
        names << c.name;
    const QString sql = QStringLiteral("COPY (SELECT %1 FROM %2) TO STDOUT").arg(names.join(QStringLiteral(", ")), table);
    {
        ResultHolder r{PQexec(conn, sql.toUtf8().constData())};
        if (PQresultStatus(r.r) != PGRES_COPY_OUT)
            throw statementError(errorOf(conn, r.r), sql);
    }
    const int n = int(columns.size());
    std::vector<Cell> cells(n);
    QByteArray scratch;
    // Owns the decoded bytes of Blob columns, since a cell only views its bytes. Views into
    // scratch and blobs hold until the next line is read, so the sink must take what it needs
    // during row().
    std::vector<QByteArray> blobs(n);
    std::vector<qsizetype> starts, lengths;
    std::vector<bool> nulls;
    bool bad = false;
    while (true) {
        char* line = nullptr;
        // A negative length means the end of the copy or a failure; the result read after the loop
        // tells which.
        const int len = PQgetCopyData(conn, &line, 0);
        if (len < 0)
            break;
        struct Freer {
            char* p;
            ~Freer() { PQfreemem(p); }
        } freer{line};
        // After a line that cannot be split, the rest is still read but not handed on, so that the
        // copy reaches its end before the error is thrown.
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
                // The whole text must be a number that fits 64 bits; anything else is passed on as
                // text instead of a partial value.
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
    // A server error is reported ahead of an unreadable line. Either way the sink may already have
    // received the rows before it.
    ResultHolder r{PQgetResult(conn)};
    const bool ok = PQresultStatus(r.r) == PGRES_COMMAND_OK;
    const QString text = ok ? QString() : errorOf(conn, r.r);
    drain(conn);
    if (!ok)
        throw statementError(text, sql);
    if (bad)
        throw statementError(QStringLiteral("服务器送回的表 %1 的数据格式无法识别。").arg(table), sql);
}

std::unique_ptr<RowLoader> copyRowsIn(PGconn* conn, const QString& table, const QVector<ColumnDef>& columns)
{
    QStringList names;
    QVector<ColumnKind> kinds;
    for (const auto& c : columns) {
        names << c.name;
        kinds << c.kind;
    }
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QStringLiteral(", ")));
    ResultHolder r{PQexec(conn, sql.toUtf8().constData())};
    if (PQresultStatus(r.r) != PGRES_COPY_IN)
        throw statementError(errorOf(conn, r.r), sql);
    return std::make_unique<PgLoader>(conn, sql, int(columns.size()), kinds);
}

} // namespace qz::db::pg
