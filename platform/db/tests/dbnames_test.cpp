/*
 * Checks the rule for database names and the names generated for temporary databases. A table of
 * names goes through databaseNameProblem, which must answer an empty text for an allowed name and
 * one fixed message for a refused one. Generated names must be recognised as temporary and refused
 * by that same rule, so the two kinds cannot collide.
 */
#include "platform/db/dbnames.h"

#include <gtest/gtest.h>

using namespace qz::db;

TEST(DatabaseNames, OneRuleWithAMessageThatSaysWhatIsAllowed)
{
    // The limit is a width of 30 in which a Chinese character counts 2: 15 of them fit, but a
    // letter followed by 15 makes 31 and is refused.
    const struct {
        QString name;
        bool allowed;
    } cases[] = {
        {QStringLiteral("QZ2009061709"), true},
        {QStringLiteral("Qz20250101090507_2"), true},
        {QStringLiteral("账套2024"), true},
        {QStringLiteral("a_1"), true},
        {QString(30, QLatin1Char('a')), true},
        {QString(15, QChar(0x8D26)), true},           // 15 Chinese characters: 30 wide
        {QString(31, QLatin1Char('a')), false},
        {QString(16, QChar(0x8D26)), false},
        {QStringLiteral("a") + QString(15, QChar(0x8D26)), false},
        {QString(), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a'b c"), false},
        {QStringLiteral("a\tb"), false},
        {QStringLiteral("a\x01"), false},
        {QStringLiteral("1abc"), false},
        {QStringLiteral("_abc"), false},
        {QStringLiteral("a-b"), false},
        {QStringLiteral("a.b"), false},
        {QStringLiteral("é"), false},
        {QStringLiteral("ａ"), false}, // full-width letter
        {QStringLiteral("a\"b"), false},
    };
    for (const auto& c : cases) {
        const QString problem = databaseNameProblem(c.name);
        EXPECT_EQ(problem.isEmpty(), c.allowed) << c.name.toStdString();
        if (!c.allowed) {
            EXPECT_EQ(problem, "数据库名称只能由字母、数字、下划线和汉字组成，须以字母或汉字开头，长度不超过30个字符（一个汉字按2个字符计）。");
        }
    }
}

TEST(DatabaseNames, TemporaryNamesAreFreshAndNoUserCanGiveThem)
{
    const QString a = temporaryDatabaseName(), b = temporaryDatabaseName();
    EXPECT_NE(a, b);
    for (const QString& t : {a, b}) {
        EXPECT_TRUE(isTemporaryDatabaseName(t)) << t.toStdString();
        EXPECT_FALSE(databaseNameProblem(t).isEmpty());
    }
    EXPECT_TRUE(isTemporaryDatabaseName(a.toUpper()));
    // Near misses: no digits, a g that is not hexadecimal, one character too many, no leading
    // underscore, and an ordinary name.
    for (const QString& n : {QStringLiteral("_qz_tmp_"), QStringLiteral("_qz_tmp_0123456789abcdeg"), a + "0",
                             QStringLiteral("qz_tmp_0123456789abcdef"), QStringLiteral("QZ2009061709")})
        EXPECT_FALSE(isTemporaryDatabaseName(n)) << n.toStdString();
}
