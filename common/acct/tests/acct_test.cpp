// changeAcctInfo on the caller's session and the formula function Acct on a
// headless workbook, over the balances of the Acct fixture set.
#include "common/acct/acctfunction.h"
#include "database/testing/acctset.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using common::AcctArgs;
using common::AcctResult;
using sheet::CellAddress;

namespace {

// Gives each test a server and a filled account set of its own, so a test may drop tables or
// change balances without touching the others. The filling runs over a separate connection, and
// session gets only its title and connection string, so it is still closed when a test begins.
// server is declared before session and therefore outlives it.
class AcctTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    common::DbSession session;
    void SetUp() override
    {
        session.title = QStringLiteral("Qz财务管理系统");
        session.connectionString = fixture::createAccountSet(server);
        db::Connection c;
        c.open(session.connectionString);
        fixture::fillAcctSet(c);
    }
    static CellAddress cell(int row, int column) { return CellAddress{0, row, column}; }
};

// Folds a result into one text, so a single comparison checks both kind and value: "1180" can only
// come from a figure, never from "none" or "error".
std::string figure(const AcctResult& r)
{
    switch (r.kind) {
    case AcctResult::Kind::Figure: return r.value.toString().toStdString();
    case AcctResult::Kind::NoFigure: return "none";
    case AcctResult::Kind::Error: return "error";
    }
    return {};
}

} // namespace

TEST_F(AcctTest, EvaluatorTellsFiguresNoFigureAndErrorsApart)
{
    ui::MessageHook hook;
    EXPECT_EQ(figure(common::changeAcctInfo(session, {"1002.01", "C", "", "", "", ""})), "1180");
    EXPECT_FALSE(session.isOpen()); // opened for the call, closed after it
    // The blanks around year and periods are deliberate: changeAcctInfo trims these three before
    // the call, so " 2008 " is passed as "2008".
    EXPECT_EQ(figure(common::changeAcctInfo(session, {"1002.01", "C", "RMB", " 2008 ", "1 ", " 3"})), "60");
    EXPECT_EQ(figure(common::changeAcctInfo(session, {"1002.01", "XX", "", "", "", ""})), "none");
    EXPECT_EQ(figure(common::changeAcctInfo(session, {"1002.01", "C", "EUR", "", "", ""})), "none");

    // An empty selector runs nothing: not even a connection is tried.
    common::DbSession broken;
    broken.title = session.title;
    broken.connectionString = session.connectionString + QStringLiteral("_gone");
    // The broken session proves the order of steps: had the connection been tried before the
    // selector was checked, the result would be "error" and a message would be waiting.
    EXPECT_EQ(figure(common::changeAcctInfo(broken, {"", "C", "", "", "", ""})), "none");
    EXPECT_TRUE(hook.messages().isEmpty());
    // A connection that cannot be opened: openDB's own message, once.
    const AcctResult failed = common::changeAcctInfo(broken, {"1001", "C", "", "", "", ""});
    EXPECT_EQ(figure(failed), "error");
    EXPECT_TRUE(failed.shown);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.messages()[0].icon, ui::Icon::Critical);

    // A database error comes back with its text.
    {
        // The table is dropped over a second connection that closes with this block, so session
        // itself stays closed until the next call opens it.
        db::Connection c;
        c.open(session.connectionString);
        c.execute("DROP TABLE tblSelfReportFieldKey");
    }
    // This time the session opens and the procedure call fails, so the text comes from the caught
    // DbError and shown stays false, which leaves the reporting to the caller.
    const AcctResult err = common::changeAcctInfo(session, {"1001", "C", "", "", "", ""});
    EXPECT_EQ(figure(err), "error");
    EXPECT_FALSE(err.error.isEmpty());
    EXPECT_FALSE(err.shown);
}

TEST_F(AcctTest, InsideAWriteTransactionTheCallUsesItsConnection)
{
    // Holds the session open for the whole test; the ScopedSession inside changeAcctInfo then
    // finds it open and must not close it.
    common::ScopedSession outer(session);
    ASSERT_TRUE(outer);
    sheet::Workbook book;
    common::addSelfFunction(book, session);
    {
        db::Transaction t(outer.conn());
        // The change is not committed: the stored balance is 100, so an answer of 250 shows that
        // the formula reads through this transaction's connection.
        outer.conn().execute("UPDATE tblAccountBal SET fBegBal = 250 WHERE fAccountId = 3001");
        ASSERT_EQ(book.setFormula(cell(1, 1), "=Acct(\"1001\",\"C\",\"\",0,0,0)"), "");
        EXPECT_EQ(book.text(cell(1, 1)), "250");
        // A refused call inside the transaction leaves it usable.
        ASSERT_EQ(book.setFormula(cell(1, 2), "=Acct(\"1122|无编码表|001\",\"C\",\"\",0,0,0)+1"), "");
        // No figure counts as 0, so the formula gives 0 + 1 = 1. A database error would have set
        // no result instead.
        EXPECT_EQ(book.text(cell(1, 2)), "1");
        // Runs the calls again after the refused one, which shows that the connection and its
        // transaction still work.
        book.recalculate();
        EXPECT_EQ(book.text(cell(1, 1)), "250");
        EXPECT_TRUE(session.isOpen());
        EXPECT_TRUE(outer.conn().inTransaction());
    } // rolled back
    EXPECT_TRUE(session.isOpen());
    // The rollback happens in the database, where the workbook cannot notice it, so the cell has
    // to be recalculated before it can go from 250 back to 100.
    book.recalculate();
    EXPECT_EQ(book.text(cell(1, 1)), "100");
}

TEST_F(AcctTest, SheetFunctionAnswersInsideFormulas)
{
    ui::MessageHook messages;
    sheet::Workbook book;
    QVector<QPair<CellAddress, std::string>> seen;
    // The hook runs inside the evaluation, so seen also records calls whose result never reaches a
    // cell, such as database errors.
    common::addSelfFunction(book, session, [&](const CellAddress& at, const AcctResult& r) {
        seen << qMakePair(at, figure(r));
    });
    // The arithmetic around the calls shows that Acct yields a real number: 1180 * 2 + 1 = 2361.
    // An account given as the bare number 1001 works too, because the selector is read as text.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=Acct(\"1002.01\",\"C\",\"\",0,0,0)", "1180"},
        {"=acct(\"1002.01\",\"C\",\"\",0,0,0)*2+1", "2361"},
        {"=ACCT(\"1002.01\",\"c\",\"RMB\",\"2008\",\"1\",\"3\")", "60"},   // quoted digits
        {"=Acct(\"1002.01\",\"C\",\"RMB\",2009,1,\"\")", "950"},           // "" is 0: the current period
        {"=Acct(1001,\"JF\",\"\",0,0,0)-Acct(\"1001\",\"DF\",\"\",0,0,0)", "10"},
        {"=Acct(\"1122|客户|001\",\"C\",\"\",0,0,0)", "600"},
        {"=Acct(\"1002.01\",\"XX\",\"\",0,0,0)+5", "5"},                   // no figure: 0
        {"=Acct(\"\",\"C\",\"\",0,0,0)", "0"},
        {"=Acct(\"2202\",\"Y\",\"\",0,0,0)/Acct(\"1001\",\"C\",\"\",0,0,0)", "10"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(book.setFormula(cell(1, 1), QString::fromUtf8(c.formula)), "") << c.formula;
        EXPECT_EQ(book.text(cell(1, 1)).toStdString(), c.shown) << c.formula;
    }
    // With no outer ScopedSession here, each call opens and closes the session for itself, and
    // nothing may stay open after the last one.
    EXPECT_FALSE(session.isOpen());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().first, cell(1, 1));
    EXPECT_EQ(seen.first().second, "1180");

    // A bad argument leaves the cell as it was, and calls nothing.
    seen.clear();
    // These fail in turn by a missing argument, an omitted one, an error value, a text that is no
    // number, a fraction, and a range where a single value is needed.
    for (const char* bad : {"=Acct(\"1001\",\"C\",\"\",0,0)", "=Acct(\"1001\",\"C\",\"\",0,,0)",
                            "=Acct(\"1001\",\"C\",\"\",1/0,0,0)", "=Acct(\"1001\",\"C\",\"\",\"x\",0,0)",
                            "=Acct(\"1001\",\"C\",\"\",2009.5,0,0)", "=Acct(B1:B2,\"C\",\"\",0,0,0)"}) {
        // Puts a known 7 in the cell before each bad formula, so that a kept value can be told
        // from a result of 0.
        ASSERT_EQ(book.setFormula(cell(2, 1), "=7"), "");
        ASSERT_EQ(book.setFormula(cell(2, 1), QString::fromUtf8(bad)), "") << bad;
        EXPECT_EQ(book.text(cell(2, 1)), "7") << bad;
    }
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());

    // A database error: the hook learns it, the cell keeps its value and
    // the error's text is shown.
    {
        db::Connection c;
        c.open(session.connectionString);
        c.execute("DROP TABLE tblSelfReportFieldKey");
    }
    ASSERT_EQ(book.setFormula(cell(3, 1), "=7"), "");
    ASSERT_EQ(book.setFormula(cell(3, 1), "=Acct(\"1001\",\"C\",\"\",0,0,0)"), "");
    EXPECT_EQ(book.text(cell(3, 1)), "7");
    // seen was empty after the bad arguments, so its one entry belongs to this call. The message
    // box appears because the session is closed again by then and no transaction can be open on
    // it.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].second, "error");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, session.title);
    EXPECT_EQ(messages.messages()[0].icon, ui::Icon::Critical);
}
