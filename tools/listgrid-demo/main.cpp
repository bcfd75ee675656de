// qz-listgrid-demo: the list grid over 20,000 generated ledger rows, with
// grid print preview and spreadsheet export, to look at.
#include "platform/office/gridexport.h"
#include "platform/report/gridprint.h"
#include "platform/report/printpreview.h"
#include "platform/ui/translations.h"
#include "tools/listgrid-demo/ledgerdemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

// Builds everything before the window is shown. The menu handlers capture locals by reference,
// which holds because app.exec() runs inside this function.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qz::ui::installQtTranslations();
    app.setApplicationName(QStringLiteral("多栏式明细账"));
    int rows = 20000;
    // The first argument sets the row count. Text that is no number converts to 0 and negative
    // numbers are raised to 0, both leaving just the header.
    if (argc > 1)
        rows = std::max(0, QString::fromLocal8Bit(argv[1]).toInt());

    QMainWindow win;
    win.setWindowTitle(QStringLiteral("多栏式明细账"));
    auto* grid = new qz::ui::ListGrid(&win);
    win.setCentralWidget(grid);
    qz::demo::setupLedgerHeader(*grid);
    // Starts after the header is laid out and is read before the window appears, so the time shown
    // covers adding the rows, not painting.
    QElapsedTimer t;
    t.start();
    qz::demo::fillLedger(*grid, rows);
    win.statusBar()->showMessage(QStringLiteral("查询完成，总共%1行！（%2 毫秒）").arg(rows).arg(t.elapsed()));

    QMenu* file = win.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("打印预览"), [&] {
        qz::report::GridPrintOptions o;
        o.title = QStringLiteral("多栏式明细账");
        // The page codes stay in the text because they differ per page, while the footers are
        // filled in right here.
        o.headerRight = QStringLiteral("第%d页 共@Pages页");
        qz::report::PrintCodeValues codes;
        codes.operatorName = QStringLiteral("演示");
        o.footerLeft = qz::report::fillPrintCodes(QStringLiteral("制表:@fOperatorName"), codes);
        o.footerRight = qz::report::fillPrintCodes(QStringLiteral("打印日期:@fDate"), codes);
        // Made anew on each click from the current grid data; the dialog is modal and ends with
        // this handler.
        auto doc = std::make_shared<qz::report::GridPrintDocument>(grid->data(), o);
        qz::report::PrintPreviewDialog dlg(&win);
        dlg.setWindowTitle(QStringLiteral("多栏式明细账"));
        dlg.preview()->setDocument(doc);
        dlg.exec();
    });
    QMenu* edit = win.menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(QStringLiteral("导出到Excel"), [&] {
        qz::office::exportGrid(&win, grid->data(), win.windowTitle());
    });
    file->addSeparator();
    file->addAction(QStringLiteral("关闭"), &win, &QWidget::close);
    win.resize(1200, 800);
    win.show();
    return app.exec();
}
