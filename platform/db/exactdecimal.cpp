#include "platform/db/exactdecimal.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace qz::db {

namespace {

using i128 = __int128;

constexpr int kMaxScale = 30;
const i128 kLimit = i128(1) << 125; // far below the 128-bit edge

i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The running total: an exact decimal (mantissa / 10^scale) while it fits,
// and a compensated binary sum that takes over when it does not.
struct Total {
    bool started;
    bool exact;
    bool anyReal;
    long long count;
    i128 mantissa;
    int scale;
    double sum;
    double compensation;
};

// Adds mantissa / 10^scale (negated when subtract) to the exact total;
// false when it would leave the exact range.
bool addExact(Total& t, i128 m, int scale, bool subtract)
{
    if (scale > t.scale) {
        const int up = scale - t.scale;
        if (up > 36 || (t.mantissa != 0 && (t.mantissa > kLimit / pow10(up) || t.mantissa < -kLimit / pow10(up))))
            return false;
        t.mantissa *= pow10(up);
        t.scale = scale;
    } else if (scale < t.scale) {
        const int up = t.scale - scale;
        if (up > 36 || (m != 0 && (m > kLimit / pow10(up) || m < -kLimit / pow10(up))))
            return false;
        m *= pow10(up);
    }
    t.mantissa += subtract ? -m : m;
    return t.mantissa < kLimit && t.mantissa > -kLimit;
}

// The decimal a double stands for: the shortest text that reads back as it.
bool decimalOf(double v, i128& mantissa, int& scale)
{
    if (!std::isfinite(v))
        return false;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';
    i128 m = 0;
    int fracDigits = 0;
    bool neg = false, inFrac = false;
    const char* p = buf;
    if (*p == '-') {
        neg = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            inFrac = true;
            continue;
        }
        m = m * 10 + (*p - '0');
        if (inFrac)
            ++fracDigits;
    }
    int exp = 0;
    if (*p == 'e')
        exp = std::atoi(p + 1);
    int s = fracDigits - exp;
    if (s < 0) {
        if (-s > 36 || m > kLimit / pow10(-s))
            return false;
        m *= pow10(-s);
        s = 0;
    }
    if (s > kMaxScale)
        return false;
    mantissa = neg ? -m : m;
    scale = s;
    return true;
}

void add(sqlite3_context* ctx, sqlite3_value* v, bool subtract)
{
    auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, sizeof(Total)));
    if (!t)
        return;
    if (!t->started) {
        std::memset(static_cast<void*>(t), 0, sizeof(Total));
        t->started = true;
        t->exact = true;
    }
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    t->count += subtract ? -1 : 1;
    double d;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        d = double(i);
        if (t->exact && !addExact(*t, i128(i), 0, subtract))
            t->exact = false;
    } else {
        t->anyReal = true;
        d = sqlite3_value_double(v);
        i128 m;
        int scale;
        if (t->exact && !(decimalOf(d, m, scale) && addExact(*t, m, scale, subtract)))
            t->exact = false;
    }
    // Neumaier's compensated sum, for when the exact one gives up.
    if (subtract)
        d = -d;
    const double s = t->sum + d;
    if (std::fabs(t->sum) >= std::fabs(d))
        t->compensation += (t->sum - s) + d;
    else
        t->compensation += (d - s) + t->sum;
    t->sum = s;
}

void step(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    add(ctx, argv[0], false);
}

void inverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    add(ctx, argv[0], true);
}

void answer(sqlite3_context* ctx)
{
    auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, 0));
    if (!t || !t->started || t->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!t->anyReal && t->exact) {
        if (t->mantissa > i128(INT64_MAX) || t->mantissa < i128(INT64_MIN)) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
        sqlite3_result_int64(ctx, sqlite3_int64(t->mantissa));
        return;
    }
    if (!t->exact) {
        sqlite3_result_double(ctx, t->sum + t->compensation);
        return;
    }
    // The double nearest to the exact total: its decimal text, read once.
    char buf[96];
    char* end = buf + sizeof buf - 1;
    *end = '\0';
    char* p = end;
    const bool neg = t->mantissa < 0;
    i128 m = neg ? -t->mantissa : t->mantissa;
    do {
        *--p = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    char text[128];
    std::snprintf(text, sizeof text, "%s%se-%d", neg ? "-" : "", p, t->scale);
    sqlite3_result_double(ctx, std::strtod(text, nullptr));
}

// ---- round() ----

// m / 10^drop rounded half away from zero.
i128 dropDigits(i128 m, int drop)
{
    if (drop <= 0)
        return m;
    if (drop > 36)
        return 0;
    const i128 step = pow10(drop);
    const bool neg = m < 0;
    const i128 a = neg ? -m : m;
    i128 q = a / step;
    if ((a % step) * 2 >= step)
        ++q;
    return neg ? -q : q;
}

// The double nearest to m / 10^scale (the decimal text read once).
double doubleOf(i128 m, int scale)
{
    char buf[96];
    char* end = buf + sizeof buf;
    char* p = end;
    const bool neg = m < 0;
    i128 a = neg ? -m : m;
    do {
        *--p = char('0' + int(a % 10));
        a /= 10;
    } while (a != 0);
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%s%.*se-%d", neg ? "-" : "", int(end - p), p, scale);
    double out = 0;
    std::from_chars(text, text + n, out);
    return out;
}

void roundValue(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL || (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_NULL))
        return sqlite3_result_null(ctx);
    int places = argc == 2 ? sqlite3_value_int(argv[1]) : 0;
    places = places < 0 ? 0 : (places > kMaxScale ? kMaxScale : places);
    const double d = sqlite3_value_double(argv[0]);
    i128 m;
    int scale;
    // Whole numbers, texts that are no number (0, as SQLite reads them) and
    // values with no more places than asked stay as they are.
    if (type != SQLITE_FLOAT || !decimalOf(d, m, scale) || scale <= places)
        return sqlite3_result_double(ctx, d);
    sqlite3_result_double(ctx, doubleOf(dropDigits(m, scale - places), places));
}

// ---- dec_add(), dec_sub(), dec_sum(): six-place figures ----

constexpr int kPlaces = 6;

// The value as a count of millionths, rounded half away from zero beyond
// the sixth place; false for a value that is no number or too large.
bool unitsOfDouble(double d, i128& units)
{
    // Below 2^32 the doubles lie closer together than a millionth: an
    // integral count of millionths whose nearest double is d is the decimal
    // d stands for.
    if (std::fabs(d) < 4.0e9) {
        const double whole = std::nearbyint(d * 1e6);
        if (whole / 1e6 == d) {
            units = i128(static_cast<long long>(whole));
            return true;
        }
    }
    i128 m;
    int scale;
    if (!decimalOf(d, m, scale))
        return false;
    if (scale >= kPlaces) {
        units = dropDigits(m, scale - kPlaces);
        return true;
    }
    const int up = kPlaces - scale;
    if (m > kLimit / pow10(up) || m < -kLimit / pow10(up))
        return false;
    units = m * pow10(up);
    return true;
}

enum class Read { Number, Null, Bad };

Read unitsOf(sqlite3_value* v, i128& units)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
        return Read::Null;
    case SQLITE_INTEGER:
        units = i128(sqlite3_value_int64(v)) * 1000000;
        return Read::Number;
    case SQLITE_FLOAT:
        return unitsOfDouble(sqlite3_value_double(v), units) ? Read::Number : Read::Bad;
    default:
        return Read::Bad;
    }
}

// The value's plain text: "-1234.5" (six places at most, no trailing zeros).
void textOf(i128 units, char* out, std::size_t size)
{
    const bool neg = units < 0;
    i128 a = neg ? -units : units;
    char digits[64];
    int n = 0;
    do {
        digits[n++] = char('0' + int(a % 10));
        a /= 10;
    } while (a != 0 || n <= kPlaces);
    std::size_t k = 0;
    auto put = [&](char c) {
        if (k + 1 < size)
            out[k++] = c;
    };
    if (neg)
        put('-');
    for (int i = n - 1; i >= kPlaces; --i)
        put(digits[i]);
    int last = 0; // the last place that is not zero
    for (int i = kPlaces - 1; i >= 0; --i)
        if (digits[i] != '0') {
            last = i;
            break;
        }
    if (digits[last] != '0' || last != 0) {
        put('.');
        for (int i = kPlaces - 1; i >= last; --i)
            put(digits[i]);
    }
    out[k] = '\0';
}

// Answers the figure as the double that keeps it, or fails the statement
// when no double reads back as it.
void answerUnits(sqlite3_context* ctx, i128 units)
{
    const double d = doubleOf(units, kPlaces);
    i128 back = 0;
    if (std::isfinite(d) && unitsOfDouble(d, back) && back == units)
        return sqlite3_result_double(ctx, d);
    char text[64];
    textOf(units, text, sizeof text);
    char message[256];
    std::snprintf(message, sizeof message, "数值 %s 超出嵌入式数据库能精确保存的位数(15 位有效数字)。", text);
    sqlite3_result_error(ctx, message, -1);
}

void failNotNumber(sqlite3_context* ctx, const char* function)
{
    char message[128];
    std::snprintf(message, sizeof message, "%s 的参数不是数值或超出允许的范围。", function);
    sqlite3_result_error(ctx, message, -1);
}

void addOrSubtract(sqlite3_context* ctx, sqlite3_value** argv, bool subtract)
{
    i128 a = 0, b = 0;
    const Read ra = unitsOf(argv[0], a);
    const Read rb = unitsOf(argv[1], b);
    if (ra == Read::Bad || rb == Read::Bad)
        return failNotNumber(ctx, subtract ? "dec_sub" : "dec_add");
    if (ra == Read::Null || rb == Read::Null)
        return sqlite3_result_null(ctx);
    answerUnits(ctx, subtract ? a - b : a + b);
}

void decAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, false);
}

void decSub(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, true);
}

struct Group {
    bool any;
    bool failed;
    i128 units;
};

void groupStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* g = static_cast<Group*>(sqlite3_aggregate_context(ctx, sizeof(Group)));
    if (!g || g->failed)
        return;
    i128 u = 0;
    const Read r = unitsOf(argv[0], u);
    if (r == Read::Null)
        return;
    g->units += u;
    if (r == Read::Bad || g->units > kLimit || g->units < -kLimit) {
        g->failed = true;
        return failNotNumber(ctx, "dec_sum");
    }
    g->any = true;
}

void groupAnswer(sqlite3_context* ctx)
{
    auto* g = static_cast<Group*>(sqlite3_aggregate_context(ctx, 0));
    if (!g || !g->any || g->failed)
        return sqlite3_result_null(ctx);
    answerUnits(ctx, g->units);
}

} // namespace

bool registerExactDecimal(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_window_function(db, "sum", 1, flags, nullptr, step, answer, answer, inverse, nullptr)
               == SQLITE_OK
        && sqlite3_create_function_v2(db, "round", 1, flags, nullptr, roundValue, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "round", 2, flags, nullptr, roundValue, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "dec_add", 2, flags, nullptr, decAdd, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "dec_sub", 2, flags, nullptr, decSub, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "dec_sum", 1, flags, nullptr, nullptr, groupStep, groupAnswer, nullptr)
               == SQLITE_OK;
}

bool isExactDecimalFunction(const QString& name)
{
    for (const char* f : {"dec_add", "dec_sub", "dec_sum"})
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace qz::db
