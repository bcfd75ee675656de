// The slot every report window lives in: one window of a kind, made on its
// first use with its set-up run once on it; a closed window counts as gone at
// once (before it is deleted), and the next use makes a new one.
#include "components/ledger-reports/shared/windowslot.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qz::ledger;

namespace {

// Closes as the report windows do: marked unloaded, deleted later.
class SlotWindow : public QWidget {
public:
    bool unloaded() const { return closed_; }
    int setUps = 0;
    SlotWindow* seenInSetUp = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->accept();
        closed_ = true;
        deleteLater();
    }

private:
    bool closed_ = false;
};

void setUp(SlotWindow& w)
{
    ++w.setUps;
    w.seenInSetUp = WindowSlot<SlotWindow>::open(&setUp); // no second window while the first sets up
}

} // namespace

TEST(WindowSlotTest, OneWindowSetUpOnceGoneWhenClosedAndMadeAnewOnTheNextUse)
{
    EXPECT_FALSE(WindowSlot<SlotWindow>::loaded());
    WindowSlot<SlotWindow>::unload(); // nothing loaded: nothing made
    EXPECT_FALSE(WindowSlot<SlotWindow>::loaded());

    SlotWindow* first = WindowSlot<SlotWindow>::open(&setUp);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->seenInSetUp, first);
    EXPECT_EQ(WindowSlot<SlotWindow>::open(&setUp), first);
    EXPECT_EQ(WindowSlot<SlotWindow>::open(), first);
    EXPECT_EQ(first->setUps, 1);
    EXPECT_TRUE(WindowSlot<SlotWindow>::loaded());
    EXPECT_FALSE(WindowSlot<SlotWindow>::visible()); // made hidden
    first->show();
    EXPECT_TRUE(WindowSlot<SlotWindow>::visible());

    WindowSlot<SlotWindow>::unload();
    EXPECT_FALSE(WindowSlot<SlotWindow>::loaded()); // still there, about to go
    EXPECT_EQ(WindowSlot<SlotWindow>::get(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SlotWindow* second = WindowSlot<SlotWindow>::open(&setUp);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->setUps, 1);
    EXPECT_FALSE(WindowSlot<SlotWindow>::visible());
    second->close();
    EXPECT_FALSE(WindowSlot<SlotWindow>::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
