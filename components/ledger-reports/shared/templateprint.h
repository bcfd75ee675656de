#pragma once
// Printing a result window through its report template (tblReportPrint):
// "打印预览", "打印" and "打印模板设计" of every result window of the
// library. A window gives its report title, the rule for its first printed
// grid row and, where it differs from the subtitle of its run, the text of
// the title box; the template id and the subtitle are those of the window's
// own last run (LedgerResultWindow::setRunInfo), so a window prints its own
// report whatever report ran last in another window.
//
// Each preview or print makes a new report object (newReportObject) and
// fetches the template's bytes once; every Initialize of the report (the
// preview's print included) loads them anew, so the texts appended to the
// template never accumulate:
// - Initialize: the template; header 1 control 3 = the subtitle; header 1
//   control 2 = its designed text + " " + the company name; footer 1
//   control 2 = its designed text + " " + the operator name; the title;
// - FetchRecord: the detail columns take the proportions of the grid's
//   shown columns (fitColumnWidths), then one record per grid row from the
//   first printed row: the n-th shown column into the field "f" + n, by the
//   field's type (an empty cell gives 0 in a number field).
// Without a row for the template id: "没有找到该报表的打印模板!" (warning)
// and no preview or print. A template that cannot be read: its reason
// (critical), no preview or print. A template without the header or footer
// controls named above: a critical message, then the printout goes on with
// what the template has.
//
// "打印模板设计" fetches the template (after a failed connection, its message
// then "数据库连接失败!" with the warning icon) and opens the designer window
// modally on it; without a row, on an empty template. The designer's "保存"
// keeps the template under the window's template id.
#include "platform/report/designerwindow.h"
#include "platform/report/report.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qz::ui {
class GridData;
}

namespace qz::ledger {

class LedgerResultWindow;

struct TemplatePrintRules {
    QString title; // the report's title: "总分类账"
    // The first grid row printed, for the window's template id.
    std::function<int(short templateId)> firstDataRow;
    // The text of the title box (header 1, control 3); unset: the subtitle
    // of the window's run.
    std::function<QString()> titleBox;
};

// What Initialize writes into a freshly loaded template.
struct TemplateTexts {
    QString title;
    QString subtitle;
    QString company;
    QString operatorName;
};

// Initialize on a loaded template; false when a header or footer control it
// writes is missing (the others are written).
bool fillTemplateTexts(report::Report& report, const TemplateTexts& texts);

// FetchRecord: the column widths from the grid's shown columns, then the
// records from firstRow to the grid's last row.
void feedGridRows(report::Report& report, const ui::GridData& grid, int firstRow);

class TemplatePrint {
public:
    TemplatePrint(LedgerResultWindow& window, TemplatePrintRules rules);
    ~TemplatePrint();

    // The window's report object, the one made for its last preview or
    // print; null before the first.
    report::Report* report() const { return report_.get(); }

    // newReportObject with the template of the window's run fetched, the
    // messages shown; false when there is nothing to print.
    bool prepare();
    // "打印预览": prepare, then the modal print preview.
    void preview();
    // "打印": prepare, then the print dialog. True when printed.
    bool print();
    // "打印模板设计": the designer window, loaded, not yet shown; null when
    // the template could not be fetched (the message shown).
    std::unique_ptr<report::TemplateDesignWindow> designWindow();
    // designWindow shown modally.
    void design();

private:
    // The template's bytes: nothing after a failure (its message shown);
    // found tells whether the set has a row for the id.
    std::optional<QByteArray> fetch(bool& found, bool designing);

    LedgerResultWindow& window_;
    TemplatePrintRules rules_;
    std::unique_ptr<report::Report> report_;
};

} // namespace qz::ledger
