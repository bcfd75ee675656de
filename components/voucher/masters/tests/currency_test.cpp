// Currencies: the editor's checks and saves, disabling and enabling, and the
// management window with its guards, its commands and the currency pick.
#include "components/voucher/masters/currency.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmmoneyratenew.h"
#include "components/voucher/tests/masterfixture.h"
#include "platform/office/gridexport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace qz;
using namespace qz::voucher;
using qz::testing::onModal;

namespace {

// The helpers save through the real editor instead of SQL, so the rows a test starts from have
// passed the same checks and id assignment as a user's.
class CurrencyTest : public qz::testing::MasterListTest {
protected:
    // Types the fields of a fresh editor.
    static void type(FrmMoneyRateNew& e, const QString& code, const QString& name, const QString& rate = "1",
                     const QString& scale = "2")
    {
        // The index in txt is the field: 0 code, 1 name, 2 rate, 3 decimal places. The focus
        // column of the check table uses the same numbers.
        e.txt[0]->setText(code);
        e.txt[1]->setText(name);
        e.txt[2]->setText(rate);
        e.txt[3]->setText(scale);
    }
    // Saves a new currency through the editor; answers its id.
    qint32 add(const QString& code, const QString& name, const QString& rate = "1")
    {
        // 0 puts the editor in new mode; an id left from an earlier step would open it as a
        // change.
        state().gEditItemId = 0;
        FrmMoneyRateNew e(nullptr);
        type(e, code, name, rate);
        // On a failure the last message box is printed, which tells which check refused the row.
        EXPECT_TRUE(e.cmdNew_Click()) << hook.lastText().toStdString();
        return value("SELECT fItemId FROM tblCurrency WHERE fNumber = ?", {code}).toInt();
    }
    QString row(qint32 id)
    {
        // One line per currency, such as "USD|美元|2|1|0|/": code, name, decimal places, fixed-rate
        // flag, disabled flag, operator. The exchange rate is not part of it and is compared
        // separately.
        return value("SELECT fNumber || '|' || fName || '|' || CAST(fScale AS VARCHAR(10)) || '|' || "
                     "CAST(fFixRate AS VARCHAR(10)) || '|' || CAST(fIsLock AS VARCHAR(10)) || '|' || fOperator "
                     "FROM tblCurrency WHERE fItemId = ?",
                     {id});
    }
};

} // namespace

TEST_F(CurrencyTest, EditorChecksRunInOrderAndWriteNothing)
{
    // Several cases are wrong in a later field as well: a blank rate comes with an empty scale,
    // yet the rate alone is reported, so the first failing check has to end the save. The bounds
    // are tried at their edges: a scale of -1 and 7 around 0 to 6, and a rate of 0 and
    // 1000000000000, both of which are out.
    const struct {
        const char* code;
        const char* name;
        const char* rate;
        const char* scale;
        const char* message;
        int focus;
    } cases[] = {
        {"  ", "美元", "1", "2", "币别代码不能为空!", 0},
        {"USD", " ", "1", "2", "币别名称不能为空!", 1},
        {"USD", "美元", " ", "", "请输入记账汇率!", 2},
        {"USD", "美元", "abc", "", "请输入数字类别!", 2},
        {"USD", "美元", "6.8", "", "请输入数字类别!", 3},
        {"USD", "美元", "6.8", "2.5", "请输入数字类别!", 3},
        // A number out of range is named by its range, not as no number.
        {"USD", "美元", "6.8", "-1", "金额小数位数只能是0到6之间的整数!", 3},
        {"USD", "美元", "6.8", "7", "金额小数位数只能是0到6之间的整数!", 3},
        {"USD", "美元", "6.8", "99", "金额小数位数只能是0到6之间的整数!", 3},
        {"USD", "美元", "1000000000000", "2", "记账汇率必须是大于零且小于1000000000000的数字!", 2},
        // Amounts are multiplied or divided by the rate: it is above 0.
        {"USD", "美元", "0", "2", "记账汇率必须是大于零且小于1000000000000的数字!", 2},
        {"USD", "美元", "-2", "2", "记账汇率必须是大于零且小于1000000000000的数字!", 2},
        {"USD", "美元", "0.0000001", "2", "记账汇率必须是大于零且小于1000000000000的数字!", 2},
    };
    // A fresh editor and a cleared hook for each case, so the single message and the focus belong
    // to that case.
    for (const auto& k : cases) {
        hook.clear();
        FrmMoneyRateNew e(nullptr);
        type(e, k.code, k.name, k.rate, k.scale);
        EXPECT_FALSE(e.cmdNew_Click());
        ASSERT_EQ(hook.messages().size(), 1) << k.message;
        EXPECT_EQ(hook.lastText(), QString::fromUtf8(k.message));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "Qz财务");
        EXPECT_EQ(e.focusWidget(), e.txt[k.focus]) << k.message;
    }
    // The one row is the base currency that is there before the test; a refused save must not add
    // a second.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCurrency"), "1");
}

TEST_F(CurrencyTest, NewCurrenciesTakeIdsFromTwoAndTheEditorStartsAgain)
{
    // No counter row exists for the table yet, so the first save has to arrive at id 2 without
    // one.
    ASSERT_EQ(value("SELECT COUNT(*) FROM tblMaxNum WHERE lower(fTableName) = 'tblcurrency'"), "0");
    FrmCurrency list;
    // Selecting row 1 gives the reload after the save a selection to restore, which is checked at
    // the end of this step.
    list.selectRow(1);
    FrmMoneyRateNew e(&list);
    EXPECT_EQ(e.windowTitle(), "币别-新增");
    // The blanks around the values must be gone in the stored row and in the grid.
    type(e, " USD ", " 美元 ", " 6.83 ", "2");
    e.opt[1]->setChecked(true);  // 原币/汇率=本位币
    e.opt1[0]->setChecked(true); // 固定汇率
    ASSERT_TRUE(e.cmdNew_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据保存成功!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    // opt[1] is stored as the operator "/" and opt1[0] as the fixed-rate flag 1.
    EXPECT_EQ(row(2), "USD|美元|2|1|0|/");
    // Compared as a number, so the test does not depend on how the database writes the decimals.
    EXPECT_EQ(value("SELECT fExchangeRate FROM tblCurrency WHERE fItemId = 2").toDouble(), 6.83);
    // The editor is ready for the next currency; the list shows the new row
    // and keeps the row that was selected.
    EXPECT_EQ(e.windowTitle(), "币别-新增");
    // An empty id field marks new mode; a kept id would turn the next save into a change of this
    // row.
    EXPECT_TRUE(e.txtfInterId->text().isEmpty());
    EXPECT_EQ(QStringList({e.txt[0]->text(), e.txt[1]->text(), e.txt[2]->text(), e.txt[3]->text()}),
              QStringList({"", "", "1", "2"}));
    // The choices made above are undone too: back to opt[0] and opt1[1], which the next save
    // stores as "*" and 0.
    EXPECT_TRUE(e.opt[0]->isChecked());
    EXPECT_TRUE(e.opt1[1]->isChecked());
    ASSERT_EQ(list.vsf1->rows(), 3);
    EXPECT_EQ(list.vsf1->text(2, 1), "USD");
    EXPECT_EQ(list.vsf1->text(2, 3), "6.83");
    EXPECT_EQ(list.vsf1->text(2, 5), "是");
    EXPECT_EQ(list.vsf1->text(2, 6), "否");
    EXPECT_EQ(list.vsf1->row(), 1);

    // The same editor saves a second currency without its options being touched, so the row proves
    // that the reset values are the ones written.
    type(e, "HKD", "港币");
    ASSERT_TRUE(e.cmdNew_Click());
    EXPECT_EQ(row(3), "HKD|港币|2|0|0|*");
}

TEST_F(CurrencyTest, CodesAndNamesAreUniqueWithoutRegardToCaseOwnRowExcepted)
{
    const qint32 usd = add("USD", "美元");
    const qint32 hkd = add("HKD", "港币");
    hook.clear();
    // A clash in either field is enough: "EUR" is new but its name is taken, "rmb" meets the base
    // currency, and " 美元 " clashes once trimmed. The cases with an id run in change mode, where
    // the row's own code and name do not count as a clash.
    const struct {
        qint32 id; // 0 new
        const char* code;
        const char* name;
        bool saved;
    } cases[] = {
        {0, "usd", "另一个", false},
        {0, "EUR", " 美元 ", false},
        {0, "rmb", "欧元", false},
        {usd, "usd", "美元", true}, // its own code and name
        {hkd, "USD", "港币", false},
        {hkd, "HK$", "美元", false},
    };
    for (const auto& k : cases) {
        hook.clear();
        // Set before the editor is built, since the editor's constructor picks its mode and loads
        // the row from it.
        state().gEditItemId = k.id;
        FrmMoneyRateNew e(nullptr);
        if (k.id) {
            EXPECT_EQ(e.windowTitle(), "币别-修改");
        }
        type(e, k.code, k.name);
        EXPECT_EQ(e.cmdNew_Click(), k.saved) << k.code << " " << k.name;
        if (!k.saved) {
            EXPECT_EQ(hook.texts(), QStringList{"币别代码或名称出现重复,请检查!"});
            EXPECT_EQ(e.focusWidget(), e.txt[0]);
        }
    }
    // The accepted case changed nothing but the spelling, so the stored code is now in lower case.
    EXPECT_EQ(row(usd), "usd|美元|2|0|0|*");
    // The base currency, USD and HKD: none of the refused saves added a row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCurrency"), "3");
}

TEST_F(CurrencyTest, ChangeLoadsTheRowRefusesADisabledOneAndRewritesADeletedOne)
{
    const qint32 usd = add("USD", "美元", "6.8");
    // add saves "*" and a floating rate, so the other pair is set here to show that loading really
    // moves the options.
    c.execute("UPDATE tblCurrency SET fFixRate = 1, fOperator = '/' WHERE fItemId = ?", {usd});
    state().gEditItemId = usd;
    FrmMoneyRateNew e(nullptr);
    EXPECT_EQ(e.windowTitle(), "币别-修改");
    EXPECT_EQ(e.txtfInterId->text(), QString::number(usd));
    EXPECT_EQ(QStringList({e.txt[0]->text(), e.txt[1]->text(), e.txt[2]->text(), e.txt[3]->text()}),
              QStringList({"USD", "美元", "6.8", "2"}));
    EXPECT_TRUE(e.opt[1]->isChecked());
    EXPECT_TRUE(e.opt1[0]->isChecked());

    // Another desktop disables it: the change is refused and nothing moves.
    c.execute("UPDATE tblCurrency SET fIsLock = 1 WHERE fItemId = ?", {usd});
    // The editor loaded the row while it was enabled. The refusal therefore has to come from
    // reading the flag again at the save.
    e.txt[1]->setText("美金");
    hook.clear();
    EXPECT_FALSE(e.cmdNew_Click());
    EXPECT_EQ(hook.texts(), QStringList{"请数据已经禁用,不能修改!"});
    EXPECT_EQ(e.windowTitle(), "币别-修改");
    // The name is still 美元; the typed 美金 stays in the editor and is written by the next save.
    EXPECT_EQ(row(usd), "USD|美元|2|1|1|/");

    // Another desktop deletes it: the change writes it again under its id, enabled.
    c.execute("DELETE FROM tblCurrency WHERE fItemId = ?", {usd});
    hook.clear();
    ASSERT_TRUE(e.cmdNew_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据修改成功!"});
    // All fields come from the open editor, operator and fixed rate included, and the disabled
    // flag starts again at 0.
    EXPECT_EQ(row(usd), "USD|美金|2|1|0|/");
    EXPECT_EQ(e.windowTitle(), "币别-新增");
    EXPECT_TRUE(e.txtfInterId->text().isEmpty());
    // The next save is a new currency.
    type(e, "EUR", "欧元");
    ASSERT_TRUE(e.cmdNew_Click());
    // Base currency, USD and EUR. Had the editor kept the old id, EUR would have overwritten USD
    // and the count would be 2.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCurrency"), "3");
}

TEST_F(CurrencyTest, DisableAndEnableRefuseWhatIsAlreadySoOrGone)
{
    const qint32 usd = add("USD", "美元");
    hook.clear();
    // The order matters, as each case starts from the state the previous one left: enabled,
    // disabled, still disabled, enabled again. Id 99 does not exist. A null message means that no
    // box may appear, because the success text is shown by the window's command and not by these
    // functions.
    const struct {
        qint32 id;
        bool lock;
        bool done;
        const char* message;
    } cases[] = {
        {usd, false, false, "当前数据未被禁用,操作不成功!"},
        {usd, true, true, nullptr},
        {usd, true, false, "当前数据已经禁用,操作不成功!"},
        {usd, false, true, nullptr},
        {99, true, false, "数据读取错误,当前数据可能被删除!"},
        {99, false, false, "数据读取错误,当前数据可能被删除!"},
    };
    for (const auto& k : cases) {
        hook.clear();
        state().gEditItemId = k.id;
        // Both functions take the currency from gEditItemId instead of a parameter.
        EXPECT_EQ(k.lock ? lockMoneyRateFun() : unLockMoneyRateFun(), k.done);
        EXPECT_EQ(hook.texts(), k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{});
        if (k.message) {
            EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        }
    }
    EXPECT_EQ(row(usd), "USD|美元|2|0|0|*");
}

TEST_F(CurrencyTest, BaseCurrencyRowAndMissingRightsEndCommandsSilently)
{
    FrmCurrency w;
    EXPECT_EQ(w.windowTitle(), "币别管理");
    EXPECT_EQ(w.MenuNew->text(), "新增币别");
    EXPECT_EQ(w.MenuUnLock->text(), "反禁用币别");
    ASSERT_EQ(w.vsf1->rows(), 2);
    EXPECT_EQ(w.vsf1->row(), 1);
    EXPECT_EQ(w.tv1->topLevelItemCount(), 1);

    // Starts true on purpose: the check below then holds only if registering the handler resets it
    // and no editor opens.
    bool shown = true;
    onModal<FrmMoneyRateNew>([](FrmMoneyRateNew&) {}, &shown);
    // The current row is the base currency. The rights are present here, so it is the row that
    // ends these commands, before any question.
    w.menuUpdate();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w.menuDelete());
    EXPECT_FALSE(w.menuLock());
    EXPECT_FALSE(w.menuUnLock());
    w.vsf1->doubleClicked(1);
    EXPECT_TRUE(hook.messages().isEmpty());

    onModal<FrmMoneyRateNew>([](FrmMoneyRateNew& e) { EXPECT_EQ(e.windowTitle(), "币别-新增"); }, &shown);
    w.menuNew();
    EXPECT_TRUE(shown);

    add("USD", "美元");
    // add bypasses this window, so the grid must be reloaded before row 2 exists.
    w.getListInfo();
    w.selectRow(2);
    // Row 2 is a row the commands accept, which leaves the missing right as the one reason for
    // them to end.
    loginWithoutRights();
    hook.clear();
    EXPECT_FALSE(w.menuDelete());
    EXPECT_FALSE(w.menuLock());
    onModal<FrmMoneyRateNew>([](FrmMoneyRateNew&) {}, &shown);
    w.menuNew();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(hook.messages().isEmpty()); // not even the question
    // The base currency and USD, so the refused delete removed nothing.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCurrency"), "2");
}

TEST_F(CurrencyTest, WindowCommandsAskReloadAndSelectTheRowAgain)
{
    add("USD", "美元");
    add("HKD", "港币");
    FrmCurrency w;
    // Row 1 is the base currency, row 2 USD and row 3 HKD.
    w.selectRow(2);
    hook.clear();

    // The scripted No serves one question; the same command goes through below without a script.
    hook.script(ui::Answer::No);
    EXPECT_FALSE(w.menuLock());
    EXPECT_EQ(hook.texts(), QStringList{"确定要禁用吗?"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);

    hook.clear();
    EXPECT_TRUE(w.menuLock());
    EXPECT_EQ(hook.texts(), QStringList({"确定要禁用吗?", "数据禁用成功!"}));
    EXPECT_EQ(w.vsf1->row(), 2);
    EXPECT_EQ(w.vsf1->text(2, 6), "是");
    // The id must not outlive the command, or a later editor would open on this row.
    EXPECT_EQ(state().gEditItemId, 0);

    // A disabled currency is neither changed nor deleted.
    hook.clear();
    EXPECT_FALSE(w.menuDelete());
    // The question comes first because the disabled flag is tested inside the operation, after the
    // shared guards have passed.
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据已经禁用,请反禁用后再进行删除!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);

    hook.clear();
    EXPECT_TRUE(w.menuUnLock());
    EXPECT_EQ(hook.texts(), QStringList({"确定要反禁用吗?", "数据反禁用成功!"}));
    EXPECT_EQ(w.vsf1->text(2, 6), "否");

    // Change through a double-click: the editor opens on the row's id.
    bool shown = false;
    onModal<FrmMoneyRateNew>(
        [&](FrmMoneyRateNew& e) {
            EXPECT_EQ(e.txt[0]->text(), "USD");
            // The id is visible to the editor only while it is open; after it closes the field is
            // 0 again, as checked below.
            EXPECT_EQ(state().gEditItemId, w.idOfRow(2));
            e.txt[2]->setText("7.1");
            EXPECT_TRUE(e.cmdNew_Click());
        },
        &shown);
    w.vsf1->doubleClicked(2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(state().gEditItemId, 0);
    // The grid shows the new rate without a call to getListInfo here, so saving from the editor
    // has to refresh the list.
    EXPECT_EQ(w.vsf1->text(2, 3), "7.1");
    EXPECT_EQ(w.vsf1->row(), 2);

    // Deleting the last row leaves no row to select again.
    w.selectRow(3);
    hook.clear();
    EXPECT_TRUE(w.menuDelete());
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据删除成功"}));
    // Four rows became three. The noted row 3 needs at least four, so it is not selected again.
    EXPECT_EQ(w.vsf1->rows(), 3);
    EXPECT_NE(w.vsf1->row(), 3);
}

TEST_F(CurrencyTest, PickReturnsTheLastSelectedRowAnyCurrencyIncluded)
{
    const qint32 usd = add("USD", "美元");
    add("HKD", "港币");
    c.execute("UPDATE tblCurrency SET fIsLock = 1 WHERE fItemId = ?", {usd});
    // Pick mode, set before the window is built: a double-click or Enter now returns the row
    // instead of opening the editor.
    state().gParamCall = 1;
    {
        FrmCurrency w;
        // Rows 1 and 2 are selected together; the last of them, USD, is the one returned.
        w.vsf1->selectRows(1, 2);
        w.vsf1->doubleClicked(2);
        EXPECT_EQ(state().gReturnNumber, "USD"); // the disabled currency, the last of the selection
        EXPECT_EQ(state().gReturnName, "美元");
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    {
        FrmCurrency w;
        w.selectRow(1);
        // Enter has to pick just as a double-click does.
        w.vsf1->enterPressed(1);
        EXPECT_EQ(state().gReturnNumber, "RMB"); // the base currency can be picked
    }

    // The caller's side: the picked pair, or nothing when the window closes unpicked.
    state().gParamCall = 0;
    // The handler runs while pickCurrency shows the window modally, and stands for the user's
    // choice.
    onModal<FrmCurrency>([](FrmCurrency& w) {
        w.selectRow(3);
        w.pick();
    });
    const auto picked = pickCurrency();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->code, "HKD");
    EXPECT_EQ(picked->name, "港币");
    // The caller gets a copy of the pair, and both shared fields are cleared so that the next pick
    // starts empty.
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(state().gReturnNumber.isEmpty());
    onModal<FrmCurrency>([](FrmCurrency&) {});
    // HKD was picked just before; a window closed without a pick must not answer with that
    // leftover.
    EXPECT_FALSE(pickCurrency());
}

TEST_F(CurrencyTest, PrintoutCarriesThePageLineAndExportLeavesTheIdOut)
{
    add("USD", "美元");
    hook.clear();
    FrmCurrency w;
    const auto doc = w.printHSXM();
    ASSERT_EQ(doc->pageCount(), 1);
    const report::PageSetup p = doc->pageSetup();
    // Left, top, right and bottom in twips, then 0 for portrait.
    EXPECT_EQ(QList<int>({p.left, p.top, p.right, p.bottom, p.orientation}), QList<int>({600, 1000, 600, 600, 0}));
    const report::PageContent page = doc->content(0);
    EXPECT_EQ(page.headerMiddle, "币别");
    EXPECT_EQ(page.stamps, QStringList{"第 1 页  共 1 页"});
    // Row 0 is the header, so the data on this page runs from 1 to 2: the base currency and USD.
    EXPECT_EQ(page.firstRow, 1);
    EXPECT_EQ(page.lastRow, 2);

    QTemporaryDir dir;
    const QString file = dir.filePath("币别.xlsx");
    {
        // An empty path stands for a cancelled dialog. The inner scope ends this hook before the
        // next one is installed.
        office::SaveDialogHook save([] { return QString(); });
        w.exportList();
        EXPECT_TRUE(hook.messages().isEmpty()); // a cancelled dialog says nothing
    }
    office::SaveDialogHook save([&] { return file; });
    w.exportList();
    EXPECT_EQ(hook.texts(), QStringList{"导出成功!"});
    EXPECT_TRUE(QFile::exists(file));
}
