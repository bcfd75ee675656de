// The account balance sheet's drill-down "关联明细账查看" into the detail
// ledger, headless: the rows of a leaf, a parent, an item and a combination
// row, the run's own periods and currency whatever the filter window shows
// later, "合计" rows, and the library's values left alone.
#include "common/callerkeys.h"
#include "components/ledger-reports/balance/frmfind8.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

class BalanceDrillDownTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void report8(const std::function<void(FrmFind8&)>& act, bool ok = true)
    {
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmFind8*>(QApplication::activeModalWidget());
            if (!f)
                return;
            act(*f);
            if (ok)
                f->cmdXPOK->click();
            else
                f->cmdXPClose->click();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        entry.report8(QString::fromUtf8(callerkeys::kLedgerAccountBalance));
    }
    // The row of the balance sheet whose cells 2 and 4 are these.
    int rowOf(qint64 account, const QString& itemKey)
    {
        ui::ListGrid* g = frmResult8()->vsf1;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->text(r, 2) == QString::number(account) && g->text(r, 4) == itemKey)
                return r;
        return -1;
    }
    // Drills down from a row; the detail rows: columns 0, 3, 6, 11, 13, 14, 16.
    QStringList drill(int row)
    {
        frmResult8()->vsf1->setRow(row);
        frmResult8()->runRelation();
        if (!frmResult2Visible())
            return {QStringLiteral("<none>")};
        const ui::ListGrid& g = *frmResult2()->vsf1;
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            for (int col : {0, 3, 6, 11, 13, 14, 16})
                cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(BalanceDrillDownTest, TheWorkedExampleAndTheRunsOwnChoice)
{
    balance({.account = kCash, .beg = "5000", .in = "120", .out = "300", .period = 3});
    unposted(QDate(2009, 3, 5), kRevenue, kCash, "300");
    unposted(QDate(2009, 3, 12), kCash, kRevenue, "120");
    c.execute("UPDATE tblVoucher SET fPosted = 1");
    report8([](FrmFind8& f) {
        f.txtQJ[1]->setValue(3);
        f.txtQJ[3]->setValue(3);
    });
    ASSERT_TRUE(frmResult8Visible());
    FrmResult8* r = frmResult8();
    EXPECT_TRUE(r->menuItem("MenuRelationReportSeek")->isEnabled());
    const short type = state().gReportType;
    const QString tip = state().gReportTitleTip;
    const QStringList want{"0|2009-03-01|期初余额|5000||借|5000", "1|2009-03-05|摘要||300|借|4700",
                           "2|2009-03-12|摘要|120||借|4820", "|2009-03-31|本期合计|120|300|借|4820",
                           "|2009-03-31|本年累计|120|300|借|4820"};
    EXPECT_EQ(drill(rowOf(kCash, "0")), want);
    FrmResult2* d = frmResult2();
    EXPECT_EQ(d->statusText(), "查询完成，总共5行！");
    EXPECT_EQ(d->lblTitle->text(), "科目：1001--现金 币别：人民币(RMB)");
    EXPECT_EQ(d->templateId(), 5);
    for (int pos : {1, 3, 5, 6, 7, 8})
        EXPECT_FALSE(d->toolAt(pos)->isEnabled()) << pos;
    EXPECT_TRUE(d->vsf1->colHidden(9));
    EXPECT_EQ(state().gReportType, type);
    EXPECT_EQ(state().gReportTitleTip, tip);
    EXPECT_EQ(state().gItemIndex, 0);
    EXPECT_TRUE(state().gEntries.isEmpty());

    // The filter changed and cancelled without a run: the run's periods and
    // currency still hold.
    report8(
        [](FrmFind8& f) {
            f.txtQJ[1]->setValue(1);
            f.txtQJ[3]->setValue(1);
            f.PC1->setCurrentIndex(1);
            f.Check4->setChecked(true);
        },
        false);
    EXPECT_EQ(drill(rowOf(kCash, "0")), want);
    EXPECT_EQ(frmResult2()->lblTitle->text(), "科目：1001--现金 币别：人民币(RMB)");

    // A "合计" row opens nothing: the detail window is not touched.
    frmResult2()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(drill(r->vsf1->rows() - 1), QStringList{"<none>"});
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

TEST_F(BalanceDrillDownTest, ParentItemCombinationAndEmptyAccounts)
{
    balance({.account = kBankIcbc3, .beg = "10"});
    balance({.account = kBankIcbc, .beg = "10"});
    balance({.account = kBank, .beg = "10"});
    balance({.account = kReceivable, .beg = "50", .detail = 8});
    balance({.account = kReceivable, .beg = "70", .detail = 9});
    balance({.account = kReceivable, .beg = "120"});
    unposted(QDate(2009, 1, 11), kReceivable, kRevenue, "40", 7);
    unposted(QDate(2009, 1, 12), kBankIcbc3, kRevenue, "6");
    report8([](FrmFind8& f) {
        f.Check1->setChecked(true);
        f.Check2->setChecked(true);
        f.Check4->setChecked(true);
        f.PC1->setCurrentIndex(f.PC1->count() - 2); // 综合本位币
    });
    ASSERT_TRUE(frmResult8Visible());
    // The parent: the lines of the accounts below it, its own balance rows.
    EXPECT_EQ(drill(rowOf(kBank, "0")),
              QStringList({"0|2009-01-01|期初余额|10||借|10", "2|2009-01-12|摘要|6||借|16", "|2009-01-31|本期合计|6||借|16",
                           "|2009-01-31|本年累计|6||借|16"}));
    // An item: the lines whose combination holds 甲公司 (combination 7).
    EXPECT_EQ(drill(rowOf(kReceivable, "A41")),
              QStringList({"0|2009-01-01|期初余额|50||借|50", "1|2009-01-11|摘要|40||借|90", "|2009-01-31|本期合计|40||借|90",
                           "|2009-01-31|本年累计|40||借|90"}));
    EXPECT_EQ(frmResult2()->lblTitle->text(), "科目：1122--应收账款 币别：综合本位币 核算项目：C01--甲公司");
    EXPECT_TRUE(frmResult2()->vsf1->colHidden(7));
    // The same set per combination: combination 9 alone.
    report8([](FrmFind8& f) { f.Check2->setChecked(false); });
    EXPECT_EQ(drill(rowOf(kReceivable, "9")),
              QStringList({"0|2009-01-01|期初余额|70||借|70", "|2009-01-31|本期合计|||借|70", "|2009-01-31|本年累计|||借|70"}));
    // An account with neither lines nor balances: the window opens, header only.
    qint32 id = qint32(kBankAbc);
    EXPECT_EQ(frmResult8()->getDetail(id), -1);
    EXPECT_EQ(frmResult2()->vsf1->rows(), frmResult2()->vsf1->fixedRows());
    EXPECT_EQ(frmResult2()->statusText(), "查询完成，总共0行！");
}

} // namespace
