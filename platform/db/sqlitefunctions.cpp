/*
 * Makes the registered C++ functions callable from SQL on one SQLite connection.
 * installScalarFunctions registers each under its own name with callFunction as the shared entry
 * point and a heap copy of its ScalarFunction as user data. When SQL calls one, its arguments
 * become QVariants, the function runs with a reader that can query the same connection, and the
 * answer goes back through Plain, the same reduction that binds the reader's parameters. Inside,
 * failures travel as exceptions; callFunction turns them into SQLite errors.
 */
#include "platform/db/sqlitefunctions.h"

#include "platform/db/dberror.h"
#include "platform/db/functions.h"
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

namespace qz::db {

namespace {

// Text and bytes are copied out, since SQLite's pointers are good only during the call. An SQL
// NULL takes the default branch and becomes an invalid QVariant.
QVariant sqliteValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QVariant();
    }
}

// The same mapping for a result column. The copy matters here because the next sqlite3_step
// invalidates the column's pointers.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QVariant();
    }
}

// A value as the embedded store keeps it: dates as text, flags as 0 and 1,
// decimals as binary floating point.
struct Plain {
    int type = SQLITE_NULL; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
};

// A null or invalid variant leaves Plain at its initial SQLITE_NULL. Otherwise type says which one
// of the three value fields counts.
Plain plainOf(const QVariant& v)
{
    Plain p;
    if (v.isNull() || !v.isValid())
        return p;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        p.type = SQLITE_INTEGER;
        p.integer = v.toLongLong();
        return p;
    case QMetaType::Double:
    case QMetaType::Float:
        p.type = SQLITE_FLOAT;
        p.real = v.toDouble();
        return p;
    case QMetaType::QByteArray:
        p.type = SQLITE_BLOB;
        p.bytes = v.toByteArray();
        return p;
    case QMetaType::QDate:
        p.type = SQLITE_TEXT;
        // A date gets a midnight time, 2024-03-05 becoming "2024-03-05 00:00:00", so that dates
        // and date-times have one form and sort correctly as text.
        p.bytes = (v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")).toUtf8();
        return p;
    case QMetaType::QDateTime:
        p.type = SQLITE_TEXT;
        p.bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return p;
    default:
        // The id of Decimal is given out at run time, so it cannot be a case label and is compared
        // here.
        if (v.typeId() == QMetaType::fromType<Decimal>().id()) {
            p.type = SQLITE_FLOAT;
            p.real = v.value<Decimal>().toDouble();
        } else {
            p.type = SQLITE_TEXT;
            p.bytes = v.toString().toUtf8();
        }
        return p;
    }
}

// i counts from 1, as SQLite numbers parameters. SQLITE_TRANSIENT makes SQLite copy the bytes,
// because p is gone when this returns, before the statement is stepped.
int bindOne(sqlite3_stmt* st, int i, const QVariant& v)
{
    const Plain p = plainOf(v);
    switch (p.type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(st, i, p.integer);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(st, i, p.real);
    case SQLITE_TEXT:
        return sqlite3_bind_text(st, i, p.bytes.constData(), int(p.bytes.size()), SQLITE_TRANSIENT);
    case SQLITE_BLOB:
        return sqlite3_bind_blob(st, i, p.bytes.constData(), int(p.bytes.size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_null(st, i);
    }
}

// Reads rows on the connection of a running function call.
QVector<QVariantList> readRows(sqlite3* db, const QString& sql, const QVariantList& params)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(kCommandFailed, QString::fromUtf8(sqlite3_errmsg(db)));
    // Finalises the statement on every way out, the throws below included.
    struct Finalize {
        sqlite3_stmt* st;
        ~Finalize() { sqlite3_finalize(st); }
    } guard{st};
    // params[0] goes to parameter 1. A value too many fails with SQLITE_RANGE; a parameter left
    // without a value reads as NULL.
    for (int i = 0; i < params.size(); ++i)
        if (bindOne(st, i + 1, params[i]) != SQLITE_OK)
            throw DbError(kCommandFailed, QString::fromUtf8(sqlite3_errmsg(db)));
    QVector<QVariantList> rows;
    // The rows are gathered in full before returning, so no statement of the reader is still open
    // when the function goes on.
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw DbError(kCommandFailed, QString::fromUtf8(sqlite3_errmsg(db)));
        QVariantList row;
        const int n = sqlite3_column_count(st);
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row.append(columnValue(st, c));
        rows.append(std::move(row));
    }
    return rows;
}

void setResult(sqlite3_context* ctx, const QVariant& v)
{
    const Plain p = plainOf(v);
    switch (p.type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, p.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, p.real);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(ctx, p.bytes.constData(), int(p.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(ctx, p.bytes.constData(), int(p.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(ctx);
    }
}

// SQLite calls this from C code, which no exception may cross, hence the two handlers around the
// whole body. The reader uses the calling connection and so sees the uncommitted changes of its
// transaction.
void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* f = static_cast<const ScalarFunction*>(sqlite3_user_data(ctx));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    try {
        QVariantList args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args.append(sqliteValue(argv[i]));
        const ReadRows read = [db](const QString& sql, const QVariantList& params) {
            return readRows(db, sql, params);
        };
        setResult(ctx, f->fn(args, read));
    } catch (const DbError& e) {
        const QByteArray t = e.text().toUtf8();
        sqlite3_result_error(ctx, t.constData(), int(t.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

// Stops at the first refusal; the functions installed before it stay on the connection.
bool installScalarFunctions(sqlite3* db)
{
    for (const ScalarFunction& f : FunctionRegistry::global().all()) {
        // Each connection holds its own copy, released by SQLite when the
        // connection closes.
        auto* copy = new ScalarFunction(f);
        const QByteArray name = f.name.toUtf8();
        // SQLite runs the deleter even when the registration fails, so copy must not be freed
        // again on the false path. Without SQLITE_DETERMINISTIC, SQLite refuses these functions in
        // index expressions and generated columns.
        if (sqlite3_create_function_v2(db, name.constData(), f.argCount, SQLITE_UTF8, copy, callFunction, nullptr,
                                       nullptr, [](void* p) { delete static_cast<ScalarFunction*>(p); })
            != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace qz::db
