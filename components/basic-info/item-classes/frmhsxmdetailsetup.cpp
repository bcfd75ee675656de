/*
 * Lets the user choose which list columns of one class are shown and how wide they are. The
 * constructor builds the grid and calls load, which takes the class id from the shared state and
 * puts the column keys, then their stored settings, into the grid. Save_Click goes the other way:
 * it rebuilds the rows from the grid and hands them to saveListColumns. The hidden key column ties
 * the two directions together, since it carries each row's key from load to save.
 */
#include "components/basic-info/item-classes/frmhsxmdetailsetup.h"

#include "components/basic-info/item-classes/listcolumns.h"
#include "components/basic-info/item-classes/savebar.h"
#include "components/basic-info/mdlmain.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::basicinfo {

FrmHSXMDetailSetup::FrmHSXMDetailSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("核算项目明细设置"));
    setObjectName(QStringLiteral("frmHSXMDetailSetup"));

    const SaveBar bar = makeSaveBar(this);
    toolbar = bar.toolbar;
    Save = bar.save;
    Exit = bar.exit;

    fps1 = new ui::EntryGrid(this);
    fps1->setColumnCount(4);
    fps1->setRowCount(0);
    fps1->setRowHeadersVisible(false);
    fps1->setHeaderText(ColCaption, QStringLiteral("列名"));
    fps1->setHeaderText(ColShow, QStringLiteral("是否显示"));
    fps1->setHeaderText(ColWidth, QStringLiteral("列宽"));
    fps1->setColumnType(ColCaption, ui::CellType::text(100));
    fps1->setColumnType(ColShow, ui::CellType::checkBox());
    fps1->setColumnType(ColWidth, ui::CellType::integer(Decimal(1), Decimal(9999)));
    fps1->setColumnWidthChars(ColCaption, 24);
    fps1->setColumnWidthChars(ColShow, 10);
    fps1->setColumnWidthChars(ColWidth, 10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(fps1, 1);

    connect(Save, &QAction::triggered, this, [this] { Save_Click(); });

    if (!load())
        Save->setEnabled(false); // a partial grid must not replace the stored rows
    // The first two columns are forced on and their caption and tick locked; their width stays
    // editable. This must follow load, which writes the ticks from the rows. qMin covers a grid
    // with fewer than two rows, as after a failed load.
    for (int r = 1; r <= qMin(2, fps1->rowCount()); ++r) {
        fps1->setChecked(ColShow, r, true);
        fps1->setLocked(ColCaption, r, true);
        fps1->setLocked(ColShow, r, true);
    }
    fps1->setColumnHidden(ColKey, true);
}

void FrmHSXMDetailSetup::fill(const ListColumnRow* rows, int count)
{
    fps1->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const int r = i + 1;
        fps1->setText(ColCaption, r, rows[i].caption);
        fps1->setChecked(ColShow, r, rows[i].shown);
        fps1->setText(ColWidth, r, rows[i].width);
        fps1->setText(ColKey, r, rows[i].key);
    }
}

bool FrmHSXMDetailSetup::load()
{
    classId_ = state().frmItem.txtFItemClassId.trimmed().toInt();
    QVector<ListColumnRow> rows;
    try {
        Scope s;
        rows = listColumnKeys(s.conn(), classId_);
        // Filled before the stored settings are read, so that the rows stay visible if
        // applyStoredColumns throws. The second fill shows the settings it put into rows.
        fill(rows.constData(), int(rows.size()));
        applyStoredColumns(s.conn(), classId_, rows);
        fill(rows.constData(), int(rows.size()));
    } catch (const db::DbError& e) {
        ui::critical(this, state().gTitle, e.text());
        return false;
    }
    return true;
}

bool FrmHSXMDetailSetup::Save_Click()
{
    // Holds for direct calls too, not just for the toolbar action.
    if (!Save->isEnabled())
        return false;
    // Must come before the loop below, so that a cell edit still open is part of what is read.
    fps1->commitEdit();
    QVector<ListColumnRow> rows;
    for (int r = 1; r <= fps1->rowCount(); ++r)
        rows.append({fps1->text(ColCaption, r), fps1->text(ColKey, r), fps1->isChecked(ColShow, r),
                     fps1->text(ColWidth, r)});
    try {
        Scope s;
        saveListColumns(s.conn(), classId_, rows);
    } catch (const db::DbError& e) {
        ui::critical(this, state().gTitle, e.text());
        return false;
    }
    ui::info(this, state().gTitle, QStringLiteral("数据保存成功!"));
    return true;
}

} // namespace qz::basicinfo
