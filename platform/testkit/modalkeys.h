#pragma once
// Keys typed into a modal window as a user types them, for the tests of the
// pickers and dialogs that a routine shows with exec(): once the window is
// up, the keys go one after the other to its focused control; a window the
// keys left open is then closed (rejected), so the routine returns.
#include "platform/ui/listgrid.h"

#include <QDialog>
#include <QTableView>
#include <functional>
#include <vector>

namespace qz::testing {

struct ModalKeys {
    bool shown = false;        // a modal window came up
    bool focusInList = false;  // its focus was on the control `list` named
    bool closedByKeys = false; // the keys closed it
};

// Runs `open`, which shows a modal window; `list` names the control of that
// window that should hold the focus when it comes up (nullptr: none).
ModalKeys typeIntoModal(const std::function<void()>& open, const std::vector<int>& keys,
                        const std::function<QWidget*(QDialog&)>& list);

// The `list` of a window of type W whose list is its list grid vsf1.
template <class W>
QWidget* listGridOf(QDialog& window)
{
    auto* w = qobject_cast<W*>(&window);
    return w ? w->vsf1->view() : nullptr;
}

} // namespace qz::testing
