// Writing a transfer definition: new ids after the largest, lines with their
// item combinations, exact texts, updates that keep the last run, and an
// update of a definition deleted meanwhile; desktops saving at once.
#include "components/voucher/transfers/transferdefinition.h"
#include "components/voucher/transfers/tests/transferfixture.h"

#include <QMutex>
#include <thread>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

class TransferDefinitionSaveTest : public TransferTest {
protected:
    static TransferDefinitionToSave definition()
    {
        TransferDefinitionToSave d;
        d.name = "期末'结转";
        d.periods = "a,13";
        d.wordId = 2;
        TransferLineToSave out;
        out.entryId = 1;
        out.explanation = "结'转";
        out.accountId = kReceivable;
        out.currencyId = 1;
        out.dc = 1;
        out.type = "按公式转出";
        out.ratio = *Decimal::parse("12.5");
        out.amountFormula = "=Acct(\"1122\",\"JF\",\"\",0,0,0)'";
        out.items = {{1, kCustomerA}, {5, kSales}};
        TransferLineToSave same = out;
        same.entryId = 3;
        same.dc = -1;
        TransferLineToSave in;
        in.entryId = 4;
        in.accountId = kRevenue;
        in.type = "转入";
        in.ratio = 100;
        d.lines = {out, same, in};
        return d;
    }
};

} // namespace

TEST_F(TransferDefinitionSaveTest, NewIdsFollowTheLargestAndLinesKeepTheirRows)
{
    EXPECT_EQ(insertTransferDefinition(c, definition()), 1);
    define(2, {TLine()});
    define(7, {TLine()});
    const qint64 combinations = sql("SELECT COUNT(DISTINCT fDetailId) FROM tblItemDetailV").toLongLong();
    EXPECT_EQ(insertTransferDefinition(c, definition()), 8);
    // The two lines with the same items share the combination of the first save.
    EXPECT_EQ(sql("SELECT COUNT(DISTINCT fDetailId) FROM tblItemDetailV").toLongLong(), combinations);
    EXPECT_EQ(sql("SELECT fName || '|' || fPeriod || '|' || fKey FROM tblAutoVoucher WHERE fInterId = 8"), "期末'结转|a,13|2");
    EXPECT_EQ(sql("SELECT fExeDate FROM tblAutoVoucher WHERE fInterId = 8"), "NULL");
    const db::Recordset rs = c.query("SELECT fEntryId, fExp, fDC, fDetailId, fAmountFormula, fYBAmountFormula "
                                     "FROM tblAutoVoucherEntry WHERE fInterId = 8 ORDER BY fEntryId");
    ASSERT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.toInt(0, "fEntryId"), 1);
    EXPECT_EQ(rs.toInt(1, "fEntryId"), 3);
    EXPECT_EQ(rs.toInt(2, "fEntryId"), 4);
    EXPECT_EQ(rs.text(0, "fExp"), "结'转");
    EXPECT_EQ(rs.text(0, "fAmountFormula"), "=Acct(\"1122\",\"JF\",\"\",0,0,0)'");
    EXPECT_EQ(rs.text(0, "fYBAmountFormula"), "");
    EXPECT_EQ(rs.toInt(1, "fDC"), -1);
    EXPECT_NE(rs.toInt64(0, "fDetailId"), 0);
    EXPECT_EQ(rs.toInt64(0, "fDetailId"), rs.toInt64(1, "fDetailId"));
    EXPECT_EQ(rs.toInt64(2, "fDetailId"), 0);
    EXPECT_EQ(c.query("SELECT fbl FROM tblAutoVoucherEntry WHERE fInterId = 8 AND fEntryId = 1").toDecimal(0, "fbl"),
              *Decimal::parse("12.5"));
}

TEST_F(TransferDefinitionSaveTest, AnUpdateRewritesTheLinesAndKeepsTheLastRun)
{
    const qint32 id = insertTransferDefinition(c, definition());
    c.execute("UPDATE tblAutoVoucher SET fExeDate = ? WHERE fInterId = ?", {QDateTime(QDate(2009, 1, 31), QTime(9, 0)), id});
    TransferDefinitionToSave d = definition();
    d.name = "改名";
    d.lines.removeAt(1);
    d.lines[1].entryId = 2;
    ASSERT_TRUE(updateTransferDefinition(c, id, d));
    EXPECT_EQ(sql("SELECT fName FROM tblAutoVoucher WHERE fInterId = ?", {id}), "改名");
    EXPECT_NE(sql("SELECT fExeDate FROM tblAutoVoucher WHERE fInterId = ?", {id}), "NULL");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAutoVoucherEntry WHERE fInterId = ?", {id}), "2");
    EXPECT_EQ(sql("SELECT MAX(fEntryId) FROM tblAutoVoucherEntry WHERE fInterId = ?", {id}), "2");

    // Deleted meanwhile on another desktop: nothing written, no orphan lines.
    c.execute("DELETE FROM tblAutoVoucher WHERE fInterId = ?", {id});
    c.execute("DELETE FROM tblAutoVoucherEntry WHERE fInterId = ?", {id});
    EXPECT_FALSE(updateTransferDefinition(c, id, d));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAutoVoucherEntry"), "0");
    EXPECT_EQ(insertTransferDefinition(c, definition()), 1);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAutoVoucherEntry WHERE fInterId = 1"), "3");
}

TEST_F(TransferDefinitionSaveTest, AFailedSaveWritesNothing)
{
    TransferDefinitionToSave d = definition();
    d.lines[1].items = {{1, kCustomerA}, {1, kCustomerB}}; // a class given twice is refused
    EXPECT_THROW(insertTransferDefinition(c, d), db::DbError);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAutoVoucher"), "0");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAutoVoucherEntry"), "0");
    EXPECT_FALSE(c.inTransaction());
}

namespace {

class TransferDefinitionConcurrencyTest : public fixture::BackendTest {};

} // namespace

// Desktops saving new definitions at the same moment, each on its own
// connection: every definition gets its own id, and the ids run 1 to n.
TEST_P(TransferDefinitionConcurrencyTest, DesktopsSavingAtOnceGetDistinctIds)
{
    fixture::TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    {
        db::Connection c;
        c.open(cs);
        addVoucherFixtureRows(c);
    }
    constexpr int kWriters = 4;
    constexpr int kEach = 8;
    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            try {
                db::Connection conn;
                conn.open(cs);
                for (int i = 0; i < kEach; ++i) {
                    TransferDefinitionToSave d;
                    d.name = QStringLiteral("桌面%1-%2").arg(w).arg(i);
                    d.periods = "1";
                    d.wordId = 1;
                    TransferLineToSave l;
                    l.entryId = 1;
                    l.accountId = kReceivable;
                    l.currencyId = 1;
                    l.type = "转入";
                    l.ratio = 100;
                    l.items = {{1, (w + i) % 2 ? kCustomerA : kCustomerB}, {5, kSales}};
                    d.lines = {l};
                    insertTransferDefinition(conn, d);
                }
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    for (auto& t : writers)
        t.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    db::Connection c;
    c.open(cs);
    const int n = kWriters * kEach;
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucher"), QString::number(n));
    EXPECT_EQ(scalar(c, "SELECT COUNT(DISTINCT fInterId) FROM tblAutoVoucher"), QString::number(n));
    EXPECT_EQ(scalar(c, "SELECT MAX(fInterId) FROM tblAutoVoucher"), QString::number(n));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucherEntry"), QString::number(n));
    // Two item sets, one combination each.
    EXPECT_EQ(scalar(c, "SELECT COUNT(DISTINCT fDetailId) FROM tblAutoVoucherEntry"), "2");
}

QZ_ON_BOTH_BACKENDS(TransferDefinitionConcurrencyTest);
