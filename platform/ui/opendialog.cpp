/*
 * Gets the name of a file to read from a modal QFileDialog, or from the newest live
 * OpenDialogHook. Hooks chain through previous_ and must be destroyed in reverse order of
 * creation.
 */
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"

#include <QFileDialog>

namespace qz::ui {

namespace {

OpenDialogHook* g_openHook = nullptr;

} // namespace

OpenDialogHook::OpenDialogHook(std::function<QString()> answer) : answer_(std::move(answer)), previous_(g_openHook)
{
    g_openHook = this;
}

OpenDialogHook::~OpenDialogHook()
{
    g_openHook = previous_;
}

QString askOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    if (g_openHook)
        return g_openHook->answer();
    QFileDialog dlg(parent, title, folder, dialogFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // This mode yields a single existing file, so the first selected entry is the whole answer.
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::ReadOnly, false);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        return dlg.selectedFiles().constFirst();
    return {};
}

} // namespace qz::ui
