/*
 * Runs the report editor window: a spreadsheet view with menus, toolbars, font lists and a formula
 * bar around it. The constructor builds the widgets, binds commands to menu actions by name, then
 * loads a stored report and, in run mode, calculates it read-only. The bar and the cells are kept
 * in step through barPending_: text changed in the bar is written to the cell being left, and
 * showing a cell's formula clears the flag. Commands act on the workbook held by the view and then
 * repaint it. Report settings and dialog targets pass through the shared reportState().
 */
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/excelfile.h"

#include "components/self-reports/formatcommands.h"
#include "components/self-reports/formatdialogs.h"
#include "components/self-reports/frmfunction.h"
#include "components/self-reports/frmpreview.h"
#include "components/self-reports/frmselfreportmain.h"
#include "components/self-reports/reportstore.h"
#include "components/self-reports/selffunctions.h"
#include "platform/ui/colordialog.h"
#include "components/self-reports/sheetcommands.h"
#include "platform/report/printdocument.h"
#include "platform/sheet/view/cellentry.h"
#include "platform/sheet/view/sheetprint.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace qz::selfreports {

namespace {

const QString kFormulaCaption = QStringLiteral("单元格公式：");

// The box entry of a font size: the size rounded to a whole number, a half
// to the even one (10.5 gives " 10"), with one leading blank.
QString sizeEntry(double size)
{
    return QLatin1Char(' ') + QString::number(qint64(std::nearbyint(size)));
}

// A text as a message quotes it: at most 40 characters, "…" for the rest.
QString shortened(const QString& text)
{
    return text.size() <= 40 ? text : text.left(40) + QStringLiteral("…");
}

} // namespace

// The order of the steps counts. buildMenus and buildToolbar fill actions_ and tools_, which the
// bindings further down look up by name; fps1 must exist before fillFontLists reads its active
// cell; and the report is loaded before the first formula is shown in the bar.
frmEditor::frmEditor(QWidget* parent) : QDialog(parent)
{
    ReportState& s = reportState();
    // The state is shared and outlives the window, so a "show formulas" choice from an earlier
    // editor is reset here.
    s.formulasShown = false;

    setWindowTitle(QStringLiteral("报表系统"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    MenuEdit = bar->addMenu(QStringLiteral("编辑(&E)"));
    QMenu* insert = bar->addMenu(QStringLiteral("插入(&I)"));
    QMenu* options = bar->addMenu(QStringLiteral("选项(&I)"));
    buildMenus(file, insert, options);

    Toolbar2 = new QToolBar(this);
    Toolbar1 = new QToolBar(this);
    buildToolbar();

    Label2 = new QLabel(QStringLiteral("报表名称："), this);
    txtReportName = new QLineEdit(this);
    txtReportName->setMaxLength(kReportNameLength);
    list1 = new QComboBox(this);
    list1->setEditable(false);
    list1->setMinimumContentsLength(14);
    list2 = new QComboBox(this);
    list2->setEditable(false);
    Label1 = new QLabel(kFormulaCaption, this);
    txtFormula = new QLineEdit(this);
    fps1 = new sheet::SheetView(this);
    fps1->workbook().setRowCount(0, kNewRows);
    fps1->workbook().setColumnCount(0, kNewColumns);
    fps1->refresh();

    auto* fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(txtReportName, 0, 1);
    fields->addWidget(list1, 0, 2);
    fields->addWidget(list2, 0, 3);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(txtFormula, 1, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(bar);
    lay->addWidget(Toolbar2);
    lay->addWidget(Toolbar1);
    lay->addLayout(fields);
    lay->addWidget(fps1, 1);

    connect(fps1, &sheet::SheetView::leaveCell, this,
            [this](int c, int r, int nc, int nr, bool&) { fps1_LeaveCell(c, r, nc, nr); });
    connect(fps1, &sheet::SheetView::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos) { fps1_MouseDown(b, pos); });
    connect(fps1, &sheet::SheetView::pageChosen, this, &frmEditor::fps1_PageChosen);
    // A value typed into the cell the bar shows replaces its formula: the
    // bar follows, so that leaving the cell keeps what was typed.
    connect(fps1, &sheet::SheetView::cellChanged, this, [this](int column, int row) {
        if (column == fps1->activeColumn() && row == fps1->activeRow())
            showActiveFormula();
    });
    // Whatever is put into the bar (typed, or by the function dialogs) is
    // written into the cell when the cursor leaves it.
    connect(txtFormula, &QLineEdit::textChanged, this, [this] { barPending_ = true; });
    // Only a choice of the user runs the handlers; entries set by code do not.
    connect(list1, qOverload<int>(&QComboBox::activated), this, &frmEditor::List1_click);
    connect(list2, qOverload<int>(&QComboBox::activated), this, &frmEditor::list2_Click);

    // The edit menu's commands; the toolbar's format buttons run the same.
    bindFormat("MenuInsertRow", [this] { insertRowBeforeActive(*fps1); }, MovesCells::Yes);
    bindFormat("MenuInsertCol", [this] { insertColumnBeforeActive(*fps1); }, MovesCells::Yes);
    bindFormat("MenuBold", [this] { flipBold(*fps1); });
    bindFormat("MenuItalic", [this] { flipItalic(*fps1); });
    bindFormat("MenuLeft", [this] { setHorizontalAlignment(*fps1, 0); });
    bindFormat("MenuMiddle", [this] { setHorizontalAlignment(*fps1, 2); });
    bindFormat("MenuRight", [this] { setHorizontalAlignment(*fps1, 1); });
    bindFormat("MenuVTop", [this] { setVerticalAlignment(*fps1, 0); });
    bindFormat("MenuVMiddle", [this] { setVerticalAlignment(*fps1, 2); });
    bindFormat("MenuVBottom", [this] { setVerticalAlignment(*fps1, 1); });
    bindFormat("MenuCellSpan", [this] { mergeCells(*fps1); });
    bindFormat("MenuUnCellSpan", [this] { unmergeCells(*fps1); });
    bindFormat("MenuForeColor", [this] { MenuForeColor_Click(); });
    bindFormat("MenuBackColor", [this] { MenuBackColor_Click(); });
    bindFormat("MenuLock", [this] { flipLock(*fps1); });
    // Counts as moving cells because the dialog deals with the row, column and page counts, so the
    // active cell itself may go.
    bindFormat("MenuSetTableInfo", [this] { MenuSetTableInfo_Click(); }, MovesCells::Yes);
    bindFormat("MenuDataType", [this] { MenuDataType_Click(); });
    bindFormat("MenuCellBorder", [this] { MenuCellBorder_Click(); });
    const char* const buttons[][2] = {
        {"Bold", "MenuBold"}, {"Italic", "MenuItalic"}, {"Left", "MenuLeft"}, {"Middle", "MenuMiddle"}, {"Right", "MenuRight"}};
    for (const auto& b : buttons) {
        QAction* item = actions_.value(QString::fromLatin1(b[1]));
        // The button triggers the menu's action instead of the command itself, so both take the
        // one path set up in bindFormat, including its refresh of the toolbar.
        connect(tools_.value(QString::fromLatin1(b[0])), &QAction::triggered, item, &QAction::trigger);
    }

    fillFontLists();
    sheet::Workbook& book = fps1->workbook();
    startReport(s, book);
    // A new report skips this and keeps an empty name field; a failed load leaves the name empty
    // too.
    if (s.reportStored) {
        QString name;
        if (loadReport(s, book, name) != LoadOutcome::Failed)
            txtReportName->setText(name);
    }
    fps1->setActivePage(book.activePage());
    fps1->refresh();
    // Run after loading and before recalculateReport below. afterSheetFile repeats it when a sheet
    // file has been read or written.
    addSelfFunction(s, book);
    if (s.runMode) {
        fps1->setOperationMode(sheet::SheetView::OperationMode::ReadOnly);
        // Must precede the calculation, so that formula cells already carry the data type from
        // their tags when their results arrive.
        prepareRun();
        recalculateReport(s, book);
    } else {
        fps1->setOperationMode(sheet::SheetView::OperationMode::Normal);
    }
    // The bar starts on the active cell's formula, so that the first move
    // writes back what the cell holds rather than an empty bar.
    fps1_PageChosen(fps1->activePage());
}

frmEditor::~frmEditor() = default;

// Creates a menu item and files it in actions_ under its name. The same spelling is used by
// bindFormat, by the button table in the constructor and by Toolbar1_ButtonClick; a name that does
// not match yields a null action there, so a rename has to be made in each place.
QAction* frmEditor::addItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    actions_.insert(QString::fromLatin1(name), a);
    return a;
}

void frmEditor::buildMenus(QMenu* file, QMenu* insert, QMenu* options)
{
    // File: 新建 and 打开 have no command.
    addItem(file, "MenuFileNew", "新建", QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(file, "MenuFileOpen", "打开", QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(addItem(file, "MenuFileSave", "保存", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
            &frmEditor::MenuFileSave_Click);
    // reject leads to done, so closing from the menu also refreshes the report list.
    connect(addItem(file, "MenuFileClose", "关闭"), &QAction::triggered, this, &QDialog::reject);
    file->addSeparator();
    connect(addItem(file, "MenuImportExcelFile", "引入Excel文件"), &QAction::triggered, this,
            &frmEditor::MenuImportExcelFile_Click);
    connect(addItem(file, "MenuExportExcel", "引出为Excel文件"), &QAction::triggered, this,
            &frmEditor::MenuExportExcel_Click);
    connect(addItem(file, "MenuImpoertSpreadFile", "引入Spread文件"), &QAction::triggered, this,
            &frmEditor::MenuImpoertSpreadFile_Click);
    connect(addItem(file, "MenuEmportSpreadFile", "引出为Spread文件"), &QAction::triggered, this,
            &frmEditor::MenuEmportSpreadFile_Click);
    file->addSeparator();
    connect(addItem(file, "MenuPreview", "打印预览"), &QAction::triggered, this, &frmEditor::MenuPreview_Click);
    connect(addItem(file, "MenuPrint", "打印"), &QAction::triggered, this, &frmEditor::MenuPrint_Click);
    file->addSeparator();
    connect(addItem(file, "MenuFileExit", "退出"), &QAction::triggered, this, &QDialog::reject);

    // Edit: the format commands; "-" a separator.
    const char* const edit[][2] = {
        {"MenuInsertRow", "整行插入"}, {"MenuInsertCol", "整列插入"}, {"-", ""},
        {"MenuBold", "粗体"}, {"MenuItalic", "斜体"}, {"-", ""},
        {"MenuLeft", "左对齐"}, {"MenuMiddle", "居中"}, {"MenuRight", "右对齐"},
        {"MenuVTop", "对齐顶端"}, {"MenuVMiddle", "垂直居中"}, {"MenuVBottom", "对齐底端"}, {"-", ""},
        {"MenuCellSpan", "单元格合并"}, {"MenuUnCellSpan", "单元格合并取消"}, {"-", ""},
        {"MenuForeColor", "前景色"}, {"MenuBackColor", "背景色"}, {"MenuLock", "锁定/解锁"},
        {"MenuSetTableInfo", "设置表格信息"}, {"MenuDataType", "设置数据类型"}, {"MenuCellBorder", "设置边框"},
    };
    // The edit items are merely created here; their commands are attached later by the bindFormat
    // calls in the constructor.
    for (const auto& item : edit) {
        if (qstrcmp(item[0], "-") == 0)
            MenuEdit->addSeparator();
        else
            addItem(MenuEdit, item[0], item[1]);
    }
    // Four items that exist hidden, without a command.
    const char* const hidden[][2] = {{"MenuInsertCellsAcross", "模向插入单元格"},
                                     {"MenuInsertCellsDown", "纵向插入单元格"},
                                     {"MenuDeleteCellsAcross", "横向删除单元格"},
                                     {"MenuDeleteCellsDown", "纵向删除单元格"}};
    for (const auto& item : hidden)
        addItem(MenuEdit, item[0], item[1])->setVisible(false);

    connect(addItem(insert, "MenuFormula", "公式", QKeySequence(Qt::CTRL | Qt::Key_G)), &QAction::triggered, this,
            &frmEditor::MenuFormula_Click);

    connect(addItem(options, "MenuRecalculate", "重算", QKeySequence(Qt::CTRL | Qt::Key_J)), &QAction::triggered,
            this, &frmEditor::MenuRecalculate_Click);
    connect(addItem(options, "MenuShowDate", "显示数据"), &QAction::triggered, this, &frmEditor::MenuShowDate_Click);
    connect(addItem(options, "MenuShowFormula", "显示公式"), &QAction::triggered, this,
            &frmEditor::MenuShowFormula_Click);
}

void frmEditor::buildToolbar()
{
    struct Button {
        const char* key;
        const char* tip;
        const char* text;
        QStyle::StandardPixmap icon;
    };
    // Stands for "no icon" in the table below: such a button shows its text alone. The value marks
    // the start of Qt's range for custom pixmaps and so clashes with none of the standard icons
    // used here.
    const QStyle::StandardPixmap none = QStyle::SP_CustomBase;
    const Button buttons[] = {
        {"New", "新建报表", "新建", QStyle::SP_FileIcon},
        {"Open", "打开报表", "打开", QStyle::SP_DialogOpenButton},
        {"-", "", "", none},
        {"Save", "保存报表", "保存", QStyle::SP_DialogSaveButton},
        {"-", "", "", none},
        {"Print", "打印", "打印", none},
        {"Preview", "打印预览", "预览", none},
        {"-", "", "", none},
        {"Copy", "复制", "复制", none},
        {"Paste", "粘贴", "粘贴", none},
        {"-", "", "", none},
        {"Bold", "粗体", "B", none},
        {"Italic", "斜体", "I", none},
        {"-", "", "", none},
        {"Left", "左对齐", "左", none},
        {"Middle", "居中", "中", none},
        {"Right", "右对齐", "右", none},
    };
    for (const Button& b : buttons) {
        if (qstrcmp(b.key, "-") == 0) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.text));
        if (b.icon != none)
            a->setIcon(style()->standardIcon(b.icon));
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setObjectName(QString::fromLatin1(b.key));
        tools_.insert(QString::fromLatin1(b.key), a);
    }
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont bold = tools_["Bold"]->font();
    bold.setBold(true);
    tools_["Bold"]->setFont(bold);
    QFont italic = tools_["Italic"]->font();
    italic.setItalic(true);
    tools_["Italic"]->setFont(italic);
    connect(tools_["Save"], &QAction::triggered, this, &frmEditor::MenuFileSave_Click);
    for (const char* key : {"Print", "Preview", "Copy", "Paste"}) {
        const QString k = QString::fromLatin1(key);
        connect(tools_[k], &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
    }
    // The five format buttons stay pressed or released and run the edit
    // menu's commands.
    for (const char* key : {"Bold", "Italic", "Left", "Middle", "Right"})
        tools_[QString::fromLatin1(key)]->setCheckable(true);
}

void frmEditor::fillFontLists()
{
    list1->clear();
    list1->addItems(QFontDatabase::families());
    list2->clear();
    // The leading blank must match what sizeEntry produces, because showFont finds a size by exact
    // text. The entries run from " 5" at index 0 to " 72" at index 67.
    for (int size = 5; size <= 72; ++size)
        list2->addItem(QLatin1Char(' ') + QString::number(size));
    // With keepOnMiss false, a font or size that is not listed leaves the box without a choice
    // rather than on the first entry.
    showFont(fps1->activeCell(), false);
}

// Selects the cell's font and size in the two lists, taking the view's default for an empty name
// or a size of 0. Size 12 becomes " 12" and lands on index 7; size 80 is not listed, so the box
// keeps its old entry when keepOnMiss is true and is cleared otherwise. A default font set in
// pixels reports a point size of -1 and matches no entry either.
void frmEditor::showFont(const sheet::CellAddress& cell, bool keepOnMiss)
{
    const sheet::Workbook& book = fps1->workbook();
    const sheet::CellFormat f = book.format(cell);
    const QFont defaults = fps1->defaultCellFont();
    const QString name = f.fontName.isEmpty() ? defaults.family() : f.fontName;
    const double size = f.fontSize > 0 ? f.fontSize : defaults.pointSizeF();
    // Selecting an entry by code would emit currentIndexChanged; both lists stay silent until the
    // blockers go out of scope at the end of the method.
    const QSignalBlocker b1(list1);
    const QSignalBlocker b2(list2);
    const int sizeIndex = list2->findText(sizeEntry(size), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (sizeIndex >= 0 || !keepOnMiss)
        list2->setCurrentIndex(sizeIndex);
    const int nameIndex = list1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (nameIndex >= 0 || !keepOnMiss)
        list1->setCurrentIndex(nameIndex);
}

// Presses the buttons that fit the cell's format. The alignment codes are 0 left, 1 right, 2
// middle, the same as those passed to setHorizontalAlignment; another value leaves the three
// alignment buttons released. setChecked does not emit triggered, so setting a button here does
// not run its command again.
void frmEditor::showToolbarState(const sheet::CellAddress& cell)
{
    const sheet::CellFormat f = fps1->workbook().format(cell);
    for (const char* key : {"Bold", "Italic", "Left", "Middle", "Right"})
        tools_[QString::fromLatin1(key)]->setChecked(false);
    if (f.hAlign == 0)
        tools_["Left"]->setChecked(true);
    else if (f.hAlign == 1)
        tools_["Right"]->setChecked(true);
    else if (f.hAlign == 2)
        tools_["Middle"]->setChecked(true);
    tools_["Bold"]->setChecked(f.bold);
    tools_["Italic"]->setChecked(f.italic);
    Toolbar1->update();
}

// Copies the data type kept as text in a cell's tag into the format's type, for cells that have
// both a tag and a formula. Pages count from 0, rows and columns from 1. The result is the number
// of cells looked at, not changed: two pages with used areas of 10 by 4 and 3 by 2 give 46.
int frmEditor::prepareRun()
{
    sheet::Workbook& book = fps1->workbook();
    int visited = 0;
    for (int page = 0; page < book.pageCount(); ++page) {
        const int lastRow = book.lastRow(page);
        const int lastColumn = book.lastColumn(page);
        for (int row = 1; row <= lastRow; ++row)
            for (int column = 1; column <= lastColumn; ++column) {
                ++visited;
                const sheet::CellAddress cell{page, row, column};
                sheet::CellFormat f = book.format(cell);
                if (f.tag.isEmpty() || book.formula(cell).isEmpty())
                    continue;
                bool ok = false;
                // The trimmed tag must be a whole number as well as a known type code; ok
                // separates a real 0 from text that is no number, which toInt also turns into 0.
                const int type = f.tag.trimmed().toInt(&ok);
                if (!ok || !sheet::celltype::isKnown(type))
                    continue; // a tag that names no type is left alone
                f.type = type;
                book.setFormat(cell, f);
            }
    }
    fps1->viewport()->update();
    return visited;
}

// Column letters for the caption, with an empty name below 1. Past the sheet's own limit the
// letters are worked out here.
QString frmEditor::columnName(int column)
{
    if (column < 1)
        return {};
    if (column <= sheet::kMaxColumns)
        return sheet::columnLetters(column);
    QString name;
    // This numbering has no zero digit, hence the c - 1 in both places. Column 703 gives A (702 %
    // 26 = 0), then c = 27 gives A, then c = 1 gives A: "AAA". Column 702 gives Z twice: "ZZ".
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString frmEditor::cellCaption(int column, int row)
{
    return columnName(column) + QString::number(row) + QStringLiteral("单元格公式为：");
}

// Writes the bar into the cell being left, then shows the new cell in the bar, the font lists and
// the toolbar. If the formula is refused, the method stops before touching the bar, so the text
// stays there to be corrected.
void frmEditor::fps1_LeaveCell(int column, int row, int newColumn, int newRow)
{
    if (newColumn == column && newRow == row)
        return;
    if (!writeBar(sheet::CellAddress{fps1->activePage(), row, column}))
        return;
    // Negative numbers mean there is no new cell to show; the pending text has been written by
    // then, and the display stays as it is.
    if (newColumn < 0 || newRow < 0)
        return;
    const sheet::CellAddress cell{fps1->activePage(), newRow, newColumn};
    showFormula(cell);
    fps1->setActiveCell(newColumn, newRow);
    showFont(cell, true);
    showToolbarState(cell);
}

// Returns true when the caller may go on, false when the workbook refused the formula. After a
// refusal barPending_ stays set, so the next attempt to leave tries the text again.
bool frmEditor::writeBar(const sheet::CellAddress& cell)
{
    // A bar nobody wrote into shows the cell's formula as it was when the
    // cursor came: the cell keeps what it holds now.
    if (!barPending_)
        return true;
    sheet::Workbook& book = fps1->workbook();
    const QString text = trimBlanks(txtFormula->text());
    // Written only when it differs: the same formula again would only
    // calculate it once more.
    if (text != book.formula(cell)) {
        // setFormula answers with the reason for a refusal, and an empty text means the formula
        // was taken. A bar that was cleared differs from a stored formula, so the empty text is
        // passed on as well.
        const QString refused = book.setFormula(cell, text);
        fps1->viewport()->update();
        if (!refused.isEmpty()) {
            ui::critical(this, reportState().session.title, refused);
            return false;
        }
    }
    barPending_ = false;
    return true;
}

void frmEditor::showFormula(const sheet::CellAddress& cell)
{
    txtFormula->setText(fps1->workbook().formula(cell));
    // Must follow setText: that call emits textChanged, whose handler sets the flag. Without the
    // reset, a formula merely shown would count as typed and be written back later.
    barPending_ = false;
    Label1->setText(cellCaption(cell.column, cell.row));
}

void frmEditor::showActiveFormula()
{
    showFormula(fps1->activeCell());
}

// The page number is not needed, since the view already knows the active cell of the page it
// shows. The constructor calls this too, for the first display.
void frmEditor::fps1_PageChosen(int)
{
    const sheet::CellAddress cell = fps1->activeCell();
    showFormula(cell);
    showFont(cell, true);
    showToolbarState(cell);
}

void frmEditor::fps1_MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    // The context menu is the edit menu itself, so its items and their enabled state are shared.
    // The position is relative to the viewport and has to be mapped to the screen for popup.
    if (button == Qt::RightButton)
        MenuEdit->popup(fps1->viewport()->mapToGlobal(pos));
}

void frmEditor::List1_click(int index)
{
    if (index < 0)
        return;
    const QString name = list1->itemText(index);
    sheet::Workbook& book = fps1->workbook();
    // The whole format is read, one field changed and the result written back, so colour,
    // alignment and type of a cell survive a change of font.
    forEachCommandCell(*fps1, [&](const sheet::CellAddress& cell) {
        sheet::CellFormat f = book.format(cell);
        f.fontName = name;
        book.setFormat(cell, f);
    });
    fps1->viewport()->update();
}

void frmEditor::list2_Click(int index)
{
    if (index < 0)
        return;
    // The entry carries a leading blank, so " 12" is trimmed before it becomes 12.
    const int size = list2->itemText(index).trimmed().toInt();
    sheet::Workbook& book = fps1->workbook();
    forEachCommandCell(*fps1, [&](const sheet::CellAddress& cell) {
        sheet::CellFormat f = book.format(cell);
        f.fontSize = size;
        book.setFormat(cell, f);
    });
    fps1->viewport()->update();
}

// Connects a menu action, found by its name, to a command and the refresh that follows it. For
// commands that move cells, the bar is written first while the active cell still has its old
// address; afterwards the same address may hold another cell, so the bar is read anew.
void frmEditor::bindFormat(const char* name, const std::function<void()>& command, MovesCells moves)
{
    connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, this, [this, command, moves] {
        // Cells that move (or go) take the bar's pending formula with them
        // first, and the bar then shows what the active cell holds.
        if (moves == MovesCells::Yes && !writeBar(fps1->activeCell()))
            return;
        command();
        fps1->viewport()->update();
        if (moves == MovesCells::Yes)
            showActiveFormula();
        // A click toggles a checkable button by itself. Clicking Left on a cell already aligned
        // left would release it although the format is unchanged; setting the buttons from the
        // format puts that right.
        showToolbarState(fps1->activeCell());
    });
}

std::optional<qint32> frmEditor::chooseColor()
{
    return ui::chooseColor(this);
}

void frmEditor::MenuForeColor_Click()
{
    // The test is whether a colour was chosen, not its value, so a colour with the value 0 is
    // applied like the others. Without a choice the cells keep their colour.
    if (const std::optional<qint32> c = chooseColor())
        setForeColor(*fps1, *c);
}

void frmEditor::MenuBackColor_Click()
{
    if (const std::optional<qint32> c = chooseColor())
        setBackColor(*fps1, *c);
}

void frmEditor::MenuDataType_Click()
{
    ReportState& s = reportState();
    // The dialog takes its target cell from the shared state, so row and column have to be set
    // before it opens.
    s.targetRow = fps1->activeRow();
    s.targetCol = fps1->activeColumn();
    frmDataType d(*fps1, this);
    d.exec();
}

void frmEditor::MenuCellBorder_Click()
{
    frmCellBorder d(*fps1, this);
    d.exec();
}

void frmEditor::MenuSetTableInfo_Click()
{
    // Set before the dialog is built, because it shows the name of this page.
    reportState().targetSheet = fps1->activePage();
    frmTableInfo d(*fps1, this);
    d.exec();
}

void frmEditor::MenuFormula_Click()
{
    ReportState& s = reportState();
    s.targetRow = fps1->activeRow();
    s.targetCol = fps1->activeColumn();
    // The dialog gets the bar as well as the view. Text it puts into the bar sets barPending_ and
    // reaches the cell by the same path as typed text.
    frmFunction f(FormulaTarget{fps1, txtFormula}, this);
    f.exec();
}

void frmEditor::MenuRecalculate_Click()
{
    recalculateReport(reportState(), fps1->workbook());
    fps1->viewport()->update();
}

void frmEditor::MenuFileSave_Click()
{
    // An empty name sends the cursor to the name field; the other outcomes need nothing further
    // here.
    if (saveReport(reportState(), txtReportName->text(), fps1->workbook()) == SaveOutcome::EmptyName)
        txtReportName->setFocus();
}

// ------------------------------------------------------------------ file, print and display

PrintTarget frmEditor::printTarget()
{
    return PrintTarget{fps1->workbook(), fps1, printStore_};
}

// Common last step after a sheet file was read or written: unlocks the active cell, adds the
// report functions again and redraws. On export the file already exists by then, so the unlocking
// is not part of it.
void frmEditor::afterSheetFile()
{
    sheet::Workbook& book = fps1->workbook();
    const sheet::CellAddress at = fps1->activeCell();
    sheet::CellFormat f = book.format(at);
    f.locked = false;
    book.setFormat(at, f);
    addSelfFunction(reportState(), book);
    fps1->refresh();
}

// Shared by both imports, which differ in title, filter and the reader passed in. The reader
// returns false when the file could not be read, and the steps after it are then skipped.
void frmEditor::importFile(const QString& title, const QString& filter,
                           bool (*read)(sheet::Workbook&, const QString&))
{
    const QString path = ui::askOpenFile(this, title, filter, reportState().appPath);
    if (path.isEmpty())
        return;
    // Remembered before the file is read, so even an unreadable one is handed to the next export
    // dialog as the last path.
    lastFile_ = path;
    // A file that cannot be read leaves the sheet as it was.
    if (!read(fps1->workbook(), path))
        return;
    // The sheet is finished first and the bar refreshed after it. That refresh also drops text
    // still pending for the old sheet, which would otherwise be written into the imported one on
    // the next move.
    afterSheetFile();
    // The bar shows the imported sheet's cell, not the one it replaced.
    showActiveFormula();
}

void frmEditor::MenuImpoertSpreadFile_Click()
{
    importFile(QStringLiteral("选择报表文件"), QStringLiteral("ss7 files (*.ss7)"), importSheetFile);
}

void frmEditor::MenuEmportSpreadFile_Click()
{
    const QString path = ui::askSaveFile(this, QStringLiteral("报表文件(*.ss7)"), QString(), lastFile_);
    if (path.isEmpty())
        return;
    lastFile_ = path;
    if (!exportSheetFile(fps1->workbook(), path))
        return;
    afterSheetFile();
}

void frmEditor::MenuImportExcelFile_Click()
{
    // Both kinds of workbook at once, or either alone.
    importFile(QStringLiteral("选择Excel文件"),
               QStringLiteral("Excel文件(*.xls *.xlsx);;Excel文件(*.xls);;Excel文件(*.xlsx)"), importExcelFile);
}

void frmEditor::MenuExportExcel_Click()
{
    const QString path = ui::askSaveFile(this, QStringLiteral("Excel文件(*.xlsx)"), QString(), lastFile_);
    if (path.isEmpty())
        return;
    lastFile_ = path;
    // Takes over an entry still open in a cell, so that the file holds what was typed.
    fps1->commitEdit();
    // A file that cannot be written is left as it was, without a message.
    if (exportExcelFile(fps1->workbook(), path))
        addSelfFunction(reportState(), fps1->workbook());
}

void frmEditor::MenuPreview_Click()
{
    fps1->commitEdit();
    frmPreview preview(printTarget(), this);
    preview.exec();
    // exec returns when the preview is closed; the view is then redrawn.
    fps1->refresh();
}

void frmEditor::MenuPrint_Click()
{
    fps1->commitEdit();
    report::tellPrintResult(this, reportState().session.title,
                            report::printOnProgramPrinter(sheet::SheetPrintout(fps1->workbook())));
}

void frmEditor::MenuShowFormula_Click()
{
    // The choice is kept in the shared state, while the texts are switched on the workbook's
    // active page. MenuShowDate_Click is the exact reverse.
    reportState().formulasShown = true;
    showFormulaTexts(fps1->workbook(), fps1->workbook().activePage());
    fps1->refresh();
}

void frmEditor::MenuShowDate_Click()
{
    reportState().formulasShown = false;
    showValues(fps1->workbook(), fps1->workbook().activePage());
    fps1->refresh();
}

void frmEditor::copyCell()
{
    // Copies what the active cell displays, not its formula, and takes no account of a selected
    // block.
    QApplication::clipboard()->setText(fps1->workbook().displayText(fps1->activeCell()));
}

void frmEditor::pasteCell()
{
    const sheet::CellAddress at = fps1->activeCell();
    const QString text = QApplication::clipboard()->text();
    // The text becomes the cell's value as if typed: a figure is a number.
    sheet::Workbook& book = fps1->workbook();
    // The cell's format takes part in reading the text. No value means the text does not fit, and
    // the cell is left untouched after the message.
    const std::optional<sheet::CellValue> value = sheet::enteredValue(text, book.format(at));
    if (!value) {
        ui::warn(this, reportState().session.title,
                 QStringLiteral("剪贴板中的内容“%1”不能放入这个单元格，没有粘贴。").arg(shortened(text.trimmed())));
        return;
    }
    book.setValue(at, *value);
    fps1->refresh();
    // Brings the bar in line with the pasted value and clears barPending_; older text left pending
    // there would replace the value when the cursor moves on.
    showActiveFormula();
}

// Runs the command of a button by its key. The constructor's toolbar sends Print, Preview, Copy
// and Paste through here, while Save and the five format buttons have connections of their own;
// sending those here as well would run them twice per click.
void frmEditor::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Save"))
        MenuFileSave_Click();
    else if (key == QLatin1String("Preview"))
        MenuPreview_Click();
    else if (key == QLatin1String("Print"))
        MenuPrint_Click();
    else if (key == QLatin1String("Copy"))
        copyCell();
    else if (key == QLatin1String("Paste"))
        pasteCell();
    else if (QAction* item = actions_.value(QStringLiteral("Menu") + key);
             item && QStringList{"Left", "Right", "Middle", "Bold", "Italic"}.contains(key))
        item->trigger();
}

void frmEditor::done(int result)
{
    // The flag lets the list reload once even if done is called again. The list may not be open,
    // in which case there is nothing to refresh.
    if (!unloaded_) {
        unloaded_ = true;
        // The list this editor was opened from shows the report as saved.
        if (frmSelfReportMain* list = openReportList())
            list->reloadKeepingRow();
    }
    QDialog::done(result);
}

void frmEditor::keyPressEvent(QKeyEvent* e)
{
    // Escape does not close the editor (nothing asks about unsaved work).
    if (e->key() == Qt::Key_Escape) {
        // QDialog would answer Escape with reject. Accepting the event also keeps it from
        // travelling on to the parent.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Opens the editor maximised and returns when it is closed. Which report is loaded, and whether it
// runs or is edited, is read from reportState() in the constructor, so the caller has to set that
// up beforehand.
void showEditor(QWidget* parent)
{
    frmEditor w(parent);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::selfreports
