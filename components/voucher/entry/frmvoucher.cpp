/*
 * Builds the voucher window and hands its menu and toolbar commands to functions that work on a
 * VoucherForm and on the voucher's lines. Header values exist twice, in the boxes and in
 * form_->header: handlers copy the boxes in with readHeader before a command and, where the
 * command changes the header, write it back with showHeader. initForm loads the window, first from
 * the constructor and again on a move to another voucher. What to load comes from the shared
 * ModuleState, which therefore has to be set before the window is constructed.
 */
#include "components/voucher/entry/frmvoucher.h"

#include "components/voucher/entry/commandwindow.h"
#include "components/voucher/entry/frmcalculator.h"
#include "components/voucher/management/frmcashflow.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/entry/digitkeys.h"
#include "components/voucher/entry/formwindow.h"
#include "components/voucher/entry/frmvouchersetup.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/frmmsvoucherlist.h"
#include "components/voucher/entry/newvoucher.h"
#include "components/voucher/entry/voucheraudit.h"
#include "components/voucher/entry/voucherformcommands.h"
#include "components/voucher/entry/voucherformsave.h"
#include "components/voucher/entry/voucherimport.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/voucherload.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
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

// Toolbar2, left to right: caption and key; a separator has neither. A
// button without a command of its own is not shown.
const ToolbarButton kToolbar[27] = {
    {"新增", "New", true},
    {"保存", "Save", true},
    {"修订", "UpdateSeOutStock", false},
    {"删除", "Delete", false},
    {nullptr, nullptr, true},
    {"刷新", "Refresh", false},
    {"过滤", "Filter", false},
    {nullptr, nullptr, true},
    {"审核", "Check", true},
    {nullptr, nullptr, true},
    {nullptr, nullptr, true},
    {"明细账", "", false},
    {"计算器", "Calculate", true},
    {nullptr, nullptr, true},
    {"首页", "First", true},
    {"后退", "Back", true},
    {"前进", "Next", true},
    {"末页", "End", true},
    {nullptr, nullptr, true},
    {"明细账", "", false},
    {"外币", "Foreign", true},
    {"流量", "CashFlow", true},
    {nullptr, nullptr, true},
    {"预览", "Preview", true},
    {"打印", "Print", true},
    {nullptr, nullptr, true},
    {"关闭", "Exit", true},
};

// Positions the read-only view hides: everything but "打印" and "关闭" with
// their separators.
bool hiddenInView(int pos)
{
    // Positions count from 1 along kToolbar, so 24 is "预览", and 23, 25, 26 and 27 stay. Adding or
    // moving a button in the table means adjusting these numbers.
    return pos <= 22 || pos == 24;
}

QLabel* caption(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

FrmVoucher::FrmVoucher(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVoucher"));
    buildWindow();
    // The order here matters: lines_ takes references to widgets that buildWindow made, form_
    // refers to the grid of lines_, and initForm uses both as well as the menu items.
    lines_ = std::make_unique<VoucherLines>(*fps1, *fps2, *fps3, *pc1, *txt1_[1]);
    form_ = std::make_unique<VoucherForm>(VoucherForm{lines_->voucherGrid(), *fps3, {}, {}, this});
    // The filter sits on the application because the Ctrl+X check is sent to whichever box has the
    // focus, not to the window.
    qApp->installEventFilter(this);

    // Form_Load.
    state().gVoucherLoading = 0;
    initForm(false);
}

FrmVoucher::~FrmVoucher()
{
    // The application outlives the window, so the filter is taken off before the members it reads
    // are gone.
    qApp->removeEventFilter(this);
}

// ------------------------------------------------------------------ layout

void FrmVoucher::buildWindow()
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 680);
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

    Label1 = new QLabel(QStringLiteral("记账凭证"), this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(18);
    big.setBold(true);
    Label1->setFont(big);
    body->addWidget(Label1);

    // The header line.
    auto* head = new QHBoxLayout;
    body->addLayout(head);
    pc0 = new QComboBox(this);
    pc0->setMaxVisibleItems(8);
    pc0->setMinimumContentsLength(6);
    txt0 = new QLineEdit(this);
    txt1 = new QLineEdit(this);
    txt2 = new QLineEdit(this);
    for (QLineEdit* e : {txt0, txt1, txt2}) {
        e->setMaximumWidth(80);
        e->installEventFilter(this);
    }
    dtp1 = new QDateEdit(this);
    dtp0 = new QDateEdit(this);
    for (QDateEdit* d : {dtp0, dtp1}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    Label5 = new QLabel(this);
    Label7 = new QLabel(QStringLiteral("已经指定流量"), this);
    Label7->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // showHeader decides whether this label and the audit stamp below are seen, from the header's
    // cashFlowAssigned and auditStamp.
    Label7->hide();
    ImgCheck = new QLabel(QStringLiteral("已审核"), this);
    ImgCheck->setStyleSheet(
        QStringLiteral("color: rgb(255, 0, 0); border: 2px solid rgb(255, 0, 0); padding: 2px; font-weight: bold;"));
    ImgCheck->hide();
    head->addWidget(caption("凭证字:", this));
    head->addWidget(pc0);
    head->addWidget(caption("凭证号:", this));
    head->addWidget(txt0);
    head->addWidget(caption("附件数", this));
    head->addWidget(txt1);
    head->addWidget(caption("序  号:", this));
    head->addWidget(txt2);
    head->addStretch();
    head->addWidget(ImgCheck);
    head->addWidget(Label7);
    head->addWidget(Label5);
    head->addWidget(caption("日期：", this));
    head->addWidget(dtp1);

    // The fields of the design that stay hidden.
    txtInfo = new QLineEdit(this);
    pc1 = new QComboBox(this);
    pc1->setMaxVisibleItems(8);
    pc2 = new QComboBox(this);
    // Each of the eight boxes is placed once: 0, 4 and 5 with the signatures at the foot, the
    // others in the hidden row.
    for (int i = 0; i < 8; ++i)
        txt1_[i] = new QLineEdit(this);
    txtFInterId = new QLineEdit(this);
    // Hiding the common parent hides the boxes, but they still carry values: readHeader and
    // showHeader go through dtp0, txtInfo, txt1_[6] and txtFInterId, and lines_ was given pc1 and
    // txt1_[1]. They cannot be dropped just because nobody sees them.
    auto* hidden = new QWidget(this);
    auto* hid = new QHBoxLayout(hidden);
    const struct {
        const char* label;
        QWidget* box;
    } hiddenFields[] = {
        {"业务日期:", dtp0},       {"参考信息:", txtInfo},  {"结算方式：", pc1}, {"结算号：", txt1_[1]},
        {"经  办：", txt1_[2]},   {"往来业务：", txt1_[3]}, {"出纳：", txt1_[6]}, {"结算方式：", pc2},
        {"结算号：", txt1_[7]},   {"", txtFInterId},
    };
    for (const auto& f : hiddenFields) {
        hid->addWidget(caption(f.label, hidden));
        hid->addWidget(f.box);
    }
    hidden->hide();
    body->addWidget(hidden);

    fps1 = new ui::EntryGrid(this);
    fps2 = new ui::TotalsStrip(this);
    fps3 = new ui::EntryGrid(this);
    body->addWidget(fps1, 3);
    body->addWidget(fps2);
    body->addWidget(fps3, 1);

    // The signatures under the grids.
    auto* foot = new QHBoxLayout;
    body->addLayout(foot);
    const struct {
        const char* label;
        int index;
    } signatures[] = {{"制  单：", 0}, {"审  核：", 4}, {"过  账：", 5}};
    for (const auto& f : signatures) {
        foot->addWidget(caption(f.label, this));
        // The signatures cannot be typed; showHeader fills them from preparer, auditor and poster.
        txt1_[f.index]->setReadOnly(true);
        foot->addWidget(txt1_[f.index]);
    }

    stb1 = new QStatusBar(this);
    statusPanel_ = new QLabel(stb1);
    stb1->addWidget(statusPanel_, 1);
    showEnterItemsHint(*stb1);
    top->addWidget(stb1);

    buildMenus();
    buildToolbar();
    // activated comes only from a choice by the user, so filling the list or selecting a row in
    // code does not give the voucher a new number.
    connect(pc0, &QComboBox::activated, this, [this] { pcSelChange(0); });
}

QAction* FrmVoucher::addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut, bool shown,
                             void (FrmVoucher::*command)())
{
    // A null command leaves run empty, and addMenuCommand then disables the item, as with "查看明细账".
    std::function<void()> run;
    if (command)
        run = [this, command] { (this->*command)(); };
    return addMenuCommand(*this, *menu, name, caption, shortcut, shown, std::move(run), menuItems_);
}

void FrmVoucher::buildMenus()
{
    using F = FrmVoucher;
    // The object names are lookup keys: showHeader and applyViewOnly find items by them, so a name
    // changed here has to change there too.
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    addItem(MenuFile, "MenuOnlyContentPrint", "套打输出", "", true, &F::menuOnlyContentPrint);
    addItem(MenuFile, "MenuPreview", "打印预览", "", true, &F::menuPreview);
    addItem(MenuFile, "MenuPrint", "打印", "", true, &F::menuPrint);
    QAction* sep = MenuFile->addSeparator();
    sep->setObjectName(QStringLiteral("MenuA04"));
    // Separators do not pass through addItem, so this one is entered by hand; applyViewOnly hides
    // it by its name.
    menuItems_.insert(sep->objectName(), sep);
    addItem(MenuFile, "MenuFileExit", "关闭", "Ctrl+X", true, &F::menuFileExit);

    MenuOperat = menuBar->addMenu(QStringLiteral("操作(&E)"));
    MenuOperat->setObjectName(QStringLiteral("MenuOperat"));
    addItem(MenuOperat, "MenuVoucherNew", "新增凭证", "", true, &F::menuVoucherNew);
    addItem(MenuOperat, "MenuVoucherUpdate", "保存凭证", "F8", true, &F::menuVoucherUpdate);
    MenuOperat->addSeparator();
    addItem(MenuOperat, "MenuCalculate", "计算器", "F3", true, &F::menuCalculate);
    addItem(MenuOperat, "MenuMoneyFlow", "现金流量项目", "F6", true, &F::menuMoneyFlow);
    addItem(MenuOperat, "MenuCallMSVoucher", "调入模式凭证", "", true, &F::menuCallMSVoucher);
    MenuOperat->addSeparator();
    addItem(MenuOperat, "MenuVoucherCheck", "审核", "", true, &F::menuVoucherCheck);
    addItem(MenuOperat, "MenuVoucherUnCheck", "反审核", "", true, &F::menuVoucherUnCheck);
    MenuOperat->addSeparator();
    addItem(MenuOperat, "MenuInsertEntry", "插入分录", "", true, &F::menuInsertEntry);
    addItem(MenuOperat, "MenuDeleteEntry", "删除分录", "", true, &F::menuDeleteEntry);
    addItem(MenuOperat, "MenuAddAmount", "自动添加差额", "Ctrl+F7", true, &F::menuAddAmount);

    MenuView = menuBar->addMenu(QStringLiteral("查看(&V)"));
    MenuView->setObjectName(QStringLiteral("MenuView"));
    addItem(MenuView, "MenuViewForeignMoneyAmount", "查看外币/数量", "Ctrl+T", false,
            &F::menuViewForeignMoneyAmount);
    addItem(MenuView, "MenuDetailInfo", "查看明细账", "", false, nullptr);
    addItem(MenuView, "MenuViewBill", "查看单据", "", false, nullptr);
    MenuView->addSeparator()->setVisible(false);
    addItem(MenuView, "MenuFirst", "第一张凭证", "", false, &F::menuFirst);
    addItem(MenuView, "MenuMoveFirst", "上一张凭证", "", false, &F::menuMoveFirst);
    addItem(MenuView, "MenuMoveNext", "下一张凭证", "", false, &F::menuMoveNext);
    addItem(MenuView, "MenuEnd", "最后一张凭证", "", false, &F::menuEnd);
    MenuView->addSeparator()->setVisible(false);
    addItem(MenuView, "MenuViewSetup", "选项", "Ctrl+S", true, &F::menuViewSetup);
}

void FrmVoucher::buildToolbar()
{
    // toolbar_ keeps every position in table order, separators included, which is what
    // hiddenInView counts on. buttons_ holds only the buttons with a key, so the two "明细账" entries
    // are not in it.
    toolbar_ = addToolbarButtons(Toolbar2, kToolbar, buttons_, [this](const QString& key) { toolbar2ButtonClick(key); });
    button(QStringLiteral("Foreign"))->setCheckable(true);
    // Shown once a stored voucher is loaded.
    for (const char* key : {"First", "Back", "Next", "End"})
        button(QString::fromLatin1(key))->setVisible(false);
}

// ------------------------------------------------------------------ form state

void FrmVoucher::readHeader()
{
    // Only what the boxes hold is taken over; the caption and the enabling flags in the header
    // stay as the last command left them.
    VoucherFormHeader& h = form_->header;
    h.number = txt0->text();
    h.attachments = txt1->text();
    h.sequence = txt2->text();
    // Without a selected row the header keeps its earlier word id instead of falling to 0.
    if (pc0->currentIndex() >= 0)
        h.wordId = pc0->currentData().toLongLong();
    h.date = dtp1->date();
    h.businessDate = dtp0->date();
    h.reference = txtInfo->text();
    h.preparer = txt1_[0]->text();
    h.auditor = txt1_[4]->text();
    h.poster = txt1_[5]->text();
    h.cashier = txt1_[6]->text();
    h.interId = txtFInterId->text();
}

void FrmVoucher::showHeader()
{
    const VoucherFormHeader& h = form_->header;
    txt0->setText(h.number);
    txt1->setText(h.attachments);
    txt2->setText(h.sequence);
    {
        const QSignalBlocker block(pc0);
        // Word ids are stored in the list as text, so the search must use text too. Id 0 means no
        // word, and an id missing from the list gives -1 as well; both show an empty selection.
        pc0->setCurrentIndex(h.wordId == 0 ? -1 : pc0->findData(QString::number(h.wordId)));
    }
    // A date box cannot be empty, so an invalid date leaves the one it shows.
    if (h.date.isValid())
        dtp1->setDate(h.date);
    if (h.businessDate.isValid())
        dtp0->setDate(h.businessDate);
    txtInfo->setText(h.reference);
    txt1_[0]->setText(h.preparer);
    txt1_[4]->setText(h.auditor);
    txt1_[5]->setText(h.poster);
    txt1_[6]->setText(h.cashier);
    txtFInterId->setText(h.interId);
    setWindowTitle(h.caption);
    ImgCheck->setVisible(h.auditStamp);
    Label7->setVisible(h.cashFlowAssigned);
    Label5->setText(periodLabel(form_->settings));

    // cEnabled.
    pc0->setEnabled(h.wordListEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{txtInfo, dtp0, dtp1, txt1, txt2, txt1_[2], txt1_[3]})
        w->setEnabled(h.editingEnabled);
    // The number box has a flag of its own, since it can be closed while the rest of the header is
    // open for editing.
    txt0->setEnabled(h.numberBoxEnabled);
    menuItem(QStringLiteral("MenuCallMSVoucher"))->setEnabled(h.editingEnabled);
    menuItem(QStringLiteral("MenuInsertEntry"))->setEnabled(h.editingEnabled);
    menuItem(QStringLiteral("MenuDeleteEntry"))->setEnabled(h.editingEnabled);
    lines_->setMachineMade(h.machineMade);
}

QString FrmVoucher::statusText() const
{
    return statusPanel_->text();
}

void FrmVoucher::setStatusText(const QString& text)
{
    statusPanel_->setText(text);
}

void FrmVoucher::setVoucherList(VoucherListLink* list)
{
    list_ = list;
    lines_->voucherGrid().setVoucherList(list);
}

// ------------------------------------------------------------------ loading

bool FrmVoucher::initForm(bool isChange)
{
    // With isChange false this is the window's first load, which also reads the settings and fills
    // the lists. With isChange true another voucher is loaded into the same window: its id is
    // already in the header, and lists and settings are kept. The answer is false when no
    // connection was had or the reading failed; the header is shown in that case too.
    ModuleState& st = state();
    VoucherForm& f = *form_;
    VoucherFormHeader& h = f.header;
    h.machineMade = false;

    if (!isChange) {
        // The totals strip follows the entry grid's widths and hidden
        // columns from its set-up on.
        if (st.gInterId != 0) {
            h.caption = QStringLiteral("凭证-修改");
            h.interId = QString::number(st.gInterId);
            // The id is used up here. Left standing, it would make the next window open this
            // voucher instead of a new one.
            st.gInterId = 0;
        } else {
            h.caption = QStringLiteral("凭证-新增");
        }
    }

    auto s = st.scope(this);
    if (!s) {
        showHeader();
        return false;
    }
    // An empty id is what marks a voucher as new, here and for a copy further down.
    const bool stored = !h.interId.trimmed().isEmpty();
    QVector<NamedId> words, methods;
    // A row in the word list, not a word id; below 0 there is no default word.
    int standard = -1;
    StoredVoucher v;
    // Everything is read in one go and the lists are filled only afterwards, so a failed read does
    // not leave them half filled.
    const bool read = s.run([&](db::Connection& c) {
        if (!isChange) {
            readVoucherFormSettings(c, st.gLoginUserId, f.settings);
            methods = readSettlementMethods(c);
            words = readVoucherWords(c, &standard);
        }
        if (stored)
            v = readStoredVoucher(c, h.interId.trimmed().toLongLong());
    });
    if (!read) {
        showHeader();
        return false;
    }

    if (!isChange) {
        // These three go into the shared state, where code outside this window can read them.
        st.gCurrentYear = f.settings.year;
        st.gCurrentPeriod = f.settings.period;
        st.gCopyPrevExp = f.settings.copyExplanation;
        cEnabled(f, h.editingEnabled); // the number box follows option 66
        // Price and quantity cells take the options' decimals before any
        // voucher is written into them.
        applyDecimals();
        h.date = newVoucherDate(f.settings, QDate::currentDate());
        h.businessDate = h.date;
        h.preparer = f.settings.userName;
        pc1->clear();
        for (const NamedId& m : methods)
            pc1->addItem(m.name, QString::number(m.id));
        // A combo box selects the first item added to an empty list, so the selection has to be
        // taken away again.
        pc1->setCurrentIndex(-1);
    }

    if (stored) {
        // A move from a new or copied voucher shows a stored one again.
        if (isChange)
            h.caption = QStringLiteral("凭证-修改");
        showStoredVoucher(f, v, st.gCopyVoucher == 1);
        // The navigation buttons: shown, and set for the position in the list.
        for (const char* key : {"First", "Back", "Next", "End"})
            button(QString::fromLatin1(key))->setVisible(true);
        // gInterIndex counts from 1. For voucher 1 of 1 both tests hold and all four buttons are
        // disabled; for voucher 2 of 3 neither does and all four are enabled. After a move,
        // menuMove sets them once more from the answer of moveToVoucher.
        if (st.gInterIndex == 1) {
            button(QStringLiteral("First"))->setEnabled(false);
            button(QStringLiteral("Back"))->setEnabled(false);
        }
        if (st.gInterIndex == st.gInterCount) {
            button(QStringLiteral("Next"))->setEnabled(false);
            button(QStringLiteral("End"))->setEnabled(false);
        }
        if (st.gInterIndex > 1 && st.gInterIndex < st.gInterCount)
            for (const char* key : {"First", "Back", "Next", "End"})
                button(QString::fromLatin1(key))->setEnabled(true);
        lines_->setMachineMade(h.machineMade);
        lines_->setVoucherInfo(0, 1);
    } else {
        // These values remain only when there is no voucher word at all; otherwise
        // changeVoucherWord below replaces them.
        h.wordId = 0;
        h.number = QStringLiteral("0");
        h.sequence = QStringLiteral("0");
    }

    if (!isChange) {
        // The list must be filled before the default word is chosen, because the word's id is read
        // from the list row. The ids are stored as text, as showHeader expects.
        pc0->clear();
        for (const NamedId& w : words)
            pc0->addItem(w.name, QString::number(w.id));
        standardWord_ = standard;
    }

    // The word: a stored voucher keeps its own with its number and sequence;
    // a new voucher takes the default word (the first without one) and its
    // next number and sequence.
    if (!stored && pc0->count() > 0) {
        const int row = standardWord_ >= 0 ? standardWord_ : 0;
        changeVoucherWord(f, pc0->itemData(row).toLongLong());
    }
    s.close();

    // A copy is loaded like any stored voucher and only then turned into a new one: its lines
    // stay, while its id, audit marks and signatures are replaced. Running this before
    // showStoredVoucher would let the stored values overwrite it.
    if (stored && st.gCopyVoucher == 1) {
        h.wordListEnabled = true;
        h.auditStamp = false;
        // The copy's lines have no cash-flow items yet.
        h.cashFlowAssigned = false;
        h.caption = QStringLiteral("记账凭证-新增");
        h.interId.clear();
        // The copy is the current user's new voucher, neither audited nor
        // posted: it shows its own maker and no auditor or poster.
        h.preparer = f.settings.userName;
        h.auditor.clear();
        h.poster.clear();
        // A new number is drawn only if the copied word is still in the list.
        if (h.wordId != 0 && pc0->findData(QString::number(h.wordId)) >= 0)
            changeVoucherWord(f, h.wordId);
        // The request holds for one load; otherwise the next move in this window would make a copy
        // as well.
        st.gCopyVoucher = 0;
        // lines_ was given the stored voucher's value above; showHeader passes this one on to it.
        h.machineMade = false;
    }

    // The flag is not cleared here, so the view-only state is applied again on every move. It
    // comes after the caption is set for editing or copying, and so replaces it.
    if (st.gViewOnly == 1) {
        applyViewOnly();
        h.caption = QStringLiteral("凭证-查看");
    }

    showSumCells();
    applyDecimals();
    // The header is complete only at this point, so the boxes, caption and enabled states are
    // written once, from its final values.
    showHeader();
    fps1->setActiveCell(kColExp, 1);
    st.gVoucherLoading = 0;
    return true;
}

void FrmVoucher::showSumCells()
{
    lines_->voucherGrid().setSumCell(kColDebit);
    lines_->voucherGrid().setSumCell(kColCredit);
}

void FrmVoucher::applyDecimals()
{
    // On a first load this runs twice, before the voucher is written into the grid and again at
    // the end; on a move only at the end.
    lines_->voucherGrid().setQuantityDecimals(form_->settings.quantityDecimals);
    lines_->voucherGrid().setPriceDecimals(form_->settings.priceDecimals);
}

void FrmVoucher::applyViewOnly()
{
    // Hiding a menu hides its items, and their shortcuts do nothing.
    for (QMenu* m : {MenuView, MenuOperat}) {
        // This has to run after initForm has shown the navigation buttons of a stored voucher,
        // because it hides them again. Nothing here makes a hidden item visible again.
        m->menuAction()->setVisible(false);
        for (QAction* a : m->actions())
            a->setVisible(false);
    }
    for (const char* name : {"MenuPreview", "MenuPrint", "MenuA04"})
        menuItem(QString::fromLatin1(name))->setVisible(false);
    for (int pos = 1; pos <= toolbar_.size(); ++pos)
        if (hiddenInView(pos))
            toolbar_.at(pos - 1)->setVisible(false);
}

// ------------------------------------------------------------------ 7.206 handlers

void FrmVoucher::pcSelChange(int index)
{
    // Only list 0, the voucher word, has an effect, and only with a row selected.
    if (index != 0 || pc0->currentIndex() < 0)
        return;
    // What was typed must be in the header first, or showHeader would put the old values back over
    // it.
    readHeader();
    changeVoucherWord(*form_, pc0->currentData().toLongLong());
    showHeader();
}

bool FrmVoucher::eventFilter(QObject* watched, QEvent* event)
{
    // As an application filter this sees the events of every window, so the target is checked
    // before a key is dropped. Returning true keeps the key from the box.
    if (event->type() == QEvent::KeyPress && (watched == txt0 || watched == txt1 || watched == txt2)) {
        // txt_KeyPress: the number boxes take digits only.
        if (!digitBoxKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (isCloseShortcutOverride(*this, watched, event)) {
        return true; // Ctrl+X closes the window
    }
    return QDialog::eventFilter(watched, event);
}

bool FrmVoucher::inside(const QObject* o) const
{
    return insideWindow(o, this);
}

// ------------------------------------------------------------------ commands

void FrmVoucher::toolbar2ButtonClick(const QString& key)
{
    // The keys are those in kToolbar. A button runs the same method as its menu item, so both ways
    // behave alike; a key that is not listed does nothing.
    static const QMap<QString, void (FrmVoucher::*)()> commands = {
        {QStringLiteral("New"), &FrmVoucher::menuVoucherNew},
        {QStringLiteral("Save"), &FrmVoucher::menuVoucherUpdate},
        {QStringLiteral("Check"), &FrmVoucher::menuVoucherCheck},
        {QStringLiteral("Calculate"), &FrmVoucher::menuCalculate},
        {QStringLiteral("Foreign"), &FrmVoucher::menuViewForeignMoneyAmount},
        {QStringLiteral("CashFlow"), &FrmVoucher::menuMoneyFlow},
        {QStringLiteral("Exit"), &FrmVoucher::menuFileExit},
        {QStringLiteral("First"), &FrmVoucher::menuFirst},
        {QStringLiteral("Back"), &FrmVoucher::menuMoveFirst},
        {QStringLiteral("Next"), &FrmVoucher::menuMoveNext},
        {QStringLiteral("End"), &FrmVoucher::menuEnd},
        {QStringLiteral("Preview"), &FrmVoucher::menuPreview},
        {QStringLiteral("Print"), &FrmVoucher::menuPrint},
    };
    if (const auto c = commands.find(key); c != commands.end())
        (this->*c.value())();
}

void FrmVoucher::menuVoucherNew()
{
    // The boxes are read first so that startNewVoucher works from what is on the screen, and the
    // cursor then returns to the first explanation cell.
    readHeader();
    startNewVoucher(*form_);
    showHeader();
    fps1->setActiveCell(kColExp, 1);
    fps1->setFocus();
}

void FrmVoucher::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The window opens with the cursor in the first explanation cell.
    if (!shown_) {
        // Show events also come when a minimised window is restored; the flag keeps those from
        // moving the focus away from where the user was.
        shown_ = true;
        fps1->setFocus();
    }
}

void FrmVoucher::menuVoucherUpdate()
{
    readHeader();
    SaveCommandWindow window;
    // The place of the focus is noted before the command runs, while it is still where the user
    // left it.
    window.focus = focusPlace();
    window.setStatus = [this](const QString& text) { setStatusText(text); };
    // The method hides the free function of the same name, so the namespace must be written out;
    // the same holds for the other commands called this way.
    qz::voucher::menuVoucherUpdate(*form_, *lines_, window);
    showHeader();
}

FormFocus FrmVoucher::focusPlace() const
{
    return voucher::focusPlace(*this, fps1, fps3);
}

void FrmVoucher::menuCalculate()
{
    showCalculator(this);
}

void FrmVoucher::menuCallMSVoucher()
{
    ModuleState& st = state();
    // The template list answers through gInterId: 0 means that nothing was chosen, which is why it
    // is cleared before the list opens.
    st.gParamCall = 1;
    st.gInterId = 0;
    showMSVoucherList(this);
    if (st.gInterId != 0) {
        readHeader();
        getVoucherInfoFromMS(*form_, *lines_, st.gInterId,
                             [this](qint64 word) { return pc0->findData(QString::number(word)) >= 0; });
        showHeader();
        // The template can change which columns are shown, so the button is set from the grid and
        // not from its earlier state.
        button(QStringLiteral("Foreign"))->setChecked(!fps1->isColumnHidden(kColCurrency));
    }
    // initForm takes a non-zero gInterId for a stored voucher to open, so a template's id must not
    // be left in it.
    st.gInterId = 0;
    st.gParamCall = 0;
}

void FrmVoucher::menuMoneyFlow()
{
    // The command works on the form's header and not on the boxes, so what was typed is taken over
    // first.
    readHeader();
    qz::voucher::menuMoneyFlow(*form_);
}

void FrmVoucher::menuVoucherCheck()
{
    readHeader();
    qz::voucher::menuVoucherCheck(*form_);
    showHeader();
    setStatusFont();
}

void FrmVoucher::menuVoucherUnCheck()
{
    readHeader();
    qz::voucher::menuVoucherUnCheck(*form_);
    showHeader();
    setStatusFont();
}

void FrmVoucher::setStatusFont()
{
    QFont font = stb1->font();
    font.setPointSize(10);
    stb1->setFont(font);
}

void FrmVoucher::keyPressEvent(QKeyEvent* e)
{
    // Escape does not close the voucher: only "关闭" (Ctrl+X) does.
    if (isBareEscape(e)) {
        // The event ends here and does not reach QDialog's handler, which rejects the dialog on
        // Escape.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmVoucher::menuInsertEntry()
{
    qz::voucher::menuInsertEntry(*form_, *lines_);
}

void FrmVoucher::menuDeleteEntry()
{
    qz::voucher::menuDeleteEntry(*form_, *lines_);
}

void FrmVoucher::menuAddAmount()
{
    qz::voucher::menuAddAmount(*form_);
}

void FrmVoucher::menuViewForeignMoneyAmount()
{
    // A click has already flipped the button, but the menu item has not; setting it from the
    // returned state makes both ways end alike.
    button(QStringLiteral("Foreign"))->setChecked(toggleForeignColumns(*form_));
}

void FrmVoucher::menuViewSetup()
{
    showVoucherSetup(this);
}

void FrmVoucher::menuMove(int move)
{
    // The callback loads the target voucher into this window. The buttons are set afterwards from
    // the returned state, replacing what initForm chose. The number is cast without a check, so it
    // must be a VoucherMove value.
    const NavigationButtons b = moveToVoucher(*form_, VoucherMove(move), [this] { initForm(true); });
    button(QStringLiteral("First"))->setEnabled(b.first);
    button(QStringLiteral("Back"))->setEnabled(b.back);
    button(QStringLiteral("Next"))->setEnabled(b.next);
    button(QStringLiteral("End"))->setEnabled(b.end);
}

void FrmVoucher::menuFileExit()
{
    // Closing a dialog rejects it, which leads to done, where the unloading takes place.
    close();
}

void FrmVoucher::menuOnlyContentPrint()
{
    // The three print commands differ only in the output they ask for. Each reads the header
    // first, so header values not yet saved are handed over too, and each passes the same Report,
    // which the window keeps until done.
    readHeader();
    printVoucherOnScreen(*form_, Report, BillOutput::Overprint);
}

void FrmVoucher::menuPreview()
{
    readHeader();
    printVoucherOnScreen(*form_, Report, BillOutput::Preview);
}

void FrmVoucher::menuPrint()
{
    readHeader();
    printVoucherOnScreen(*form_, Report, BillOutput::Print);
}

void FrmVoucher::done(int r)
{
    // Closing and rejecting end up here alike. The flag makes the unloading happen once even if
    // done is called again, and it comes before QDialog::done, while the window is still open.
    if (!unloaded_) {
        // Form_Unload: the voucher list that opened the window is refreshed.
        unloaded_ = true;
        lines_->voucherGrid().formUnload();
        Report.reset();
    }
    QDialog::done(r);
}

// ------------------------------------------------------------------ opening

void showVoucher(QWidget* parent)
{
    // Both conditions count: the flag alone is not enough when the result window is not loaded,
    // and the voucher then opens under the given parent without a list link.
    const bool fromList = state().gOpenFromList == 1 && resultWindowLoaded();
    FrmVoucher w(fromList ? resultWindow() : parent);
    // The list is linked only after the constructor has loaded the voucher, so it plays no part in
    // the first load. The window is local and modal: this returns once it is closed, and the
    // window is destroyed then.
    if (fromList)
        w.setVoucherList(resultWindow());
    w.exec();
}

} // namespace qz::voucher
