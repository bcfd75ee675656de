// The print preview window: its commands, and printing only a document that
// has pages.
#include "components/basic-info/printing/frmprint.h"
#include "platform/report/printpreview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qz;
using basicinfo::frmPrint;

namespace {

class Pages : public report::PrintDocument {
public:
    explicit Pages(int n) : n_(n) {}
    int pageCount() const override { return n_; }
    report::PageSetup pageSetup() const override { return {}; }
    void paintPage(QPainter& p, int page) const override { p.drawText(1440, 1440, QString::number(page + 1)); }

private:
    int n_;
};

// Runs action and answers whether a modal window (the printer dialog)
// opened meanwhile; one that does is closed at once.
bool opensDialog(const std::function<void()>& action)
{
    bool opened = false;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    t.start();
    action();
    return opened;
}

} // namespace

TEST(FrmPrint, CommandsAndCaptions)
{
    frmPrint w;
    EXPECT_EQ(w.windowTitle(), "核算项目打印");
    EXPECT_EQ(w.MenuFile->title(), "文件(&F)");
    EXPECT_EQ(w.MenuPrint->text(), "打印");
    EXPECT_EQ(w.MenuPrint->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(w.MenuClose->text(), "关闭");
    EXPECT_EQ(w.MenuClose->shortcut(), QKeySequence("Ctrl+X"));
    ASSERT_TRUE(w.button("Print"));
    ASSERT_TRUE(w.button("Exit"));
    EXPECT_EQ(w.button("Print")->text(), "打印");
    EXPECT_EQ(w.button("Exit")->text(), "关闭");
    EXPECT_FALSE(w.button("Preview"));

    // Both ways of closing.
    for (QAction* close : {w.MenuClose, w.button("Exit")}) {
        w.show();
        ASSERT_TRUE(w.isVisible());
        close->trigger();
        EXPECT_FALSE(w.isVisible());
    }

    // Shown maximised and modal; the caller's caption stays.
    w.setWindowTitle("客户");
    bool maximised = false;
    QTimer::singleShot(0, [&] {
        maximised = w.isMaximized();
        w.MenuClose->trigger();
    });
    w.showModal();
    EXPECT_TRUE(maximised);
    EXPECT_EQ(w.windowTitle(), "客户");
}

TEST(FrmPrint, PrintsOnlyADocumentWithPages)
{
    frmPrint w;
    // No document, then an empty one: "打印" and "Print" do nothing.
    for (int n : {-1, 0}) {
        SCOPED_TRACE(n);
        if (n >= 0)
            w.setDocument(std::make_shared<Pages>(n));
        EXPECT_FALSE(opensDialog([&] { w.MenuPrint->trigger(); }));
        EXPECT_FALSE(opensDialog([&] { w.button("Print")->trigger(); }));
        EXPECT_FALSE(w.print());
    }
    // Pages: the preview shows them and "打印" offers the printer dialog
    // (cancelled here: nothing printed).
    w.setDocument(std::make_shared<Pages>(2));
    EXPECT_EQ(w.vp1->pageCount(), 2);
    EXPECT_EQ(w.vp1->currentPage(), 1);
    bool printed = true;
    EXPECT_TRUE(opensDialog([&] { printed = w.print(); }));
    EXPECT_FALSE(printed);
}
