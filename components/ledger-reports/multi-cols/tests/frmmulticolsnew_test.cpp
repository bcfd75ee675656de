// The multi-column ledger definition editor, headless: the account box and
// its classes, the pickers, "自动编排", the row commands and "确定(&Q)" in
// new and change mode.
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/frmmulticolsnew.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// What the fake pickers answer, and the calls they were given.
struct Picks {
    QString code, id, name;
    QStringList calls;
};
Picks& picks()
{
    static Picks p;
    return p;
}

class FakeAccountPicker final : public entry::voucher::clsBasicInfo {
public:
    int init(const QString& cs, const QString&, const QString&, const QString&) override
    {
        picks().calls << (cs.isEmpty() ? "init -" : "init cs");
        return 0;
    }
    int kmFun(const QString& k1, const QString& k2, const QString& value, short call) override
    {
        picks().calls << QStringLiteral("kmFun %1%2 '%3' %4")
                             .arg(int(k1 == callerkeys::kVoucher1))
                             .arg(int(k2 == callerkeys::kVoucher2))
                             .arg(value)
                             .arg(call);
        return 0;
    }
    int voucherKeyFun(const QString&) override { return 0; }
    int moneyRateFun(const QString&) override { return 0; }
    int kmShowFun(const QString&, const QString&) override { return 0; }
    int moneyRateShowFun(const QString&) override { return 0; }
    int voucherKeyShowFun(const QString&) override { return 0; }
    int expFun(const QString&) override { return 0; }
    QString FNumber() const override { return picks().code; }
    QString fName() const override { return picks().name; }
    QString fItemId() const override { return picks().code.isEmpty() ? "0" : picks().id; }
};

class FakeItemPicker final : public entry::basicinfo::clsBasicInfo {
public:
    int init(const QString&, const QString&, const QString&) override { return 0; }
    int mainInterface(short cls, const QString& field, const QString& value, const QString& conn, short ret,
                      const QString& key, const common::ItemFilter&, const common::ItemFilter&) override
    {
        picks().calls << QStringLiteral("items %1 %2 '%3' %4 %5 %6")
                             .arg(cls)
                             .arg(field, value, conn.isEmpty() ? "-" : "cs")
                             .arg(ret)
                             .arg(int(key == callerkeys::kBasicInfoItems));
        setFNumber(picks().code);
        setFItemId(picks().code.isEmpty() ? QString() : picks().id);
        setFName(picks().name);
        return 0;
    }
};

// The filter window's list as the editor sees it.
class FakeList final : public MultiColsDefinitionList {
public:
    int row = 1;
    int reloads = 0;
    int rowAfterReload = 3;
    int definitionRow() const override { return row; }
    void setDefinitionRow(int r) override { row = r; }
    void getMultiColsInfo() override
    {
        ++reloads;
        row = rowAfterReload;
    }
};

class MultiColsEditorTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;
    FakeList list;
    std::unique_ptr<FrmMultiColsNew> w;
    common::ComponentFactory accountFactory, itemFactory;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        // 应收账款 keeps customers and departments; 主营业务收入 employees.
        c.execute("UPDATE tblAccount SET fDetailId = 1 WHERE fItemId IN (?, ?)", {kReceivable, kRevenue});
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5), (?, 9)",
                  {kReceivable, kReceivable, kRevenue});
        accountFactory = common::ComponentRegistry::global().factory(QString::fromUtf8(common::classid::kVoucherBasicInfo));
        itemFactory = common::ComponentRegistry::global().factory(QString::fromUtf8(common::classid::kBasicInfo));
        entry::registerClass<entry::voucher::clsBasicInfo>([] { return std::make_unique<FakeAccountPicker>(); });
        entry::registerClass<entry::basicinfo::clsBasicInfo>([] { return std::make_unique<FakeItemPicker>(); });
        picks() = Picks();
        state().gMultiColsEditMode = 0;
        state().gMultiColsId = 0;
    }
    void TearDown() override
    {
        w.reset();
        restore(common::classid::kVoucherBasicInfo, accountFactory);
        restore(common::classid::kBasicInfo, itemFactory);
        LedgerSetTest::TearDown();
    }
    static void restore(const char* id, const common::ComponentFactory& f)
    {
        if (f)
            common::ComponentRegistry::global().add(QString::fromUtf8(id), f);
        else
            common::ComponentRegistry::global().remove(QString::fromUtf8(id));
    }

    FrmMultiColsNew& open(short mode = 0, qint32 id = 0)
    {
        state().gMultiColsEditMode = mode;
        state().gMultiColsId = id;
        w = std::make_unique<FrmMultiColsNew>(&list);
        w->loadWindow();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }
    // Types a code into the account box and leaves it for the name box.
    void typeAccount(const QString& code)
    {
        w->txt[0]->setFocus();
        w->txt[0]->setText(code);
        w->txt[1]->setFocus();
    }
    // "id side code name" of the list's data rows.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 1; r < w->vsf1->rows(); ++r)
            out << QStringList{w->vsf1->text(r, 0), w->vsf1->text(r, 1), w->vsf1->text(r, 2), w->vsf1->text(r, 3)}
                       .join(' ');
        return out;
    }
    QStringList classes() const
    {
        QStringList out;
        for (int i = 0; i < w->PC[0]->count(); ++i)
            out << w->PC[0]->itemText(i) + "=" + w->PC[0]->itemData(i).toString();
        return out;
    }
    QString definitions()
    {
        QStringList out;
        const db::Recordset rs = c.query("SELECT fInterId, fName, fTypeId, fAccountId FROM tblMultiCols ORDER BY fInterId");
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fInterId") + ":" + rs.text(r, "fName") + ":" + rs.text(r, "fTypeId") + ":"
                       + rs.text(r, "fAccountId");
        return out.join('|');
    }
};

TEST_F(MultiColsEditorTest, TheAccountBoxAcceptsParentsAndAccountsWithClasses)
{
    FrmMultiColsNew& f = open();
    EXPECT_EQ(f.windowTitle(), "多栏明细账");
    EXPECT_TRUE(f.opt[0]->isChecked());
    EXPECT_EQ(f.vsf1->rows(), 1);
    EXPECT_EQ(f.vsf1->text(0, 1), "方向");
    EXPECT_TRUE(f.vsf1->colHidden(0));

    // Nothing is added before an account is accepted.
    picks().code = "1001";
    f.cmdAdd->click();
    EXPECT_TRUE(picks().calls.isEmpty());
    EXPECT_EQ(f.vsf1->rows(), 1);

    // A leaf without classes is refused silently: the box empties.
    typeAccount("1001");
    EXPECT_EQ(f.txt[0]->text(), "");
    EXPECT_EQ(f.mainAccountId(), "");
    EXPECT_TRUE(hook.messages().isEmpty());
    f.cmdAdd->click();
    EXPECT_TRUE(picks().calls.isEmpty());

    // An account with classes: its classes, the first chosen.
    typeAccount(" 1122 ");
    EXPECT_EQ(f.mainAccountId(), "3006");
    EXPECT_EQ(classes(), QStringList({"客户=1", "部门=5"}));
    EXPECT_EQ(f.selectedClassId(), 1);
    // A parent account: no classes; an unknown code keeps what was accepted.
    typeAccount("1002");
    EXPECT_EQ(f.mainAccountId(), "3002");
    EXPECT_EQ(classes(), QStringList());
    EXPECT_EQ(f.selectedClassId(), 0);
    typeAccount("1122.99");
    EXPECT_EQ(f.txt[0]->text(), "");
    EXPECT_EQ(f.mainAccountId(), "3002");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MultiColsEditorTest, PickersSetTheCodeAndProposeTheName)
{
    FrmMultiColsNew& f = open();
    f.txt[1]->setText("已输入");
    picks().code = " 1002 ";
    picks().name = "银行存款";
    picks().id = "3002";
    QTest::keyClick(f.txt[0], Qt::Key_F7);
    EXPECT_EQ(f.txt[0]->text(), "1002");
    EXPECT_EQ(f.txt[1]->text(), "银行存款多栏账");
    // Classes load only when the box is left.
    EXPECT_EQ(f.mainAccountId(), "");
    // F7 in the name box proposes a name and leaves the account box alone.
    picks().code = "1122";
    picks().name = "应收账款";
    QTest::keyClick(f.txt[1], Qt::Key_F7);
    EXPECT_EQ(f.txt[0]->text(), "1002");
    EXPECT_EQ(f.txt[1]->text(), "应收账款多栏账");
    // The magnifier: a cancelled pick changes nothing, then the focus is in the account box.
    picks().code.clear();
    f.ImgSeek[0]->click();
    EXPECT_EQ(f.txt[0]->text(), "1002");
    EXPECT_TRUE(f.txt[0]->hasFocus());
    EXPECT_EQ(picks().calls, QStringList({"init cs", "kmFun 11 '' 2", "init cs", "kmFun 11 '' 2", "init cs",
                                          "kmFun 11 '' 2"}));

    // Enter moves on as Tab does.
    QTest::keyClick(f.txt[0], Qt::Key_Return);
    EXPECT_FALSE(f.txt[0]->hasFocus());
    EXPECT_EQ(f.mainAccountId(), "3002");
}

TEST_F(MultiColsEditorTest, AutoFillListsEveryLevelBelowOrTheClassItems)
{
    FrmMultiColsNew& f = open();
    // Refusals keep the rows.
    f.PowerButton2->click();
    EXPECT_EQ(hook.lastText(), "请输入科目！");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    typeAccount("1002");
    f.PowerButton2->click();
    EXPECT_EQ(rows(), QStringList({"3003 借 1002.01 工行", "3004 借 1002.01.03 工行三分户", "3005 借 1002.02 农行"}));
    EXPECT_EQ(f.rowKinds(), QVector<qint64>({0, 0, 0}));

    hook.clear();
    f.txt[0]->setText("1001"); // typed without leaving the box
    f.PowerButton2->click();
    EXPECT_EQ(hook.texts(), QStringList({"科目输入不正确（科目为非明细科目或下设核算项目）"}));
    EXPECT_EQ(rows().size(), 3);

    // 应收账款 with its first class: the customers.
    typeAccount("1122");
    f.PowerButton2->click();
    EXPECT_EQ(rows(), QStringList({"41 借 C01 甲公司", "42 借 C02 乙公司"}));
    EXPECT_EQ(f.rowKinds(), QVector<qint64>({1, 1}));
    f.PC[0]->setCurrentIndex(1);
    f.PowerButton2->click();
    EXPECT_EQ(rows(), QStringList({"43 借 D01 销售部"}));

    // A class that the account does not keep (the code typed without leaving the box).
    hook.clear();
    f.PC[0]->setCurrentIndex(0);
    f.txt[0]->setText("6001");
    f.PowerButton2->click();
    EXPECT_EQ(hook.texts(), QStringList({"科目核算项目选择不正确！"}));
    EXPECT_EQ(rows(), QStringList({"43 借 D01 销售部"}));
}

TEST_F(MultiColsEditorTest, AKeyInTheAccountBoxRunsItsLeaveHandlingFirst)
{
    FrmMultiColsNew& f = open();
    typeAccount("1122");
    ASSERT_EQ(f.selectedClassId(), 1);
    // The box still has the focus when the button's key presses it: the
    // classes of 1002 (none) are loaded before the fill, so accounts come.
    f.txt[0]->setFocus();
    f.txt[0]->setText("1002");
    f.PowerButton2->click();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(f.selectedClassId(), 0);

    // 确定 with a leaf in the box: the box empties first; the name check follows.
    f.txt[0]->setFocus();
    f.txt[0]->setText("1001");
    f.cmdXPOK->click(); // as its key does: the focus stays in the box
    EXPECT_EQ(f.txt[0]->text(), "");
    EXPECT_EQ(hook.texts(), QStringList({"请输入多栏账名称！"}));
    EXPECT_TRUE(f.txt[1]->hasFocus());
}

TEST_F(MultiColsEditorTest, RowsTakePickedColumnsAndTheirSides)
{
    FrmMultiColsNew& f = open();
    typeAccount("1002");
    picks().code = "1001";
    picks().name = "现金";
    picks().id = "3001";
    f.cmdAdd->click();
    f.cmdAdd->click(); // the same account twice
    picks().code.clear();
    f.cmdAdd->click(); // cancelled
    EXPECT_EQ(rows(), QStringList({"3001 借 1001 现金", "3001 借 1001 现金"}));
    EXPECT_EQ(picks().calls.filter("kmFun"), QStringList({"kmFun 11 '' 1", "kmFun 11 '' 1", "kmFun 11 '' 1"}));

    // With a class: the item picker of that class.
    typeAccount("1122");
    picks().calls.clear();
    picks().code = "D01";
    picks().name = "销售部";
    picks().id = "43";
    f.PC[0]->setCurrentIndex(1);
    f.cmdAdd->click();
    EXPECT_EQ(picks().calls, QStringList({"items 5 fNumber '' cs 1 1"}));
    EXPECT_EQ(rows().last(), "43 借 D01 销售部");
    EXPECT_EQ(f.rowKinds(), QVector<qint64>({0, 0, 5}));

    // 修改 sets the current row's side from the option buttons; the buttons follow the row.
    f.vsf1->setRow(2);
    f.opt[1]->setChecked(true);
    EXPECT_EQ(f.vsf1->text(2, 1), "借"); // the buttons alone change nothing
    f.cmdUpdate->click();
    EXPECT_EQ(f.vsf1->text(2, 1), "贷");
    f.vsf1->setRow(1);
    EXPECT_TRUE(f.opt[0]->isChecked());
    f.vsf1->setRow(2);
    EXPECT_TRUE(f.opt[1]->isChecked());
    // 删除 the current row, with its kind.
    f.vsf1->setRow(1);
    f.cmdDelete->click();
    EXPECT_EQ(rows(), QStringList({"3001 贷 1001 现金", "43 借 D01 销售部"}));
    EXPECT_EQ(f.rowKinds(), QVector<qint64>({0, 5}));
    f.cmdDelete->click();
    f.cmdDelete->click();
    EXPECT_EQ(f.vsf1->rows(), 1);
    EXPECT_TRUE(f.rowKinds().isEmpty());
    // With the heading row only, both do nothing.
    f.cmdDelete->click();
    f.cmdUpdate->click();
    EXPECT_EQ(f.vsf1->rows(), 1);
    EXPECT_EQ(f.vsf1->text(0, 1), "方向");
}

TEST_F(MultiColsEditorTest, SavingANewDefinitionThenItsChanges)
{
    FrmMultiColsNew& f = open();
    f.cmdXPOK->click();
    EXPECT_EQ(hook.texts(), QStringList({"请输入多栏账名称！"}));
    EXPECT_EQ(definitions(), "");

    typeAccount("1002");
    f.PowerButton2->click();
    f.vsf1->setRow(3);
    f.opt[1]->setChecked(true);
    f.cmdUpdate->click();
    f.txt[1]->setText(" 银行 ");
    hook.clear();
    f.cmdXPOK->click();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, kTitle);
    EXPECT_EQ(definitions(), "2:银行:0:3002");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiColsEntry WHERE fInterId = 2 AND fDC = -1 AND fItemId = 3005"), "1");
    EXPECT_EQ(f.txtFInterId->text(), "2");
    EXPECT_EQ(state().gMultiColsEditMode, 1);
    // The list was reloaded and its row put back.
    EXPECT_EQ(list.reloads, 1);
    EXPECT_EQ(list.row, 1);

    // A second 确定 changes the same definition.
    hook.clear();
    f.vsf1->setRow(1);
    f.cmdDelete->click();
    f.cmdXPOK->click();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功！"}));
    EXPECT_EQ(definitions(), "2:银行:0:3002");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiColsEntry"), "2");
    EXPECT_EQ(list.reloads, 2);

    // A duplicate name from a second editor.
    w.reset();
    hook.clear();
    FrmMultiColsNew& g = open();
    g.txt[1]->setText("银行");
    g.cmdXPOK->click();
    EXPECT_EQ(hook.texts(), QStringList({"多栏账名称重复！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(state().gMultiColsEditMode, 0);
    EXPECT_EQ(list.reloads, 2);
    // No account and no columns: saved as they are.
    g.txt[1]->setText("空");
    g.cmdXPOK->click();
    EXPECT_EQ(definitions(), "2:银行:0:3002|3:空:0:0");
}

TEST_F(MultiColsEditorTest, ColumnsOfAnotherKindThanTheClassAreRefused)
{
    FrmMultiColsNew& f = open();
    typeAccount("1122");
    f.PowerButton2->click(); // the customers
    // Changing to a parent account without classes: the class list empties.
    typeAccount("1002");
    EXPECT_EQ(f.selectedClassId(), 0);
    f.txt[1]->setText("混合");
    f.cmdXPOK->click();
    EXPECT_EQ(hook.texts(), QStringList({"栏目与核算项目类别不一致，请重新编排！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(definitions(), "");
    // Another class of the same account is refused too; its own class is not.
    typeAccount("1122");
    f.PC[0]->setCurrentIndex(1);
    f.cmdXPOK->click();
    EXPECT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(definitions(), "");
    f.PC[0]->setCurrentIndex(0);
    f.cmdXPOK->click();
    EXPECT_EQ(hook.lastText(), "数据保存成功！");
    EXPECT_EQ(definitions(), "2:混合:1:3006");
}

TEST_F(MultiColsEditorTest, AStoredDefinitionReopensInCodeOrder)
{
    c.execute("INSERT INTO tblMultiCols (fInterId, fName, fTypeId, fAccountId, fItemClassId) VALUES "
              "(2, ' 收入 ', 0, ?, 0), (3, '客户', 5, ?, 5), (4, '旧类', 2, ?, 2)",
              {kBank, kReceivable, kReceivable});
    c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (2, 1, -1, ?), (2, 2, 1, ?), "
              "(2, 3, 0, ?), (3, 1, -1, 43), (4, 1, 1, 41)",
              {kBankAbc, kBankIcbc3, kBankIcbc});

    FrmMultiColsNew& f = open(1, 2);
    EXPECT_EQ(f.txtFInterId->text(), "2");
    EXPECT_EQ(f.txt[1]->text(), "收入");
    EXPECT_EQ(f.txt[0]->text(), "1002");
    EXPECT_EQ(f.mainAccountId(), "3002");
    EXPECT_EQ(f.selectedClassId(), 0);
    EXPECT_EQ(rows(), QStringList({"3003 贷 1002.01 工行", "3004 借 1002.01.03 工行三分户", "3005 贷 1002.02 农行"}));
    EXPECT_TRUE(f.opt[1]->isChecked()); // the first row current
    // Saved again, the entries are numbered in code order.
    f.cmdXPOK->click();
    EXPECT_EQ(hook.lastText(), "数据修改成功！");
    EXPECT_EQ(scalar("SELECT fItemId FROM tblMultiColsEntry WHERE fInterId = 2 AND fEntryId = 1"), "3003");

    // A definition of items: its class chosen.
    w.reset();
    FrmMultiColsNew& g = open(1, 3);
    EXPECT_EQ(classes(), QStringList({"客户=1", "部门=5"}));
    EXPECT_EQ(g.selectedClassId(), 5);
    EXPECT_EQ(rows(), QStringList({"43 贷 D01 销售部"}));

    // Its class no longer kept by the account: none chosen, and a save is refused until rearranged.
    w.reset();
    hook.clear();
    FrmMultiColsNew& h = open(1, 4);
    EXPECT_EQ(h.PC[0]->currentIndex(), -1);
    EXPECT_EQ(h.selectedClassId(), 0);
    h.cmdXPOK->click();
    EXPECT_EQ(hook.texts(), QStringList({"栏目与核算项目类别不一致，请重新编排！"}));

    // A definition that is gone fills nothing.
    w.reset();
    hook.clear();
    FrmMultiColsNew& gone = open(1, 99);
    EXPECT_EQ(gone.txt[1]->text(), "");
    EXPECT_EQ(gone.vsf1->rows(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MultiColsEditorTest, ADatabaseErrorKeepsTheWindowContent)
{
    FrmMultiColsNew& f = open();
    typeAccount("1002");
    f.PowerButton2->click();
    f.txt[1]->setText("银行");
    c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (2, 1, 1, 1)");
    f.cmdXPOK->click();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(definitions(), "");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintInfo WHERE fKind = 0"), "0");
    EXPECT_EQ(state().gMultiColsEditMode, 0);
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(f.txt[1]->text(), "银行");
    EXPECT_EQ(list.reloads, 0);
}

} // namespace
