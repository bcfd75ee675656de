// qz-report-demo: the template designer over a generated ledger template.
// "打印预览" previews the template as designed with 200 generated rows (or
// the number given as the first argument); "模板预览" shows it without rows.
#include "platform/report/designer.h"
#include "platform/ui/translations.h"
#include "tools/report-demo/demoreport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qz::ui::installQtTranslations();
    int rows = 200;
    if (argc > 1)
        rows = std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 0, 1000000);

    qz::report::Report report;
    report.setTemplate(qz::report::gridTemplate(qz::demo::ledgerTemplateSpec()));
    report.onInitialize = [](qz::report::Report& r) {
        if (qz::report::Control* company = r.headerControl(1, 2))
            company->text += QStringLiteral(" 演示公司");
    };
    report.onFetchRecord = [rows](qz::report::Report& r) { qz::demo::feedLedgerRows(r.records(), rows); };

    QMainWindow win;
    win.setWindowTitle(QStringLiteral("单据打印模板设计器"));
    auto* designer = new qz::report::ReportDesigner(&win);
    designer->setReport(&report);
    win.setCentralWidget(designer);

    QMenu* file = win.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("打印预览"), [&] {
        designer->commit();
        // the events change the report's texts; the designer keeps the template as designed
        qz::report::Report run = report;
        run.printPreview(&win);
    });
    file->addAction(QStringLiteral("模板预览"), designer, &qz::report::ReportDesigner::preview);
    file->addAction(QStringLiteral("页面设置"), designer, &qz::report::ReportDesigner::pageSetup);
    file->addAction(QStringLiteral("另存为文件"), [&] {
        const QString path = QFileDialog::getSaveFileName(&win, QStringLiteral("另存为文件"), QString(),
                                                          QStringLiteral("打印模板文件(*.grf)"));
        if (path.isEmpty())
            return;
        designer->commit();
        QString error;
        win.statusBar()->showMessage(report.saveToFile(path, &error) ? QStringLiteral("文件导出成功!") : error);
    });
    file->addSeparator();
    file->addAction(QStringLiteral("退出"), &win, &QWidget::close);
    win.statusBar()->showMessage(QStringLiteral("预览时填入 %1 行演示数据").arg(rows));
    win.resize(1400, 900);
    win.show();
    return app.exec();
}
