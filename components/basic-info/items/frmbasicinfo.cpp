/*
 * Shows one item as a card, a grid with one row per field of its class, and saves it as a new
 * item, a new group or a change. Hidden grid columns carry the field definitions, which fieldOf
 * and valuesOf read back for loading, look-ups and saving. A reference cell shows a name, keeps
 * the code in its tag and the id in ColRefId; a drop-down laid over the cell offers the choices,
 * and leaving the cell resolves the text. Class, item id and save mode live in the shared state(),
 * which has to be filled before the card is constructed.
 */
#include "components/basic-info/items/frmbasicinfo.h"

#include "components/basic-info/items/frmbasicinfolist.h"
#include "components/basic-info/items/itemcard.h"
#include "components/basic-info/items/itemsave.h"
#include "components/basic-info/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

using ui::CellType;

// Texts of tblItem hold 80 characters; every other text column 100.
constexpr int kItemTextLength = 80;
// The shorter limit goes to fNumber and fName alone, which cellTypeOf recognises without regard to
// case.
constexpr int kClassTextLength = 100;

QString title()
{
    return state().gTitle;
}

CellType cellTypeOf(const itemcard::CardField& f)
{
    switch (f.fieldType) {
    case kFieldDate: return CellType::date();
    case kFieldCurrency: return CellType::currency(f.places());
    case kFieldNumber:
        // A limit the field does not set falls back to that of a default CellType.
        return CellType::number(f.places(), f.minNumber.value_or(CellType().minimum),
                                f.maxNumber.value_or(CellType().maximum));
    default: {
        const QString n = f.fieldName.trimmed();
        const bool itemColumn = n.compare(QLatin1String("fNumber"), Qt::CaseInsensitive) == 0 ||
                                n.compare(QLatin1String("fName"), Qt::CaseInsensitive) == 0;
        return CellType::text(itemColumn ? kItemTextLength : kClassTextLength);
    }
    }
}

} // namespace

// ---------------------------------------------------------------- value list

ValueList::ValueList(QWidget* parent) : QComboBox(parent)
{
    // Comes first, because a combo box has a line edit and a completer only while it is editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(5);
    // The columns are code, name and item id. Searching and completion use column 0, the code;
    // isShowList hides the id column.
    auto* model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("fitemid")});
    setModel(model);
    auto* view = new QTreeView(this);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    setView(view);
    setModelColumn(0);
    // Typing offers the rows whose code begins with the text.
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Keys go to the line edit while the user types and to the box itself otherwise, so both are
    // watched.
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
    // textEdited reports typing but not setEditText, so putting the old text back in
    // listInfo_Mismatch does not come round again. With the codes 01 and 02, typing "3" is a
    // mismatch, while an emptied text counts as a match.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        bool matches = typed.isEmpty();
        for (int i = 0; i < count() && !matches; ++i)
            matches = itemText(i).startsWith(typed, Qt::CaseInsensitive);
        if (!matches && onMismatch)
            onMismatch();
        else if (matches && onEdited)
            onEdited();
    });
    hide();
}

// Qt closes the drop-down through this method, which makes it the place to pass the chosen text on
// to the cell.
void ValueList::hidePopup()
{
    QComboBox::hidePopup();
    if (onClose && !quiet_)
        onClose();
}

// Closes the list without onClose, so its text is not written to the cell. The flag is needed
// because hiding a combo box makes Qt call hidePopup() again.
void ValueList::hideQuietly()
{
    quiet_ = true;
    QComboBox::hidePopup();
    hide();
    quiet_ = false;
}

bool ValueList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && onKeyDown) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Runs before the key takes effect, so the handler still sees the text as it was before
        // the key press.
        onKeyDown(key);
        // Return stops here; its work was done in onKeyDown, and the combo box must not handle it
        // a second time.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the card

frmBasicInfo::frmBasicInfo(frmBasicInfoList* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setWindowTitle(QStringLiteral("核算项目"));
    setObjectName(QStringLiteral("frmBasicInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    MenuFile = bar->addMenu(QStringLiteral("文件(&F)"));
    MenuFileClose = MenuFile->addAction(QStringLiteral("关闭"), this, &QDialog::reject);
    MenuFileClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    MenuEdit = bar->addMenu(QStringLiteral("编辑(&E)"));
    MenuSave = MenuEdit->addAction(QStringLiteral("保存"), this, &frmBasicInfo::MenuSave_Click);
    MenuSave->setShortcut(QKeySequence(Qt::Key_F8));
    MenuNewAfterSave = MenuEdit->addAction(QStringLiteral("保存后新增"), this, &frmBasicInfo::MenuNewAfterSave_Click);
    MenuNewAfterSave->setCheckable(true);
    // The mark shows the setting, which keeps its last toggle while the library lives.
    MenuNewAfterSave->setChecked(state().gNewAfterSave);
    layout->setMenuBar(bar);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An entry without a key stands for a separator.
    const struct {
        const char* key;
        const char* caption;
    } buttons[] = {{"New", "新增"},  {"Copy", "复制"},  {"Save", "保存"}, {nullptr, nullptr},
                   {"Parent", "上级组"}, {nullptr, nullptr}, {"Next", "前进"}, {"Back", "后退"},
                   {"First", "首页"}, {"End", "末页"},   {nullptr, nullptr}, {"Exit", "关闭"}};
    for (const auto& b : buttons) {
        if (!b.key) {
            // Overwritten at each separator, so it ends up as the last one, between the navigation
            // buttons and Exit. That is the one hidden together with them for a new item.
            navSeparator = Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        // button() finds its action by this name.
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }
    button(QStringLiteral("Parent"))->setCheckable(true);
    layout->addWidget(Toolbar1);

    fps1 = new ui::EntryGrid(this);
    fps1->setColumnCount(ColCount);
    fps1->setRowHeadersVisible(false);
    fps1->setEnterAction(ui::EntryGrid::EnterAction::NextRow);
    // Listed in the order of the grid's columns, which count from 1; a new column needs its header
    // at the same place.
    const char* headers[] = {"项目", "值", "字段名称", "数据类型", "小数点位数", "核算项目ID",
                             "内部ID", "缺省值", "能否为空", "最大值", "最小值", "核算项目类别"};
    for (int c = ColCaption; c <= ColCount; ++c)
        fps1->setHeaderText(c, QString::fromUtf8(headers[c - 1]));
    fps1->setColumnWidthChars(ColCaption, 16);
    fps1->setColumnWidthChars(ColValue, 36);
    fps1->setColumnLocked(ColCaption, true);
    layout->addWidget(fps1, 1);
    resize(560, 420);

    // A child of the viewport, so that it can be laid over a cell and moves in the same
    // coordinates.
    listInfo = new ValueList(fps1->view()->viewport());
    listInfo->onKeyDown = [this](int key) { listInfo_KeyDown(key); };
    listInfo->onClose = [this] { listInfo_Close(); };
    listInfo->onMismatch = [this] { listInfo_Mismatch(); };
    // What is typed into the list reaches the cell under it, as a closing
    // drop-down brings it there: a click elsewhere looks it up.
    listInfo->onEdited = [this] {
        listOldText_ = listInfo->currentText();
        listInfo_Close();
    };

    // The group-mode test comes before fps1_LeaveCell, so a refused move starts no look-up.
    connect(fps1, &ui::EntryGrid::leaveCell, this, [this](int col, int row, int newCol, int newRow, bool& cancel) {
        // In group mode the rows below the name are hidden: the cursor stays out of them.
        if (groupMode_ && newRow > 2) {
            cancel = true;
            return;
        }
        fps1_LeaveCell(col, row, newCol, newRow);
    });
    connect(fps1, &ui::EntryGrid::cellClicked, this, &frmBasicInfo::fps1_Click);

    // The opening.
    initFps();
    groupMode_ = false;
    unitGroupId_ = 0;
    if (!isUpdate()) {
        for (const char* key : {"Next", "Back", "First", "End"})
            button(QString::fromLatin1(key))->setVisible(false);
        navSeparator->setVisible(false);
        setCaptionWord(QStringLiteral("新增"));
    } else {
        // Group mode is for new entries; New and Copy enable the button again.
        button(QStringLiteral("Parent"))->setEnabled(false);
        getBasicInfo();
        setCaptionWord(QStringLiteral("修改"));
    }
    fps1->setActiveCell(ColValue, 1);
}

// Callers use the result without a test, so the key must be one from the constructor's button
// table.
QAction* frmBasicInfo::button(const QString& key) const
{
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Read from the shared state at each call, so the mode changes as soon as New, Copy or a finished
// save sets txtIsUpdate.
bool frmBasicInfo::isUpdate() const
{
    return state().frmItem.txtIsUpdate == QLatin1String("1");
}

void frmBasicInfo::setCaptionWord(const QString& word)
{
    setWindowTitle(state().gItemClassName + word);
}

// Blank or "0" in the value-class column means a plain field. A row outside the grid gives false,
// so callers may pass 0 or the row after the last.
bool frmBasicInfo::isReference(int row) const
{
    if (row < 1 || row > fps1->rowCount())
        return false;
    const QString v = fps1->text(ColValueClass, row).trimmed();
    return !v.isEmpty() && v != QLatin1String("0");
}

namespace {

// The field of a grid row, as the hidden columns hold it.
itemcard::CardField fieldOf(const ui::EntryGrid& g, int row)
{
    itemcard::CardField f;
    f.caption = g.text(frmBasicInfo::ColCaption, row);
    f.fieldName = g.text(frmBasicInfo::ColFieldName, row);
    f.fieldType = g.text(frmBasicInfo::ColType, row).toInt();
    // The decimal places come from the value cell's type, where cellTypeOf put them; initFps does
    // not fill the column for them.
    const CellType t = g.cellType(frmBasicInfo::ColValue, row);
    if (t.isNumeric())
        f.numberDec = t.decimals;
    f.valueItemId = g.text(frmBasicInfo::ColValueClass, row);
    f.isNull = g.text(frmBasicInfo::ColIsNull, row);
    f.itemType = g.text(frmBasicInfo::ColItemType, row);
    return f;
}

// Entry i belongs to grid row i + 1. getBasicInfo relies on this when it puts the loaded values
// back by position.
QVector<itemcard::CardField> fieldsOf(const ui::EntryGrid& g)
{
    QVector<itemcard::CardField> out;
    for (int r = 1; r <= g.rowCount(); ++r)
        out.append(fieldOf(g, r));
    return out;
}

} // namespace

bool frmBasicInfo::initFps()
{
    listInfo->clear();
    for (int c = ColFieldName; c <= ColCount; ++c)
        fps1->setColumnHidden(c, true);
    QVector<itemcard::CardField> fields;
    // A failed read is reported and leaves the rows as they were.
    try {
        Scope s;
        fields = itemcard::readFields(s.conn(), state().frmItem.txtFItemClassId.toInt());
    } catch (const db::DbError& e) {
        ui::msgBox(this, title(), ui::Icon::None, e.text());
        return false;
    }
    fps1->setRowCount(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const itemcard::CardField& f = fields[i];
        const int r = i + 1;
        fps1->setText(ColCaption, r, f.caption);
        fps1->setText(ColFieldName, r, f.fieldName);
        fps1->setText(ColType, r, QString::number(f.fieldType));
        fps1->setCellType(ColValue, r, cellTypeOf(f));
        fps1->setText(ColValueClass, r, f.valueItemId);
        fps1->setText(ColIsNull, r, f.isNull);
        fps1->setText(ColItemType, r, f.itemType);
    }
    return true;
}

// Loads the item named by txtFinterid into the rows and then sets the navigation buttons by its
// place in gListItemIds. If the read fails, cells and buttons keep their state.
bool frmBasicInfo::getBasicInfo()
{
    ModuleState& g = state();
    std::optional<QVector<itemcard::LoadedValue>> values;
    try {
        Scope s;
        values = itemcard::readItem(s.conn(), g.frmItem.txtTable, fieldsOf(*fps1), g.frmItem.txtFinterid);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return false;
    }
    if (!values) {
        ui::critical(this, title(), QStringLiteral("数据读取错误！"));
        return false;
    }
    hideList();
    // Stops at the shorter of the two, so neither the grid nor the values are read past their end.
    for (int r = 1; r <= fps1->rowCount() && r <= values->size(); ++r) {
        const itemcard::LoadedValue& v = (*values)[r - 1];
        const bool reference = isReference(r);
        // The chosen unit group is remembered because isShowList passes it to the query for the
        // choices. Text that is not a number gives 0, meaning no group.
        if (fieldOf(*fps1, r).isUnitGroup())
            unitGroupId_ = (reference ? v.refId : v.text).toInt();
        if (reference) {
            fps1->setText(ColRefId, r, v.refId);
            fps1->setText(ColValue, r, v.text);
            // The tag keeps the code behind the displayed name; isShowList needs it to find the
            // entry in the list.
            fps1->setTag(ColValue, r, v.refNumber);
        } else {
            fps1->setText(ColValue, r, v.text);
        }
    }

    const QStringList ids = g.gListItemIds;
    for (const char* key : {"Next", "Back", "First", "End"}) {
        button(QString::fromLatin1(key))->setVisible(true);
        button(QString::fromLatin1(key))->setEnabled(true);
    }
    navSeparator->setVisible(true);
    const int at = int(ids.indexOf(g.frmItem.txtFinterid));
    // An item that is not in the list leaves the index unchanged.
    if (at >= 0)
        g.gListIndex = at;
    // The buttons that lead nowhere are turned off. With three ids, index 0 disables First and
    // Back, and index 2 disables End and Next. An empty or one-entry list at index 0 disables all
    // four.
    if (g.gListIndex <= 0) {
        button(QStringLiteral("First"))->setEnabled(false);
        button(QStringLiteral("Back"))->setEnabled(false);
    }
    if (g.gListIndex >= ids.size() - 1) {
        button(QStringLiteral("End"))->setEnabled(false);
        button(QStringLiteral("Next"))->setEnabled(false);
    }
    return true;
}

// Hides the list without copying its text into the cell; callers that want the text call
// listInfo_Close first.
void frmBasicInfo::hideList()
{
    // Hiding the focused list would pass the focus on as a Tab, which moves
    // the grid's cursor: the grid takes the focus back first.
    QWidget* focused = focusWidget(); // the window's, also while it is not active
    if (focused && (focused == listInfo || listInfo->isAncestorOf(focused)))
        fps1->view()->setFocus();
    listInfo->hideQuietly();
}

// Lays the list over a reference cell and fills it with the choices for that field. Returns true
// when the list was opened; for a plain field the focus goes to the grid instead.
bool frmBasicInfo::isShowList(int col, int row)
{
    if (row < 1 || col != ColValue)
        return false;
    if (!isReference(row)) {
        fps1->setFocus();
        return false;
    }
    // The code, not the name the cell displays, because the list is searched by code.
    const QString stored = fps1->tag(ColValue, row);
    hideList();
    listInfo->clear();
    const itemcard::CardField f = fieldOf(*fps1, row);
    QVector<itemcard::Choice> rows;
    try {
        Scope s;
        rows = itemcard::choices(s.conn(), f, unitGroupId_);
    } catch (const db::DbError&) {
        return false; // the list stays shut; nothing to tell
    }
    // The cast relies on the model that ValueList's constructor sets. The model takes ownership of
    // the appended items.
    auto* model = static_cast<QStandardItemModel*>(listInfo->model());
    model->removeRows(0, model->rowCount());
    for (const itemcard::Choice& c : rows)
        model->appendRow({new QStandardItem(c.fNumber), new QStandardItem(c.fName.trimmed()),
                          new QStandardItem(QString::number(c.fItemId))});
    if (auto* view = qobject_cast<QTreeView*>(listInfo->view()))
        view->setColumnHidden(2, true);

    QString value = stored;
    // An empty unit-group field proposes the first choice. This sets the list's text; the
    // reference itself is stored when the cell is left.
    if (f.isUnitGroup() && stored.isEmpty() && !rows.isEmpty())
        value = rows.first().fNumber;
    const int at = listInfo->findText(value, Qt::MatchFixedString);
    // findText gives -1 for a code that is not among the choices, and selecting -1 blanks the edit
    // text. The value is therefore set again afterwards.
    listInfo->setCurrentIndex(at);
    listInfo->setEditText(value);
    listOldText_ = value;

    listInfo->setGeometry(fps1->cellRect(ColValue, row));
    listInfo->show();
    listInfo->raise();
    listInfo->setFocus();
    // Shows one to five lines: no rows gives 1, three give 3, twelve give 5.
    listInfo->setMaxVisibleItems(std::clamp(int(rows.size()), 1, 5));
    // Tells fps1_Click which row the list belongs to.
    listRow_ = row;
    // While the constructor runs the card is not visible yet, so the drop-down stays closed.
    if (isVisible())
        listInfo->showPopup();
    return true;
}

// Resolves the text of a reference cell into code, id and name, and then opens or hides the list
// for the new cell. Moves from or to another column are ignored. Other methods call it directly
// with the same row as old and new, to resolve a cell in place and reopen its list.
void frmBasicInfo::fps1_LeaveCell(int col, int row, int newCol, int newRow)
{
    if (col != ColValue || newCol != ColValue)
        return;
    const QString typed = fps1->text(ColValue, row).trimmed();
    if (isReference(row) && typed.isEmpty()) {
        // An emptied reference cell drops the reference it held.
        fps1->setTag(ColValue, row, QString());
        fps1->setText(ColRefId, row, QString());
        if (fieldOf(*fps1, row).isUnitGroup())
            unitGroupId_ = 0;
    } else if (isReference(row)) {
        const itemcard::CardField f = fieldOf(*fps1, row);
        std::optional<itemcard::Choice> found;
        try {
            Scope s;
            found = itemcard::lookUp(s.conn(), f, typed);
        } catch (const db::DbError& e) {
            // After a failed query the cell keeps its text and the list does not move to the new
            // row.
            ui::critical(this, title(), e.text());
            return;
        }
        // Unknown text clears name, code and id together, so that no id stays behind a cell that
        // looks empty.
        if (!found) {
            fps1->setText(ColValue, row, QString());
            fps1->setTag(ColValue, row, QString());
            fps1->setText(ColRefId, row, QString());
            hideList();
            ui::critical(this, title(), f.caption.trimmed() + QStringLiteral("输入错误!"));
            if (f.isUnitGroup())
                unitGroupId_ = 0;
            return;
        }
        // The three places are set together: code in the tag, id in the hidden column, name in the
        // cell. The save takes the id from the hidden column.
        fps1->setTag(ColValue, row, found->fNumber);
        fps1->setText(ColRefId, row, QString::number(found->fItemId));
        if (f.isUnitGroup())
            unitGroupId_ = found->fItemId;
        fps1->setText(ColValue, row, found->fName);
    }
    if (isReference(newRow))
        isShowList(newCol, newRow);
    else
        hideList();
}

void frmBasicInfo::fps1_Click(int col, int row)
{
    // Moving onto the cell opened its list already.
    if (listInfo->isVisible() && listRow_ == row && col == ColValue)
        return;
    if (isReference(row))
        isShowList(col, row);
    else
        hideList();
}

// Return takes the list's text into the cell, resolves it and goes on to the next row. Other keys
// only record the text before the key, which listInfo_Mismatch may have to restore.
void frmBasicInfo::listInfo_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        listOldText_ = listInfo->currentText();
        return;
    }
    const int row = fps1->activeRow();
    if (row < 1)
        return;
    fps1->setText(ColValue, row, listInfo->currentText());
    // The base-class call skips onClose, as the cell already has the text.
    listInfo->QComboBox::hidePopup();
    // In group mode row 2 is the last one in use, because the rows below it are hidden.
    if (row < fps1->rowCount() && !(groupMode_ && row >= 2)) {
        fps1_LeaveCell(ColValue, row, ColValue, row + 1);
        fps1->setActiveCell(ColValue, row + 1);
        isShowList(ColValue, row + 1);
    } else {
        // There is no next row to go to, so the cell is resolved in place.
        fps1_LeaveCell(ColValue, row, ColValue, row);
    }
}

void frmBasicInfo::listInfo_Close()
{
    const int row = fps1->activeRow();
    // A hidden list may still hold the text of an earlier cell, so it is not copied. The text is
    // looked up later, when the cell is left.
    if (listInfo->isVisible() && row >= 1)
        fps1->setText(ColValue, row, listInfo->currentText());
}

void frmBasicInfo::listInfo_Mismatch()
{
    // Undoes the key that matched no code: with "01" as the old text, typing "x" brings "01" back.
    // The cursor then goes to the end, with nothing selected.
    listInfo->setEditText(listOldText_);
    listInfo->lineEdit()->end(false);
}

// ---------------------------------------------------------------- modes and commands

void frmBasicInfo::changeStatus(short status)
{
    // 1 means a single item; other values mean a group, which uses just the first two rows.
    const bool hide = status != 1;
    for (int r = 3; r <= fps1->rowCount(); ++r)
        fps1->view()->setRowHidden(r - 1, hide);
    groupMode_ = hide;
    if (hide) {
        // A cursor in a row that was just hidden goes back to the first.
        if (fps1->activeRow() > 2)
            fps1->setActiveCell(ColValue, 1);
        hideList();
    } else {
        fps1->setFocus();
        fps1->setActiveCell(ColValue, 1);
    }
}

// Text, code and reference id are cleared together; an id left behind would be saved with the next
// item.
void frmBasicInfo::clearControlValue()
{
    for (int r = 1; r <= fps1->rowCount(); ++r) {
        fps1->setText(ColValue, r, QString());
        fps1->setTag(ColValue, r, QString());
        fps1->setText(ColRefId, r, QString());
    }
    hideList();
    fps1->setActiveCell(ColValue, 1);
}

void frmBasicInfo::MenuNewAfterSave_Click()
{
    ModuleState& g = state();
    g.gNewAfterSave = !g.gNewAfterSave;
    // Qt has already switched the mark when a click arrives here. Setting it from the state keeps
    // both the same, also when the method is called directly.
    MenuNewAfterSave->setChecked(g.gNewAfterSave);
}

// A position outside the list is ignored, so Next and Back can pass their index plus or minus one
// untested. The id is set before getBasicInfo, which reads the item by it.
void frmBasicInfo::navigate(int position)
{
    ModuleState& g = state();
    if (position < 0 || position >= g.gListItemIds.size())
        return;
    g.gListIndex = position;
    g.frmItem.txtFinterid = g.gListItemIds.at(position);
    getBasicInfo();
}

void frmBasicInfo::toolbarClicked(const QString& key)
{
    ModuleState& g = state();
    if (key == QLatin1String("New") || key == QLatin1String("Copy")) {
        // From here on a save creates an entry. Copy leaves the cells filled, so their contents
        // are saved as a new item, while New clears them.
        g.frmItem.txtIsUpdate = QStringLiteral("0");
        button(QStringLiteral("Parent"))->setEnabled(true);
        if (key == QLatin1String("New"))
            clearControlValue();
        setCaptionWord(groupMode_ ? QStringLiteral("类别新增") : QStringLiteral("新增"));
    } else if (key == QLatin1String("Save")) {
        MenuSave_Click();
    } else if (key == QLatin1String("Parent")) {
        if (groupMode_) {
            changeStatus(1);
            setCaptionWord(QStringLiteral("新增"));
        } else {
            changeStatus(0);
            setCaptionWord(QStringLiteral("类别新增"));
        }
        // A click has already toggled the button; this ties its mark to the mode actually in
        // force.
        button(QStringLiteral("Parent"))->setChecked(groupMode_);
    } else if (key == QLatin1String("Next")) {
        navigate(g.gListIndex + 1);
    } else if (key == QLatin1String("Back")) {
        navigate(g.gListIndex - 1);
    } else if (key == QLatin1String("First")) {
        navigate(0);
    } else if (key == QLatin1String("End")) {
        navigate(int(g.gListItemIds.size()) - 1);
    } else if (key == QLatin1String("Exit")) {
        reject();
    }
}

// ---------------------------------------------------------------- saving

namespace {

// Collects the rows for the save. Entry i is row i + 1, which checkEmpty uses to get back to the
// cell.
QVector<itemsave::FieldValue> valuesOf(const ui::EntryGrid& g)
{
    QVector<itemsave::FieldValue> out;
    for (int r = 1; r <= g.rowCount(); ++r) {
        const itemcard::CardField f = fieldOf(g, r);
        itemsave::FieldValue v;
        v.caption = f.caption;
        v.fieldName = f.fieldName;
        v.type = f.fieldType;
        v.reference = f.isReference();
        v.value = g.text(frmBasicInfo::ColValue, r);
        v.referenceId = g.text(frmBasicInfo::ColRefId, r).trimmed();
        // "1" means that the field may not be empty.
        v.required = f.isNull.trimmed() == QLatin1String("1");
        // For other field types the decimals keep their default.
        if (f.fieldType == kFieldCurrency || f.fieldType == kFieldNumber)
            v.decimals = f.places();
        out.append(v);
    }
    return out;
}

} // namespace

bool frmBasicInfo::checkEmpty()
{
    const QVector<itemsave::FieldValue> values = valuesOf(*fps1);
    // The mode is passed along because a group fills in only the first two rows.
    const int at = itemsave::firstEmptyRequired(values, groupMode_);
    if (at < 0)
        return true;
    const int row = at + 1;
    ui::warn(this, title(), itemsave::emptyMessage(values[at]));
    fps1->setActiveCell(ColValue, row);
    // Old and new row are the same here: for a reference field this opens the list, so the user
    // can choose at once.
    fps1_LeaveCell(ColValue, row, ColValue, row);
    return false;
}

// Resolves the cell being edited, tests the required fields, saves in the mode that applies,
// reports, and then sets the card up for what follows. The list window is refreshed after a failed
// save too, but not when a required field was empty.
void frmBasicInfo::MenuSave_Click()
{
    ModuleState& g = state();
    FrmItem& f = g.frmItem;
    // A code typed into a reference field is looked up before any test.
    fps1->commitEdit();
    // The list's text has to be in the cell before the look-up below can turn it into an id.
    listInfo_Close();
    if (fps1->activeRow() >= 1)
        fps1_LeaveCell(fps1->activeCol(), fps1->activeRow(), ColValue, 1);
    if (!checkEmpty())
        return;

    itemsave::ItemInput in;
    in.classId = f.txtFItemClassId.toInt();
    in.table = f.txtTable;
    // A change goes before group mode, which matters only for new entries.
    in.mode = isUpdate() ? itemsave::Mode::Change : groupMode_ ? itemsave::Mode::NewGroup : itemsave::Mode::NewItem;
    in.itemId = f.txtFinterid.toInt();
    in.fields = valuesOf(*fps1);
    in.rightArea = g.gRightArea;
    in.loginUserId = g.gLoginUserId;

    itemsave::SaveOutcome o;
    try {
        Scope s;
        // The save asks its questions through this callback while its scope is still open.
        o = itemsave::save(s.conn(), in, [this](const QString& question) { return ui::ask(this, title(), question); });
    } catch (const db::DbError& e) {
        // A database error becomes an ordinary failed outcome, so it takes the same path through
        // message and refresh.
        o.kind = itemsave::SaveOutcome::Kind::Failed;
        o.message = e.text();
        o.icon = ui::Icon::Critical;
    }
    // Keeps the new id, so that a following save in change mode addresses the item just created. 0
    // means that none was created.
    if (o.newItemId != 0)
        f.txtFinterid = QString::number(o.newItemId);
    if (!o.message.isEmpty())
        ui::msgBox(this, title(), o.icon, o.message);

    switch (in.mode) {
    case itemsave::Mode::Change:
        // Without the setting the card stays on the changed item.
        if (o.saved() && g.gNewAfterSave) {
            clearControlValue();
            f.txtIsUpdate = QStringLiteral("0");
            setCaptionWord(QStringLiteral("新增"));
        }
        break;
    case itemsave::Mode::NewGroup:
        if (o.saved()) {
            // Group mode stays on, so the next group can be typed straight away. The return avoids
            // a second refresh, as a saved group needs the tree rebuilt.
            clearControlValue();
            refreshList(true);
            return;
        }
        break;
    case itemsave::Mode::NewItem:
        if (o.saved()) {
            if (g.gNewAfterSave) {
                clearControlValue();
                f.txtIsUpdate = QStringLiteral("0");
                setCaptionWord(QStringLiteral("新增"));
            } else {
                // Switches the card to change mode; a second save then updates this item instead
                // of adding another.
                f.txtIsUpdate = QStringLiteral("1");
                setCaptionWord(QStringLiteral("修改"));
            }
        }
        break;
    }
    refreshList(false);
}

void frmBasicInfo::refreshList(bool groupSaved)
{
    // The card also works without a list window, in which case there is nothing to refresh.
    if (!list_)
        return;
    if (groupSaved)
        list_->refreshTreeAfterGroupSave();
    else
        list_->relistAfterSave();
}

// Runs the card modally and returns once it is closed. The caller has to fill the shared state
// first, because the constructor reads the mode, class and item from it.
void showBasicInfoCard(frmBasicInfoList& list)
{
    frmBasicInfo card(&list, &list);
    card.exec();
}

} // namespace qz::basicinfo
