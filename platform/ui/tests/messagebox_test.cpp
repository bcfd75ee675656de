// Message boxes appear over the window they belong to.
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz::ui;

namespace {

// Shows a real box (no hook) and answers it from a zero-delay timer; returns
// the box's frame on the screen.
QRect shownBoxGeometry(QWidget* parent)
{
    QRect geometry;
    std::function<void()> answer;
    answer = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                geometry = box->frameGeometry();
                box->done(QMessageBox::Ok);
                return;
            }
        QTimer::singleShot(10, answer);
    };
    QTimer::singleShot(0, answer);
    msgBox(parent, QStringLiteral("Qz财务管理系统"), Icon::Warning, QStringLiteral("请选择账套!"));
    return geometry;
}

} // namespace

TEST(MessageBox, ShownCentredOverItsWindowNotAtTheCorner)
{
    QMainWindow frame;
    frame.setGeometry(300, 200, 420, 300);
    frame.show();
    QWidget* child = new QWidget(&frame);
    frame.setCentralWidget(child);

    // A window that is not shown yet (checks while loading) belongs to the frame.
    QDialog notShown(&frame);
    notShown.setGeometry(0, 0, 200, 100);

    for (QWidget* parent : {static_cast<QWidget*>(&frame), child, static_cast<QWidget*>(&notShown),
                            static_cast<QWidget*>(nullptr)}) {
        EXPECT_EQ(messageOwner(parent), &frame);
        const QRect box = shownBoxGeometry(parent);
        ASSERT_TRUE(box.isValid());
        EXPECT_TRUE(frame.frameGeometry().contains(box.center())) << box.x() << "," << box.y();
        EXPECT_LE(std::abs(box.center().x() - frame.frameGeometry().center().x()), 2);
    }
}

TEST(MessageBox, OverTheShownDialogWhenItsOwnWindowIsHidden)
{
    QMainWindow frame;
    frame.setGeometry(0, 0, 200, 150);
    QDialog dialog;
    dialog.setGeometry(350, 250, 300, 200);
    dialog.show();
    // The frame hid itself while its dialog is up.
    EXPECT_EQ(messageOwner(&frame), &dialog);
    const QRect box = shownBoxGeometry(&frame);
    EXPECT_TRUE(dialog.frameGeometry().contains(box.center()));
    dialog.hide();
    EXPECT_EQ(messageOwner(&frame), nullptr);
}
