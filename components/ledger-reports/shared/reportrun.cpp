/*
 * Switches the guarded commands off while a report runs and back on afterwards. A Scope brackets
 * the run, so end() is reached on an early return or an exception too. Commands that were already
 * disabled are not remembered and stay disabled. Runs must not nest, because start() empties the
 * lists that end() restores from.
 */
#include "components/ledger-reports/shared/reportrun.h"

#include <QAction>
#include <QWidget>

namespace qz::ledger {

void ReportRun::guard(QAction* command)
{
    // A destroyed action reads as null through its QPointer and is dropped here.
    actions_.removeAll(nullptr);
    if (command && !actions_.contains(command))
        actions_.append(command);
    // A command guarded in mid-run missed start(), so it is disabled here and left for end() to
    // restore.
    if (running_ && command && command->isEnabled()) {
        command->setEnabled(false);
        disabledActions_.append(command);
    }
}

void ReportRun::guard(QWidget* command)
{
    widgets_.removeAll(nullptr);
    if (command && !widgets_.contains(command))
        widgets_.append(command);
    if (running_ && command && command->isEnabled()) {
        command->setEnabled(false);
        disabledWidgets_.append(command);
    }
}

void ReportRun::start()
{
    running_ = true;
    disabledActions_.clear();
    disabledWidgets_.clear();
    for (const QPointer<QAction>& a : actions_)
        if (a && a->isEnabled()) {
            a->setEnabled(false);
            disabledActions_.append(a);
        }
    for (const QPointer<QWidget>& w : widgets_)
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            disabledWidgets_.append(w);
        }
    emit runningChanged(true);
}

void ReportRun::end()
{
    running_ = false;
    for (const QPointer<QAction>& a : disabledActions_)
        if (a)
            a->setEnabled(true);
    for (const QPointer<QWidget>& w : disabledWidgets_)
        if (w)
            w->setEnabled(true);
    disabledActions_.clear();
    disabledWidgets_.clear();
    emit runningChanged(false);
}

ReportRun::Scope::Scope(ReportRun& run) : run_(run)
{
    run_.start();
}

ReportRun::Scope::~Scope()
{
    run_.end();
}

} // namespace qz::ledger
