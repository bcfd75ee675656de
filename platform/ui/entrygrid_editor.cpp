// The entry grid's editor over a cell: opening it on the typed character,
// ending it (the typed text held as the cell's rules write it, or refused),
// undoing and clearing a cell, and the list editor of combo cells with the
// drop-downs and the button cells.
#include "platform/ui/entrygrid.h"

#include "platform/ui/entrygrid_p.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <memory>

namespace qz::ui {

// ---------------------------------------------------------------- editing

bool EntryGrid::isEditing() const
{
    // Column 0 is the row header and editable columns start at 1, so 0 in editCol_ serves as the
    // mark for no open editor; comboCol_ uses the same mark.
    return editCol_ != 0;
}

QWidget* EntryGrid::editor() const
{
    if (editCol_ != 0)
        return lineEditor_;
    if (comboCol_ != 0)
        return comboEditor_;
    return nullptr;
}

bool EntryGrid::startEdit()
{
    return openEditor(text(activeCol(), activeRow()), false);
}

void EntryGrid::commitEdit()
{
    finishEdit(true);
}

void EntryGrid::cancelEdit()
{
    finishEdit(false);
}

// Puts the line editor over the active cell with initial as its text. An editor that is already
// open is left as it is and initial is ignored. False means the cell is not editable or its type
// takes no typing.
bool EntryGrid::openEditor(const QString& initial, bool selectAll)
{
    if (editCol_ != 0)
        return true;
    const int col = activeCol(), row = activeRow();
    if (!isEditable(col, row))
        return false;
    const CellType t = model_->typeOf(col, row);
    if (!t.isTyped())
        return false;
    // The line edit does not own its validator by itself, so the one left from the previous cell
    // is detached and deleted here. The new one is parented to the editor, which ends its life
    // with the editor at the latest.
    if (QValidator* old = const_cast<QValidator*>(lineEditor_->validator())) {
        lineEditor_->setValidator(nullptr);
        delete old;
    }
    if (std::unique_ptr<QValidator> v = gridEditorValidator(t)) {
        v->setParent(lineEditor_);
        lineEditor_->setValidator(v.release());
    }
    // The length limit applies to text types only: a limit of 10 allows 10 characters in a text
    // cell, while a numeric cell gets 32767 whatever its limit says.
    lineEditor_->setMaxLength(t.maxLength > 0 && !t.isNumeric() ? t.maxLength : 32767);
    lineEditor_->setAlignment(cellAlignment(t));
    const GridCell* c = model_->cell(col, row);
    // The text to return to is read from the cell, not from initial. Typing 5 over a cell holding
    // 12 opens with "5" but keeps "12" for a cancel or a refusal.
    editOldText_ = c ? c->text : QString();
    editCol_ = col;
    editRow_ = row;
    updatingEditor_ = true;
    lineEditor_->setText(initial);
    updatingEditor_ = false;
    // editCol_ and editRow_ have to be set by now, since placeEditor moves the line editor only
    // when editCol_ is not 0.
    placeEditor();
    lineEditor_->show();
    lineEditor_->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        lineEditor_->selectAll();
    else
        lineEditor_->end(false);
    EventScope scope(inEvent_);
    emit editModeChanged(col, row, true);
    // Opening on the cell's own text is no change; opening on "5" over "12" is, and the window is
    // told at once.
    if (initial != editOldText_)
        emit editChange(col, row);
    return true;
}

// Closes the line editor and writes the outcome to the cell. With keep the typed text goes through
// normaliseCellText; without it, or when that refuses, the old text stays. If 5 is refused over
// 12, the cell holds 12, editChange is raised because 12 differs from the typed 5, and changed is
// not. It returns true in every case, also with no editor open.
bool EntryGrid::finishEdit(bool keep)
{
    if (editCol_ == 0)
        return true;
    const int col = editCol_, row = editRow_;
    const QString typed = lineEditor_->text();
    GridCell* c = model_->cell(col, row);
    const CellType t = model_->typeOf(col, row);
    QString result = editOldText_;
    if (keep && c) {
        const CellText n = normaliseCellText(t, typed);
        result = n.text;
        if (!n.ok) {
            // Not a value of this cell (below its minimum, a lone sign, no date):
            // the cell keeps what it held before the edit.
            QApplication::beep();
            result = editOldText_;
        }
    }
    // The edit counts as over before focus moves or a signal goes out, so a nested call to
    // finishEdit returns at once. From here on only the local col and row name the cell.
    editCol_ = editRow_ = 0;
    // Focus goes to the view before the editor is hidden; otherwise Qt would pick the next widget
    // for it and the keys could leave the grid.
    if (lineEditor_->hasFocus())
        view_->setFocus(Qt::OtherFocusReason);
    lineEditor_->hide();
    if (c) {
        c->text = result;
        // A text that is not in the list gives index -1.
        if (t.kind == CellKind::Combo)
            c->comboIndex = int(t.items.indexOf(result));
        model_->touch(col, row);
    }
    EventScope scope(inEvent_);
    emit editModeChanged(col, row, false);
    if (result != typed)
        emit editChange(col, row); // what the window saw while typing is gone
    if (result != editOldText_)
        emit changed(col, row);
    return true;
}

QString EntryGrid::messageTitle() const
{
    if (!messageTitle_.isEmpty())
        return messageTitle_;
    const QString title = window()->windowTitle();
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// True means the text was refused and the editor stays open; false means the caller may go on and
// end the edit.
bool EntryGrid::refuseNonNumber()
{
    if (editCol_ == 0 || !model_->typeOf(editCol_, editRow_).isNumeric()
        || !holdsNonNumberText(lineEditor_->text()))
        return false;
    const QString caption = headerText(editCol_, 0).trimmed();
    {
        EventScope scope(inEvent_);
        warn(this, messageTitle(),
             (caption.isEmpty() ? QStringLiteral("录入的内容") : caption) + QStringLiteral("必须是数字!"));
    }
    // The edit may have ended while the message was up, so the state is asked again. Selecting
    // everything lets the next key replace the refused text.
    if (editCol_ != 0) {
        lineEditor_->setFocus(Qt::OtherFocusReason);
        lineEditor_->selectAll();
    }
    return true;
}

bool EntryGrid::endEditByKey()
{
    return !refuseNonNumber() && finishEdit(true);
}

// The line editor sits one pixel inside the cell on each side, the list editor fills the cell.
// With neither open nothing happens, so the view can call this on every scroll and layout.
void EntryGrid::placeEditor()
{
    if (editCol_ != 0)
        lineEditor_->setGeometry(cellRect(editCol_, editRow_).adjusted(1, 1, -1, -1));
    if (comboCol_ != 0)
        comboEditor_->setGeometry(cellRect(comboCol_, comboRow_));
}

void EntryGrid::undoCell()
{
    const int col = activeCol(), row = activeRow();
    GridCell* c = model_->cell(col, row);
    // A cell that already holds enterText_ raises no signals.
    if (!c || !isEditable(col, row) || c->text == enterText_)
        return;
    setText(col, row, enterText_);
    EventScope scope(inEvent_);
    emit editChange(col, row);
    emit changed(col, row);
}

void EntryGrid::clearActiveCell()
{
    const int col = activeCol(), row = activeRow();
    GridCell* c = model_->cell(col, row);
    const CellType& t = model_->typeOf(col, row);
    if (!c || !isEditable(col, row) || c->text.isEmpty() || !(t.isTyped() || t.kind == CellKind::Combo))
        return;
    c->text.clear();
    // The index has to go with the text, or the list would open on an item the cell no longer
    // shows.
    c->comboIndex = -1;
    model_->touch(col, row);
    EventScope scope(inEvent_);
    emit editChange(col, row);
    emit changed(col, row);
}

// ---------------------------------------------------------------- drop-downs and buttons

void EntryGrid::dropDown()
{
    const int col = activeCol(), row = activeRow();
    if (!isEditable(col, row))
        return;
    const CellKind kind = model_->typeOf(col, row).kind;
    if (kind != CellKind::Combo && kind != CellKind::DropDown)
        return;
    {
        // The window hears of the drop-down before the list is built, so its handler can still
        // fill the items. That is why the type is read again below and the active cell compared.
        EventScope scope(inEvent_);
        emit comboDropDown(col, row);
    }
    const CellType t = model_->typeOf(col, row);
    // A DropDown cell ends here: it has no list of its own, and the signal is all it does.
    if (t.kind != CellKind::Combo || t.items.isEmpty() || activeCol() != col || activeRow() != row)
        return;
    // An open text edit is written first. This frees the cell for the list editor and refreshes
    // the combo index before it is used to preselect an item.
    finishEdit(true);
    comboCol_ = col;
    comboRow_ = row;
    comboChosen_ = false;
    comboEditor_->clear();
    comboEditor_->addItems(t.items);
    comboEditor_->setCurrentIndex(comboIndex(col, row));
    // Three items show three rows; twenty show eight and scroll.
    comboEditor_->setMaxVisibleItems(std::min<int>(int(t.items.size()), 8));
    placeEditor();
    comboEditor_->show();
    comboEditor_->setFocus(Qt::OtherFocusReason);
    comboEditor_->showPopup();
}

// Ends the list editor for a choice or, with index -1, for a list closed without one. Choosing the
// item the cell already had raises comboCloseUp but not changed.
void EntryGrid::onComboActivated(int index)
{
    if (comboCol_ == 0)
        return;
    comboChosen_ = true;
    const int col = comboCol_, row = comboRow_;
    // Cleared before the signals, so a second report for the same list stops at the check above.
    comboCol_ = comboRow_ = 0;
    if (comboEditor_->hasFocus())
        view_->setFocus(Qt::OtherFocusReason);
    comboEditor_->hide();
    GridCell* c = model_->cell(col, row);
    const int before = c ? c->comboIndex : -1;
    if (c && index >= 0) {
        const CellType& t = model_->typeOf(col, row);
        // An index past the end of the items stores -1 and an empty text, since value() gives an
        // empty string there.
        c->comboIndex = index < t.items.size() ? index : -1;
        c->text = t.items.value(index);
        model_->touch(col, row);
    }
    EventScope scope(inEvent_);
    emit comboCloseUp(col, row, index);
    if (c && index >= 0 && index != before)
        emit changed(col, row);
}

void EntryGrid::onComboHidden()
{
    // The list closes before the choice is reported; a list closed without a
    // choice reports index -1.
    QTimer::singleShot(0, this, [this] {
        if (comboCol_ == 0 || comboChosen_)
            return;
        onComboActivated(-1);
    });
}

void EntryGrid::pressButton(int col, int row)
{
    const CellKind kind = model_->typeOf(col, row).kind;
    if (kind == CellKind::Button) {
        // A button asks only for the lock, not for the model's readOnly flag, so the buttons of a
        // read-only grid still answer. A check box changes data and therefore needs an editable
        // cell.
        if (model_->lockedAt(col, row))
            return;
        EventScope scope(inEvent_);
        emit buttonClicked(col, row);
    } else if (kind == CellKind::CheckBox) {
        if (!isEditable(col, row))
            return;
        GridCell* c = model_->cell(col, row);
        // The new state is stored before the signals, so their handlers read the toggled value.
        c->text = isTickedText(c->text) ? QStringLiteral("0") : QStringLiteral("1");
        model_->touch(col, row);
        EventScope scope(inEvent_);
        emit buttonClicked(col, row);
        emit changed(col, row);
    }
}

} // namespace qz::ui
