#pragma once
// frmPrint, "核算项目打印": the print preview of the library. A caller
// renders its document (page setup, header, the grid, page footers) into the
// preview vp1 and either shows the window maximised and modal, or prints the
// document with the printer dialog without showing the window. The window
// reads no data of its own.
#include "platform/report/printdocument.h"

#include <QDialog>
#include <memory>

class QAction;
class QMenu;
class QToolBar;

namespace qz::report {
class PrintPreview;
}

namespace qz::basicinfo {

class frmPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmPrint(QWidget* parent = nullptr);

    // The document shown and printed.
    void setDocument(std::shared_ptr<const report::PrintDocument> doc);
    // "打印" and the "Print" button: the document through the printer dialog
    // when it has at least one page; nothing otherwise. True when printed;
    // a print that fails is told under the message title.
    bool print();
    // The title of the messages: the library's that opened the window.
    void setMessageTitle(const QString& title) { messageTitle_ = title; }
    // Shows the window maximised and modal (centred on the screen when the
    // user restores it); returns when it has closed.
    void showModal();

    // The toolbar button of a key: "Print" or "Exit".
    QAction* button(const QString& key) const;

    QToolBar* Toolbar1 = nullptr;
    report::PrintPreview* vp1 = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuPrint = nullptr;
    QAction* MenuClose = nullptr;

private:
    QString messageTitle_;
};

} // namespace qz::basicinfo
