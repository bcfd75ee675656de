/*
 * Shows the bill types in a grid, one row each, and writes the edited rows back. The constructor
 * builds the grid and loads it; saving commits the open cell, reads the grid into rows, checks the
 * names and hands the rows to the database routine. The type id is kept as the stored id of the
 * first column and ties a grid row to its table row. Saving leaves the window open, and closing it
 * goes through done, which refreshes the main window's names.
 */
#include "inventory-client/maintenance/frmbillnomanage.h"

#include "inventory-client/maintenance/billnos.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/frmmain.h"
#include "inventory-client/shell/mdimain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

// Grid columns and rows count from 1, so column c takes headers[c - 1] and grid row r matches
// vector index r - 1.
enum Col { kType = 1, kPrefix, kNumber, kLength, kName };

} // namespace

frmBillNoManage::frmBillNoManage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("单据编号和名称设置"));
    ui::fixedDialog(this);

    auto* tabs = new QTabWidget(this);
    fps1 = new ui::EntryGrid;
    fps1->setColumnCount(5);
    fps1->setRowCount(kBillTypes);
    const char* headers[] = {"单据类型", "前缀", "最大编号", "步长", "单据名称"};
    for (int c = kType; c <= kName; ++c)
        fps1->setHeaderText(c, QString::fromUtf8(headers[c - 1]));
    fps1->setColumnType(kPrefix, ui::CellType::text(10));
    // The counter runs from 0 to 2147483647, the largest signed 32-bit integer. Limits are given
    // in Decimal units, hence the factor kUnit; the LL suffix keeps the product in 64 bits.
    fps1->setColumnType(kNumber, ui::CellType::integer(Decimal(), Decimal::fromUnits(2147483647LL * Decimal::kUnit)));
    fps1->setColumnType(kLength, ui::CellType::integer(Decimal::fromUnits(Decimal::kUnit),
                                                       Decimal::fromUnits(10 * Decimal::kUnit)));
    fps1->setColumnType(kName, ui::CellType::text(50));
    fps1->setColumnLocked(kType, true);
    fps1->setColumnWidthChars(kType, 14);
    fps1->setColumnWidthChars(kName, 16);
    tabs->addTab(fps1, QStringLiteral("编号设置"));

    cmdXPOK = new QPushButton(QStringLiteral("保存(&S)"));
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    resize(640, 360);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

bool frmBillNoManage::load()
{
    QVector<BillTypeRow> rows;
    const bool loaded = loadBillTypes(this, rows);
    // The grid has a fixed number of rows, so surplus rows are dropped and rows that were not read
    // stay blank; save then stops at the first blank name.
    for (int i = 0; i < rows.size() && i < kBillTypes; ++i) {
        const BillTypeRow& b = rows.at(i);
        const int r = i + 1;
        fps1->setText(kType, r, b.defaultName);
        fps1->setStoredId(kType, r, QString::number(b.typeId));
        fps1->setText(kPrefix, r, b.prefix);
        fps1->setText(kNumber, r, b.billNo);
        fps1->setText(kLength, r, b.length);
        fps1->setText(kName, r, b.name);
    }
    return loaded;
}

QVector<BillTypeRow> frmBillNoManage::gridRows() const
{
    QVector<BillTypeRow> rows;
    for (int r = 1; r <= kBillTypes; ++r) {
        BillTypeRow b;
        b.typeId = fps1->storedId(kType, r).toInt();
        b.defaultName = fps1->text(kType, r);
        b.prefix = fps1->text(kPrefix, r);
        b.billNo = fps1->text(kNumber, r);
        b.length = fps1->text(kLength, r);
        b.name = fps1->text(kName, r);
        rows << b;
    }
    return rows;
}

bool frmBillNoManage::save()
{
    // Commits the cell still being edited, so that its new text is part of what gridRows reads.
    fps1->commitEdit();
    const QVector<BillTypeRow> rows = gridRows();
    if (const int blank = blankBillName(rows); blank >= 0) {
        ui::info(this, app().msgTitle, QStringLiteral("请输入单据名称"));
        fps1->setFocus();
        // blankBillName counts from 0 and the grid from 1: result 2 puts the cursor in the name
        // cell of row 3.
        fps1->setActiveCell(kName, blank + 1);
        return false;
    }
    if (!saveBillTypes(this, rows))
        return false;
    ui::info(this, app().msgTitle, QStringLiteral("数据保存成功!"));
    return true;
}

void frmBillNoManage::done(int r)
{
    // The main window takes the names as they stand now, saved or not.
    auto& a = app();
    // The parent may be some other widget or null; the cast then gives null and the application
    // frame is asked for its main window. With neither at hand the refresh is skipped.
    frmMain* main = qobject_cast<frmMain*>(parentWidget());
    if (!main && a.frame)
        main = a.frame->mainWindow();
    if (main)
        main->getTitleCaption();
    QDialog::done(r);
}

void openBillNoManage(QWidget* parent)
{
    frmBillNoManage w(parent);
    w.exec();
}

} // namespace qz::inventory
