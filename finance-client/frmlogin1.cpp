/*
 * Lets the user choose a server and one of its account sets, then hands over to the user window. A
 * change of the server text reloads the list through loadStockList. OK runs acceptSet, which
 * checks the choice and puts the connection string into app(), and then frmLogin. If that login
 * does not succeed, onOk puts the earlier strings back. Account sets are counted from 0, while
 * grid rows also count the heading, so fixedRows() converts between the two.
 */
#include "finance-client/frmlogin1.h"

#include "common/inifile.h"
#include "common/serversettings.h"
#include "common/ui/frmdbsetup.h"
#include "common/usersettings.h"
#include "finance-client/app.h"
#include "finance-client/frmlogin.h"
#include "finance-client/login.h"
#include "platform/db/connectioninfo.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::finance {

using common::GetIniS;
using common::SetIniS;

frmLogin1::frmLogin1(QWidget* parent) : QDialog(parent)
{
    const LoginFrame frame = buildLoginFrame(this, QStringLiteral("系统登陆"), QStringLiteral("账套信息"));
    QWidget* page = frame.page;
    cmdXPOK = frame.ok;
    cmdXPClose = frame.cancel;

    txt0 = new QLineEdit(page);
    ImgSeek = new QToolButton(page);
    ImgSeek->setIcon(ui::magnifierIcon());
    ImgSeek->setAutoRaise(true);
    ImgSeek->setToolTip(QStringLiteral("服务器参数设置"));
    ImgSeek->setCursor(Qt::PointingHandCursor);
    vsf1 = new ui::ListGrid(page);
    vsf1->setCols(4);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const char* const headers[] = {"序号", "账套", "数据库", "版本"};
    for (int c = 0; c < 4; ++c)
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
    vsf1->setColWidth(0, 990);
    vsf1->setColWidth(1, 3195);
    // The hidden columns carry the database name and the version, which acceptSet reads from the
    // chosen row.
    vsf1->setColHidden(2, true);
    vsf1->setColHidden(3, true);

    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(new QLabel(QStringLiteral("登陆服务器："), page));
    serverRow->addWidget(txt0, 1);
    serverRow->addWidget(ImgSeek);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(serverRow);
    pageLayout->addWidget(vsf1);

    resize(420, 320);
    ui::enterMovesNext(txt0);

    connect(ImgSeek, &QToolButton::clicked, this, &frmLogin1::openServerSettings);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmLogin1::onOk);
    connect(cmdXPClose, &QPushButton::clicked, this, &frmLogin1::onCancel);
    connect(vsf1, &ui::ListGrid::doubleClicked, this, &frmLogin1::onOk);
    connect(txt0, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (loadGuard_)
            loadStockList(t.trimmed());
    });

    // Load.
    const QString defaultServer = getLocalComputerName();
    // Setting the text fires textChanged, which would load the list at once. The guard holds that
    // back so that the explicit call below loads it just once, also when the text does not change
    // and no signal comes.
    loadGuard_ = false;
    txt0->setText(GetIniS("QzCommERP", "StockServer", defaultServer));
    loadGuard_ = true;
    if (!txt0->text().trimmed().isEmpty())
        loadStockList(txt0->text().trimmed());
}

void frmLogin1::clearList()
{
    vsf1->setRows(vsf1->fixedRows());
}

int frmLogin1::setCount() const
{
    return vsf1->rows() - vsf1->fixedRows();
}

// Gives the first selected set counted from 0, or -1 without a selection: with one heading row,
// grid row 3 is set 2.
int frmLogin1::selectedSet() const
{
    const QVector<int> rows = vsf1->selectedRows();
    return rows.isEmpty() ? -1 : rows.first() - vsf1->fixedRows();
}

void frmLogin1::selectSet(int index)
{
    // An index outside the list removes the selection, and selectedSet then answers -1.
    if (index < 0 || index >= setCount()) {
        vsf1->view()->clearSelection();
        return;
    }
    const int row = index + vsf1->fixedRows();
    vsf1->setRow(row);
    vsf1->setTopRow(row);
}

void frmLogin1::loadStockList(const QString& server)
{
    const common::ListingSettings settings = common::readListingSettings(QStringLiteral("QzCommERP"));

    // Whatever happens below, the list shows only sets of this server.
    clearList();
    const QString prefix = common::connectionPrefix(server, settings.rzType, settings.user, settings.password);
    // Without a usable prefix there is nothing to connect to, and the list stays empty.
    if (prefix.isEmpty())
        return;
    QVector<AccountSetLine> lines;
    // No account set is chosen yet at this point, so the query goes to the server's master
    // database.
    if (!listAccountSets(this, prefix + QStringLiteral("master"), &lines))
        return;
    const int first = vsf1->fixedRows();
    vsf1->setRows(first + int(lines.size()));
    for (int n = 0; n < lines.size(); ++n) {
        const AccountSetLine& l = lines[n];
        // The visible name joins number and name: number 3 and name Main give "3(Main)".
        const QString cells[] = {QString::number(n + 1), l.number + QLatin1Char('(') + l.name + QLatin1Char(')'),
                                 l.dbName, l.version};
        for (int c = 0; c < 4; ++c)
            vsf1->setText(first + n, c, cells[c]);
    }
    if (!lines.isEmpty())
        selectSet(settings.selIndex >= 0 && settings.selIndex < lines.size() ? settings.selIndex : 0);
}

// Checks the chosen set and makes it the current connection. The connection strings change only
// after all checks have passed, while the server name is stored first and so is kept even when the
// choice is refused.
bool frmLogin1::acceptSet()
{
    auto& a = app();
    SetIniS("QzCommERP", "StockServer", txt0->text());
    // The settings are read again here, so the connection string is built from the values in force
    // when OK is pressed.
    const QString user = GetIniS("QzCommERP", "DBUserId", QStringLiteral("sa"));
    const QString password = common::unprotectText(GetIniS("QzCommERP", "DBPassword", QString()));
    const short rzType = common::iniNumber(GetIniS("QzCommERP", "RZType", QStringLiteral("0")));
    const QString prefix = common::connectionPrefix(txt0->text().trimmed(), rzType, user, password);

    const int row = selectedSet();
    if (setCount() == 0 || row < 0 || prefix.isEmpty()) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择账套!"));
        return false;
    }
    const int gridRow = row + vsf1->fixedRows();
    const QString dbName = vsf1->text(gridRow, 2);
    const QString version = vsf1->text(gridRow, 3);
    if (dbName.isEmpty()) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择账套!"));
        return false;
    }
    // The versions are compared as text and must match exactly; "1.1" and "1.10" count as
    // different.
    if (version != a.version) {
        ui::warn(this, a.msgTitle, QStringLiteral("版本不一致,请在账套管理中进行升级!"));
        return false;
    }
    // The database name is quoted because a character such as a semicolon would otherwise end the
    // value inside the connection string.
    a.connectionString = prefix + db::quoteValue(dbName);
    common::setUserValue("QzCommERP", "DBOperation", "DBConnectionString", common::protectText(a.connectionString));
    SetIniS("QzCommERP", "StockSelIndex", QString::number(row));
    a.savedConnectionString = a.connectionString;
    return true;
}

void frmLogin1::onOk()
{
    auto& a = app();
    // All three values are taken before acceptSet, because it overwrites them.
    const QString oldConnection = a.connectionString;
    const QString oldSaved = a.savedConnectionString;
    const QString oldStored = common::userValue("QzCommERP", "DBOperation", "DBConnectionString");
    if (!acceptSet())
        return;
    hide();
    frmLogin user(this);
    user.exec();
    if (!a.loginOk) {
        // A cancelled or refused user window leaves the earlier login in
        // place: its strings, and during a change of operator also the
        // per-user copy of its connection string.
        a.connectionString = oldConnection;
        a.savedConnectionString = oldSaved;
        if (a.startupMode == 2)
            common::setUserValue("QzCommERP", "DBOperation", "DBConnectionString", oldStored);
    }
    // The window closes as accepted even when the user login failed, so a caller has to look at
    // loginOk and not at the dialog result.
    accept();
}

void frmLogin1::onCancel()
{
    app().loginOk = false;
    reject();
}

void frmLogin1::openServerSettings()
{
    common::frmDBSetup setup(QStringLiteral("QzCommERP"), this);
    setup.txt0->setText(txt0->text());
    if (setup.exec() == QDialog::Accepted)
        txt0->setText(setup.txt0->text());
}

} // namespace qz::finance
