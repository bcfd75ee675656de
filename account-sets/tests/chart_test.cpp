/*
 * Tests the stored procedure sp_WQ_importStandardAccount, which copies one of the template charts
 * tblAccount1 to tblAccount3 into the set's tblAccount. Each test works on its own new account set
 * and then compares the chart, the id counter in tblMaxNum and the parent and root links with the
 * template. The central rule is the id arithmetic: template ids lie above 1000, so shifting them
 * by the counter minus 1000 puts new accounts at or above the next free id.
 */
#include "testenv.h"

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

namespace {

// The connection is a member of the derived struct, so it is closed before the ManagerEnv base is
// torn down.
struct ChartEnv : ManagerEnv {
    db::Connection c;
    ChartEnv()
    {
        // The database has to exist before the connection below can open it.
        create("001", "qzA");
        c.open(connectionString("qzA"));
    }
    void import(int standard) { c.call("sp_WQ_importStandardAccount", {qlonglong(standard)}); }
    int count(const QString& table) { return c.query("SELECT COUNT(*) AS n FROM " + table).toInt(0, "n"); }
    qint64 counter()
    {
        const db::Recordset rs = c.query("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblAccount'");
        // -1 stands for a missing counter row, which lets the refusal tests tell "never written"
        // from any stored value.
        return rs.isEmpty() ? -1 : rs.toInt64(0, "fMaxNum");
    }
    qint64 idOf(const QString& code)
    {
        const db::Recordset rs = c.query("SELECT fItemId FROM tblAccount WHERE fNumber = ?", {code});
        // A missing code gives -1, so in expectLinkedByCode an account whose parent code does not
        // exist fails the comparison.
        return rs.isEmpty() ? -1 : rs.toInt64(0, "fItemId");
    }
    // Every account's parent is the account of its code up to the last ".",
    // its root the top-level account of its first segment.
    void expectLinkedByCode()
    {
        const db::Recordset rs = c.query("SELECT fItemId, fNumber, fLevel, fParentId, fRootId FROM tblAccount");
        for (int r = 0; r < rs.count(); ++r) {
            const QString code = rs.text(r, "fNumber");
            // For 2171.01.01 the last dot gives parent 2171.01, the first dot gives root 2171, and
            // two dots give level 3. A code without a dot has parent 0 and is its own root.
            const int dot = code.lastIndexOf('.');
            if (dot < 0) {
                EXPECT_EQ(rs.toInt64(r, "fParentId"), 0) << code.toStdString();
                EXPECT_EQ(rs.toInt64(r, "fRootId"), rs.toInt64(r, "fItemId")) << code.toStdString();
            } else {
                EXPECT_EQ(rs.toInt64(r, "fParentId"), idOf(code.left(dot))) << code.toStdString();
                EXPECT_EQ(rs.toInt64(r, "fRootId"), idOf(code.left(code.indexOf('.')))) << code.toStdString();
                EXPECT_EQ(rs.toInt(r, "fLevel"), code.count('.') + 1) << code.toStdString();
            }
        }
    }
};

} // namespace

TEST(StandardChart, TemplatesHoldDottedCodesAboveOneThousandWithParentsInTheSameTable)
{
    ChartEnv env;
    for (const char* t : {"tblAccount1", "tblAccount2", "tblAccount3"}) {
        const QString table = QString::fromLatin1(t);
        EXPECT_GT(env.count(table), 80) << t;
        // This bound is what the shifted ids rest on: template id 1001 with a counter of 1500
        // becomes 1501, never an id below the counter.
        EXPECT_EQ(env.c.query("SELECT COUNT(*) AS n FROM " + table + " WHERE fAccountId <= 1000").toInt(0, "n"), 0) << t;
        // Counts rows whose parent or root is absent from the same table. As no id is 1000 or
        // less, a parent of 0 would be counted too, so top-level template rows must name an
        // existing row, unlike those in tblAccount, which have parent 0.
        EXPECT_EQ(env.c.query("SELECT COUNT(*) AS n FROM " + table + " t WHERE NOT EXISTS (SELECT 1 FROM " + table
                              + " p WHERE p.fAccountId = t.fParentId) OR NOT EXISTS (SELECT 1 FROM " + table
                              + " r WHERE r.fAccountId = t.fRootId AND r.fLevel = 1)")
                      .toInt(0, "n"),
                  0)
            << t;
    }
    EXPECT_EQ(env.c.query("SELECT fFullName FROM tblAccount1 WHERE fNumber = '2171.01.01'").text(0, "fFullName"),
              "应交税金_应交增值税_进项税额");
}

TEST(StandardChart, ImportIntoAnEmptyChartKeepsTemplateIdsAndIsIdempotent)
{
    ChartEnv env;
    env.import(1);
    const int n = env.count("tblAccount");
    EXPECT_EQ(n, env.count("tblAccount1"));
    const qint64 maxTemplateId = env.c.query("SELECT MAX(fAccountId) AS m FROM tblAccount1").toInt64(0, "m");
    // The counter holds the next free id, one above the highest id in use.
    EXPECT_EQ(env.counter(), maxTemplateId + 1);
    // Joining on both id and code means the count reaches n only if every account kept its
    // template id.
    EXPECT_EQ(env.c.query("SELECT COUNT(*) AS n FROM tblAccount a JOIN tblAccount1 t ON t.fAccountId = a.fItemId "
                          "AND t.fNumber = a.fNumber").toInt(0, "n"),
              n); // shift 0
    const db::Recordset cash = env.c.query("SELECT * FROM tblAccount WHERE fNumber = '1001'");
    EXPECT_EQ(cash.toInt(0, "f3"), 1);
    EXPECT_EQ(cash.toInt(0, "f5"), 1);
    EXPECT_EQ(cash.toInt(0, "f2"), 0);
    EXPECT_EQ(cash.toInt(0, "fIsLock"), 0);
    EXPECT_EQ(cash.text(0, "fHelpNumber"), "");
    EXPECT_EQ(env.c.query("SELECT f1 FROM tblAccount WHERE fNumber = '1131'").toInt(0, "f1"), 1);
    env.expectLinkedByCode();

    // Twice: nothing copied, counter unchanged, links derived again.
    env.c.execute("UPDATE tblAccount SET fParentId = 999, fRootId = 999");
    // 999 is no account's id here, since all ids are above 1000, so the link check below passes
    // only if this second import rebuilt the links.
    env.import(1);
    EXPECT_EQ(env.count("tblAccount"), n);
    EXPECT_EQ(env.counter(), maxTemplateId + 1);
    env.expectLinkedByCode();
}

TEST(StandardChart, SecondStandardAddsOnlyMissingCodesUnderShiftedIds)
{
    ChartEnv env;
    // An account made by hand before the import keeps its id and is linked.
    env.c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId) "
                  "VALUES (1, '1002.09', '工行', 2, 1, 0, 0)");
    // The row made by hand starts with parent 0 and root 0; the import has to attach it to 1002.
    env.import(1);
    // Taken between the two imports, because the second one shifts by this value and then moves
    // the counter on.
    const qint64 counter1 = env.counter();
    const int n1 = env.count("tblAccount");
    EXPECT_EQ(env.idOf("1002.09"), 1);
    env.import(3);
    // Counts by comparing the two templates, so the expected total does not depend on what the
    // import itself did.
    const int added = env.c.query("SELECT COUNT(*) AS n FROM tblAccount3 t WHERE NOT EXISTS "
                                  "(SELECT 1 FROM tblAccount1 o WHERE o.fNumber = t.fNumber)").toInt(0, "n");
    // Without a new code in the third chart the checks below would prove nothing.
    ASSERT_GT(added, 0);
    EXPECT_EQ(env.count("tblAccount"), n1 + added);
    // A code both charts have keeps the row of the first import.
    EXPECT_EQ(env.c.query("SELECT fName FROM tblAccount WHERE fNumber = '1001'").text(0, "fName"), "现金");
    // A new code gets its template id shifted by the counter minus 1000.
    const qint64 tplId = env.c.query("SELECT fAccountId FROM tblAccount3 WHERE fNumber = '1012'").toInt64(0, "fAccountId");
    // For example, a counter of 1200 and a template id of 1005 would give 1205.
    EXPECT_EQ(env.idOf("1012"), tplId + counter1 - 1000);
    EXPECT_GE(env.idOf("1012"), counter1);
    const qint64 maxNew = env.c.query("SELECT MAX(fItemId) AS m FROM tblAccount").toInt64(0, "m");
    EXPECT_EQ(env.counter(), maxNew + 1);
    // 2211.01 is new, under the kept 2211 of the first chart; links and roots
    // follow the codes.
    EXPECT_EQ(env.c.query("SELECT fParentId FROM tblAccount WHERE fNumber = '2211.01'").toInt64(0, "fParentId"),
              env.idOf("2211"));
    env.expectLinkedByCode();
}

TEST(StandardChart, AStandardWithoutChartDataIsRefused)
{
    ChartEnv env;
    env.c.execute("DELETE FROM tblAccount2");
    EXPECT_THROW(env.import(2), db::DbError);
    // The refusal must leave both the chart and the counter untouched, not just raise the error.
    EXPECT_EQ(env.count("tblAccount"), 0);
    EXPECT_EQ(env.counter(), -1);
}

TEST(StandardChart, AStandardOtherThanOneTwoOrThreeCopiesNothingAndSaysSo)
{
    ChartEnv env;
    // Covers the values on either side of the range 1 to 3, a negative number and a null value.
    for (const QVariant& standard : {QVariant(qlonglong(0)), QVariant(qlonglong(4)), QVariant(qlonglong(-1)), QVariant()}) {
        try {
            env.c.call("sp_WQ_importStandardAccount", {standard});
            // Records the failure without leaving the loop, so the remaining values are still
            // tried.
            ADD_FAILURE() << "standard " << standard.toString().toStdString() << " was accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains("没有引入任何科目")) << e.text().toStdString();
        }
        EXPECT_EQ(env.count("tblAccount"), 0);
        EXPECT_EQ(env.counter(), -1);
    }
    // A valid import on the same connection shows that the four refusals left it usable.
    env.import(3);
    EXPECT_GT(env.count("tblAccount"), 0);
}
