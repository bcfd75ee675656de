/*
 * Runs a table of inputs through NumberBox: each row types its text into a fresh box with key
 * events, then checks the text left in the box, the Decimal read from it and the refusal worded
 * for the field 系数.
 */
#include "platform/ui/numberbox.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace qz;

// A number box keeps what is typed key by key, and reads only a plain
// number within its limits; everything else is refused with its reason.
TEST(NumberBox, KeepsWhatIsTypedAndRefusesWhatItCannotTake)
{
    // Rows with {} use the default limits, while {0, 5, false} allows no decimals, five integer
    // digits and no minus sign. Leading zeros do not count as digits: 000000000000123 has 15 but
    // reads as 123.
    const struct {
        const char* typed;
        ui::NumberLimits limits;
        const char* value; // empty: refused
        const char* refusal;
    } cases[] = {
        {"1e20", {}, "", "系数必须是数字!"},
        {"12a", {}, "", "系数必须是数字!"},
        {"1,000", {}, "", "系数必须是数字!"},
        {"-", {}, "", "系数必须是数字!"},
        {".", {}, "", "系数必须是数字!"},
        {"1.2.3", {}, "", "系数必须是数字!"},
        {"0.1234567", {}, "", "系数最多只能有6位小数!"},
        {"2.5", {0, 5, false}, "", "系数必须是整数!"},
        {"-3", {0, 5, false}, "", "系数不能是负数!"},
        {"123456", {0, 5, false}, "", "系数超出允许的范围(整数部分最多5位)!"},
        {"1234567890123", {}, "", "系数超出允许的范围(整数部分最多12位)!"},
        {" 12.5 ", {}, "12.5", ""},
        {"-0.000001", {}, "-0.000001", ""},
        {"+7", {}, "7", ""},
        {".5", {}, "0.5", ""},
        {"5.", {}, "5", ""},
        {"000000000000123", {}, "123", ""},
        {"999999999999.999999", {}, "999999999999.999999", ""},
        {"", {}, "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        ui::NumberBox box(k.limits);
        QTest::keyClicks(&box, QString::fromUtf8(k.typed));
        EXPECT_EQ(box.text(), QString::fromUtf8(k.typed));
        const std::optional<Decimal> v = box.number();
        // No number compares as an empty string, so refused rows and the blank row look alike
        // here; the refusal text tells them apart.
        EXPECT_EQ(v ? v->toString() : QString(), QString::fromUtf8(k.value));
        EXPECT_EQ(box.refusal(QStringLiteral("系数")), QString::fromUtf8(k.refusal));
    }
}
