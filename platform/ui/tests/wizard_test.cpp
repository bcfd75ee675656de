// The wizard's navigation bar: back and next move between the pages within
// their ends, finish and cancel raise their events on any page.
#include "platform/ui/wizard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qz::ui;

TEST(Wizard, BackAndNextStayWithinThePagesFinishAndCancelRaiseTheirEvents)
{
    Wizard w(QStringLiteral("&取消"));
    EXPECT_EQ(w.cancelButton()->text(), "&取消");
    EXPECT_EQ(w.currentPage(), -1);
    w.addPage(new QLabel("1"), QStringLiteral("当前的外币汇率"));
    w.addPage(new QLabel("2"));
    w.addPage(new QLabel("3"));
    w.setCurrentPage(0);
    QSignalSpy finished(&w, &Wizard::wizardFinished);
    QSignalSpy cancelled(&w, &Wizard::cancelled);

    const struct {
        QPushButton* button;
        int page;
        bool backOn, nextOn;
    } steps[] = {
        {w.backButton(), 0, false, true}, // back on page 1 stays
        {w.nextButton(), 1, true, true},  {w.nextButton(), 2, true, false},
        {w.nextButton(), 2, true, false}, // next on the last page stays
        {w.backButton(), 1, true, true},
    };
    EXPECT_FALSE(w.backButton()->isEnabled());
    EXPECT_EQ(w.pageTitle(0), "当前的外币汇率");
    for (const auto& s : steps) {
        s.button->click();
        EXPECT_EQ(w.currentPage(), s.page);
        EXPECT_EQ(w.backButton()->isEnabled(), s.backOn);
        EXPECT_EQ(w.nextButton()->isEnabled(), s.nextOn);
    }
    w.finishButton()->click();
    w.cancelButton()->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(w.currentPage(), 1);
}
