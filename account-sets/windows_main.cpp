/*
 * Builds the login, password and account-set list windows and the main frame that holds the list.
 * The frame creates the list widget, puts the list's menus in its own menu bar and triggers the
 * first load. Registry rows are read into rows_ and copied from there to the grid, with grid row r
 * + 1 showing rows_[r]. Commands find their target through the grid's current row, pass its
 * number, database name or whole row to routines outside the windows, and then update rows_ and
 * the grid to match. Dialogs are opened modally from the list, and closing the frame closes the
 * database connection.
 */
#include "account-sets/windows.h"

#include "common/ui/frmdbsetup.h"
#include "platform/os/os.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/savedialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::accountsets {

// ---- FrmLogin ----

FrmLogin::FrmLogin(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统登陆"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Qz 财务管理系统"), this);
    QFont f(QStringLiteral("楷体_GB2312"), 12);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);
    auto* form = new QFormLayout;
    for (auto*& t : txt)
        t = new QLineEdit(this);
    txt[2]->setEchoMode(QLineEdit::Password);
    ImgSeek = new QToolButton(this);
    ImgSeek->setIcon(ui::magnifierIcon());
    ImgSeek->setAutoRaise(true);
    ImgSeek->setToolTip(QStringLiteral("服务器参数设置"));
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(txt[0]);
    serverRow->addWidget(ImgSeek);
    form->addRow(QStringLiteral("服务器："), serverRow);
    form->addRow(QStringLiteral("用户名："), txt[1]);
    form->addRow(QStringLiteral("密  码："), txt[2]);
    v->addLayout(form);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    // Qt dialogs make push buttons auto-default, so Enter in a field would click one of them.
    // Turning this off keeps Enter free for moving between the fields.
    cmdXPOK->setAutoDefault(false);
    cmdXPClose->setAutoDefault(false);
    v->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::enterMovesNextInside(this);

    // The stored server and name are filled in before textChanged is connected and before loaded_
    // is set. Loading therefore never counts as an edit and does not call touchServerKeys.
    const LoginFields fields = loadLoginFields();
    txt[0]->setText(fields.server);
    txt[1]->setText(fields.name);
    loaded_ = true;
    // Runs on each change of the server text, not once at the end of editing. A text of nothing
    // but blanks is ignored.
    connect(txt[0], &QLineEdit::textChanged, this, [this](const QString& s) {
        if (loaded_ && !s.trimmed().isEmpty())
            touchServerKeys();
    });
    connect(ImgSeek, &QToolButton::clicked, this, &FrmLogin::ImgSeek_Click);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    // Cancelling clears the login flag in the shared state before the dialog closes, so code that
    // looks at gLoginOk afterwards does not find an earlier success.
    connect(cmdXPClose, &QPushButton::clicked, this, [this] {
        state().gLoginOk = false;
        reject();
    });
}

bool FrmLogin::cmdXPOK_Click()
{
    // A refused login leaves the window open with the server and name as typed and puts the cursor
    // in the password field. accept() is reached only after acceptLogin returns true.
    if (!acceptLogin(this, txt[0]->text(), txt[1]->text(), txt[2]->text())) {
        txt[2]->setFocus();
        return false;
    }
    accept();
    return true;
}

void FrmLogin::ImgSeek_Click()
{
    common::frmDBSetup w(QStringLiteral("QzCommERP"), this);
    // The settings dialog starts from the server typed here, which may not have been saved yet.
    w.txt0->setText(txt[0]->text());
    // The accepted signal comes while exec() is still running, so the captured reference to the
    // local w is valid. If the copied server differs from the present text, setText also fires
    // textChanged and so touchServerKeys. Cancelling copies nothing back.
    connect(&w, &QDialog::accepted, this, [this, &w] { txt[0]->setText(w.txt0->text()); });
    w.exec();
}

// ---- FrmPassword ----

FrmPassword::FrmPassword(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置密码"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* labels[] = {"旧密码：", "新密码：", "密码确认："};
    for (int i = 0; i < 3; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(labels[i]), txt[i]);
    }
    v->addLayout(form);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    cmdXPOK->setAutoDefault(false);
    cmdXPClose->setAutoDefault(false);
    v->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::enterMovesNextInside(this);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmPassword::cmdXPOK_Click()
{
    PasswordField focus = PasswordField::None;
    // savePassword reports through focus which field to return to. Only Old leads to the first
    // field; any other value, None included, leads to the new password. The confirmation field is
    // never focused from here.
    if (!savePassword(this, txt[0]->text(), txt[1]->text(), txt[2]->text(), &focus)) {
        (focus == PasswordField::Old ? txt[0] : txt[1])->setFocus();
        return false;
    }
    ui::info(this, state().gTitle, QStringLiteral("密码设置成功！"));
    accept();
    return true;
}

// ---- FrmStockManage ----

FrmStockManage::FrmStockManage(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("账套管理"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    // Both menus are children of this widget although the frame shows them in its menu bar.
    // QMenuBar::addMenu does not take ownership, so they live and die with the list.
    MenuFile = new QMenu(QStringLiteral("文件(&F)"), this);
    MenuSetupPassword = MenuFile->addAction(QStringLiteral("设置密码"));
    MenuFileClose = MenuFile->addAction(QStringLiteral("关闭"));
    MenuFileClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    MenuStock = new QMenu(QStringLiteral("账套(&Z)"), this);
    MenuStockNew = MenuStock->addAction(QStringLiteral("新建账套"));
    MenuStockNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    MenuStock->addSeparator();
    MenuStockPro = MenuStock->addAction(QStringLiteral("账套启用"));
    MenuStock->addSeparator();
    MenuStockBackup = MenuStock->addAction(QStringLiteral("账套备份"));
    MenuStockBackup->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    MenuStockRestore = MenuStock->addAction(QStringLiteral("账套恢复"));
    MenuDelStock = MenuStock->addAction(QStringLiteral("账套删除"));
    MenuExportData = MenuStock->addAction(QStringLiteral("导出数据"));
    // The action stays connected to menuExportData further down, but being hidden it is not
    // offered in the menu.
    MenuExportData->setVisible(false);
    MenuStockVersion = MenuStock->addAction(QStringLiteral("账套升级"));
    MenuStockVersion->setVisible(false);
    MenuStockLock = MenuStock->addAction(QStringLiteral("账套禁用"));
    MenuStockUnLock = MenuStock->addAction(QStringLiteral("账套使用"));

    auto* toolbar = new QToolBar(this);
    auto* tNew = toolbar->addAction(QStringLiteral("新增"));
    auto* tDelete = toolbar->addAction(QStringLiteral("删除"));
    auto* tCheck = toolbar->addAction(QStringLiteral("启用"));
    auto* tPreview = toolbar->addAction(QStringLiteral("预览"));
    auto* tPrint = toolbar->addAction(QStringLiteral("打印"));
    auto* tExit = toolbar->addAction(QStringLiteral("关闭"));
    // These buttons have no command of their own.
    for (QAction* a : {tNew, tDelete, tPreview, tPrint})
        a->setEnabled(false);
    v->addWidget(toolbar);

    vsf1 = new ui::ListGrid(this);
    vsf1->setCols(8);
    vsf1->setFixedRows(1);
    // Starts with the header row alone; showRows sets the real row count once the registry has
    // been read.
    vsf1->setRows(1);
    const char* headers[] = {"类别ID", "账套编码", "账套名称", "数据库名称", "描述", "创建日期", "版本", "状态"};
    const int widths[] = {0, 1290, 1995, 1695, 2520, 1575, 1845, 900};
    // The column order here must match the cells array in showRows and the fixed column 7 that
    // setInUseOfCurrent writes. Columns 5 (date) and 7 (status) are centred, the others
    // left-aligned.
    for (int c = 0; c < 8; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
        vsf1->setColWidth(c, widths[c]);
        vsf1->setFixedAlignment(c, ui::Align::CenterCenter);
        vsf1->setColAlignment(c, (c == 5 || c == 7) ? ui::Align::CenterCenter : ui::Align::LeftCenter);
    }
    vsf1->setColHidden(0, true);
    vsf1->setRowHeight(0, 380);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    v->addWidget(vsf1, 1);

    auto* status = new QStatusBar(this);
    stb1 = new QLabel(QStringLiteral("提示:"), this);
    status->addWidget(stb1, 1);
    status->setSizeGripEnabled(false);
    v->addWidget(status);

    // The second argument of the signal is ignored: the same menu opens wherever the click was,
    // and its commands act on the grid's current row.
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this,
            [this](const QPoint& globalPos, int) { MenuStock->popup(globalPos); });
    connect(MenuSetupPassword, &QAction::triggered, this, [this] {
        FrmPassword w(this);
        w.exec();
    });
    connect(MenuFileClose, &QAction::triggered, this, &FrmStockManage::closeProgram);
    connect(tExit, &QAction::triggered, this, &FrmStockManage::closeProgram);
    connect(MenuStockNew, &QAction::triggered, this, [this] {
        FrmNewStock w(this, this);
        w.exec();
    });
    connect(MenuStockPro, &QAction::triggered, this, &FrmStockManage::menuStockPro);
    // The toolbar button and the menu entry share one slot, so both go through the same checks.
    connect(tCheck, &QAction::triggered, this, &FrmStockManage::menuStockPro);
    connect(MenuStockBackup, &QAction::triggered, this, &FrmStockManage::menuStockBackup);
    connect(MenuStockRestore, &QAction::triggered, this, [this] {
        FrmDBRestore w(this, this);
        w.exec();
    });
    connect(MenuDelStock, &QAction::triggered, this, &FrmStockManage::menuDelStock);
    connect(MenuExportData, &QAction::triggered, this, &FrmStockManage::menuExportData);
    connect(MenuStockLock, &QAction::triggered, this, &FrmStockManage::menuStockLock);
    connect(MenuStockUnLock, &QAction::triggered, this, &FrmStockManage::menuStockUnLock);
}

void FrmStockManage::setStatusText(const QString& text)
{
    stb1->setText(text);
}

void FrmStockManage::getStockInfo()
{
    QVector<RegistryRow> rows;
    // Loading goes into a local vector first, so a failed load leaves rows_ and the grid as they
    // were. A successful one replaces rows_, after which pointers obtained earlier from
    // currentSet() must not be used.
    if (!loadRegistry(this, &rows))
        return;
    rows_ = rows;
    showRows();
}

void FrmStockManage::showRows()
{
    // One row more than there are sets, for the header: three sets give four grid rows, and
    // rows_[0] goes to grid row 1.
    vsf1->setRows(1 + int(rows_.size()));
    const QColor lines(162, 162, 162);
    for (int r = 0; r < rows_.size(); ++r) {
        const RegistryRow& row = rows_[r];
        // The cells follow the header order. A missing date gives an empty cell.
        const QString cells[] = {QString::number(row.noid), row.code, row.name, row.dbName, row.description,
                                 row.date.isValid() ? row.date.date().toString(os::dateFormat()) : QString(),
                                 row.version, row.statusText()};
        for (int c = 0; c < 8; ++c)
            vsf1->setText(r + 1, c, cells[c]);
        vsf1->setCellBorder({r + 1, 0, r + 1, 7}, lines,
                            ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
    }
    // After a refill the last set becomes current. Callers that want another row must call
    // selectRow after showRows, as menuDelStock does.
    if (!rows_.isEmpty())
        selectRow(int(rows_.size()) - 1);
}

void FrmStockManage::selectRow(int index)
{
    // An index outside rows_ is ignored and the present selection stays. A valid one is moved down
    // by one for the header, so index 0 selects grid row 1.
    if (index >= 0 && index < rows_.size()) {
        vsf1->setRow(index + 1);
        vsf1->selectRows(index + 1, index + 1);
    }
}

int FrmStockManage::currentIndex() const
{
    // Undoes the header offset: with one fixed row, grid row 3 is index 2. The header itself gives
    // -1, as does a row beyond the end of rows_, so callers need to test for one value only.
    const int r = vsf1->row() - vsf1->fixedRows();
    return r >= 0 && r < rows_.size() ? r : -1;
}

const RegistryRow* FrmStockManage::currentSet() const
{
    const int r = currentIndex();
    // The pointer leads into rows_ itself and holds until that vector is changed or replaced. Use
    // it at once and do not store it.
    return r < 0 ? nullptr : &rows_[r];
}

void FrmStockManage::setInUseOfCurrent(int value)
{
    const RegistryRow* row = currentSet();
    if (!row)
        return;
    const int r = currentIndex();
    // Memory and the status cell change only after setInUse succeeds, so a failure leaves the old
    // state on show. Updating one cell instead of reloading also keeps the current row, which
    // getStockInfo would move to the last set.
    if (setInUse(this, row->noid, value)) {
        rows_[r].inUse = value;
        vsf1->setText(r + 1, 7, rows_[r].statusText());
    }
}

void FrmStockManage::menuStockLock()
{
    setInUseOfCurrent(0);
}

void FrmStockManage::menuStockUnLock()
{
    setInUseOfCurrent(1);
}

void FrmStockManage::menuDelStock()
{
    if (!ui::ask(this, state().gTitle,
                 QStringLiteral("确定要删除该账套吗?\n提示:在账套删除前建议进行账套备份!")))
        return;
    // The set is looked up after the question has been answered, so no pointer into rows_ is held
    // while the message box is open. With nothing chosen, the command ends silently even after a
    // yes.
    const RegistryRow* row = currentSet();
    if (!row)
        return;
    const int r = currentIndex();
    if (deleteStock(this, *row) == DeleteResult::Deleted) {
        // removeAt shifts the later elements, so row must not be used from here on; the saved
        // index r is enough for what follows.
        rows_.removeAt(r);
        showRows();
        if (!rows_.isEmpty())
            selectRow(std::min(r, int(rows_.size()) - 1));
    }
}

void FrmStockManage::menuStockBackup()
{
    // An empty list ends the command without a message; the warning is kept for a list that has
    // sets but none chosen.
    if (rows_.isEmpty())
        return;
    if (!currentSet()) {
        ui::warn(this, state().gTitle, QStringLiteral("请选定账套!"));
        return;
    }
    // An empty path means no file was chosen, and nothing is started.
    const QString path = ui::askSaveFile(this, QStringLiteral("Qz财务备份文件(*.qz)|*.qz"), QString());
    if (path.isEmpty())
        return;
    backupTo(path);
}

bool FrmStockManage::backupTo(const QString& path)
{
    const RegistryRow* row = currentSet();
    if (!row)
        return false;
    // The whole list, toolbar included, is disabled during the backup so that no second command
    // can start on it. It is enabled again whatever the result, and progress texts reach the
    // status label through the callback.
    setEnabled(false);
    const bool ok = backupStock(this, row->dbName, path, [this](const QString& s) { setStatusText(s); });
    setEnabled(true);
    return ok;
}

void FrmStockManage::menuStockPro()
{
    if (rows_.isEmpty())
        return;
    const RegistryRow* row = currentSet();
    if (!row) {
        ui::warn(this, state().gTitle, QStringLiteral("请选择账套!"));
        return;
    }
    // FrmStartStock is given no database name, so the set must be selected before the window is
    // built and loads its values. The early returns above come before this call and thus need no
    // switch back.
    useAccountSet(row->dbName);
    {
        // The inner block destroys the window before useMaster is called, so the dialog never
        // outlives the selection of its account set.
        FrmStartStock w(this);
        if (w.loadInfo())
            w.exec();
    }
    useMaster();
}

void FrmStockManage::menuExportData()
{
    if (rows_.isEmpty())
        return;
    const RegistryRow* row = currentSet();
    if (!row) {
        ui::warn(this, state().gTitle, QStringLiteral("请选择账套!"));
        return;
    }
    // Unlike the backup, this asks for no file: the target comes from defaultExportPath().
    exportData(this, row->dbName, defaultExportPath());
}

// ---- MDIForm1 ----

MDIForm1::MDIForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("财务管理系统"));
    area_ = new QMdiArea(this);
    setCentralWidget(area_);
    // Created without a parent because addSubWindow wraps it in a subwindow that takes it over.
    // list_ is then a plain pointer and must not be deleted here.
    list_ = new FrmStockManage;
    QMdiSubWindow* sub = area_->addSubWindow(list_);
    sub->showMaximized();
    menuBar()->addMenu(list_->MenuFile);
    menuBar()->addMenu(list_->MenuStock);
    // The list cannot close the frame itself, so it emits closeProgram. close() then goes through
    // closeEvent, the same path as the frame's own close button.
    connect(list_, &FrmStockManage::closeProgram, this, &QWidget::close);
    // Runs before the first load, so the list shows the registry as it stands after the sweep.
    sweepLeftovers();
    list_->getStockInfo();
}

void MDIForm1::closeEvent(QCloseEvent* e)
{
    // The connection is closed before the base class handles the event, so nothing may use the
    // database once closing has begun.
    closeDB();
    QMainWindow::closeEvent(e);
}

} // namespace qz::accountsets
