// Item combinations: getDetailId finds a set whatever the order of its
// pairs, never matches a subset or a superset, refuses classes outside 1 to
// 19, and writes nothing outside the caller's transaction.
#include "components/voucher/entry/itemdetail.h"
#include "components/voucher/tests/voucherfixture.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::getDetailId;
using voucher::ItemPair;

namespace {

// Base of the tests that touch the database; the list parsing at the end is a plain TEST because
// it needs none.
class DetailIdTest : public VoucherSetTest {
protected:
    // Runs one lookup in a transaction of its own and commits it, so a combination made here is
    // found by the next call and counted by rows(). If getDetailId throws, the commit is skipped
    // and the exception goes on to the caller.
    qint64 detail(const QVector<ItemPair>& pairs)
    {
        db::Transaction t(c);
        const qint64 id = getDetailId(c, pairs);
        t.commit();
        return id;
    }
    // The table name goes into the SQL text because a name cannot be bound as a parameter; the
    // callers pass literals.
    int rows(const char* table) { return c.query(QString("SELECT COUNT(*) AS n FROM %1").arg(table)).toInt(0, "n"); }
};

} // namespace

TEST_F(DetailIdTest, FindsOrMakesOneCombinationPerSet)
{
    // An empty set answers 0, which is therefore no real combination: the ids start at 1.
    EXPECT_EQ(detail({}), 0);
    EXPECT_EQ(rows("tblItemDetailV"), 0); // no pairs: no database work at all
    EXPECT_EQ(rows("tblMaxNum"), 0);

    const qint64 both = detail({{1, 3}, {5, 7}});
    EXPECT_EQ(both, 1); // the counter's start value
    // The pairs in the order given, and the set's row with NULL elsewhere.
    const db::Recordset v = c.query("SELECT fItemClassId, fItemId FROM tblItemDetailV WHERE fDetailId = 1");
    // One row per pair here, while tblItemDetailH has one row per set.
    ASSERT_EQ(v.count(), 2);
    // The class number picks the column and the item id is its value: {1, 3} puts 3 in f1 and {5,
    // 7} puts 7 in f5.
    EXPECT_EQ(scalar(c, "SELECT f1 FROM tblItemDetailH WHERE fDetailId = 1"), "3");
    EXPECT_EQ(scalar(c, "SELECT f5 FROM tblItemDetailH WHERE fDetailId = 1"), "7");
    // The sets {1,3} and {1,3},{5,7} both have f1 = 3, so it is the NULLs in the other columns
    // that tell a set from a larger one.
    EXPECT_EQ(scalar(c, "SELECT f2 FROM tblItemDetailH WHERE fDetailId = 1"), "NULL");

    struct Case {
        const char* what;
        QVector<ItemPair> pairs;
        qint64 expected; // 0: a new combination
    } cases[] = {
        {"the same set in another order", {{5, 7}, {1, 3}}, both},
        {"a subset of the set", {{1, 3}}, 0},
        {"a superset of the set", {{1, 3}, {5, 7}, {9, 2}}, 0},
        {"another item of one class", {{1, 4}, {5, 7}}, 0},
        {"class 11 alone", {{11, 3}}, 0},
    };
    // Starts with the first id, so a subset or superset wrongly matched to that combination fails
    // the check for a new id.
    QSet<qint64> seen{both};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const qint64 id = detail(k.pairs);
        if (k.expected != 0) {
            EXPECT_EQ(id, k.expected);
        } else {
            EXPECT_FALSE(seen.contains(id));
            seen.insert(id);
            // A second call with the same pairs must find the row the first one made; a lookup
            // that kept inserting would answer another id.
            EXPECT_EQ(detail(k.pairs), id); // found again
        }
    }

    // Classes 1 and 11 never stand in for each other.
    const qint64 one = detail({{1, 3}});
    // {1, 3} and {11, 3} were already made by the cases above, so these two calls find existing
    // rows.
    const qint64 eleven = detail({{11, 3}});
    // The one new set of this block, made with class 11 first and looked up below with class 1
    // first.
    const qint64 oneAndEleven = detail({{11, 3}, {1, 3}});
    EXPECT_NE(one, eleven);
    EXPECT_NE(oneAndEleven, one);
    EXPECT_NE(oneAndEleven, eleven);
    EXPECT_EQ(detail({{1, 3}, {11, 3}}), oneAndEleven);
    // seen holds the first id and the four new ones of the cases, 5 in all; the set of classes 1
    // and 11 makes 6.
    EXPECT_EQ(rows("tblItemDetailH"), int(seen.size()) + 1);
}

TEST_F(DetailIdTest, RefusesSetsThatCannotBeCombinations)
{
    // One accepted set first, so the counter row exists and stands at 1 before the refusals.
    detail({{1, 3}});
    const struct {
        const char* what;
        QVector<ItemPair> pairs;
        const char* text;
    } cases[] = {
        {"class 20", {{1, 3}, {20, 5}}, "核算项目类别 20 不能参与核算项目组合,类别必须在 1 到 19 之间。"},
        {"class 0", {{0, 5}}, "核算项目类别 0 不能参与核算项目组合,类别必须在 1 到 19 之间。"},
        {"a class twice", {{1, 3}, {1, 4}}, "核算项目类别 1 在同一分录中出现了两次。"},
        {"no item", {{5, 0}}, "核算项目类别 5 的核算项目(0)无效。"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case has its own transaction, which ends without a commit at the close of the loop
        // body.
        db::Transaction t(c);
        try {
            getDetailId(c, k.pairs);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(k.text));
        }
    }
    // One row and a counter of 1 are what the first, accepted call left; the refused sets added
    // nothing to either.
    EXPECT_EQ(rows("tblItemDetailH"), 1);
    EXPECT_EQ(scalar(c, "SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblItemDetailV'"), "1");
}

TEST_F(DetailIdTest, ARolledBackTransactionLeavesNoCombination)
{
    {
        // Leaving this block without commit() rolls the work back, including the raised counter.
        db::Transaction t(c);
        EXPECT_EQ(getDetailId(c, {{2, 9}}), 1);
    }
    EXPECT_EQ(rows("tblItemDetailH"), 0);
    EXPECT_EQ(rows("tblItemDetailV"), 0);
    EXPECT_EQ(detail({{2, 9}}), 1); // the id went back with the transaction
}

TEST(ItemPairs, ReadsTheGridListsByPosition)
{
    // The first class goes with the first item and so on; the blanks around 3 and 7 are ignored.
    const QVector<ItemPair> p = voucher::itemPairs("1,5", " 3, 7");
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].classId, 1);
    EXPECT_EQ(p[0].itemId, 3);
    EXPECT_EQ(p[1].classId, 5);
    EXPECT_EQ(p[1].itemId, 7);
    // Two empty lists mean an entry without items, not an error.
    EXPECT_TRUE(voucher::itemPairs("", "").isEmpty());
    const struct {
        const char* classes;
        const char* items;
        const char* text;
    } bad[] = {{"1,5", "3", "核算项目类别“1,5”与核算项目“3”的个数不一致。"},
               {"1,5", "", "核算项目类别“1,5”与核算项目“”的个数不一致。"},
               {"1,5", "3,", "核算项目列表“3,”中的“”不是整数。"},
               {"1,x", "3,4", "核算项目列表“1,x”中的“x”不是整数。"},
               {"1", "3 or 1=1", "核算项目列表“3 or 1=1”中的“3 or 1=1”不是整数。"}};
    // "3," splits into two parts, so it passes the count check against "1,5" and fails on its
    // empty second part. "3 or 1=1" is a single part and is refused whole, not read as its leading
    // 3.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.classes);
        try {
            voucher::itemPairs(b.classes, b.items);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(b.text));
        }
    }
}
