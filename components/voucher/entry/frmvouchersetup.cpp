/*
 * Shows the voucher options as check boxes, loads them from the database and writes them back when
 * the user confirms. The constructor creates the widgets before it loads, because the load sets
 * boxes that must already exist. Confirming runs the other way: boxes to stored rows, then to the
 * shared flags in state(), then the window closes. A database step that fails returns false and
 * ends the action there.
 */
#include "components/voucher/entry/frmvouchersetup.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::voucher {

FrmVoucherSetup::FrmVoucherSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("凭证设置选项"));
    ui::fixedDialog(this);

    SSTab1 = new QTabWidget(this);
    auto* page = new QWidget(SSTab1);
    auto* boxes = new QVBoxLayout(page);
    for (int i = 0; i < kVoucherOptionCount; ++i) {
        chk[i] = new QCheckBox(voucherOptionCaption(i), page);
        boxes->addWidget(chk[i]);
    }
    boxes->addStretch(1);
    SSTab1->addTab(page, QStringLiteral("凭证设置选项"));

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(SSTab1);
    lay->addLayout(buttons);
    // Ties the window's size to the layout's size hint, so it fits the captions and the user
    // cannot resize it.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    getCWSetup();
}

VoucherOptionBoxes FrmVoucherSetup::boxes() const
{
    VoucherOptionBoxes b{};
    for (int i = 0; i < kVoucherOptionCount; ++i)
        b[i] = chk[i]->isChecked();
    return b;
}

bool FrmVoucherSetup::getCWSetup()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    // The rows go into a local first, so a failed read leaves the boxes and gSaveNew untouched.
    VoucherOptionValues values;
    if (!s.run([&](db::Connection& c) { values = readVoucherOptions(c); }))
        return false;
    // An option without a stored value leaves its box as it was, which on the first load means
    // unchecked.
    for (int i = 0; i < kVoucherOptionCount; ++i)
        if (values[i])
            chk[i]->setChecked(*values[i]);
    if (const std::optional<bool> saveNew = values[1])
        state().gSaveNew = *saveNew ? 1 : 0;
    return true;
}

bool FrmVoucherSetup::saveCWSetup()
{
    const VoucherOptionBoxes b = boxes();
    auto s = state().scope(this);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) { writeVoucherOptions(c, b); });
}

bool FrmVoucherSetup::cmdOK_Click()
{
    if (!saveCWSetup())
        return false;
    const VoucherOptionBoxes b = boxes();
    state().gCopyPrevExp = b[4] ? 1 : 0;
    state().gSaveNew = b[1] ? 1 : 0;
    accept();
    return true;
}

void showVoucherSetup(QWidget* parent)
{
    FrmVoucherSetup w(parent);
    w.exec();
}

} // namespace qz::voucher
