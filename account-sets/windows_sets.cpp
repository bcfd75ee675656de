/*
 * Builds the windows that create, restore and enable an account set, together with the table of
 * custom accounting periods. Each command gathers the typed values, has them checked by a routine
 * outside the window, and on refusal moves the focus to the field that routine names. Creating and
 * restoring run under a BusyRun guard and report progress to the list's status bar; the list is
 * reloaded after a creation and whenever the restore window closes. Enabling collects its values
 * in an EnableInput, including the dates of the period table, which the enabling window creates on
 * first use and keeps until it is destroyed.
 */
#include "account-sets/windows.h"

#include "platform/db/backend.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::accountsets {

namespace {

// With auto-default off, Enter in a field does not click the button, as it otherwise could in a Qt
// dialog.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// The folder field of the new-account-set and restore windows: where the
// server keeps its databases, shown read-only (the server chooses the place).
QLineEdit* folderRow(QFormLayout* form, QWidget* parent)
{
    // The field is for display: the commands pass databaseFolder() to the routines and do not read
    // this text back.
    auto* edit = new QLineEdit(databaseFolderText(), parent);
    edit->setReadOnly(true);
    // Puts the view at the start of the text, so a path too long for the field shows its
    // beginning.
    edit->setCursorPosition(0);
    form->addRow(QStringLiteral("数据库文件存放的目录"), edit);
    return edit;
}

QProgressBar* busyBar(QWidget* parent)
{
    auto* p = new QProgressBar(parent);
    // Equal minimum and maximum make Qt draw a moving busy indicator instead of a percentage. The
    // bar stays hidden until a BusyRun shows it.
    p->setRange(0, 0);
    p->setTextVisible(false);
    p->setVisible(false);
    return p;
}

// Shows the busy bar and the status text and blocks the window's commands for
// the duration of a run.
class BusyRun {
public:
    // Keeps plain pointers, so the dialog and the bar must outlive the guard. A local object
    // inside one of the dialog's methods meets this.
    BusyRun(QDialog* dlg, QProgressBar* bar)
        : dlg_(dlg), bar_(bar)
    {
        bar_->setVisible(true);
        dlg_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the bar and the disabled state be painted before the long call blocks the event
        // loop. It must follow setEnabled(false), so that clicks already queued reach a disabled
        // dialog and start nothing.
        QApplication::processEvents();
    }
    // Undoes the constructor on every way out of the scope, early returns included. The override
    // cursor is a stack in Qt, so each set needs exactly this one restore.
    ~BusyRun()
    {
        QApplication::restoreOverrideCursor();
        dlg_->setEnabled(true);
        bar_->setVisible(false);
    }
private:
    QDialog* dlg_;
    QProgressBar* bar_;
};

// The returned function holds the raw list pointer and may be called only while the list exists. A
// window made without a list gets a function that drops the texts.
StatusFn listStatus(FrmStockManage* list)
{
    return [list](const QString& s) {
        if (list)
            list->setStatusText(s);
    };
}

} // namespace

// ---- FrmNewStock ----

FrmNewStock::FrmNewStock(FrmStockManage* list, QWidget* parent)
    : QDialog(parent), list_(list)
{
    setWindowTitle(QStringLiteral("新建账套"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("新建账套"), this);
    auto* form = new QFormLayout(frame);
    Dir1 = folderRow(form, this);
    const char* labels[] = {"账套代码:", "账套名称", "数据库名称:"};
    // Matched to labels and txt by index: 29 characters for the code, 99 for the name and 30 for
    // the database name.
    const int limits[] = {29, 99, 30};
    for (int i = 0; i < 3; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setMaxLength(limits[i]);
        form->addRow(QString::fromUtf8(labels[i]), txt[i]);
    }
    // Only a proposal; the user can overwrite it, and cmdNew_Click reads whatever the field holds
    // then.
    txt[2]->setText(proposedDatabaseName());
    v->addWidget(frame);
    progress = busyBar(this);
    v->addWidget(progress);
    cmdNew = button(QStringLiteral("新建(&N)"), this);
    cmdXPClose = button(QStringLiteral("关闭(&C)"), this);
    v->addLayout(ui::buttonRow({cmdNew, cmdXPClose}));
    ui::enterMovesNextInside(this);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmNewStock::cmdNew_Click()
{
    InputField focus = InputField::None;
    bool ok;
    {
        // The inner block ends the guard before the message and the focus changes below. While the
        // dialog is disabled, setFocus on its fields would have no effect.
        BusyRun busy(this, progress);
        ok = checkNewStockInput(this, txt[0]->text(), txt[1]->text(), txt[2]->text(), databaseFolder(), &focus,
                                listStatus(list_));
    }
    if (ok) {
        ui::info(this, state().gTitle, QStringLiteral("账套新建成功！"));
        // The window stays open after a success, so the list is refreshed here and not on closing.
        // The reload makes the last set in the list current.
        if (list_)
            list_->getStockInfo();
        return true;
    }
    // InputField::None matches no branch, so a failure not tied to a field leaves the focus alone.
    if (focus == InputField::Code)
        txt[0]->setFocus();
    else if (focus == InputField::Name)
        txt[1]->setFocus();
    else if (focus == InputField::DbName)
        txt[2]->setFocus();
    return false;
}

// ---- FrmDBRestore ----

FrmDBRestore::FrmDBRestore(FrmStockManage* list, QWidget* parent)
    : QDialog(parent), list_(list)
{
    setWindowTitle(QStringLiteral("账套恢复"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("账套恢复"), this);
    auto* form = new QFormLayout(frame);
    Dir1 = folderRow(form, this);
    txt[0] = new QLineEdit(this);
    // The same limits for code and name as in the new-account-set window. There is no database
    // name field here, and restoreStock receives none.
    txt[0]->setMaxLength(29);
    txt[1] = new QLineEdit(this);
    txt[1]->setMaxLength(99);
    form->addRow(QStringLiteral("账套代码:"), txt[0]);
    form->addRow(QStringLiteral("账套名称"), txt[1]);
    v->addWidget(frame);
    progress = busyBar(this);
    v->addWidget(progress);
    cmdRestore = button(QStringLiteral("恢复(&R)"), this);
    cmdXPClose = button(QStringLiteral("关闭(&C)"), this);
    v->addLayout(ui::buttonRow({cmdRestore, cmdXPClose}));
    ui::enterMovesNextInside(this);
    connect(cmdRestore, &QPushButton::clicked, this, &FrmDBRestore::cmdRestore_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmDBRestore::cmdRestore_Click()
{
    InputField focus = InputField::None;
    // Checked before the file dialog, so the user is not asked for a file while the entries are
    // still unacceptable. Any field other than Code sends the focus to the name.
    if (!checkRestoreInput(this, txt[0]->text(), txt[1]->text(), &focus)) {
        (focus == InputField::Code ? txt[0] : txt[1])->setFocus();
        return;
    }
    const QString file = ui::askOpenFile(this, QString(), QStringLiteral("Qz财务备份文件(*.qz)|*.qz"), QString());
    if (file.isEmpty())
        return;
    restoreFrom(file);
}

bool FrmDBRestore::restoreFrom(const QString& file)
{
    InputField focus = InputField::None;
    // Checks again because restoreFrom can be called directly with a file, without
    // cmdRestore_Click before it. On this path a refusal returns false and moves no focus.
    if (!checkRestoreInput(this, txt[0]->text(), txt[1]->text(), &focus))
        return false;
    // Created after the check, so refused input never blocks the window. The guard lives until
    // restoreStock has returned, then enables the dialog again; the window stays open either way.
    BusyRun busy(this, progress);
    return restoreStock(this, txt[0]->text(), txt[1]->text(), file, databaseFolder(), listStatus(list_));
}

// accept() and reject() both end here, so the list is reloaded however the window is closed.
// restoreFrom does not refresh it, which makes this the place where a restored set appears.
void FrmDBRestore::done(int r)
{
    QDialog::done(r);
    if (list_)
        list_->getStockInfo();
}

// ---- FrmPeriod ----

FrmPeriod::FrmPeriod(int year, QWidget* parent)
    : QDialog(parent), year_(year)
{
    setWindowTitle(QStringLiteral("设置财务会计期间"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("会计期间数："), this));
    opt12 = new QRadioButton(QStringLiteral("12"), this);
    opt13 = new QRadioButton(QStringLiteral("13"), this);
    opt12->setChecked(true);
    top->addWidget(opt12);
    top->addWidget(opt13);
    top->addStretch();
    v->addLayout(top);
    grid = new QTableWidget(0, 2, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("会计期间"), QStringLiteral("开始日期")});
    grid->verticalHeader()->setVisible(false);
    v->addWidget(grid);
    cmdXPClose = button(QStringLiteral("关闭(&C)"), this);
    v->addLayout(ui::buttonRow({cmdXPClose}));
    // opt12 was checked before its signal was connected, so the first fill has to be called
    // directly.
    setPeriods(12);
    // Switching fires toggled on both buttons, once for off and once for on. Reacting to on alone
    // runs setPeriods once per switch.
    connect(opt12, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setPeriods(12);
    });
    connect(opt13, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setPeriods(13);
    });
    // Hiding ends exec() but leaves the object and its dates alive, so FrmStartStock can still
    // read them through starts().
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::hide);
}

void FrmPeriod::setPeriods(int n)
{
    // Rows the user already has keep their dates.
    const QVector<QDate> defaults = defaultCustomStarts(year_, n);
    // The count must be read before setRowCount, which deletes the items of rows it cuts off and
    // adds empty rows without items.
    const int old = grid->rowCount();
    grid->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        grid->setItem(r, 0, number);
        // Going from 0 to 12 rows fills them all. From 12 to 13, only row index 12 gets a default
        // and the typed dates stay. Going back to 12 drops that row, so a date typed there is lost
        // and a later 13 starts from the default again. The table owns the items passed to
        // setItem.
        if (r >= old || r == 12)
            grid->setItem(r, 1, new QTableWidgetItem(defaults[r].toString(QStringLiteral("yyyy-MM-dd"))));
    }
}

QVector<QDate> FrmPeriod::starts() const
{
    QVector<QDate> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* item = grid->item(r, 1);
        // Gives one entry per row, even for bad text, so entry i always belongs to period i + 1.
        // "2024-02-30" becomes an invalid QDate in its place and does not shift the later ones.
        out.append(item ? QDate::fromString(item->text().trimmed(), QStringLiteral("yyyy-MM-dd")) : QDate());
    }
    return out;
}

// ---- FrmStartStock ----

FrmStartStock::FrmStartStock(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("账套属性"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("账套属性"));
    auto* pv = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    for (auto*& t : txt)
        t = new QLineEdit(page);
    form->addRow(QStringLiteral("账套名称："), txt[2]);
    pv->addLayout(form);

    auto* currency = new QGroupBox(QStringLiteral("记账本位币"), page);
    auto* cf = new QFormLayout(currency);
    cf->addRow(QStringLiteral("代码："), txt[3]);
    cf->addRow(QStringLiteral("名称："), txt[4]);
    pv->addWidget(currency);

    auto* periods = new QGroupBox(QStringLiteral("会计期间"), page);
    auto* ph = new QHBoxLayout(periods);
    // Radio buttons exclude each other within one parent. Each pair has its own group box, so
    // choosing the calendar does not affect the voucher numbering.
    opt[0] = new QRadioButton(QStringLiteral("自然月"), periods);
    opt[1] = new QRadioButton(QStringLiteral("自定义"), periods);
    cmdSelf = button(QStringLiteral("自定义"), periods);
    opt[0]->setChecked(true);
    // Matches opt[1] being unchecked at the start; from then on its toggled signal enables and
    // disables the button.
    cmdSelf->setEnabled(false);
    ph->addWidget(opt[0]);
    ph->addWidget(opt[1]);
    ph->addWidget(cmdSelf);
    pv->addWidget(periods);

    auto* start = new QFormLayout;
    start->addRow(QStringLiteral("启用年份："), txt[0]);
    start->addRow(QStringLiteral("启用期间："), txt[1]);
    pv->addLayout(start);

    auto* numbering = new QGroupBox(QStringLiteral("凭证号"), page);
    auto* nh = new QHBoxLayout(numbering);
    Option1[0] = new QRadioButton(QStringLiteral("按期间生成"), numbering);
    Option1[1] = new QRadioButton(QStringLiteral("按年生成"), numbering);
    Option1[0]->setChecked(true);
    nh->addWidget(Option1[0]);
    nh->addWidget(Option1[1]);
    pv->addWidget(numbering);

    Combo1 = new QComboBox(page);
    Combo1->addItems(chartStandards());
    // Starts with no chart chosen, which input() turns into standard 0.
    Combo1->setCurrentIndex(-1);
    auto* chart = new QFormLayout;
    chart->addRow(QStringLiteral("会计科目："), Combo1);
    pv->addLayout(chart);
    v->addWidget(tabs);

    cmdXPOK = button(QStringLiteral("启用(&S)"), this);
    cmdXPClose = button(QStringLiteral("取消(&E)"), this);
    v->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));

    const QDate today = QDate::currentDate();
    // Today's year and month are only a starting value; loadInfo replaces them for a set that is
    // already enabled.
    txt[0]->setText(QString::number(today.year()));
    txt[1]->setText(QString::number(today.month()));
    txt[0]->installEventFilter(this);
    txt[1]->installEventFilter(this);
    ui::enterMovesNextInside(this);

    connect(opt[1], &QRadioButton::toggled, cmdSelf, &QWidget::setEnabled);
    connect(cmdSelf, &QPushButton::clicked, this, &FrmStartStock::cmdSelf_Click);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmStartStock::eventFilter(QObject* o, QEvent* e)
{
    // Checks the year and period as the user leaves them: "12a" warns and returns to the field,
    // while an empty field passes without a message. No warning appears while the window is hidden
    // or disabled, as it is during startStock.
    if (e->type() == QEvent::FocusOut && (o == txt[0] || o == txt[1])) {
        auto* edit = static_cast<QLineEdit*>(o);
        const QString t = edit->text().trimmed();
        bool number = false;
        t.toLongLong(&number);
        if (!t.isEmpty() && !number && isEnabled() && isVisible()) {
            ui::warn(this, state().gTitle, QStringLiteral("请输入数字!"));
            edit->setFocus();
        }
    }
    // The event goes on to normal handling, since returning true would keep the line edit from
    // seeing its own loss of focus.
    return QDialog::eventFilter(o, e);
}

bool FrmStartStock::loadInfo()
{
    StockInfo info;
    if (!getStockInfo(this, &info))
        return true; // the window opens with what it has
    txt[2]->setText(info.name);
    // Standards 1 to 3 are combo indexes 0 to 2, the reverse of the + 1 in input(). Any other
    // value leaves the combo without a choice.
    if (info.standard >= 1 && info.standard <= 3)
        Combo1->setCurrentIndex(info.standard - 1);
    txt[3]->setText(info.currencyCode);
    txt[4]->setText(info.currencyName);
    // A set already enabled shows its stored start and is locked. cmdXPOK is among the disabled
    // widgets, so it cannot be enabled a second time from here; cmdXPClose is not, so the window
    // can still be closed.
    if (info.enabled) {
        txt[0]->setText(QString::number(info.startYear));
        txt[1]->setText(QString::number(info.startPeriod));
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (QWidget* w : {static_cast<QWidget*>(txt[0]), static_cast<QWidget*>(txt[1]), static_cast<QWidget*>(txt[2]),
                           static_cast<QWidget*>(txt[3]), static_cast<QWidget*>(txt[4]), static_cast<QWidget*>(opt[0]),
                           static_cast<QWidget*>(opt[1]), static_cast<QWidget*>(Combo1),
                           static_cast<QWidget*>(cmdXPOK), static_cast<QWidget*>(cmdSelf)})
            w->setEnabled(false);
    }
    return true;
}

EnableInput FrmStartStock::input() const
{
    EnableInput in;
    in.year = txt[0]->text();
    in.period = txt[1]->text();
    in.name = txt[2]->text();
    in.currencyCode = txt[3]->text();
    in.currencyName = txt[4]->text();
    // The first entry gives 1, and no choice (index -1) gives 0, so 0 stands for a missing chart.
    in.standard = Combo1->currentIndex() + 1;
    in.numberPerYear = Option1[1]->isChecked();
    // True only if the custom option is checked and the period table has been created. This also
    // protects the use of period_ below, which is null until openPeriodTable has run.
    in.customCalendar = opt[1]->isChecked() && period_;
    if (in.customCalendar)
        in.customStarts = period_->starts();
    return in;
}

bool FrmStartStock::cmdXPOK_Click()
{
    // The values are read once, so startStock receives exactly those that passed the check.
    const EnableInput in = input();
    EnableField focus = EnableField::None;
    if (!checkEnableInput(this, in, &focus)) {
        switch (focus) {
        case EnableField::Chart: Combo1->setFocus(); break;
        case EnableField::Year: txt[0]->setFocus(); break;
        case EnableField::Period: txt[1]->setFocus(); break;
        case EnableField::Name: txt[2]->setFocus(); break;
        case EnableField::CurrencyCode: txt[3]->setFocus(); break;
        case EnableField::CurrencyName: txt[4]->setFocus(); break;
        case EnableField::None: break;
        }
        return false;
    }
    bool ok;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Blocks a second click while the set is being enabled. The window is enabled and the
        // cursor restored before the result is looked at, so a failure leaves it ready for another
        // try.
        setEnabled(false);
        ok = startStock(this, in);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    if (!ok)
        return false;
    ui::info(this, state().gTitle, QStringLiteral("账套启用成功!"));
    accept();
    return true;
}

FrmPeriod* FrmStartStock::openPeriodTable()
{
    // The table is made once and then reused, so typed dates survive closing and reopening it.
    // This window is its parent and deletes it.
    if (!period_) {
        bool ok = false;
        int year = txt[0]->text().trimmed().toInt(&ok);
        // Text that is no number, or a year outside 1 to 9999, falls back to the current year:
        // "abc", 0 and 10000 all do, so the default dates get a usable year.
        if (!ok || year < 1 || year > 9999)
            year = QDate::currentDate().year();
        period_ = new FrmPeriod(year, this);
    }
    return period_;
}

void FrmStartStock::cmdSelf_Click()
{
    openPeriodTable()->exec();
}

} // namespace qz::accountsets
