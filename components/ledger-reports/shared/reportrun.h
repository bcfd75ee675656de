#pragma once
// The run of one report. A run fills the result window while the windows stay
// responsive (pending window messages run now and then), so while it lasts
// the commands that would start a second run or close a window under it are
// refused: the guarded commands are disabled, and the report's windows ask
// running() before they close or start a run.
#include "platform/db/idlesessions.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace qz::ledger {

class ReportRun : public QObject {
    Q_OBJECT
public:
    bool running() const { return running_; }

    // Disabled for the length of every run, put back as they were after it.
    void guard(QAction* command);
    void guard(QWidget* command);

    // Marks a run for the life of the object.
    class Scope {
    public:
        explicit Scope(ReportRun& run);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReportRun& run_;
        db::KeepIdleSessions sessions_; // a run's connections reuse one server session
    };

signals:
    void runningChanged(bool running);

private:
    void start();
    void end();

    bool running_ = false;
    QList<QPointer<QAction>> actions_;
    QList<QPointer<QWidget>> widgets_;
    QList<QPointer<QAction>> disabledActions_;
    QList<QPointer<QWidget>> disabledWidgets_;
};

} // namespace qz::ledger
