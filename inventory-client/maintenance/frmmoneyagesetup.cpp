/*
 * Edits the day brackets of the ageing analysis in a two-column grid. The grid holds the working
 * state: each step copies it into an AgeGrid, applies the shared bracket rules to the copy and
 * writes the copy back. This happens whenever a cell is left and once more on confirming, after
 * which the brackets are checked and saved. A successful save leaves the window open.
 */
#include "inventory-client/maintenance/frmmoneyagesetup.h"

#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

enum Col { kStart = 1, kEnd = 2 };

} // namespace

frmMoneyAgeSetup::frmMoneyAgeSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("账龄分析天数设置"));
    ui::fixedDialog(this);

    auto* frame = new QGroupBox(QStringLiteral("账龄分析天数设置"));
    auto* frameLayout = new QVBoxLayout(frame);
    fps1 = new ui::EntryGrid;
    fps1->setColumnCount(2);
    fps1->setRowCount(kAgeRows);
    fps1->setHeaderText(kStart, QStringLiteral("起始天数"));
    fps1->setHeaderText(kEnd, QStringLiteral("结束天数"));
    // The start column reaches 1001, one past the largest end day of 1000, so a start that follows
    // an end of 1000 still fits.
    fps1->setColumnType(kStart, ui::CellType::integer(Decimal(), Decimal::fromUnits(1001 * Decimal::kUnit)));
    fps1->setColumnType(kEnd, ui::CellType::integer(Decimal::fromUnits(Decimal::kUnit),
                                                    Decimal::fromUnits(1000 * Decimal::kUnit)));
    fps1->setColumnLocked(kStart, true);
    frameLayout->addWidget(fps1);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"));
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    resize(360, 420);

    connect(fps1, &ui::EntryGrid::leaveCell, this, &frmMoneyAgeSetup::leaveCell);
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    cmdXPOK->setEnabled(load());
}

AgeGrid frmMoneyAgeSetup::grid() const
{
    // emptyAgeGrid supplies the entries that the loop then overwrites by index; grid row 1 goes to
    // entry 0.
    AgeGrid g = emptyAgeGrid();
    for (int r = 1; r <= kAgeRows; ++r)
        g[r - 1] = {fps1->text(kStart, r), fps1->text(kEnd, r)};
    return g;
}

void frmMoneyAgeSetup::setGrid(const AgeGrid& g)
{
    for (int r = 1; r <= kAgeRows && r <= g.size(); ++r) {
        fps1->setText(kStart, r, g[r - 1].start);
        fps1->setText(kEnd, r, g[r - 1].end);
    }
}

bool frmMoneyAgeSetup::load()
{
    AgeGrid g = emptyAgeGrid();
    const bool loaded = loadAgeBrackets(this, g);
    setGrid(g);
    return loaded;
}

void frmMoneyAgeSetup::leaveCell(int, int row, int, int newRow, bool&)
{
    // The rules work on a copy of the whole grid, so they may change other rows than the one left.
    // The cancel argument is not touched, so the move itself is not refused here.
    AgeGrid g = grid();
    ageLeaveCell(g, row, newRow);
    setGrid(g);
}

bool frmMoneyAgeSetup::insert()
{
    fps1->commitEdit();
    const AgeGrid g = grid();
    // An empty refusal text means the brackets passed; otherwise nothing is saved and the text is
    // shown as the warning.
    const QString refusal = ageRefusal(g);
    if (!refusal.isEmpty()) {
        ui::warn(this, app().msgTitle, refusal);
        return false;
    }
    return saveAgeBrackets(this, ageBrackets(g));
}

bool frmMoneyAgeSetup::ok()
{
    fps1->commitEdit();
    AgeGrid g = grid();
    // The confirm button applies the rules for row 1 with -1 as the new row, as there is no cell
    // being entered.
    ageLeaveCell(g, 1, -1);
    // Must come before insert, which reads the brackets from the grid again and would otherwise
    // miss the adjusted values.
    setGrid(g);
    if (!insert())
        return false;
    ui::info(this, app().msgTitle, QStringLiteral("数据保存成功!"));
    return true;
}

void openMoneyAgeSetup(QWidget* parent)
{
    frmMoneyAgeSetup w(parent);
    w.exec();
}

} // namespace qz::inventory
