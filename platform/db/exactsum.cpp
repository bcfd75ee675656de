/*
 * Replaces SQLite's sum() with one that adds decimals in a 128-bit integer. add() feeds two totals
 * side by side in the Total of the aggregate context, the exact one and a compensated binary one.
 * When a value makes the exact total give up, the binary one already holds all that came before,
 * so answer() can switch to it. Window frames take the same path, with leaving rows subtracted.
 */
#include "platform/db/exactsum.h"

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
// Two magnitudes up to this add to at most 2^126, so the sum in addExact cannot overflow before it
// is tested.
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
    // Never set back once false: mantissa and scale are not read after that, only the two binary
    // fields.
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
        // Dividing the limit tests the product before it is made. Example: 0.25 comes as 25 at
        // scale 2, so a total of 5 becomes 500 and the sum 525.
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
    // 1.5e-07 gives 15 with one fraction digit, so s is 1 + 7 = 8. 1e+20 gives s = -20, and the
    // mantissa takes the zeros instead: 10^20 at scale 0.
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
        // Text that does not read as a number lands here too and makes the answer a double.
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
    // The rounding loss is worked out from the larger operand: 1e16 + 1 gives s = 1e16, and the
    // lost 1 goes to the compensation.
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
    // Size 0 allocates nothing, so a group without a step gives null. The Total is only read, so a
    // window can ask again after each move.
    auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, 0));
    if (!t || !t->started || t->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!t->anyReal && t->exact) {
        // Tested only here, so a sum that leaves the 64-bit range midway and comes back is still
        // answered.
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
    // 5.25 is written as 525e-2: strtod rounds once, where dividing by a power of ten could round
    // twice.
    std::snprintf(text, sizeof text, "%s%se-%d", neg ? "-" : "", p, t->scale);
    sqlite3_result_double(ctx, std::strtod(text, nullptr));
}

} // namespace

bool registerExactSum(sqlite3* db)
{
    return sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                          step, answer, answer, inverse, nullptr)
        == SQLITE_OK;
}

} // namespace qz::db
