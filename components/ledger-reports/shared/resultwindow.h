#pragma once
// The result window of a ledger report: modeless, maximised, once per
// process. Its grid vsf1 is filled by the report's filter window and query;
// the window itself keeps the grid's column widths, exports the grid, goes
// back to the filter and closes:
// - a toolbar, by default "刷新", "过滤", "审核", "预览", "打印", "关闭" (keys
//   Refresh, Filter, Check, Preview, Print, Exit); a report may give its own
//   buttons, "过滤" (Filter) and "关闭" (Exit) keep their commands;
// - menus "文件(&F)" (打印预览, 打印, 打印模板设计, 关闭 Ctrl+X), "编辑(&E)"
//   (恢复预设列宽, 导出到Excel) and the relation menu, by default "关联账簿(&R)",
//   with the report's relation commands; a double-click or Enter on the grid
//   runs the first of them, the right mouse button pops the menu up;
// - widths under the key "R" + the window's name: type 1 applied at the
//   first activation and stored when the window unloads, type 0 for
//   "恢复预设列宽";
// - unloading also unloads the report's filter window;
// - while a run of the report lasts, the filter button, the close
//   commands, the export, the width commands and the relation popup are
//   refused.
// Each window keeps the template id and subtitle of its own last run, for
// its print commands: "打印预览", "打印" (menu and toolbar) and "打印模板设计"
// print through the report template (shared/templateprint.h) once the
// report gives its print rules; until then they are shown disabled.
#include "components/ledger-reports/shared/templateprint.h"
#include "platform/office/gridexport.h"

#include <memory>

#include <QMap>
#include <QSet>
#include <QVector>
#include <QWidget>

class QAction;
class QFont;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

class ReportRun;

// A toolbar button: caption, key and whether it is shown; a null caption is
// a separator.
struct ResultTool {
    const char* caption;
    const char* key;
    bool shown = true;
};

// The toolbar of the paging result windows, 19 positions: 1 "过滤" (Filter),
// 3 "跳转" (Skip), 5 "首页" (First), 6 "后退" (Back), 7 "前进" (Next),
// 8 "末页" (End), 10 "预览" (Preview), 11 "打印" (Print), 17 "关闭" (Exit);
// 2, 4, 9 and 12 separators; 13 to 16, 18 and 19 not shown.
const QVector<ResultTool>& pagingTools();
enum PagingToolPosition { kFilterPos = 1, kSkipPos = 3, kFirstPos = 5, kBackPos = 6, kNextPos = 7, kEndPos = 8 };

// The bold fonts of the result windows' captions: the heading
// ("楷体_GB2312", 15.75 points) and the line under it ("新宋体", 9 points;
// 10.5 in most reports).
QFont headingFont();
QFont subtitleFont(qreal points = 9);
// Loads the faces those fonts draw Chinese text with, once per program. The
// first bold Chinese text a program draws loads a face file of its own
// (some 10 ms); the filter window has it done while it waits for the user,
// so that the result window's first show does not wait for it.
void loadCaptionFaces();

class LedgerResultWindow : public QWidget {
    Q_OBJECT
public:
    // name: the window's name ("frmResult1"), caption and heading "总分类账".
    LedgerResultWindow(const QString& name, const QString& caption, ReportRun& run, QWidget* parent = nullptr);
    // The same with the report's own toolbar and relation menu caption.
    LedgerResultWindow(const QString& name, const QString& caption, ReportRun& run, const QVector<ResultTool>& tools,
                       const QString& relationMenu, QWidget* parent = nullptr);
    ~LedgerResultWindow() override;

    QMenuBar* menuBar;
    QToolBar* Toolbar1;
    QLabel* Label1;   // the heading
    QLabel* lblTitle; // the filter description
    ui::ListGrid* vsf1;
    QStatusBar* stb1;
    QMenu* MenuRelationReport;

    // Menu items by their names (MenuPreview, MenuFileClose, ...) and
    // toolbar buttons by their keys (Filter, Exit, ...).
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // The toolbar's button at a position counted from 1, separators
    // included; nullptr outside the toolbar.
    QAction* toolAt(int position) const { return tools_.value(position - 1); }
    // Adds a relation command to "关联账簿(&R)"; without a handler it is shown
    // disabled (its report is not there yet).
    QAction* addRelation(const QString& name, const QString& caption, const QKeySequence& shortcut,
                         std::function<void()> handler = {});

    QString name() const { return objectName(); }
    // True once the window was closed (it is about to go).
    bool unloaded() const { return closed_; }
    QString widthKey() const { return QStringLiteral("R") + objectName(); }

    // The first panel of the status bar.
    QString statusText() const;
    void setStatusText(const QString& text);

    // The template id and subtitle of the window's last run.
    void setRunInfo(short templateId, const QString& subtitle);
    short templateId() const { return templateId_; }
    QString subtitle() const { return subtitle_; }

    // Template printing with the report's title and first printed row:
    // enables and binds the print commands.
    void setTemplatePrint(TemplatePrintRules rules);
    // Null until setTemplatePrint.
    TemplatePrint* templatePrint() const { return print_.get(); }

    // ---- commands ----
    void firstActivate();
    void restoreWidths();
    office::ExportOutcome exportToExcel();
    void runRelation();
    void showFilter();
    bool running() const;
    // Shows the window maximised, raised and activated: the result of a
    // run, or of a drill-down.
    void showInFront();
    // Polishes the hidden window and its children for its first show (the
    // style's look of every control), ahead of the run that shows it.
    void prepareShow();

protected:
    // The report's filter window: shown modeless by the filter button,
    // unloaded with this window.
    virtual void showFilterWindow() = 0;
    virtual void unloadFilterWindow() = 0;
    // Grid columns exported as numbers.
    virtual QSet<int> amountColumns() const { return {}; }

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    ReportRun& run_;

private:
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QMap<QString, QAction*> menuItems_;
    QMap<QString, QAction*> buttons_;
    QVector<QAction*> tools_;
    QLabel* panel1_;
    bool activated_ = false; // the tag: set at the first activation
    bool closed_ = false;
    short templateId_ = 0;
    QString subtitle_;
    std::unique_ptr<TemplatePrint> print_;
};

} // namespace qz::ledger
