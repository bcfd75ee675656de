#pragma once
// A list window opened for keys: the pickers of the suite (accounts,
// currencies, explanations, templates, items, units, basic data) and the
// list windows they share their make with open with the focus in their list,
// its cursor on the current row or else on the first, so that the arrows move
// it, Enter chooses and Esc closes the window without touching the mouse.
#include <functional>

class QAbstractItemView;
class QTreeWidget;
class QWidget;

namespace qz::ui {

class ListGrid;

// The focus into the list; a list without a current row gets its first row
// (a tree's first node, a list grid's first data row) as the current one.
// An empty list still takes the focus.
void focusList(QTreeWidget& tree);
void focusList(ListGrid& grid);

// Enter and the keypad's Enter on the view run `choose` and go no further
// (a tree would only report them as activation).
void onEnterKey(QAbstractItemView& view, std::function<void()> choose);

// Runs `f` once, when the window is shown for the first time (before a
// dialog gives the focus to its first control, which then stays where `f`
// put it).
void onFirstShow(QWidget& window, std::function<void()> f);

} // namespace qz::ui
