// The programs' application object stops an arithmetic exception of an
// event handler before the event loop, with a message, and lets the
// program go on.
#include "platform/decimal/decimal.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <cstdint>
#include <functional>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qz;

namespace {

// Throws what it is told to from its handler of QEvent::User.
class Thrower : public QObject {
public:
    std::function<void()> fail;
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        if (fail)
            fail();
        return true;
    }
};

} // namespace

TEST(Application, AnArithmeticExceptionOfAHandlerStopsTheOperationWithAMessage)
{
    auto* app = qobject_cast<ui::Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr); // tests run on the programs' application object
    app->setMessageTitle(QStringLiteral("Qz财务管理系统"));
    ui::MessageHook hook;
    Thrower t;
    const std::function<void()> failures[] = {
        [] { throw DecimalOverflow(); },
        [] { (void)(Decimal::fromUnits(INT64_MAX) + Decimal(1)); },
        [] { throw std::range_error("range"); },
        [] { throw std::domain_error("domain"); },
    };
    for (const auto& f : failures) {
        t.fail = f;
        QEvent e(QEvent::User);
        QCoreApplication::sendEvent(&t, &e);
    }
    // Through the event loop as well: a posted event and a timer's call.
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        throw DecimalOverflow();
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(t.handled, 5);
    ASSERT_EQ(hook.messages().size(), 6);
    for (const ui::RecordedMessage& m : hook.messages()) {
        EXPECT_EQ(m.text, ui::kArithmeticStopped);
        EXPECT_EQ(m.title, "Qz财务管理系统");
        EXPECT_EQ(m.icon, ui::Icon::Critical);
    }

    // Other exceptions keep their usual course.
    hook.clear();
    t.fail = [] { throw std::runtime_error("other"); };
    QEvent e(QEvent::User);
    EXPECT_THROW(QCoreApplication::sendEvent(&t, &e), std::runtime_error);
    EXPECT_TRUE(hook.messages().isEmpty());
    app->setMessageTitle(QString());
}
