// The finance menu's "自定义报表" and the report shortcuts with the
// self-defined report library's real clsSelfReport: the menu opens the
// report list, a shortcut runs its report after the period window, and
// closing an editor opened from the list refreshes the list on its row.
#include "mainwindow_support.h"

#include "common/components.h"
#include "components/self-reports/entryclasses.h"
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/frmselfreportmain.h"
#include "components/self-reports/reportstate.h"
#include "finance-client/frmdate.h"
#include "finance-client/frmmain.h"
#include "finance-client/navpane.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

// Runs f on the modal window of type W the next exec() shows; f closes it
// or leaves that to the caller's close.
template <class W, class F>
void onModal(F f)
{
    // Call this before the action that opens the window. exec() blocks the caller, and the zero
    // timer fires once that nested event loop runs. References captured by f must still be alive
    // then. A failed ASSERT leaves just the callback, not the test.
    QTimer::singleShot(0, [f] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        f(w);
    });
}

// Puts the real report classes into the component registry on top of the base fixture's setup. The
// registry is shared by the whole process, so the factory found there is kept and put back.
class SelfReportMenuTest : public RealVoucherLibraryTest {
protected:
    void SetUp() override
    {
        RealVoucherLibraryTest::SetUp();
        const QString id = QString::fromUtf8(common::classid::kSelfReport);
        // Read before registerEntryClasses() replaces it; it may be empty if nothing was
        // registered.
        previous_ = common::ComponentRegistry::global().factory(id);
        selfreports::registerEntryClasses();
    }
    void TearDown() override
    {
        const QString id = QString::fromUtf8(common::classid::kSelfReport);
        // An empty factory means there was none before, so the entry is removed instead of being
        // set to an empty one.
        if (previous_)
            common::ComponentRegistry::global().add(id, previous_);
        else
            common::ComponentRegistry::global().remove(id);
        // The report state outlives a single test, so its database session is closed before the
        // base class tears down its own part.
        selfreports::reportState().session.closeDB();
        RealVoucherLibraryTest::TearDown();
    }
    // A stored report: A1 "1+2" kept with the value "旧", B1 a text.
    void storeReport(int id, const QString& name)
    {
        sheet::Workbook book;
        // With automatic calculation on, the formula would be worked out at once and the old value
        // lost. Keeping it makes a later recalculation visible: A1 changes from the stored text to
        // 3.
        book.setAutoCalc(false);
        book.setValue(sheet::CellAddress{0, 1, 1}, sheet::CellValue::text(QStringLiteral("旧")));
        book.setFormula(sheet::CellAddress{0, 1, 1}, QStringLiteral("1+2"));
        book.setValue(sheet::CellAddress{0, 1, 2}, sheet::CellValue::text(name));
        exec(cs, "INSERT INTO tblCWSelfReport (noid, fName, fIsShow, fBillerId, fFileContent) VALUES (?, ?, 1, 1, ?)",
             {id, name, book.save()});
    }

private:
    common::ComponentFactory previous_;
};

TEST_F(SelfReportMenuTest, MenuOpensTheReportList)
{
    storeReport(1, QStringLiteral("资产负债表"));
    ui::MessageHook hook;
    frmMain w;
    QAction* menu = w.action("MenuSelfReport");
    ASSERT_TRUE(menu->isEnabled());
    QString title, first;
    // Queued ahead of the trigger. The texts are copied out while the window exists, and closing
    // it lets trigger() return.
    onModal<selfreports::frmSelfReportMain>([&](selfreports::frmSelfReportMain* l) {
        title = l->windowTitle();
        first = l->vsf1->text(1, 1);
        l->close();
    });
    menu->trigger();
    EXPECT_EQ(title, "自定义报表");
    EXPECT_EQ(first, "资产负债表");
    // Closing must also clear the pointer to the open list, or the program would go on pointing at
    // a window that is gone.
    EXPECT_EQ(selfreports::openReportList(), nullptr);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

TEST_F(SelfReportMenuTest, ShortcutRunsTheReportAfterThePeriodWindow)
{
    storeReport(4, QStringLiteral("资产负债表"));
    storeReport(9, QStringLiteral("利润表"));
    // Ids and names are parallel lists with ",*," between entries, so place 0 is report 4 and
    // place 1 is report 9.
    app().ctx.selfReportIds = "4,*,9";
    app().ctx.selfReportNames = "资产负债表,*,利润表";
    ui::MessageHook hook;
    frmMain w;
    QString periodTitle, shownB1, shownA1;
    bool readOnly = false;
    onModal<frmDate>([&](frmDate* d) {
        periodTitle = d->windowTitle();
        // The editor opens only after the period window is confirmed, so its callback is queued
        // from inside this one, just before OK is clicked.
        onModal<selfreports::frmEditor>([&](selfreports::frmEditor* e) {
            shownB1 = e->fps1->workbook().text(sheet::CellAddress{0, 1, 2});
            shownA1 = e->fps1->workbook().text(sheet::CellAddress{0, 1, 1});
            readOnly = e->fps1->operationMode() == sheet::SheetView::OperationMode::ReadOnly;
            e->close();
        });
        d->cmdXPOK->click();
    });
    // The second place, which should run report 9. B1 holds the report's own name and so shows
    // which one was opened.
    w.reportPlaces[1]->click();
    EXPECT_EQ(periodTitle, "请选择期间");
    EXPECT_EQ(shownB1, "利润表");
    EXPECT_EQ(shownA1, "3"); // recalculated by the run
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

TEST_F(SelfReportMenuTest, ClosingTheEditorRefreshesTheListOnItsRow)
{
    storeReport(1, QStringLiteral("一"));
    storeReport(2, QStringLiteral("二"));
    storeReport(3, QStringLiteral("三"));
    ui::MessageHook hook;
    frmMain w;
    QString after;
    int rowAfter = -1;
    onModal<selfreports::frmSelfReportMain>([&](selfreports::frmSelfReportMain* l) {
        // The middle of three rows, so a refresh that jumped to the first or last row would be
        // noticed.
        l->vsf1->setRow(2);
        onModal<selfreports::frmEditor>([](selfreports::frmEditor* e) {
            e->txtReportName->setText(QStringLiteral("二（新）"));
            e->MenuFileSave_Click();
            e->close();
        });
        // Opens the editor for the current row and returns once the callback above has closed it,
        // so the next lines read the refreshed list.
        l->cmdXPOK->click();
        after = l->vsf1->text(2, 1);
        rowAfter = l->vsf1->row();
        l->close();
    });
    w.action("MenuSelfReport")->trigger();
    EXPECT_EQ(after, "二（新）");
    EXPECT_EQ(rowAfter, 2);
    EXPECT_EQ(hook.lastText(), "报表修改成功!");
}

} // namespace
