/*
 * Shows the entries of one type in a grid and lets the user either maintain them or pick one. The
 * type id arrives in the shared frmJCZLItem, and a picked entry goes back the same way. getDetail
 * reads through jczl and fills the grid; the constructor calls it with flag 0, while
 * refillEntries, which the entry dialog calls after a save, passes 1. The commands set the shared
 * state or leave that to helper functions before a dialog opens.
 */
#include "components/basic-info/basic-data/frmjczllist.h"

#include "components/basic-info/basic-data/frmjczl.h"
#include "components/basic-info/basic-data/jczl.h"
#include "components/basic-info/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qz::basicinfo {

frmJCZLList::frmJCZLList(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    auto* layout = new QVBoxLayout(this);
    vsf1 = new ui::ListGrid(this);
    vsf1->setCols(10);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const struct {
        const char* header;
        int width;
    } cols[] = {{"内部ID", 900}, {"代码", 2415}, {"名称", 2175}};
    // cols has three items, so the tests on c keep the index inside it; columns 3 to 9 get an
    // empty heading and the width 900.
    for (int c = 0; c < vsf1->cols(); ++c) {
        vsf1->setText(0, c, c < 3 ? QString::fromUtf8(cols[c].header) : QString());
        vsf1->setColWidth(c, c < 3 ? cols[c].width : 900);
        vsf1->setColAlignment(c, ui::Align::LeftCenter);
        vsf1->setFixedAlignment(c, ui::Align::CenterCenter);
    }
    // Hidden but still filled: gridDoubleClicked reads the picked entry's id from this column.
    vsf1->setColHidden(kEntryColId, true);
    vsf1->setMinimumSize(ui::twipsToPixels(5400, logicalDpiX()), ui::twipsToPixels(4000, logicalDpiY()));
    layout->addWidget(vsf1, 1);

    const char* captions[] = {"关闭(&C)", "新增(&A)", "修改(&U)", "删除(&D)"};
    for (int i = 0; i < 4; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        // Buttons in a QDialog are auto-default, so Enter could press one; here Enter belongs to
        // the grid.
        cmd[i]->setAutoDefault(false);
    }
    layout->addLayout(ui::buttonRow({cmd[1], cmd[2], cmd[3], cmd[0]}));
    connect(cmd[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(cmd[1], &QPushButton::clicked, this, &frmJCZLList::newInfo);
    connect(cmd[2], &QPushButton::clicked, this, &frmJCZLList::updateInfo);
    connect(cmd[3], &QPushButton::clicked, this, &frmJCZLList::deleteInfo);
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { gridDoubleClicked(); });
    connect(vsf1, &ui::ListGrid::enterPressed, this, [this](int) { gridDoubleClicked(); });
    ui::onFirstShow(*this, [this] { ui::focusList(*vsf1); });

    // Must run before the caption is set: flag 0 writes the type's name into txtName, which the
    // next line reads.
    getDetail(state().frmJCZLItem.txtFItemClassId.toInt(), 0);
    setWindowTitle(state().frmJCZLItem.txtName);
}

bool frmJCZLList::getDetail(int typeId, int flag)
{
    ModuleState& g = state();
    // Emptied before the read, so after a database error the grid shows its heading row alone and
    // not the entries of an earlier read.
    vsf1->setRows(1);
    QVector<jczl::Entry> entries;
    std::optional<QString> name;
    try {
        Scope s;
        entries = jczl::readEntries(s.conn(), typeId);
        if (flag == 0)
            name = jczl::readTypeName(s.conn(), typeId);
    } catch (const db::DbError& e) {
        ui::warn(this, g.gTitle, e.text());
        return false;
    }
    fillEntryGrid(vsf1, entries);
    if (flag == 0)
        g.frmJCZLItem.txtName = name.value_or(QString());
    return true;
}

bool frmJCZLList::delJCZL()
{
    return deleteHandedOverEntry(this);
}

void frmJCZLList::newInfo()
{
    if (!isHaveRight(state().gRightArea + QStringLiteral("03"), this))
        return;
    // Set before dlg is built, because the frmJCZL constructor chooses its mode and caption from
    // it.
    state().frmJCZLItem.txtIsUpdate = QStringLiteral("0");
    frmJCZL dlg(this, this);
    runJCZLDialog(dlg);
}

void frmJCZLList::updateInfo()
{
    editCurrentEntry(this, this);
}

void frmJCZLList::deleteInfo()
{
    deleteCurrentEntry(this, vsf1);
}

void frmJCZLList::gridDoubleClicked()
{
    // Row 0 is the heading, so one row means there is no entry to change or pick.
    if (vsf1->rows() <= 1)
        return;
    FrmJCZLItem& j = state().frmJCZLItem;
    if (j.txtIsReturn != QLatin1String("1")) {
        updateInfo();
        return;
    }
    // If several rows are selected, each overwrites the one before and the last is handed back.
    for (int r = 1; r < vsf1->rows(); ++r) {
        if (!vsf1->isSelected(r))
            continue;
        j.txtFnumber = vsf1->text(r, kEntryColNumber);
        j.txtFName = vsf1->text(r, kEntryColName);
        j.txtFItemId = vsf1->text(r, kEntryColId);
    }
    accept();
}

void showJCZLList(QWidget* parent)
{
    // The result of exec is dropped; a caller learns of a pick only from frmJCZLItem, which
    // outlives the window.
    frmJCZLList w(parent);
    w.exec();
}

} // namespace qz::basicinfo
