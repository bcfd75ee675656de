#pragma once
// The two print windows of grid printing: frmReportPrint, which printGrid
// fills with one grid, and frmReportPrint1, which printGrid1 fills with one
// section per entry of a detail report. Both show the printout in the
// preview vp1 and offer, in "文件(&F)" and the toolbar (keys Print, Exit):
// - "页面设置": the page-setup dialog over the printout's page setup; what
//   it then holds (also after Cancel) is stored under the window's page key
//   and the printout is built again;
// - "页眉页脚设置": the settings window "打印设置" for the window's print
//   type; its OK stores them and builds this window's printout again;
// - "打印" (Ctrl+P): the printout through the printer dialog, not when it
//   has no page;
// - "关闭": unloads the window with its printout.
// Each window keeps the print type and the page key its printout was built
// with: frmReportPrint the multi-column definition (tblPrintInfo kind 0),
// frmReportPrint1 the print type (kind 1). One instance of each; the print
// routines load it hidden, the callers show it.
#include "components/ledger-reports/shared/printsettings.h"

#include <QMap>
#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;

namespace qz::report {
class GridPrintDocument;
class PrintPreview;
} // namespace qz::report

namespace qz::ledger {

class GridPrintWindow : public QWidget {
    Q_OBJECT
public:
    QMenuBar* menuBar;
    QMenu* MenuFile;
    QAction* MenuPageSetup;
    QAction* MenuPageHeaderFooter;
    QAction* MenuPrint;
    QAction* MenuFileExit;
    QToolBar* Toolbar1;
    report::PrintPreview* vp1;

    // The toolbar button of a key: "Print" or "Exit".
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // A new printout with the print type and page key it was built for.
    void setDocument(std::shared_ptr<const report::GridPrintDocument> doc, int printType, int pageKey);
    const report::GridPrintDocument* document() const;
    int printType() const { return printType_; }
    PageKind pageKind() const { return pageKind_; }
    int pageKey() const { return pageKey_; }
    bool unloaded() const { return closed_; }

    // ---- commands ----
    void pageSetup();
    void headerFooterSetup();
    // True when printed; an empty printout offers no dialog.
    bool print();
    // Shown modeless, maximised.
    void showPreview();
    // Builds the printout of the window's print type again; false when
    // nothing was built (the type's report is not there, or the build failed).
    virtual bool rebuild() = 0;

protected:
    GridPrintWindow(const QString& name, PageKind kind, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;

private:
    // Stores the page setup under the window's key; a failure is shown.
    bool savePageSetup(const report::PageSetup& setup);

    QMap<QString, QAction*> buttons_;
    std::shared_ptr<const report::GridPrintDocument> doc_;
    PageKind pageKind_;
    int printType_ = 0;
    int pageKey_ = 0;
    bool closed_ = false;
};

class FrmReportPrint : public GridPrintWindow {
    Q_OBJECT
public:
    explicit FrmReportPrint(QWidget* parent = nullptr);
    bool rebuild() override;
};

class FrmReportPrint1 : public GridPrintWindow {
    Q_OBJECT
public:
    explicit FrmReportPrint1(QWidget* parent = nullptr);
    bool rebuild() override;

    // Hidden: the last page of each section, ",3,5,6,".
    QLineEdit* txt;
};

// The loaded window, loading it (hidden) when none is.
FrmReportPrint* frmReportPrint();
bool frmReportPrintLoaded();
FrmReportPrint1* frmReportPrint1();
bool frmReportPrint1Loaded();

} // namespace qz::ledger
