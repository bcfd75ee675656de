#pragma once
// "打印模板设置": the print templates of bills and vouchers (tblBillPrint)
// with their bill names, one row each by type and id. On the current row:
// export the template to a ".grf" file, replace it by a file, open it in the
// designer (frmUserDesign) and make it the default template of its type.
// Every command reads the template's id and type from the hidden columns 5
// and 0 of the current row and opens and closes the program's connection
// while it runs. A template whose row another desktop removed since the
// list was loaded is left alone, and the command says so.
#include "common/programcontext.h"
#include "components/bill-print/billprintstore.h"
#include "platform/report/designerwindow.h"

#include <QDialog>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::billprint {

class frmBillPrint : public QDialog {
    Q_OBJECT
public:
    // Loads the list (getBillPrintModule), then gives the header row 350 twips.
    explicit frmBillPrint(const common::ProgramContext& context, QWidget* parent = nullptr);

    const common::ProgramContext& context() const { return ctx_; }

    // Columns: 0 fTypeId (hidden at loading), 1 "单据名称", 2 "文件名称",
    // 3 "模板名称", 4 "是否默认打印" ("是", "否" or empty), 5 fInterId (hidden).
    static constexpr int kType = 0, kBillName = 1, kFileName = 2, kReportName = 3, kDefault = 4, kId = 5;

    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;   // 文件(&F)
    QMenu* mnuModule = nullptr; // 模板设置(&M), also the grid's context menu
    QToolBar* Toolbar1 = nullptr;
    QLabel* lblTitle = nullptr;
    ui::ListGrid* vsf1 = nullptr;
    QStatusBar* stb1 = nullptr;
    // A menu item by its caption ("导出模板文件"); nullptr when none.
    QAction* action(const QString& caption) const;

    // Reloads the grid; false when the connection could not be opened or the
    // reading failed (shown, warning), the grid then empty.
    bool getBillPrintModule();

    // The commands of 模板设置(&M).
    // 设置为默认打印模板: true when set ("设置成功！" shown).
    bool setDefault();
    // 导出模板文件: true when the file holds the template ("模板导出成功!").
    bool exportTemplate();
    // 替换模板文件: true when the row holds the file ("模板文件替换成功!").
    bool replaceTemplate();
    // 模板设计: the designer on the current template, not yet shown, with the
    // hand-over set; null when it does not open (the reason shown, if any).
    std::unique_ptr<report::TemplateDesignWindow> designWindow();
    // designWindow shown modally.
    void design();

private:
    // The current template row of the grid, 0 when the grid holds none or
    // none is current.
    int currentRow() const;
    bool hasTemplates() const;
    // Export and design: the current row; 0 when the grid holds no template
    // (silently) or none is current (the warning shown).
    int rowToRead();
    // The template of a grid row as stored now; nullopt after the message
    // that says why (a failed connection, an error, the row gone).
    std::optional<TemplateRow> readTemplateOf(int row);
    void warn(const QString& text);

    common::ProgramContext ctx_;
};

} // namespace qz::billprint
