// The transfer definition editor worked from the keyboard, shown and active:
// Enter along a line, the items of a line reached with Ctrl+I and left by
// their keys, a word typed into the ratio refused; as in the voucher form.
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/tests/keyboard.h"
#include "components/voucher/transfers/transfergrid.h"
#include "components/voucher/transfers/tests/transfereditor.h"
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

class TransferKeysTest : public TransferEditorTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        TransferEditorTest::SetUp();
        w = open();
        ASSERT_TRUE(activate(*w));
        w->fps1->setFocus();
        w->fps1->setActiveCell(kColExp, 1);
        QApplication::processEvents();
    }
};

} // namespace

// The grid locks nothing: Enter goes through every shown column of the line,
// the currency showing its code, then to the next line.
TEST_F(TransferKeysTest, EnterTakesTheCursorAlongTheLineAndOnToTheNext)
{
    const struct {
        const char* code;
        const char* currency; // the currency cell as Enter reaches it
    } cases[] = {
        {"1001", "RMB"},
        {"1133", "HKD"},
        {"1131", ""}, // every currency: none proposed
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ++row;
        ASSERT_EQ(w->fps1->activeRow(), row);
        ASSERT_EQ(w->fps1->activeCol(), kColExp);
        type("jz");
        press(Qt::Key_Return);
        ASSERT_EQ(w->fps1->activeCol(), kColAccount);
        type(QString::fromLatin1(c.code));
        press(Qt::Key_Return);
        EXPECT_EQ(w->fps1->activeCol(), kColCurrency);
        EXPECT_EQ(w->fps1->text(kColCurrency, row), QString::fromLatin1(c.currency));
        EXPECT_TRUE(w->fps1->text(kColAccount, row).startsWith(QString::fromLatin1(c.code) + " -- "));
        for (int col = kTColDC; col <= kTColAmountFormula; ++col) {
            press(Qt::Key_Return);
            EXPECT_EQ(w->fps1->activeCol(), col);
        }
        press(Qt::Key_Return);
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
        EXPECT_EQ(w->fps1->activeRow(), row + 1);
    }
}

TEST_F(TransferKeysTest, TheItemsOfALineAreReachedWithCtrlIAndLeftByTheirKeys)
{
    bool hinted = false;
    for (QLabel* l : w->stb1->findChildren<QLabel*>())
        hinted = hinted || l->text().contains(QStringLiteral("Ctrl+I"));
    EXPECT_TRUE(hinted);

    press(Qt::Key_Tab);
    type("1122"); // customers and departments
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->activeCol(), kSubColItem);
    EXPECT_EQ(w->fps3->activeRow(), 1);
    EXPECT_TRUE(w->fps1->text(kColAccount, 1).startsWith("1122 -- "));
    type("01");
    press(Qt::Key_Return);
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "客户甲");
    ASSERT_TRUE(inside(w->fps3));
    // Up on the first class goes back to the line, the item kept.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColAccount);

    // Leaving the line with a class still without its item stops in the items.
    press(Qt::Key_Down);
    EXPECT_EQ(hook.texts(), QStringList({"请输入核算项目!"}));
    ASSERT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->activeRow(), 2);
    type("102");
    press(Qt::Key_Return); // past the last class: back to the line
    ASSERT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeRow(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(w->fps1->activeRow(), 2);
    EXPECT_EQ(lineList(*w->fps1, kColItemTexts, 1), QStringList({"客户甲", "销售部"}));
}

TEST_F(TransferKeysTest, AWordTypedIntoTheRatioIsRefusedWhole)
{
    w->fps1->setActiveCell(kTColRatio, 1);
    type("DK0003");
    press(Qt::Key_Return);
    EXPECT_EQ(hook.texts(), QStringList({"转账比例(%)必须是数字!"}));
    EXPECT_EQ(w->fps1->activeCol(), kTColRatio);
    EXPECT_EQ(w->fps1->text(kTColRatio, 1), "DK0003");
    press(Qt::Key_Escape);
    EXPECT_EQ(w->fps1->text(kTColRatio, 1), "");
    type("50");
    press(Qt::Key_Return);
    EXPECT_EQ(w->fps1->text(kTColRatio, 1), "50.00");
    EXPECT_EQ(w->fps1->activeCol(), kTColFcFormula);
}
