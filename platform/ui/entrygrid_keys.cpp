// The entry grid's keys and mouse: what a key or a click does with the
// cursor and the editor, the keys raised to the window first (keyDown,
// keyPress), the keys kept from the window's shortcuts, and the tips.
#include "platform/ui/entrygrid.h"

#include "platform/ui/entrygrid_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace qz::ui {

// ---------------------------------------------------------------- keys

bool EntryGrid::raiseKeyEvents(QKeyEvent* e, QString& ch)
{
    // The cell and the edit state are noted before the window's handlers run. If a handler moves
    // the cursor or opens or ends an edit, the key belonged to the old state and is dropped.
    const int col = activeCol(), row = activeRow();
    const bool wasEditing = isEditing();
    int key = e->key();
    {
        EventScope scope(inEvent_);
        emit keyDown(key, e->modifiers());
    }
    // A handler swallows the key by setting it to 0. Another value has no effect, because the
    // callers go on with e->key().
    if (key == 0 || activeCol() != col || activeRow() != row || isEditing() != wasEditing)
        return false;
    ch = e->text();
    // Keys without a printable character, such as the arrows or Enter, raise no keyPress and go on
    // with ch empty.
    if (ch.isEmpty() || !ch.at(0).isPrint()) {
        ch.clear();
        return true;
    }
    int code = ch.at(0).unicode();
    {
        EventScope scope(inEvent_);
        emit keyPress(code);
    }
    if (code == 0 || activeCol() != col || activeRow() != row || isEditing() != wasEditing)
        return false;
    // The handler may replace the character: 97 (a) changed to 65 (A) makes ch "A". Both callers
    // use ch from here, not the text of the event.
    ch = QString(QChar(char16_t(code)));
    return true;
}

void EntryGrid::viewKeyPress(QKeyEvent* e)
{
    // Accepted before anything else, so a key the grid has no use for does not travel on to the
    // parent widgets.
    e->accept();
    // Keys the open editor did not use come here too: they were handled there.
    if (isEditing() || comboCol_ != 0)
        return;
    QString ch;
    if (!raiseKeyEvents(e, ch))
        return;
    const int col = activeCol(), row = activeRow();
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (e->key() == Qt::Key_Down && (mods & Qt::AltModifier)) {
            dropDown();
            return;
        }
        navigate(e->key(), mods);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        navigate(e->key(), mods);
        return;
    case Qt::Key_Tab: moveNext(false); return;
    case Qt::Key_Backtab: moveNext(true); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: moveEnter(); return;
    case Qt::Key_F2: startEdit(); return;
    case Qt::Key_F4: dropDown(); return;
    // Outside an edit Escape takes the whole cell back to enterText_; inside one, editorKeyPress
    // only drops the typed text.
    case Qt::Key_Escape: undoCell(); return;
    case Qt::Key_Delete: clearActiveCell(); return;
    // Opens on an empty text without touching the cell yet, so Escape still brings the old text
    // back.
    case Qt::Key_Backspace: openEditor(QString(), false); return;
    default: break;
    }
    // Characters typed with Ctrl or Alt start no edit.
    if (ch.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    const CellType t = model_->typeOf(col, row);
    if (t.kind == CellKind::CheckBox || t.kind == CellKind::Button) {
        if (ch == QLatin1String(" "))
            pressButton(col, row);
        return;
    }
    // A combo cell without free typing opens its list on any printable key; the character itself
    // is not used.
    if (t.kind == CellKind::Combo && !t.editable) {
        dropDown();
        return;
    }
    if (!isEditable(col, row) || !t.isTyped())
        return;
    // A character the cell cannot take starts no edit (the cell keeps its
    // text); a word in a number cell is taken, to be refused whole.
    if (checkTyped(t, ch) == QValidator::Invalid && !(t.isNumeric() && holdsNonNumberText(ch)))
        return;
    // The typed character replaces the cell's text, whereas F2 opens the editor on the text that
    // is there.
    openEditor(ch, false);
}

// Sees the line editor's keys before the line editor does. True means the key is used up; false
// lets the line editor handle it. Left, Right, Home and End are left out on purpose of the switch
// below: they fall through and move the text cursor, while Up, Down and the page keys go to
// navigate.
bool EntryGrid::editorKeyPress(QKeyEvent* e)
{
    QString ch;
    if (!raiseKeyEvents(e, ch))
        return true;
    if (!isEditing())
        return true;
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: moveEnter(); return true;
    case Qt::Key_Tab: moveNext(false); return true;
    case Qt::Key_Backtab: moveNext(true); return true;
    case Qt::Key_Escape: finishEdit(false); return true;
    case Qt::Key_F4: dropDown(); return true;
    case Qt::Key_Down:
        if (mods & Qt::AltModifier) {
            dropDown();
            return true;
        }
        navigate(e->key(), mods);
        return true;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        navigate(e->key(), mods);
        return true;
    default: break;
    }
    // The event still carries the original character, so the replacement is inserted by hand and
    // the event stopped; otherwise the line editor would type the old one.
    if (!ch.isEmpty() && ch != e->text()) {
        lineEditor_->insert(ch); // the window replaced the character
        return true;
    }
    return false;
}

// Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the key
// arrive as an ordinary key press, which then runs through raiseKeyEvents.
bool EntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && (watched == lineEditor_ || watched == view_)) {
        // Keys the grid answers itself are not taken by the window's shortcuts.
        auto* ke = static_cast<QKeyEvent*>(event);
        switch (ke->key()) {
        case Qt::Key_F7:
            // The grid's F7 is the plain key: with Ctrl, Alt or Shift it is
            // the window's (Ctrl+F7 "自动添加差额" in the voucher window).
            if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
                break;
            // F7 has no case in the key switches; claimed here, it reaches the window through
            // keyDown.
            ke->accept();
            return true;
        case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Tab:
        case Qt::Key_Backtab: case Qt::Key_Delete: case Qt::Key_Backspace: case Qt::Key_F2:
        case Qt::Key_F4: case Qt::Key_Space: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
            ke->accept();
            return true;
        default: break;
        }
    }
    // Only the line editor's key presses are taken here; those of the view arrive through its
    // keyPressEvent.
    if (watched == lineEditor_ && event->type() == QEvent::KeyPress)
        return editorKeyPress(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- mouse

void EntryGrid::viewMousePress(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = view_->indexAt(pos);
    if (!idx.isValid() || e->button() != Qt::LeftButton)
        return;
    // The view counts from 0 and the grid from 1: view row 2, column 0 is grid row 3, column 1.
    const int col = idx.column() + 1, row = idx.row() + 1;
    // Shift extends the block from the anchor and leaves the active cell alone. During an edit
    // Shift is ignored and the click counts as a plain one.
    if ((e->modifiers() & Qt::ShiftModifier) && !isEditing()) {
        setSelection(anchorCol_, anchorRow_, col, row);
        return;
    }
    // When the cursor cannot move to the cell, the click ends here: no anchor, no drag and no
    // cellClicked.
    if ((col != activeCol() || row != activeRow()) && !moveActiveCell(col, row))
        return;
    anchorCol_ = col;
    anchorRow_ = row;
    dragging_ = true;
    {
        EventScope scope(inEvent_);
        emit cellClicked(col, row);
    }
    // A cellClicked handler may have moved the cursor; the button or list of the clicked cell is
    // then left alone.
    if (activeCol() != col || activeRow() != row)
        return;
    const CellKind kind = model_->typeOf(col, row).kind;
    if (kind == CellKind::Button || kind == CellKind::CheckBox)
        pressButton(col, row);
    else if ((kind == CellKind::Combo || kind == CellKind::DropDown) && buttonRect(col, row).contains(pos))
        dropDown();
}

void EntryGrid::viewMouseMove(QMouseEvent* e)
{
    // dragging_ alone is not enough: the left button must still be down, and an open editor stops
    // the block from growing.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton) || isEditing())
        return;
    const QModelIndex idx = view_->indexAt(e->position().toPoint());
    if (idx.isValid())
        setSelection(anchorCol_, anchorRow_, idx.column() + 1, idx.row() + 1);
}

void EntryGrid::viewMouseDoubleClick(QMouseEvent* e)
{
    const QModelIndex idx = view_->indexAt(e->position().toPoint());
    if (!idx.isValid() || e->button() != Qt::LeftButton)
        return;
    const int col = idx.column() + 1, row = idx.row() + 1;
    // The first press of the double click normally made this cell active. If it did not, there is
    // nothing here to edit.
    if (col != activeCol() || row != activeRow())
        return;
    const CellKind kind = model_->typeOf(col, row).kind;
    // Qt delivers the second press as a double click, not as a press. Without this branch quick
    // clicks on a check box would lose every second one.
    if (kind == CellKind::Button || kind == CellKind::CheckBox)
        pressButton(col, row);
    else if (!(kind == CellKind::Combo || kind == CellKind::DropDown) || !buttonRect(col, row).contains(e->position().toPoint()))
        startEdit();
}

// An empty result, for no provider or a point outside the cells, makes the view hide its tip.
QString EntryGrid::tipFor(const QPoint& viewportPos) const
{
    if (!tipProvider_)
        return {};
    const QModelIndex idx = view_->indexAt(viewportPos);
    return idx.isValid() ? tipProvider_(idx.column() + 1, idx.row() + 1) : QString();
}

} // namespace qz::ui
