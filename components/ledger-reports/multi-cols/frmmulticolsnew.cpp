/*
 * Edits one definition: its main account, an optional item class, a name and an ordered list of
 * debit or credit columns. Leaving the account box looks the account up, which sets mainAccountId_
 * and refills the class drop-down. Columns are then generated in one go or picked singly, and each
 * row remembers in rowKinds_ the class it was made for. Saving compares those with the chosen
 * class, then inserts or updates according to the mode in the module state, and finally refreshes
 * the list that opened the editor. The caller has to set the mode and id, then call loadWindow
 * before showing the dialog.
 */
#include "components/ledger-reports/multi-cols/frmmulticolsnew.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/columnsources.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace qz::ledger {

namespace {

// Appended to the name of a picked account to propose a name for the definition.
const QString kNameSuffix = QStringLiteral("多栏账");

enum Col { ColId = 0, ColSide = 1, ColCode = 2, ColName = 3 };

} // namespace

// The list is kept as a plain pointer and may be null, which save tests for. When given, it must
// outlive the dialog.
FrmMultiColsNew::FrmMultiColsNew(MultiColsDefinitionList* list, QWidget* parent)
    : QDialog(parent), list_(list)
{
    setWindowTitle(QStringLiteral("多栏明细账"));
    ui::fixedDialog(this);
    const int dpi = logicalDpiX();
    // Positions are given in twips, 1440 to the inch. At 96 dpi, 15 twips make one pixel, so the
    // 5880 by 5475 window becomes 392 by 365 pixels.
    auto px = [dpi](int twips) { return ui::twipsToPixels(twips, dpi); };
    setFixedSize(px(5880), px(5475));
    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(px(left), px(top), px(width), px(height));
    };

    Label1 = new QLabel(QStringLiteral("多栏账科目："), this);
    place(Label1, 150, 360, 1245, 255);
    txt[0] = new QLineEdit(this);
    txt[0]->setMaxLength(80);
    place(txt[0], 1500, 270, 2265, 315);
    ImgSeek[0] = new QToolButton(this);
    ImgSeek[0]->setText(QStringLiteral("…"));
    ImgSeek[0]->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    ImgSeek[0]->setCursor(Qt::PointingHandCursor);
    // Without this a click would move the focus out of the account box and start its lookup before
    // the picker opens.
    ImgSeek[0]->setFocusPolicy(Qt::NoFocus);
    ImgSeek[0]->setAutoRaise(true);
    place(ImgSeek[0], 3870, 330, 240, 240);
    Label3 = new QLabel(QStringLiteral("核算项目类别："), this);
    place(Label3, 150, 780, 1455, 225);
    PC[0] = new QComboBox(this);
    PC[0]->setMaxVisibleItems(8);
    place(PC[0], 1500, 720, 2265, 315);
    opt[0] = new QRadioButton(QStringLiteral("借方"), this);
    place(opt[0], 150, 1170, 885, 285);
    opt[1] = new QRadioButton(QStringLiteral("贷方"), this);
    place(opt[1], 1140, 1170, 915, 285);
    opt[0]->setChecked(true);
    Label2 = new QLabel(QStringLiteral("多栏账名称："), this);
    place(Label2, 2250, 1230, 1245, 255);
    txt[1] = new QLineEdit(this);
    txt[1]->setMaxLength(100);
    place(txt[1], 3360, 1170, 2385, 315);

    vsf1 = new ui::ListGrid(this);
    place(vsf1, 120, 1560, 5595, 3165);
    vsf1->setCols(4);
    vsf1->setRows(1);
    const struct {
        const char* head;
        int width;
        ui::Align align;
    } columns[] = {{"", 900, ui::Align::LeftCenter},
                   {"方向", 1140, ui::Align::CenterCenter},
                   {"代码", 1545, ui::Align::LeftCenter},
                   {"名称", 1560, ui::Align::LeftCenter}};
    for (int c = 0; c < 4; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(columns[c].head));
        vsf1->setColWidth(c, columns[c].width);
        vsf1->setColAlignment(c, columns[c].align);
        vsf1->setFixedAlignment(c, ui::Align::CenterCenter);
    }
    vsf1->setColHidden(ColId, true);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    place(cmdXPOK, 4350, 210, 1200, 420);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    place(cmdXPClose, 4350, 720, 1200, 390);
    PowerButton2 = new QPushButton(QStringLiteral("自动编排"), this);
    place(PowerButton2, 210, 4920, 1200, 390);
    cmdAdd = new QPushButton(QStringLiteral("增加(&A )"), this);
    place(cmdAdd, 1830, 4920, 1200, 390);
    cmdUpdate = new QPushButton(QStringLiteral("修改(&U)"), this);
    place(cmdUpdate, 3165, 4920, 1200, 390);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    place(cmdDelete, 4500, 4920, 1200, 390);
    txtFInterId = new QLineEdit(this);
    place(txtFInterId, 600, 90, 1515, 270);
    txtFInterId->hide();

    // In a dialog, push buttons are auto-default and Enter would press one of them; here Enter has
    // to move from box to box instead.
    for (QPushButton* b : {cmdXPOK, cmdXPClose, PowerButton2, cmdAdd, cmdUpdate, cmdDelete})
        b->setAutoDefault(false);
    setTabOrder(txt[0], PC[0]);
    setTabOrder(PC[0], opt[0]);
    setTabOrder(opt[0], opt[1]);
    setTabOrder(opt[1], txt[1]);
    setTabOrder(txt[1], vsf1);
    for (QLineEdit* box : txt) {
        box->installEventFilter(this);
        ui::enterMovesNext(box);
    }

    connect(ImgSeek[0], &QToolButton::clicked, this, [this] {
        chooseAccount(0);
        txt[0]->setFocus();
    });
    connect(PowerButton2, &QPushButton::clicked, this, &FrmMultiColsNew::autoFill);
    connect(cmdAdd, &QPushButton::clicked, this, &FrmMultiColsNew::addColumn);
    connect(cmdUpdate, &QPushButton::clicked, this, &FrmMultiColsNew::setSide);
    connect(cmdDelete, &QPushButton::clicked, this, &FrmMultiColsNew::removeColumn);
    connect(cmdXPOK, &QPushButton::clicked, this, &FrmMultiColsNew::save);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the two side buttons in step with the selected column.
    connect(vsf1, &ui::ListGrid::currentRowChanged, this, &FrmMultiColsNew::followRow);
}

void FrmMultiColsNew::loadWindow()
{
    const ModuleState& st = state();
    if (st.gMultiColsEditMode != 1)
        return;
    txtFInterId->setText(QString::number(st.gMultiColsId));
    // Must come before the class lookup, since it fills the account box and definitionClass_.
    // loadClasses selects the first class, and the last statement then overrides that. For a
    // definition of class 3 on an account with classes 2 and 3, index 0 is chosen first and then
    // index 1. If class 3 is no longer attached, findData gives -1 and no class is selected.
    loadMultiCols();
    const QString code = txt[0]->text().trimmed();
    if (!code.isEmpty())
        loadAccountItemClasses(code);
    // The definition's own class when the account still has it; else none
    // (a definition of accounts shows none either).
    PC[0]->setCurrentIndex(PC[0]->findData(definitionClass_));
}

qint64 FrmMultiColsNew::selectedClassId() const
{
    const int i = PC[0]->currentIndex();
    // 0 stands for no class, meaning that the columns are accounts; the same value is used in
    // rowKinds_ and in the stored definition.
    return i < 0 ? 0 : PC[0]->itemData(i).toLongLong();
}

void FrmMultiColsNew::chooseAccount(int index)
{
    const PickedAccount picked = pickAccount(this, 2);
    if (picked.code.isEmpty())
        return;
    txt[index]->setText(picked.code.trimmed());
    // Replaces whatever name was typed, and setText cuts it at the 100 characters allowed above.
    // Setting the code does not load the classes; that waits until the account box is left.
    txt[1]->setText(picked.name.trimmed() + kNameSuffix);
}

void FrmMultiColsNew::accountBoxLeft()
{
    // Only a refused code empties the box. An empty box is left alone, without a lookup.
    const QString code = txt[0]->text().trimmed();
    if (!code.isEmpty() && loadClasses(code) == ClassLoad::Refused)
        txt[0]->clear(); // no message; a database error leaves the box as typed
}

bool FrmMultiColsNew::loadAccountItemClasses(const QString& code)
{
    return loadClasses(code) == ClassLoad::Accepted;
}

// Three outcomes are kept apart: Failed is a connection or database error, Refused an account that
// may not head a definition, and Accepted the only one that changes the drop-down and
// mainAccountId_.
FrmMultiColsNew::ClassLoad FrmMultiColsNew::loadClasses(const QString& code)
{
    std::optional<MainAccount> account;
    QVector<ItemClassChoice> classes;
    {
        // The block ends the connection scope before the widgets are touched; the results survive
        // in the two variables declared outside it.
        auto s = state().scope(this);
        if (!s)
            return ClassLoad::Failed;
        if (!s.run([&](db::Connection& c) {
                account = findMainAccount(c, code);
                if (account && account->hasClasses)
                    classes = accountItemClasses(c, account->id);
            }))
            return ClassLoad::Failed;
    }
    if (!account)
        return ClassLoad::Refused;
    mainAccountId_ = QString::number(account->id);
    // Every accepted lookup rebuilds the drop-down, so a class chosen earlier is lost and the
    // first one is selected again. An account without classes leaves it empty at index -1, which
    // selectedClassId reports as 0.
    PC[0]->clear();
    for (const ItemClassChoice& k : std::as_const(classes))
        PC[0]->addItem(k.name, k.classId);
    PC[0]->setCurrentIndex(classes.isEmpty() ? -1 : 0);
    return ClassLoad::Accepted;
}

bool FrmMultiColsNew::checkColumnAccount(const QString& code, qint64 classId)
{
    // The reason is only recorded inside the database call; the message follows once the scope has
    // closed, so no connection is held while a message box waits.
    enum class Refusal { None, Account, Class } refusal = Refusal::None;
    std::optional<MainAccount> account;
    QVector<MultiColsColumn> columns;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        if (!s.run([&](db::Connection& c) {
                account = findMainAccount(c, code);
                if (!account) {
                    refusal = Refusal::Account;
                    return;
                }
                // The class is tested only when one is chosen, as accounts below a parent need no
                // attachment.
                if (classId != 0 && !classAttached(c, account->id, classId)) {
                    refusal = Refusal::Class;
                    return;
                }
                // Passes on the stored code rather than the typed one. With a class the columns
                // are its items, without one the accounts of all levels below.
                columns = classId != 0 ? classItems(c, classId) : accountsBelow(c, account->code);
            }))
            return false;
    }
    const QString& title = state().gTitle;
    if (refusal == Refusal::Account) {
        ui::warn(this, title, QStringLiteral("科目输入不正确（科目为非明细科目或下设核算项目）"));
        return false;
    }
    // Set even when the class is refused, because the account itself was accepted.
    mainAccountId_ = QString::number(account->id);
    if (refusal == Refusal::Class) {
        ui::warn(this, title, QStringLiteral("科目核算项目选择不正确！"));
        return false;
    }
    // The old columns go only after every check has passed, so a refusal or a database error
    // leaves the grid as it was.
    clearRows();
    for (const MultiColsColumn& col : columns)
        appendRow(col, classId);
    // Row 0 is the header, so the first column is row 1. With no columns found the grid stays
    // empty and the result is still true.
    if (!columns.isEmpty())
        vsf1->setRow(1);
    return true;
}

void FrmMultiColsNew::autoFill()
{
    // A key that presses the button leaves the focus in the account box:
    // the box's leave handling runs first, as on a click.
    if (focusWidget() == txt[0])
        accountBoxLeft();
    // Read only now, because the leave handling above may have emptied the box. The class is also
    // read afterwards, since that handling can select another one.
    const QString code = txt[0]->text().trimmed();
    if (code.isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("请输入科目！"));
        return;
    }
    checkColumnAccount(code, selectedClassId());
}

void FrmMultiColsNew::addColumn()
{
    // Nothing can be added until a lookup or a loaded definition has supplied the main account;
    // the button then does nothing, without a message.
    if (mainAccountId_.isEmpty() || mainAccountId_ == QLatin1String("0"))
        return;
    const qint64 classId = selectedClassId();
    // The chosen class decides the picker, so the new row's kind always agrees with the class
    // selected at that moment.
    const PickedAccount picked = classId == 0 ? pickAccount(this, 1) : pickClassItem(this, short(classId));
    if (picked.code.isEmpty())
        return;
    // A picked column starts on the debit side whatever the side buttons show; setSide changes it
    // afterwards.
    appendRow({picked.id.toLongLong(), kDebitSide, picked.code, picked.name}, classId);
}

void FrmMultiColsNew::setSide()
{
    const int row = vsf1->row();
    if (vsf1->rows() <= 1 || row < 1)
        return;
    // The side buttons take effect on the selected row only through this command; clicking them
    // alone changes no column.
    vsf1->setText(row, ColSide, opt[0]->isChecked() ? kDebitSide : kCreditSide);
}

void FrmMultiColsNew::removeColumn()
{
    const int row = vsf1->row();
    if (vsf1->rows() <= 1 || row < 1 || row >= vsf1->rows())
        return;
    vsf1->removeRow(row);
    // Kinds have no entry for the header, so grid row 3 has its kind at index 2. Removing one
    // without the other would pair the later rows with the wrong kinds.
    rowKinds_.removeAt(row - 1);
    // Called directly because the row number can stay the same while another column has moved into
    // it.
    followRow(vsf1->row());
}

void FrmMultiColsNew::followRow(int row)
{
    // Leaves the side buttons unchanged for the header row and for an emptied grid.
    if (row < 1 || row >= vsf1->rows())
        return;
    opt[vsf1->text(row, ColSide) == kDebitSide ? 0 : 1]->setChecked(true);
}

void FrmMultiColsNew::save()
{
    // Pressing the button by key leaves the focus in the account box, so its lookup has to run
    // here, before the class is read below.
    if (focusWidget() == txt[0])
        accountBoxLeft();
    ModuleState& st = state();
    if (txt[1]->text().trimmed().isEmpty()) {
        ui::warn(this, st.gTitle, QStringLiteral("请输入多栏账名称！"));
        txt[1]->setFocus();
        return;
    }
    const qint64 classId = selectedClassId();
    // A definition stores a single class for all its columns, so mixed rows cannot be saved. Rows
    // generated for class 2 are refused once class 3 or no class is selected. An empty grid passes
    // this test.
    for (qint64 kind : std::as_const(rowKinds_))
        if (kind != classId) {
            ui::warn(this, st.gTitle, QStringLiteral("栏目与核算项目类别不一致，请重新编排！"));
            return;
        }
    // Taken before the save, because refreshing the list may select another row; -1 when there is
    // no list.
    const int noted = list_ ? list_->definitionRow() : -1;
    bool saved = false;
    if (st.gMultiColsEditMode == 0)
        saved = insertMultiCols();
    else if (st.gMultiColsEditMode == 1)
        saved = updateMultiCols();
    else
        return;
    if (!saved)
        return;
    // Shown before the mode changes below, since the wording depends on it.
    ui::info(this, st.gTitle,
             st.gMultiColsEditMode == 0 ? QStringLiteral("数据保存成功！") : QStringLiteral("数据修改成功！"));
    // After an insert the hidden id box holds the new id, so a second save in the same window
    // updates that definition instead of adding another.
    st.gMultiColsEditMode = 1;
    if (list_) {
        list_->getMultiColsInfo();
        // Moves the selection only backwards. If row 0 was noted and the refill selected row 1, it
        // returns to 0; a row at or before the noted one is kept.
        if (list_->definitionRow() > noted)
            list_->setDefinitionRow(noted);
    }
}

bool FrmMultiColsNew::loadMultiCols()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    std::optional<StoredMultiCols> d;
    if (!s.run([&](db::Connection& c) { d = readMultiCols(c, qint32(txtFInterId->text().toLongLong())); }))
        return false;
    // Reset before the result is examined, so a definition that no longer exists does not leave an
    // earlier class for loadWindow to select.
    definitionClass_ = 0;
    if (!d)
        return true; // gone: nothing filled
    txt[1]->setText(d->name);
    mainAccountId_ = QString::number(d->accountId);
    txt[0]->setText(d->accountCode);
    definitionClass_ = d->typeId;
    clearRows();
    // Every stored column gets the definition's own class as its kind, which lets an unchanged
    // definition pass the test in save.
    for (const MultiColsColumn& col : std::as_const(d->columns))
        appendRow(col, d->typeId);
    if (!d->columns.isEmpty())
        vsf1->setRow(1);
    return true;
}

MultiColsDefinition FrmMultiColsNew::content() const
{
    MultiColsDefinition d;
    d.name = txt[1]->text();
    d.classId = selectedClassId();
    d.accountId = mainAccountId_.toLongLong();
    // Starts after the header. The grid order becomes the column order of the definition.
    for (int r = 1; r < vsf1->rows(); ++r)
        d.columns << MultiColsColumn{vsf1->text(r, ColId).toLongLong(), vsf1->text(r, ColSide),
                                     vsf1->text(r, ColCode), vsf1->text(r, ColName)};
    return d;
}

bool FrmMultiColsNew::insertMultiCols()
{
    const MultiColsDefinition d = content();
    std::optional<qint32> id;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        // Two failures are distinguished: a false result is a database error and ends here, while
        // a successful call without an id means the name is already taken and is reported below.
        if (!s.run([&](db::Connection& c) { id = insertMultiColsDefinition(c, d); }))
            return false;
    }
    if (!id) {
        ui::warn(this, state().gTitle, QStringLiteral("多栏账名称重复！"));
        return false;
    }
    // Kept in the hidden box because updateMultiCols takes the definition's id from there.
    txtFInterId->setText(QString::number(*id));
    return true;
}

bool FrmMultiColsNew::updateMultiCols()
{
    const MultiColsDefinition d = content();
    bool saved = false;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        // As with the insert, an error returns at once, and only a completed call that saved
        // nothing leads to the message about the duplicate name.
        if (!s.run([&](db::Connection& c) {
                saved = updateMultiColsDefinition(c, qint32(txtFInterId->text().toLongLong()), d);
            }))
            return false;
    }
    if (!saved)
        ui::warn(this, state().gTitle, QStringLiteral("多栏账名称重复！"));
    return saved;
}

void FrmMultiColsNew::appendRow(const MultiColsColumn& column, qint64 kind)
{
    // The row count before growing is the index of the new row: with only the header present it is
    // 1, and its kind goes to index 0. rowKinds_ therefore holds one entry less than the grid has
    // rows.
    const int row = vsf1->rows();
    vsf1->setRows(row + 1);
    vsf1->setText(row, ColId, QString::number(column.itemId));
    vsf1->setText(row, ColSide, column.side);
    vsf1->setText(row, ColCode, column.code);
    vsf1->setText(row, ColName, column.name);
    rowKinds_ << kind;
}

void FrmMultiColsNew::clearRows()
{
    // The header stays. Grid and kinds are emptied together, so that the next appendRow starts
    // with both in step.
    vsf1->setRows(1);
    rowKinds_.clear();
}

bool FrmMultiColsNew::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 2; ++i) {
        if (o != txt[i])
            continue;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F7) {
            chooseAccount(i);
            // The key ends here and does not reach the line edit.
            return true;
        }
        if (i == 0 && e->type() == QEvent::FocusOut) {
            // Leaving for another control of the window; not a picker or a
            // message box taking the focus for a while.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            // Without this test, opening the picker or a message box would repeat the lookup and
            // reset the chosen class. The event is passed on in either case, as the line edit
            // needs it for its own focus handling.
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                accountBoxLeft();
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qz::ledger
