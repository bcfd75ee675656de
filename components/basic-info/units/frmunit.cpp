/*
 * Builds the card for one unit, checks its input, saves it and reloads the list behind it. The
 * constructor and the OK button both consult the update flag in the shared frmItem record: without
 * it the groups are offered and insert() runs, with it the unit's stored values are loaded and
 * update() runs. Both saves leave the unit's group in txtLngParentId, which ok() then passes to
 * the list's findInfo(). The caller therefore has to fill frmItem before it creates the card and
 * leave the flag alone while the card is open.
 */
#include "components/basic-info/units/frmunit.h"

#include "components/basic-info/mdlmain.h"
#include "components/basic-info/units/frmunitlist.h"
#include "components/basic-info/units/units.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numberbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qz::basicinfo {

frmUnit::frmUnit(frmUnitList* list, QWidget* parent) : QDialog(parent), list_(list)
{
    ui::fixedDialog(this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txt0 = new QLineEdit(this);
    txt1 = new QLineEdit(this);
    txt0->setMaxLength(80);
    txt1->setMaxLength(80);
    txtXS = new ui::NumberBox({}, this);
    txtXS->setText(QStringLiteral("1"));
    PC0 = new QComboBox(this);
    form->addRow(QStringLiteral("代   码："), txt0);
    form->addRow(QStringLiteral("名   称："), txt1);
    form->addRow(QStringLiteral("系   数："), txtXS);
    form->addRow(QStringLiteral("计量单位组："), PC0);
    layout->addLayout(form);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // A QDialog lets Enter press an auto-default button, so this is switched off: Enter in a text
    // box moves to the next box instead of saving or closing the card.
    cmdOK->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    layout->addLayout(ui::buttonRow({cmdOK, cmdClose}));
    for (QWidget* w : {static_cast<QWidget*>(txt0), static_cast<QWidget*>(txt1), static_cast<QWidget*>(txtXS)})
        ui::enterMovesNext(w);
    connect(cmdOK, &QPushButton::clicked, this, &frmUnit::ok);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    if (isUpdate()) {
        getDetailInfo();
        setWindowTitle(QStringLiteral("计量单位修改"));
    } else {
        setWindowTitle(QStringLiteral("计量单位新增"));
        getUnitParent();
    }
}

bool frmUnit::isUpdate() const
{
    return state().frmItem.txtIsUpdate == QLatin1String("1");
}

// Having no group at all still returns true, but the OK button is disabled, since a unit can only
// be inserted under a group. False means that the read failed.
bool frmUnit::getUnitParent()
{
    ModuleState& g = state();
    QVector<units::GroupChoice> groups;
    try {
        Scope s;
        groups = units::readGroupChoices(s.conn());
    } catch (const db::DbError& e) {
        ui::warn(this, g.gTitle, e.text());
        return false;
    }
    PC0->clear();
    for (const units::GroupChoice& c : groups)
        PC0->addItem(c.fName, c.fItemId);
    if (PC0->count() > 0) {
        PC0->setCurrentIndex(0);
    } else {
        ui::warn(this, g.gTitle, QStringLiteral("请先新增计量单位组!"));
        cmdOK->setEnabled(false);
    }
    return true;
}

// Fills the boxes from the stored unit. The group box gets the unit's own group as its single
// entry and is locked, so the card offers no move to another group.
bool frmUnit::getDetailInfo()
{
    ModuleState& g = state();
    std::optional<units::UnitCard> card;
    try {
        Scope s;
        card = units::readUnitCard(s.conn(), g.frmItem.txtTable, g.frmItem.txtFinterid.toInt());
    } catch (const db::DbError& e) {
        ui::critical(this, g.gTitle, e.text());
        return false;
    }
    if (!card) {
        ui::warn(this, g.gTitle, QStringLiteral("数据读取错误!"));
        return false;
    }
    txt0->setText(card->fNumber);
    txt1->setText(card->fName);
    txtXS->setText(card->fxs.toString());
    PC0->clear();
    PC0->addItem(card->groupName, card->groupId);
    PC0->setCurrentIndex(0);
    PC0->setEnabled(false);
    return true;
}

bool frmUnit::fieldTests()
{
    const QString title = state().gTitle;
    if (txt0->text().trimmed().isEmpty()) {
        ui::warn(this, title, QStringLiteral("代码不能为空！"));
        txt0->setFocus();
        return false;
    }
    if (txt1->text().trimmed().isEmpty()) {
        ui::warn(this, title, QStringLiteral("名称不能为空！"));
        txt1->setFocus();
        return false;
    }
    // A text the box cannot take is named as such, never read as another number.
    if (const QString why = txtXS->refusal(QStringLiteral("系数")); !why.isEmpty()) {
        ui::warn(this, title, why);
        txtXS->setFocus();
        return false;
    }
    // insert() and update() dereference txtXS->number() without a test of their own, so an empty
    // box has to be turned away here, along with a coefficient of zero.
    const std::optional<Decimal> xs = txtXS->number();
    if (!xs || xs->isZero()) {
        ui::warn(this, title, QStringLiteral("系数不能为空或零！"));
        txtXS->setFocus();
        return false;
    }
    return true;
}

bool frmUnit::insert()
{
    if (!fieldTests())
        return false;
    ModuleState& g = state();
    // An index below 0 means an empty group box, for instance after the groups could not be read;
    // there is then no parent to save under.
    if (PC0->currentIndex() < 0)
        return false;
    const qint32 groupId = PC0->currentData().toInt();
    txtLngParentId = QString::number(groupId);
    const units::UnitInput in{txt0->text().trimmed(), txt1->text().trimmed(),
                              *txtXS->number()};
    units::SaveResult r;
    try {
        Scope s;
        r = units::insertUnit(s.conn(), g.frmItem.txtTable, g.frmItem.txtFItemClassId.toInt(), groupId, in);
    } catch (const db::DbError& e) {
        ui::critical(this, g.gTitle, e.text());
        return false;
    }
    if (r == units::SaveResult::CodeUsed) {
        ui::warn(this, g.gTitle, QStringLiteral("代码已经存在,保存不成功!"));
        return false;
    }
    return true;
}

bool frmUnit::update()
{
    if (!fieldTests())
        return false;
    ModuleState& g = state();
    const units::UnitInput in{txt0->text().trimmed(), txt1->text().trimmed(),
                              *txtXS->number()};
    units::SaveResult r;
    qint32 groupId = 0;
    try {
        Scope s;
        r = units::updateUnit(s.conn(), g.frmItem.txtTable, g.frmItem.txtFItemClassId.toInt(),
                              g.frmItem.txtFinterid.toInt(), in, &groupId);
    } catch (const db::DbError& e) {
        ui::critical(this, g.gTitle, e.text());
        return false;
    }
    if (r == units::SaveResult::CodeUsed) {
        ui::warn(this, g.gTitle, QStringLiteral("代码已经存在,保存不成功!"));
        return false;
    }
    txtLngParentId = QString::number(groupId);
    return true;
}

void frmUnit::ok()
{
    const QString title = state().gTitle;
    if (!isUpdate()) {
        if (!insert())
            return;
        ui::info(this, title, QStringLiteral("数据保存成功！"));
        // Coefficient and group stay as they are, so a series of units for one group needs only
        // code and name typed again.
        txt0->clear();
        txt1->clear();
        txt0->setFocus();
    } else {
        if (!update())
            return;
        ui::info(this, title, QStringLiteral("数据修改成功！"));
    }
    if (!list_)
        return;
    ui::ListGrid* grid = list_->vsf1;
    // Row and scroll position are taken before findInfo() rebuilds the grid. They are put back
    // only if the row still exists: with row 5 and a reloaded grid of 4 rows, header included, 5 <
    // 4 fails and the grid is left as the reload made it.
    const int row = grid->row();
    const int top = grid->topRow();
    list_->findInfo(txtLngParentId, 0, 0);
    if (row >= 1 && row < grid->rows()) {
        grid->setRow(row);
        grid->setTopRow(top);
    }
}

} // namespace qz::basicinfo
