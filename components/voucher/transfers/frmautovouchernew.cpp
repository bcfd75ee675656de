/*
 * Edits one automatic transfer definition, new or existing, in a modal window. The constructor
 * builds the widgets, puts a TransferGrid over the three grids and calls initForm, which moves the
 * id from the module state into the hidden txtFInterId, reads everything it needs and only then
 * fills the widgets. From there on the text of txtFInterId says which definition is loaded, and an
 * empty text means a new one. Menu and toolbar lead to the same member functions, and closing goes
 * through done, which reloads the list that opened the editor.
 */
#include "components/voucher/transfers/frmautovouchernew.h"

#include "components/voucher/entry/commandwindow.h"
#include "components/voucher/entry/formwindow.h"
#include "components/voucher/entry/frmcalculator.h"
#include "components/voucher/entry/frmvouchersetup.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucherload.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/frmautovoucher.h"
#include "components/voucher/transfers/transferdefinition.h"
#include "components/voucher/transfers/transfergrid.h"
#include "components/voucher/transfers/transfersave.h"
#include "database/systeminfo.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace qz::voucher {

namespace {

const QColor kWindowBack(227, 235, 246);

// Toolbar2, left to right: caption and key; a separator has neither. Only
// the buttons with a command are shown.
const ToolbarButton kToolbar[] = {
    {"新增", "New", false},      {"保存", "Save", true},         {"修订", "UpdateSeOutStock", false},
    {"删除", "Delete", false},   {nullptr, nullptr, false},      {"刷新", "Refresh", false},
    {"过滤", "Filter", false},   {nullptr, nullptr, false},      {"审核", "Check", false},
    {nullptr, nullptr, false},   {"预览", "Preview", false},     {"打印", "Print", false},
    {nullptr, nullptr, true},    {"明细账", "", false},          {"计算器", "Calculate", true},
    {nullptr, nullptr, true},    {"首页", "First", false},       {"后退", "Back", false},
    {"前进", "Next", false},     {"末页", "End", false},         {nullptr, nullptr, false},
    {"明细账", "", false},       {"外币", "Foreign", true},      {"流量", "CashFlow", false},
    {nullptr, nullptr, true},    {"关闭", "Exit", true},
};

void paintBackground(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kWindowBack);
    w->setPalette(p);
    // A child widget does not fill its own background by default, so setting the palette colour
    // alone would not be enough for Frame1.
    w->setAutoFillBackground(true);
}

} // namespace

// Without a parent of its own the editor belongs to the list window. The list may be null; done
// then has nothing to reload.
FrmAutoVoucherNew::FrmAutoVoucherNew(FrmAutoVoucher* list, QWidget* parent)
    : QDialog(parent ? parent : list), list_(list)
{
    setObjectName(QStringLiteral("frmAutoVoucherNew"));
    buildWindow();
    // Has to follow buildWindow, which creates the three grids, and precede initForm, which shows
    // the definition through grid_.
    grid_ = std::make_unique<TransferGrid>(*fps1, *fps2, *fps3, rejectedText);
    // 外币 is pressed while columns 3 to 8 are shown, as they are at first.
    button(QStringLiteral("Foreign"))->setChecked(!fps1->isColumnHidden(kColCurrency));
    // The filter sits on the application and not on the dialog, because key events go to the
    // focused child box and would not pass a filter on the dialog first.
    qApp->installEventFilter(this);

    // Form_Load.
    initForm(0);
}

FrmAutoVoucherNew::~FrmAutoVoucherNew()
{
    // Taken off before the members and child widgets are destroyed, so that no event reaches the
    // filter of a half-destroyed window.
    qApp->removeEventFilter(this);
}

// ------------------------------------------------------------------ layout

void FrmAutoVoucherNew::buildWindow()
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1000, 640);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);

    menuBar = new QMenuBar(this);
    top->setMenuBar(menuBar);
    Toolbar2 = new QToolBar(this);
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    top->addWidget(Toolbar2);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    top->addLayout(body, 1);

    Label1 = new QLabel(QStringLiteral("自动转账凭证名称："), this);
    txtName = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("转账期间："), this);
    txtPeriod = new QLineEdit(this);
    Label4 = new QLabel(QStringLiteral("请按示例格式设置,如:  1,2,3,4,5,6,7,8"), this);
    Label3 = new QLabel(QStringLiteral("凭证字:"), this);
    pc = new QComboBox(this);
    pc->setMinimumContentsLength(6);
    // Serves as storage, not as an input box: it holds the definition's id as text.
    txtFInterId = new QLineEdit(this);
    txtFInterId->hide();
    for (QLineEdit* e : {txtName, txtPeriod})
        e->setMinimumWidth(190);
    // QLineEdit applies the limit to setText as well as to typing, so a longer stored name would
    // appear cut off when initForm fills the box.
    txtName->setMaxLength(kTransferNameLength);
    txtPeriod->setMaxLength(kTransferPeriodLength);

    auto* nameLine = new QHBoxLayout;
    nameLine->addWidget(Label1);
    nameLine->addWidget(txtName);
    nameLine->addStretch(1);
    nameLine->addWidget(Label3);
    nameLine->addWidget(pc);
    body->addLayout(nameLine);
    auto* periodLine = new QHBoxLayout;
    periodLine->addWidget(Label2);
    periodLine->addWidget(txtPeriod);
    periodLine->addWidget(Label4);
    periodLine->addStretch(1);
    body->addLayout(periodLine);

    fps1 = new ui::EntryGrid(this);
    fps2 = new ui::TotalsStrip(this);
    body->addWidget(fps1, 1);
    body->addWidget(fps2);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    fps3 = new ui::EntryGrid(Frame1);
    auto* frame = new QHBoxLayout(Frame1);
    frame->setContentsMargins(4, 8, 4, 4);
    frame->addWidget(fps3);
    Frame1->setFixedHeight(100);
    auto* frameLine = new QHBoxLayout;
    // The stretch factors 4 and 3 give Frame1 about four sevenths of the width, for example some
    // 560 of 980 pixels.
    frameLine->addWidget(Frame1, 4);
    frameLine->addStretch(3);
    body->addLayout(frameLine);

    stb1 = new QStatusBar(this);
    statusPanel_ = new QLabel(stb1);
    stb1->addWidget(statusPanel_, 1);
    showEnterItemsHint(*stb1);
    top->addWidget(stb1);

    buildMenus();
    buildToolbar();
}

QAction* FrmAutoVoucherNew::addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut,
                                    bool shown, void (FrmAutoVoucherNew::*command)())
{
    std::function<void()> run;
    // A null command leaves run empty; wrapping it would produce a function that calls through a
    // null member pointer.
    if (command)
        run = [this, command] { (this->*command)(); };
    return addMenuCommand(*this, *menu, name, caption, shortcut, shown, std::move(run), menuItems_);
}

void FrmAutoVoucherNew::buildMenus()
{
    using F = FrmAutoVoucherNew;
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    // The separator does not go through addItem, so its name and its entry in menuItems_ are set
    // by hand.
    QAction* sep = MenuFile->addSeparator();
    sep->setObjectName(QStringLiteral("MenuA04"));
    menuItems_.insert(sep->objectName(), sep);
    addItem(MenuFile, "MenuFileExit", "关闭", "Ctrl+X", true, &F::menuFileExit);

    MenuOperat = menuBar->addMenu(QStringLiteral("操作(&E)"));
    MenuOperat->setObjectName(QStringLiteral("MenuOperat"));
    addItem(MenuOperat, "MenuVoucherUpdate", "保存凭证", "F8", true, &F::menuVoucherUpdate);
    addItem(MenuOperat, "MenuCalculate", "计算器", "", true, &F::menuCalculate);
    addItem(MenuOperat, "MenuInsertEntry", "插入分录", "", true, &F::menuInsertEntry);
    addItem(MenuOperat, "MenuDeleteEntry", "删除分录", "", true, &F::menuDeleteEntry);

    // The view menu is hidden; of its items only 选项 acts (Ctrl+S).
    MenuView = menuBar->addMenu(QStringLiteral("查看(&V)"));
    MenuView->setObjectName(QStringLiteral("MenuView"));
    MenuView->menuAction()->setVisible(false);
    addItem(MenuView, "MenuViewForeignMoneyAmount", "查看外币/数量", "Ctrl+T", false, &F::menuViewForeignMoneyAmount);
    addItem(MenuView, "MenuViewSetup", "选项", "Ctrl+S", true, &F::menuViewSetup);
}

void FrmAutoVoucherNew::buildToolbar()
{
    addToolbarButtons(Toolbar2, kToolbar, buttons_, [this](const QString& key) { toolbar2ButtonClick(key); });
    // setChecked has no effect on a button that is not checkable, so this must come before the
    // constructor and menuViewForeignMoneyAmount set the state.
    button(QStringLiteral("Foreign"))->setCheckable(true);
}

// ------------------------------------------------------------------ loading

bool FrmAutoVoucherNew::initForm(short firstLoad)
{
    // A firstLoad of 0 means the full load with colours, caption, settings and voucher words. Any
    // other value reads just the definition named in txtFInterId again and keeps the word list
    // already in the box.
    ModuleState& st = state();
    if (firstLoad == 0) {
        // The strip follows the grid's widths and hidden columns from its
        // set-up on (TotalsStrip::follow).
        paintBackground(this);
        paintBackground(Frame1);
        // The id is taken over once and cleared at once. With gInterId 7 the hidden box gets "7",
        // the caption is the one for modifying, and gInterId is 0 again, so an editor opened later
        // without an id starts empty.
        if (st.gInterId != 0) {
            setWindowTitle(kTransferModifyCaption);
            txtFInterId->setText(QString::number(st.gInterId));
            st.gInterId = 0;
        } else {
            setWindowTitle(kTransferNewCaption);
        }
    }

    auto s = st.scope(this);
    if (!s)
        return false;
    const QString id = txtFInterId->text().trimmed();
    QMap<int, QString> settings;
    TransferDefinition d;
    QVector<NamedId> words;
    // Stays -1 when the words are not read or no standard word is reported; the selection at the
    // end allows for that.
    int standard = -1;
    // All reads happen in one run and fill local variables only, so an error halfway cannot leave
    // the widgets with part of the data.
    const bool read = s.run([&](db::Connection& c) {
        using namespace database::sysinfo;
        if (firstLoad == 0)
            settings = database::readSettings(c, {kVoucherNumberPerYear, kCurrentYear, kCurrentPeriod});
        if (!id.isEmpty())
            d = readTransferDefinition(c, id.toInt());
        if (firstLoad == 0)
            words = readVoucherWords(c, &standard, true);
    });
    // After a failed read the module settings, the grid and the word box stay as they were; only
    // the colours, the caption and the taken-over id have been set by then.
    if (!read)
        return false;

    if (firstLoad == 0) {
        using namespace database::sysinfo;
        // This one is assigned even if the setting is missing, whereas the current year and period
        // keep their present values in that case.
        st.gNumberPerYear = database::settingNumber(settings.value(kVoucherNumberPerYear));
        if (settings.contains(kCurrentYear))
            st.gCurrentYear = database::settingNumber(settings.value(kCurrentYear));
        if (settings.contains(kCurrentPeriod))
            st.gCurrentPeriod = database::settingNumber(settings.value(kCurrentPeriod));
    }
    if (!id.isEmpty()) {
        grid_->showDefinition(d);
        // A definition that comes back without lines leaves the name and period boxes untouched.
        if (!d.lines.isEmpty()) {
            txtName->setText(d.name);
            txtPeriod->setText(d.periods);
        }
        grid_->subGrid().setVoucherInfo(0, 1);
    }
    if (firstLoad == 0) {
        pc->clear();
        // The id is stored as text, so the search by findData below has to convert its id to text
        // too.
        for (const NamedId& w : words)
            pc->addItem(w.name, QString::number(w.id));
        // Between one and eight entries are visible: 0 words give 1, 5 give 5 and 20 give 8.
        pc->setMaxVisibleItems(std::clamp(int(words.size()), 1, 8));
    }
    // An existing definition selects its own word; findData returns -1 if that word is not in the
    // box, which leaves nothing selected instead of a wrong word. A new one uses standard as an
    // index: 2 selects the third word, -1 becomes 0 and selects the first, and an empty box gets
    // no selection.
    if (!id.isEmpty())
        pc->setCurrentIndex(pc->findData(QString::number(d.wordId)));
    else
        pc->setCurrentIndex(pc->count() == 0 ? -1 : std::max(standard, 0));
    fps1->setActiveCell(kColExp, 1);
    return true;
}

// ------------------------------------------------------------------ commands

void FrmAutoVoucherNew::toolbar2ButtonClick(const QString& key)
{
    // A key without an entry here does nothing. "New", for one, is in the toolbar table but has no
    // command.
    static const QMap<QString, void (FrmAutoVoucherNew::*)()> commands = {
        {QStringLiteral("Save"), &FrmAutoVoucherNew::menuVoucherUpdate},
        {QStringLiteral("Calculate"), &FrmAutoVoucherNew::menuCalculate},
        {QStringLiteral("Foreign"), &FrmAutoVoucherNew::menuViewForeignMoneyAmount},
        {QStringLiteral("Exit"), &FrmAutoVoucherNew::menuFileExit},
    };
    if (const auto c = commands.find(key); c != commands.end())
        (this->*c.value())();
}

void FrmAutoVoucherNew::setStatusText(const QString& text)
{
    statusPanel_->setText(text);
}

QString FrmAutoVoucherNew::statusText() const
{
    return statusPanel_->text();
}

void FrmAutoVoucherNew::menuVoucherUpdate()
{
    // The focus is noted before the edits are committed, because ending a cell edit can move it
    // and saveTransferCommand is to receive the place where the user was.
    const FormFocus focus = focusPlace(*this, fps1, fps3);
    // What is being typed into a cell goes into it first.
    fps1->commitEdit();
    fps3->commitEdit();
    saveTransferCommand(*this, focus);
}

void FrmAutoVoucherNew::menuFileExit()
{
    // For a visible dialog, close leads through QDialog's reject to done, so the list is reloaded
    // on this path as well.
    close();
}

void FrmAutoVoucherNew::menuCalculate()
{
    showCalculator(this);
}

void FrmAutoVoucherNew::menuViewSetup()
{
    showVoucherSetup(this);
}

void FrmAutoVoucherNew::menuInsertEntry()
{
    // The question comes first, so answering no leaves the grid unchanged.
    if (!ui::ask(this, state().gTitle, QStringLiteral("确定要新增吗?")))
        return;
    grid_->insertLine();
}

void FrmAutoVoucherNew::menuDeleteEntry()
{
    if (!ui::ask(this, state().gTitle, QStringLiteral("确定要删除吗?")))
        return;
    grid_->deleteLine();
}

void FrmAutoVoucherNew::menuViewForeignMoneyAmount()
{
    // The button takes its state from the grid's answer instead of flipping by itself, so it stays
    // right whether the command came from the menu or from a click that had already changed the
    // button.
    button(QStringLiteral("Foreign"))->setChecked(grid_->toggleForeignColumns());
}

// ------------------------------------------------------------------ closing

void FrmAutoVoucherNew::done(int r)
{
    // done can be called more than once, and the reload must happen a single time. The flag is set
    // before the reload so that a call arriving during it does not start another.
    if (!unloaded_) {
        // Form_Unload: the transfer list reloads, whether or not anything
        // was saved.
        unloaded_ = true;
        if (list_)
            list_->getAutoVoucherInfo();
    }
    QDialog::done(r);
}

void FrmAutoVoucherNew::keyPressEvent(QKeyEvent* e)
{
    // Escape does not close the editor: only 关闭 (Ctrl+X) and the close box do.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The base class is not called here because QDialog rejects the dialog on Escape. Escape
        // together with a modifier key still goes to it.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FrmAutoVoucherNew::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+X closes the window; no box of it takes it as a cut.
    if (isCloseShortcutOverride(*this, watched, event))
        return true;
    // Being installed on the application, the filter also sees events of other windows. Returning
    // true would swallow them, so whatever is not the close shortcut is left to the base class.
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ opening

void showAutoVoucherNew(FrmAutoVoucher* list, QWidget* parent)
{
    // exec returns after done has run, so the caller finds its list already reloaded. Leaving the
    // function then destroys the window and with it the application-wide filter.
    FrmAutoVoucherNew w(list, parent);
    w.exec();
}

} // namespace qz::voucher
