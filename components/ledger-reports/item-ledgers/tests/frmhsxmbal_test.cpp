// The item balance sheet end to end, headless: clsQZERPZB.hsxmBal and its
// filter window (the account's classes, the checks, the account OK takes),
// the run (lines per item and period, "合计" per period, sides, 余额为零不显示,
// the period walk, the run guard) and the result window (layouts, printing
// through 30/31).
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/item-ledgers/frmhsxmbalfind.h"
#include "components/ledger-reports/item-ledgers/frmhsxmbalresult.h"
#include "components/ledger-reports/item-ledgers/itembalance.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/templateprint.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "database/systeminfo.h"
#include "platform/decimal/decimal.h"
#include "platform/report/report.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

const QString kKey = QString::fromUtf8(callerkeys::kLedgerItems);

class ItemBalanceWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        // 应收账款 carries 客户 and 部门, 农行 客户; cash none.
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5), (?, 1)",
                  {kReceivable, kReceivable, kBankAbc});
    }

    // hsxmBal on a fresh instance; act runs on the modal filter window.
    void hsxmBal(const std::function<void(FrmHSXMBalFind&)>& act)
    {
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        EXPECT_TRUE(onModalWindow<FrmHSXMBalFind>([&] { entry.hsxmBal(kKey); }, act));
    }

    // Account 1122 loaded as leaving its box loads it, class 客户.
    static void account(FrmHSXMBalFind& f, const QString& code = QStringLiteral("1122"))
    {
        f.txt[0]->setText(code);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.txt[0], &out);
    }

    static void periods(FrmHSXMBalFind& f, int y0, int p0, int y1, int p1)
    {
        f.txtQJ[0]->setValue(y0);
        f.txtQJ[1]->setValue(p0);
        f.txtQJ[2]->setValue(y1);
        f.txtQJ[3]->setValue(p1);
    }

    // The shown columns below the header, joined by "|".
    static QStringList rows(const ui::ListGrid& g)
    {
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            for (int col = 6; col < kItemFiguresCols; ++col)
                if (!g.colHidden(col))
                    cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
    static QString header(const ui::ListGrid& g, int row)
    {
        QStringList cells;
        for (int col = 6; col < kItemFiguresCols; ++col)
            cells << (g.colHidden(col) ? "*" : g.text(row, col));
        return cells.join('|');
    }
};

TEST_F(ItemBalanceWindowTest, TheFilterWindowLoadsTheAccountsClassesAndRefuses)
{
    QStringList classes;
    hsxmBal([&](FrmHSXMBalFind& f) {
        EXPECT_EQ(f.windowTitle(), "核算项目余额表-过滤条件");
        EXPECT_FALSE(f.txt[1]->isVisibleTo(&f));
        EXPECT_FALSE(f.KMJB[0]->isVisibleTo(&f));
        EXPECT_FALSE(f.Check4->isChecked() || f.Check1->isChecked() || f.Check5->isChecked());
        EXPECT_EQ(f.PC0->count(), 0);
        EXPECT_EQ(f.PC1->currentText(), "人民币(RMB)");

        // The period check comes first, then the account, then the class.
        periods(f, 2009, 2, 2009, 1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        periods(f, 2009, 1, 2009, 1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "请选择科目!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

        // Unknown codes and accounts without classes are emptied when the
        // box is left, silently; the class list stays empty.
        hook.clear();
        for (const char* code : {"9999", "1001"}) {
            account(f, QString::fromUtf8(code));
            EXPECT_EQ(f.txt[0]->text(), "") << code;
            EXPECT_EQ(f.PC0->count(), 0) << code;
        }
        EXPECT_TRUE(hook.messages().isEmpty());
        account(f);
        EXPECT_EQ(f.txt[0]->text(), "1122");
        EXPECT_EQ(f.accountTag(), kReceivable);
        for (int i = 0; i < f.PC0->count(); ++i)
            classes << f.PC0->itemText(i) + "=" + f.PC0->itemData(i).toString();
        EXPECT_EQ(f.PC0->currentIndex(), 0);

        // An emptied box keeps the classes and the id, and OK refuses.
        f.txt[0]->clear();
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "请选择科目!");
        EXPECT_EQ(f.PC0->count(), 2);
        EXPECT_EQ(f.accountTag(), kReceivable);
        account(f);
        f.PC0->setCurrentIndex(-1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "请选择项目类别!");
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmHSXMBalResultVisible());

        // A code typed over the loaded one and OK from the keyboard, the box
        // never left: OK loads the account it shows, no class: refused.
        account(f);
        f.txt[0]->setText("1001");
        hook.clear();
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "请选择科目!");
        EXPECT_EQ(f.txt[0]->text(), "");
        EXPECT_FALSE(frmHSXMBalResultVisible());
    });
    EXPECT_EQ(classes, QStringList({"客户=1", "部门=5"}));
    EXPECT_FALSE(state().holdsConnection());
}

// A keyboard OK after a code was typed over the loaded account runs the
// account the box shows, with its own classes.
TEST_F(ItemBalanceWindowTest, OkRunsTheAccountTheBoxShows)
{
    balance({.account = kReceivable, .beg = "100", .detail = 8});
    balance({.account = kBankAbc, .beg = "70", .detail = 9});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        f.txt[0]->setText("1002.02");
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMBalResultVisible());
    const ui::ListGrid& g = *frmHSXMBalResult()->vsf1;
    EXPECT_EQ(frmHSXMBalFind()->accountTag(), kBankAbc);
    EXPECT_EQ(rows(g), QStringList({"2009,1|C02|乙公司|70||||||70|", "合计|||70||||||70|"}));
    EXPECT_EQ(g.text(2, 3), QString::number(kBankAbc));
}

// Two periods: lines, 合计, lines, 合计, each 合计 adding its own period;
// sides by the sign of the base amounts; zeros blanked; a line of a
// vanished item with id 0; a combination of another class dropped.
TEST_F(ItemBalanceWindowTest, TwoPeriodsGiveLinesAndTheirTotals)
{
    // 甲公司 (41): opening debit 100, credit 300 → closing credit 200.
    balance({.account = kReceivable, .beg = "100", .out = "300", .detail = 8});
    // 乙公司 (42): opening 5, debit 10.
    balance({.account = kReceivable, .beg = "5", .in = "10", .detail = 9});
    // Period 2: 甲公司 opening credit 200, debit 50.
    balance({.account = kReceivable, .beg = "-200", .in = "50", .detail = 8, .period = 2});
    // A vanished item of the class.
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (20, 1, 99)");
    balance({.account = kReceivable, .beg = "-7", .detail = 20, .period = 2});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        periods(f, 2009, 1, 2009, 2);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMBalResultVisible());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    FrmHSXMBalResult* r = frmHSXMBalResult();
    const ui::ListGrid& g = *r->vsf1;
    EXPECT_EQ(r->windowTitle(), "核算项目余额表");
    EXPECT_EQ(r->templateId(), 30);
    EXPECT_EQ(state().gReportType, 30);
    EXPECT_EQ(g.fixedRows(), 2);
    EXPECT_EQ(header(g, 0), "期间|项目代码|项目名称|*|期初余额|*|期初余额|*|本期发生|*|本期发生|*|本年发生|*|本年发生|*|"
                            "期末余额|*|期末余额");
    EXPECT_EQ(header(g, 1), "期间|项目代码|项目名称|*|借方|*|贷方|*|借方|*|贷方|*|借方|*|贷方|*|借方|*|贷方");
    EXPECT_EQ(rows(g), QStringList({
                           "2009,1|C01|甲公司|100|||300||300||200",
                           "2009,1|C02|乙公司|5||10||10||15|",
                           "合计|||105||10|300|10|300|15|200",
                           "2009,2||||7||||||7",
                           "2009,2|C01|甲公司||200|50||50|||150",
                           "合计||||207|50||50|||157",
                       }));
    // The hidden keys: year, two-digit period, item id, account id.
    EXPECT_EQ(g.text(2, 0) + "|" + g.text(2, 1) + "|" + g.text(2, 2) + "|" + g.text(2, 3),
              QString("2009|01|41|%1").arg(kReceivable));
    EXPECT_EQ(g.text(5, 2), "0");
    // 合计 lines filled, item lines not.
    EXPECT_EQ(g.data().backColor(4, 10), kItemTotalFill);
    EXPECT_EQ(g.data().backColor(7, 24), kItemTotalFill);
    EXPECT_FALSE(g.data().backColor(2, 10).isValid());
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期-2009年第2期，币别：人民币(RMB)");
    EXPECT_EQ(state().gReportTitleTip, "2009年第1期-2009年第2期，币别：人民币(RMB)");
    EXPECT_EQ(r->statusText(), "");
    EXPECT_FALSE(state().holdsConnection());

    // The toolbar: 过滤, 预览, 打印, 关闭; no drill-down.
    QStringList tools;
    for (int pos = 1; pos <= 9; ++pos) {
        QAction* a = r->toolAt(pos);
        tools << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : "*");
    }
    EXPECT_EQ(tools.join(' '), "刷新* 过滤 -* 审核* - 预览 打印 - 关闭");
    EXPECT_FALSE(r->MenuRelationReport->menuAction()->isVisible());
    EXPECT_EQ(r->menuItem("MenuRelationReportSeek")->text(), "关联账簿查看");
    EXPECT_EQ(r->getDetail(), 0);
    r->vsf1->setRow(2);
    r->runRelation();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(r->widthKey(), "RfrmHSXMBalResult");
}

// Period 12 to period 2 of the next year runs 12, 13, 1 and 2.
TEST_F(ItemBalanceWindowTest, TheScreenShowsTheGroupCaptionsAndWholeFigures)
{
    balance({.account = kReceivable, .beg = "7337792.99", .in = "1225078.86", .detail = 8});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMBalResultVisible());
    // every caption of the header rows is checked over its shown columns
    EXPECT_TRUE(expectShownWhole(*frmHSXMBalResult()->vsf1).contains("8,562,871.85"));
}

TEST_F(ItemBalanceWindowTest, ARangeOverTheYearEndRunsPeriod13)
{
    setSetting(database::sysinfo::kCurrentYear, "2010");
    setSetting(database::sysinfo::kPeriodsPerYear, "13");
    for (const auto& [year, period] : std::initializer_list<std::pair<int, int>>{
             {2009, 11}, {2009, 12}, {2009, 13}, {2010, 1}, {2010, 2}, {2010, 3}})
        balance({.account = kReceivable, .beg = QString::number(period), .detail = 8, .year = year, .period = period});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        periods(f, 2009, 12, 2010, 2);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMBalResultVisible());
    QStringList shown;
    for (const QString& line : rows(*frmHSXMBalResult()->vsf1))
        shown << line.section('|', 0, 0);
    EXPECT_EQ(shown, QStringList({"2009,12", "合计", "2009,13", "合计", "2010,1", "合计", "2010,2", "合计"}));
    EXPECT_EQ(frmHSXMBalResult()->vsf1->text(2, 1), "12");
    EXPECT_EQ(frmHSXMBalResult()->vsf1->text(6, 1), "01");
}

// 余额为零不显示 leaves out a zero base-currency closing balance even with a
// transaction-currency remainder; the 合计 adds what is shown, debit and
// credit apart; a period whose lines all went keeps an empty 合计. The
// foreign layout: three header rows, template 31.
TEST_F(ItemBalanceWindowTest, ZeroBalancesAndTheForeignLayout)
{
    // USD: 甲公司 closes at 0 in base currency but 1 in dollars.
    balance({.account = kReceivable, .beg = "68", .out = "68", .currency = 2, .detail = 8, .begYB = "10", .outYB = "9"});
    // 乙公司 closes at 30 on the credit side.
    balance({.account = kReceivable, .beg = "-30", .currency = 2, .detail = 9, .begYB = "-4.5"});
    // Period 2: only 甲公司, closing 0.
    balance({.account = kReceivable, .beg = "0", .currency = 2, .detail = 8, .period = 2, .begYB = "1"});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        periods(f, 2009, 1, 2009, 2);
        choose(f.PC1, "美元(USD)");
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMBalResultVisible());
    FrmHSXMBalResult* r = frmHSXMBalResult();
    const ui::ListGrid& g = *r->vsf1;
    EXPECT_EQ(r->templateId(), 31);
    EXPECT_EQ(g.fixedRows(), 3);
    EXPECT_EQ(header(g, 1), "期间|项目代码|项目名称|借方|借方|贷方|贷方|借方|借方|贷方|贷方|借方|借方|贷方|贷方|借方|借方|贷方|贷方");
    EXPECT_EQ(header(g, 2), "期间|项目代码|项目名称|原币|本位币|原币|本位币|原币|本位币|原币|本位币|原币|本位币|原币|本位币|"
                            "原币|本位币|原币|本位币");
    // Without the option: 甲公司's zero closing on the credit side, its
    // dollar remainder beside it; period 2's zero opening blanked.
    EXPECT_EQ(rows(g), QStringList({
                           "2009,1|C01|甲公司|10|68|||||9|68|||9|68|||1|",
                           "2009,1|C02|乙公司|||4.5|30|||||||||||4.5|30",
                           "合计|||10|68|4.5|30|||9|68|||9|68|||5.5|30",
                           "2009,2|C01|甲公司|||1||||||||||||1|",
                           "合计|||||1||||||||||||1|",
                       }));
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期-2009年第2期，币别：美元(USD)");

    frmHSXMBalFind()->Check5->setChecked(true);
    frmHSXMBalFind()->cmdXPOK->click();
    EXPECT_EQ(rows(g), QStringList({
                           "2009,1|C02|乙公司|||4.5|30|||||||||||4.5|30",
                           "合计|||||4.5|30|||||||||||4.5|30",
                           "合计||||||||||||||||||",
                       }));

    // 综合本位币 and the base currency: two header rows, template 30.
    for (const char* currency : {"综合本位币", "人民币(RMB)"}) {
        choose(frmHSXMBalFind()->PC1, QString::fromUtf8(currency));
        frmHSXMBalFind()->cmdXPOK->click();
        EXPECT_EQ(r->templateId(), 30) << currency;
        EXPECT_EQ(g.fixedRows(), 2) << currency;
        EXPECT_TRUE(g.colHidden(9));
    }
}

// Printing feeds the shown columns from row 2 (template 30) or row 3 (31),
// with the report's title and the filter line; one period names itself.
TEST_F(ItemBalanceWindowTest, PrintsThroughTemplates30And31)
{
    balance({.account = kReceivable, .beg = "100", .out = "300", .detail = 8});
    balance({.account = kReceivable, .beg = "68", .in = "6.8", .currency = 2, .detail = 9, .begYB = "10", .inYB = "1"});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        f.cmdXPOK->click();
    });
    FrmHSXMBalResult* r = frmHSXMBalResult();
    ASSERT_TRUE(r->isVisible());
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期，币别：人民币(RMB)");
    struct Case {
        const char* currency;
        short templateId;
        int firstRow;
        int fields;
        const char* title;
    };
    for (const Case& k : {Case{"人民币(RMB)", 30, 2, 11, "2009年第1期，币别：人民币(RMB)"},
                          Case{"美元(USD)", 31, 3, 19, "2009年第1期，币别：美元(USD)"}}) {
        choose(frmHSXMBalFind()->PC1, QString::fromUtf8(k.currency));
        frmHSXMBalFind()->cmdXPOK->click();
        ASSERT_EQ(r->templateId(), k.templateId);
        TemplatePrint* p = r->templatePrint();
        ASSERT_TRUE(p);
        EXPECT_TRUE(r->menuItem("MenuPreview")->isEnabled());
        ASSERT_TRUE(p->prepare()) << hook.lastText().toStdString();
        p->report()->generate();
        report::Report& rep = *p->report();
        EXPECT_EQ(rep.title(), "核算项目余额表");
        EXPECT_EQ(rep.headerControl(1, 3)->text, QString::fromUtf8(k.title));
        ASSERT_EQ(rep.records().fieldCount(), k.fields);
        ASSERT_EQ(rep.records().recordCount(), r->vsf1->rows() - k.firstRow);
        // The first record is the first line: its period, code and name.
        EXPECT_EQ(rep.records().value(0, 0).toString(), r->vsf1->text(k.firstRow, 6));
        EXPECT_EQ(rep.records().value(0, 1).toString(), r->vsf1->text(k.firstRow, 7));
        const QString last = r->vsf1->text(k.firstRow, 24);
        EXPECT_EQ(rep.records().value(0, k.fields - 1).value<Decimal>(),
                  Decimal::parse(last.isEmpty() ? "0" : last).value());
    }
}

// While a run lasts (its lines let window messages run), OK, 过滤, printing,
// the export and closing are refused; all come back after it.
TEST_F(ItemBalanceWindowTest, NothingStartsOrClosesWhileARunLasts)
{
    balance({.account = kReceivable, .beg = "100", .detail = 8});
    balance({.account = kReceivable, .beg = "5", .detail = 9});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        f.cmdXPOK->click();
    });
    FrmHSXMBalResult* r = frmHSXMBalResult();
    ASSERT_TRUE(r->isVisible());
    FrmHSXMBalFind* f = frmHSXMBalFind();
    QStringList during;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = itemBalanceRun().running();
        for (QAction* a : {r->button("Filter"), r->button("Preview"), r->button("Print"), r->button("Exit"),
                           r->menuItem("MenuPrint"), r->menuItem("MenuPrintModle"), r->menuItem("MenuExportExcel"),
                           r->menuItem("MenuFileClose")})
            if (a->isEnabled())
                during << a->text();
        if (f->cmdXPOK->isEnabled())
            during << "OK";
        r->close();
        f->close();
        r->showFilter();
    });
    f->ok();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(during.isEmpty()) << during.join(',').toStdString();
    EXPECT_TRUE(r->isVisible());
    ASSERT_TRUE(frmHSXMBalFindLoaded());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(rows(*r->vsf1).size(), 3);
    for (QAction* a : {r->button("Filter"), r->button("Preview"), r->menuItem("MenuExportExcel"), r->menuItem("MenuFileClose")})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(f->cmdXPOK->isEnabled());
    // Closing the result window unloads the filter window.
    r->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmHSXMBalFindLoaded());
}

// A failed run (the procedure refuses the filter) shows its reason with the
// warning icon and brings the filter window back.
TEST_F(ItemBalanceWindowTest, AFailedRunBringsTheFilterWindowBack)
{
    balance({.account = kReceivable, .beg = "100", .detail = 8});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        ASSERT_TRUE(f.find(QStringLiteral(" and 1=1")) == false);
    });
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(frmHSXMBalResultVisible());
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_FALSE(itemBalanceRun().running());
}

// Item bounds: a typed "_" is a character; the same code in both boxes
// selects the item and those whose code begins with it.
TEST_F(ItemBalanceWindowTest, ItemCodeBoundsArePlainPrefixes)
{
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
              "fIsDetail, fDepth, fIsLock) VALUES (50, 'C0_', '下划线', '下划线', 'C0_', 1, 0, 1, 1, 0), "
              "(51, 'C0_.1', '子项', '子项', 'C0_.1', 1, 0, 1, 1, 0)");
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (30, 1, 50), (31, 1, 51)");
    balance({.account = kReceivable, .beg = "1", .detail = 8});
    balance({.account = kReceivable, .beg = "2", .detail = 9});
    balance({.account = kReceivable, .beg = "3", .detail = 30});
    balance({.account = kReceivable, .beg = "4", .detail = 31});
    hsxmBal([&](FrmHSXMBalFind& f) {
        account(f);
        f.txtItem[0]->setText("C0_");
        f.txtItem[1]->setText("C0_");
        f.cmdXPOK->click();
    });
    QStringList codes;
    for (const QString& line : rows(*frmHSXMBalResult()->vsf1))
        codes << line.section('|', 1, 1);
    EXPECT_EQ(codes, QStringList({"C0_", "C0_.1", ""}));
}

} // namespace
