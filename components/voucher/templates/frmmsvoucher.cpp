/*
 * Runs the modal editor for one template voucher. The constructor builds the widgets, then the
 * state object over them, then the grid engine over that state, and loads last, because loading
 * writes through all three. New and save copy the header boxes into the state, run a routine on
 * the engine and copy the state back onto the window; the line commands go straight to the engine.
 * The template to open arrives in the module state's gInterId, which loading takes and resets to
 * 0. Closing passes through done, which tells the engine once.
 */
#include "components/voucher/templates/frmmsvoucher.h"
#include "components/voucher/entry/commandwindow.h"

#include "components/voucher/entry/digitkeys.h"
#include "components/voucher/entry/formwindow.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucherload.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvouchercommands.h"
#include "components/voucher/templates/msvouchergrid.h"
#include "components/voucher/templates/msvoucherload.h"
#include "components/voucher/templates/msvouchertype.h"
#include "platform/ui/entrygrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

const QColor kWindowBack(227, 235, 246);

// The drop-downs of the three lists show at most this many rows.
constexpr int kListRows = 8;

// Toolbar2, left to right: caption and key; a separator has neither. Only
// "新增", "保存" and "关闭" have a command in this window; the buttons
// without one are not shown.
const ToolbarButton kToolbar[26] = {
    {"新增", "New", true},
    {"保存", "Save", true},
    {"修订", "UpdateSeOutStock", false},
    {"删除", "Delete", false},
    {nullptr, nullptr, true},
    {"刷新", "Refresh", false},
    {"过滤", "Filter", false},
    {nullptr, nullptr, false},
    {"审核", "Check", false},
    {nullptr, nullptr, false},
    {"预览", "Preview", false},
    {"打印", "Print", false},
    {nullptr, nullptr, false},
    {"明细账", "", false},
    {"计算器", "Calculate", false},
    {nullptr, nullptr, false},
    {"首页", "First", false},
    {"后退", "Back", false},
    {"前进", "Next", false},
    {"末页", "End", false},
    {nullptr, nullptr, false},
    {"明细账", "", false},
    {"外币", "Foreign", false},
    {"流量", "CashFlow", false},
    {nullptr, nullptr, false},
    {"关闭", "Exit", true},
};

// The translucent background lets the window colour set by paintBack show behind the text.
QLabel* caption(const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

void paintBack(QWidget* w)
{
    // The palette merely names the colour; auto-fill is what makes a child such as Frame1 paint
    // it.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kWindowBack);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Selects the entry whose id (item data) is `id`; none when no entry has it.
void selectId(QComboBox* box, qint64 id)
{
    // The lists store their ids as text, so id 7 is looked up as "7". findData answers -1 for a
    // missing id, and index -1 clears the selection.
    box->setCurrentIndex(box->findData(QString::number(id)));
}

// Gives 0 when nothing is selected, so an empty choice reaches the state as id 0.
qint64 selectedId(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

} // namespace

// The window still opens when initForm fails, showing whatever was filled up to then.
FrmMSVoucher::FrmMSVoucher(QWidget* parent, MasterListOpener* list) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMSVoucher"));
    buildWindow();
    // The form takes references to the grids and settlement boxes, so buildWindow must have
    // created them first. The engine in turn needs the finished form.
    form_ = std::make_unique<MSVoucherForm>(*fps1, *fps3, *pc1, *txt1_1);
    form_->window = this;
    grid_ = new MSVoucherGrid(*form_, this);
    grid_->setTemplateList(list);
    // Installed on the application so that eventFilter sees a key before the focused child handles
    // it, whichever child that is.
    qApp->installEventFilter(this);

    // Form_Load: the load, then the locked cells take their colour (the
    // grid draws them so from its design on).
    initForm();
    statusPanel_->setText(kReadyStatus);
    setWindowState(windowState() | Qt::WindowMaximized);
}

FrmMSVoucher::~FrmMSVoucher()
{
    // Taken out before the members are destroyed, so no application event can reach eventFilter on
    // a half-destroyed window.
    qApp->removeEventFilter(this);
}

// ------------------------------------------------------------------ layout

void FrmMSVoucher::buildWindow()
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(kMSVoucherNewCaption);
    resize(1000, 680);
    paintBack(this);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);

    // A QDialog has no menu bar slot of its own; the layout holds it above the other items.
    menuBar = new QMenuBar(this);
    top->setMenuBar(menuBar);
    Toolbar2 = new QToolBar(this);
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    top->addWidget(Toolbar2);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    top->addLayout(body, 1);

    Label1 = caption("模式凭证", this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("宋体"));
    big.setPointSizeF(21.75);
    big.setBold(true);
    Label1->setFont(big);
    body->addWidget(Label1);

    // The header: name and category on the left, word and attachments on
    // the right.
    auto* head = new QGridLayout;
    body->addLayout(head);
    txtInfo = new QLineEdit(this);
    txtInfo->setMinimumWidth(160);
    pc3 = new QComboBox(this);
    pc0 = new QComboBox(this);
    txt1 = new QLineEdit(this);
    txt1->setMaximumWidth(90);
    txt1->installEventFilter(this);
    for (QComboBox* box : {pc3, pc0}) {
        box->setMaxVisibleItems(kListRows);
        box->setMinimumContentsLength(8);
    }
    head->addWidget(caption("名    称:", this), 0, 0);
    head->addWidget(txtInfo, 0, 1);
    head->addWidget(caption("类别：", this), 0, 2);
    head->addWidget(pc3, 0, 3);
    // The empty column 4 takes the spare width and so pushes the voucher word and attachments to
    // the right edge.
    head->setColumnStretch(4, 1);
    head->addWidget(caption("凭证字:", this), 0, 5);
    head->addWidget(pc0, 0, 6);
    head->addWidget(caption("附件数", this), 1, 5);
    head->addWidget(txt1, 1, 6);
    // Hidden carrier of the template id: showHeader writes it and readHeader reads it back, so it
    // must stay in step with the state's interId.
    txtFInterId = new QLineEdit(this);
    txtFInterId->hide();

    fps1 = new ui::EntryGrid(this);
    // Stretch 3 here against 1 for the foot gives the entry grid about three quarters of the spare
    // height; title and header have no stretch.
    body->addWidget(fps1, 3);

    // Under the entry grid: the items of the current line in their frame,
    // its settlement method and number to the right.
    auto* foot = new QHBoxLayout;
    body->addLayout(foot, 1);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    paintBack(Frame1);
    auto* frameLay = new QVBoxLayout(Frame1);
    frameLay->setContentsMargins(4, 4, 4, 4);
    fps3 = new ui::EntryGrid(Frame1);
    frameLay->addWidget(fps3);
    foot->addWidget(Frame1, 3);
    pc1 = new QComboBox(this);
    pc1->setMaxVisibleItems(kListRows);
    pc1->setMinimumContentsLength(8);
    txt1_1 = new QLineEdit(this);
    auto* settle = new QHBoxLayout;
    settle->addWidget(caption("结算方式：", this));
    settle->addWidget(pc1);
    settle->addWidget(caption("结算号：", this));
    settle->addWidget(txt1_1);
    auto* settleCol = new QVBoxLayout;
    // The stretch above the row keeps the settlement boxes at the bottom of the foot.
    settleCol->addStretch(1);
    settleCol->addLayout(settle);
    foot->addLayout(settleCol, 2);

    stb1 = new QStatusBar(this);
    statusPanel_ = new QLabel(stb1);
    stb1->addWidget(statusPanel_, 1);
    showEnterItemsHint(*stb1);
    top->addWidget(stb1);

    // Both need the bars created above, so they come after the layout.
    buildMenus();
    buildToolbar();
}

// Wraps a member function in a call on this window and passes on menuItems_, the map in which
// menuItem looks up the control name.
QAction* FrmMSVoucher::addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut,
                               void (FrmMSVoucher::*command)())
{
    return addMenuCommand(*this, *menu, name, caption, shortcut, true, [this, command] { (this->*command)(); },
                          menuItems_);
}

void FrmMSVoucher::buildMenus()
{
    using F = FrmMSVoucher;
    // The design's hidden entries (print, audit, cash flow, the view menu)
    // have no command in this window and are not built.
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    addItem(MenuFile, "MenuFileExit", "关闭", "Ctrl+X", &F::menuFileExit);

    MenuOperat = menuBar->addMenu(QStringLiteral("操作(&E)"));
    MenuOperat->setObjectName(QStringLiteral("MenuOperat"));
    addItem(MenuOperat, "MenuVoucherUpdate", "保存模式凭证", "F8", &F::menuVoucherUpdate);
    MenuOperat->addSeparator();
    addItem(MenuOperat, "MenuInsertEntry", "插入分录", "", &F::menuInsertEntry);
    addItem(MenuOperat, "MenuDeleteEntry", "删除分录", "", &F::menuDeleteEntry);
}

void FrmMSVoucher::buildToolbar()
{
    // The buttons share one handler and are told apart by their key. The returned list keeps the
    // positions for buttonAt, while buttons_ serves lookup by key.
    toolbar_ = addToolbarButtons(Toolbar2, kToolbar, buttons_, [this](const QString& key) { toolbar2ButtonClick(key); });
}

// ------------------------------------------------------------------ state

void FrmMSVoucher::readHeader()
{
    // Text goes over as typed, without trimming. The settlement boxes are not copied here because
    // the form works on those widgets directly.
    MSVoucherForm& f = *form_;
    f.name = txtInfo->text();
    f.categoryId = selectedId(pc3);
    f.wordId = selectedId(pc0);
    f.attachments = txt1->text();
    f.interId = txtFInterId->text();
}

// The category and word lists must be filled before this runs: an id that is not in its list
// leaves the box blank, and a later readHeader would then put 0 in the state.
void FrmMSVoucher::showHeader()
{
    const MSVoucherForm& f = *form_;
    txtInfo->setText(f.name);
    selectId(pc3, f.categoryId);
    selectId(pc0, f.wordId);
    txt1->setText(f.attachments);
    txtFInterId->setText(f.interId);
    setWindowTitle(f.caption);
}

QString FrmMSVoucher::statusText() const
{
    return statusPanel_->text();
}

// ------------------------------------------------------------------ loading

bool FrmMSVoucher::initForm()
{
    // The id is taken once: with gInterId 12 the caption becomes the modify one, interId becomes
    // "12" and gInterId returns to 0, so a later window does not open the same template by
    // mistake.
    ModuleState& st = state();
    MSVoucherForm& f = *form_;
    if (st.gInterId != 0) {
        f.caption = kMSVoucherModifyCaption;
        f.interId = QString::number(st.gInterId);
        st.gInterId = 0;
    } else {
        f.caption = kMSVoucherNewCaption;
    }
    // The boxes show the state as far as it got, whatever happens below.
    struct Show {
        FrmMSVoucher* w;
        // The destructor runs at each return below, early failure or success. On success the ids
        // have been chosen by then, so the boxes select the right entries.
        ~Show() { w->showHeader(); }
    } show{this};

    auto s = st.scope(this);
    if (!s)
        return false;
    // Judged by interId, since gInterId is already 0 at this point.
    const bool stored = !f.interId.trimmed().isEmpty();
    bool loaded = false;
    MSVoucherHeader header;
    // Index of the default word in the list; it stays -1 when readVoucherWords sets none.
    int standard = -1;
    const bool ok = s.run([&](db::Connection& c) {
        // The lists are cleared before filling, so that running initForm again does not double
        // their entries.
        pc1->clear();
        for (const NamedId& m : readSettlementMethods(c))
            pc1->addItem(m.name, QString::number(m.id));
        // Adding to an empty combo box selects its first entry; without this the first settlement
        // method would look chosen.
        pc1->setCurrentIndex(-1);
        if (stored) {
            const db::Recordset rows = readMSVoucherRows(c, f.interId.trimmed().toLongLong());
            header = showMSVoucherLines(*fps1, c, rows);
            loaded = true;
            // Name and attachments enter the state at once and are shown even if a later list read
            // fails. The two ids wait in header until both lists have been read.
            f.name = header.name;
            f.attachments = header.attachments;
            grid_->subGrid().setVoucherInfo(0, 1);
        }
        pc0->clear();
        for (const NamedId& w : readVoucherWords(c, &standard, true))
            pc0->addItem(w.name, QString::number(w.id));
        pc3->clear();
        for (const MSVoucherType& t : readMSVoucherTypes(c))
            pc3->addItem(t.name, QString::number(t.id));
    });
    if (!ok)
        return false;
    if (loaded) {
        // A stored template keeps its own ids, even where the lists no longer contain them; the
        // box is then blank.
        f.wordId = header.wordId;
        f.categoryId = header.typeId;
    } else {
        // A new template starts with the default word: standard 2 takes the third entry, -1 the
        // first, and an empty list gives 0. The category has no default and takes its first entry.
        f.wordId = pc0->count() > 0 ? pc0->itemData(standard >= 0 ? standard : 0).toLongLong() : 0;
        f.categoryId = pc3->count() > 0 ? pc3->itemData(0).toLongLong() : 0;
    }
    s.close();
    fps1->setActiveCell(kColExp, 1);
    return true;
}

// ------------------------------------------------------------------ events

void FrmMSVoucher::showEvent(QShowEvent* e)
{
    // A window also gets a show event when it is restored from minimised. The flag limits the
    // focus move to the first one, so the user's place is kept afterwards.
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        fps1->setFocus();
    }
}

bool FrmMSVoucher::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other windows pass through here too and must fall through to the base call.
    // Returning true swallows a key that digitBoxKey refuses. Text boxes claim Ctrl+X for cutting,
    // so it is caught before they see it.
    if (event->type() == QEvent::KeyPress && watched == txt1) {
        // txt_KeyPress: the attachments take digits only.
        if (!digitBoxKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (isCloseShortcutOverride(*this, watched, event)) {
        return true; // Ctrl+X closes the window
    }
    return QDialog::eventFilter(watched, event);
}

bool FrmMSVoucher::inside(const QObject* o) const
{
    return insideWindow(o, this);
}

void FrmMSVoucher::keyPressEvent(QKeyEvent* e)
{
    // Escape does not close the editor: only "关闭" (Ctrl+X) does.
    if (isBareEscape(e)) {
        // Returning here keeps the key from QDialog::keyPressEvent, which would reject the dialog
        // on Escape.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------ commands

void FrmMSVoucher::toolbar2ButtonClick(const QString& key)
{
    // The keys must match those in kToolbar; a key not listed here, such as "Refresh", finds no
    // entry and is ignored.
    static const QMap<QString, void (FrmMSVoucher::*)()> commands = {
        {QStringLiteral("New"), &FrmMSVoucher::menuVoucherNew},
        {QStringLiteral("Save"), &FrmMSVoucher::menuVoucherUpdate},
        {QStringLiteral("Exit"), &FrmMSVoucher::menuFileExit},
    };
    if (const auto c = commands.find(key); c != commands.end())
        (this->*c.value())();
}

void FrmMSVoucher::menuVoucherNew()
{
    // newTemplate works on the state, not on the boxes, so the typed values go in first and the
    // result is shown after it.
    readHeader();
    newTemplate(*grid_);
    showHeader();
    fps1->setFocus();
}

void FrmMSVoucher::menuVoucherUpdate()
{
    readHeader();
    // The save routine reaches the status panel and the name box through these callbacks. They
    // capture this window, and the struct lives just for the call.
    MSVoucherSaveWindow window;
    window.base.focus = focusPlace(*this, fps1, fps3);
    window.base.setStatus = [this](const QString& text) { statusPanel_->setText(text); };
    window.focusName = [this] { txtInfo->setFocus(); };
    saveMSVoucher(*grid_, window);
    // Runs after each attempt, saved or not, so the boxes and the title follow whatever the
    // routine left in the state.
    showHeader();
}

void FrmMSVoucher::menuInsertEntry()
{
    // The header is neither read nor shown for a line command, so text typed there stays
    // untouched.
    insertMSVoucherLine(*grid_);
}

void FrmMSVoucher::menuDeleteEntry()
{
    deleteMSVoucherLine(*grid_);
}

void FrmMSVoucher::menuFileExit()
{
    // On a visible dialog close leads through reject to done, so this command and the title bar's
    // close button share the same unload step.
    close();
}

void FrmMSVoucher::done(int r)
{
    // The flag keeps the unload, and with it the list reload, to one run should done be called
    // again. It runs before the base call ends the modal loop.
    if (!unloaded_) {
        // Form_Unload: nothing is asked; the template list reloads.
        unloaded_ = true;
        grid_->formUnload();
    }
    QDialog::done(r);
}

// gInterId must be set before this call, because the constructor reads it.
void showMSVoucher(QWidget* parent, MasterListOpener* list)
{
    FrmMSVoucher w(parent, list);
    w.exec();
}

} // namespace qz::voucher
