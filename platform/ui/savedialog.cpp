/*
 * Gets a file name to write to from a modal QFileDialog, or from the newest live SaveDialogHook,
 * and converts filter texts for the file dialogs. Hooks chain through previous_ and must be
 * destroyed in reverse order of creation.
 */
#include "platform/ui/savedialog.h"

#include <QFileDialog>

namespace qz::ui {

namespace {

SaveDialogHook* g_hook = nullptr;

} // namespace

QString dialogFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read two at a time: "Text|*.txt|Data|*.dat" becomes "Text (*.txt);;Data (*.dat)".
    // With an odd count the last description has no pattern and goes out alone.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        // A closing bar, as in "Text|*.txt|", leaves one empty part at the end, which must not
        // become an empty filter entry.
        if (desc.isEmpty() && pattern.isEmpty())
            continue;
        if (pattern.isEmpty() || desc.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
            out << desc;
        else
            out << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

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
    if (g_hook)
        return g_hook->answer();
    QFileDialog dlg(parent, QString(), QString(), dialogFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(suffix);
    if (!initial.isEmpty())
        dlg.selectFile(initial);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        return dlg.selectedFiles().constFirst();
    return {};
}

} // namespace qz::ui
