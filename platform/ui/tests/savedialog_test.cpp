/*
 * Checks how dialogFilter turns caption|pattern pairs into Qt's filter string with ;; between
 * entries.
 */
#include "platform/ui/savedialog.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogFilter, PairsBecomeQtFiltersAndQtFormStays)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The pattern is added in parentheses where the caption lacks it, and a trailing bar yields no
    // extra entry.
    const Case cases[] = {
        {"打印模板文件(*.grf)|*.grf", "打印模板文件(*.grf)"},
        {"Excel文件(*.xls)|*.xls|Excel文件(*.xlsx)|*.xlsx", "Excel文件(*.xls);;Excel文件(*.xlsx)"},
        {"ss7 files|*.ss7", "ss7 files (*.ss7)"},
        {"Excel文件(*.xlsx)", "Excel文件(*.xlsx)"},
        {"所有文件|*.*|", "所有文件 (*.*)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qz::ui::dialogFilter(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
}

} // namespace
