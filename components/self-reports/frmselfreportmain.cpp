/*
 * Lists the stored reports and hands the chosen one to the editor or deletes it. The editor takes
 * no report as an argument: the handlers write the id, the stored flag and the mode into
 * reportState() and then call showEditor, so these must be set first. Each report's id travels in
 * a hidden grid column, which getReport fills and the handlers read back.
 */
#include "components/self-reports/frmselfreportmain.h"

#include "components/self-reports/frmeditor.h"
#include "components/self-reports/reportlist.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::selfreports {

namespace {

// A QPointer turns null by itself when the window is destroyed, so openReportList never answers a
// dangling pointer.
QPointer<frmSelfReportMain> gOpenList;

} // namespace

frmSelfReportMain* openReportList()
{
    return gOpenList.data();
}

frmSelfReportMain::frmSelfReportMain(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("自定义报表"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* page = new QWidget;
    vsf1 = new ui::ListGrid(page);
    vsf1->setCols(ColCount);
    vsf1->setRows(1);
    const char* headers[] = {"", "报表名称", "上次修改人", "上次修改时间", "是否显示"};
    const int widths[] = {0, 3600, 1800, 2600, 1400};
    for (int c = 0; c < ColCount; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
        vsf1->setColWidth(c, widths[c]);
    }
    vsf1->setColHidden(ColId, true);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(vsf1);
    SSTab1 = new QTabWidget(this);
    SSTab1->addTab(page, QStringLiteral("自定义报表"));

    cmd[0] = new QPushButton(QStringLiteral("新增(&N)"), this);
    cmd[1] = new QPushButton(QStringLiteral("修改(&U)"), this);
    cmd[2] = new QPushButton(QStringLiteral("删除(&D)"), this);
    cmdXPOK = new QPushButton(QStringLiteral("打开(&O)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdXPOK, cmd[0], cmd[1], cmd[2], cmdXPClose}) {
        // Keeps Enter from pressing one of the buttons, deletion among them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(SSTab1, 1);
    lay->addLayout(buttons);

    connect(cmdXPOK, &QPushButton::clicked, this, &frmSelfReportMain::openForDesign);
    connect(cmd[0], &QPushButton::clicked, this, &frmSelfReportMain::newReport);
    connect(cmd[1], &QPushButton::clicked, this, &frmSelfReportMain::openForDesign);
    connect(cmd[2], &QPushButton::clicked, this, &frmSelfReportMain::deleteReport);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { openForDesign(); });

    gOpenList = this;
    getReport();
}

// Clears the entry only if it is this window's own; a list opened after it stays registered.
frmSelfReportMain::~frmSelfReportMain()
{
    if (gOpenList == this)
        gOpenList = nullptr;
}

void frmSelfReportMain::getReport()
{
    QVector<ReportListRow> rows;
    // A failed open or read has shown its message and leaves the list as it was.
    if (!readReportList(reportState(), rows))
        return;
    // Cutting the grid down to its heading drops the old rows before the new count is set. Three
    // reports then give four rows, with report i in row i + 1.
    vsf1->setRows(1);
    vsf1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ReportListRow& r = rows[i];
        const int row = i + 1;
        vsf1->setText(row, ColId, QString::number(r.id));
        vsf1->setText(row, ColName, r.name);
        vsf1->setText(row, ColSaver, r.saver);
        vsf1->setText(row, ColDate, r.savedAt.isValid() ? r.savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                        : QString());
        vsf1->setText(row, ColShown, isShowText(r.isShow));
    }
    // Puts the cursor on the first report when it is on none; an empty list has just the heading
    // row and is left without a choice.
    if (vsf1->rows() > 1 && vsf1->row() < 1)
        vsf1->setRow(1);
}

// Keeps the position, not the report: if the order has changed, another report may now be current.
// With row 5 current and three reports left, rows() is 4, so the cursor stays where getReport put
// it.
void frmSelfReportMain::reloadKeepingRow()
{
    const int row = vsf1->row();
    getReport();
    if (row >= 1 && row < vsf1->rows())
        vsf1->setRow(row);
}

// Answers false, with the state untouched, when the list is empty or the cursor is on the heading.
bool frmSelfReportMain::takeCurrentReport()
{
    const int row = vsf1->row();
    if (vsf1->rows() <= 1 || row < 1)
        return false;
    reportState().reportId = vsf1->text(row, ColId).toLongLong();
    return true;
}

void frmSelfReportMain::openForDesign()
{
    if (!takeCurrentReport())
        return;
    ReportState& s = reportState();
    s.reportStored = true;
    s.runMode = false;
    showEditor(this);
}

void frmSelfReportMain::newReport()
{
    ReportState& s = reportState();
    s.reportStored = false;
    // Drops the id left from a report opened before, so the editor does not start with it.
    s.reportId = 0;
    s.runMode = false;
    showEditor(this);
}

void frmSelfReportMain::deleteReport()
{
    const int row = vsf1->row();
    if (vsf1->rows() <= 1 || row < 1)
        return;
    ReportState& s = reportState();
    if (!ui::ask(this, s.session.title, QStringLiteral("确定要删除吗?")))
        return;
    // The id enters the state only after the user has agreed; a refusal leaves the state as it
    // was.
    s.reportId = vsf1->text(row, ColId).toLongLong();
    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // arguments. On failure the row stays in the list.
    if (!selfreports::deleteReport(s, s.reportId))
        return;
    ui::info(this, s.session.title, QStringLiteral("删除成功!"));
    // The one row is taken out instead of reading the whole list again.
    vsf1->removeRow(row);
}

// The window lives on the stack, so openReportList answers it only until exec() returns and this
// function ends.
void showReportList()
{
    frmSelfReportMain w;
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::selfreports
