// The template editor worked from the keyboard, shown and active: an account
// typed and Enter rests on the line's next cell that takes typing, the items
// of a line reached with Ctrl+I and left by their keys, a word typed into an
// amount refused; as in the voucher form.
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmsvoucher.h"
#include "components/voucher/tests/keyboard.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

using namespace qz;
using namespace qz::testing;
using namespace qz::testing::keyboard;
using namespace qz::voucher;

namespace {

class MSVoucherKeysTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;
    std::unique_ptr<FrmMSVoucher> w;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addLookupFixtureRows(c);
        state() = ModuleState();
        state().init(cs, QStringLiteral("模式凭证"), QStringLiteral("1"), QString());
        state().gInterId = 0;
        w = std::make_unique<FrmMSVoucher>();
        w->resize(1000, 640);
        ASSERT_TRUE(activate(*w));
    }
    void TearDown() override
    {
        w.reset();
        closeDB();
        state() = ModuleState();
    }
};

} // namespace

// What the account leaves open decides where Enter rests: the base currency
// locks currency, rate and amount, an account without quantity the unit,
// price and quantity.
TEST_F(MSVoucherKeysTest, AnAccountTypedAndEnterRestOnTheNextCellThatTakesTyping)
{
    const struct {
        const char* code;
        int lands;
        const char* shows; // the text of the cell it rests on (its beginning)
    } cases[] = {
        {"1001", kColDebit, ""},      // base currency, no quantity
        {"1122", kColDebit, ""},      // base currency, with item classes
        {"1133", kColAmountFor, ""},  // HKD at a fixed rate: the amount
        {"1135", kColRate, "6.8"},    // USD at a free rate
        {"1131", kColCurrency, "USD"}, // every foreign currency: the code to edit
        {"1403", kColUnit, "KG"},     // quantity in the base currency: the unit's code
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ++row;
        w->fps1->setActiveCell(kColAccount, row);
        w->fps1->setFocus();
        type(QString::fromLatin1(c.code));
        press(Qt::Key_Return);
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
        EXPECT_EQ(w->fps1->activeRow(), row);
        EXPECT_EQ(w->fps1->activeCol(), c.lands);
        EXPECT_TRUE(w->fps1->text(kColAccount, row).startsWith(QString::fromLatin1(c.code) + " -- "));
        const QString shown = w->fps1->text(w->fps1->activeCol(), row);
        EXPECT_TRUE(*c.shows ? shown.startsWith(QString::fromLatin1(c.shows)) : shown.isEmpty()) << shown.toStdString();
        // The currency passed on shows its name again.
        if (c.lands > kColCurrency) {
            EXPECT_NE(w->fps1->text(kColCurrency, row), w->fps1->storedCode(kColCurrency, row));
        }
        hook.clear();
    }
}

TEST_F(MSVoucherKeysTest, TheItemsOfALineAreReachedWithCtrlIAndLeftByTheirKeys)
{
    bool hinted = false;
    for (QLabel* l : w->stb1->findChildren<QLabel*>())
        hinted = hinted || l->text().contains(QStringLiteral("Ctrl+I"));
    EXPECT_TRUE(hinted);

    ASSERT_TRUE(inside(w->fps1));
    press(Qt::Key_Tab);
    type("1122"); // customers and departments
    press(Qt::Key_Return);
    ASSERT_EQ(w->fps1->activeCol(), kColDebit);
    type("500");
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->activeCol(), kSubColItem);
    EXPECT_EQ(w->fps3->activeRow(), 1);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "500.00");
    type("01");
    press(Qt::Key_Return); // resolved; on to the department
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "客户甲");
    ASSERT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->activeRow(), 2);
    type("102");
    press(Qt::Key_Tab); // past the last class: back to the line
    ASSERT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColDebit);
    EXPECT_EQ(lineList(*w->fps1, kColItemTexts, 1), QStringList({"客户甲", "销售部"}));

    // Shift+Tab on the first class goes back too.
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(inside(w->fps3));
    press(Qt::Key_Backtab);
    ASSERT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColDebit);

    // A line whose account has no class keeps the cursor in the line.
    w->fps1->setActiveCell(kColAccount, 2);
    type("1001");
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColAccount);
    EXPECT_TRUE(w->fps1->text(kColAccount, 2).startsWith("1001 -- "));
    EXPECT_EQ(w->fps1->storedCode(kColAccount, 2), "1001");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
}

// An item code typed where the cursor happened to be: never the amount of
// its digits.
TEST_F(MSVoucherKeysTest, AWordTypedIntoAnAmountIsRefusedWhole)
{
    press(Qt::Key_Tab);
    type("1001");
    press(Qt::Key_Return);
    ASSERT_EQ(w->fps1->activeCol(), kColDebit);
    for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down}) {
        SCOPED_TRACE(int(leave));
        hook.clear();
        type("DK0003");
        press(leave);
        EXPECT_EQ(hook.texts(), QStringList({"借方必须是数字!"}));
        EXPECT_EQ(hook.last()->title, QStringLiteral("模式凭证"));
        EXPECT_EQ(w->fps1->activeCol(), kColDebit);
        EXPECT_EQ(w->fps1->activeRow(), 1);
        EXPECT_EQ(w->fps1->text(kColDebit, 1), "DK0003");
        press(Qt::Key_Escape);
        EXPECT_EQ(w->fps1->text(kColDebit, 1), "");
        EXPECT_EQ(w->fps1->text(kColAmountFor, 1), "");
    }
    type("3");
    press(Qt::Key_Return);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "3.00");
    EXPECT_EQ(w->fps1->activeCol(), kColCredit);
}
