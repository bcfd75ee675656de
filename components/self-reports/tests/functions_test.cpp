// The "公式" command: formula texts, the chooser and the two argument
// dialogs writing into the target cell and the bar, the account wizard with
// the pickers of the other libraries (seen through the component registry),
// and the fetch-type and currency choosers on a real account set.
#include "selfreportfixture.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/components.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/self-reports/choosers.h"
#include "components/self-reports/frmaccountwizard.h"
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/frmfunction.h"
#include "components/self-reports/functiontexts.h"
#include "platform/testkit/modalkeys.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qz;
using namespace qz::selfreports;
using sheet::CellValue;

namespace {

// Pins the texts to the character, uneven blanks around the commas included. Arguments go in as
// they are: empty ones stay as empty quotes, and the blanks in " 1001 " are not trimmed.
TEST(FormulaTexts, AcctAndRefFAsTheDialogsWriteThem)
{
    EXPECT_EQ(acctFormulaText({"1001", "JF", "", "2009", "1", "12"}),
              "Acct(\"1001\" ,\"JF\" , \"\", \"2009\",\"1\",\"12\")");
    EXPECT_EQ(acctFormulaText({"", "", "", "", "", ""}), "Acct(\"\" ,\"\" , \"\", \"\",\"\",\"\")");
    EXPECT_EQ(acctFormulaText({" 1001 ", "C", "RMB", "0", "1", "2"}),
              "Acct(\" 1001 \" ,\"C\" , \"RMB\", \"0\",\"1\",\"2\")");
    EXPECT_EQ(refFFormulaText({"利润表", "B3", "1"}), "REF_F(\"利润表\" ,\"B3\" , \"1\")");
}

// The argument is the account part followed by a class and its items for each row, all joined by
// bars. Two ends become from:to only when they differ.
TEST(FormulaTexts, AccountArgumentOfTheWizard)
{
    using Rows = QVector<WizardItemRow>;
    // Ends are compared without outer blanks and without regard to case, and the first spelling
    // wins, so "abc" and "ABC" give "abc". A blank end yields to the other one. A row without a
    // class is dropped even when it has items, while a class without items keeps its closing bar,
    // as in "部门|".
    const struct {
        const char* from;
        const char* to;
        Rows rows;
        const char* want;
    } cases[] = {
        {"5001", "5001", {}, "5001"},
        {"1122", "1131", {{"客户", "001", "005"}, {"部门", "", ""}}, "1122:1131|客户|001:005|部门|"},
        {"1001", "1001 ", {}, "1001"},
        {"abc", "ABC", {}, "abc"},
        {"", "2202", {}, "2202"},
        {"1001", "", {}, "1001"},
        {"", "", {}, ""},
        {"1122", "", {{"客户", " ", "002"}}, "1122|客户|002"},
        {"1122", "", {{"客户", "001", "001"}, {"", "x", "y"}, {"项目", "P1", "P2"}}, "1122|客户|001|项目|P1:P2"},
        {"1122", "", {{"客户", "A", "a"}, {"", "", ""}, {"", "", ""}}, "1122|客户|A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accountArgument(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.rows), QString::fromUtf8(c.want))
            << c.want;
}

// Picker classes of the other libraries that record their calls and answer
// a scripted code ("" = cancelled).
struct PickLog {
    QStringList calls;
    QStringList answers;
    // Each pick uses up one answer. A list that has run out acts like a cancelled pick, so a test
    // needs to script only the picks that return something.
    QString next()
    {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
// The registered factories take no arguments, so the pickers reach the log of the running test
// through this pointer. They use it unchecked, which is why it must be set before any picker is
// called.
PickLog* gLog = nullptr;

// Stands in for the account picker without opening a window. The code it answers is kept for
// FNumber(), where the calling dialog fetches it.
class AccountPicker : public entry::voucher::clsBasicInfo {
public:
    int init(const QString& cs, const QString& title, const QString& user, const QString&) override
    {
        // The log notes only whether cs was filled, so the expected strings do not depend on its
        // content.
        gLog->calls << QStringLiteral("account.init %1|%2|%3").arg(cs.isEmpty() ? "" : "cs", title, user);
        return 0;
    }
    int kmFun(const QString& k1, const QString& k2, const QString& value, short mode) override
    {
        gLog->calls << QStringLiteral("kmFun %1|%2|%3|%4").arg(k1, k2, value).arg(mode);
        // A cancelled pick also returns 0. It differs from a successful one only by the empty
        // number, so the caller has to look at that.
        number_ = gLog->next();
        return 0;
    }
    // These methods only complete the interface. They log nothing, so a call to one of them would
    // not show in the expected lists.
    int voucherKeyFun(const QString&) override { return 0; }
    int moneyRateFun(const QString&) override { return 0; }
    int kmShowFun(const QString&, const QString&) override { return 0; }
    int moneyRateShowFun(const QString&) override { return 0; }
    int voucherKeyShowFun(const QString&) override { return 0; }
    int expFun(const QString&) override { return 0; }
    QString FNumber() const override { return number_; }
    QString fName() const override { return {}; }
    QString fItemId() const override { return {}; }

private:
    QString number_;
};

// The item picker's counterpart. It hands its answer to the base class through setFNumber()
// instead of overriding the getter.
class ItemPicker : public entry::basicinfo::clsBasicInfo {
public:
    int init(const QString& title, const QString& user, const QString&) override
    {
        gLog->calls << QStringLiteral("item.init %1|%2").arg(title, user);
        return 0;
    }
    int mainInterface(short classId, const QString& field, const QString& value, const QString& cs, short isReturn,
                      const QString& key, const common::ItemFilter&, const common::ItemFilter&) override
    {
        // Each arg() fills the lowest markers still open, so the order of the chained calls fixes
        // the order of the fields. The two filters are not logged and no test here checks them.
        gLog->calls << QStringLiteral("mainInterface %1|%2|%3|%4|%5|%6")
                           .arg(classId)
                           .arg(field, value, cs.isEmpty() ? "" : "cs")
                           .arg(isReturn)
                           .arg(key);
        setFNumber(gLog->next());
        return 0;
    }
};

class FunctionsTest : public selfreports::testing::SelfReportTest {
protected:
    // The old factories are saved before the two registrations replace them; the other way round,
    // TearDown would put the test pickers back.
    void SetUp() override
    {
        SelfReportTest::SetUp();
        gLog = &log;
        auto& reg = common::ComponentRegistry::global();
        for (const char* id : {common::classid::kVoucherBasicInfo, common::classid::kBasicInfo})
            previous_.insert(QString::fromUtf8(id), reg.factory(QString::fromUtf8(id)));
        entry::registerClass<entry::voucher::clsBasicInfo>([] { return std::make_unique<AccountPicker>(); });
        entry::registerClass<entry::basicinfo::clsBasicInfo>([] { return std::make_unique<ItemPicker>(); });
    }
    // The registry outlives the test. Without this, later tests in the same process would get
    // pickers that write through a null log pointer. An id that had no factory before is removed,
    // not given an empty one.
    void TearDown() override
    {
        auto& reg = common::ComponentRegistry::global();
        for (auto it = previous_.cbegin(); it != previous_.cend(); ++it) {
            if (it.value())
                reg.add(it.key(), it.value());
            else
                reg.remove(it.key());
        }
        gLog = nullptr;
        SelfReportTest::TearDown();
    }
    // The caller owns the window, so it must keep the pointer for as long as it uses the workbook
    // reference taken from it.
    std::unique_ptr<frmEditor> editor()
    {
        auto w = std::make_unique<frmEditor>();
        w->show();
        return w;
    }

    PickLog log;

private:
    // Factories by class id as they were before the test; an empty entry means that none was
    // registered.
    QMap<QString, common::ComponentFactory> previous_;
};

// Runs f on the modal window of type W that the next exec() shows.
template <class W, class F>
void onModal(F f)
{
    // Has to be called before the action that opens the window, since exec() blocks and the timer
    // fires inside its loop. The handler is copied, but what it captures by reference must live
    // until it has run.
    QTimer::singleShot(0, [f] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        // Names the class of the window found instead, which tells a wrong dialog from one that
        // never opened.
        ASSERT_TRUE(w) << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className()
                                                              : "no modal window");
        f(w);
    });
}

TEST_F(FunctionsTest, AcctDialogWritesTheTargetCellAndTheBar)
{
    auto w = editor();
    sheet::Workbook& book = w->fps1->workbook();
    book.setValue(at(3, 2), CellValue::text(QStringLiteral("旧值")));
    // Column 2, row 3, the cell that at(3, 2) filled above. The command must record it as row 3
    // and column 2.
    w->fps1->setActiveCell(2, 3);
    const QString want = QStringLiteral("Acct(\"1001\" ,\"C\" , \"\", \"0\",\"0\",\"0\")");
    onModal<frmFunction>([&](frmFunction* f) {
        EXPECT_EQ(f->windowTitle(), "函数");
        EXPECT_EQ(f->vsf1->text(1, 1), "Acct");
        EXPECT_EQ(f->vsf1->text(2, 2), "表间取数公式");
        // The second handler is queued from inside the first, before the click that opens the
        // inner dialog. Field 2, the currency, is left alone and gives the empty quotes in the
        // expected text.
        onModal<frmFunctionInput>([&](frmFunctionInput* d) {
            EXPECT_FALSE(f->isVisible()); // the chooser hides under the dialog
            d->txt[0]->setText("1001");
            d->txt[1]->setText("C");
            d->txt[3]->setText("0");
            d->txt[4]->setText("0");
            d->txt[5]->setText("0");
            d->cmdXPOK->click();
        });
        f->cmdXPOK->click();
    });
    w->action("MenuFormula")->trigger();
    EXPECT_EQ(reportState().targetRow, 3);
    EXPECT_EQ(reportState().targetCol, 2);
    EXPECT_EQ(book.formula(at(3, 2)), want);
    EXPECT_EQ(book.text(at(3, 2)), "100");
    // The bar must hold the new formula at once, because leaving the cell writes the bar back. A
    // bar still showing the old text would overwrite the formula at the key press below.
    EXPECT_EQ(w->txtFormula->text(), want);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // the chooser went with the dialog

    // Moving on writes the bar back: the cell keeps the formula.
    QTest::keyClick(w->fps1, Qt::Key_Down);
    EXPECT_EQ(book.formula(at(3, 2)), want);
}

TEST_F(FunctionsTest, RefFDialogByDoubleClickAndCancelLeavesEverything)
{
    auto w = editor();
    sheet::Workbook& book = w->fps1->workbook();
    ASSERT_EQ(book.setFormula(at(1, 1), QStringLiteral("1+1")), "");
    // The formula went straight into the workbook, so the bar is filled by hand to start from a
    // matching pair.
    w->txtFormula->setText("1+1");
    // Cancel: cell and bar unchanged.
    onModal<frmFunction>([&](frmFunction* f) {
        onModal<frmFunctionInput1>([&](frmFunctionInput1* d) {
            d->txt[0]->setText("x");
            d->cmdXPClose->click();
        });
        // Emitting the signal alone does not move the grid's current row, so the test first does
        // what a real double-click would have done.
        f->vsf1->setRow(2); // a double-click makes its row the current one
        emit f->vsf1->doubleClicked(2);
    });
    w->MenuFormula_Click();
    EXPECT_EQ(book.formula(at(1, 1)), "1+1");
    EXPECT_EQ(w->txtFormula->text(), "1+1");

    // OK replaces the formula; the chooser's 关闭 writes nothing.
    onModal<frmFunction>([&](frmFunction* f) {
        f->vsf1->setRow(2);
        onModal<frmFunctionInput1>([&](frmFunctionInput1* d) {
            d->txt[0]->setText("利润表");
            // The leading blank has to survive into the formula, since the dialog does not trim
            // its fields.
            d->txt[1]->setText(" B3");
            d->txt[2]->setText("1");
            d->cmdXPOK->click();
        });
        f->cmdXPOK->click();
    });
    w->MenuFormula_Click();
    EXPECT_EQ(book.formula(at(1, 1)), "REF_F(\"利润表\" ,\" B3\" , \"1\")");
    EXPECT_EQ(w->txtFormula->text(), book.formula(at(1, 1)));
    // Closing the chooser itself, without reaching an argument dialog, has to leave the formula of
    // the previous step in place.
    onModal<frmFunction>([](frmFunction* f) { f->cmdXPClose->click(); });
    w->MenuFormula_Click();
    EXPECT_EQ(book.formula(at(1, 1)), "REF_F(\"利润表\" ,\" B3\" , \"1\")");
}

TEST_F(FunctionsTest, ARefusedTextStaysInTheBarAndTheNextMoveReportsIt)
{
    // Collects message boxes instead of showing them, so that the test can tell when the error is
    // reported and how often.
    ui::MessageHook hook;
    auto w = editor();
    sheet::Workbook& book = w->fps1->workbook();
    book.setValue(at(1, 1), CellValue::text("留"));
    onModal<frmFunction>([&](frmFunction* f) {
        f->vsf1->setRow(2);
        onModal<frmFunctionInput1>([&](frmFunctionInput1* d) {
            d->txt[0]->setText("a\"b"); // a quote breaks the text
            d->cmdXPOK->click();
        });
        f->cmdXPOK->click();
    });
    w->MenuFormula_Click();
    // The workbook refuses the text as a whole: no formula is stored, and the old content of the
    // cell is still there.
    EXPECT_EQ(book.formula(at(1, 1)), "");
    EXPECT_EQ(book.text(at(1, 1)), "留");
    EXPECT_EQ(w->txtFormula->text(), "REF_F(\"a\"b\" ,\"\" , \"\")");
    // The refusal is silent at this point. The bar keeps the faulty text so that the user can
    // correct it.
    EXPECT_TRUE(hook.messages().isEmpty());
    w->fps1->setFocus();
    // Moving off the cell writes the bar back, and this second attempt is the one that reports the
    // error, exactly once.
    QTest::keyClick(w->fps1, Qt::Key_Right);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
}

TEST_F(FunctionsTest, PickersFillTheAcctFields)
{
    // An empty target is enough, because only the pickers that fill the fields are tested and OK
    // is never clicked.
    FormulaTarget target;
    frmFunctionInput d(target);
    d.show();
    // F7 in the year and period fields opens nothing.
    for (int i = 3; i < 6; ++i)
        QTest::keyClick(d.txt[i], Qt::Key_F7);
    // The log sees only the account and item pickers. A chooser opened by one of these keys would
    // block the test instead, as no handler is waiting for it.
    EXPECT_TRUE(log.calls.isEmpty());

    // Field 1: the fetch keys by noid; double-click hands the code back.
    onModal<frmFilelList>([](frmFilelList* c) {
        EXPECT_EQ(c->windowTitle(), "取数类型");
        ASSERT_GT(c->vsf1->rows(), 1);
        EXPECT_EQ(c->vsf1->text(0, 1), "代码");
        // Row 0 holds the headings, so row 2 is the second record, the one the query with OFFSET 1
        // returns.
        c->vsf1->setRow(2);
        emit c->vsf1->doubleClicked(2);
    });
    QTest::keyClick(d.txt[1], Qt::Key_F7);
    EXPECT_EQ(d.txt[1]->text(), one("SELECT fKey FROM tblSelfReportFieldKey ORDER BY noid LIMIT 1 OFFSET 1"));

    // Field 2: currencies by id, then 综合本位币 with an empty code.
    d.txt[2]->setText("旧");
    onModal<frmCurrency>([](frmCurrency* c) {
        EXPECT_EQ(c->windowTitle(), "币别");
        const int last = c->vsf1->rows() - 1;
        EXPECT_EQ(c->vsf1->text(last, 2), "综合本位币");
        EXPECT_EQ(c->vsf1->text(last, 1), "");
        EXPECT_EQ(c->vsf1->text(last, 0), "0");
        c->vsf1->setRow(last);
        c->cmdXPOK->click();
    });
    d.magnifier[2]->click();
    // The old text is gone although the code is empty, so an accepted empty code counts as a
    // choice and is not mistaken for a cancel.
    EXPECT_EQ(d.txt[2]->text(), "");
    onModal<frmCurrency>([](frmCurrency* c) {
        // Finds the currency by its id in column 0, so the test does not depend on its place in
        // the list.
        for (int r = 1; r < c->vsf1->rows(); ++r)
            if (c->vsf1->text(r, 0) == "1")
                c->vsf1->setRow(r);
        c->cmdXPOK->click();
    });
    QTest::keyClick(d.txt[2], Qt::Key_F7);
    EXPECT_EQ(d.txt[2]->text(), "RMB");
    // 关闭 writes nothing.
    onModal<frmCurrency>([](frmCurrency* c) { c->cmdXPClose->click(); });
    d.openPicker(2);
    EXPECT_EQ(d.txt[2]->text(), "RMB");

    // Field 0: the wizard's argument replaces the field; cancel leaves it.
    log.answers = {"1122"};
    onModal<frmAccountWizard>([](frmAccountWizard* z) {
        EXPECT_EQ(z->windowTitle(), "取数科目向导");
        // The pick fills both ends of the wizard with 1122, and equal ends collapse, so the field
        // receives "1122" and not "1122:1122".
        z->getBasicInfo(0);
        z->cmdXPOK->click();
    });
    QTest::keyClick(d.txt[0], Qt::Key_F7);
    EXPECT_EQ(d.txt[0]->text(), "1122");
    onModal<frmAccountWizard>([](frmAccountWizard* z) { z->cmdXPClose->click(); });
    d.openPicker(0);
    EXPECT_EQ(d.txt[0]->text(), "1122");
    // The complete log of the test: one start and one pick. Neither the choosers nor the cancelled
    // wizard called an account or item picker.
    EXPECT_EQ(log.calls, QStringList({"account.init cs|" + QString::fromUtf8(selfreports::testing::kTitle) + "|1",
                                      QStringLiteral("kmFun %1|%2||1").arg(callerkeys::kVoucher1, callerkeys::kVoucher2)}));
}

// The two choosers by keyboard alone: the focus in the list on its first
// row, the arrows, Enter, Esc.
TEST_F(FunctionsTest, ChoosersPickWithArrowsAndEnter)
{
    const QString second = one("SELECT fKey FROM tblSelfReportFieldKey ORDER BY noid LIMIT 1 OFFSET 1");
    const QString first = one("SELECT fKey FROM tblSelfReportFieldKey ORDER BY noid LIMIT 1");
    // Read from a chooser that is never shown, which works because the list is filled during
    // construction.
    const QString firstCurrency = frmCurrency().vsf1->text(1, 1);
    ASSERT_FALSE(firstCurrency.isEmpty());
    // One Down reaches the second record, so the list must open with its first row current. Return
    // and the keypad's Enter are different keys in Qt, and both have to accept.
    const struct {
        bool currencies;
        std::vector<int> keys;
        QString chosen;
    } cases[] = {
        {false, {Qt::Key_Down, Qt::Key_Return}, second},
        {false, {Qt::Key_Enter}, first},
        {false, {Qt::Key_Escape}, ""},
        {true, {Qt::Key_Return}, firstCurrency},
        {true, {Qt::Key_Down, Qt::Key_Escape}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen.toStdString());
        QString chosen;
        const qz::testing::ModalKeys m = qz::testing::typeIntoModal(
            [&] {
                std::unique_ptr<frmChooser> c;
                if (k.currencies)
                    c = std::make_unique<frmCurrency>();
                else
                    c = std::make_unique<frmFilelList>();
                // The code is taken only after an accepted dialog, so the cases ending with Escape
                // must leave the text empty.
                if (c->exec() == QDialog::Accepted)
                    chosen = c->code();
            },
            k.keys,
            qz::testing::listGridOf<frmChooser>);
        // Separates two failures the chosen code could hide: a list without the focus at the
        // start, and a dialog that had to be closed by something other than the keys.
        EXPECT_TRUE(m.focusInList);
        EXPECT_TRUE(m.closedByKeys);
        EXPECT_EQ(chosen, k.chosen);
    }
}

TEST_F(FunctionsTest, WizardPicksAccountsClassesAndItems)
{
    // Gives account 1122 two item classes, so that the wizard has a list to load and a second
    // entry to choose.
    conn().execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) "
                   "SELECT fItemId, 1 FROM tblAccount WHERE fNumber = '1122'");
    conn().execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) "
                   "SELECT fItemId, 2 FROM tblAccount WHERE fNumber = '1122'");
    const QString class1 = one("SELECT fItemName FROM tblItemClass WHERE fItemClassId = 1");
    const QString class2 = one("SELECT fItemName FROM tblItemClass WHERE fItemClassId = 2");
    frmAccountWizard z;
    z.show();

    // Picking into field 0 fills an empty field 1; a cancelled pick changes nothing.
    log.answers = {"1122", "", "1131"};
    z.magnifier[0]->click();
    EXPECT_EQ(z.txt[0]->text(), "1122");
    EXPECT_EQ(z.txt[1]->text(), "1122");
    // Uses the empty second answer. After this cancelled pick the field must still hold 1122 and
    // not become blank.
    z.getBasicInfo(0);
    EXPECT_EQ(z.txt[0]->text(), "1122");
    z.getBasicInfo(1);
    EXPECT_EQ(z.txt[1]->text(), "1131");
    log.answers = {"1001"};
    z.getBasicInfo(0);
    EXPECT_EQ(z.txt[1]->text(), "1131"); // a filled field 1 stays

    // Leaving a field loads the classes of its account; blanks empty them.
    z.txt[0]->setText(" 1122 ");
    // The account is looked up without its outer blanks, so " 1122 " still finds both classes.
    z.getHSXMDetail(0);
    EXPECT_EQ(z.classNames(), QStringList({class1, class2}));
    EXPECT_EQ(z.classIds(), QStringList({"1", "2"}));
    z.txt[1]->setText("   ");
    z.getHSXMDetail(1);
    EXPECT_TRUE(z.classNames().isEmpty());
    // Loads the classes again, since the blank field 1 has just emptied them and the next step
    // needs a second entry.
    z.getHSXMDetail(0);

    // Row 1: the second class; the hidden id follows.
    z.fps1->setComboIndex(frmAccountWizard::ColClass, 1, 1);
    // Index 1 is the second class, so its id 2 must move into the hidden column, from which the
    // item pick below takes its class. The grid takes the column first, then the row.
    z.classChosen(1, 1);
    EXPECT_EQ(z.fps1->text(frmAccountWizard::ColClassId, 1), "2");
    // An item picked into column 3 fills an empty column 4, never the reverse.
    log.calls.clear();
    log.answers = {"P1", "P9"};
    z.fps1->setActiveCell(frmAccountWizard::ColFrom, 1);
    // The first pick returns P1 and fills both columns. The second, started in the other column,
    // returns P9 and may change only that one.
    z.getBasicInfoHSXM();
    EXPECT_EQ(z.fps1->text(frmAccountWizard::ColFrom, 1), "P1");
    EXPECT_EQ(z.fps1->text(frmAccountWizard::ColTo, 1), "P1");
    z.fps1->setActiveCell(frmAccountWizard::ColTo, 1);
    z.getBasicInfoHSXM();
    EXPECT_EQ(z.fps1->text(frmAccountWizard::ColTo, 1), "P9");
    EXPECT_EQ(z.fps1->text(frmAccountWizard::ColFrom, 1), "P1");
    // Two picks of two calls each: the picker is started anew every time.
    ASSERT_EQ(log.calls.size(), 4);
    EXPECT_EQ(log.calls[0], "item.init " + QString::fromUtf8(selfreports::testing::kTitle) + "|1");
    EXPECT_EQ(log.calls[1], QStringLiteral("mainInterface 2|fNumber||cs|1|%1").arg(callerkeys::kBasicInfoItems));

    // A row without a class: F7 does nothing.
    z.insertRow();
    z.insertRow();
    z.fps1->setActiveCell(frmAccountWizard::ColFrom, 2);
    log.calls.clear();
    z.getBasicInfoHSXM();
    EXPECT_TRUE(log.calls.isEmpty());
    // Items without a class: this text must not appear in the argument checked at the end.
    z.fps1->setText(frmAccountWizard::ColFrom, 2, "x");

    z.txt[0]->setText("1122");
    z.txt[1]->setText("1131");
    z.cmdXPOK->click();
    // Two different accounts and two different items give two from:to pairs, while the row holding
    // only "x" is left out.
    EXPECT_EQ(z.argument(), "1122:1131|" + class2 + "|P1:P9");
    EXPECT_EQ(z.result(), QDialog::Accepted);
}

TEST_F(FunctionsTest, ChoosersWithAnEmptyListDoNothing)
{
    conn().execute("DELETE FROM tblSelfReportFieldKey");
    frmFilelList c;
    // Only the heading row is left, so OK and a double-click on row 0 have no record to return and
    // must not accept the dialog.
    EXPECT_EQ(c.vsf1->rows(), 1);
    c.cmdXPOK->click();
    emit c.vsf1->doubleClicked(0);
    EXPECT_EQ(c.result(), 0);
    EXPECT_TRUE(c.code().isEmpty());

    // A database error keeps what was read before it (critical icon).
    conn().execute("ALTER TABLE tblCurrency RENAME COLUMN fNumber TO fNumberGone");
    // Has to exist before the chooser is built, because the query runs in the constructor and
    // reports its error there.
    ui::MessageHook hook;
    frmCurrency m;
    // The extra row for 综合本位币, normally the last one, is missing as well, so a failed query ends
    // the filling before that row is added.
    EXPECT_EQ(m.vsf1->rows(), 1);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
}

} // namespace
