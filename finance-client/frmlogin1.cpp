#include "finance-client/frmlogin1.h"

#include "common/inifile.h"
#include "common/serversettings.h"
#include "common/usersettings.h"
#include "finance-client/app.h"
#include "finance-client/frmdbsetup.h"
#include "finance-client/frmlogin.h"
#include "platform/db/connectioninfo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::finance {

using common::GetIniS;
using common::SetIniS;

frmLogin1::frmLogin1(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统登陆"));
    ui::fixedDialog(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("账套信息"));

    txt0 = new QLineEdit(page);
    ImgSeek = new QToolButton(page);
    ImgSeek->setIcon(ui::magnifierIcon());
    ImgSeek->setAutoRaise(true);
    ImgSeek->setToolTip(QStringLiteral("服务器参数设置"));
    ImgSeek->setCursor(Qt::PointingHandCursor);
    vsf1 = new QTableWidget(0, 4, page);
    vsf1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("账套"), QStringLiteral("数据库"), QStringLiteral("版本")});
    vsf1->setColumnWidth(0, ui::twipsToPixels(990, vsf1->logicalDpiX()));
    vsf1->setColumnWidth(1, ui::twipsToPixels(3195, vsf1->logicalDpiX()));
    vsf1->setColumnHidden(2, true);
    vsf1->setColumnHidden(3, true);
    vsf1->verticalHeader()->hide();
    vsf1->horizontalHeader()->setStretchLastSection(true);
    vsf1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vsf1->setSelectionMode(QAbstractItemView::SingleSelection);
    vsf1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(new QLabel(QStringLiteral("登陆服务器："), page));
    serverRow->addWidget(txt0, 1);
    serverRow->addWidget(ImgSeek);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(serverRow);
    pageLayout->addWidget(vsf1);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    cmdXPOK->setDefault(true);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabs);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    resize(420, 320);
    ui::enterMovesNext(txt0);

    connect(ImgSeek, &QToolButton::clicked, this, &frmLogin1::openServerSettings);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmLogin1::onOk);
    connect(cmdXPClose, &QPushButton::clicked, this, &frmLogin1::onCancel);
    connect(vsf1, &QTableWidget::cellDoubleClicked, this, &frmLogin1::onOk);
    connect(txt0, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (loadGuard_)
            loadStockList(t.trimmed());
    });

    // Load.
    const QString defaultServer = getLocalComputerName();
    loadGuard_ = false;
    txt0->setText(GetIniS("QzCommERP", "StockServer", defaultServer));
    loadGuard_ = true;
    if (!txt0->text().trimmed().isEmpty())
        loadStockList(txt0->text().trimmed());
}

void frmLogin1::clearList()
{
    vsf1->setRowCount(0);
}

int frmLogin1::setCount() const
{
    return vsf1->rowCount();
}

int frmLogin1::selectedSet() const
{
    const auto rows = vsf1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmLogin1::selectSet(int row)
{
    vsf1->clearSelection();
    if (row >= 0 && row < vsf1->rowCount()) {
        vsf1->selectRow(row);
        vsf1->scrollToItem(vsf1->item(row, 0), QAbstractItemView::PositionAtTop);
    }
}

void frmLogin1::loadStockList(const QString& server)
{
    auto& a = app();
    const QString user = GetIniS("QzCommERP", "DBUserId", QStringLiteral("sa"));
    const QString password = common::unprotectText(GetIniS("QzCommERP", "DBPassword", QString()));
    const short selIndex = common::iniNumber(GetIniS("QzCommERP", "StockSelIndex", QStringLiteral("0")));
    const short rzType = common::iniNumber(GetIniS("QzCommERP", "RZType", QStringLiteral("0")));

    // Whatever happens below, the list shows only sets of this server.
    clearList();
    const QString prefix = common::connectionPrefix(server, rzType, user, password);
    if (prefix.isEmpty())
        return;

    a.connectionString = prefix + QStringLiteral("master");
    const bool opened = openDB(1);
    a.connectionString = a.savedConnectionString;
    if (!opened)
        return;
    try {
        if (!conn().tableExists(QStringLiteral("tblTarnokInfo"))) {
            closeDB();
            return;
        }
        const db::Recordset rs = conn().query(
            QStringLiteral("SELECT * FROM tblTarnokInfo WHERE COALESCE(fInUse, 1) = 1 ORDER BY fDate"));
        vsf1->setRowCount(rs.count());
        for (int r = 0; r < rs.count(); ++r) {
            const QStringList cells{QString::number(r + 1),
                                    rs.text(r, "fNumber") + QLatin1Char('(') + rs.text(r, "fName") + QLatin1Char(')'),
                                    rs.text(r, "fDBName"), rs.text(r, "fVersion")};
            for (int c = 0; c < cells.size(); ++c)
                vsf1->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        if (rs.count() > 0)
            selectSet(selIndex >= 0 && selIndex < rs.count() ? selIndex : 0);
    } catch (const db::DbError& e) {
        clearList();
        ui::warn(this, a.msgTitle, e.text());
    }
    closeDB();
}

bool frmLogin1::acceptSet()
{
    auto& a = app();
    SetIniS("QzCommERP", "StockServer", txt0->text());
    const QString user = GetIniS("QzCommERP", "DBUserId", QStringLiteral("sa"));
    const QString password = common::unprotectText(GetIniS("QzCommERP", "DBPassword", QString()));
    const short rzType = common::iniNumber(GetIniS("QzCommERP", "RZType", QStringLiteral("0")));
    const QString prefix = common::connectionPrefix(txt0->text().trimmed(), rzType, user, password);

    const int row = selectedSet();
    if (setCount() == 0 || row < 0 || prefix.isEmpty()) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择账套!"));
        return false;
    }
    const QString dbName = vsf1->item(row, 2) ? vsf1->item(row, 2)->text() : QString();
    const QString version = vsf1->item(row, 3) ? vsf1->item(row, 3)->text() : QString();
    if (dbName.isEmpty()) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择账套!"));
        return false;
    }
    if (version != a.version) {
        ui::warn(this, a.msgTitle, QStringLiteral("版本不一致,请在账套管理中进行升级!"));
        return false;
    }
    a.connectionString = prefix + db::quoteValue(dbName);
    common::setUserValue("QzCommERP", "DBOperation", "DBConnectionString", common::protectText(a.connectionString));
    SetIniS("QzCommERP", "StockSelIndex", QString::number(row));
    a.savedConnectionString = a.connectionString;
    return true;
}

void frmLogin1::onOk()
{
    auto& a = app();
    const QString oldConnection = a.connectionString;
    const QString oldSaved = a.savedConnectionString;
    if (!acceptSet())
        return;
    hide();
    frmLogin user(this);
    user.exec();
    if (!a.loginOk) {
        // A cancelled or refused user window leaves the earlier login in place.
        a.connectionString = oldConnection;
        a.savedConnectionString = oldSaved;
    }
    accept();
}

void frmLogin1::onCancel()
{
    app().loginOk = false;
    reject();
}

void frmLogin1::openServerSettings()
{
    frmDBSetup setup(this);
    setup.txt0->setText(txt0->text());
    if (setup.exec() == QDialog::Accepted)
        txt0->setText(setup.txt0->text());
}

} // namespace qz::finance
