#pragma once
// frmPreview "报表打印": the sheet's printout page by page as it would
// print with its current print settings, with 前一页 and 后一页 stepping by
// the pages shown at once, 缩放 (zoom toggle), 打印 (the print dialog), 设置
// (the page setup, after which the printout is laid out afresh) and 退出.
// The label reads "第 n 页,共 m 页".
//
// getZoom applies one of the fourteen zoom entries to the open preview.
//
// Another library may show the window over its own sheet and store with a
// look and a few ways of its own (PreviewOptions).
#include "components/self-reports/printstore.h"

#include <QColor>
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

// How a preview differs from the report editor's. The defaults are the
// editor's.
struct PreviewOptions {
    QString caption = QStringLiteral("报表打印");
    // The buttons as pictures with the tooltips "Previous", "Next", "Home",
    // "Help", "Support" and "Exit" instead of captions.
    bool pictureButtons = false;
    QColor backColor;                 // invalid: the window's own
    QColor pageTextColor = Qt::blue;  // lblPage
    // 打印 (Help) opens the print dialog modeless rather than modally.
    bool modelessPrintDialog = false;
    // 缩放 (Home) shows the whole page rather than toggling the zoom.
    bool homeShowsWholePage = false;
    // The preview binds the sheet afresh at every activation of the window
    // (the sheet may have been refilled), not only when it opens.
    bool bindOnActivate = false;
};

class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(PrintTarget target, QWidget* parent = nullptr, PreviewOptions options = {});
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
    // The window activated: it becomes the open preview; with bindOnActivate
    // the printout is laid out afresh and 后一页 is on while a page follows
    // the one shown (off for a one-page sheet).
    void Form_Activate();

    PrintTarget& target() { return target_; }

    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdHome = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdSupport = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblPage = nullptr;
    report::PrintPreview* fpsp1 = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    PrintTarget target_;
    PreviewOptions options_;
};

// GetZoom: entry `index` of the zoom table applied to the open preview;
// nothing outside 0 to 13 or without an open preview.
void getZoom(short index);

} // namespace qz::selfreports
