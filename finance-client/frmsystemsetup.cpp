/*
 * Builds the system parameter dialog, fills it from a single loadSystemSetup call and hands the
 * edited values to saveSystemSetup. The constructor creates the fields first and loads last, and
 * OK is enabled only when that load succeeded. Text fields are addressed by their index in txt, so
 * building, loading and saving must agree on the numbering. For the two profit accounts the field
 * shows the account number while the id that gets saved is kept in a member, and both have to
 * change together.
 */
#include "finance-client/frmsystemsetup.h"

#include "common/callerkeys.h"
#include "common/voucherentry.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "finance-client/frmperiod.h"
#include "finance-client/systemsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::finance {

namespace si = database::sysinfo;

namespace {

// Positions in txt. They must stay below the 17 fields the constructor creates, and they are not
// the setting codes of the same name in si.
enum Field {
    kOrgName = 0, kCurrencyNumber = 6, kCurrencyName = 7, kStartYear = 9, kStartPeriod = 10,
    kCurrentYear = 11, kCurrentPeriod = 12, kProfit = 13, kDistribution = 14, kQuantity = 15, kPrice = 16,
};

// Swallows every typed character of a field; Enter and the moving keys pass.
class DiscardTyping : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Printable keys carry text and are dropped; arrows and similar keys carry none and go
            // through. A "5" is swallowed, Left moves the cursor. Enter and Tab do carry text, so
            // they are let through by key code.
            if (!k->text().isEmpty() && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter &&
                k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
                return true;
            // Deleting, pasting and cutting change the field too, and some of their key
            // combinations may carry no text, so they are tested separately.
            if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->matches(QKeySequence::Paste) ||
                k->matches(QKeySequence::Cut))
                return true;
        }
        // Input method text and dropped text reach the field without a key press, so the test
        // above would miss them.
        if (e->type() == QEvent::InputMethod || e->type() == QEvent::Drop)
            return true;
        return QObject::eventFilter(o, e);
    }
};

} // namespace

frmSystemSetup::frmSystemSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统参数"));
    ui::fixedDialog(this);

    // Indices 0 to 16, with kPrice as the last one.
    txt.resize(17);
    for (int i = 0; i < txt.size(); ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
    }
    // Index 8 goes into no layout; left visible, it would lie over the dialog's corner. The tab
    // order below skips it as well.
    txt[8]->hide();
    for (int i = 0; i < 5; ++i)
        chk << nullptr;
    // The position of each caption is the chk index that getSystemInfo and saveSystemInfo use, so
    // reordering the captions would attach settings to the wrong boxes.
    const char* checks[] = {"新增凭证时取系统日期", "保存凭证后立即新增", "凭证断号自动填补", "手工修改凭证号", "凭证号按年"};
    for (int i = 0; i < 5; ++i)
        chk[i] = new QCheckBox(QString::fromUtf8(checks[i]), this);
    // Display only, but saveSystemInfo still reads this box, so the loaded state is passed on with
    // each save.
    chk[4]->setEnabled(false);

    SSTab1 = new QTabWidget(this);
    auto* info = new QWidget;
    auto* infoLayout = new QGridLayout(info);

    auto* company = new QGroupBox(QStringLiteral("公司信息"));
    auto* companyForm = new QFormLayout(company);
    const char* companyLabels[] = {"单位名称：", "地址：", "联系电话：", "联系人：", "邮政编码：", "电子邮件："};
    // companyLabels needs at least kCompanyFields entries, and the company fields must come first
    // in txt.
    for (int i = 0; i < kCompanyFields; ++i)
        companyForm->addRow(QString::fromUtf8(companyLabels[i]), txt[i]);

    auto* currency = new QGroupBox(QStringLiteral("记账本位币"));
    auto* currencyForm = new QFormLayout(currency);
    currencyForm->addRow(QStringLiteral("代码："), txt[kCurrencyNumber]);
    currencyForm->addRow(QStringLiteral("名称："), txt[kCurrencyName]);

    auto* start = new QGroupBox(QStringLiteral("初始参数"));
    auto* startForm = new QFormLayout(start);
    startForm->addRow(QStringLiteral("启用会计年度："), txt[kStartYear]);
    startForm->addRow(QStringLiteral("启用会计期间："), txt[kStartPeriod]);
    startForm->addRow(QStringLiteral("当前会计年度："), txt[kCurrentYear]);
    startForm->addRow(QStringLiteral("当前会计期间："), txt[kCurrentPeriod]);

    ImgSeek = new QToolButton(this);
    ImgSeek1 = new QToolButton(this);
    auto* others = new QWidget;
    auto* othersForm = new QFormLayout(others);
    auto accountRow = [&](const QString& label, QLineEdit* field, QToolButton* seek) {
        field->setReadOnly(true); // only the magnifier changes the account
        seek->setIcon(ui::magnifierIcon());
        // Keeps the magnifier out of the Tab chain, and clicking it leaves the focus where it was.
        seek->setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(seek);
        othersForm->addRow(label, row);
    };
    accountRow(QStringLiteral("本年利润科目："), txt[kProfit], ImgSeek);
    accountRow(QStringLiteral("利润分配科目："), txt[kDistribution], ImgSeek1);
    // The "0" here and the "2" for the unit price remain when the loaded settings hold no code for
    // them.
    txt[kQuantity]->setText(QStringLiteral("0"));
    // The field is the filter's parent, so the filter is destroyed along with it.
    txt[kQuantity]->installEventFilter(new DiscardTyping(txt[kQuantity]));
    // The context menu would offer paste, cut and delete, which do not pass through the filter as
    // key presses.
    txt[kQuantity]->setContextMenuPolicy(Qt::NoContextMenu);
    txt[kPrice]->setText(QStringLiteral("2"));
    othersForm->addRow(QStringLiteral("数量小数位："), txt[kQuantity]);
    othersForm->addRow(QStringLiteral("单价小数位："), txt[kPrice]);
    for (int i = 0; i < 5; ++i)
        othersForm->addRow(chk[i]);

    infoLayout->addWidget(company, 0, 0, 2, 1);
    infoLayout->addWidget(currency, 0, 1);
    infoLayout->addWidget(start, 1, 1);
    infoLayout->addWidget(others, 2, 0, 1, 2);
    SSTab1->addTab(info, QStringLiteral("系统信息"));

    auto* periods = new QWidget;
    auto* periodsLayout = new QVBoxLayout(periods);
    auto* periodGroup = new QGroupBox(QStringLiteral("会计期间"));
    auto* periodRow = new QHBoxLayout(periodGroup);
    tvPeriod = new QTreeWidget;
    tvPeriod->setHeaderHidden(true);
    tvPeriod->setFixedWidth(150);
    gridPeriod = new QTableWidget(0, 2);
    gridPeriod->setHorizontalHeaderLabels({QStringLiteral("会计期间"), QStringLiteral("开始日期")});
    gridPeriod->verticalHeader()->hide();
    // The grid only displays; dates are edited in the period editor behind cmdSetPeriod.
    gridPeriod->setEditTriggers(QAbstractItemView::NoEditTriggers);
    periodRow->addWidget(tvPeriod);
    periodRow->addWidget(gridPeriod);
    cmdSetPeriod = new QPushButton(QStringLiteral("财务期间(&P)"));
    periodsLayout->addWidget(periodGroup);
    periodsLayout->addLayout(ui::buttonRow({cmdSetPeriod}));
    SSTab1->addTab(periods, QStringLiteral("会计期间"));

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"));
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"));
    // In a dialog, Qt lets Enter press an auto-default button. Turning that off on all three
    // leaves Enter free to move between the fields.
    cmdXPOK->setAutoDefault(false);
    cmdXPClose->setAutoDefault(false);
    cmdSetPeriod->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));

    // Fields in reading order; Enter moves along it as Tab does.
    QVector<QWidget*> order;
    for (int i = 0; i < txt.size(); ++i)
        if (i != 8)
            order << txt[i];
    // Stops before chk[4], which is disabled and cannot take the focus.
    for (int i = 0; i < 4; ++i)
        order << chk[i];
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    for (int i = 0; i < txt.size(); ++i)
        ui::enterMovesNext(txt[i]);

    connect(ImgSeek, &QToolButton::clicked, this, [this] { chooseAccount(kProfit); });
    connect(ImgSeek1, &QToolButton::clicked, this, [this] { chooseAccount(kDistribution); });
    connect(cmdSetPeriod, &QPushButton::clicked, this, &frmSystemSetup::openPeriods);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmSystemSetup::ok);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    // Must come before getSystemInfo, which passes this shared value on to choose the calendar it
    // loads.
    gPeriodType = 1;
    currencyFound_ = false;
    // After a failed load OK stays disabled, so fields that were not filled cannot be saved over
    // the stored values.
    cmdXPOK->setEnabled(getSystemInfo());
}

// The widgets are filled from d whether or not the load succeeded; the result is just passed back
// for the caller to act on.
bool frmSystemSetup::getSystemInfo()
{
    SystemSetupData d;
    const bool loaded = loadSystemSetup(this, gPeriodType, d);

    tvPeriod->clear();
    auto* root = new QTreeWidgetItem(tvPeriod, {QStringLiteral("会计期间")});
    root->setData(0, Qt::UserRole, QStringLiteral("D0"));
    for (int y : d.years) {
        auto* node = new QTreeWidgetItem(root, {QString::number(y)});
        node->setData(0, Qt::UserRole, QStringLiteral("D%1").arg(y));
    }
    root->setExpanded(true);
    if (d.years.size() >= 2)
        tvPeriod->setCurrentItem(root);
    gridPeriod->setRowCount(d.periods.size());
    for (int r = 0; r < d.periods.size(); ++r) {
        gridPeriod->setItem(r, 0, new QTableWidgetItem(QString::number(d.periods[r].period)));
        gridPeriod->setItem(r, 1, new QTableWidgetItem(d.periods[r].start.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    // Bounded on both sides: a short list leaves the remaining fields as they are, a longer one
    // cannot spill into the currency fields.
    for (int i = 0; i < d.company.size() && i < kCompanyFields; ++i)
        txt[i]->setText(d.company[i]);
    // A stored base currency is locked here, and currencyFound_ lets saveSystemInfo skip its
    // check. Without one, both fields stay open and must be filled in.
    if (d.currencyFound) {
        txt[kCurrencyNumber]->setText(d.currencyNumber);
        txt[kCurrencyName]->setText(d.currencyName);
        txt[kCurrencyNumber]->setReadOnly(true);
        txt[kCurrencyName]->setReadOnly(true);
        currencyFound_ = true;
    }

    const std::pair<int, int> checks[] = {{si::kNewVoucherToday, 0}, {si::kSaveNew, 1}, {si::kRefillVoucherNumbers, 2},
                                          {si::kManualVoucherNumber, 3}, {si::kVoucherNumberPerYear, 4}};
    // A setting that was not loaded leaves its box as it is; a loaded one ticks the box for any
    // number but 0.
    for (const auto& [code, box] : checks)
        if (d.codes.contains(code))
            chk[box]->setChecked(database::settingNumber(d.codes.value(code)) != 0);
    // Each pair runs from the setting code to the txt index. The names look alike, but only the
    // second one may be used on txt.
    const std::pair<int, int> texts[] = {{si::kStartYear, kStartYear},     {si::kStartPeriod, kStartPeriod},
                                         {si::kCurrentYear, kCurrentYear}, {si::kCurrentPeriod, kCurrentPeriod},
                                         {si::kQuantityDecimals, kQuantity}, {si::kPriceDecimals, kPrice}};
    for (const auto& [code, field] : texts)
        if (d.codes.contains(code))
            txt[field]->setText(d.codes.value(code));

    txt[kProfit]->setText(d.profit.number);
    profitId_ = d.profit.itemId;
    txt[kDistribution]->setText(d.distribution.number);
    distributionId_ = d.distribution.itemId;
    return loaded;
}

// Takes kProfit or kDistribution; any value other than kProfit stores the id as the distribution
// account.
void frmSystemSetup::chooseAccount(int field)
{
    auto& a = app();
    auto picker = entry::create<entry::voucher::clsBasicInfo>(a.msgTitle, this);
    if (!picker)
        return;
    const entry::LoginValues login = loginValues();
    picker->init(login.connectionString, login.title, login.userId, login.appPath);
    picker->kmFun(QString::fromUtf8(callerkeys::kVoucher1), QString::fromUtf8(callerkeys::kVoucher2), QString(), 1);
    // No number means no account was chosen, so the old number and id both stay.
    if (picker->FNumber().isEmpty())
        return;
    // Change the number and the id together: the user sees the first, while saving sends the
    // second.
    txt[field]->setText(picker->FNumber());
    (field == kProfit ? profitId_ : distributionId_) = picker->fItemId();
}

// Stops at the first field that fails, warns and moves the focus there, so nothing is handed to
// saveSystemSetup until every check has passed.
bool frmSystemSetup::saveSystemInfo()
{
    const QString& title = app().msgTitle;
    if (!currencyFound_) {
        // Trimmed, so a field holding only spaces counts as empty.
        if (txt[kCurrencyNumber]->text().trimmed().isEmpty()) {
            ui::warn(this, title, QStringLiteral("请输入记账本位币代码！"));
            txt[kCurrencyNumber]->setFocus();
            return false;
        }
        if (txt[kCurrencyName]->text().trimmed().isEmpty()) {
            ui::warn(this, title, QStringLiteral("请输入记账本位币名称"));
            txt[kCurrencyName]->setFocus();
            return false;
        }
    }
    // The unit price decimals can be typed and need a check; the quantity field discards typing.
    if (!validPriceDecimals(txt[kPrice]->text())) {
        ui::warn(this, title, QStringLiteral("单价小数位应在0-6之间"));
        txt[kPrice]->setFocus();
        return false;
    }
    SystemSetupSave v;
    // Collected in the same order in which getSystemInfo spreads d.company over the fields.
    for (int i = 0; i < kCompanyFields; ++i)
        v.company << txt[i]->text();
    v.perYear = chk[4]->isChecked();
    v.newVoucherToday = chk[0]->isChecked();
    v.saveNew = chk[1]->isChecked();
    v.refillNumbers = chk[2]->isChecked();
    v.manualNumber = chk[3]->isChecked();
    v.quantityDecimals = txt[kQuantity]->text();
    v.priceDecimals = txt[kPrice]->text();
    v.profitId = profitId_;
    v.distributionId = distributionId_;
    return saveSystemSetup(this, v);
}

// Closes the dialog only after a successful save; otherwise it stays open with the entries intact.
void frmSystemSetup::ok()
{
    if (saveSystemInfo())
        accept();
}

void frmSystemSetup::openPeriods()
{
    // The editor reads this global while it is being constructed and again on each load and save,
    // so it must be set before the next line.
    gPeriodType = 1;
    frmPeriod editor(this);
    editor.exec();
}

void openSystemSetup(QWidget* parent)
{
    frmSystemSetup w(parent);
    // The result of exec is not needed, because ok has already saved before it accepts.
    w.exec();
}

} // namespace qz::finance
