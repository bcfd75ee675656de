#include "platform/ui/application.h"

#include "platform/ui/messagebox.h"

#include <QEvent>
#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcGuard, "qz.ui.guard")

namespace qz::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

QString Application::messageTitle() const
{
    return title_.isEmpty() ? applicationName() : title_;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // The arithmetic errors of the standard library and Decimal's overflow
    // (an overflow_error); anything else keeps its usual course.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::overflow_error& e) {
        report(event, e.what());
    } catch (const std::underflow_error& e) {
        report(event, e.what());
    } catch (const std::range_error& e) {
        report(event, e.what());
    } catch (const std::domain_error& e) {
        report(event, e.what());
    }
    return true;
}

void Application::report(QEvent* event, const char* what)
{
    qCWarning(lcGuard) << "an operation stopped:" << what << "in event" << (event ? int(event->type()) : -1);
    // A box raised while painting, or while the guard's own box is up, would
    // only bring the same failure back: the log keeps it.
    const QEvent::Type type = event ? event->type() : QEvent::None;
    if (reporting_ || type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::UpdateLater)
        return;
    reporting_ = true;
    msgBox(nullptr, messageTitle(), Icon::Critical, kArithmeticStopped);
    reporting_ = false;
}

} // namespace qz::ui
