/*
 * Runs sp_WQ_unCheckBill and lists its first result set in a modeless window. showUnCheckedBills
 * reads every row into memory as text and closes the session before it creates or reuses the
 * window, so a failed run leaves a list that is already open untouched. Each row travels as six
 * texts in the order of the grid's columns, from the field list in the query step through addRow.
 */
#include "inventory-client/maintenance/frmuncheckbill.h"

#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

constexpr char kCaption[] = "当前期间未审核的单据";

// The QPointer becomes null by itself when the window is deleted, and WA_DeleteOnClose deletes it
// on closing. The next run then builds a new window instead of using a dangling pointer.
QPointer<frmUnCheckBill>& instance()
{
    static QPointer<frmUnCheckBill> w;
    return w;
}

// A value of the record set as the list shows it; dates as yyyy-MM-dd.
QString shown(const db::Recordset& rs, int row, const char* field)
{
    const QVariant v = rs.value(row, QString::fromLatin1(field));
    // NULL becomes an empty cell.
    if (v.isNull())
        return {};
    // The time of day is dropped: 2024-03-05 14:30 is listed as 2024-03-05.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return rs.text(row, QString::fromLatin1(field));
}

} // namespace

frmUnCheckBill::frmUnCheckBill(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kCaption));

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QAction* close = ui::addMenuItem(file, this, QStringLiteral("mnuExit"), QStringLiteral("关闭"),
                                     QKeySequence(QStringLiteral("Ctrl+X")));
    connect(close, &QAction::triggered, this, &QWidget::close);

    Toolbar1 = new QToolBar(this);
    const char* buttons[] = {"新增", "修改", "修订", "删除", "刷新", "过滤", "审核", "预览", "打印"};
    for (const char* b : buttons)
        Toolbar1->addAction(QString::fromUtf8(b)); // no action in this window
    QAction* exit = Toolbar1->addAction(QStringLiteral("关闭"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    lblTitle = new QLabel(QString::fromUtf8(kCaption));
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setPointSizeF(15.75);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setAlignment(Qt::AlignCenter);

    vsf1 = new ui::ListGrid(this);
    vsf1->setCols(6);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const char* headers[] = {"", "", "", "单据类型", "编号", "日期"};
    const int widths[] = {0, 0, 0, 1710, 2055, 1710};
    for (int c = 0; c < 6; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
        if (widths[c] > 0)
            vsf1->setColWidth(c, widths[c]);
        // Columns 0 to 2 hold finterid, ftype and ftrantype. They are hidden but still filled, so
        // a row keeps its keys beside the three visible texts.
        vsf1->setColHidden(c, c < 3);
    }

    stb1 = new QStatusBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(lblTitle);
    layout->addWidget(vsf1, 1);
    layout->addWidget(stb1);
}

void frmUnCheckBill::clearRows()
{
    vsf1->setRows(1);
}

void frmUnCheckBill::addRow(const QStringList& values)
{
    // A row goes in as one tab-separated text, so the values must come in column order and contain
    // no tab.
    vsf1->addItem(values.join(QLatin1Char('\t')));
}

frmUnCheckBill* showUnCheckedBills(QWidget* parent)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return nullptr;
    QVector<QStringList> rows;
    const bool ran = s.run(
        [&](db::Connection& c) {
            const db::ProcResult r = c.call(QStringLiteral("sp_WQ_unCheckBill"), {QString(), qint64(-1)});
            // This leaves only the lambda. The run still counts as successful, so the window opens
            // with just its heading row.
            if (r.resultSets.isEmpty())
                return;
            const db::Recordset& rs = r.resultSets.first();
            for (int i = 0; i < rs.count(); ++i) {
                QStringList line;
                for (const char* f : {"finterid", "ftype", "ftrantype", "ftrantypeName", "fbillno", "fdate"})
                    line << shown(rs, i, f);
                rows << line;
            }
        },
        ui::Icon::Warning);
    s.close();
    if (!ran)
        return nullptr;
    QPointer<frmUnCheckBill>& w = instance();
    if (!w)
        w = new frmUnCheckBill(parent);
    // A reused window still holds the rows of the previous run.
    w->clearRows();
    for (const QStringList& line : rows)
        w->addRow(line);
    w->showMaximized();
    w->raise();
    return w;
}

void openUnCheckBill(QWidget* parent)
{
    showUnCheckedBills(parent);
}

} // namespace qz::inventory
