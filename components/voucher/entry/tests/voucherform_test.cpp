// The voucher form's new voucher, audit and unaudit, driven on the form's
// grids and header values as the window holds them.
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/newvoucher.h"
#include "components/voucher/entry/voucheraudit.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// The form's lines are not resolved in these tests.
class NoLines : public VoucherLineResolver {
public:
    // The answers are constants and the get routines change nothing, so what the cells hold comes
    // from the tests and the form routines alone.
    bool checkNumber(short, const QString&, int, int, int) override { return false; }
    void getExpInfo(int) override {}
    void getAccountInfo(int) override {}
    void getCurrencyInfo(int) override {}
    void getMeasureUnitInfo(int) override {}
    bool checkEntryQtyAmount(int, int) override { return true; }
};

// Everything of the header a routine may change, to compare states.
QString headerState(const VoucherFormHeader& h)
{
    // A field added to the header must be added here too, or a refusal that changes it would go
    // unnoticed. The flags are written as 0 or 1.
    return QStringList{h.number, h.attachments, h.sequence, QString::number(h.wordId), h.date.toString(Qt::ISODate),
                       h.businessDate.toString(Qt::ISODate), h.reference, h.preparer, h.auditor, h.poster, h.cashier,
                       h.interId, h.caption, QString::number(h.auditStamp), QString::number(h.machineMade),
                       QString::number(h.copyMode), QString::number(h.editingEnabled),
                       QString::number(h.numberBoxEnabled)}
        .join('|');
}

class VoucherFormTest : public VoucherSetTest {
protected:
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        // The module state is shared by the whole program and outlives a test, so each test starts
        // from a fresh one. The second argument of init() turns up later as the title of the
        // message boxes.
        state() = ModuleState();
        state().init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
        vg = std::make_unique<VoucherGrid>(grid, totals, lines);
        items.setColumnCount(3);
        items.setRowCount(5);
        // The form is built from *vg, so the grid wrapper has to exist first.
        form = std::make_unique<VoucherForm>(VoucherForm{*vg, items, {}, {}, nullptr});
        // Period 1 of 2009 matches the default date of saved(), and word 1 matches its drafts, so
        // a proposal on the form follows the vouchers saved by the tests.
        form->settings.year = 2009;
        form->settings.period = 1;
        form->settings.userName = QStringLiteral("张会计");
        form->header.wordId = 1;
    }
    void TearDown() override
    {
        // The connection is closed while the module state still describes it; replacing the state
        // first would lose it.
        closeDB();
        state() = ModuleState();
    }

    // Saves a balanced voucher of word 1; answers its id.
    qint64 saved(const QDate& date = {2009, 1, 5})
    {
        // EXPECT_TRUE rather than ASSERT_TRUE, because a gtest ASSERT returns without a value and
        // this function has to answer an id.
        VoucherDraft d = simpleDraft(date);
        EXPECT_TRUE(saveNewVoucher(c, d).saved());
        return d.interId;
    }
    // The form showing the saved voucher id.
    void show(qint64 id)
    {
        // Sets the header as if the voucher had been opened, without reading it from the database.
        // The id is what the audit routines work with; the other boxes keep what the test put
        // there.
        form->header.interId = QString::number(id);
        form->header.caption = QStringLiteral("凭证-修改");
        cEnabled(*form, true);
    }
    QString voucherState(qint64 id)
    {
        // Gives "1/1" for a voucher audited by user 1 and "0/0" for one not audited.
        return scalar(c, "SELECT CAST(fStatus AS VARCHAR(5)) || '/' || CAST(fChecker AS VARCHAR(10)) FROM tblVoucher "
                         "WHERE fInterId = ?",
                      {id});
    }

    ui::MessageHook hook;
    ui::EntryGrid grid;
    ui::TotalsStrip totals;
    ui::EntryGrid items;
    NoLines lines;
    // Declared after the grids, totals and lines they are built on. Members are destroyed in
    // reverse order, so the form goes first and the wrapper next, before anything they refer to.
    std::unique_ptr<VoucherGrid> vg;
    std::unique_ptr<VoucherForm> form;
};

} // namespace

TEST(NewVoucherDate, TakesThePeriodAsTheMonthAndTodaysDay)
{
    struct Case {
        int year, period;
        bool today;
        QDate now;
        QDate expected;
    };
    // A day the month lacks becomes the 1st, not the last day: 31 May with period 4 gives 1 April.
    // Whether 29 February exists depends on the year of the settings, not on the year of today.
    const Case cases[] = {
        {2009, 2, false, {2026, 3, 30}, {2009, 2, 1}},  // no 30 February
        {2009, 2, false, {2026, 3, 15}, {2009, 2, 15}},
        {2009, 2, true, {2026, 3, 30}, {2026, 3, 30}},  // option 57: today
        {2008, 2, false, {2026, 1, 29}, {2008, 2, 29}}, // a leap year
        {2009, 2, false, {2026, 1, 29}, {2009, 2, 1}},
        {2009, 4, false, {2026, 5, 31}, {2009, 4, 1}},
        {2009, 12, false, {2026, 5, 31}, {2009, 12, 31}},
        {2009, 13, false, {2026, 5, 31}, {2026, 5, 31}}, // a period that is no month
    };
    for (const Case& k : cases) {
        VoucherFormSettings s;
        s.year = k.year;
        s.period = k.period;
        s.newVoucherToday = k.today;
        EXPECT_EQ(newVoucherDate(s, k.now), k.expected) << k.year << "-" << k.period << " " << k.now.day();
    }
}

TEST_F(VoucherFormTest, NewVoucherClearsTheFormAndProposesTheNextNumber)
{
    // The voucher gets number 1, sequence 1 and id 1, so the next proposal for the word is 2 and
    // 2.
    saved();
    // The form shows a saved, audited voucher with negative amounts and items.
    show(1);
    // From here on the header, grids and totals are filled with values that must go, plus a few
    // that must stay, such as the attachments.
    form->header.attachments = QStringLiteral("3");
    form->header.number = QStringLiteral("1");
    form->header.sequence = QStringLiteral("1");
    form->header.reference = QStringLiteral("参考");
    form->header.auditor = QStringLiteral("审核人");
    form->header.poster = QStringLiteral("过账人");
    form->header.cashier = QStringLiteral("出纳");
    form->header.auditStamp = true;
    form->header.machineMade = true;
    form->header.copyMode = true;
    // Locks the form as an audit does, so the new voucher has to open it again.
    cEnabled(*form, false);
    grid.setText(kColExp, 1, QStringLiteral("摘要"));
    grid.setText(kColAccount, 1, QStringLiteral("1001 -- 库存现金"));
    grid.setStoredId(kColAccount, 1, QStringLiteral("2000"));
    grid.setStoredCode(kColAccount, 1, QStringLiteral("1001"));
    grid.setText(kColDebit, 2, QStringLiteral("100.00"));
    // The sign shows as the cell's text colour, which is a state apart from the text; the check
    // for black below covers it.
    markAmountSign(grid, kColDebit, 2, true);
    grid.setLocked(kColCurrency, 2, true);
    grid.setStoredId(kColRowHeader, 1, QStringLiteral("1")); // the line id stays with the row header
    totals.setText(kColExp, 1, QStringLiteral("合计：壹佰元整"));
    totals.setText(kColDebit, 1, QStringLiteral("100.00"));
    totals.setText(kColCredit, 1, QStringLiteral("100.00"));
    items.setText(1, 1, QStringLiteral("客户"));
    items.setStoredId(3, 1, QStringLiteral("1"));
    items.setLocked(3, 1, true);
    // The grid is emptied cell by cell in effect: the number of rows must stay the same.
    const int rows = grid.rowCount();

    // Today is passed in, so the result does not depend on the clock: day 17 in period 1 of 2009
    // gives 17 January 2009.
    startNewVoucher(*form, QDate(2026, 12, 17));

    EXPECT_TRUE(hook.messages().isEmpty());
    const VoucherFormHeader& h = form->header;
    EXPECT_EQ(h.number, "2");
    EXPECT_EQ(h.sequence, "2");
    EXPECT_EQ(h.caption, "记账凭证-新增");
    // An empty id marks the voucher as unsaved; the audit commands refuse such a form.
    EXPECT_TRUE(h.interId.isEmpty());
    EXPECT_EQ(h.date, QDate(2009, 1, 17));
    EXPECT_EQ(h.businessDate, QDate(2009, 1, 17));
    EXPECT_EQ(h.preparer, "张会计");
    EXPECT_EQ(QStringList({h.reference, h.auditor, h.poster, h.cashier}), QStringList({"", "", "", ""}));
    // The attachments and the selected word carry over to the new voucher, unlike the other boxes
    // filled above.
    EXPECT_EQ(h.attachments, "3");
    EXPECT_EQ(h.wordId, 1);
    EXPECT_FALSE(h.auditStamp);
    EXPECT_FALSE(h.machineMade);
    EXPECT_FALSE(h.copyMode);
    EXPECT_TRUE(h.editingEnabled);
    EXPECT_FALSE(h.numberBoxEnabled); // numbers are not typed in this set
    EXPECT_FALSE(vg->isReadOnly());

    EXPECT_EQ(grid.rowCount(), rows);
    // Text, id, code and lock are separate properties of a cell, so each is checked. Counting from
    // 1 leaves out the row header, whose stored id has to survive.
    for (int row = 1; row <= grid.rowCount(); ++row) {
        for (int col = 1; col <= grid.columnCount(); ++col) {
            ASSERT_TRUE(grid.text(col, row).isEmpty()) << col << "," << row;
            ASSERT_TRUE(grid.storedId(col, row).isEmpty()) << col << "," << row;
            ASSERT_TRUE(grid.storedCode(col, row).isEmpty()) << col << "," << row;
            ASSERT_FALSE(grid.isLocked(col, row)) << col << "," << row;
        }
    }
    EXPECT_EQ(grid.textColor(kColDebit, 2), QColor(Qt::black));
    EXPECT_EQ(grid.storedId(kColRowHeader, 1), "1");
    for (int col : {int(kColExp), int(kColDebit), int(kColCredit)})
        EXPECT_TRUE(totals.text(col, 1).isEmpty()) << col;
    EXPECT_TRUE(items.text(1, 1).isEmpty());
    EXPECT_TRUE(items.storedId(3, 1).isEmpty());
    EXPECT_TRUE(items.isLocked(3, 1)); // the sub-grid keeps its locks

    // Typed numbers open the number box; numbering by year counts the year.
    setSetting(c, database::sysinfo::kVoucherNumberPerYear, "1");
    // The form keeps its own copy of the options, so the numbering mode is changed both in the
    // database and in the settings.
    form->settings.typedNumbers = true;
    form->settings.numberingMode = 1;
    form->settings.newVoucherToday = true;
    startNewVoucher(*form, QDate(2026, 12, 17));
    EXPECT_TRUE(form->header.numberBoxEnabled);
    // The date is now outside the period of the settings, and the form still gets a number.
    EXPECT_EQ(form->header.date, QDate(2026, 12, 17));
    EXPECT_FALSE(form->header.number.isEmpty());
    // The count of 1 is the voucher saved at the start; neither call wrote to the table.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "1"); // nothing saved or deleted
}

TEST_F(VoucherFormTest, NewVoucherWithoutAWordOrAConnectionKeepsTheFormCleared)
{
    // No word selected: no number is asked for, the boxes are emptied.
    form->header.wordId = 0;
    form->header.number = QStringLiteral("7");
    form->header.sequence = QStringLiteral("9");
    grid.setText(kColExp, 1, QStringLiteral("摘要"));
    // The database named here does not exist, so the absence of a message shows that without a
    // word no connection is tried.
    state().gConnectionString = server.connectionString("missing");
    startNewVoucher(*form, QDate(2026, 12, 17));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_TRUE(form->header.number.isEmpty());
    EXPECT_TRUE(form->header.sequence.isEmpty());
    EXPECT_EQ(form->header.caption, "记账凭证-新增");

    // A connection that cannot be opened: its message; the old number stays.
    form->header.wordId = 1;
    // The connection string still names the missing database; with a word selected the proposal
    // now needs it.
    form->header.number = QStringLiteral("7");
    form->header.sequence = QStringLiteral("9");
    grid.setText(kColExp, 1, QStringLiteral("摘要"));
    startNewVoucher(*form, QDate(2026, 12, 17));
    EXPECT_EQ(hook.texts(), QStringList{"数据库文件不存在或读取错误!"});
    // Clearing comes before the proposal, so a failed one leaves an empty grid and the new
    // caption, but the old 7 and 9 in the boxes.
    EXPECT_EQ(form->header.number, "7");
    EXPECT_EQ(form->header.sequence, "9");
    EXPECT_TRUE(grid.text(kColExp, 1).isEmpty());
    EXPECT_EQ(form->header.caption, "记账凭证-新增");
    // The failed attempt must not leave the module believing it has a connection open.
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(VoucherFormTest, AuditAndUnauditSwitchTheForm)
{
    const qint64 id = saved();
    show(id);
    // The menu commands wrap checkVoucher and unCheckVoucher and add the message of success.
    EXPECT_TRUE(menuVoucherCheck(*form));
    EXPECT_EQ(hook.texts(), QStringList{"审核成功"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, "凭证");
    // Status 1 and user 1 as the checker. Unauditing puts both back to 0, not the status alone.
    EXPECT_EQ(voucherState(id), "1/1");
    EXPECT_TRUE(form->header.auditStamp);
    EXPECT_FALSE(form->header.editingEnabled);
    EXPECT_TRUE(vg->isReadOnly());
    // The name comes from the user name in the settings.
    EXPECT_EQ(form->header.auditor, "张会计");
    // The routine gives its connection back after the call; one kept open would still count as
    // held here.
    EXPECT_FALSE(state().holdsConnection());

    // The hook collects messages until it is cleared, so without this the next comparison would
    // also see the audit's text.
    hook.clear();
    EXPECT_TRUE(menuVoucherUnCheck(*form));
    EXPECT_EQ(hook.texts(), QStringList{"反审核成功"});
    EXPECT_EQ(voucherState(id), "0/0");
    EXPECT_FALSE(form->header.auditStamp);
    EXPECT_TRUE(form->header.editingEnabled);
    EXPECT_FALSE(vg->isReadOnly());
    EXPECT_EQ(form->header.auditor, "");

    // The routines alone show nothing on success; a machine-made voucher is
    // audited like any other.
    hook.clear();
    c.execute("UPDATE tblVoucher SET fJZType = 4 WHERE fInterId = ?", {id});
    // The order matters: the audit leaves the audited voucher that the next call needs.
    EXPECT_TRUE(checkVoucher(*form));
    EXPECT_TRUE(unCheckVoucher(*form));
    EXPECT_TRUE(hook.messages().isEmpty());

    // An unsaved voucher is refused before any call.
    form->header.interId = QStringLiteral("  ");
    // Two blanks count as no id, so a form that was never saved is recognised even if its id is
    // not quite empty.
    EXPECT_FALSE(menuVoucherCheck(*form));
    EXPECT_FALSE(menuVoucherUnCheck(*form));
    EXPECT_EQ(hook.texts(), QStringList({"请先保存凭证", "请先保存凭证"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
}

TEST_F(VoucherFormTest, RefusalsAreShownAsTheServerWordsThemAndChangeNothing)
{
    const qint64 id = saved();
    struct Case {
        const char* name;
        const char* change; // applied to the voucher before the command
        bool audit;
        const char* text;
    };
    // The cases run in order on one voucher and each change builds on the last. "not audited" just
    // lifts the cancellation because the case before it set the status to 0, and "posted" keeps
    // the status 1 of its predecessor. The deletions therefore come last; the second finds nothing
    // to delete but tests the other command.
    const Case cases[] = {
        {"audited meanwhile", "UPDATE tblVoucher SET fStatus = 1, fChecker = 2", true, "凭证已经审核,审核不成功!"},
        {"cancelled", "UPDATE tblVoucher SET fStatus = 0, fChecker = 0, fCancellation = 1", true,
         "凭证已经作废,审核不成功!"},
        {"not audited", "UPDATE tblVoucher SET fCancellation = 0", false, "凭证未审核,反审核不成功!"},
        {"cancelled and audited", "UPDATE tblVoucher SET fStatus = 1, fChecker = 2, fCancellation = 1", false,
         "凭证已经作废,反审核不成功!"},
        {"posted", "UPDATE tblVoucher SET fCancellation = 0, fPosted = 1, fPoster = 1", false,
         "凭证已经过账,反审核不成功!"},
        {"an earlier period", "UPDATE tblVoucher SET fPosted = 0, fPoster = 0, fYear = 2008, fPeriod = 12", false,
         "不能反审核以前期间的凭证!"},
        {"deleted", "DELETE FROM tblVoucher", true, "数据读取错误,可能已经删除!"},
        {"deleted", "DELETE FROM tblVoucher", false, "数据读取错误,可能已经删除!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The statements have no WHERE because the set holds this one voucher.
        c.execute(QString::fromUtf8(k.change));
        show(id);
        // The form starts in the state its command expects: unstamped and open for an audit,
        // stamped and locked for an unaudit. This replaces the open state that show() left.
        form->header.auditStamp = !k.audit;
        cEnabled(*form, k.audit);
        grid.setText(kColExp, 1, QStringLiteral("摘要"));
        // Taken after cEnabled, which changes flags that are part of the compared state.
        const QString before = headerState(form->header);
        // Taken after the change above, so the comparison below shows what the refused command
        // did, not what the test did.
        const QString stored = voucherState(id);
        hook.clear();
        EXPECT_FALSE(k.audit ? menuVoucherCheck(*form) : menuVoucherUnCheck(*form));
        EXPECT_EQ(hook.texts(), QStringList{QString::fromUtf8(k.text)});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        // The stamp, auditor and editing flags stay as they were, even where the database says the
        // voucher was audited meanwhile; the form is not brought up to date by a refusal.
        EXPECT_EQ(headerState(form->header), before);
        EXPECT_EQ(vg->isReadOnly(), !k.audit);
        EXPECT_EQ(grid.text(kColExp, 1), "摘要");
        EXPECT_EQ(voucherState(id), stored);
        // The connection is given back on a refusal as well as on success.
        EXPECT_FALSE(state().holdsConnection());
    }

    // A connection that cannot be opened: its message only.
    hook.clear();
    state().gConnectionString = server.connectionString("missing");
    // The voucher is already deleted, yet the message is about the database: opening the
    // connection comes before the voucher is read. checkVoucher shows it itself, without the menu
    // command around it.
    EXPECT_FALSE(checkVoucher(*form));
    EXPECT_EQ(hook.texts(), QStringList{"数据库文件不存在或读取错误!"});
}
