/*
 * Edits one voucher word with its six account ranges and its limit flag. The constructor ends in
 * loadFromHandOver, which copies gEditItemId into the hidden txtfInterId; from then on that field
 * decides between insert and update. cmdXPOK_Click checks the word and hands insertBill,
 * updateBill and clearAllItem to saveMasterEditor, which empties the id after a success so that
 * the next save inserts. The account picker is a registered function that exchanges its values
 * with the editor through the shared module state.
 */
#include "components/voucher/masters/frmvoucherkeynew.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

// The static is built on first use, so a window can be registered from another source file
// whatever the order of static initialisation. It starts as an empty function, which tests as
// false.
AccountPickerWindow& pickerSlot()
{
    static AccountPickerWindow w;
    return w;
}

} // namespace

// An editor looks at the slot for its magnifiers only while it is being built, so registration has
// to come before the editor is opened.
void setAccountPickerWindow(AccountPickerWindow window)
{
    pickerSlot() = std::move(window);
}

const AccountPickerWindow& accountPickerWindow()
{
    return pickerSlot();
}

FrmVoucherKeyNew::FrmVoucherKeyNew(MasterListOpener* opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("凭证字-新增"));
    // The loop variable is a reference to the pointer, so the member array itself is filled.
    for (QLineEdit*& e : txt)
        e = new QLineEdit(this);
    txt[0]->setMaxLength(kVoucherKeyNameLength);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("凭证字："), this), 0, 0);
    top->addWidget(txt[0], 0, 1);

    auto* frame = new QGroupBox(QStringLiteral("会计科目范围"), this);
    auto* fl = new QGridLayout(frame);
    auto* hint = new QLabel(QStringLiteral("输入科目范围或科目，用逗号分隔，如102-130,1001"), frame);
    hint->setStyleSheet(QStringLiteral("color: red"));
    fl->addWidget(hint, 0, 0, 1, 3);
    const char* labels[6] = {"借方必有：", "贷方必有：", "借或贷必有：", "借方必无：", "贷方必无：", "借或贷必无："};
    ImgSeek[0] = nullptr;
    const bool picker = bool(accountPickerWindow());
    // i numbers the field, its magnifier and its layout row alike, row 0 being taken by the hint.
    // The captions count from 0, so range 1 takes labels[0].
    for (int i = 1; i <= 6; ++i) {
        txt[i]->setParent(frame);
        txt[i]->setMaxLength(kVoucherKeyRangeLength);
        ImgSeek[i] = new QToolButton(frame);
        ImgSeek[i]->setIcon(ui::magnifierIcon());
        // A click on the magnifier leaves the keyboard focus where it was.
        ImgSeek[i]->setFocusPolicy(Qt::NoFocus);
        ImgSeek[i]->setEnabled(picker);
        fl->addWidget(new QLabel(QString::fromUtf8(labels[i - 1]), frame), i, 0);
        fl->addWidget(txt[i], i, 1);
        fl->addWidget(ImgSeek[i], i, 2);
        // i is captured by value, so each magnifier keeps its own range number after the loop has
        // ended.
        connect(ImgSeek[i], &QToolButton::clicked, this, [this, i] { ImgSeek_Click(i); });
    }
    Check1 = new QCheckBox(QStringLiteral("限制多借多贷凭证"), this);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    txtfInterId = new QLineEdit(this);
    txtfInterId->hide();

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(frame);
    lay->addWidget(Check1);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    for (QLineEdit* e : txt)
        ui::enterMovesNext(e);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    // This has to come last, as it fills the fields, the box and the hidden id created above.
    loadFromHandOver();
}

// An id of 0 becomes an empty text and 7 becomes "7". The empty text is the mark of new mode that
// saveMasterEditor tests later.
void FrmVoucherKeyNew::loadFromHandOver()
{
    const qint32 id = state().gEditItemId;
    txtfInterId->setText(id == 0 ? QString() : QString::number(id));
    if (txtfInterId->text().isEmpty()) {
        setWindowTitle(QStringLiteral("凭证字-新增"));
        clearAllItem();
        return;
    }
    getVouKeyInfo();
    setWindowTitle(QStringLiteral("凭证字-修改"));
}

// The row is read inside the routine and the fields are filled after the connection has closed. An
// id without a row also answers true and leaves the fields as they are; false means that the
// routine itself did not succeed.
bool FrmVoucherKeyNew::getVouKeyInfo()
{
    std::optional<VoucherKeyRow> row;
    const qint32 id = txtfInterId->text().toInt();
    if (!runMasterRoutine(this, [&](db::Connection& c) {
            row = readVoucherKey(c, id);
            return MasterAnswer{};
        }))
        return false;
    if (!row)
        return true;
    txt[0]->setText(row->name);
    for (int i = 0; i < 6; ++i)
        txt[i + 1]->setText(row->ranges[i]);
    Check1->setChecked(row->limitDC == 1);
    return true;
}

// Ranges 0 to 5 come from txt[1] to txt[6], the reverse of getVouKeyInfo. The texts are passed on
// untrimmed.
VoucherKeyInput FrmVoucherKeyNew::input() const
{
    VoucherKeyInput in;
    in.name = txt[0]->text();
    for (int i = 0; i < 6; ++i)
        in.ranges[i] = txt[i + 1]->text();
    in.limitDC = Check1->isChecked();
    return in;
}

bool FrmVoucherKeyNew::cmdXPOK_Click()
{
    // A word of nothing but spaces is refused here, before a connection is opened.
    if (txt[0]->text().trimmed().isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("凭证字不能为空!"));
        txt[0]->setFocus();
        return false;
    }
    return saveMasterEditor({this, opener_, txtfInterId, QStringLiteral("凭证字-新增"), [this] { return insertBill(); },
                             [this] { return updateBill(); }, [this] { clearAllItem(); }});
}

// The fields are read before the connection opens. On success the new id goes into txtfInterId,
// which saveMasterEditor empties again; on a refusal the focus moves to the word only when the
// answer names field 0, so the default -1 leaves it alone.
bool FrmVoucherKeyNew::insertBill()
{
    const VoucherKeyInput in = input();
    qint32 id = 0;
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return insertVoucherKey(c, in, &id); }, &a);
    if (ok)
        txtfInterId->setText(QString::number(id));
    else if (a.focus == 0)
        txt[0]->setFocus();
    return ok;
}

bool FrmVoucherKeyNew::updateBill()
{
    const VoucherKeyInput in = input();
    // The id comes from the hidden field and not from gEditItemId, so the update hits the word
    // this editor loaded even if the global has changed since.
    const qint32 id = txtfInterId->text().toInt();
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return updateVoucherKey(c, id, in); }, &a);
    if (!ok && a.focus == 0)
        txt[0]->setFocus();
    return ok;
}

// The hidden id is not touched here; saveMasterEditor empties it before it calls this as its reset
// step.
void FrmVoucherKeyNew::clearAllItem()
{
    for (QLineEdit* e : txt)
        e->clear();
    Check1->setChecked(false);
    txt[0]->setFocus();
}

// Index 0 is turned away because txt[0] holds the word and has no magnifier. The hand-over values
// are set first, the picker then runs, and its answer is read from gReturnNumber.
void FrmVoucherKeyNew::ImgSeek_Click(int i)
{
    if (i < 1 || i > 6 || !accountPickerWindow())
        return;
    ModuleState& m = state();
    m.gParamCall = kPickDetailAccount;
    m.gParamValue.clear();
    m.gKMFormType = kKMDialogFromOutside;
    // Emptied beforehand, so a code left by an earlier pick cannot be taken for the answer when
    // the picker leaves none.
    m.gReturnNumber.clear();
    accountPickerWindow()(this);
    // No comma is added: "102-130," with 1001 picked becomes "102-130,1001", and the comma must
    // already be in the text.
    if (!m.gReturnNumber.isEmpty())
        txt[i]->setText(txt[i]->text() + m.gReturnNumber);
    m.gReturnNumber.clear();
    // Picker mode must not outlast this call, as gParamCall is shared by the module's windows.
    m.gParamCall = kNormalWindow;
}

} // namespace qz::voucher
