#pragma once
// The save-file dialog of the windows that write a file the user names
// (exports, templates saved as files). It asks before replacing an existing
// file. Tests answer it through the hook below instead of a dialog.
#include <QString>
#include <functional>

class QWidget;

namespace qz::ui {

// Answers the chosen file name, empty when the user cancelled. `filter` as
// Qt writes it ("Excel文件(*.xlsx)") or in the pairs form the windows name
// their filters in ("Excel文件(*.xlsx)|*.xlsx", see dialogFilter); `suffix`
// is added to a name typed without one; `initial` is the name proposed
// (empty: none).
QString askSaveFile(QWidget* parent, const QString& filter, const QString& suffix, const QString& initial = {});

// The file dialogs' filter from either form: "描述|模式|描述|模式…" pairs
// become Qt's "描述 (模式);;…" (a description already naming its pattern in
// brackets is kept as it stands); a text without "|" is Qt's form already.
QString dialogFilter(const QString& filter);

// Test hook for the save dialog: while alive, the dialog is not shown and
// the function answers the chosen file name (empty: cancelled).
class SaveDialogHook {
public:
    explicit SaveDialogHook(std::function<QString()> answer);
    ~SaveDialogHook();
    SaveDialogHook(const SaveDialogHook&) = delete;
    SaveDialogHook& operator=(const SaveDialogHook&) = delete;
    QString answer() const { return answer_(); }

private:
    std::function<QString()> answer_;
    SaveDialogHook* previous_;
};

} // namespace qz::ui
