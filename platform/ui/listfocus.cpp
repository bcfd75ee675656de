/*
 * Gives a list the keyboard focus and hooks the Enter key and the first show of a window through
 * event filters. The two filter classes carry the caller's function; onEnterKey and onFirstShow
 * install them as children of the watched widget, so they are deleted with it. The Enter filter
 * stays for good, the show filter removes itself when it fires.
 */
#include "platform/ui/listfocus.h"

#include "platform/ui/listgrid.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeWidget>

namespace qz::ui {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> choose) : QObject(parent), choose_(std::move(choose)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                choose_();
                // True stops the event here, so the view never sees the key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> choose_;
};

class FirstShow : public QObject {
public:
    FirstShow(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            // Moved to a local so the function outlives this filter, even if it closes and deletes
            // the window.
            const std::function<void()> f = std::move(f_);
            deleteLater();
            f();
        }
        return false;
    }

private:
    std::function<void()> f_;
};

} // namespace

void focusList(QTreeWidget& tree)
{
    if (!tree.currentItem() && tree.topLevelItemCount() > 0)
        tree.setCurrentItem(tree.topLevelItem(0));
    tree.setFocus(Qt::OtherFocusReason);
}

void focusList(ListGrid& grid)
{
    // rows() counts the fixed rows too, so this asks for at least one data row.
    if (grid.row() < 0 && grid.rows() > grid.fixedRows())
        grid.setRow(grid.fixedRows());
    grid.view()->setFocus(Qt::OtherFocusReason);
}

void onEnterKey(QAbstractItemView& view, std::function<void()> choose)
{
    view.installEventFilter(new EnterFilter(&view, std::move(choose)));
}

void onFirstShow(QWidget& window, std::function<void()> f)
{
    window.installEventFilter(new FirstShow(&window, std::move(f)));
}

} // namespace qz::ui
