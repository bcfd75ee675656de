#pragma once
// frmEditor: the report editor, in which a self-defined report is designed
// (opened from the report list) or run (opened by cwSelfReportExe). A sheet
// view with a formula bar above it, the report's name, a font-name and a
// font-size box, two toolbars and four menus.
//
// Design mode: the sheet takes typing, nothing is calculated at opening,
// the report can be saved. Run mode: the sheet is read-only, formula cells
// get back the types kept in their tags and every formula is calculated
// afresh; saving is refused. Either way what is put into the formula bar is
// written into the cell the cursor leaves (the bar follows its cell when
// typing, pasting or an insertion changes the cell), and the font boxes, the
// recalculation and the format commands work.
//
// The module state it reads and keeps is reportState(): gRunMode,
// gReportStored, gReportId, formulasShown and the target cell.
#include "components/self-reports/printstore.h"
#include "platform/sheet/view/sheetview.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

namespace qz::selfreports {

class frmEditor : public QDialog {
    Q_OBJECT
public:
    // The first row and column count of a new report's sheet.
    static constexpr int kNewRows = 500;
    static constexpr int kNewColumns = 26;

    // Builds the window and opens it on the report the state names, in the
    // state's mode (Form_Load).
    explicit frmEditor(QWidget* parent = nullptr);
    ~frmEditor() override;

    // Fills the font boxes (screen families; " 5" .. " 72") and shows the
    // active cell's font in them.
    void fillFontLists();
    // Run preparation: gives every formula cell with a tag the type in its
    // tag, on every page's used area; answers the number of cells visited.
    int prepareRun();

    // Handlers.
    void fps1_LeaveCell(int column, int row, int newColumn, int newRow);
    void fps1_MouseDown(Qt::MouseButton button, const QPoint& pos);
    void fps1_PageChosen(int page);
    void List1_click(int index);
    void list2_Click(int index);
    void MenuRecalculate_Click();
    void MenuFileSave_Click();
    // "公式": records the active cell as the target and opens the chooser.
    void MenuFormula_Click();
    // The colour dialog of "前景色" and "背景色": sixteen black custom
    // colours, nothing preselected; cancel changes nothing.
    void MenuForeColor_Click();
    void MenuBackColor_Click();
    // The three dialogs; "设置数据类型" records the target cell,
    // "设置表格信息" the target page.
    void MenuDataType_Click();
    void MenuCellBorder_Click();
    void MenuSetTableInfo_Click();

    // File, print and display commands.
    void MenuImpoertSpreadFile_Click();
    void MenuEmportSpreadFile_Click();
    // "引入Excel文件" and "引出为Excel文件": the sheet from and as an
    // .xls/.xlsx workbook (excelfile.h).
    void MenuImportExcelFile_Click();
    void MenuExportExcel_Click();
    void MenuPreview_Click();
    void MenuPrint_Click();
    void MenuShowFormula_Click();
    void MenuShowDate_Click();
    // Toolbar1_ButtonClick: the command of a key, compared exactly.
    void Toolbar1_ButtonClick(const QString& key);
    // The active cell's text on the clipboard, and the clipboard's text
    // into the active cell as if typed there (a figure becomes a number; a
    // text the cell's type cannot take is refused with a message; empty
    // when the clipboard holds none).
    void copyCell();
    void pasteCell();
    // What the print windows act on: this sheet and the report's row.
    PrintTarget printTarget();

    // Closing (Form_Unload), whatever closes the window.
    void done(int result) override;

    // Column names of the label: "A".."Z", "AA".."ZZ", three letters beyond.
    static QString columnName(int column);
    // The label's caption for a cell: "B12单元格公式为：".
    static QString cellCaption(int column, int row);

    // A menu item or toolbar button by its name ("MenuFileSave") or key
    // ("Save"); nullptr for none.
    QAction* action(const QString& name) const { return actions_.value(name, nullptr); }
    QAction* toolButton(const QString& key) const { return tools_.value(key, nullptr); }

    sheet::SheetView* fps1 = nullptr;
    QLineEdit* txtFormula = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtReportName = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* list1 = nullptr;
    QComboBox* list2 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QMenu* MenuEdit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildMenus(QMenu* file, QMenu* insert, QMenu* options);
    void buildToolbar();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {});
    // Shows a cell's font in the boxes; keepOnMiss leaves a box on its entry
    // when it has none for the cell.
    void showFont(const sheet::CellAddress& cell, bool keepOnMiss);
    void showToolbarState(const sheet::CellAddress& cell);
    // Binds an edit-menu item to a format command; the toolbar state follows.
    // A command that moves cells (or drops them) first writes a pending bar
    // into the active cell and then shows the active cell's formula.
    enum class MovesCells { No, Yes };
    void bindFormat(const char* name, const std::function<void()>& command, MovesCells moves = MovesCells::No);
    // The bar written into the cell, when something was put into it since
    // it last showed a cell's formula; false (its message shown, the bar
    // kept) when the text is no formula.
    bool writeBar(const sheet::CellAddress& cell);
    // The bar and its label on the cell's formula, nothing pending.
    void showFormula(const sheet::CellAddress& cell);
    void showActiveFormula();
    // The colour the user chose, or nothing when cancelled.
    std::optional<qint32> chooseColor();

    // After an import or a sheet-file export: the cell the cursor is on
    // unlocked, Acct and REF_F registered again.
    void afterSheetFile();
    // The import commands: the open dialog, then the file read into the sheet.
    void importFile(const QString& title, const QString& filter, bool (*read)(sheet::Workbook&, const QString&));

    QHash<QString, QAction*> actions_;
    QHash<QString, QAction*> tools_;
    ReportPrintStore printStore_;
    QString lastFile_; // the name the file dialogs held last
    bool barPending_ = false; // the bar holds text not yet written into its cell
    bool unloaded_ = false;
};

// Opens the editor modally, maximised, on the report and mode the state
// names; returns when it closes.
void showEditor(QWidget* parent = nullptr);

} // namespace qz::selfreports
