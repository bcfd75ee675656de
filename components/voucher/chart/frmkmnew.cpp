/*
 * Builds the account card, fills it from the database and turns its entries into an AccountBill
 * for saving. The constructor creates the widgets, connects the handlers and then runs Form_Load,
 * so choices made while loading already pass through pb_SelChange. The hidden txtFInterId is the
 * shared switch: empty means a new account, which decides whether a type sets the side and whether
 * insertBill or updateBill runs. A save goes from checkAccountCard through one of those two to
 * refreshAccountWindows, then clearControl and enableControl leave a blank card.
 */
#include "components/voucher/chart/frmkmnew.h"

#include "components/voucher/chart/frmhsxmdetail.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz::voucher {

namespace {

const QString kCaptionNew = QStringLiteral("会计科目-新增");
const QString kCaptionChange = QStringLiteral("会计科目-修改");

// Positions in pb. The constructor's listLabels follow the same order for the first three; the two
// unit lists go into their own group box.
enum List { kType = 0, kSide = 1, kCurrency = 2, kUnitGroup = 3, kUnit = 4 };
// Positions in chk and in the flags of the stored account and of AccountBill. They are copied
// index by index, so reordering these or flagTexts would save a tick under the wrong flag.
enum Flag { kCurrent = 0, kQuantity = 1, kCash = 2, kBank = 3, kJournal = 4, kCashEquivalent = 5 };

constexpr int kValueRole = Qt::UserRole;
// Second value of a list row, written by fillList from ListRow::value2. pb_SelChange reads it from
// the type list as the side that goes with the type.
constexpr int kSideRole = Qt::UserRole + 1;

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Push buttons in a QDialog are auto-default, so Enter in a text box could press one instead
    // of only moving on.
    b->setAutoDefault(false);
    return b;
}

// How many rows a list shows when it drops down.
int dropDownRows(int list, int count)
{
    // The limits differ by list: nine currencies show nine rows but ten show eight, and eight
    // units show nine rows but nine show eight. fillList raises a result of 0, as for an empty
    // currency list, to 1.
    switch (list) {
    case kSide:
        return 2;
    case kCurrency:
        return count <= 9 ? count : 8;
    case kUnitGroup:
        return count <= 8 ? count : 8;
    case kUnit:
        return count < 9 ? count + 1 : 8;
    default:
        return 10;
    }
}

} // namespace

FrmKMNew::FrmKMNew(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(kCaptionNew);
    ui::fixedDialog(this);

    txtFInterId = new QLineEdit(this);
    txtFInterId->setVisible(false);

    SSTab1 = new QTabWidget(this);
    auto* page1 = new QWidget(SSTab1);
    auto* grid = new QGridLayout(page1);
    const char* textLabels[] = {"科目代码*：", "助记码：", "科目名称*："};
    for (int i = 0; i < 3; ++i) {
        txt[i] = new QLineEdit(page1);
        txt[i]->setMaxLength(80);
        grid->addWidget(new QLabel(QString::fromUtf8(textLabels[i]), page1), i, 0);
        grid->addWidget(txt[i], i, 1, 1, 3);
        ui::enterMovesNext(txt[i]);
    }
    const char* listLabels[] = {"科目类别*：", "余额方向：", "外币核算："};
    for (int i = 0; i < 5; ++i) {
        pb[i] = new QComboBox(page1);
        pb[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(listLabels[i]), page1), 3 + i, 0);
        // The currency list spans two columns instead of three, which leaves column 3 of row 5 to
        // Check1.
        grid->addWidget(pb[i], 3 + i, 1, 1, i == kCurrency ? 2 : 3);
    }
    Check1 = new QCheckBox(QStringLiteral("期末调汇"), page1);
    grid->addWidget(Check1, 5, 3);
    const char* flagTexts[] = {"往来业务核算", "数量金额辅助核算", "现金科目", "银行科目", "出日记账", "现金等价物"};
    for (int i = 0; i < 6; ++i) {
        chk[i] = new QCheckBox(QString::fromUtf8(flagTexts[i]), page1);
        // Three boxes to a row from row 6 on: flag 4 lands in row 6 + 4 / 3 = 7, column 1 + 4 % 3
        // = 2.
        grid->addWidget(chk[i], 6 + i / 3, 1 + i % 3);
    }
    auto* units = new QGroupBox(QStringLiteral("计量单位"), page1);
    auto* unitGrid = new QGridLayout(units);
    unitGrid->addWidget(new QLabel(QStringLiteral("单位组："), units), 0, 0);
    unitGrid->addWidget(pb[kUnitGroup], 0, 1);
    unitGrid->addWidget(new QLabel(QStringLiteral("默认单位："), units), 1, 0);
    unitGrid->addWidget(pb[kUnit], 1, 1);
    pb[kUnitGroup]->setParent(units);
    pb[kUnit]->setParent(units);
    grid->addWidget(units, 8, 0, 1, 4);
    SSTab1->addTab(page1, QStringLiteral("科目设置"));

    auto* page2 = new QWidget(SSTab1);
    auto* classes = new QVBoxLayout(page2);
    vsf1 = new ui::ListGrid(page2);
    vsf1->setCols(3);
    vsf1->setRows(1);
    vsf1->setText(0, 1, QStringLiteral("类别代码"));
    vsf1->setText(0, 2, QStringLiteral("类别名称"));
    // Column 0 holds the class id that itemClassIds reads back.
    vsf1->setColHidden(0, true);
    vsf1->setColWidth(1, 1200);
    vsf1->setColWidth(2, 3000);
    classes->addWidget(vsf1, 1);
    cmdAdd = button(QStringLiteral("增加核算项目"), page2);
    cmdDelete = button(QStringLiteral("删除核算项目"), page2);
    classes->addLayout(ui::buttonRow({cmdAdd, cmdDelete}));
    SSTab1->addTab(page2, QStringLiteral("核算项目"));
    SSTab1->setCurrentIndex(0);

    cmdXPOK = button(QStringLiteral("确定(&S)"), this);
    cmdXPClose = button(QStringLiteral("关闭(&E)"), this);
    auto* side = new QVBoxLayout;
    side->addWidget(cmdXPOK);
    side->addWidget(cmdXPClose);
    side->addStretch(1);
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(SSTab1, 1);
    outer->addLayout(side);

    // toggled also fires for changes made in code, so a setChecked without a blocker runs
    // chk_Click whenever it changes the box.
    for (int i = 0; i < 6; ++i)
        connect(chk[i], &QCheckBox::toggled, this, [this, i] { chk_Click(i); });
    for (int i = 0; i < 5; ++i)
        connect(pb[i], &QComboBox::currentIndexChanged, this, [this, i] { pb_SelChange(i); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, [this] { cmdXPClose_Click(); });

    // Comes last because loading relies on the connections above: a stored unit group fills the
    // unit list only through pb_SelChange.
    Form_Load();
}

// Replaces the rows of a list and leaves it without a choice. A caller that then picks a row makes
// a real change, which does reach pb_SelChange.
void FrmKMNew::fillList(int index, const QVector<ListRow>& rows)
{
    QComboBox* list = pb[index];
    {
        // QComboBox selects the first row by itself when one is added to an empty list. Without
        // the blocker that would run pb_SelChange on a half-filled list.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const ListRow& r : rows) {
            list->addItem(r.text, r.value);
            list->setItemData(list->count() - 1, r.value2, kSideRole);
        }
        list->setCurrentIndex(-1);
    }
    list->setMaxVisibleItems(std::max(1, dropDownRows(index, int(rows.size()))));
}

std::optional<qint32> FrmKMNew::chosenValue(int index) const
{
    const int row = pb[index]->currentIndex();
    if (row < 0)
        return std::nullopt;
    return pb[index]->itemData(row, kValueRole).toInt();
}

void FrmKMNew::chooseValue(int index, std::optional<qint32> value)
{
    // findData gives -1 for a value that is not listed, and index -1 clears the choice, so an
    // unknown stored id shows as no choice rather than as some other row.
    const int row = value ? pb[index]->findData(*value, kValueRole) : -1;
    pb[index]->setCurrentIndex(row);
}

// Fills the lists first and lays the stored account over them afterwards, because chooseValue
// finds only rows that are already there.
void FrmKMNew::Form_Load()
{
    ModuleState& st = state();
    txtFInterId->setText(st.gEditId == 0 ? QString() : QString::number(st.gEditId));
    if (!txtFInterId->text().isEmpty())
        setWindowTitle(st.gCopyMode == 1 ? kCaptionNew : kCaptionChange);

    auto s = st.scope(this);
    if (!s)
        return;
    fillList(kSide, balanceSides());
    pb[kSide]->setCurrentIndex(0);
    s.run([&](db::Connection& c) {
        fillList(kCurrency, currencyChoices(c));
        // Moving from -1 to row 0 runs pb_SelChange, which may enable Check1; the next two lines
        // settle it as off.
        pb[kCurrency]->setCurrentIndex(0);
        Check1->setChecked(false);
        Check1->setEnabled(false);
        fillList(kType, accountTypes(c));
        fillList(kUnitGroup, unitGroups(c));

        if (!txtFInterId->text().isEmpty()) {
            const std::optional<StoredAccount> a = storedAccount(c, st.gEditId);
            if (!a) {
                // The scope is closed first so that it is not held while the message waits for the
                // user.
                s.close();
                ui::warn(this, st.gTitle, QStringLiteral("数据读取错误"));
                return;
            }
            txt[0]->setText(a->code);
            txt[2]->setText(a->name);
            txt[1]->setText(a->helpCode);
            // The id field is still filled here, even for a copy, so choosing the type does not
            // touch the side, and the stored side follows.
            chooseValue(kType, a->groupId);
            chooseValue(kSide, a->dc);
            chooseValue(kCurrency, a->currencyId);
            // Comes after the currency, because choosing currency 1 unticks this box.
            Check1->setChecked(a->adjustRate);
            // The stored flags as they are: the flag rules answer the user's
            // ticks, and the standard charts mark an account cash or bank
            // and cash equivalent at once.
            for (int i = 0; i < 6; ++i) {
                const QSignalBlocker quiet(chk[i]);
                chk[i]->setChecked(a->flags[i] == 1);
            }
            for (const ItemClassRow& k : a->itemClasses)
                addItemClass(k.id, k.name);
            // Has to follow the currency choice, which can enable Check1 again.
            if (a->used)
                enableControl(false);
            if (a->isGroup)
                enableControl(false);
            if (a->unitGroupId != 0) {
                // Choosing the group runs getMeasureInfo, which fills the unit list and picks its
                // first unit. Only then can the stored unit be found; in the other order
                // chooseValue would search an empty list.
                chooseValue(kUnitGroup, a->unitGroupId);
                chooseValue(kUnit, a->measureUnitId);
            }
        }
        // A copy loses its id only after loading, so its stored side was kept above, while the
        // save now inserts a new account.
        if (st.gCopyMode == 1)
            txtFInterId->clear();
    });
}

// Does not touch the text boxes, chk[kCurrent], chk[kJournal] or the two unit lists, so locking an
// account leaves those as they were.
void FrmKMNew::enableControl(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdDelete),
                       static_cast<QWidget*>(pb[kCurrency]), static_cast<QWidget*>(Check1),
                       static_cast<QWidget*>(chk[kQuantity]), static_cast<QWidget*>(chk[kCash]),
                       static_cast<QWidget*>(chk[kBank]), static_cast<QWidget*>(chk[kCashEquivalent]),
                       static_cast<QWidget*>(pb[kType]), static_cast<QWidget*>(pb[kSide])})
        w->setEnabled(enabled);
}

// A setChecked in here can call this method again for another box. A box being unticked changes
// nothing further and kJournal has no rule, so the calls end there: with bank ticked, ticking cash
// sets journal and clears bank, and the nested call for bank does nothing.
void FrmKMNew::chk_Click(int index)
{
    const bool ticked = chk[index]->isChecked();
    switch (index) {
    case kQuantity:
        pb[kUnitGroup]->setEnabled(ticked);
        pb[kUnit]->setEnabled(ticked);
        break;
    case kCash:
        if (ticked) {
            chk[kJournal]->setChecked(true);
            chk[kCashEquivalent]->setChecked(false);
            chk[kBank]->setChecked(false);
        }
        break;
    case kBank:
        if (ticked) {
            chk[kCash]->setChecked(false);
            chk[kCashEquivalent]->setChecked(false);
        }
        break;
    case kCashEquivalent:
        if (ticked) {
            chk[kBank]->setChecked(false);
            chk[kCash]->setChecked(false);
        }
        break;
    default:
        break;
    }
}

void FrmKMNew::pb_SelChange(int index)
{
    switch (index) {
    case kType:
        // Only a new card (or a copy once loaded) takes the type's side.
        if (txtFInterId->text().isEmpty() && pb[kType]->currentIndex() >= 0) {
            const int dc = pb[kType]->currentData(kSideRole).toInt();
            // A type with any other value leaves the current side alone.
            if (dc == 1 || dc == -1)
                chooseValue(kSide, dc);
        }
        break;
    case kCurrency:
        if (pb[kCurrency]->currentIndex() < 0)
            break;
        // Currency 1 excludes the adjustment, so the tick goes and the box locks. Another currency
        // only unlocks the box and does not tick it.
        if (chosenValue(kCurrency) == 1) {
            Check1->setChecked(false);
            Check1->setEnabled(false);
        } else {
            Check1->setEnabled(true);
        }
        break;
    case kUnitGroup:
        if (const auto group = chosenValue(kUnitGroup))
            getMeasureInfo(*group);
        break;
    default:
        break;
    }
}

bool FrmKMNew::getMeasureInfo(qint32 groupId)
{
    auto s = state().scope(this);
    if (!s)
        return false;
    // Emptied before the query, so a failure leaves no units of the previous group to choose from.
    fillList(kUnit, {});
    return s.run([&](db::Connection& c) {
        const QVector<ListRow> units = unitsOfGroup(c, groupId);
        fillList(kUnit, units);
        if (!units.isEmpty())
            pb[kUnit]->setCurrentIndex(0);
    });
}

void FrmKMNew::cmdAdd_Click()
{
    FrmHSXMDetail chooser(this, this);
    chooser.exec();
}

void FrmKMNew::cmdDelete_Click()
{
    const int row = vsf1->row();
    if (vsf1->rows() <= vsf1->fixedRows() || row < vsf1->fixedRows())
        return;
    // Moves the lower rows up by one, hidden id included, then drops the last. With a header and
    // rows 1 to 3, deleting row 1 copies 2 to 1 and 3 to 2; deleting row 3 skips the loop.
    for (int r = row; r + 1 < vsf1->rows(); ++r)
        for (int c = 0; c < vsf1->cols(); ++c)
            vsf1->setText(r, c, vsf1->text(r + 1, c));
    vsf1->setRows(vsf1->rows() - 1);
}

QVector<qint32> FrmKMNew::itemClassIds() const
{
    QVector<qint32> ids;
    for (int r = vsf1->fixedRows(); r < vsf1->rows(); ++r)
        ids.append(vsf1->text(r, 0).toInt());
    return ids;
}

bool FrmKMNew::holdsItemClass(qint32 id) const
{
    return itemClassIds().contains(id);
}

// Does not test for duplicates; holdsItemClass answers that. Id 5 becomes the tab-separated cells
// 5 (hidden), 5 (code) and the name.
void FrmKMNew::addItemClass(qint32 id, const QString& name)
{
    const QString code = QString::number(id);
    vsf1->addItem(code + QLatin1Char('\t') + code + QLatin1Char('\t') + name);
}

AccountBill FrmKMNew::bill() const
{
    AccountBill b;
    // An empty id field converts to 0, so a new account or a copy goes out with id 0.
    b.id = txtFInterId->text().trimmed().toInt();
    b.code = txt[0]->text();
    b.helpCode = txt[1]->text();
    b.name = txt[2]->text();
    // A missing type becomes 0, while side and currency are handed on as optionals and can still
    // say that nothing was chosen.
    b.groupId = chosenValue(kType).value_or(0);
    b.dc = chosenValue(kSide);
    b.currencyId = chosenValue(kCurrency);
    b.adjustRate = Check1->isChecked();
    for (int i = 0; i < 6; ++i)
        b.flags[i] = chk[i]->isChecked();
    // Asked after the flags are filled in. When it does not hold, a choice left in the unit lists
    // is not passed on.
    if (b.quantity()) {
        b.unitGroupId = chosenValue(kUnitGroup).value_or(0);
        b.measureUnitId = chosenValue(kUnit).value_or(0);
    }
    b.itemClassIds = itemClassIds();
    return b;
}

void FrmKMNew::setFocusTo(BillField field)
{
    switch (field) {
    case BillField::Code:
        txt[0]->setFocus();
        break;
    case BillField::HelpCode:
        txt[1]->setFocus();
        break;
    case BillField::Name:
        txt[2]->setFocus();
        break;
    default:
        break;
    }
}

short FrmKMNew::insertBill()
{
    BillAnswer a;
    // The voucher:: prefix is needed because the plain name finds this member, which takes no
    // arguments. Any result but -1 sends the focus to the field named in the answer.
    const short r = voucher::insertBill(bill(), this, &a);
    if (r != -1)
        setFocusTo(a.focus);
    return r;
}

short FrmKMNew::updateBill()
{
    BillAnswer a;
    const short r = voucher::updateBill(bill(), this, &a);
    if (r != -1)
        setFocusTo(a.focus);
    return r;
}

// kKMDialogFromManagement refreshes both windows, the other two roles one each. A callback can be
// empty, as FrmKMShow clears its own when it is destroyed, hence the tests.
void FrmKMNew::refreshAccountWindows()
{
    const ModuleState& st = state();
    const short t = st.gKMFormType;
    if ((t == kKMDialogFromOutside || t == kKMDialogFromManagement) && st.refreshKMDialog)
        st.refreshKMDialog();
    if ((t == kKMManagement || t == kKMDialogFromManagement) && st.refreshKMShow)
        st.refreshKMShow();
}

bool FrmKMNew::cmdXPOK_Click()
{
    const BillAnswer check = checkAccountCard(bill());
    if (!check.text.isEmpty()) {
        ui::warn(this, state().gTitle, check.text);
        setFocusTo(check.focus);
        return false;
    }
    // Taken before the id field is cleared below, because the success message still depends on it.
    const bool isNew = txtFInterId->text().trimmed().isEmpty();
    if ((isNew ? insertBill() : updateBill()) != -1)
        return false;
    ui::info(this, state().gTitle, isNew ? QStringLiteral("数据保存成功!") : QStringLiteral("数据修改成功!"));
    refreshAccountWindows();
    txtFInterId->clear();
    setWindowTitle(kCaptionNew);
    clearControl();
    // Lifts the lock a used or group account may have set. The unit lists are not among these
    // controls and stay disabled until quantity is ticked.
    enableControl(true);
    return true;
}

void FrmKMNew::cmdXPClose_Click()
{
    reject();
}

// Type, side and currency keep their choice and carry over to the next account.
void FrmKMNew::clearControl()
{
    for (QLineEdit* t : txt)
        t->clear();
    vsf1->setRows(vsf1->fixedRows());
    for (QCheckBox* c : chk)
        c->setChecked(false);
    Check1->setChecked(false);
    txt[0]->setFocus();
    // Clearing the group does not empty this list, since pb_SelChange does nothing without a
    // chosen group.
    fillList(kUnit, {});
    {
        const QSignalBlocker quiet(pb[kUnitGroup]);
        pb[kUnitGroup]->setCurrentIndex(-1);
    }
    // Set explicitly, because unticking quantity above reaches chk_Click only if the box was
    // ticked.
    pb[kUnitGroup]->setEnabled(false);
    pb[kUnit]->setEnabled(false);
}

} // namespace qz::voucher
