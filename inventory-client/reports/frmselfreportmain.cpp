/*
 * Shows the self-defined reports and starts the work on them. Each action first puts its choice
 * into sqlReportValues(), the state shared with the other dialogs, and then runs a modal dialog
 * that reads it. The noid of a report sits in a hidden grid column, from which getSelectedReport()
 * takes gReportId for running and editing. The wizard gets this dialog as its list and calls
 * getReport() when it closes, while a deletion removes its row directly.
 */
#include "inventory-client/reports/frmselfreportmain.h"

#include "inventory-client/reports/frmreportfind.h"
#include "inventory-client/reports/frmreportkey.h"
#include "inventory-client/reports/frmreportpro.h"
#include "inventory-client/reports/sqlreports.h"
#include "inventory-client/shell/app.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::inventory {

frmSelfReportMain::frmSelfReportMain(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("自定义报表"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* tabs = new QTabWidget;
    vsf1 = new ui::ListGrid;
    vsf1->setCols(5);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const char* headers[] = {"", "报表名称", "模板名称", "SQL", ""};
    const int widths[] = {900, 4140, 2910, 900, 900};
    for (int c = 0; c < 5; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
        vsf1->setColWidth(c, widths[c]);
        // Only the report name in column 1 is visible. Column 0 is hidden but needed, since it
        // holds the noid that selection and deletion read.
        vsf1->setColHidden(c, c != 1);
    }
    tabs->addTab(vsf1, QStringLiteral("自定义报表"));

    cmdXPOK = new QPushButton(QStringLiteral("打开(&O)"));
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"));
    const char* captions[] = {"新增(&N)", "修改(&U)", "删除(&D)", "关键字(&K)"};
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdXPOK);
    for (int i = 0; i < 4; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]));
        buttons->addWidget(cmd[i]);
    }
    buttons->addWidget(cmdXPClose);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(cmdXPOK, &QPushButton::clicked, this, [this] { openReport(); });
    // The row passed by the signal is ignored; openReport() goes by the current row of the grid.
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { openReport(); });
    connect(cmd[0], &QPushButton::clicked, this, [this] { newReport(); });
    connect(cmd[1], &QPushButton::clicked, this, [this] { editReport(); });
    connect(cmd[2], &QPushButton::clicked, this, [this] { deleteReport(); });
    connect(cmd[3], &QPushButton::clicked, this, [this] { openKeys(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    // Last, because it fills the grid built above.
    getReport();
}

bool frmSelfReportMain::getReport()
{
    QVector<ReportListRow> rows;
    const bool ok = listSqlReports(this, rows);
    // A failed read that brought no rows leaves the old list standing instead of emptying it.
    if (!ok && rows.isEmpty())
        return false;
    vsf1->setRows(1);
    for (const ReportListRow& r : rows) {
        const int at = vsf1->rows();
        vsf1->setRows(at + 1);
        vsf1->setText(at, 0, QString::number(r.noid));
        vsf1->setText(at, 1, r.name);
    }
    return ok;
}

bool frmSelfReportMain::getSelectedReport()
{
    // Row 0 is the header, so a grid of one row has no report, and a current row below 1 is no
    // selection. gReportId keeps its old value in both cases.
    if (vsf1->rows() <= 1 || vsf1->row() < 1)
        return false;
    sqlReportValues().gReportId = vsf1->text(vsf1->row(), 0).toInt();
    return true;
}

bool frmSelfReportMain::openReport()
{
    if (!getSelectedReport())
        return false;
    // The report to run is passed through gReportId alone, so the selection has to come first.
    // True says that the dialog was shown, not how it ended.
    frmReportFind run(this);
    run.exec();
    return true;
}

void frmSelfReportMain::newReport()
{
    // Set before the wizard is built, because its constructor decides by the mode whether to load
    // a report.
    sqlReportValues().gReportMode = 0;
    frmReportPro wizard(this, this);
    wizard.exec();
}

bool frmSelfReportMain::editReport()
{
    // Without a selected report the mode is left untouched and no wizard opens.
    if (!getSelectedReport())
        return false;
    sqlReportValues().gReportMode = 1;
    frmReportPro wizard(this, this);
    wizard.exec();
    return true;
}

bool frmSelfReportMain::deleteReport()
{
    // The helper asks for confirmation and hands over the noid from column 0; the grid row goes
    // only if this function returns true.
    return deleteListRow(this, vsf1, [this](qint32 id) {
        sqlReportValues().gReportId = id;
        return deleteSqlReport(this, id);
    });
}

void frmSelfReportMain::openKeys()
{
    // The key list starts with gKeyMode at 0, whatever an earlier key edit left there.
    sqlReportValues().gKeyMode = 0;
    frmReportKey keys(this);
    keys.exec();
}

} // namespace qz::inventory
