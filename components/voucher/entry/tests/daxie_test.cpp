// Capital numerals of the voucher totals.
#include "components/voucher/entry/daxie.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using qz::voucher::daxie;

// Checks the conversion of amounts to capital numerals through a table of texts and their expected
// results, then the inputs that give no result. The refusals all answer an empty string, and only
// the recorded message tells an amount that is too large from a text that is no number.
TEST(DaxieTest, WritesAmountsInCapitalNumerals)
{
    const struct {
        const char* amount;
        const char* capitals;
    } cases[] = {
        {"0.05", "零角伍分"},
        {"0.50", "伍角零分"},
        {"1.00", "壹圆整"},
        {"10.00", "拾圆整"},
        {"14.00", "拾肆圆整"},
        {"19.99", "拾玖圆玖角玖分"},
        {"10.05", "拾圆零角伍分"},
        {"100.50", "壹佰圆伍角零分"},
        {"101.01", "壹佰零壹圆零角壹分"},
        {"114.00", "壹佰壹拾肆圆整"},
        {"300.00", "叁佰圆整"},
        {"1004.00", "壹仟零肆圆整"},
        {"12345.67", "壹萬贰仟叁佰肆拾伍圆陆角柒分"},
        {"100000.00", "壹拾萬圆整"},
        {"1000100.00", "壹佰萬零壹佰圆整"},
        {"200000.08", "贰拾萬圆零角捌分"},
        {"210000000.00", "贰億壹仟萬圆整"},
        // No 萬 after 億 when the ten-thousands group is all zeros.
        {"100000000.00", "壹億圆整"},
        {"100005000.00", "壹億零伍仟圆整"},
        {"100000000.08", "壹億圆零角捌分"},
        {"100000001.00", "壹億零壹圆整"},
        {"1000000000000.00", "壹萬億圆整"},
        {"1000100000000.00", "壹萬零壹億圆整"},
        {"1234567890123456.00", "壹仟贰佰叁拾肆萬伍仟陆佰柒拾捌億玖仟零壹拾贰萬叁仟肆佰伍拾陆圆整"},
        // Taken to two places first, as the totals strip writes them.
        {"300", "叁佰圆整"},
        {"0.005", "零角壹分"},
        {"9.995", "拾圆整"},
        {"007.10", "柒圆壹角零分"},
    };
    // The amount is printed on failure, since all rows share this one check.
    for (const auto& c : cases)
        EXPECT_EQ(daxie(QString::fromUtf8(c.amount)), QString::fromUtf8(c.capitals)) << c.amount;
}

TEST(DaxieTest, RefusesTooLargeAmountsWithItsOwnTitle)
{
    // The hook records the message box, so its title, icon and text can be compared.
    qz::ui::MessageHook hook;
    EXPECT_EQ(daxie("12345678901234567.00"), QString());
    // Rounding to two places carries this to 10000000000000000.00, one digit beyond the 16 that
    // the table above still converts.
    EXPECT_EQ(daxie("9999999999999999.999"), QString()); // rounds to 17 digits
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[0].title, "错误提示");
    EXPECT_EQ(hook.messages()[0].icon, qz::ui::Icon::Information);
    EXPECT_EQ(hook.messages()[0].text, "数目太大，无法换算！请输入一亿亿以下的数字");

    // Cleared so that the last check sees only messages of the two texts that follow.
    hook.clear();
    EXPECT_EQ(daxie("abc"), QString());
    EXPECT_EQ(daxie(""), QString());
    EXPECT_TRUE(hook.messages().isEmpty());
}
