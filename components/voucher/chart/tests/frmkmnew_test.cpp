// The account card and its item-class chooser, driven headless.
#include "components/voucher/chart/frmhsxmdetail.h"
#include "components/voucher/chart/frmkmnew.h"
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qz;
using voucher::FrmKMNew;
using voucher::state;

namespace {

// Drives the account card FrmKMNew and its class chooser by setting widgets and calling their
// click handlers directly. The usual path is that save() stores an account, open() builds a card
// from the ids left in state(), the test changes fields and calls cmdXPOK_Click, then reads the
// widgets, the collected messages and the tables. The two enums are indexes into the card's pb
// lists and chk boxes. Each test gets its own account set, and state() is reset around it because
// the card takes its mode, connection and refresh callbacks from there.
enum { kType, kSide, kCurrency, kUnitGroup, kUnit };
// The order has to match both the chk array and the columns f1 to f6: kCash is 2 and belongs to
// f3, kCashEquivalent is 5 and belongs to f6.
enum { kCurrent, kQuantity, kCash, kBank, kJournal, kCashEquivalent };

class AccountCardTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    ui::MessageHook hook;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        c.open(cs);
        state() = voucher::ModuleState();
        state().init(cs, "会计科目", "1", "/opt/qz");
        c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fIsLock) VALUES (2, 'USD', '美元', 0)");
        // Locked, so the card does not offer it, yet an account can still be stored with it.
        c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fIsLock) VALUES (3, 'HKD', '港币', 1)");
        // A type whose side is NULL, for the case where choosing a type must leave the side alone.
        c.execute("INSERT INTO tblAccountType (fTypeId, fGroupId, fName, fDC) VALUES (5, 599, '无方向', NULL)");
        // Unit groups 10 and 20 with their units.
        struct Unit {
            int id;
            const char* code;
            const char* name;
            int parent;
            int detail;
        };
        for (const Unit& u : {Unit{10, "重量组", "重量组", 0, 0}, Unit{11, "kg", "千克", 10, 1}, Unit{12, "g", "克", 10, 1},
                              Unit{20, "数量组", "数量组", 0, 0}, Unit{21, "pcs", "个", 20, 1}})
            c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth) "
                      "VALUES (?, ?, ?, 7, ?, ?, 1)",
                      {u.id, QString::fromUtf8(u.code), QString::fromUtf8(u.name), u.parent, u.detail});
    }
    void TearDown() override { state() = voucher::ModuleState(); }

    // Stores an account through insertBill, without the card, so tests of loading do not depend on
    // the card's own save. The defaults give a debit account of type 101 with currency 1, "不核算". A
    // refused insert is reported as a failure, but the test runs on with the returned id.
    qint32 save(const QString& code, const QString& name, qint32 group = 101, int dc = 1, qint32 currency = 1,
                QVector<qint32> classes = {})
    {
        voucher::AccountBill b;
        b.code = code;
        b.name = name;
        b.groupId = group;
        b.dc = dc;
        b.currencyId = currency;
        b.itemClassIds = classes;
        const voucher::BillAnswer a = voucher::insertBill(c, b);
        EXPECT_TRUE(a.saved) << a.text.toStdString();
        return a.id;
    }

    // The card reads its mode from state() while it is constructed, so both values must be set
    // before make_unique. Id 0 gives a new card, an id alone an edit, and an id with copy 1 a new
    // card filled from that account. Both are cleared at once, so later clicks have to work from
    // what the card itself holds.
    std::unique_ptr<FrmKMNew> open(qint32 id = 0, short copy = 0)
    {
        state().gEditId = id;
        state().gCopyMode = copy;
        auto card = std::make_unique<FrmKMNew>();
        state().gEditId = 0;
        state().gCopyMode = 0;
        return card;
    }

    // Selects by the stored value, such as type 201 or unit group 10, and not by row position.
    static void choose(FrmKMNew& card, int list, qint32 value)
    {
        card.chooseValue(list, value);
    }
    static QStringList rows(QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // Which governed controls are enabled: the class buttons, currency,
    // "期末调汇", the four flags, type and side.
    static QVector<bool> governed(const FrmKMNew& k)
    {
        // Tests rely on this order: position 3 is Check1, which one of them overrides by index.
        return {k.cmdAdd->isEnabled(), k.cmdDelete->isEnabled(), k.pb[kCurrency]->isEnabled(),
                k.Check1->isEnabled(), k.chk[kQuantity]->isEnabled(), k.chk[kCash]->isEnabled(),
                k.chk[kBank]->isEnabled(), k.chk[kCashEquivalent]->isEnabled(), k.pb[kType]->isEnabled(),
                k.pb[kSide]->isEnabled()};
    }
    // The controls that stay enabled even when the account is in use: code, help code, name, and
    // the current and journal flags.
    static QVector<bool> ungoverned(const FrmKMNew& k)
    {
        return {k.txt[0]->isEnabled(), k.txt[1]->isEnabled(), k.txt[2]->isEnabled(), k.chk[kCurrent]->isEnabled(),
                k.chk[kJournal]->isEnabled()};
    }
    static QVector<bool> flags(const FrmKMNew& k)
    {
        QVector<bool> out;
        for (QCheckBox* f : k.chk)
            out << f->isChecked();
        return out;
    }
};

// The length must equal the number of entries governed() returns, since QVector comparison also
// compares sizes.
const QVector<bool> kAllOn(10, true);
const QVector<bool> kAllOff(10, false);

} // namespace

TEST_F(AccountCardTest, NewCardStartsBlankWithDebitAndNoForeignCurrency)
{
    auto k = open();
    EXPECT_EQ(k->windowTitle(), "会计科目-新增");
    EXPECT_TRUE(k->txtFInterId->text().isEmpty());
    for (QLineEdit* t : k->txt)
        EXPECT_TRUE(t->text().isEmpty());
    EXPECT_EQ(rows(k->pb[kSide]), QStringList({"借", "贷"}));
    EXPECT_EQ(k->pb[kSide]->currentText(), "借");
    // HKD is missing because it is locked.
    EXPECT_EQ(rows(k->pb[kCurrency]), QStringList({"不核算", "美元(USD)", "核算所有外币"}));
    EXPECT_EQ(k->pb[kCurrency]->currentText(), "不核算");
    EXPECT_EQ(k->pb[kType]->currentIndex(), -1);
    EXPECT_EQ(rows(k->pb[kType]).first(), "流动资产");
    EXPECT_TRUE(rows(k->pb[kType]).contains("无方向"));
    EXPECT_FALSE(rows(k->pb[kType]).contains("资产")); // classes are not types
    EXPECT_EQ(rows(k->pb[kUnitGroup]), QStringList({"重量组", "数量组"}));
    EXPECT_EQ(k->pb[kUnitGroup]->currentIndex(), -1);
    EXPECT_FALSE(k->Check1->isEnabled());
    EXPECT_FALSE(k->Check1->isChecked());
    EXPECT_TRUE(k->pb[kUnitGroup]->isEnabled()); // enabled at first, whatever the quantity flag
    EXPECT_EQ(k->vsf1->rows(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(state().holdsConnection());

    EXPECT_FALSE(k->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"科目代码不能为空!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "会计科目");

    // The five checks in order.
    k->txt[0]->setText("1001");
    k->cmdXPOK_Click();
    k->txt[2]->setText("现金");
    k->cmdXPOK_Click();
    choose(*k, kType, 101);
    // The unit checks apply only with this flag set; accounts without it save with no unit.
    k->chk[kQuantity]->setChecked(true);
    k->cmdXPOK_Click();
    choose(*k, kUnitGroup, 10);
    // Choosing a group also selects its first unit, so the choice must be cleared to reach the
    // fifth message.
    k->pb[kUnit]->setCurrentIndex(-1);
    k->cmdXPOK_Click();
    EXPECT_EQ(hook.texts(), QStringList({"科目代码不能为空!", "科目名称不能为空!", "科目类别不能为空!",
                                         "请选择计量单位组!", "请选择计量单位!"}));
    // None of the refused attempts may have written a row.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccount").toInt(0, "n"), 0);
}

TEST_F(AccountCardTest, TypeSetsTheSideOnlyOnANewCard)
{
    auto k = open();
    // Credit comes first on purpose: the side then differs from the initial "借", so a type without
    // a side that reset it to the default would show up in the next two steps.
    choose(*k, kType, 201); // credit
    EXPECT_EQ(k->pb[kSide]->currentText(), "贷");
    choose(*k, kType, 599); // no default side
    EXPECT_EQ(k->pb[kSide]->currentText(), "贷");
    choose(*k, kType, 504); // side 0
    EXPECT_EQ(k->pb[kSide]->currentText(), "贷");
    choose(*k, kType, 101);
    EXPECT_EQ(k->pb[kSide]->currentText(), "借");

    const qint32 id = save("1001", "现金");
    auto e = open(id);
    EXPECT_EQ(e->windowTitle(), "会计科目-修改");
    EXPECT_EQ(e->pb[kType]->currentText(), "流动资产");
    // On a stored account the side is kept: 201 would turn a new card to "贷", but here "借" stays.
    choose(*e, kType, 201);
    EXPECT_EQ(e->pb[kSide]->currentText(), "借");
}

TEST_F(AccountCardTest, FlagAndCurrencyRules)
{
    auto k = open();
    k->chk[kBank]->setChecked(true);
    k->chk[kCashEquivalent]->setChecked(true);
    // Ticking cash equivalent has removed bank again.
    EXPECT_EQ(flags(*k), QVector<bool>({false, false, false, false, false, true}));
    k->chk[kCash]->setChecked(true);
    // Ticking cash removes cash equivalent and also sets the journal flag.
    EXPECT_EQ(flags(*k), QVector<bool>({false, false, true, false, true, false}));
    k->chk[kBank]->setChecked(true);
    // Bank takes the place of cash, while the journal flag stays on.
    EXPECT_EQ(flags(*k), QVector<bool>({false, false, false, true, true, false}));
    k->chk[kBank]->setChecked(false); // unticking changes nothing else
    EXPECT_EQ(flags(*k), QVector<bool>({false, false, false, false, true, false}));

    k->chk[kQuantity]->setChecked(true);
    EXPECT_TRUE(k->pb[kUnitGroup]->isEnabled());
    k->chk[kQuantity]->setChecked(false);
    // After the first toggle the unit lists follow the flag, unlike on a freshly opened card,
    // where the group list is enabled with the flag off.
    EXPECT_FALSE(k->pb[kUnitGroup]->isEnabled());
    EXPECT_FALSE(k->pb[kUnit]->isEnabled());

    choose(*k, kCurrency, 2);
    EXPECT_TRUE(k->Check1->isEnabled());
    k->Check1->setChecked(true);
    // Value 0 is "核算所有外币", which still allows the adjustment, so the tick survives. Value 1 is
    // "不核算", which both clears and disables it.
    choose(*k, kCurrency, 0);
    EXPECT_TRUE(k->Check1->isChecked());
    choose(*k, kCurrency, 1);
    EXPECT_FALSE(k->Check1->isEnabled());
    EXPECT_FALSE(k->Check1->isChecked());

    // Another group's units replace the first group's, the first chosen.
    k->chk[kQuantity]->setChecked(true);
    choose(*k, kUnitGroup, 10);
    EXPECT_EQ(rows(k->pb[kUnit]), QStringList({"千克(kg)", "克(g)"}));
    EXPECT_EQ(k->pb[kUnit]->currentText(), "千克(kg)");
    choose(*k, kUnitGroup, 20);
    EXPECT_EQ(rows(k->pb[kUnit]), QStringList({"个(pcs)"}));
    EXPECT_EQ(k->pb[kUnit]->currentText(), "个(pcs)");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(AccountCardTest, UsedAndGroupAccountsLockTheGovernedControls)
{
    const qint32 plain = save("1001", "现金");
    const qint32 templated = save("1002", "银行");
    // A voucher template line is enough to make an account count as used.
    c.execute("INSERT INTO tblModuleVoucherEntry (fInterId, fEntryId, fAccountId) VALUES (1, 1, ?)", {templated});
    const qint32 zeros = save("1003", "零余额");
    // An opening row whose amounts are zero or NULL does not count as use, so the mere presence of
    // a row must not lock the card.
    c.execute("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, fQty, fAmount, fSYAmount1) "
              "VALUES (?, 0, 1, 0, 0, NULL)",
              {zeros});
    const qint32 opened = save("1004", "有余额");
    // The smallest amount, in fSYAmount1 alone, already locks the account.
    c.execute("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, fSYAmount1) VALUES (?, 0, 1, 0.01)",
              {opened});
    const qint32 lines = save("1005", "有凭证");
    c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fAccountId) VALUES (1, 1, ?)", {lines});
    const qint32 group = save("1006", "上级");
    // Nothing refers to 1006 itself; saving this child is what makes it a group account.
    save("1006.01", "下级");

    struct Case {
        const char* what;
        qint32 id;
        bool used;
    };
    for (const Case& k : {Case{"plain", plain, false}, Case{"template line", templated, true},
                          Case{"zero opening balance", zeros, false}, Case{"opening balance", opened, true},
                          Case{"voucher line", lines, true}, Case{"group account", group, true}}) {
        SCOPED_TRACE(k.what);
        auto card = open(k.id);
        // "期末调汇" is off for "不核算" whatever the rest.
        QVector<bool> expected = k.used ? kAllOff : kAllOn;
        // All accounts here were saved with currency 1, so position 3, Check1, is false even for
        // the unused ones.
        expected[3] = false;
        EXPECT_EQ(governed(*card), expected);
        EXPECT_EQ(ungoverned(*card), QVector<bool>(5, true));
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(AccountCardTest, CopyOfAUsedAccountKeepsItsValuesAndIsRefusedUnchanged)
{
    const qint32 id = save("1002", "银行", 201, -1, 2, {1, 5});
    // Written directly, with bank (f4) set but journal (f5) not. Ticking bank on the card would
    // set both, so the flags expected below also show that loading does not run the tick rules.
    c.execute("UPDATE tblAccount SET fHelpNumber = 'yh', fAdjustRate = 1, f1 = 1, f4 = 1 WHERE fItemId = ?", {id});
    c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fAccountId) VALUES (1, 1, ?)", {id});

    auto k = open(id, 1);
    EXPECT_EQ(k->windowTitle(), "会计科目-新增");
    // The empty id marks the copy as a new account, so OK inserts instead of changing the source.
    EXPECT_TRUE(k->txtFInterId->text().isEmpty());
    EXPECT_EQ(k->txt[0]->text(), "1002");
    EXPECT_EQ(k->txt[1]->text(), "yh");
    EXPECT_EQ(k->txt[2]->text(), "银行");
    EXPECT_EQ(k->pb[kType]->currentText(), "流动负债");
    EXPECT_EQ(k->pb[kSide]->currentText(), "贷");
    EXPECT_EQ(k->pb[kCurrency]->currentText(), "美元(USD)");
    EXPECT_TRUE(k->Check1->isChecked());
    EXPECT_EQ(flags(*k), QVector<bool>({true, false, false, true, false, false}));
    // Row 0 is the header, so two classes make three rows.
    ASSERT_EQ(k->vsf1->rows(), 3);
    EXPECT_EQ(k->vsf1->text(1, 1), "1");
    EXPECT_EQ(k->vsf1->text(1, 2), "客户");
    EXPECT_EQ(k->vsf1->text(2, 2), "部门");
    // The copy inherits the locks of its used source, although the new account itself has no
    // entries yet.
    EXPECT_EQ(governed(*k), kAllOff);

    // The code is still that of the source, so the insert is refused as a duplicate and the card
    // keeps its content for correction.
    EXPECT_FALSE(k->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"科目代码重复！"}));
    EXPECT_EQ(k->txt[0]->text(), "1002");
    EXPECT_EQ(k->windowTitle(), "会计科目-新增");
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccount").toInt(0, "n"), 1);

    // A new code saves the copy as a new account.
    k->txt[0]->setText("1003");
    k->txt[1]->setText("yh2");
    ASSERT_TRUE(k->cmdXPOK_Click());
    const db::Recordset rs = c.query("SELECT * FROM tblAccount WHERE fNumber = '1003'");
    EXPECT_EQ(rs.toInt(0, "fCurrencyId"), 2);
    EXPECT_EQ(rs.toInt(0, "fDC"), -1);
    // Two rows under the new account's id show that the item classes were copied along with the
    // account.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccountHSDetail WHERE fDetailId = ?", {rs.toInt(0, "fItemId")})
                  .toInt(0, "n"),
              2);
}

TEST_F(AccountCardTest, StoredValuesNoLongerOfferedAndMissingAccounts)
{
    // A currency disabled since: no currency chosen, and OK asks for one.
    const qint32 id = save("1001", "现金", 101, 1, 3);
    auto k = open(id);
    EXPECT_EQ(k->pb[kCurrency]->currentIndex(), -1);
    EXPECT_FALSE(k->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"请选择外币核算!"}));

    // A locked account opens like any other; its save is refused.
    hook.clear();
    // The currency is set back to 1 in the same statement; otherwise OK would stop at the missing
    // currency and never reach the refusal for the lock.
    c.execute("UPDATE tblAccount SET fIsLock = 1, fCurrencyId = 1 WHERE fItemId = ?", {id});
    auto locked = open(id);
    EXPECT_EQ(locked->txt[0]->text(), "1001");
    EXPECT_FALSE(locked->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"当前科目已经禁用,不能修改！"}));
    // After the refusal the card stays in edit mode with its id, so it still stands for the same
    // account.
    EXPECT_EQ(locked->windowTitle(), "会计科目-修改");
    EXPECT_EQ(locked->txtFInterId->text(), QString::number(id));

    // An account another desktop deleted: the card opens in its mode with
    // its lists and empty fields.
    hook.clear();
    // No account has this id. The card keeps it and the edit title, but shows the defaults of an
    // empty card, such as side "借".
    auto gone = open(4242);
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(gone->windowTitle(), "会计科目-修改");
    EXPECT_EQ(gone->txtFInterId->text(), "4242");
    EXPECT_TRUE(gone->txt[0]->text().isEmpty());
    EXPECT_EQ(gone->pb[kSide]->currentText(), "借");
    EXPECT_GT(gone->pb[kType]->count(), 0);
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(AccountCardTest, SaveLeavesABlankCardAndRefreshesTheOpenWindows)
{
    QStringList refreshed;
    // Both callbacks write to one list, so the test sees which windows were refreshed and in what
    // order.
    state().refreshKMDialog = [&] { refreshed << "dialog"; };
    state().refreshKMShow = [&] { refreshed << "show"; };
    // The form type decides what a save refreshes: this value both windows, dialog first;
    // kKMManagement only the show window; kKMDialogFromOutside only the dialog.
    state().gKMFormType = voucher::kKMDialogFromManagement;

    auto k = open();
    // The surrounding blanks must be gone after the save, or the query for '2202' would miss the
    // row with its leading blank.
    k->txt[0]->setText(" 2202 ");
    k->txt[1]->setText("yf");
    k->txt[2]->setText("应付账款");
    // The side list is not touched; the type alone turns it to credit, which is why fDC is
    // expected to be -1.
    choose(*k, kType, 201);
    choose(*k, kCurrency, 2);
    k->Check1->setChecked(true);
    k->chk[kCurrent]->setChecked(true);
    k->addItemClass(2, "供应商");
    ASSERT_TRUE(k->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(refreshed, QStringList({"dialog", "show"}));
    const db::Recordset rs = c.query("SELECT * FROM tblAccount WHERE fNumber = '2202'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.toInt(0, "fDC"), -1);
    EXPECT_EQ(rs.toInt(0, "fCurrencyId"), 2);
    EXPECT_EQ(rs.toInt(0, "fAdjustRate"), 1);
    EXPECT_EQ(rs.toInt(0, "f1"), 1);
    EXPECT_EQ(rs.toInt(0, "fDetailId"), 1);

    // The blank card keeps type, side and currency.
    EXPECT_EQ(k->windowTitle(), "会计科目-新增");
    for (QLineEdit* t : k->txt)
        EXPECT_TRUE(t->text().isEmpty());
    EXPECT_EQ(k->vsf1->rows(), 1);
    EXPECT_EQ(flags(*k), QVector<bool>(6, false));
    EXPECT_FALSE(k->Check1->isChecked());
    EXPECT_EQ(k->pb[kType]->currentText(), "流动负债");
    EXPECT_EQ(k->pb[kSide]->currentText(), "贷");
    EXPECT_EQ(k->pb[kCurrency]->currentText(), "美元(USD)");
    // Check1 is enabled here because the dollar was kept as currency, even though its tick was
    // cleared.
    EXPECT_EQ(governed(*k), kAllOn);
    EXPECT_FALSE(k->pb[kUnitGroup]->isEnabled());
    EXPECT_FALSE(k->pb[kUnit]->isEnabled());
    EXPECT_EQ(k->pb[kUnitGroup]->currentIndex(), -1);
    // The unit list is emptied, while the group list keeps its two rows and loses only its
    // selection.
    EXPECT_EQ(k->pb[kUnit]->count(), 0);
    EXPECT_EQ(k->pb[kUnitGroup]->count(), 2);

    // A quantity account follows in the same card.
    k->txt[0]->setText("1243");
    k->txt[2]->setText("库存商品");
    choose(*k, kType, 101);
    k->chk[kQuantity]->setChecked(true);
    choose(*k, kUnitGroup, 10);
    // Row 1 of group 10 is the gram, so fMeasureUnitId must become 12, not the preselected 11.
    k->pb[kUnit]->setCurrentIndex(1);
    // Changed while the card is open: the next save adds only "show", so the form type is read
    // when saving and not when the card is built.
    state().gKMFormType = voucher::kKMManagement;
    ASSERT_TRUE(k->cmdXPOK_Click());
    EXPECT_EQ(refreshed, QStringList({"dialog", "show", "show"}));
    const db::Recordset q = c.query("SELECT * FROM tblAccount WHERE fNumber = '1243'");
    EXPECT_EQ(q.toInt(0, "f2"), 1);
    EXPECT_EQ(q.toInt(0, "fUnitGroupId"), 10);
    EXPECT_EQ(q.toInt(0, "fMeasureUnitId"), 12);

    // A change saves through updateBill and turns the card into a new one.
    hook.clear();
    auto e = open(q.toInt(0, "fItemId"));
    e->txt[2]->setText("商品");
    state().gKMFormType = voucher::kKMDialogFromOutside;
    ASSERT_TRUE(e->cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    EXPECT_EQ(refreshed.last(), "dialog");
    EXPECT_EQ(e->windowTitle(), "会计科目-新增");
    // With the id cleared, another OK would insert a new account and not change this one again.
    EXPECT_TRUE(e->txtFInterId->text().isEmpty());
    // The full name follows the changed name; for this account without a parent the two are equal.
    EXPECT_EQ(c.query("SELECT fFullName FROM tblAccount WHERE fNumber = '1243'").text(0, "fFullName"), "商品");
}

TEST_F(AccountCardTest, ChooserAddsEachClassOnce)
{
    auto k = open();
    // The chooser gets the card it serves and adds the chosen class straight to that card's grid.
    voucher::FrmHSXMDetail chooser(k.get());
    QStringList offered;
    // Starts at 1 to skip the header row; code and name are joined into one text per class.
    for (int r = 1; r < chooser.vsf1->rows(); ++r)
        offered << chooser.vsf1->text(r, 1) + chooser.vsf1->text(r, 2);
    EXPECT_EQ(offered, QStringList({"1客户", "2供应商", "3商品", "4仓库", "5部门", "9职员"}));

    chooser.vsf1->setRow(3);
    ASSERT_TRUE(chooser.cmdXPOK_Click());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    ASSERT_EQ(k->vsf1->rows(), 2);
    EXPECT_EQ(k->vsf1->text(1, 0), "3");
    EXPECT_EQ(k->vsf1->text(1, 1), "3");
    EXPECT_EQ(k->vsf1->text(1, 2), "商品");

    voucher::FrmHSXMDetail again(k.get());
    again.vsf1->setRow(3);
    EXPECT_FALSE(again.vsf1_DblClick()); // held already: nothing, the chooser stays
    // Rejected is also the initial result of a QDialog, so this shows only that the chooser was
    // never accepted.
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(k->vsf1->rows(), 2);
    again.vsf1->setRow(1);
    EXPECT_TRUE(again.vsf1_DblClick());
    // The ids come in the order they were added, not sorted by code.
    EXPECT_EQ(k->itemClassIds(), QVector<qint32>({3, 1}));
    EXPECT_TRUE(hook.messages().isEmpty());

    // Removing takes the current row; with the header row alone nothing.
    k->vsf1->setRow(1);
    // Removes class 3; class 1 moves up into row 1, which is why the same row is chosen again
    // below.
    k->cmdDelete_Click();
    EXPECT_EQ(k->itemClassIds(), QVector<qint32>({1}));
    k->vsf1->setRow(1);
    k->cmdDelete_Click();
    EXPECT_EQ(k->vsf1->rows(), 1);
    k->cmdDelete_Click();
    EXPECT_EQ(k->vsf1->rows(), 1);
}

TEST_F(AccountCardTest, LoadShowsTheStoredFlagsAndASaveChangesOnlyWhatWasChanged)
{
    // The standard charts mark cash as cash and cash equivalent, and bank as
    // bank and cash equivalent: the card shows them so, and a save of the
    // card keeps them.
    const struct {
        const char* code;
        const char* name;
        QVector<int> stored; // f1 .. f6
    } cases[] = {
        {"1001", "库存现金", {0, 0, 1, 0, 1, 1}},
        {"1002", "银行存款", {0, 0, 0, 1, 1, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        const qint32 id = save(k.code, QString::fromUtf8(k.name));
        // Written past the card, since its tick rules would not let cash or bank stand together
        // with cash equivalent.
        c.execute("UPDATE tblAccount SET f1 = ?, f2 = ?, f3 = ?, f4 = ?, f5 = ?, f6 = ? WHERE fItemId = ?",
                  {k.stored[0], k.stored[1], k.stored[2], k.stored[3], k.stored[4], k.stored[5], id});
        QVector<bool> shown;
        for (int f : k.stored)
            shown << (f == 1);
        auto card = open(id);
        EXPECT_EQ(flags(*card), shown);
        // A change to the help code alone, so any difference in f1 to f6 after the save would come
        // from the card itself.
        card->txt[1]->setText("xj");
        ASSERT_TRUE(card->cmdXPOK_Click());
        const db::Recordset rs = c.query("SELECT * FROM tblAccount WHERE fItemId = ?", {id});
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rs.toInt(0, QStringLiteral("f%1").arg(i + 1)), k.stored[i]) << "f" << i + 1;
        EXPECT_EQ(rs.text(0, "fHelpNumber"), "xj");
        // A tick of the user's still follows the rules.
        auto again = open(id);
        // A loaded cash flag may already be set, and setting it again would be no change. Clearing
        // it first makes sure the next line is a real tick that runs the rules.
        again->chk[kCash]->setChecked(false);
        again->chk[kCash]->setChecked(true);
        EXPECT_FALSE(again->chk[kBank]->isChecked());
        EXPECT_FALSE(again->chk[kCashEquivalent]->isChecked());
        c.execute("DELETE FROM tblAccount WHERE fItemId = ?", {id});
    }
}
