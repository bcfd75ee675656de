// The item detail report end to end, headless: clsQZERPZB.hsxmDetail and its
// filter window (the item list, the refusals), the run (lines per account
// and period, "合计" per period, the roll-up without double counting, sides),
// the result window (paging, Label2, printing through 35/36 with the item in
// the title box) and the run guard.
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/item-ledgers/frmhsxmdetailfind.h"
#include "components/ledger-reports/item-ledgers/frmhsxmdetailresult.h"
#include "components/ledger-reports/item-ledgers/itemfigures.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/templateprint.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/decimal/decimal.h"
#include "platform/report/report.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

class ItemDetailWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (44, 'C03', '丙公司', '丙公司全称', 'C03', 1, 0, 1, 1, 1)");
    }

    // hsxmDetail on a fresh instance; act runs on the modal filter window.
    void hsxmDetail(const std::function<void(FrmHSXMDetailFind&)>& act)
    {
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        EXPECT_TRUE(onModalWindow<FrmHSXMDetailFind>([&] { entry.hsxmDetail(kKey); }, act));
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
    // Enabled states of positions 5 to 8 (首页, 后退, 前进, 末页).
    static QString paging()
    {
        QString s;
        for (int pos = 5; pos <= 8; ++pos)
            s += frmHSXMDetailResult()->toolAt(pos)->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(ItemDetailWindowTest, TheFilterWindowListsTheItemsOfTheClass)
{
    hsxmDetail([&](FrmHSXMDetailFind& f) {
        EXPECT_EQ(f.windowTitle(), "核算项目明细表-过滤条件");
        EXPECT_FALSE(f.KMJB[0]->isVisibleTo(&f));
        EXPECT_FALSE(f.Check4->isChecked() || f.Check1->isChecked());
        EXPECT_EQ(f.PC0->currentText(), "客户");
        f.txtQJ[1]->setValue(2);
        f.txtQJ[3]->setValue(1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        f.txtQJ[1]->setValue(1);
        // No item in the range: refused, no run.
        f.txtItem[0]->setText("X");
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "没有符合条件的记录!");
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmHSXMDetailResultVisible());
        // Trimmed bounds; the locked item included; by code.
        f.txtItem[0]->setText(" C02 ");
        f.txtItem[1]->setText("");
        hook.clear();
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMDetailResultVisible());
    FrmHSXMDetailResult* r = frmHSXMDetailResult();
    QStringList names;
    for (const ListedItem& i : r->items())
        names << i.name;
    EXPECT_EQ(names, QStringList({"C02--乙公司", "C03--丙公司"}));
    EXPECT_EQ(r->windowTitle(), "核算项目明细表");
    EXPECT_EQ(r->Label2->text(), "客户：C02--乙公司");
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期，币别：人民币(RMB)");
    EXPECT_EQ(r->widthKey(), "RfrmHSXMDetailResult");
    // Only the item's header: no figures.
    EXPECT_EQ(r->vsf1->rows(), r->vsf1->fixedRows());
    QStringList tools;
    for (int pos = 1; pos <= 19; ++pos) {
        QAction* a = r->toolAt(pos);
        tools << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : "*");
    }
    EXPECT_EQ(tools.join(' '), "过滤 - 跳转* -* 首页 后退 前进 末页 - 预览 打印 - 明细账* 外币* 流量* -* 关闭 -* 明细账*");
    EXPECT_FALSE(r->MenuRelationReport->menuAction()->isVisible());
    EXPECT_EQ(r->getDetail(), 0);

    // A second OK that finds nothing empties the list the window pages and
    // disables the paging buttons.
    frmHSXMDetailFind()->txtItem[0]->setText("Z");
    frmHSXMDetailFind()->cmdXPOK->click();
    EXPECT_EQ(hook.lastText(), "没有符合条件的记录!");
    EXPECT_TRUE(r->items().isEmpty());
    EXPECT_EQ(paging(), "0000");
    r->next();
    r->end();
    EXPECT_EQ(r->itemIndex(), 0);
}

// A third-level line of 800 with the roll-up: lines of 800 on the account,
// its parent and its grandparent, and a 合计 of 800; without it one line.
TEST_F(ItemDetailWindowTest, TheRollUpNeverCountsTwice)
{
    balance({.account = kBankIcbc3, .beg = "800", .detail = 8});
    balance({.account = kBankAbc, .beg = "-150", .detail = 7});
    hsxmDetail([&](FrmHSXMDetailFind& f) { f.cmdXPOK->click(); });
    ASSERT_TRUE(frmHSXMDetailResultVisible());
    const ui::ListGrid& g = *frmHSXMDetailResult()->vsf1;
    EXPECT_EQ(g.fixedRows(), 2);
    EXPECT_EQ(frmHSXMDetailResult()->templateId(), 35);
    // A credit opening of 150 in column 12, not -150; closing credit too.
    EXPECT_EQ(rows(g), QStringList({
                           "2009,1|1002.01.03|工行三分户|800||||||800|",
                           "2009,1|1002.02|农行||150||||||150",
                           "合计|||800|150|||||800|150",
                       }));
    // The hidden keys: year, period, account id, item id; the last line current.
    EXPECT_EQ(g.text(2, 0) + "|" + g.text(2, 1) + "|" + g.text(2, 2) + "|" + g.text(2, 3),
              QString("2009|01|%1|41").arg(kBankIcbc3));
    EXPECT_EQ(g.row(), g.rows() - 1);
    EXPECT_EQ(g.data().backColor(4, 6), kItemTotalFill);

    frmHSXMDetailFind()->Check1->setChecked(true);
    frmHSXMDetailFind()->cmdXPOK->click();
    EXPECT_EQ(rows(g), QStringList({
                           "2009,1|1002|银行存款|650||||||650|",
                           "2009,1|1002.01|工行|800||||||800|",
                           "2009,1|1002.01.03|工行三分户|800||||||800|",
                           "2009,1|1002.02|农行||150||||||150",
                           "合计|||650||||||650|",
                       }));
}

// Opening and closing sides by the base amount; a zero base opening with a
// transaction remainder shows it in column 11; two periods, two blocks.
TEST_F(ItemDetailWindowTest, TheScreenShowsTheGroupCaptionsAndWholeFigures)
{
    balance({.account = kBankIcbc3, .beg = "7337792.99", .in = "1225078.86", .detail = 8});
    hsxmDetail([&](FrmHSXMDetailFind& f) { f.cmdXPOK->click(); });
    ASSERT_TRUE(frmHSXMDetailResultVisible());
    // every caption of the header rows is checked over its shown columns
    EXPECT_TRUE(expectShownWhole(*frmHSXMDetailResult()->vsf1).contains("8,562,871.85"));
}

TEST_F(ItemDetailWindowTest, SidesRemaindersAndPeriodBlocks)
{
    balance({.account = kBankAbc, .beg = "0", .in = "6.8", .currency = 2, .detail = 8, .begYB = "-3", .inYB = "1"});
    balance({.account = kBankAbc, .beg = "6.8", .out = "6.8", .currency = 2, .detail = 8, .period = 2, .begYB = "1",
             .outYB = "1.5"});
    hsxmDetail([&](FrmHSXMDetailFind& f) {
        f.txtQJ[3]->setValue(2);
        choose(f.PC1, "美元(USD)");
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmHSXMDetailResultVisible());
    FrmHSXMDetailResult* r = frmHSXMDetailResult();
    const ui::ListGrid& g = *r->vsf1;
    EXPECT_EQ(r->templateId(), 36);
    EXPECT_EQ(g.fixedRows(), 3);
    EXPECT_EQ(g.text(1, 9) + "|" + g.text(2, 9) + "|" + g.text(2, 10), "借方|原币|本位币");
    EXPECT_EQ(rows(g), QStringList({
                           "2009,1|1002.02|农行|||3||1|6.8|||1|6.8|||-2|6.8||",
                           "合计|||||3||1|6.8|||1|6.8|||-2|6.8||",
                           "2009,2|1002.02|农行|1|6.8|||||1.5|6.8|||1.5|6.8|||0.5|",
                           "合计|||1|6.8|||||1.5|6.8|||1.5|6.8|||0.5|",
                       }));
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期-2009年第2期，币别：美元(USD)");
}

// Paging over three items: 首页/后退 off on the first, 前进/末页 off on the
// last; 末页 then 首页; Label2 follows; one item disables all four.
TEST_F(ItemDetailWindowTest, PagingThroughTheItems)
{
    balance({.account = kBankAbc, .beg = "1", .detail = 8});
    balance({.account = kBankAbc, .beg = "2", .detail = 9});
    hsxmDetail([&](FrmHSXMDetailFind& f) { f.cmdXPOK->click(); });
    FrmHSXMDetailResult* r = frmHSXMDetailResult();
    ASSERT_TRUE(r->isVisible());
    EXPECT_EQ(r->items().size(), 3);
    EXPECT_EQ(paging(), "0011");
    EXPECT_EQ(r->Label2->text(), "客户：C01--甲公司");
    r->end();
    EXPECT_EQ(r->itemIndex(), 2);
    EXPECT_EQ(paging(), "1100");
    EXPECT_EQ(r->Label2->text(), "客户：C03--丙公司");
    EXPECT_EQ(r->vsf1->rows(), r->vsf1->fixedRows());
    r->back();
    EXPECT_EQ(paging(), "1111");
    EXPECT_EQ(rows(*r->vsf1).value(0), "2009,1|1002.02|农行|2||||||2|");
    r->first();
    EXPECT_EQ(r->itemIndex(), 0);
    EXPECT_EQ(paging(), "0011");
    EXPECT_EQ(rows(*r->vsf1).value(0), "2009,1|1002.02|农行|1||||||1|");
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期，币别：人民币(RMB)");

    frmHSXMDetailFind()->txtItem[0]->setText("C02");
    frmHSXMDetailFind()->txtItem[1]->setText("C02");
    frmHSXMDetailFind()->cmdXPOK->click();
    EXPECT_EQ(r->items().size(), 1);
    EXPECT_EQ(paging(), "0000");
}

// Printing: template 35 from row 2, 36 from row 3, the title box reading
// the item caption, a blank and the filter line.
TEST_F(ItemDetailWindowTest, PrintsThroughTemplates35And36)
{
    balance({.account = kBankAbc, .beg = "100", .detail = 8});
    balance({.account = kBankAbc, .beg = "68", .currency = 2, .detail = 8, .begYB = "10"});
    hsxmDetail([&](FrmHSXMDetailFind& f) { f.cmdXPOK->click(); });
    FrmHSXMDetailResult* r = frmHSXMDetailResult();
    ASSERT_TRUE(r->isVisible());
    struct Case {
        const char* currency;
        short templateId;
        int firstRow;
        int fields;
    };
    for (const Case& k : {Case{"人民币(RMB)", 35, 2, 11}, Case{"美元(USD)", 36, 3, 19}}) {
        choose(frmHSXMDetailFind()->PC1, QString::fromUtf8(k.currency));
        frmHSXMDetailFind()->cmdXPOK->click();
        ASSERT_EQ(r->templateId(), k.templateId);
        TemplatePrint* p = r->templatePrint();
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->prepare()) << hook.lastText().toStdString();
        p->report()->generate();
        report::Report& rep = *p->report();
        EXPECT_EQ(rep.title(), "核算项目明细表");
        EXPECT_EQ(rep.headerControl(1, 3)->text,
                  QStringLiteral("客户：C01--甲公司 2009年第1期，币别：") + QString::fromUtf8(k.currency));
        ASSERT_EQ(rep.records().fieldCount(), k.fields);
        ASSERT_EQ(rep.records().recordCount(), r->vsf1->rows() - k.firstRow);
        EXPECT_EQ(rep.records().value(0, 1).toString(), "1002.02");
    }
}

// While a run lasts, OK, 过滤, paging, printing, the export and closing are
// refused (paging asks whether a run lasts); all come back after it.
TEST_F(ItemDetailWindowTest, NothingStartsOrClosesWhileARunLasts)
{
    balance({.account = kBankAbc, .beg = "1", .detail = 8});
    balance({.account = kBankAbc, .beg = "2", .detail = 9});
    hsxmDetail([&](FrmHSXMDetailFind& f) { f.cmdXPOK->click(); });
    FrmHSXMDetailResult* r = frmHSXMDetailResult();
    ASSERT_TRUE(r->isVisible());
    QStringList during;
    bool seen = false;
    int indexDuring = -1;
    QTimer::singleShot(0, [&] {
        seen = itemDetailRun().running();
        for (QAction* a : {r->button("Filter"), r->button("Preview"),
                           r->button("Print"), r->button("Exit"), r->menuItem("MenuExportExcel"),
                           r->menuItem("MenuFileClose"), r->menuItem("MenuPrintModle")})
            if (a->isEnabled())
                during << a->text();
        r->next();
        r->close();
        indexDuring = r->itemIndex();
    });
    r->next();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(during.isEmpty()) << during.join(',').toStdString();
    EXPECT_EQ(indexDuring, 1);
    EXPECT_EQ(r->itemIndex(), 1);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(paging(), "1111");
    EXPECT_TRUE(r->button("Filter")->isEnabled());
    EXPECT_TRUE(r->menuItem("MenuExportExcel")->isEnabled());
    // Closing unloads the filter window too.
    r->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmHSXMDetailFindLoaded());
}

} // namespace
