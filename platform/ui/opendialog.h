#pragma once
// The open-file dialog of the commands that read a file the user picks.
// Tests answer it through the hook below instead of a dialog.
#include <QString>
#include <functional>

class QWidget;

namespace qz::ui {

// The open-file dialog of a command that reads a file the user picks:
// `title`, the filter (either form of dialogFilter in savedialog.h), the
// folder it opens in and the read-only box hidden.
// Answers the chosen file, empty when cancelled.
QString askOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder);

// Test hook: while alive, the dialog is not shown and the function answers
// the chosen file name (empty: cancelled).
class OpenDialogHook {
public:
    explicit OpenDialogHook(std::function<QString()> answer);
    ~OpenDialogHook();
    OpenDialogHook(const OpenDialogHook&) = delete;
    OpenDialogHook& operator=(const OpenDialogHook&) = delete;
    QString answer() const { return answer_(); }

private:
    std::function<QString()> answer_;
    OpenDialogHook* previous_;
};

} // namespace qz::ui
