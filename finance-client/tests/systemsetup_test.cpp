/*
 * Tests the system parameters window frmSystemSetup from loading through OK, refusals and failed
 * loads to the buttons that open other windows. Each test prepares an account set with known
 * company, currency and account rows, builds the window, acts on its controls and then compares
 * the stored rows with a snapshot taken before. The account picker of the voucher library is
 * replaced by a scripted class placed in the component registry. Windows that block the caller are
 * handled by zero timers queued before the click that opens them.
 */
#include "mainwindow_support.h"

#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "database/systeminfo.h"
#include "finance-client/commands.h"
#include "finance-client/frmmain.h"
#include "finance-client/frmperiod.h"
#include "finance-client/frmsystemsetup.h"
#include "finance-client/rights.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

// The account picker as the voucher library answers it: the account chosen
// (or nothing) after a mode-1 pick.
struct PickerScript {
    // Both fields empty stands for a picker closed without a choice.
    QString number;
    QString itemId;
    // The arguments of the latest kmFun call, for the test to compare.
    QVariantList call;
};
// The registered factory takes no arguments, so the pickers it makes find their script through
// this pointer. It is set only while a RegisteredPicker lives.
PickerScript* gScript = nullptr;

// Only kmFun does any work; the other calls answer 0 or an empty string to satisfy the interface.
class FakePicker final : public entry::voucher::clsBasicInfo {
public:
    int init(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int kmFun(const QString& k1, const QString& k2, const QString& value, short mode) override
    {
        // The short is widened to int so that the entry compares equal to the plain 1 in the
        // expected list.
        gScript->call = {k1, k2, value, int(mode)};
        // Copied into the object, because the window asks for the number and id through separate
        // getters after this call.
        number_ = gScript->number;
        id_ = gScript->itemId;
        return 0;
    }
    int voucherKeyFun(const QString&) override { return 0; }
    int moneyRateFun(const QString&) override { return 0; }
    int kmShowFun(const QString&, const QString&) override { return 0; }
    int moneyRateShowFun(const QString&) override { return 0; }
    int voucherKeyShowFun(const QString&) override { return 0; }
    int expFun(const QString&) override { return 0; }
    QString FNumber() const override { return number_; }
    QString fName() const override { return QString(); }
    QString fItemId() const override { return id_; }

private:
    QString number_, id_;
};

// Keeps the fake in the registry for its own lifetime, so a test that returns early does not leave
// it to the next one.
class RegisteredPicker {
public:
    explicit RegisteredPicker(PickerScript& s)
    {
        gScript = &s;
        entry::registerClass<entry::voucher::clsBasicInfo>([] { return std::make_unique<FakePicker>(); });
    }
    ~RegisteredPicker()
    {
        // The class is taken out first, so that no picker can be created once the script pointer
        // is gone.
        common::ComponentRegistry::global().remove(QString::fromUtf8(common::classid::kVoucherBasicInfo));
        gScript = nullptr;
    }
};

// Public throughout: the case tables hold functions that receive a SystemSetupTest reference, and
// a test class could not reach protected members through its base type.
class SystemSetupTest : public ::testing::Test {
public:
    void SetUp() override { prepare(QStringLiteral("qztest"), QStringLiteral("001")); }
    // A fresh enabled set (start 2009/1, natural calendar) with a card, the
    // base currency and two accounts, logged in as the administrator.
    void prepare(const QString& dbName, const QString& code)
    {
        fixture::AccountSetOptions o;
        o.dbName = dbName;
        o.code = code;
        cs = fixture::createAccountSet(server, o);
        // These are the nine codes the window writes. Removing them lets each test begin with the
        // defaults for a missing row and set just the ones it needs.
        exec(cs, "DELETE FROM tblSystemInfo WHERE fTypeId IN (24, 57, 58, 61, 62, 63, 64, 65, 66)");
        exec(cs, "DELETE FROM tblCurrency WHERE fItemId = 1");
        exec(cs, "INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fIsLock) "
                 "VALUES (1, 'RMB', '人民币', 1, 2, 0)");
        exec(cs, "DELETE FROM tblStockInfo");
        exec(cs, "INSERT INTO tblStockInfo (fOrgName, fAddress, fPhone, fLinker, fPost, fEmail) "
                 "VALUES ('华东机械厂', '上海', '021', '王五', '200000', 'a@b.cn')");
        exec(cs, "INSERT INTO tblAccount (fItemId, fNumber, fName) VALUES (500, '3131', '本年利润')");
        exec(cs, "INSERT INTO tblAccount (fItemId, fNumber, fName) VALUES (501, '3141', '利润分配')");
        // Comes after the rows are in place and makes this set the current one, which matters when
        // prepare() runs again for a further case.
        login(cs, 1);
    }
    void setCode(int code, const QString& value)
    {
        // Deleting first leaves one row for the code, whether or not it existed. The name and
        // description are set to 'x', so a save that writes the real captions can be told from one
        // that does not.
        exec(cs, "DELETE FROM tblSystemInfo WHERE fTypeId = ?", {code});
        exec(cs, "INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) VALUES (?, 'x', ?, 'x')",
             {code, value});
    }
    // Every settings row as "code:fName:fValue:fDescription".
    QStringList settings()
    {
        db::Connection c;
        c.open(cs);
        // The fixed order lets two snapshots be compared as whole lists.
        const db::Recordset rs =
            c.query("SELECT fTypeId, fName, fValue, fDescription FROM tblSystemInfo ORDER BY fTypeId");
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fTypeId") + ":" + rs.text(r, "fName") + ":" + rs.text(r, "fValue") + ":" +
                       rs.text(r, "fDescription");
        return out;
    }
    QStringList card()
    {
        db::Connection c;
        c.open(cs);
        // Six entries for each company row, so the length of the result also tells how many rows
        // there are: none gives an empty list, one gives 6.
        const db::Recordset rs = c.query("SELECT fOrgName, fAddress, fPhone, fLinker, fPost, fEmail FROM tblStockInfo");
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            for (const char* f : {"fOrgName", "fAddress", "fPhone", "fLinker", "fPost", "fEmail"})
                out << rs.text(r, f);
        return out;
    }
    QString value(int code)
    {
        db::Connection c;
        c.open(cs);
        // The marker keeps a missing row apart from a row whose value is empty.
        return database::readSetting(c, code).value_or("<none>");
    }

    fixture::TempServer server;
    QString cs;
};

// --------------------------------------------------------------- load and save

TEST_F(SystemSetupTest, LoadsWhatTheWindowShows)
{
    setCode(57, "1");
    setCode(65, "1");
    setCode(63, "3");
    setCode(61, "500");
    setCode(62, "777"); // an account deleted after it was chosen
    ui::MessageHook hook;
    frmSystemSetup w;
    EXPECT_EQ(w.windowTitle(), "系统参数");
    EXPECT_EQ(w.SSTab1->tabText(0), "系统信息");
    EXPECT_EQ(w.SSTab1->tabText(1), "会计期间");
    EXPECT_EQ(w.cmdXPOK->text(), "确定(&Q)");
    EXPECT_EQ(w.cmdXPClose->text(), "关闭(&C)");
    EXPECT_TRUE(w.cmdXPOK->isEnabled());
    EXPECT_EQ(w.txt[0]->text(), "华东机械厂");
    EXPECT_EQ(w.txt[5]->text(), "a@b.cn");
    EXPECT_EQ(w.txt[6]->text(), "RMB");
    EXPECT_EQ(w.txt[7]->text(), "人民币");
    EXPECT_TRUE(w.currencyFound());
    EXPECT_TRUE(w.txt[6]->isReadOnly() && w.txt[7]->isReadOnly());
    EXPECT_EQ(w.txt[9]->text(), "2009");
    EXPECT_EQ(w.txt[10]->text(), "1");
    // Code 57 is set to "1" above, as is 65 for the third box; 58 has no row and so leaves the
    // second box unticked.
    EXPECT_TRUE(w.chk[0]->isChecked());
    EXPECT_FALSE(w.chk[1]->isChecked());
    EXPECT_TRUE(w.chk[2]->isChecked());
    EXPECT_FALSE(w.chk[4]->isEnabled());
    EXPECT_EQ(w.txt[15]->text(), "3");
    EXPECT_EQ(w.txt[16]->text(), "2"); // no row: as designed
    EXPECT_EQ(w.txt[13]->text(), "3131");
    EXPECT_EQ(w.profitId(), "500");
    // Account 777 does not exist, so there is no number to show, but its id is kept so that OK can
    // write it back.
    EXPECT_EQ(w.txt[14]->text(), "");
    EXPECT_EQ(w.distributionId(), "777");
    EXPECT_TRUE(w.txt[13]->isReadOnly() && w.txt[14]->isReadOnly());
    // The period view: the years of the finance calendar, the lowest year's periods.
    ASSERT_EQ(w.tvPeriod->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w.tvPeriod->topLevelItem(0);
    EXPECT_EQ(root->text(0), "会计期间");
    EXPECT_EQ(root->child(0)->text(0), "2009");
    // The root is selected and not a year, yet the grid is already filled with the periods of
    // 2009.
    EXPECT_EQ(w.tvPeriod->currentItem(), root);
    ASSERT_EQ(w.gridPeriod->rowCount(), 12);
    EXPECT_EQ(w.gridPeriod->item(0, 0)->text(), "1");
    EXPECT_EQ(w.gridPeriod->item(0, 1)->text(), "2009-01-01");
    EXPECT_EQ(w.gridPeriod->item(11, 1)->text(), "2009-12-01");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(SystemSetupTest, OkWritesTheCardAndTheOwnCodesOnly)
{
    // Declared before the picker, so it is destroyed after it and the global pointer never
    // outlives its target.
    PickerScript script;
    RegisteredPicker picker(script);
    // Each case changes the set, edits the window and lists the codes to check. An empty card list
    // means that just the row count of the card is checked.
    const struct Case {
        const char* name;
        std::function<void(SystemSetupTest&)> before;
        std::function<void(frmSystemSetup&)> edit;
        QStringList card;              // expected card
        QMap<int, QString> values;     // expected values of codes
    } cases[] = {
        {"no company row, nothing set: one empty card row, 0 and 2 for the decimals, 0 for the accounts",
         [](SystemSetupTest& t) { exec(t.cs, "DELETE FROM tblStockInfo"); }, [](frmSystemSetup&) {},
         {"", "", "", "", "", ""},
         {{24, "0"}, {57, "0"}, {58, "0"}, {61, "0"}, {62, "0"}, {63, "0"}, {64, "2"}, {65, "0"}, {66, "0"}}},
        {"quotes kept, edge blanks of the card cut, decimals stored as they stand",
         [](SystemSetupTest&) {},
         [](frmSystemSetup& w) {
             w.txt[0]->setText("  O'Brien \"厂\" ' ");
             w.txt[5]->setText(" x@y.cn\t");
             // Still accepted as a decimals value despite the trailing blank, and stored with it,
             // unlike the card fields, which are trimmed.
             w.txt[16]->setText("4 ");
             w.chk[1]->setChecked(true);
             w.chk[3]->setChecked(true);
         },
         {"O'Brien \"厂\" '", "上海", "021", "王五", "200000", "x@y.cn"},
         {{58, "1"}, {64, "4 "}, {66, "1"}, {57, "0"}}},
        {"code 24 \"1\" written back as loaded",
         [](SystemSetupTest& t) { t.setCode(24, "1"); }, [](frmSystemSetup&) {}, {}, {{24, "1"}}},
        {"deleted profit account: old id written back",
         [](SystemSetupTest& t) { t.setCode(61, "777"); t.setCode(62, "501"); }, [](frmSystemSetup&) {}, {},
         {{61, "777"}, {62, "501"}}},
        {"picker closed without choice leaves the account",
         [](SystemSetupTest& t) { t.setCode(61, "500"); },
         [&script](frmSystemSetup& w) {
             // The empty script makes the picker return without an account; the click must then
             // leave number and id as loaded.
             script = {};
             w.ImgSeek->click();
             EXPECT_EQ(w.txt[13]->text(), "3131");
         },
         {}, {{61, "500"}, {62, "0"}}},
        {"an account picked through the magnifier",
         [](SystemSetupTest&) {},
         [&script](frmSystemSetup& w) {
             script = {"3141", "501", {}};
             w.ImgSeek1->click();
             EXPECT_EQ(w.txt[14]->text(), "3141");
             // Two key strings, an empty search value and mode 1, as the window passes them to the
             // picker.
             EXPECT_EQ(script.call, QVariantList({"QZCW-VCH-2.2-A", "QZCW-VCH-2.2-B", "", 1}));
         },
         {}, {{61, "0"}, {62, "501"}}},
        {"start and current year and period fields are never written",
         [](SystemSetupTest&) {},
         [](frmSystemSetup& w) {
             // All four fields take the text, but codes 51 and 52 must keep the set's own 2009 and
             // 1.
             for (int i : {9, 10, 11, 12})
                 w.txt[i]->setText("7");
             w.txt[6]->setText("USD");
         },
         {}, {{51, "2009"}, {52, "1"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Each case gets its own database and code: case 1 uses qzcase1 and 101, the number being
        // padded to two digits.
        prepare(QStringLiteral("qzcase%1").arg(n), QStringLiteral("1%1").arg(n, 2, 10, QLatin1Char('0')));
        c.before(*this);
        // Taken after the case's own changes, so that those belong to the baseline and only the
        // window's writes show as differences.
        const QStringList before = settings();
        ui::MessageHook hook;
        {
            frmSystemSetup w;
            w.show();
            c.edit(w);
            w.cmdXPOK->click();
            EXPECT_FALSE(w.isVisible());
            // Accepted, in contrast to the Rejected that the close button gives.
            EXPECT_EQ(w.result(), QDialog::Accepted);
        }
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
        if (!c.card.isEmpty())
            EXPECT_EQ(card(), c.card);
        else
            EXPECT_EQ(card().size(), 6);
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            EXPECT_EQ(value(it.key()), it.value()) << it.key();
        // Captions of the code table in fName and fDescription; other codes untouched.
        const QStringList after = settings();
        // The nine codes the window owns, with the caption expected in both fName and
        // fDescription. Every other code counts as untouched.
        const QMap<int, QString> captions = {{24, "按年生成凭证号"}, {57, "新增凭证时取系统日期"}, {58, "保存凭证后立即新增"},
                                             {61, "本年利润科目"},   {62, "利润分配科目"},         {63, "数量小数点位数"},
                                             {64, "单价小数点位数"}, {65, "凭证断号自动填补"},     {66, "手工修改凭证号"}};
        QStringList untouchedBefore, untouchedAfter;
        for (const QString& row : before)
            if (!captions.contains(row.section(':', 0, 0).toInt()))
                untouchedBefore << row;
        for (const QString& row : after) {
            const int code = row.section(':', 0, 0).toInt();
            if (captions.contains(code)) {
                EXPECT_EQ(row.section(':', 1, 1), captions[code]);
                // Part 3 and all that follows is the description; part 2, the value, was compared
                // above.
                EXPECT_EQ(row.section(':', 3), captions[code]);
            } else {
                untouchedAfter << row;
            }
        }
        EXPECT_EQ(untouchedAfter, untouchedBefore);
        // All nine codes are present once after OK, including those that had no row before. A
        // duplicate or a missing one changes this count.
        EXPECT_EQ(after.size() - untouchedAfter.size(), 9);
    }
}

TEST_F(SystemSetupTest, RefusalsWriteNothingAndKeepTheWindowOpen)
{
    // The order matters: the set is prepared once for all cases. The two that delete the base
    // currency stand last, because the price cases need it to be found.
    const struct Case {
        const char* name;
        std::function<void(SystemSetupTest&)> before;
        QString price;
        QString currencyNumber, currencyName;
        QString message;
        int focus; // field that takes the focus
    } cases[] = {
        {"7", [](SystemSetupTest&) {}, "7", "", "", "单价小数位应在0-6之间", 16},
        {"-1", [](SystemSetupTest&) {}, "-1", "", "", "单价小数位应在0-6之间", 16},
        {"1.5", [](SystemSetupTest&) {}, "1.5", "", "", "单价小数位应在0-6之间", 16},
        {"letters", [](SystemSetupTest&) {}, "abc", "", "", "单价小数位应在0-6之间", 16},
        {"empty", [](SystemSetupTest&) {}, "", "", "", "单价小数位应在0-6之间", 16},
        {"no base currency, no code",
         [](SystemSetupTest& t) { exec(t.cs, "DELETE FROM tblCurrency WHERE fItemId = 1"); }, "2", " ", "人民币",
         "请输入记账本位币代码！", 6},
        {"no base currency, no name",
         [](SystemSetupTest& t) { exec(t.cs, "DELETE FROM tblCurrency WHERE fItemId = 1"); }, "2", "RMB", "  ",
         "请输入记账本位币名称", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*this);
        const QStringList before = settings();
        const QStringList cardBefore = card();
        ui::MessageHook hook;
        frmSystemSetup w;
        w.show();
        w.activateWindow();
        // Keyboard focus exists only in an active window, and the focus is checked below.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        // A valid change next to the faulty field: if the card were written before the checks,
        // cardBefore would no longer match.
        w.txt[0]->setText("新名称");
        w.txt[16]->setText(c.price);
        // Without a base currency the two fields can be typed in. The cases fill one of them with
        // blanks only, which must count as empty.
        if (!w.currencyFound()) {
            EXPECT_FALSE(w.txt[6]->isReadOnly());
            w.txt[6]->setText(c.currencyNumber);
            w.txt[7]->setText(c.currencyName);
        }
        w.cmdXPOK->click();
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->text, c.message);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_TRUE(w.isVisible());
        // The refusal takes the user to the field to correct: 16 for the unit-price decimals, 6
        // and 7 for the currency code and name.
        EXPECT_EQ(QApplication::focusWidget(), w.txt[c.focus]);
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(card(), cardBefore);
    }
}

TEST_F(SystemSetupTest, NoBaseCurrencyChecksButStoresNone)
{
    exec(cs, "DELETE FROM tblCurrency WHERE fItemId = 1");
    ui::MessageHook hook;
    frmSystemSetup w;
    w.show();
    // Both currency fields are filled, so the check passes and OK closes the window; the typed
    // currency is still not inserted.
    w.txt[6]->setText("RMB");
    w.txt[7]->setText("人民币");
    w.cmdXPOK->click();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(w.isVisible());
    db::Connection c;
    c.open(cs);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblCurrency WHERE fItemId = 1").toInt(0, "n"), 0);
}

TEST_F(SystemSetupTest, FailedLoadLeavesOnlyClose)
{
    // A query that fails halfway: the fields read before it stay, OK is off.
    exec(cs, "DROP VIEW IF EXISTS vAccount"); // the views read the currency table
    exec(cs, "DROP VIEW IF EXISTS vWVoucher");
    exec(cs, "DROP VIEW IF EXISTS vWMSVoucher");
    exec(cs, "DROP VIEW IF EXISTS vwAutoVoucher");
    exec(cs, "DROP VIEW IF EXISTS vWAdjustRateHistory");
    exec(cs, "DROP TABLE tblCurrency");
    {
        ui::MessageHook hook;
        frmSystemSetup w;
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
        // The company card is read before the currency query fails, so its text is there.
        EXPECT_EQ(w.txt[0]->text(), "华东机械厂");
        EXPECT_FALSE(w.cmdXPOK->isEnabled());
        w.show();
        // Clicking a disabled button does nothing in Qt, so the window stays open and saves
        // nothing.
        w.cmdXPOK->click();
        EXPECT_TRUE(w.isVisible());
        w.cmdXPClose->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    // prepare() removed this code, and its continued absence shows that the half-loaded window
    // wrote no settings.
    EXPECT_EQ(value(63), "<none>");

    // No connection at all: the connection routine's message, empty fields.
    app().connectionString = server.connectionString(QStringLiteral("qzmissing"));
    ui::MessageHook hook;
    frmSystemSetup w;
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "数据库文件不存在或读取错误!");
    EXPECT_TRUE(w.txt[0]->text().isEmpty());
    EXPECT_FALSE(w.cmdXPOK->isEnabled());
}

// ------------------------------------------------------------------ keyboard

TEST_F(SystemSetupTest, KeyboardRules)
{
    ui::MessageHook hook;
    frmSystemSetup w;
    w.show();
    w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    // Enter moves on to the next field, as Tab does.
    w.txt[0]->setFocus();
    // The key goes to the field and must not press OK, as Enter often does in a dialog.
    QTest::keyClick(w.txt[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txt[1]);
    // Quantity decimals keep their loaded value; unit-price decimals take typing.
    w.txt[15]->setFocus();
    // Code 63 has no row here, so the field starts at "0". Neither the digits nor Backspace may
    // change it.
    QTest::keyClicks(w.txt[15], "45");
    QTest::keyClick(w.txt[15], Qt::Key_Backspace);
    EXPECT_EQ(w.txt[15]->text(), "0");
    w.txt[16]->setFocus();
    // Selects the default 2 so that the typed 5 replaces it; otherwise the two would stand side by
    // side.
    w.txt[16]->selectAll();
    QTest::keyClicks(w.txt[16], "5");
    EXPECT_EQ(w.txt[16]->text(), "5");
    // Typing in an account field changes nothing; F7 opens nothing.
    w.txt[13]->setFocus();
    QTest::keyClicks(w.txt[13], "9999");
    QTest::keyClick(w.txt[13], Qt::Key_F7);
    EXPECT_EQ(w.txt[13]->text(), "");
    EXPECT_TRUE(hook.messages().isEmpty());
}

// ------------------------------------------------------ picker and period editor

TEST_F(SystemSetupTest, MagnifierWithoutTheVoucherLibraryGivesTheRegistryMessage)
{
    setCode(61, "500");
    ui::MessageHook hook;
    frmSystemSetup w;
    // No RegisteredPicker here, so the registry has no class for the picker and the click can only
    // report that.
    w.ImgSeek->click();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, common::componentMissingText(common::classid::kVoucherBasicInfo));
    EXPECT_EQ(w.txt[13]->text(), "3131");
    // The failed lookup must keep both the shown number and the id that OK would store.
    EXPECT_EQ(w.profitId(), "500");
}

TEST_F(SystemSetupTest, PeriodButtonOpensTheFinanceCalendarEditor)
{
    ui::MessageHook hook;
    frmSystemSetup w;
    w.show();
    // Points at the logistics calendar on purpose: the button has to switch it back to 1 before it
    // opens the editor.
    gPeriodType = 2;
    QString title;
    // Queued before the click, which blocks until the editor is closed. Without the reject() the
    // test would hang there.
    QTimer::singleShot(0, [&] {
        if (auto* p = qobject_cast<frmPeriod*>(QApplication::activeModalWidget())) {
            title = p->windowTitle();
            p->reject();
        }
    });
    w.cmdSetPeriod->click();
    EXPECT_EQ(gPeriodType, 1);
    // The title is filled only if a frmPeriod really was the modal window.
    EXPECT_FALSE(title.isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SystemSetupTest, CommandOpensTheWindowAfterTheGate)
{
    // A second user of type 0 who is given no rights, for the refused run below.
    exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (3, '李四', '', 0, 0)");
    ui::MessageHook hook;
    const CommandRow* row = findCommand("MenuStockInfo");
    ASSERT_TRUE(row);
    EXPECT_TRUE(commandAvailable(*row));
    {
        // The scope ends this main window before the other user logs in.
        frmMain m;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* s = qobject_cast<frmSystemSetup*>(QApplication::activeModalWidget())) {
                opened = true;
                s->cmdXPClose->click();
            }
        });
        // Runs the window modally, so it returns only after the timer has closed it.
        m.runCommand("MenuStockInfo");
        EXPECT_TRUE(opened);
        EXPECT_TRUE(hook.messages().isEmpty());
    }
    login(cs, 3);
    frmMain m;
    // No timer is needed: the rights check refuses before the setup window opens, and its message
    // is the only one.
    m.runCommand("MenuStockInfo");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "您无此权限！请与系统管理员联系");
}

} // namespace
