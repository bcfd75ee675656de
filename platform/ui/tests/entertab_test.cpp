#include "platform/ui/entertab.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qz;

// Enter moves to the next field of the window, as Tab does, also when the
// fields were made before being placed in the window's layouts.
TEST(EnterMovesNext, EnterTakesTheFocusToTheNextField)
{
    QDialog d;
    auto* a = new QLineEdit(&d);
    auto* b = new QLineEdit(&d);
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->addWidget(a);
    l->addWidget(b);
    auto* outer = new QVBoxLayout(&d);
    outer->addWidget(box);
    ui::enterMovesNext(a);
    ui::enterMovesNext(b);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
}
