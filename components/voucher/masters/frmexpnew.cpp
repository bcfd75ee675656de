/*
 * Edits one explanation: its group, code and text. The constructor builds the fields and calls
 * loadExp, which fills the group list and, for an id other than 0 in state().gEditItemId, the
 * stored values. Saving collects the fields with input(), checks them with checkExpInput and only
 * then lets saveMasterEditor use insertBill or updateBill. A failed check or database step comes
 * back as a MasterAnswer, whose focus value tells focusField where to put the cursor. Rights are
 * not asked here; FrmExp asks for them before it opens the editor.
 */
#include "components/voucher/masters/frmexpnew.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmExpNew::FrmExpNew(MasterListOpener* opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("凭证摘要-新增"));
    cboGroup = new QComboBox(this);
    txtNumber = new QLineEdit(this);
    txtNumber->setMaxLength(kExpCodeLength);
    txtContent = new QPlainTextEdit(this);
    // Without this, Tab would put a tab character into the text instead of moving to the next
    // field.
    txtContent->setTabChangesFocus(true);
    txtContent->setFixedHeight(fontMetrics().lineSpacing() * 5);
    // The text is one line of at most the column's width: longer input is cut.
    ui::limitLength(txtContent, kExpContentLength);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    txtFInterId = new QLineEdit(this);
    txtFInterId->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("类别："), this), 0, 0);
    fields->addWidget(cboGroup, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("代码："), this), 1, 0);
    fields->addWidget(txtNumber, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("名称："), this), 2, 0, Qt::AlignTop);
    fields->addWidget(txtContent, 2, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addLayout(ui::buttonRow({cmdSave, cmdXPClose}));
    ui::enterMovesNext(cboGroup);
    ui::enterMovesNext(txtNumber);
    ui::enterMovesNext(txtContent);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, sizeHint().height());
    loadExp();
}

// The groups are needed for a new explanation as well, so they are read in either case, and the
// explanation itself only when the id is not 0. Both reads share one routine run, and the list is
// filled only if that run succeeds.
void FrmExpNew::loadExp()
{
    const qint32 id = state().gEditItemId;
    txtFInterId->setText(id == 0 ? QString() : QString::number(id));
    if (!txtFInterId->text().isEmpty())
        setWindowTitle(QStringLiteral("财务摘要库-修改"));
    QVector<ExpGroupRow> groups;
    std::optional<ExpRow> row;
    if (!runMasterRoutine(this, [&](db::Connection& c) {
            groups = readExpGroups(c);
            if (id != 0)
                row = readExp(c, id);
            return MasterAnswer{};
        }))
        return;
    cboGroup->clear();
    for (const ExpGroupRow& g : groups)
        cboGroup->addItem(g.name, g.id);
    // Keeps the drop-down between 1 and 8 lines: no groups give 1, 5 groups give 5 and 20 groups
    // give 8 with scrolling.
    cboGroup->setMaxVisibleItems(std::clamp(int(groups.size()), 1, 8));
    if (!groups.isEmpty())
        cboGroup->setCurrentIndex(0);
    if (id == 0)
        return;
    if (!row) {
        ui::warn(this, state().gTitle, QStringLiteral("数据读取错误"));
        return;
    }
    txtNumber->setText(row->code);
    txtContent->setPlainText(row->content);
    // The group is found by the id stored as item data, not by its name. findData gives -1 when
    // the group is not in the list, and then the first one stays selected.
    const int i = cboGroup->findData(row->groupId);
    if (i >= 0)
        cboGroup->setCurrentIndex(i);
}

// An empty group list has no current index, which is passed on as group id 0. Code and text go out
// as typed.
ExpInput FrmExpNew::input() const
{
    ExpInput in;
    in.groupId = cboGroup->currentIndex() >= 0 ? cboGroup->currentData().toInt() : 0;
    in.code = txtNumber->text();
    in.content = txtContent->toPlainText();
    return in;
}

// Only the code and the text have a place here; with another focus value the cursor stays where it
// is.
void FrmExpNew::focusField(const MasterAnswer& a)
{
    if (a.focus == kExpCode)
        txtNumber->setFocus();
    else if (a.focus == kExpContent)
        txtContent->setFocus();
}

// The check runs before any database work, so bad input costs no connection. The reset step clears
// the code and the text but leaves the group selected, so several explanations can be entered into
// one group in a row.
bool FrmExpNew::cmdSave_Click()
{
    const MasterAnswer checked = checkExpInput(input());
    if (!checked.done()) {
        ui::warn(this, state().gTitle, checked.text);
        focusField(checked);
        return false;
    }
    return saveMasterEditor({this, opener_, txtFInterId, QStringLiteral("财务摘要库-新增"), [this] { return insertBill(); },
                             [this] { return updateBill(); }, [this] {
                                 txtNumber->clear();
                                 txtContent->clear();
                                 txtNumber->setFocus();
                             }});
}

// The fields are copied before the routine starts. On success the new id goes into txtFInterId; on
// failure that field keeps its value and the cursor goes to the field named by the answer.
bool FrmExpNew::insertBill()
{
    const ExpInput in = input();
    qint32 id = 0;
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return insertExp(c, in, &id); }, &a);
    if (ok)
        txtFInterId->setText(QString::number(id));
    else
        focusField(a);
    return ok;
}

bool FrmExpNew::updateBill()
{
    const ExpInput in = input();
    const qint32 id = txtFInterId->text().toInt();
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return updateExp(c, id, in); }, &a);
    if (!ok)
        focusField(a);
    return ok;
}

} // namespace qz::voucher
