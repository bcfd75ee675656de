#pragma once
// frmPreview "报表打印": the sheet's printout page by page as it would
// print with its current print settings, with 前一页 and 后一页 stepping by
// the pages shown at once, 缩放 (zoom toggle), 打印 (the print dialog), 设置
// (the page setup, after which the printout is laid out afresh) and 退出.
// The label reads "第 n 页,共 m 页".
//
// getZoom applies one of the fourteen zoom entries to the open preview.
#include "components/self-reports/printstore.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace qz::report {
class PrintPreview;
}

namespace qz::selfreports {

// The zoom entries in index order, as the page-setup window lists them.
QStringList zoomEntries();

class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(PrintTarget target, QWidget* parent = nullptr);
    ~frmPreview() override;

    // The preview that is open (at most one); nullptr when none.
    static frmPreview* shown();

    // Lays the printout out afresh from the workbook's settings, keeping
    // the page shown where it still exists.
    void relayout();
    void UpdatePageCount();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmdHome_Click();
    void cmdHelp_Click();
    void cmdSupport_Click();
    void cmdExit_Click();

    PrintTarget& target() { return target_; }

    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdHome = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdSupport = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblPage = nullptr;
    report::PrintPreview* fpsp1 = nullptr;

private:
    PrintTarget target_;
};

// GetZoom: entry `index` of the zoom table applied to the open preview;
// nothing outside 0 to 13 or without an open preview.
void getZoom(short index);

} // namespace qz::selfreports
