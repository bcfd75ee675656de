#pragma once
// The library's print window: the preview of a document its caller laid out
// (a list window's printout), with the toolbar buttons "Print" and "Exit" and
// the menu "文件(&F)" with "打印" (Ctrl+P) and "关闭" (Ctrl+X). Its caption is
// "核算项目打印" until the caller sets its own. Print sends the document to the
// printer through the printer dialog when it has at least one page.
#include "platform/report/printdocument.h"

#include <QDialog>
#include <memory>

class QAction;
class QToolBar;

namespace qz::report {
class PrintPreview;
}

namespace qz::voucher {

class FrmPrint : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrint(QWidget* parent = nullptr);

    QToolBar* Toolbar1;
    QAction* MenuPrint;
    QAction* MenuClose;
    report::PrintPreview* vp1;

    void setDocument(std::shared_ptr<const report::PrintDocument> doc);
    // "打印" and "Print": false when the document is empty or the dialog was cancelled.
    bool MenuPrint_Click();
    // Shows the window maximised and modally.
    void showPreview();
};

} // namespace qz::voucher
