#include "platform/ui/savedialog.h"

#include <QFileDialog>

namespace qz::ui {

namespace {

SaveDialogHook* g_hook = nullptr;

} // namespace

SaveDialogHook::SaveDialogHook(std::function<QString()> answer) : answer_(std::move(answer)), previous_(g_hook)
{
    g_hook = this;
}

SaveDialogHook::~SaveDialogHook()
{
    g_hook = previous_;
}

QString askSaveFile(QWidget* parent, const QString& filter, const QString& suffix, const QString& initial)
{
    if (g_hook) {
        g_hook->proposed = initial;
        return g_hook->answer();
    }
    QFileDialog dlg(parent, QString(), QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(suffix);
    if (!initial.isEmpty())
        dlg.selectFile(initial);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        return dlg.selectedFiles().constFirst();
    return {};
}

} // namespace qz::ui
