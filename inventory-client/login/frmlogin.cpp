/*
 * Runs the login dialog: it lists the account sets of a database server, checks the chosen set and
 * the typed user, and hands an accepted login to the application. The server's name sits in a
 * hidden edit box whose changes relist the sets. Confirming points the application's shared
 * connection string at the chosen set before the user is checked, and a refusal or a cancelled
 * dialog puts the earlier string back. The entries are kept in the settings file for the next
 * start.
 */
#include "inventory-client/login/frmlogin.h"

#include "common/inifile.h"
#include "common/serversettings.h"
#include "common/ui/frmdbsetup.h"
#include "common/usersettings.h"
#include "database/schema.h"
#include "inventory-client/login/login.h"
#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::inventory {

using common::GetIniS;
using common::SetIniS;

namespace {

const QString section()
{
    return QString::fromLatin1(kSettings);
}

// The columns of the account-set box.
enum SetColumn { kShown = 0, kDbName = 1, kVersion = 2 };

} // namespace

frmLogin::frmLogin(const LoginContext& fresh, QWidget* parent) : QDialog(parent), fresh_(fresh)
{
    setWindowTitle(QStringLiteral("系统登陆"));
    ui::fixedDialog(this);

    auto* heading = new QLabel(QStringLiteral("进销存管理系统"), this);
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);

    PC = new QComboBox(this);
    // The columns follow SetColumn, and only kShown is displayed. loadStockList() casts the box's
    // model back to this type, so another kind of model must not be installed here.
    auto* model = new QStandardItemModel(0, 3, PC);
    PC->setModel(model);
    PC->setModelColumn(kShown);
    PC->setMinimumWidth(220);
    ImgSeek = new QToolButton(this);
    ImgSeek->setIcon(ui::magnifierIcon());
    ImgSeek->setAutoRaise(true);
    ImgSeek->setToolTip(QStringLiteral("服务器参数设置"));
    ImgSeek->setCursor(Qt::PointingHandCursor);
    txt0 = new QLineEdit(this);
    // The server is changed through the settings dialog, not typed here; the box serves as storage
    // and as the source of the change signal.
    txt0->hide();
    txt1 = new QLineEdit(this);
    txt2 = new QLineEdit(this);
    txt2->setEchoMode(QLineEdit::Password);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    cmdXPOK->setDefault(true);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("账  套："), this), 0, 0);
    form->addWidget(PC, 0, 1);
    form->addWidget(ImgSeek, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("用户名："), this), 1, 0);
    form->addWidget(txt1, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("密  码："), this), 2, 0);
    form->addWidget(txt2, 2, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(heading);
    top->addLayout(form);
    top->addWidget(txt0);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::enterMovesNext(PC);
    ui::enterMovesNext(txt1);
    ui::enterMovesNext(txt2);

    connect(ImgSeek, &QToolButton::clicked, this, &frmLogin::openServerSettings);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    // While loaded_ is false the constructor can fill the box without starting a listing; it then
    // lists once itself, and not at all when no server is saved.
    connect(txt0, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (loaded_)
            loadStockList(t.trimmed());
    });

    // Load: a change of the server box reloads the list only from now on.
    txt0->setText(GetIniS(section(), QStringLiteral("StockServer"), QString()));
    txt1->setText(GetIniS(section(), QStringLiteral("LoginUserName"), QStringLiteral("admin")));
    if (!txt0->text().trimmed().isEmpty())
        loadStockList(txt0->text().trimmed());
    loaded_ = true;
}

frmLogin::~frmLogin() = default;

int frmLogin::setCount() const
{
    return PC->count();
}

int frmLogin::selectedSet() const
{
    return PC->currentIndex();
}

void frmLogin::selectSet(int index)
{
    // An index out of range clears the selection: with three sets, 3 becomes -1, which confirm()
    // refuses.
    PC->setCurrentIndex(index >= 0 && index < PC->count() ? index : -1);
}

QString frmLogin::setText(int index) const
{
    return PC->model()->index(index, kShown).data().toString();
}

// A row of -1 gives an invalid model index and so an empty string, as in the two neighbouring
// getters.
QString frmLogin::setDbName(int index) const
{
    return PC->model()->index(index, kDbName).data().toString();
}

QString frmLogin::setVersion(int index) const
{
    return PC->model()->index(index, kVersion).data().toString();
}

void frmLogin::loadStockList(const QString& server)
{
    const common::ListingSettings settings = common::readListingSettings(section());

    // Whatever happens below, the box shows only sets of this server.
    auto* model = static_cast<QStandardItemModel*>(PC->model());
    // Clearing comes before the early returns below, so a failed listing leaves the box empty and
    // confirm() then asks for a set.
    model->removeRows(0, model->rowCount());
    const QString master = masterConnectionString(server, settings.rzType, settings.user, settings.password);
    if (master.isEmpty())
        return;
    QVector<common::AccountSetLine> lines;
    if (!listAccountSets(this, master, &lines))
        return;
    for (const common::AccountSetLine& l : lines) {
        QList<QStandardItem*> row;
        // Number 01 and name ABC show as "01(ABC)". The cells must be added in the order of
        // SetColumn; the model takes ownership of them.
        row << new QStandardItem(l.number + QLatin1Char('(') + l.name + QLatin1Char(')'))
            << new QStandardItem(l.dbName) << new QStandardItem(l.version);
        model->appendRow(row);
    }
    // The remembered position is used only if it still fits: with three sets, 2 is kept, while 5
    // or -1 falls back to the first.
    if (!lines.isEmpty())
        selectSet(settings.selIndex >= 0 && settings.selIndex < lines.size() ? settings.selIndex : 0);
}

bool frmLogin::confirm()
{
    auto& a = app();
    // Cleared first, so that each early return below leaves the login marked as not passed.
    a.gLoginPassed = false;
    // Server and user name are saved before any check and so survive a refused attempt. The server
    // is stored as it stands and trimmed wherever it is used.
    SetIniS(section(), QStringLiteral("StockServer"), txt0->text());
    SetIniS(section(), QStringLiteral("LoginUserName"), txt1->text());
    // These are the database server's credentials from the settings, not the user name and
    // password typed in the dialog.
    const QString user = GetIniS(section(), QStringLiteral("DBUserId"), QStringLiteral("sa"));
    const QString password = common::unprotectText(GetIniS(section(), QStringLiteral("DBPassword"), QString()));

    const int row = selectedSet();
    if (row < 0 || row >= setCount() || setDbName(row).isEmpty()) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择账套!"));
        return false;
    }
    // Every set the manager makes carries its version; a set of any other
    // version (blanks and letter case count) is not opened.
    if (setVersion(row) != QString::fromLatin1(database::kAccountSetVersion)) {
        ui::warn(this, a.msgTitle, QStringLiteral("版本不一致,请在账套管理中进行升级!"));
        return false;
    }
    a.DBConnectionString = setConnectionString(txt0->text().trimmed(), user, password, setDbName(row));
    // Saved once the set itself is acceptable, even if the user is refused afterwards.
    SetIniS(section(), QStringLiteral("StockSelIndex"), QString::number(row));

    // Blanks around both entries are dropped, so " pw " is checked as "pw".
    const bool passed = checkLogin(txt1->text().trimmed(), txt2->text().trimmed());
    a.gLoginPassed = passed;
    if (!passed)
        a.DBConnectionString = a.gStockConnectionString; // the running program's set again
    return passed;
}

bool frmLogin::checkLogin(const QString& userName, const QString& password)
{
    LoginContext built;
    // The qualifier is needed because this method hides the free function of the same name. The
    // result is built in a local context and handed on only when accepted, so a refusal never
    // reaches takeLogin().
    switch (inventory::checkLogin(this, userName, password, fresh_, &built)) {
    case LoginCheck::Accepted:
        takeLogin(built);
        return true;
    case LoginCheck::NoSuchUser:
        txt1->setFocus();
        return false;
    case LoginCheck::WrongPassword:
        txt2->setFocus();
        return false;
    // Neither entry is singled out as wrong here, so the focus stays where it is.
    case LoginCheck::NotEnabled:
    case LoginCheck::Failed:
        return false;
    }
    return false;
}

// Setting an edit box to the text it already holds emits no textChanged, which is why an unchanged
// server needs the direct call below; a changed one relists through the signal, and calling both
// would list twice.
void frmLogin::openServerSettings()
{
    common::frmDBSetup setup(section(), this);
    setup.txt0->setText(txt0->text());
    if (setup.exec() != QDialog::Accepted)
        return;
    // The server box takes the server, which relists the sets; the same
    // server is listed again too, since its login may have changed.
    if (setup.txt0->text() == txt0->text())
        loadStockList(txt0->text().trimmed());
    else
        txt0->setText(setup.txt0->text());
}

// QDialog routes accept(), reject(), Escape and the close button through here, so each way of
// leaving without acceptance restores the connection string.
void frmLogin::done(int result)
{
    if (result != QDialog::Accepted) {
        // Closed without a successful login: the program stays on the set of
        // its last one.
        auto& a = app();
        a.gLoginPassed = false;
        a.DBConnectionString = a.gStockConnectionString;
    }
    QDialog::done(result);
}

} // namespace qz::inventory
