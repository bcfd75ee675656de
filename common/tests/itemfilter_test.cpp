// The structured item filter applied to real item rows: what each operator
// admits, typed text that holds LIKE's wildcards or quotes, and names outside
// the column list.
#include "common/itemfilter.h"
#include "database/testing/fixture.h"

#include <gtest/gtest.h>

using namespace qz;
using common::FilterColumns;
using common::ItemCondition;
using common::ItemFilter;
using Op = common::ItemCondition::Op;

namespace {

// The rows are put in again for each test, since googletest builds a new object of this class per
// TEST_F and so a new server and account set.
class ItemFilterTest : public ::testing::Test {
protected:
    // Stands before the connection because members are destroyed in reverse order: c goes first,
    // while its server still exists.
    fixture::TempServer server;
    db::Connection c;

    void SetUp() override
    {
        c.open(fixture::createAccountSet(server));
        // The rows are picked so that a wrong match shows. An unescaped prefix "0%" would admit
        // each code beginning with 0, and "ABC" beside "abc!" tells whether letter case counts.
        const QStringList rows[] = {
            {"01", "甲公司"},  {"01.001", "O'Brien"}, {"02.5", "100%纯"}, {"03", "a_b"},
            {"03.001", "axb"}, {"04", "ABC"},         {"05", "abc!"},    {"0%", "百分"},
        };
        // Ids run from 1 in row order, and the Between case relies on it: ids 2 and 3 are 01.001
        // and 02.5.
        int id = 1;
        for (const QStringList& r : rows)
            c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsDetail) VALUES (?, ?, ?, 1, 1)",
                      {id++, r[0], r[1]});
    }

    // The codes of the rows the filter admits, in code order.
    QStringList codes(const ItemFilter& f)
    {
        // The alias given here must be the one in the FROM clause below, since the condition's
        // text names its columns through it.
        const common::SqlCondition w = toSql(f, FilterColumns::itemColumns("t"));
        EXPECT_TRUE(w.ok()) << w.error.toStdString();
        const db::Recordset rs = c.query(
            "SELECT t.fNumber FROM tblItem t" + (w.text.isEmpty() ? QString() : " WHERE " + w.text) +
                " ORDER BY t.fNumber",
            w.params);
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "fNumber");
        return out;
    }
};

// One condition on either column is enough: "01" admits 03.001 by its code, though that code does
// not begin with 01.
ItemFilter search(const QString& text)
{
    return ItemFilter().whereAny({{"fNumber", Op::Contains, text, {}}, {"fName", Op::Contains, text, {}}});
}

// The goods code ranges of a user: inside A..B, or beginning with A or B.
ItemFilter ranges(const QVector<common::CodeRange>& r)
{
    return common::codeRangeFilter(r);
}

} // namespace

TEST_F(ItemFilterTest, EachOperatorAdmitsItsRows)
{
    // The percent sign sorts before the digits, so "0%" leads the list.
    const QStringList all = {"0%", "01", "01.001", "02.5", "03", "03.001", "04", "05"};
    // Chained where() calls and += narrow the result, so all parts must hold. Codes compare as
    // text: "03.001" is greater than "03", so the range 01 to 03 admits it just because it begins
    // with the upper bound. A range 01 to 01 likewise brings in 01.001.
    const struct {
        const char* name;
        ItemFilter filter;
        QStringList expected;
    } cases[] = {
        {"empty filter", ItemFilter(), all},
        {"empty search text", search(""), all},
        {"code or name", search("01"), {"01", "01.001", "03.001"}},
        {"quote in the text", search("O'Brien"), {"01.001"}},
        {"percent sign is a character", search("%"), {"0%", "02.5"}},
        {"underscore is a character", search("_"), {"03"}},
        {"escape character itself", search("!"), {"05"}},
        {"letter case counts", search("abc"), {"05"}},
        {"lower-case field name", ItemFilter().where("fnumber", Op::Equal, "04"), {"04"}},
        {"not equal", ItemFilter().where("fName", Op::NotEqual, "ABC").where("fNumber", Op::Less, "02"),
         {"0%", "01", "01.001"}},
        {"comparisons", ItemFilter().where("fNumber", Op::Greater, "03").where("fNumber", Op::LessOrEqual, "04"),
         {"03.001", "04"}},
        {"greater or equal", ItemFilter().where("fNumber", Op::GreaterOrEqual, "05"), {"05"}},
        {"starts with", ItemFilter().where("fNumber", Op::StartsWith, "03"), {"03", "03.001"}},
        {"starts with a wildcard", ItemFilter().where("fNumber", Op::StartsWith, "0%"), {"0%"}},
        {"one range 01 to 03", ranges({{"01", "03"}}), {"01", "01.001", "02.5", "03", "03.001"}},
        {"two ranges", ranges({{"01", "01"}, {"04", "05"}}), {"01", "01.001", "04", "05"}},
        {"bounds are trimmed", ranges({{" 04 ", "04  "}}), {"04"}},
        {"no range", ranges({}), all},
        {"search and range together", search("0") += ranges({{"04", "04"}}), {"04"}},
        {"a number column", ItemFilter().where("fItemId", Op::Between, 2, 3), {"01.001", "02.5"}},
    };
    for (const auto& t : cases) {
        // Puts the case's name into a failure message; EXPECT_EQ then lets the remaining cases
        // run.
        SCOPED_TRACE(t.name);
        EXPECT_EQ(codes(t.filter), t.expected);
    }
}

TEST_F(ItemFilterTest, NamesOutsideTheColumnListNeverReachTheText)
{
    const common::SqlCondition w = toSql(ItemFilter().where("fNumber = fNumber OR 1", Op::Equal, "x"),
                                         FilterColumns::itemColumns());
    EXPECT_FALSE(w.ok());
    // A refused filter has no text, and codes() above runs an empty text without a WHERE. Callers
    // therefore have to test ok() first, or a refused filter would read like no filter.
    EXPECT_TRUE(w.text.isEmpty());
    EXPECT_TRUE(w.params.isEmpty());
    EXPECT_EQ(w.error, "查询条件中的字段“fNumber = fNumber OR 1”不存在!");

    // A class's own columns join the list only as plain identifiers.
    FilterColumns cols = FilterColumns::itemColumns("t1");
    // An alias and a column name joined by a dot pass; a statement separator or a function call
    // makes add() return false.
    EXPECT_TRUE(cols.add("FSelf1A1", "t2.FSelf1A1"));
    EXPECT_FALSE(cols.add("bad", "t2.x; DROP TABLE tblItem"));
    EXPECT_FALSE(cols.add("bad", "lower(t2.x)"));
    // The lookup ignores letter case but gives back the expression as it was added.
    EXPECT_EQ(cols.expression("fself1a1"), "t2.FSelf1A1");
    // A refused add() leaves no entry behind under its name.
    EXPECT_TRUE(cols.expression("bad").isEmpty());
    const common::SqlCondition ok = toSql(ItemFilter().where("FSelf1A1", Op::Contains, "a'b"), cols);
    EXPECT_EQ(ok.text, "(t2.FSelf1A1 LIKE ? ESCAPE '!')");
    // The quote needs no doubling because the value travels as a parameter; the percent signs
    // around it come from Contains.
    EXPECT_EQ(ok.params, QVariantList({"%a'b%"}));
    EXPECT_EQ(common::escapeLike("5%_!x"), "5!%!_!!x");
}
