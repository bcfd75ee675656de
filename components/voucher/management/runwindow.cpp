/*
 * Builds a dialog with one tab page and keeps it open during a run. setRunning() sets the flag
 * that closeEvent() and reject() check, and disables the buttons collected by addButtons().
 */
#include "components/voucher/management/runwindow.h"

#include "platform/ui/dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::voucher {

RunWindow::RunWindow(const QString& caption, const QString& tabCaption, QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(caption);
    auto* tabs = new QTabWidget(this);
    page_ = new QWidget(tabs);
    tabs->addTab(page_, tabCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

void RunWindow::addButtons(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) {
        row->addWidget(b);
        buttons_ << b;
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // The size is taken from the hint at this moment, so the page should already hold its options.
    setFixedSize(sizeHint());
}

void RunWindow::setRunning(bool running)
{
    running_ = running;
    for (QPushButton* b : buttons_)
        b->setEnabled(!running);
}

void RunWindow::closeEvent(QCloseEvent* e)
{
    if (running_)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// Escape reaches a dialog through reject(), not through closeEvent(), so both need the check.
void RunWindow::reject()
{
    if (!running_)
        QDialog::reject();
}

} // namespace qz::voucher
