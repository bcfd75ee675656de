// Multi-column ledger definitions: the store on a real account set (ids,
// names, entries, the page setup of kind 0, concurrent saves, a failed save).
#include "components/ledger-reports/multi-cols/columnsources.h"
#include "components/ledger-reports/multi-cols/multicols.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/db/connection.h"

#include <QMutex>
#include <gtest/gtest.h>
#include <thread>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// Works on the fixture's account set. The helpers flatten table rows into one string, so a single
// comparison checks content, order and row count together. They read by plain SQL and not through
// readMultiCols, so a check of what was written does not depend on the reader.
class MultiColsStoreTest : public LedgerSetTest {
protected:
    // With the defaults, def("x") is a definition of accounts under 1002 (id 3002) with class 0
    // and no columns. The class comes before the account, in the order of the struct's members.
    static MultiColsDefinition def(const QString& name, QVector<MultiColsColumn> columns = {}, qint64 classId = 0,
                                   qint64 account = kBank)
    {
        return MultiColsDefinition{name, classId, account, std::move(columns)};
    }
    // Code and name stay empty: what the tests compare in the entries table is the id and the
    // side.
    static MultiColsColumn col(qint64 id, const QString& side = kDebitSide) { return {id, side, {}, {}}; }

    // "id:name:type:account:class" of every definition, by id.
    QString heads()
    {
        // Without definitions the joined list is "", which is how the tests check that nothing was
        // stored.
        QStringList out;
        const db::Recordset rs = c.query("SELECT fInterId, fName, fTypeId, fAccountId, fItemClassId FROM tblMultiCols "
                                         "ORDER BY fInterId");
        for (int r = 0; r < rs.count(); ++r)
            out << QStringList{rs.text(r, "fInterId"), rs.text(r, "fName"), rs.text(r, "fTypeId"),
                               rs.text(r, "fAccountId"), rs.text(r, "fItemClassId")}
                       .join(':');
        return out.join('|');
    }
    // "entry:dc:item" of a definition, by entry.
    QString entries(qint32 id)
    {
        QStringList out;
        const db::Recordset rs =
            c.query("SELECT fEntryId, fDC, fItemId FROM tblMultiColsEntry WHERE fInterId = ? ORDER BY fEntryId", {id});
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fEntryId") + ":" + rs.text(r, "fDC") + ":" + rs.text(r, "fItemId");
        return out.join('|');
    }
    // The kind-0 page setup of an id: "left,right,top,bottom,orientation,paper"; "none" without a row.
    QString pageSetup(qint32 id, int kind = 0)
    {
        // Margins are rounded to whole numbers, so the expected strings need no decimals.
        const db::Recordset rs = c.query("SELECT ROUND(fLeft, 0) AS l, ROUND(fRight, 0) AS r, ROUND(fTop, 0) AS t, "
                                         "ROUND(fBottom, 0) AS b, fOrientation, fPaperSize FROM tblPrintInfo "
                                         "WHERE fKind = ? AND fTypeId = ?",
                                         {kind, id});
        // A missing row must differ from a stored setup; the failed save relies on it.
        if (rs.isEmpty())
            return "none";
        return QStringList{QString::number(rs.toInt(0, "l")), QString::number(rs.toInt(0, "r")),
                           QString::number(rs.toInt(0, "t")), QString::number(rs.toInt(0, "b")),
                           rs.text(0, "fOrientation"), rs.text(0, "fPaperSize")}
            .join(',');
    }
};

TEST_F(MultiColsStoreTest, NewDefinitionsTakeIdsFromTwoWithTheirPageSetup)
{
    EXPECT_EQ(heads(), "");
    EXPECT_EQ(insertMultiColsDefinition(c, def("空栏目")), std::optional<qint32>(2));
    // The entry number is the place in the list, and the side becomes 1 for debit or -1 for
    // credit: the second column is stored as "2:-1:3005".
    EXPECT_EQ(insertMultiColsDefinition(c, def("银行", {col(kBankAbc), col(kBankAbc, kCreditSide), col(kBankIcbc3)})),
              std::optional<qint32>(3));
    EXPECT_EQ(heads(), "2:空栏目:0:3002:0|3:银行:0:3002:0");
    // An empty column list: the definition and its page setup, no entries.
    EXPECT_EQ(entries(2), "");
    EXPECT_EQ(pageSetup(2), "500,500,1240,700,0,9");
    // One account twice: two entries, each its own column.
    EXPECT_EQ(entries(3), "1:1:3005|2:-1:3005|3:1:3004");
    EXPECT_EQ(pageSetup(3), "500,500,1240,700,0,9");
    // The print types' own page setups (kind 1) are left alone.
    EXPECT_EQ(pageSetup(2, 1), "500,500,1240,700,0,9");
    // Kind 1 also has a row for id 2, so only fKind separates it from the setup of definition 2.
    // The count still being 3 shows that saving added nothing under kind 1.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintInfo WHERE fKind = 1"), "3");

    // The largest id plus one, also after a gap.
    c.execute("DELETE FROM tblMultiCols WHERE fInterId = 2");
    // Definition 3 is still there, so the next id is 4 and the freed 2 is not given out again.
    EXPECT_EQ(insertMultiColsDefinition(c, def("第三")), std::optional<qint32>(4));
}

TEST_F(MultiColsStoreTest, NamesAreTrimmedAndUniqueWithoutRegardToCase)
{
    ASSERT_EQ(insertMultiColsDefinition(c, def(" 名 ")), std::optional<qint32>(2));
    ASSERT_EQ(insertMultiColsDefinition(c, def("Abc")), std::optional<qint32>(3));
    EXPECT_EQ(heads(), "2:名:0:3002:0|3:Abc:0:3002:0");
    // Each refused attempt carries a column, so a save that wrote entries before checking the name
    // would show in the entry count below.
    for (const char* again : {"名", "  名", "名\t", "abc", "ABC ", " aBc"})
        EXPECT_FALSE(insertMultiColsDefinition(c, def(again, {col(kCash)}))) << again;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiCols"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiColsEntry"), "0");
    // One setup for each of the two accepted definitions; the six refusals added none.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintInfo WHERE fKind = 0"), "2");

    // Quotes and wildcards are stored as typed.
    for (const QString name : {"甲'乙\"账", "a_%b", "x' OR '1'='1"}) {
        const auto id = insertMultiColsDefinition(c, def(name));
        ASSERT_TRUE(id) << name.toStdString();
        EXPECT_EQ(readMultiCols(c, *id)->name, name);
    }
    EXPECT_FALSE(insertMultiColsDefinition(c, def("A_%B")));
    // Read as a pattern, "a_%c" would match the stored "Abc" and be refused. It is accepted
    // because names are compared literally, apart from case and outer blanks.
    EXPECT_TRUE(insertMultiColsDefinition(c, def("a_%c")));
}

TEST_F(MultiColsStoreTest, AnUpdateRewritesTheDefinitionAndKeepsItsPageSetup)
{
    // Saved against the code order (C02 before C01), so that reading back in code order can be
    // told from reading in entry order.
    const qint32 first = *insertMultiColsDefinition(c, def("客户", {col(kCustomerB), col(kCustomerA)}, 1, kReceivable));
    const qint32 second = *insertMultiColsDefinition(c, def("银行"));
    EXPECT_EQ(heads(), "2:客户:1:3006:1|3:银行:0:3002:0");
    // Values unlike those a new definition gets, so an update that wrote the page setup afresh
    // would be noticed.
    c.execute("UPDATE tblPrintInfo SET fLeft = 100, fOrientation = 1, fPaperSize = '8' WHERE fKind = 0 AND fTypeId = 2");

    // Opened, the columns come in code order with their sides; a gone item first, with no code.
    c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (2, 3, -1, 999)");
    const auto stored = readMultiCols(c, first);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->typeId, 1);
    EXPECT_EQ(stored->accountCode, "1122");
    QStringList cols;
    // Id, side, code and name run together; for the gone item 999 the last two are empty, which
    // leaves "999贷".
    for (const MultiColsColumn& x : stored->columns)
        cols << QString::number(x.itemId) + x.side + x.code + x.name;
    EXPECT_EQ(cols, QStringList({"999贷", "41借C01甲公司", "42借C02乙公司"}));

    // Saved again as accounts: kind 0, renumbered in the list's order, page setup kept.
    MultiColsDefinition d = def(" 客户 ", stored->columns, 0, kReceivable);
    // The store does not match columns against the class: customers 41 and 42 and the gone 999 are
    // saved under class 0. Entry numbers now follow the order just read, so 999 becomes entry 1.
    EXPECT_TRUE(updateMultiColsDefinition(c, first, d));
    EXPECT_EQ(heads(), "2:客户:0:3006:0|3:银行:0:3002:0");
    EXPECT_EQ(entries(first), "1:-1:999|2:1:41|3:1:42");
    EXPECT_EQ(pageSetup(first), "100,500,1240,700,1,8");

    // Its own name (in another case) is accepted; another definition's refused, nothing written.
    d.name = "客户";
    d.columns = {col(kCash)};
    // The name check has to leave out the definition being saved, or no definition could be saved
    // again under its own name.
    EXPECT_TRUE(updateMultiColsDefinition(c, first, d));
    EXPECT_EQ(entries(first), "1:1:3001");
    d.name = " 银行";
    // Emptied on purpose: if the refused update had touched the entries, "1:1:3001" would be gone.
    d.columns = {};
    EXPECT_FALSE(updateMultiColsDefinition(c, first, d));
    EXPECT_EQ(heads(), "2:客户:0:3006:0|3:银行:0:3002:0");
    EXPECT_EQ(entries(first), "1:1:3001");
    EXPECT_TRUE(updateMultiColsDefinition(c, second, def("BANK")));
    // Differs from the stored name in case only. It is accepted as its own name, and the new
    // spelling replaces the old.
    EXPECT_TRUE(updateMultiColsDefinition(c, second, def("bank")));
    EXPECT_EQ(heads(), "2:客户:0:3006:0|3:bank:0:3002:0");

    EXPECT_FALSE(readMultiCols(c, 77));
}

TEST_F(MultiColsStoreTest, AFailedSaveLeavesNothing)
{
    // A stray entry under the next id makes the entries' insert fail.
    c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (2, 1, 1, 1)");
    // The next id comes from tblMultiCols, which is empty, so it is 2 and entry (2, 1) is already
    // taken. The definition and its page setup must vanish along with the failed entry.
    EXPECT_THROW(insertMultiColsDefinition(c, def("坏", {col(kCash)})), db::DbError);
    EXPECT_EQ(heads(), "");
    EXPECT_EQ(pageSetup(2), "none");
    EXPECT_EQ(entries(2), "1:1:1");

    c.execute("DELETE FROM tblMultiColsEntry");
    // The same connection saves normally after the failure, and the id is 2 again because the
    // failed save used none up.
    const qint32 id = *insertMultiColsDefinition(c, def("好", {col(kCash), col(kBankAbc)}));
    // Item 1 under definition 3 is what the update below collides with once items must be unique.
    // The items present (3001, 3005, 1) differ, so the index can be created.
    c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (3, 1, 1, 1)");
    // An update that fails halfway keeps the definition as it was.
    c.execute("CREATE UNIQUE INDEX ux_test_block ON tblMultiColsEntry (fItemId)");
    // Both the new name and the replaced entries must be undone, so the old name and both old
    // entries are expected afterwards.
    EXPECT_THROW(updateMultiColsDefinition(c, id, def("改", {col(1)})), db::DbError);
    EXPECT_EQ(heads(), "2:好:0:3002:0");
    EXPECT_EQ(entries(id), "1:1:3001|2:1:3005");
}

// Four writers each save 6 names of their own and 6 shared ones, 48 attempts in all. The 24 own
// names succeed; each shared name succeeds for one writer and is refused for the other three. That
// makes 30 definitions and 18 refusals.
TEST_F(MultiColsStoreTest, ConcurrentSavesNeverShareAnIdOrAName)
{
    constexpr int kWriters = 4;
    constexpr int kEach = 6;
    // Guards errors, ids and refused. It is taken only after an insert has returned, so the saves
    // themselves can overlap.
    QMutex mutex;
    QStringList errors;
    QVector<qint32> ids;
    int refused = 0;
    std::vector<std::thread> writers;
    // w is captured by value because the loop goes on changing it while the threads run. The rest
    // is captured by reference and outlives the threads, which are joined below.
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // An exception leaving a thread function would end the whole program, so it is kept as
            // text and reported after the join.
            try {
                // A connection for each thread, as separate desktops would have; the fixture's own
                // c is not shared.
                db::Connection conn;
                conn.open(cs);
                for (int i = 0; i < kEach; ++i)
                    // One name of its own and one that every desktop saves (in its own letter case).
                    for (const QString& name : {QString("账%1-%2").arg(w).arg(i),
                                                (w % 2 ? QString("shared%1") : QString("SHARED%1")).arg(i)}) {
                        const auto id = insertMultiColsDefinition(conn, def(name, {col(kCash), col(kBankAbc)}));
                        QMutexLocker lock(&mutex);
                        if (id)
                            ids << *id;
                        else
                            ++refused;
                    }
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    // The results are read without the mutex from here on, which is only right once every writer
    // has finished.
    for (auto& t : writers)
        t.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(refused, (kWriters - 1) * kEach);
    EXPECT_EQ(ids.size(), kWriters * kEach + kEach);
    // adjacent_find compares neighbours only, so duplicates show up only in sorted ids.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.front(), 2);
    // With 30 different ids starting at 2, a last id of 31 means no gaps: refused saves use up no
    // number.
    EXPECT_EQ(ids.back(), 1 + ids.size());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiColsEntry"), QString::number(2 * ids.size()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintInfo WHERE fKind = 0"), QString::number(ids.size()));
}

TEST_F(MultiColsStoreTest, ColumnSources)
{
    c.execute("UPDATE tblAccount SET fDetailId = 1 WHERE fItemId = ?", {kReceivable});
    // The detail rows are keyed by the account's own id (3006), while fDetailId in tblAccount was
    // just set to 1. Class 5 goes in before class 1 to show that the choices come back in class
    // order.
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 5), (?, 1)",
              {kReceivable, kReceivable});
    // Codes with wildcards are no patterns.
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fDC, fFullName, "
              "fCurrencyId, fDetailId) VALUES (3100, '1_0', 'x', 1, 0, 0, 1, 'x', 0, 0), "
              "(3101, '1_0.1', 'y', 2, 1, 3100, 1, 'x_y', 0, 0), (3102, '1a0.1', 'z', 2, 1, 0, 1, 'z', 0, 0)");

    // Gives the account id, with "+" when the account has classes, or "none" when the code is not
    // accepted.
    auto code = [&](const QString& number) {
        const auto a = findMainAccount(c, number);
        return a ? QString::number(a->id) + (a->hasClasses ? "+" : "") : QString("none");
    };
    EXPECT_EQ(code("1002"), "3002");
    // Accepted although it lies below 1002, because it has 1002.01.03 under it.
    EXPECT_EQ(code("1002.01"), "3003");
    EXPECT_EQ(code("1122"), "3006+");
    EXPECT_EQ(code("1001"), "none"); // a leaf without classes
    EXPECT_EQ(code("9999"), "none");

    QStringList classes;
    for (const ItemClassChoice& k : accountItemClasses(c, kReceivable))
        classes << QString::number(k.classId) + k.name;
    EXPECT_EQ(classes, QStringList({"1客户", "5部门"}));
    EXPECT_TRUE(classAttached(c, kReceivable, 5));
    EXPECT_FALSE(classAttached(c, kReceivable, 2));

    auto list = [](const QVector<MultiColsColumn>& cols) {
        QStringList out;
        for (const MultiColsColumn& x : cols)
            out << x.code + x.side + x.name;
        return out.join('|');
    };
    // The account itself is left out, and deeper levels are listed as well as direct children.
    EXPECT_EQ(list(accountsBelow(c, "1002")), "1002.01借工行|1002.01.03借工行三分户|1002.02借农行");
    EXPECT_EQ(list(accountsBelow(c, "1002.01")), "1002.01.03借工行三分户");
    // As a pattern, "1_0" would also take in 1a0.1, which was inserted above for this check.
    EXPECT_EQ(list(accountsBelow(c, "1_0")), "1_0.1借y");
    EXPECT_EQ(list(classItems(c, 1)), "C01借甲公司|C02借乙公司");
    EXPECT_EQ(list(classItems(c, 2)), "");
}

} // namespace
