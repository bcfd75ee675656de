// The start-up: one copy per desktop, the login, the frame with the main
// window and its status bar, a re-login from the frame, the reminders and the
// per-user values Main reads; the text conversions of the start-up module.
#include "inventory-client/tests/support.h"

#include "common/usersettings.h"
#include "inventory-client/login/frmlogin.h"
#include "inventory-client/shell/conversions.h"
#include "inventory-client/shell/frmmain.h"
#include "inventory-client/shell/mdimain.h"
#include "inventory-client/shell/outsideclasses.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace qz;
using namespace qz::inventory;
using qz::inventory::testing::Registered;
using qz::inventory::testing::stored;

namespace {

// Drives the login window Main is about to show: picks a set, types the
// user, presses OK; a refusal closes the window so the test never waits.
void answerLogin(int set, const QString& user, const QString& password = QString())
{
    // The zero timer fires only once an event loop runs, which here is that of the modal login
    // window, so this must be called before the call that opens it. Everything is captured by
    // value because the lambda runs after answerLogin has returned.
    QTimer::singleShot(0, [=] {
        auto* w = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->selectSet(set);
        w->txt1->setText(user);
        w->txt2->setText(password);
        // The window is closed on both paths. If a refused login left it open, its modal loop
        // would go on and the caller would never return.
        if (w->confirm())
            w->accept();
        else
            w->reject();
    });
}

// Reads the three status panels of the current main window. Without a frame or a main window it
// gives an empty list, so a comparison fails with a readable difference instead of dereferencing
// null.
QStringList statusTexts()
{
    frmMain* m = app().frame ? app().frame->mainWindow() : nullptr;
    if (!m)
        return {};
    return {m->stbPanel[0]->text(), m->stbPanel[1]->text(), m->stbPanel[2]->text()};
}

class StartupTest : public qz::inventory::testing::InventoryTest {
protected:
    // A successful Main returns with the frame still open, so the frame is deleted here, before
    // the base fixture takes down what it set up. Tests that end without a frame skip the
    // deletion.
    void TearDown() override
    {
        if (app().frame)
            delete app().frame.data();
        InventoryTest::TearDown();
    }
};

} // namespace

TEST_F(StartupTest, AStartShowsTheFrameWithTheLoginInItsStatusBarAndASecondCopyEnds)
{
    const QString cs = makeSet("01", "setA", 2010);
    // Code 15 supplies the first status panel's text. A set without it shows its own label there
    // instead, such as 账套01 in the re-login test.
    setCodes(cs, {{15, "演示公司"}});
    ui::MessageHook hook;
    // Queued before Main, because Main blocks inside the login window until it is answered.
    answerLogin(0, "admin");
    ASSERT_TRUE(Main()) << hook.lastText().toStdString();
    EXPECT_TRUE(hook.messages().isEmpty());
    ASSERT_TRUE(app().frame);
    EXPECT_EQ(app().gStartMode, 1);
    EXPECT_EQ(app().frame->windowTitle(), "Qz进销存");
    EXPECT_TRUE(app().frame->isMaximized());
    frmMain* m = app().frame->mainWindow();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), "Qz进销存(企业版)");
    EXPECT_EQ(m->Label4->text(), "企业版 2.0");
    EXPECT_EQ(statusTexts(), QStringList({"演示公司", "2010年第1期", "操作员：admin"}));
    // The start also stores the title in the user settings. The second-copy test relies on this by
    // expecting the value to be empty after a refused start.
    EXPECT_EQ(stored("SystemSetup", "msgTitle"), "Qz进销存(企业版)");
    // The frame's own menu stays out of sight while the main window is open.
    EXPECT_FALSE(app().frame->menuBar()->isVisible());
    EXPECT_EQ(app().frame->MenuOpenSet->text(), "打开新账套");
    EXPECT_EQ(app().frame->MenuExit->text(), "退出");

    // The about box is the one both programs show, with this program's texts.
    common::frmAbout about(aboutTexts());
    EXPECT_EQ(about.windowTitle(), "关于Qz进销存(企业版)");
    EXPECT_EQ(about.product->text(), "Qz进销存企业版");
}

TEST_F(StartupTest, ASecondCopyOnTheDesktopSaysSoAndEndsBeforeAnyWindow)
{
    makeSet("01", "setA");
    // The name must be the same as the one Main locks, or Main would find no other copy. The lock
    // is held until the end of the test, so it covers the whole call.
    os::InstanceLock running(QStringLiteral("qz-inventory")); // the copy already running
    ASSERT_TRUE(running.acquired());
    ui::MessageHook hook;
    // A safety net: if Main did open a modal window, nobody would answer it and the test would
    // hang. The timer would then record a failure and close the window; in the expected run no
    // event loop starts and stop() cancels it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a window opened";
            w->reject();
        }
    });
    guard.start(0);
    EXPECT_FALSE(Main());
    guard.stop();
    EXPECT_EQ(hook.texts(), QStringList({"系统已经运行!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "Qz进销存(企业版)");
    EXPECT_FALSE(app().frame);
    EXPECT_TRUE(stored("SystemSetup", "msgTitle").isEmpty());
}

TEST_F(StartupTest, ACancelledFirstLoginEndsTheProgram)
{
    makeSet("01", "setA");
    ui::MessageHook hook;
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->cmdXPClose->click();
    });
    EXPECT_FALSE(Main());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(app().frame);
    // The start mode stays 0 when no login was accepted. It is 1 after an accepted one and 2 after
    // a re-login from the frame that was given up.
    EXPECT_EQ(app().gStartMode, 0);
}

TEST_F(StartupTest, ANewSetFromTheFrameReplacesItOnlyWhenTheLoginIsAccepted)
{
    const QString csA = makeSet("01", "setA", 2010);
    const QString csB = makeSet("02", "setB", 2011);
    addUser(csB, 2, "clerk", "pw");
    ui::MessageHook hook;
    answerLogin(0, "admin");
    ASSERT_TRUE(Main());
    // A QPointer becomes null when its object is destroyed, so the end of the old frame can be
    // checked later without touching freed memory.
    QPointer<mdiMain> first = app().frame;
    // A copy taken before the re-login, so that the context can be compared afterwards and not
    // with itself.
    const LoginContext context = app().ctx;

    // Refused, then closed: the first frame stays on its set.
    answerLogin(1, "clerk", "wrong");
    // The trigger runs the whole re-login synchronously, with the queued answer handled inside it,
    // so the results can be checked on the next line.
    first->MenuOpenSet->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"密码不正确！"}));
    EXPECT_EQ(app().frame, first);
    EXPECT_EQ(app().gStartMode, 2);
    EXPECT_EQ(app().ctx, context);
    // The refused attempt was for setB, so both connection strings must still agree and point to
    // setA, the set the open frame works on.
    EXPECT_EQ(app().DBConnectionString, app().gStockConnectionString);
    EXPECT_TRUE(app().DBConnectionString.endsWith("setA"));
    EXPECT_EQ(statusTexts(), QStringList({"账套01", "2010年第1期", "操作员：admin"}));

    // Accepted: a new frame for the new set and user; the old one goes.
    hook.clear();
    answerLogin(1, "clerk", "pw");
    first->MenuOpenSet->trigger();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    // No event loop runs at this point, so a deferred deletion would stay pending. Delivering
    // those events by hand lets the old frame go before its pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ASSERT_TRUE(app().frame);
    EXPECT_EQ(app().gStartMode, 1);
    EXPECT_EQ(statusTexts(), QStringList({"账套02", "2011年第1期", "操作员：clerk"}));
    EXPECT_EQ(stored("SystemLogin", "gLoginUserName"), "clerk");
    EXPECT_TRUE(app().DBConnectionString.endsWith("setB"));
}

TEST_F(StartupTest, RemindersOpenAfterTheLoginWhenAskedForAndByRight)
{
    const QString cs = makeSet("01", "setA");
    QStringList log;
    // The log is declared before the registration that writes to it, so it is destroyed after it.
    const Registered reports(outside::kInventoryReports, &log);
    ui::MessageHook hook;

    // Not asked for (no value, or a value other than 1): none.
    for (const char* value : {"", "0", "2", "x"}) {
        SCOPED_TRACE(value);
        // The empty entry stands for a value that was never stored and writes nothing. It has to
        // come first, since a value written in one round is still there in the next.
        if (*value)
            common::setUserValue("Tarnok2005", "SystemSetup", "gIsShowNotice", value);
        answerLogin(0, "admin");
        ASSERT_TRUE(Main());
        EXPECT_TRUE(log.isEmpty());
        // The frame is deleted before the state is reset, because the reset would lose the pointer
        // to it. With both done, the next Main starts as if for the first time.
        delete app().frame.data();
        app() = InventoryApp();
    }

    // An administrator: all four, in order.
    common::setUserValue("Tarnok2005", "SystemSetup", "gIsShowNotice", "1");
    answerLogin(0, "admin");
    ASSERT_TRUE(Main());
    EXPECT_EQ(log, QStringList({"call purOrderInInfoFun()", "call purOrderNoticeFun()", "call purPriceFun()",
                                "call saleOrderNoticeFun()"}));
    EXPECT_TRUE(hook.messages().isEmpty());

    // An ordinary user: the first always, the others by code in any case.
    app().ctx.IsAdmin = 0;
    // R25 opens the purchase order notice, R26 the price notice and R27 the sales order notice. A
    // code must match whole between its commas: ",N01,R25X," therefore adds nothing, while
    // ",r25,R27," adds two calls.
    const struct {
        const char* rights;
        QStringList calls;
    } cases[] = {
        {"", {"call purOrderInInfoFun()"}},
        {",N01,R25X,", {"call purOrderInInfoFun()"}},
        {",r25,R27,", {"call purOrderInInfoFun()", "call purOrderNoticeFun()", "call saleOrderNoticeFun()"}},
        {",R26,", {"call purOrderInInfoFun()", "call purPriceFun()"}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.rights);
        log.clear();
        // The rights are passed in directly, so each case needs only the cleared administrator
        // flag and no new login.
        showReminders(QString::fromLatin1(t.rights));
        EXPECT_EQ(log, t.calls);
    }
}

TEST_F(StartupTest, TheStartUpValuesReadAsTheProgramExpects)
{
    // The same text is read in two ways. The tip is off only for "false" in either spelling, so
    // "0" leaves it on. The notice is a trimmed number: " 1 " gives 1, while text and 99999, too
    // large for a short, give 0. The case without a value comes first because stored values
    // persist.
    const struct {
        const char* stored; // nullptr: no value
        bool tip;
        short notice;
    } cases[] = {
        {nullptr, true, 0}, {"true", true, 0}, {"false", false, 0}, {"False", false, 0}, {"0", true, 0},
        {"x", true, 0},     {"1", true, 1},    {" 1 ", true, 1},    {"99999", true, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.stored ? t.stored : "none");
        if (t.stored) {
            common::setUserValue("Tarnok2005", "SystemSetup", "gIsShowTip", t.stored);
            common::setUserValue("Tarnok2005", "SystemSetup", "gIsShowNotice", t.stored);
        }
        const LoginContext c = freshContext();
        EXPECT_EQ(c.gIsShowTip, t.tip);
        // These defaults must come out the same in every round, whatever the two stored values
        // are.
        EXPECT_EQ(c.intZeroNumber, 2);
        EXPECT_EQ(c.gSeekItem, "fNumber");
        EXPECT_EQ(c.fTax1, 17.0);
        EXPECT_EQ(c.gIsAllowFJC, 0);
        EXPECT_EQ(readShowNotice(), t.notice);
    }
}

TEST(Conversions, BlanksDoNotCountAndAnEmptyTextIsZero)
{
    EXPECT_EQ(toLong("   "), 0);
    EXPECT_EQ(toLong(""), 0);
    EXPECT_EQ(toLong(" 42 "), 42);
    EXPECT_EQ(toLong("-7"), -7);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2.
    EXPECT_EQ(toLong("2.5"), 3);
    EXPECT_EQ(toLong("-2.5"), -3);
    // The largest 32-bit value is still accepted; one more, 2147483648, is among the texts that
    // throw below.
    EXPECT_EQ(toLong("2147483647"), 2147483647);
    EXPECT_EQ(toDouble(" 3.5 "), *Decimal::parse("3.5"));
    EXPECT_EQ(toDouble("\t"), Decimal());
    // 100000 units make 0.1, so one unit is a millionth.
    EXPECT_EQ(toDouble("0.1"), Decimal::fromUnits(100000)); // exact, not a binary fraction
    EXPECT_EQ(toTrimString(" ab "), "ab");
    EXPECT_EQ(toTrimString("   "), "");
    for (const char* bad : {"abc", "1x", "--1", "2147483648", "1e30"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(toLong(bad), ConversionError);
    }
    EXPECT_THROW(toDouble("abc"), ConversionError);
    try {
        toLong("abc");
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "类型不匹配");
    }
}

TEST(OutsideClasses, EveryClassHasItsOwnIdsAndAnUnregisteredOneEndsTheCommandWithOneMessage)
{
    QSet<QString> ids;
    for (const OutsideClass& c : outside::kAll) {
        for (const char* id : {c.classId, c.interfaceId}) {
            const QString s = QString::fromLatin1(id);
            // A braced id has 38 characters: 32 hexadecimal digits, 4 hyphens and the 2 braces.
            EXPECT_EQ(s.size(), 38) << id;
            EXPECT_TRUE(s.startsWith('{') && s.endsWith('}')) << id;
            // Compared in upper case because lookups ignore letter case, so two ids differing only
            // in case would collide.
            EXPECT_FALSE(ids.contains(s.toUpper())) << id;
            ids.insert(s.toUpper());
        }
    }
    // Two ids for each of 31 classes. Adding a class to the list raises this number by two.
    EXPECT_EQ(ids.size(), 62);

    ui::MessageHook hook;
    // Nothing is registered for this class here, so the caller gets null and the user has already
    // been told. Callers need only stop, without a message of their own.
    EXPECT_EQ(createComponent(outside::kSalesOrders), nullptr);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "该功能组件未安装,无法使用!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "Qz进销存(企业版)");
}

TEST(OutsideClasses, AProviderIsOneRegistrationAndGetsPropertiesAndCallsInOrder)
{
    QStringList log;
    const Registered bills(outside::kSelfBills, &log);
    ui::MessageHook hook;
    // The class id compares without regard to letter case.
    ASSERT_TRUE(common::ComponentRegistry::global().contains(QString::fromLatin1(outside::kSelfBills.classId).toLower()));
    std::unique_ptr<common::Component> c = createComponent(outside::kSelfBills);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->putText("strAppPath", "/opt/qz"));
    EXPECT_TRUE(c->putInteger("gCurrentYear", 2010));
    EXPECT_TRUE(c->putDouble("fTax1", 17.5));
    EXPECT_TRUE(c->putBoolean("gIsShowTip", true));
    EXPECT_TRUE(c->putVariant("UserRight", QVariant(QStringLiteral(",A01,"))));
    // An unknown property is reported only through the return value, with no message box, yet the
    // attempt still appears in the log.
    EXPECT_FALSE(c->putText("nothing", "x"));
    EXPECT_TRUE(callMethod(*c, outside::kSelfBills, "billInit", {"conn", "标题", "key1"}));
    EXPECT_TRUE(hook.messages().isEmpty());
    // Unlike a refused property, a failed method call shows a message, which is why the count goes
    // from none to one.
    EXPECT_FALSE(callMethod(*c, outside::kSelfBills, "unknownFun"));
    EXPECT_EQ(hook.texts().size(), 1);
    EXPECT_EQ(c->resultText("fNumber"), "01.001");
    // A result that was not set reads as empty text and not as an error.
    EXPECT_EQ(c->resultText("fName"), "");
    EXPECT_EQ(log, QStringList({"put strAppPath text /opt/qz", "put gCurrentYear int16 2010", "put fTax1 double 17.5",
                                "put gIsShowTip bool true", "put UserRight variant ,A01,", "put nothing text x",
                                "call billInit(conn,标题,key1)", "call unknownFun()"}));
    // Each command gets a new instance.
    EXPECT_NE(createComponent(outside::kSelfBills).get(), c.get());
}
