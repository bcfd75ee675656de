// The find window, its saved schemes and the voucher list, driven headless:
// defaults, the condition grid, schemes, the frozen-column setting, the
// hand-over to the voucher window and the finance client's command.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/inifile.h"
#include "components/voucher/clsvoucher.h"
#include "components/voucher/entryclasses.h"
#include "components/voucher/management/findschemes.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/entry/vouchersave.h"
#include "platform/decimal/decimalsum.h"
#include "platform/testkit/textcapture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::state;

namespace {

class VoucherListTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;
    qint64 first = 0, second = 0;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        c.execute("UPDATE tblSystemInfo SET fValue = '2009' WHERE fTypeId = 53");
        c.execute("UPDATE tblSystemInfo SET fValue = '1' WHERE fTypeId = 54");
        voucher::VoucherDraft a = simpleDraft(QDate(2009, 1, 5), Decimal(100));
        voucher::VoucherDraft b = simpleDraft(QDate(2009, 1, 9), Decimal(30));
        EXPECT_TRUE(voucher::saveNewVoucher(c, a).saved());
        EXPECT_TRUE(voucher::saveNewVoucher(c, b).saved());
        first = a.interId;
        second = b.interId;
        state() = voucher::ModuleState();
        voucher::clsVoucher v;
        v.init(cs, "凭证", "1", "/opt/qz");
    }
    void TearDown() override
    {
        qz::testing::unloadVoucherWindows();
    }
    // The list filled by the find window's OK, as the command leaves it before showing it.
    voucher::FrmVoucherResult* filledList()
    {
        voucher::FrmVoucherFind* f = voucher::findWindow();
        voucher::FrmVoucherResult* list = voucher::resultWindow();
        EXPECT_EQ(f->find(*list->vsf1, list->txt, f->buildSeekSQL(), f->buildMainSQL(), f->buildOrderSQL(), list), -1);
        return list;
    }
    int titleIndex(voucher::FrmVoucherFind* f, const QString& title) { return f->fieldIndex(title); }
    // One condition of row 1: "日期" "大于" the date.
    static void dateAfter(voucher::FrmVoucherFind* f, const QString& date)
    {
        const int i = f->fieldIndex("日期");
        f->fps1->setComboIndex(2, 1, i);
        f->fps1_ComboCloseUp(2, 1, i);
        f->fps1->setComboIndex(5, 1, 2); // 大于
        f->fps1_ComboCloseUp(5, 1, 2);
        f->fps1->setText(7, 1, date);
    }
    // Runs `steps` one after the other, each once `ready` says its window is
    // up, from a timer that ticks while the modal windows run; closes every
    // modal window should the steps not be done in time.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> run;
    };
    static void driveModal(QTimer& timer, std::vector<Step>& steps, int& done)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&timer, &steps, &done, ticks = 0]() mutable {
            if (++ticks > 1500) {
                if (QWidget* m = QApplication::activeModalWidget())
                    m->close();
                return;
            }
            if (done < int(steps.size()) && steps[std::size_t(done)].ready()) {
                // Run from a timer of its own: a step may block in a modal
                // window, and this timer fires again only once its call returned.
                QTimer::singleShot(0, steps[std::size_t(done)].run);
                ++done;
            }
            if (done == int(steps.size()))
                timer.stop();
        });
        timer.start();
    }
    static bool modalIs(QWidget* w) { return w && QApplication::activeModalWidget() == w && w->isVisible(); }
};

// Warnings of Qt during a test, e.g. a modal window run twice at once.
QStringList& qtWarnings()
{
    static QStringList w;
    return w;
}
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings() << text;
}

} // namespace

TEST_F(VoucherListTest, TheFindWindowLoadsWithItsDefaultsAndTheDefaultScheme)
{
    voucher::FrmVoucherFind* f = voucher::findWindow();
    EXPECT_EQ(f->windowTitle(), "凭证查找");
    EXPECT_EQ(f->PC[1]->currentText(), "本期");
    EXPECT_EQ(f->PC[2]->currentText(), "全部");
    EXPECT_EQ(f->PC[3]->currentText(), "正常");
    EXPECT_EQ(f->PC[4]->currentText(), "全部");
    EXPECT_EQ(f->PC[0]->currentText(), "全部凭证");
    EXPECT_EQ(f->PC[0]->count(), 5); // all, then the four origin types
    EXPECT_FALSE(f->Check1->isChecked());
    EXPECT_EQ(state().gCurrentYear, 2009);
    EXPECT_EQ(state().gCurrentPeriod, 1);
    ASSERT_EQ(f->lv->count(), 1);
    EXPECT_EQ(f->lv->item(0)->text(), "默认方案");
    EXPECT_EQ(scalar(c, "SELECT fIsDefault FROM tblProject WHERE fInterId = ?", {f->defaultProjectId()}), "1");
    EXPECT_EQ(scalar(c, "SELECT fMaxNum FROM tblMaxNum WHERE lower(fTableName) = 'tblproject'"),
              QString::number(f->defaultProjectId()));

    // A second load lists the same scheme and creates none.
    voucher::unloadFindWindow();
    EXPECT_EQ(voucher::findWindow()->lv->count(), 1);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblProject"), "1");
}

TEST_F(VoucherListTest, ChoosingAFieldGivesTheRowItsOperatorsAndValueCell)
{
    voucher::FrmVoucherFind* f = voucher::findWindow();
    ui::EntryGrid* g = f->fps1;
    const int debit = titleIndex(f, "借方金额");
    ASSERT_GT(debit, 0);
    g->setComboIndex(2, 1, debit);
    f->fps1_ComboCloseUp(2, 1, debit);
    EXPECT_EQ(g->text(3, 1), "fJF");
    EXPECT_EQ(g->text(4, 1), "1");
    EXPECT_EQ(g->cellType(5, 1).items, voucher::operatorTexts(1));
    EXPECT_EQ(Decimal::parse(g->text(7, 1)), Decimal(0));
    g->setComboIndex(5, 1, 0);
    f->fps1_ComboCloseUp(5, 1, 0);
    EXPECT_EQ(g->text(5, 1), "大于");
    EXPECT_EQ(g->text(6, 1), ">");

    // Moving down to row 3 while row 2 lacks its field and and/or is refused.
    bool cancel = false;
    f->fps1_LeaveCell(7, 1, 2, 2, cancel);
    EXPECT_FALSE(cancel);
    f->fps1_LeaveCell(2, 2, 2, 3, cancel);
    EXPECT_TRUE(cancel);

    // "无" leaves the row without operator: it does not count.
    g->setComboIndex(2, 1, 0);
    f->fps1_ComboCloseUp(2, 1, 0);
    EXPECT_EQ(g->text(5, 1), "");
    EXPECT_TRUE(f->buildSeekSQL().isEmpty());

    // F7 outside the value column, or on a plain field, opens nothing.
    f->chooseFindValue(5);
    f->chooseFindValue(7);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(VoucherListTest, SchemesAreSavedLoadedAndDeleted)
{
    voucher::FrmVoucherFind* f = voucher::findWindow();
    ui::EntryGrid* g = f->fps1;
    auto choose = [&](int row, const QString& title, int op, const QString& value) {
        const int i = titleIndex(f, title);
        g->setComboIndex(2, row, i);
        f->fps1_ComboCloseUp(2, row, i);
        g->setComboIndex(5, row, op);
        f->fps1_ComboCloseUp(5, row, op);
        g->setText(7, row, value);
    };
    choose(1, "摘要", 1, "甲");
    g->setText(1, 3, "或");
    choose(3, "借方金额", 0, "10");

    // An empty name saves nothing.
    f->askSchemeName = [] { return std::optional<QString>(QString()); };
    EXPECT_FALSE(f->saveProject(0));
    EXPECT_EQ(hook.lastText(), "请输入方案名称!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::None);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblProject"), "1");

    f->askSchemeName = [] { return std::optional<QString>(QString("本月收入")); };
    EXPECT_TRUE(f->saveProject(0));
    EXPECT_TRUE(f->saveProject(0)); // the same name again: a second scheme
    EXPECT_EQ(hook.lastText(), "方案保存成功!");
    ASSERT_EQ(f->lv->count(), 3);
    EXPECT_EQ(f->lv->item(0)->text(), "默认方案");
    const qint32 id = f->lv->item(1)->data(Qt::UserRole).toString().mid(1).toInt();
    EXPECT_NE(id, f->lv->item(2)->data(Qt::UserRole).toString().mid(1).toInt());
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblProjectEntry WHERE fInterId = ?", {id}), "3"); // row 2 included
    EXPECT_EQ(scalar(c, "SELECT f5col FROM tblProjectEntry WHERE fInterId = ? AND fLine = 1", {id}), "包含");

    // Clear, then load: rows 1 and 3 back, the rest empty, the filter as before.
    const voucher::SeekFilter before = f->buildSeekSQL();
    f->clearCell();
    EXPECT_TRUE(f->buildSeekSQL().isEmpty());
    f->lv->setCurrentRow(1);
    f->lv_DblClick();
    EXPECT_EQ(g->text(2, 1), "摘要");
    EXPECT_EQ(Decimal::parse(g->text(7, 3)), Decimal(10));
    EXPECT_EQ(g->text(2, 2), "");
    EXPECT_EQ(g->text(2, 4), "");
    const voucher::SeekFilter after = f->buildSeekSQL();
    ASSERT_EQ(after.terms.size(), before.terms.size());
    EXPECT_EQ(after.terms[1].join, voucher::SeekTerm::Join::Or);
    EXPECT_EQ(after.terms[1].value, before.terms[1].value);

    // The default scheme cannot be deleted; Cancel deletes nothing; OK does.
    hook.clear();
    f->lv->setCurrentRow(0);
    f->Pic1_Click(1);
    EXPECT_EQ(hook.texts(), QStringList({"默认方案不能删除!"}));
    hook.clear();
    f->lv->setCurrentRow(1);
    hook.script(ui::Answer::Cancel);
    f->Pic1_Click(1);
    EXPECT_EQ(f->lv->count(), 3);
    hook.script(ui::Answer::Ok);
    f->Pic1_Click(1);
    EXPECT_EQ(hook.lastText(), "删除成功!");
    EXPECT_EQ(f->lv->count(), 2);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblProjectEntry WHERE fInterId = ?", {id}), "0");
}

TEST_F(VoucherListTest, FrozenColumnsFromTheSettingUntilTheFirstRefresh)
{
    common::SetIniS("LockCols", "Lock100", "2");
    voucher::FrmVoucherResult* list = filledList();
    EXPECT_EQ(list->vsf1->frozenCols(), 7);
    list->firstActivate();
    EXPECT_EQ(list->vsf1->frozenCols(), 4);
    list->refresh();
    EXPECT_EQ(list->vsf1->frozenCols(), 7);
    list->close();
    EXPECT_EQ(common::GetIniS("LockCols", "Lock100", "0"), "2");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(VoucherListTest, AFrozenColumnTextThatIsNoNumberIsKeptUnused)
{
    common::SetIniS("LockCols", "Lock100", "x");
    voucher::FrmVoucherResult* list = filledList();
    list->firstActivate();
    EXPECT_EQ(list->vsf1->frozenCols(), 7);
    state().gOpenFromList = 1;
    list->close();
    EXPECT_EQ(state().gOpenFromList, 0);
    EXPECT_EQ(common::GetIniS("LockCols", "Lock100", "0"), "x");
    EXPECT_FALSE(voucher::findWindowLoaded()); // closing the list unloads the find window
}

TEST_F(VoucherListTest, TheListOpensWithTheWidthsOfItsLastClosing)
{
    voucher::FrmVoucherResult* list = filledList();
    list->firstActivate();
    const int preset = list->vsf1->colWidth(6);
    list->vsf1->setColWidth(6, preset + 777);
    list->close();
    delete list;

    EXPECT_EQ(scalar(c, "SELECT fWidth FROM t_WQ_tableInfo WHERE fTableName = 'frmVoucherResult100C' AND fType = 1 "
                        "AND fSequence = 6"),
              QString::number(preset + 777));
    list = filledList();
    list->firstActivate();
    EXPECT_EQ(list->vsf1->colWidth(6), preset + 777);
    list->menuItem("恢复预设列宽")->trigger();
    EXPECT_EQ(list->vsf1->colWidth(6), preset);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// The texts of the list that are painted cut short with "…".
QStringList cutTexts(ui::ListGrid& g)
{
    QStringList out;
    for (const testkit::PaintedText& t : testkit::TextCapture::of(g)->texts())
        if (t.text.endsWith(QStringLiteral("…")) || !t.whole())
            out << t.text;
    return out;
}

// A list first shown empty fits its columns to the headings alone (审核 to
// two characters); once it holds rows the columns take their texts' width,
// and the narrow widths stored at closing do not cut them either.
TEST_F(VoucherListTest, ColumnsFittedWhileEmptyWidenOnceTheListHoldsRows)
{
    c.execute("UPDATE tblVoucher SET fChecker = 1, fStatus = 1");
    voucher::FrmVoucherFind* f = voucher::findWindow();
    voucher::FrmVoucherResult* list = voucher::resultWindow();
    auto fill = [&] {
        EXPECT_EQ(f->find(*list->vsf1, list->txt, f->buildSeekSQL(), f->buildMainSQL(), f->buildOrderSQL(), list), -1);
    };
    dateAfter(f, "2099-12-31");
    fill();
    ASSERT_EQ(list->vsf1->rows(), 1);
    list->resize(3000, 600);
    list->show(); // the first activation: headings only
    dateAfter(f, "2000-01-01");
    fill();
    ASSERT_EQ(list->vsf1->rows(), 1 + 4 + 1);
    EXPECT_TRUE(cutTexts(*list->vsf1).isEmpty()) << cutTexts(*list->vsf1).join('|').toStdString();
    EXPECT_FALSE(testkit::TextCapture::of(*list->vsf1)->find("admin").isEmpty());
    list->close();
    delete list;

    list = voucher::resultWindow();
    fill();
    list->resize(3000, 600);
    list->show();
    EXPECT_TRUE(cutTexts(*list->vsf1).isEmpty()) << cutTexts(*list->vsf1).join('|').toStdString();
}

TEST_F(VoucherListTest, ModifyAndCopyHandTheCurrentVoucherOver)
{
    // The voucher window opens modally for each hand-over: close it at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m->objectName() == "frmVoucher")
            m->close();
    });
    closer.start(0);
    voucher::FrmVoucherResult* list = filledList();
    ASSERT_EQ(list->vsf1->rows(), 6); // headings, 2 + 2 lines, totals
    EXPECT_EQ(list->lblTitle->text().left(17), "共计:2张凭证,4条分录(取数时间");
    EXPECT_EQ(state().gInterCount, 2);

    list->vsf1->setRow(4);
    EXPECT_EQ(list->statusText(), "2 / 2");
    list->modifyVoucher();
    EXPECT_EQ(state().gInterIds, QStringList({QString::number(first), QString::number(second)}));
    EXPECT_EQ(state().gInterIndex, 2);
    EXPECT_EQ(state().gListRow, 4);
    EXPECT_EQ(state().gOpenFromList, 1);
    EXPECT_EQ(state().gVoucherLoading, 0); // the voucher window took the voucher
    EXPECT_EQ(state().gInterId, 0); // back at rest after the voucher window
    EXPECT_EQ(list->currentVoucherId(), second);

    state().gVoucherLoading = 0;
    list->vsf1->setRow(1);
    list->copyVoucher();
    EXPECT_EQ(state().gInterIndex, 1);
    EXPECT_EQ(state().gCopyVoucher, 0);
    EXPECT_EQ(state().gInterId, 0);

    // The totals row hands nothing over, and copy still ends at 0.
    state().gInterIndex = 0;
    state().gVoucherLoading = 0;
    list->vsf1->setRow(5);
    EXPECT_EQ(list->statusText(), "提示：");
    list->copyVoucher();
    list->modifyVoucher();
    EXPECT_EQ(state().gCopyVoucher, 0);
    EXPECT_EQ(state().gInterIndex, 0);
    EXPECT_EQ(state().gVoucherLoading, 0);
    EXPECT_EQ(list->currentVoucherId(), 0);

    // Marked rows: each voucher once, top to bottom, the totals row left out.
    list->vsf1->selectRows(2, 5);
    EXPECT_EQ(list->markedVoucherIds(), QVector<qint32>({qint32(first), qint32(second)}));

    // New voucher: no voucher, opened from the list.
    state().gInterId = 9;
    list->newVoucher();
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_EQ(state().gOpenFromList, 1);

    // The life-cycle and cash-flow commands have their routines.
    EXPECT_TRUE(list->menuItem("审核凭证")->isEnabled());
    EXPECT_TRUE(list->button("CashFlow")->isEnabled());
    EXPECT_TRUE(list->button("Refresh")->isEnabled());
}

TEST_F(VoucherListTest, TheFinanceCommandOpensTheFindWindowAndOkShowsTheList)
{
    voucher::registerEntryClasses();
    EXPECT_TRUE(entry::windowBuilt(common::classid::kVoucher, "voucherFindFun"));
    std::unique_ptr<entry::voucher::clsVoucher> v = entry::create<entry::voucher::clsVoucher>("凭证");
    ASSERT_TRUE(v);
    v->init(cs, "凭证", "1", "/opt/qz");

    bool findShown = false, listShown = false, findHiddenByClose = false;
    int rowsAfterRefresh = 0;
    QTimer::singleShot(0, [&] {
        voucher::FrmVoucherFind* f = voucher::findWindow();
        findShown = f->isVisible();
        // Only the second voucher: a condition on the date.
        const int i = f->fieldIndex("日期");
        f->fps1->setComboIndex(2, 1, i);
        f->fps1_ComboCloseUp(2, 1, i);
        f->fps1->setComboIndex(5, 1, 2); // 大于
        f->fps1_ComboCloseUp(5, 1, 2);
        f->fps1->setText(7, 1, "2009-01-06");
        QTimer::singleShot(0, [&, f] {
            voucher::FrmVoucherResult* list = voucher::resultWindow();
            listShown = list->isVisible();
            // Close in the find window while the list is open only hides it.
            f->show();
            f->cmdXPClose_Click();
            findHiddenByClose = voucher::findWindowLoaded() && !f->isVisible();
            list->refresh();
            rowsAfterRefresh = list->vsf1->rows();
            list->close();
        });
        f->cmdXPOK_Click();
    });
    EXPECT_EQ(v->voucherFindFun(QString::fromLatin1(callerkeys::kVoucher1), QString()), 0);
    EXPECT_TRUE(findShown);
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(findHiddenByClose);
    EXPECT_EQ(rowsAfterRefresh, 4); // headings, two lines, totals
    EXPECT_FALSE(voucher::resultWindowLoaded());
    EXPECT_FALSE(voucher::findWindowLoaded());
}

TEST_F(VoucherListTest, FilterShowsTheLastConditionsAndRefreshesTheList)
{
    voucher::registerEntryClasses();
    std::unique_ptr<entry::voucher::clsVoucher> v = entry::create<entry::voucher::clsVoucher>("凭证");
    ASSERT_TRUE(v);
    v->init(cs, "凭证", "1", "/opt/qz");

    qtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    QPointer<voucher::FrmVoucherFind> find;
    QPointer<voucher::FrmVoucherResult> list;
    int rowsFirst = 0, rowsAfterFilter = 0, rowsAfterSecondFilter = 0;
    QString keptTitle, keptValue;
    std::vector<Step> steps{
        // 凭证管理: only the second voucher, then OK.
        {[&] { return modalIs(voucher::findWindowLoaded() ? voucher::findWindow() : nullptr); },
         [&] {
             find = voucher::findWindow();
             dateAfter(find, "2009-01-06");
             find->cmdXPOK_Click();
         }},
        // The list: Ctrl+Q opens the find window again.
        {[&] { return voucher::resultWindowLoaded() && modalIs(voucher::resultWindow()); },
         [&] {
             list = voucher::resultWindow();
             rowsFirst = list->vsf1->rows();
             QApplication::setActiveWindow(list);
             QTest::keyClick(list->vsf1->view(), Qt::Key_Q, Qt::ControlModifier);
         }},
        // The find window with the list's last conditions: every voucher now.
        {[&] { return modalIs(find); },
         [&] {
             keptTitle = find->fps1->text(2, 1);
             keptValue = find->fps1->text(7, 1);
             find->fps1->setText(7, 1, "2009-01-01");
             find->cmdXPOK_Click();
         }},
        // Back in the list, refilled; the toolbar's "过滤" shows the window again.
        {[&] { return modalIs(list) && !find->isVisible(); },
         [&] {
             rowsAfterFilter = list->vsf1->rows();
             list->button("Filter")->trigger();
         }},
        {[&] { return modalIs(find); },
         [&] {
             find->fps1->setText(7, 1, "2009-01-06");
             find->cmdXPOK_Click();
         }},
        {[&] { return modalIs(list) && !find->isVisible(); },
         [&] {
             rowsAfterSecondFilter = list->vsf1->rows();
             list->close();
         }},
    };
    QTimer timer;
    int done = 0;
    driveModal(timer, steps, done);
    EXPECT_EQ(v->voucherFindFun(QString::fromLatin1(callerkeys::kVoucher1), QString()), 0);
    qInstallMessageHandler(previous);

    EXPECT_EQ(done, int(steps.size()));
    EXPECT_EQ(rowsFirst, 4); // headings, the second voucher's two lines, totals
    EXPECT_EQ(keptTitle, "日期");
    EXPECT_EQ(keptValue, "2009-01-06");
    EXPECT_EQ(rowsAfterFilter, 6); // both vouchers
    EXPECT_EQ(rowsAfterSecondFilter, 4);
    EXPECT_FALSE(qtWarnings().join("\n").contains("Recursive")) << qtWarnings().join("\n").toStdString();
    EXPECT_FALSE(voucher::resultWindowLoaded());
    EXPECT_FALSE(voucher::findWindowLoaded());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
}

TEST_F(VoucherListTest, TotalsPastOneAmountsRangeAreShownWholeInColumnsThatFitThem)
{
    // Ten current-period lines a side of 999,999,999,999 (NUMERIC(18,6) holds them).
    for (int i = 0; i < 10; ++i) {
        voucher::VoucherDraft d = simpleDraft(QDate(2009, 1, 10 + i), Decimal(999999999999LL));
        ASSERT_TRUE(voucher::saveNewVoucher(c, d).saved());
    }
    voucher::registerEntryClasses();
    std::unique_ptr<entry::voucher::clsVoucher> v = entry::create<entry::voucher::clsVoucher>("凭证");
    ASSERT_TRUE(v);
    v->init(cs, "凭证", "1", "/opt/qz");
    QString debit, credit, debitShown;
    int rows = 0;
    bool fits = true;
    QString notFitting;
    std::vector<Step> steps{
        {[&] { return modalIs(voucher::findWindowLoaded() ? voucher::findWindow() : nullptr); },
         [&] { voucher::findWindow()->cmdXPOK_Click(); }},
        {[&] { return voucher::resultWindowLoaded() && modalIs(voucher::resultWindow()); },
         [&] {
             voucher::FrmVoucherResult* list = voucher::resultWindow();
             ui::ListGrid& g = *list->vsf1;
             rows = g.rows();
             const int totals = rows - 1;
             debit = g.text(totals, 12);
             credit = g.text(totals, 13);
             debitShown = g.displayText(totals, 12);
             // No stored widths: every shown column fits its heading and texts.
             const QFontMetrics fm(g.data().font());
             for (int col = 0; col < g.cols(); ++col) {
                 if (g.colHidden(col))
                     continue;
                 const int width = ui::twipsToPixels(g.colWidth(col), g.dpi());
                 for (int r = 0; r < rows; ++r)
                     if (fm.horizontalAdvance(g.displayText(r, col)) + 6 > width) {
                         fits = false;
                         notFitting += QStringLiteral("%1,%2 ").arg(r).arg(col);
                     }
             }
             list->close();
         }},
    };
    QTimer timer;
    int done = 0;
    driveModal(timer, steps, done);
    EXPECT_EQ(v->voucherFindFun(QString::fromLatin1(callerkeys::kVoucher1), QString()), 0);
    EXPECT_EQ(done, int(steps.size()));
    EXPECT_EQ(rows, 1 + 24 + 1); // headings, 12 vouchers of two lines, totals
    // With the two vouchers of 100 and 30: 10^13 + 120, to the cent.
    EXPECT_EQ(DecimalSum::parse(debit).value_or(DecimalSum()).toString(2), "10000000000120.00");
    EXPECT_EQ(DecimalSum::parse(credit).value_or(DecimalSum()).toString(2), "10000000000120.00");
    EXPECT_EQ(debitShown, "10,000,000,000,120.00");
    EXPECT_TRUE(fits) << notFitting.toStdString();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
}
