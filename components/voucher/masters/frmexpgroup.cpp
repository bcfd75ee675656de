/*
 * Edits the name of one explanation group, new or existing. The constructor builds the fields and
 * then loads by state().gEditItemId, which is copied into the hidden txtFInterId; updateBill takes
 * the id from that field and not from the shared state. Saving checks the name and then hands the
 * insert, update and reset steps to saveMasterEditor, while the database work runs inside
 * runMasterRoutine.
 */
#include "components/voucher/masters/frmexpgroup.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmExpGroup::FrmExpGroup(MasterListOpener* opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("摘要类别"));
    txtName = new QLineEdit(this);
    txtName->setMaxLength(kExpGroupNameLength);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    txtFInterId = new QLineEdit(this);
    txtFInterId->hide();
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("类别名称："), this));
    line->addWidget(txtName, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(line);
    lay->addLayout(ui::buttonRow({cmdSave, cmdXPClose}));
    ui::enterMovesNext(txtName);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, sizeHint().height());
    loadExpGroup();
}

// Id 0 becomes an empty field, not "0", and an empty field means a new group, so the method ends
// before any read. Id 7 gives "7", the title for a change and the stored name.
void FrmExpGroup::loadExpGroup()
{
    const qint32 id = state().gEditItemId;
    txtFInterId->setText(id == 0 ? QString() : QString::number(id));
    if (txtFInterId->text().isEmpty())
        return;
    setWindowTitle(QStringLiteral("摘要类别-修改"));
    std::optional<ExpGroupRow> row;
    if (!runMasterRoutine(this, [&](db::Connection& c) {
            row = readExpGroup(c, id);
            return MasterAnswer{};
        }))
        return;
    if (!row) {
        ui::warn(this, state().gTitle, QStringLiteral("数据读取错误"));
        return;
    }
    txtName->setText(row->name);
}

// trimmed() serves the check only: a name of blanks is refused, but " a " is passed on as typed by
// insertBill and updateBill. The right is asked before the && in each step, so a refusal ends the
// step with no database call.
bool FrmExpGroup::cmdSave_Click()
{
    if (txtName->text().trimmed().isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("类别名称不能为空!"));
        txtName->setFocus();
        return false;
    }
    // The group editor asks its right itself: G04 for a new group, G05 for a change.
    return saveMasterEditor({this, opener_, txtFInterId, QStringLiteral("摘要类别-新增"),
                             [this] { return isHaveRight(QStringLiteral("G04"), this) && insertBill(); },
                             [this] { return isHaveRight(QStringLiteral("G05"), this) && updateBill(); },
                             [this] {
                                 // The next entry is a new group, so the shared id must no longer
                                 // name an existing one.
                                 state().gEditItemId = 0;
                                 txtName->clear();
                                 txtName->setFocus();
                             }});
}

// The id is written to the hidden field only after a successful insert. After a failure the focus
// moves to the name only if the answer points at field 0.
bool FrmExpGroup::insertBill()
{
    const QString name = txtName->text();
    qint32 id = 0;
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return insertExpGroup(c, name, &id); }, &a);
    if (ok)
        txtFInterId->setText(QString::number(id));
    else if (a.focus == 0)
        txtName->setFocus();
    return ok;
}

bool FrmExpGroup::updateBill()
{
    const QString name = txtName->text();
    const qint32 id = txtFInterId->text().toInt();
    return runMasterRoutine(this, [&](db::Connection& c) { return updateExpGroup(c, id, name); });
}

} // namespace qz::voucher
