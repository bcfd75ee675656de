/*
 * Edits one self-defined SQL report: its name, its statement and the bytes of its print template.
 * Shared state in sqlReportValues() steers it: gReportMode chooses between adding and rewriting,
 * and gReportId names the report to load or rewrite, so the caller sets them before building the
 * dialog. A save runs from save() through insert() or update(), which validate the fields first,
 * to the database routines of sqlreports.h. Closing the dialog reloads the report list that was
 * handed in.
 */
#include "inventory-client/reports/frmreportpro.h"

#include "inventory-client/reports/frmselfreportmain.h"
#include "inventory-client/reports/sqlreports.h"
#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::inventory {

frmReportPro::frmReportPro(QWidget* parent, frmSelfReportMain* list) : QDialog(parent), list_(list)
{
    setWindowTitle(QStringLiteral("自定义报表向导"));

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QAction* closeItem = ui::addMenuItem(file, this, QStringLiteral("MenuFileClose"), QStringLiteral("关闭"),
                                     QKeySequence(QStringLiteral("Ctrl+F")));
    connect(closeItem, &QAction::triggered, this, &QDialog::close);

    Toolbar1 = new QToolBar(this);
    QAction* saveAction = Toolbar1->addAction(QStringLiteral("保存"));
    saveAction->setObjectName(QStringLiteral("Save"));
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    QAction* exit = Toolbar1->addAction(QStringLiteral("关闭"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &QDialog::close);

    auto* keys = new QGroupBox(QStringLiteral("关键字"));
    auto* keysLayout = new QVBoxLayout(keys);
    vsf1 = new ui::ListGrid;
    vsf1->setCols(4);
    vsf1->setFixedRows(1);
    // Only the header row for now; loadKeyList() adds a row per key and puts its noid under the
    // empty caption of column 0.
    vsf1->setRows(1);
    const char* headers[] = {"", "关键字", "标题", "数据类型"};
    const int widths[] = {500, 1400, 1600, 1000};
    for (int c = 0; c < 4; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
        vsf1->setColWidth(c, widths[c]);
    }
    keysLayout->addWidget(vsf1);

    txt1 = new QLineEdit;
    PowerButton1 = new QPushButton(QStringLiteral("文件(&F)"));
    txtReportName = new QLineEdit;
    // QLineEdit applies the limit to text set by code as well, so a name loaded by loadReport() is
    // also held to 200 characters.
    txtReportName->setMaxLength(200);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("请选择报表文件:")), 0, 0);
    fields->addWidget(txt1, 0, 1);
    fields->addWidget(PowerButton1, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("报表名称:")), 1, 0);
    fields->addWidget(txtReportName, 1, 1, 1, 2);
    auto* sqlFrame = new QGroupBox(QStringLiteral("SQL语句"));
    auto* sqlLayout = new QVBoxLayout(sqlFrame);
    txtSql = new QPlainTextEdit;
    sqlLayout->addWidget(txtSql);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(sqlFrame, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(keys, 2);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addLayout(body, 1);
    resize(820, 480);

    connect(PowerButton1, &QPushButton::clicked, this, [this] { chooseFile(); });

    loadKeyList();
    // In mode 0 the fields stay empty for a new report. In mode 1 gReportId must already name the
    // report to show.
    if (sqlReportValues().gReportMode == 1)
        loadReport();
}

bool frmReportPro::loadKeyList()
{
    QVector<ReportKey> keys;
    const bool ok = loadReportKeys(this, keys);
    // Back to the header row, so that a repeated call does not list the keys twice.
    vsf1->setRows(1);
    for (const ReportKey& k : keys) {
        // The old row count is the index of the new row: the first key goes to row 1, right under
        // the header.
        const int at = vsf1->rows();
        vsf1->setRows(at + 1);
        vsf1->setText(at, 0, QString::number(k.noid));
        vsf1->setText(at, 1, k.fKey);
        vsf1->setText(at, 2, k.fKeyName);
        vsf1->setText(at, 3, keyFieldTypeName(k.fFieldType));
    }
    return ok;
}

// Leaves txt1 empty, which update() takes as keeping the stored template. A report that no longer
// exists empties both fields and still returns true; false means the read itself failed.
bool frmReportPro::loadReport()
{
    SqlReport r;
    bool found = false;
    if (!loadSqlReport(this, sqlReportValues().gReportId, r, found))
        return false;
    txtReportName->setText(found ? r.name : QString());
    txtSql->setPlainText(found ? r.sql : QString());
    return true;
}

void frmReportPro::chooseFile()
{
    // The constant holds the caption and the pattern parted by a bar. The part before it,
    // "报表模板文件(*.grf)", already carries the pattern in parentheses, the form Qt file dialogs use.
    const QString filter = QString::fromUtf8(kTemplateFilter).section(QLatin1Char('|'), 0, 0);
    const QString chosen = ui::askOpenFile(this, QStringLiteral("打开"), filter, QString());
    // An empty answer keeps the path chosen before.
    if (!chosen.isEmpty())
        txt1->setText(chosen);
}

bool frmReportPro::validate()
{
    if (txtReportName->text().trimmed().isEmpty()) {
        ui::warn(this, app().msgTitle, QStringLiteral("请输入报表名称!"));
        txtReportName->setFocus();
        return false;
    }
    if (txtSql->toPlainText().trimmed().isEmpty()) {
        ui::warn(this, app().msgTitle, QStringLiteral("请输入SQL语句!"));
        txtSql->setFocus();
        return false;
    }
    return true;
}

// A new report needs a template file: readTemplateFile() refuses an empty path, so nothing is
// stored without one.
bool frmReportPro::insert()
{
    if (!validate())
        return false;
    SqlReport r;
    r.name = txtReportName->text();
    r.sql = txtSql->toPlainText();
    QString error;
    if (!readTemplateFile(txt1->text(), r.module, error)) {
        ui::warn(this, app().msgTitle, error);
        return false;
    }
    if (!saveNewSqlReport(this, r))
        return false;
    // The new number goes into the shared state, so that the next save, by then in mode 1,
    // rewrites this same report.
    sqlReportValues().gReportId = r.noid;
    return true;
}

bool frmReportPro::update()
{
    if (!validate())
        return false;
    SqlReport r;
    r.noid = sqlReportValues().gReportId;
    r.name = txtReportName->text();
    r.sql = txtSql->toPlainText();
    // A blank path means the template is not being replaced; the stored one is then carried over
    // by saveEditedSqlReport().
    const bool keep = txt1->text().trimmed().isEmpty();
    if (!keep) {
        QString error;
        if (!readTemplateFile(txt1->text(), r.module, error)) {
            ui::warn(this, app().msgTitle, error);
            return false;
        }
    }
    return saveEditedSqlReport(this, r, keep);
}

bool frmReportPro::save()
{
    SqlReportValues& g = sqlReportValues();
    if (g.gReportMode == 0) {
        if (!insert())
            return false;
        ui::info(this, app().msgTitle, QStringLiteral("报表保存成功!"));
    } else {
        if (!update())
            return false;
        ui::info(this, app().msgTitle, QStringLiteral("报表修改成功!"));
    }
    // After a first successful save the dialog is editing an existing report, so pressing save
    // again updates it instead of adding a second one. A failed save returns earlier and leaves
    // the mode as it was.
    g.gReportMode = 1;
    return true;
}

// QDialog sends accept and reject through here, so the list is reloaded however the wizard ends,
// saved or not.
void frmReportPro::done(int r)
{
    if (list_) {
        // Read before the reload, which rebuilds the rows; the same position is selected again if
        // the new list still reaches that far.
        const int row = list_->vsf1->row();
        list_->getReport();
        if (row >= 1 && row < list_->vsf1->rows())
            list_->vsf1->setRow(row);
    }
    // A second call of done() then does not reload the list again.
    list_ = nullptr;
    QDialog::done(r);
}

} // namespace qz::inventory
