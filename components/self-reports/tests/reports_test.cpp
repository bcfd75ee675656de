// Report storage (load, insert, update, the save command) and the formula
// functions Acct and REF_F of the report workbooks, on a real account set.
#include "common/usersettings.h"
#include "components/self-reports/reportstore.h"
#include "components/self-reports/selffunctions.h"
#include "database/testing/acctset.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::selfreports;
using sheet::CellAddress;
using sheet::CellValue;

namespace {

constexpr char kTitle[] = "Qz财务管理系统";

// Pages count from 0 while rows and columns count from 1, so cell A1 of the first tab is at(0, 1,
// 1). REF_F counts its tabs from 1: "B3" on tab "1" is at(0, 3, 2).
CellAddress at(int page, int row, int column)
{
    return CellAddress{page, row, column};
}

// googletest builds a new fixture object per test, so the tests start from their own account set
// and share no rows. The server is declared before the connection and is therefore destroyed after
// it. The checks read through conn_, apart from the session in the state under test, so they see
// what was really written to the account set.
class ReportsTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    ReportState state;
    void SetUp() override
    {
        state.session.title = QString::fromUtf8(kTitle);
        state.session.connectionString = fixture::createAccountSet(server);
        state.loginUserId = QStringLiteral("1");
        conn_.open(state.session.connectionString);
    }
    db::Connection& conn() { return conn_; }
    QString one(const QString& sql, const QVariantList& params = {})
    {
        const db::Recordset rs = conn_.query(sql, params);
        return rs.isEmpty() ? QStringLiteral("<none>") : db::Recordset::toText(rs.value(0, 0));
    }
    // A fresh state for a report editor opened on a stored report.
    ReportState editorOn(qint64 id)
    {
        ReportState s;
        s.session.title = state.session.title;
        s.session.connectionString = state.session.connectionString;
        s.loginUserId = state.loginUserId;
        s.reportId = id;
        // Nothing checks here that the row exists. A test may pass an id without a row to play a
        // vanished report, and one that wants a first save has to reset this flag itself.
        s.reportStored = true;
        return s;
    }
    // Stores a report holding the workbook under the name; answers its id.
    qint64 store(const QString& name, const sheet::Workbook& book)
    {
        ReportState s = editorOn(0);
        // Sends the save down the insert path, which puts the new id into s.reportId.
        s.reportStored = false;
        ui::MessageHook quiet;
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that answers an id. After a failed save the test therefore goes on with
        // whatever id the state holds.
        EXPECT_EQ(saveReport(s, name, book), SaveOutcome::Saved);
        return s.reportId;
    }

private:
    db::Connection conn_;
};

} // namespace

TEST_F(ReportsTest, SaveCommandInsertsThenUpdatesWithTheRightRow)
{
    ui::MessageHook hook;
    sheet::Workbook book;
    book.setValue(at(0, 1, 1), CellValue::text(QStringLiteral("资产负债表")));

    // Run mode refuses before the name is looked at; blanks only are no name.
    state.runMode = true;
    // The name is empty as well, so getting RunMode and not EmptyName proves the order of the two
    // checks.
    EXPECT_EQ(saveReport(state, QString(), book), SaveOutcome::RunMode);
    EXPECT_EQ(hook.lastText(), QStringLiteral("请在报表编辑状态下进行保存,保存不成功!"));
    state.runMode = false;
    EXPECT_EQ(saveReport(state, QStringLiteral("   "), book), SaveOutcome::EmptyName);
    EXPECT_EQ(hook.lastText(), QStringLiteral("报表名称不能为空！"));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "0");

    // First save in an empty table: id 1, RSelf1, after the tree's largest id.
    const QString treeMax = one("SELECT MAX(fItemId) FROM tblSystemPrivillenge");
    // Two leading blanks and one trailing. The report row keeps them, while the right's name in
    // the tree is stored trimmed.
    const QString name = QStringLiteral("  利润表 ");
    ASSERT_EQ(saveReport(state, name, book), SaveOutcome::Saved);
    EXPECT_EQ(hook.lastText(), QStringLiteral("报表保存成功!"));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(state.reportId, 1);
    EXPECT_TRUE(state.reportStored);
    EXPECT_EQ(one("SELECT fName FROM tblCWSelfReport WHERE noid = 1"), name);
    EXPECT_EQ(one("SELECT fIsShow FROM tblCWSelfReport WHERE noid = 1"), "1");
    EXPECT_EQ(one("SELECT fBillerId FROM tblCWSelfReport WHERE noid = 1"), "1");
    // An insert leaves the page setup NULL. The update further down turns these NULLs into
    // explicit values.
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport WHERE fTop IS NULL AND fDirection IS NULL AND fHeader IS NULL"),
              "1");
    EXPECT_EQ(one("SELECT fName FROM tblSystemPrivillenge WHERE fNumber = 'RSelf1'"), QStringLiteral("利润表"));
    EXPECT_EQ(one("SELECT fItemId FROM tblSystemPrivillenge WHERE fNumber = 'RSelf1'"),
              QString::number(treeMax.toLongLong() + 10));
    // Joins two columns into one text so that a single query checks both: a detail entry under
    // parent 521.
    EXPECT_EQ(one("SELECT fIsDetail || '/' || fParentId FROM tblSystemPrivillenge WHERE fNumber = 'RSelf1'"), "1/521");

    // The second save updates the same row; renaming keeps the right's name.
    book.setValue(at(0, 2, 1), CellValue::number(Decimal(5)));
    // Reuses the state of the first save, which now carries reportId 1 and reportStored. That is
    // what makes this an update and not a second insert.
    ASSERT_EQ(saveReport(state, QStringLiteral("利润表（新）"), book), SaveOutcome::Saved);
    EXPECT_EQ(hook.lastText(), QStringLiteral("报表修改成功!"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "1");
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblSystemPrivillenge WHERE fNumber LIKE 'RSelf%'"), "1");
    EXPECT_EQ(one("SELECT fName FROM tblCWSelfReport WHERE noid = 1"), QStringLiteral("利润表（新）"));
    EXPECT_EQ(one("SELECT fName FROM tblSystemPrivillenge WHERE fNumber = 'RSelf1'"), QStringLiteral("利润表"));
    // NULL setup is written back explicitly by an update.
    EXPECT_EQ(one("SELECT fDirection FROM tblCWSelfReport WHERE noid = 1"), "1");
    EXPECT_EQ(Decimal::fromVariant(conn().query("SELECT fLeft FROM tblCWSelfReport").value(0, 0)).toString(), "0.6");
    // COALESCE would show a NULL as the word NULL. A bare "|" therefore proves that header and
    // footer are now empty strings, which the insert had left NULL.
    EXPECT_EQ(one("SELECT COALESCE(fHeader, 'NULL') || '|' || COALESCE(fFooter, 'NULL') FROM tblCWSelfReport"), "|");

    // Ids follow the largest: a gap in the tree gives +10 of the largest.
    conn().execute("INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) "
                   "VALUES (530000, 'X1', 'x', 1, 0)");
    conn().execute("INSERT INTO tblCWSelfReport (noid, fName) VALUES (9, 'old')");
    ReportState fresh = editorOn(0);
    fresh.reportStored = false;
    ASSERT_EQ(saveReport(fresh, QStringLiteral("全角　"), book), SaveOutcome::Saved); // a full-width blank is a name
    EXPECT_EQ(fresh.reportId, 10);
    EXPECT_EQ(one("SELECT fItemId FROM tblSystemPrivillenge WHERE fNumber = 'RSelf10'"), "530010");
    // Trimming the right's name takes off ordinary blanks but leaves the full-width one, so both
    // tables hold the same text here.
    EXPECT_EQ(one("SELECT fName FROM tblSystemPrivillenge WHERE fNumber = 'RSelf10'"), QStringLiteral("全角　"));
}

// The report's name holds what its column holds: one character more is
// refused by the store with the field named, and neither the report nor its
// right stays; a name of exactly the length is stored whole in both.
TEST_F(ReportsTest, ANameBeyondItsColumnIsRefusedAndNothingStays)
{
    ui::MessageHook hook;
    sheet::Workbook book;
    // The character is one UTF-16 unit but three bytes in UTF-8. A limit counted in bytes would
    // refuse this name of 100 characters, so the test also pins down that characters are counted.
    const QString hundred(kReportNameLength, QChar(0x8868)); // 表
    EXPECT_EQ(saveReport(state, hundred + QStringLiteral("多"), book), SaveOutcome::Failed);
    EXPECT_TRUE(hook.lastText().contains("tblCWSelfReport 的字段 fName 最多只能保存 100 个字符")) << hook.lastText().toStdString();
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblSystemPrivillenge WHERE fNumber LIKE 'RSelf%'"), "0");
    // The flag must stay false after a refusal. Otherwise the next save with this state would try
    // to update a row that was never stored.
    EXPECT_FALSE(state.reportStored);

    // The same state is used again after the refusal, which shows that a failed first save can
    // simply be repeated with a shorter name.
    ASSERT_EQ(saveReport(state, hundred, book), SaveOutcome::Saved);
    EXPECT_EQ(one("SELECT fName FROM tblCWSelfReport"), hundred);
    EXPECT_EQ(one("SELECT fName FROM tblSystemPrivillenge WHERE fNumber LIKE 'RSelf%'"), hundred);
}

// With no rows there is no largest id to follow. Both counters then start from zero: the report
// gets 0 + 1 = 1 and the right 0 + 10 = 10.
TEST_F(ReportsTest, EmptyTreeGivesTen)
{
    conn().execute("DELETE FROM tblSystemPrivillenge");
    const qint64 id = store(QStringLiteral("r"), sheet::Workbook());
    EXPECT_EQ(id, 1);
    EXPECT_EQ(one("SELECT fItemId FROM tblSystemPrivillenge WHERE fNumber = 'RSelf1'"), "10");
}

TEST_F(ReportsTest, LoadFillsSheetPageSetupAndPlaceholders)
{
    sheet::Workbook book;
    book.setPageCount(2);
    book.setValue(at(1, 3, 2), CellValue::number(Decimal(42)));
    book.setFormula(at(0, 1, 1), QStringLiteral("=1+1"));
    const qint64 id = store(QStringLiteral("表一"), book);

    // The values behind the header placeholders: &enddate prints Value1 and &COMP prints Value2.
    // Value3 is left empty, and &Operator prints as nothing.
    common::setUserValue("QzCW", "ParamValue", "Value1", QStringLiteral("2009-02-28"));
    common::setUserValue("QzCW", "ParamValue", "Value2", QStringLiteral("甲公司"));
    common::setUserValue("QzCW", "ParamValue", "Value3", QString());
    // A date different from Value1, so that taking the wrong one for &enddate would show in the
    // second case.
    common::setUserValue("QzCW", "ParamValue", "Value4", QStringLiteral("2009-03-01"));

    // Margins are stored as decimals and loaded times 1440: 0.25 gives 360 and 0.6 gives 864. NULL
    // loads as 864, the same as 0.6, but a stored 0 stays 0. Direction 1 or NULL is portrait; 0
    // and 2 are not. In the second case the leading &C must survive although &COMP begins with the
    // same characters.
    const struct {
        const char* setup; // SET clause
        int top, left;
        bool portrait;
        const char* header;
        const char* printed;
    } cases[] = {
        {"fTop = NULL, fLeft = NULL, fDirection = NULL, fHeader = NULL", 864, 864, true, "", ""},
        {"fTop = 1, fLeft = 0, fDirection = 0, fHeader = '&C&enddate &COMP'", 1440, 0, false, "&C&enddate &COMP",
         "&C2009-02-28 甲公司"},
        {"fTop = 0.25, fLeft = 0.6, fDirection = 1, fHeader = '制表 &Operator'", 360, 864, true, "制表 &Operator",
         "制表 "},
        {"fTop = 0.6, fLeft = 0.6, fDirection = 2, fHeader = '无占位'", 864, 864, false, "无占位", "无占位"},
    };
    for (const auto& c : cases) {
        conn().execute(QStringLiteral("UPDATE tblCWSelfReport SET %1 WHERE noid = ?").arg(QString::fromUtf8(c.setup)),
                       {id});
        // A new state per case, so no header or setup carries over from the case before.
        ReportState s = editorOn(id);
        sheet::Workbook loaded;
        QString name;
        ASSERT_EQ(loadReport(s, loaded, name), LoadOutcome::Loaded) << c.setup;
        EXPECT_EQ(name, QStringLiteral("表一"));
        EXPECT_EQ(loaded.pageCount(), 2);
        EXPECT_EQ(loaded.text(at(1, 3, 2)), QStringLiteral("42"));
        EXPECT_EQ(loaded.formula(at(0, 1, 1)), QStringLiteral("=1+1"));
        const sheet::PrintSettings& p = loaded.printSettings();
        EXPECT_EQ(p.marginTop, c.top) << c.setup;
        EXPECT_EQ(p.marginLeft, c.left) << c.setup;
        // No case sets fBottom, so it is still NULL from the insert and loads as the default.
        EXPECT_EQ(p.marginBottom, 864);
        EXPECT_EQ(p.portrait, c.portrait) << c.setup;
        EXPECT_EQ(s.headerText, QString::fromUtf8(c.header));
        // The loaded header keeps its placeholders and printedHeader() fills them in. Were they
        // replaced on loading, the header text would freeze at the values of that day.
        EXPECT_EQ(p.header, QString::fromUtf8(c.header));
        EXPECT_EQ(p.printedHeader(), QString::fromUtf8(c.printed));
    }

    // An update keeps the page setup as it stands in the row.
    ReportState s = editorOn(id);
    ui::MessageHook quiet;
    conn().execute("UPDATE tblCWSelfReport SET fRight = 1.5, fFooter = 'f' WHERE noid = ?", {id});
    ASSERT_EQ(saveReport(s, QStringLiteral("表一"), book), SaveOutcome::Saved);
    EXPECT_EQ(one("SELECT fDirection || '|' || fFooter FROM tblCWSelfReport"), "2|f");
    EXPECT_EQ(Decimal::fromVariant(conn().query("SELECT fRight FROM tblCWSelfReport").value(0, 0)).toString(), "1.5");
}

TEST_F(ReportsTest, FailuresWriteNothingAndAnUnreadableSheetCannotBeSaved)
{
    sheet::Workbook book;
    book.setValue(at(0, 1, 1), CellValue::text(QStringLiteral("内容")));
    const qint64 id = store(QStringLiteral("表"), book);
    // Kept so that the readable sheet can be put back after the damage done below.
    const QByteArray stored = conn().query("SELECT fFileContent FROM tblCWSelfReport").toBytes(0, "fFileContent");

    // A missing row: warning, false, the sheet untouched.
    {
        ui::MessageHook hook;
        ReportState s = editorOn(id + 5);
        sheet::Workbook target;
        target.setValue(at(0, 2, 2), CellValue::text(QStringLiteral("留")));
        QString name = QStringLiteral("原名");
        // The target already holds a cell, and it must still be there afterwards: a failed load
        // may not clear the workbook it was given.
        EXPECT_EQ(loadReport(s, target, name), LoadOutcome::Failed);
        EXPECT_EQ(target.text(at(0, 2, 2)), QStringLiteral("留"));
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        // The state claims a stored report whose row does not exist. The save must fail and not
        // fall back to inserting, hence the count that stays at 1.
        EXPECT_EQ(saveReport(s, QStringLiteral("x"), book), SaveOutcome::Failed);
        EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "1");
    }

    // A damaged sheet: told apart; the save warns and writes nothing.
    conn().execute("UPDATE tblCWSelfReport SET fFileContent = ? WHERE noid = ?",
                   {QByteArray("damaged bytes"), id});
    {
        ui::MessageHook hook;
        ReportState s = editorOn(id);
        sheet::Workbook target;
        QString name;
        EXPECT_EQ(loadReport(s, target, name), LoadOutcome::SheetUnreadable);
        EXPECT_EQ(name, QStringLiteral("表"));
        EXPECT_EQ(hook.messages().size(), 1);
        // Continues with the state and the workbook of the failed load. The target holds none of
        // the stored content, so writing it would replace bytes that might still be recovered with
        // an empty sheet.
        EXPECT_EQ(saveReport(s, name, target), SaveOutcome::SheetUnreadable);
        EXPECT_EQ(hook.lastText(), QStringLiteral("报表内容读取失败,不能保存!"));
        EXPECT_EQ(conn().query("SELECT fFileContent FROM tblCWSelfReport").toBytes(0, "fFileContent"),
                  QByteArray("damaged bytes"));
    }
    conn().execute("UPDATE tblCWSelfReport SET fFileContent = ? WHERE noid = ?", {stored, id});

    // A failed update (the insert refused after the delete) leaves the old row.
    conn().execute("DROP TABLE tblCWSelfReport");
    conn().execute(conn().backend().ddl("CREATE TABLE tblCWSelfReport (noid INTEGER NOT NULL, fName VARCHAR(100), fDate TIMESTAMP, "
                   "fIsShow INTEGER, fBillerId INTEGER, fFileContent BLOB, fTop NUMERIC(18,6), fBottom NUMERIC(18,6), "
                   "fLeft NUMERIC(18,6), fRight NUMERIC(18,6), fDirection INTEGER, fHeader VARCHAR(4000), "
                   "fFooter VARCHAR(4), CHECK (fFooter IS NULL OR fFooter <> ''))"));
    conn().execute("INSERT INTO tblCWSelfReport (noid, fName, fFileContent) VALUES (?, ?, ?)",
                   {id, QStringLiteral("旧"), stored});
    ui::MessageHook hook;
    ReportState s = editorOn(id);
    EXPECT_EQ(saveReport(s, QStringLiteral("新"), book), SaveOutcome::Failed);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    // The old name proves that the delete was rolled back. The count alone could not tell the old
    // row from a new one.
    EXPECT_EQ(one("SELECT fName FROM tblCWSelfReport"), QStringLiteral("旧"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "1");
}

// Two threads insert five reports each, so their reading of the largest id and their inserting can
// overlap. If two inserts took the same id, a distinct count would fall below 10, or the second
// insert would fail and lower the row count.
TEST_F(ReportsTest, TwoFirstSavesAtOnceGetDistinctIds)
{
    QVector<qint64> ids(2);
    QVector<QThread*> threads;
    for (int i = 0; i < 2; ++i)
        threads << QThread::create([&, i] {
            ReportState s = editorOn(0);
            s.reportStored = false;
            sheet::Workbook b;
            // Calls insertReport directly, so every round adds a new report although the state is
            // the same. A refused insert is not reported here; it shows as a count below 10 at the
            // end.
            for (int k = 0; k < 5; ++k)
                if (insertReport(s, QStringLiteral("并发%1").arg(i), b))
                    ids[i] = s.reportId;
        });
    ui::MessageHook quiet;
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        // Both threads must have ended before the counts are taken, and a QThread must not be
        // deleted while it still runs. QThread::create leaves the deleting to the caller.
        t->wait();
        delete t;
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "10");
    EXPECT_EQ(one("SELECT COUNT(DISTINCT noid) FROM tblCWSelfReport"), "10");
    EXPECT_EQ(one("SELECT COUNT(DISTINCT fItemId) FROM tblSystemPrivillenge WHERE fNumber LIKE 'RSelf%'"), "10");
}

// The digits of a name, wherever they stand, form the row, and the letters form the column with A
// as 1 and Z as 26. AA is 26 + 1 = 27 and ZZ is 26 * 26 + 26 = 702. B1C2 is collected into row 12
// and BC, 2 * 26 + 3 = 55.
TEST(RefFCell, NamesSplitIntoDigitsAndLetters)
{
    // Names without a usable column fall back to column 1: three letters (ABC1), none (1), or a
    // letter outside A to Z (é5). Without a usable row there is no cell: no digits, row 0, or a
    // number too large for an int.
    const struct {
        const char* name;
        int row, column; // 0: no cell
    } cases[] = {
        {"b3", 3, 2}, {"B3", 3, 2}, {"3B", 3, 2}, {"AA10", 10, 27}, {"az1", 1, 52}, {"ZZ2", 2, 702},
        {"ABC1", 1, 1}, {"B", 0, 0}, {"", 0, 0}, {"1", 1, 1}, {"B1C2", 12, 55}, {"é5", 5, 1},
        {"A0", 0, 0}, {"A99999999999", 0, 0},
    };
    for (const auto& c : cases) {
        const auto cell = refFCell(QString::fromUtf8(c.name));
        if (c.row == 0) {
            EXPECT_FALSE(cell.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(cell.has_value()) << c.name;
        EXPECT_EQ(cell->row, c.row) << c.name;
        EXPECT_EQ(cell->column, c.column) << c.name;
    }
}

class ReportFunctionsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        // Has to come first, since it creates the account set and opens the connection that the
        // filling uses.
        ReportsTest::SetUp();
        fixture::fillAcctSet(conn());
    }
};

TEST_F(ReportFunctionsTest, AcctInTheEditorWorkbook)
{
    ui::MessageHook hook;
    sheet::Workbook book;
    // Must precede the formulas, which need the functions registered. They look at the state when
    // a cell is evaluated, not at registration: setting formulasShown below takes effect without
    // registering again.
    addSelfFunction(state, book);
    sheet::CellFormat text;
    text.type = sheet::celltype::Text;
    text.decimals = 4;
    book.setFormat(at(0, 1, 1), text);
    // The arguments are account, kind of figure, currency, year, first and last period; "0" stands
    // for the current year or period. Function name and kind ignore case. An unknown kind, a
    // currency without figures or an empty account gives zero, not an error.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=Acct(\"1002.01\",\"C\",\"\",\"0\",\"0\",\"0\")", "1180.0000"}, // current year and period: 2009/2
        {"=acct(\"1002.01\",\"c\",\"RMB\",\"0\",\"1\",\"1\")", "450.0000"}, // year 0, period 1 of 2009
        {"=Acct(\"1002.01\",\"JF\",\"\",\"0\",\"1\",\"2\")", "178.0000"},
        {"=Acct(\"1002.01\",\"C\",\"RMB\",\"2008\",\"1\",\"3\")", "60.0000"},
        {"=Acct(\"1001\",\"NOSUCH\",\"\",\"0\",\"0\",\"0\")", "0.0000"},
        {"=Acct(\"1001\",\"C\",\"EUR\",\"0\",\"0\",\"0\")", "0.0000"},
        {"=Acct(\"\",\"C\",\"\",\"0\",\"0\",\"0\")", "0.0000"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(book.setFormula(at(0, 1, 1), QString::fromUtf8(c.formula)), "") << c.formula;
        EXPECT_EQ(book.displayText(at(0, 1, 1)).toStdString(), c.shown) << c.formula;
    }
    // The text cell became a number cell, its decimals kept.
    EXPECT_EQ(book.format(at(0, 1, 1)).type, sheet::celltype::Number);
    EXPECT_EQ(book.format(at(0, 1, 1)).numberDisplay, 2);
    EXPECT_EQ(book.format(at(0, 1, 1)).decimals, 4);
    EXPECT_TRUE(hook.messages().isEmpty());

    // While formulas are shown nothing is evaluated, also by a recalculation.
    ASSERT_EQ(book.setFormula(at(0, 2, 1), QStringLiteral("=Acct(\"1001\",\"C\",\"\",\"0\",\"0\",\"0\")")), "");
    EXPECT_EQ(book.text(at(0, 2, 1)), QStringLiteral("100"));
    // The old text is put in first so that a skipped evaluation can be told from one that gave an
    // empty result.
    book.setValue(at(0, 3, 1), CellValue::text(QStringLiteral("old")));
    state.formulasShown = true;
    ASSERT_EQ(book.setFormula(at(0, 3, 1), QStringLiteral("=Acct(\"1001\",\"C\",\"\",\"0\",\"0\",\"0\")")), "");
    EXPECT_EQ(book.text(at(0, 3, 1)), QStringLiteral("old"));
    recalculateReport(state, book);
    EXPECT_EQ(book.text(at(0, 3, 1)), QStringLiteral("old"));
    state.formulasShown = false;
    // Clearing the flag evaluates nothing by itself; the skipped cell gets its figure from this
    // recalculation.
    recalculateReport(state, book);
    EXPECT_EQ(book.text(at(0, 3, 1)), QStringLiteral("100"));
    // The evaluations above leave the session of the state closed.
    EXPECT_FALSE(state.session.isOpen());
}

TEST_F(ReportFunctionsTest, RefFReadsTheStoredReport)
{
    ui::MessageHook hook;
    // The referenced report: two pages, the second active, an Acct cell and
    // a REF_F cell of its own.
    sheet::Workbook source;
    source.setPageCount(2);
    source.setValue(at(0, 3, 2), CellValue::number(Decimal(3)));
    source.setValue(at(0, 10, 27), CellValue::text(QStringLiteral("AA10")));
    source.setValue(at(0, 1, 1), CellValue::text(QStringLiteral("A1")));
    // The same cell as B3 of the first page but with other content, so a result shows which tab
    // was read.
    source.setValue(at(1, 3, 2), CellValue::text(QStringLiteral("第二页")));
    source.setFormula(at(0, 5, 1), QStringLiteral("=Acct(\"1001\",\"C\",\"\",\"0\",\"0\",\"0\")"));
    // The value goes in before the formula, with automatic calculation off in between. Otherwise
    // entering the formula could replace the text that stands for the last shown result.
    source.setValue(at(0, 6, 1), CellValue::text(QStringLiteral("保存值")));
    source.setAutoCalc(false); // the value is kept as the editor last showed it
    source.setFormula(at(0, 6, 1), QStringLiteral("=REF_F(\"源表\",\"B3\",\"1\")"));
    source.setActivePage(1);
    const qint64 id = store(QStringLiteral("源表"), source);
    store(QStringLiteral("源表"), sheet::Workbook()); // a later report of the same name is not read

    sheet::Workbook book;
    addSelfFunction(state, book);
    // The cell names follow the rules of refFCell, so ABC1 reads A1 and B reads nothing. A missing
    // tab, cell or report gives an empty result without a message. A number stays a number, which
    // lets the last case add 1 to 3.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=REF_F(\"源表\",\"b3\",\"1\")", "3"},
        {"=REF_F(\"源表\",\"3B\",\"1\")", "3"},
        {"=ref_f(\"源表\",\"AA10\",\"1\")", "AA10"},
        {"=REF_F(\"源表\",\"ABC1\",\"1\")", "A1"},
        {"=REF_F(\"源表\",\"B\",\"1\")", ""},
        {"=REF_F(\"源表\",\"B3\",\"2\")", "第二页"},
        {"=REF_F(\"源表\",\"B3\",\"\")", "第二页"}, // the stored active page
        {"=REF_F(\"源表\",\"B3\",\"3\")", ""},      // no such tab
        {"=REF_F(\"源表\",\"A5\",\"1\")", "100"}, // recalculated with Acct: the figure comes as a number
        {"=REF_F(\"源表\",\"A6\",\"1\")", "保存值"}, // no REF_F in the hidden workbook
        {"=REF_F(\"无此表\",\"B3\",\"1\")", ""},
        {"=REF_F(\"源表\",\"B3\",\"1\")+1", "4"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(book.setFormula(at(0, 1, 1), QString::fromUtf8(c.formula)), "") << c.formula;
        EXPECT_EQ(book.text(at(0, 1, 1)).toStdString(), c.shown) << c.formula;
    }
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(book.format(at(0, 1, 1)).type, sheet::celltype::General); // REF_F keeps the type

    // Unsaved edits of the referenced report are not seen; after a save they are.
    ReportState editor = editorOn(id);
    sheet::Workbook edited;
    QString name;
    ASSERT_EQ(loadReport(editor, edited, name), LoadOutcome::Loaded);
    // Changes the workbook in memory only. REF_F reads the stored row and so still answers 3.
    edited.setValue(at(0, 3, 2), CellValue::number(Decimal(33)));
    ASSERT_EQ(book.setFormula(at(0, 2, 1), QStringLiteral("=REF_F(\"源表\",\"B3\",\"1\")")), "");
    EXPECT_EQ(book.text(at(0, 2, 1)), QStringLiteral("3"));
    ASSERT_EQ(saveReport(editor, name, edited), SaveOutcome::Saved);
    // The save does not reach into the other workbook. Its cell changes to 33 only when it is
    // recalculated.
    recalculateReport(state, book);
    EXPECT_EQ(book.text(at(0, 2, 1)), QStringLiteral("33"));

    // A bad argument sets nothing.
    book.setValue(at(0, 4, 1), CellValue::text(QStringLiteral("留")));
    // The cell name is left out altogether, unlike the quoted but empty tab argument above, which
    // is valid. The formula is still accepted, but the cell keeps its earlier text.
    ASSERT_EQ(book.setFormula(at(0, 4, 1), QStringLiteral("=REF_F(\"源表\",,\"1\")")), "");
    EXPECT_EQ(book.text(at(0, 4, 1)), QStringLiteral("留"));
}
