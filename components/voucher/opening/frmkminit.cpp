/*
 * Runs the grid window for the opening figures, one account per row, for one currency or the
 * composite view at a time. The constructor builds the widgets, connects the signals and ends in
 * loadInitSettings, which loads the first currency through currencyChanged and getAccountInitInfo.
 * Typed figures go from the grid into model_, and the cells the model reports as changed are
 * painted back, so a save takes its rows from the model and not from the grid. Currency, start
 * period and the item window's row are shared through the module state, while modified_ and
 * initialised_ decide whether leaving the data asks about saving.
 */
#include "components/voucher/opening/frmkminit.h"

#include "components/voucher/opening/frmhsxmkminit.h"
#include "components/voucher/opening/initcolumns.h"
#include "components/voucher/mdlmain.h"
#include "database/systeminfo.h"
#include "platform/office/gridexport.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

const QColor kLockColor(244, 244, 217);

// Number limits of the cells: quantities and the item-level figures
// -99999999.99 to 99999999.99; amounts 0 to 99999999999.99 (column 5 to
// 999999999999.99).
const Decimal kQuantityLimit = Decimal::fromUnits(99999999990000LL);
// The units are millionths: 99999999999990000 units make 99999999999.99.
const Decimal kAmountLimit = Decimal::fromUnits(99999999999990000LL);
const Decimal kWideAmountLimit = Decimal::fromUnits(999999999999990000LL);

// Valid for grid columns 3 to 14 only; the direction, column 10, comes out as position 8.
int position(int col)
{
    return col - 2; // grid column -> figure position 1..12
}

// The entry grid as a list grid's data, for the export: both header rows,
// then the data rows; hidden columns marked.
ui::GridData exportData(const ui::EntryGrid& g)
{
    ui::GridData d;
    // One more than the grid counts, because the copy also has the row-header column 0, which the
    // loop leaves blank.
    const int cols = g.columnCount() + 1;
    d.setCols(cols);
    d.setFixedRows(2);
    // The header rows take rows 0 and 1 of the copy, so grid row 1 lands in row 2 and three
    // accounts need five rows.
    d.setRows(2 + g.rowCount());
    for (int c = 1; c < cols; ++c) {
        d.setColHidden(c, g.isColumnHidden(c));
        d.setColWidth(c, g.columnWidth(c));
        d.setText(0, c, g.headerText(c, 0));
        d.setText(1, c, g.headerText(c, 1));
        for (int r = 1; r <= g.rowCount(); ++r)
            d.setText(r + 1, c, g.text(c, r));
    }
    return d;
}

} // namespace

FrmKMInit::FrmKMInit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("科目初始数据"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    menuBar = new QMenuBar(this);
    lay->setMenuBar(menuBar);
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuExport = MenuFile->addAction(QStringLiteral("导出到Excel"));
    MenuSaveData = MenuFile->addAction(QStringLiteral("保存数据"));
    MenuSaveData->setVisible(false);
    MenuFile->addSeparator();
    MenuClose = MenuFile->addAction(QStringLiteral("关闭"));
    MenuClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbSave = Toolbar1->addAction(QStringLiteral("保存"));
    tbSave->setObjectName(QStringLiteral("Save"));
    tbPH = Toolbar1->addAction(QStringLiteral("平衡"));
    tbPH->setObjectName(QStringLiteral("PH"));
    tbExit = Toolbar1->addAction(QStringLiteral("关闭"));
    tbExit->setObjectName(QStringLiteral("Exit"));
    lay->addWidget(Toolbar1);

    auto* banner = new QHBoxLayout;
    banner->setContentsMargins(8, 6, 8, 6);
    lblTitle = new QLabel(QStringLiteral("科目初始数据"), this);
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    lblTitle->setFont(big);
    banner->addWidget(lblTitle);
    banner->addSpacing(24);
    banner->addWidget(new QLabel(QStringLiteral("币别："), this));
    PC = new QComboBox(this);
    PC->setMaxVisibleItems(8);
    PC->setMinimumContentsLength(10);
    banner->addWidget(PC);
    banner->addStretch(1);
    lblPeriod = new QLabel(this);
    banner->addWidget(lblPeriod);
    lay->addLayout(banner);

    fps1 = new ui::EntryGrid(this);
    lay->addWidget(fps1, 1);
    stb1 = new QStatusBar(this);
    lay->addWidget(stb1);

    connect(tbSave, &QAction::triggered, this, [this] { saveCommand(); });
    connect(MenuSaveData, &QAction::triggered, this, [this] { saveCommand(); });
    connect(tbPH, &QAction::triggered, this, [this] { showTrialBalance(); });
    connect(tbExit, &QAction::triggered, this, &QDialog::close);
    connect(MenuClose, &QAction::triggered, this, &QDialog::close);
    connect(MenuExport, &QAction::triggered, this, [this] { exportToExcel(); });
    connect(PC, &QComboBox::currentIndexChanged, this, [this](int index) { currencyChanged(index); });
    connect(fps1, &ui::EntryGrid::leaveCell, this, &FrmKMInit::onLeaveCell);
    connect(fps1, &ui::EntryGrid::changed, this, &FrmKMInit::onChanged);
    connect(fps1, &ui::EntryGrid::buttonClicked, this, [this](int col, int row) {
        if (col == kminit::kItems)
            openItemWindow(row);
    });

    // The columns must exist before loadInitSettings fills them. The signals are connected by now,
    // which is why that method blocks those of the selector. Its result is not used: the window
    // opens even when the load failed.
    initFps();
    loadInitSettings();
}

FrmKMInit::~FrmKMInit() = default;

// Figure position k sits in column k + 2. The loop gives the quantity columns no cell type;
// setQuantityDecimals does so at the end with 0 places, and loadInitSettings repeats it once the
// real number is known.
void FrmKMInit::initFps()
{
    ui::EntryGrid& g = *fps1;
    g.setColumnCount(kminit::kColumnCount);
    g.setHeaderRowCount(2);
    g.setLockColor(kLockColor);
    g.setRowHeadersVisible(false);

    g.setHeaderText(kminit::kCode, QStringLiteral("科目"), 0);
    g.setHeaderSpan(kminit::kCode, 0, 2);
    g.setHeaderText(kminit::kCode, QStringLiteral("代码"), 1);
    g.setHeaderText(kminit::kName, QStringLiteral("名称"), 1);
    g.setColumnWidthChars(kminit::kCode, 12);
    g.setColumnWidthChars(kminit::kName, 18);
    for (int k = 1; k <= initcols::kCount; ++k) {
        const int col = k + 2;
        if (initcols::groupStart(k) == k) {
            g.setHeaderText(col, initcols::groupCaption(k), 0);
            // The spans 3, 3, 4 and 2 add up to the twelve positions: columns 3 to 5, 6 to 8, 9 to
            // 12 and 13 to 14.
            const int span = k == 1 || k == 4 ? 3 : k == 7 ? 4 : 2;
            g.setHeaderSpan(col, 0, span);
        }
        g.setHeaderText(col, initcols::caption(k), 1);
        g.setColumnWidthChars(col, k == initcols::kDirection ? 5 : 13);
        if (k == initcols::kDirection) {
            g.setColumnType(col, ui::CellType::staticText());
        } else if (!initcols::isQuantity(k)) {
            g.setColumnType(col, ui::CellType::number(2, Decimal(), col == 5 ? kWideAmountLimit : kAmountLimit));
        }
    }
    g.setHeaderText(kminit::kItems, QStringLiteral("核算"), 0);
    g.setHeaderText(kminit::kItems, QStringLiteral("项目"), 1);
    g.setColumnWidthChars(kminit::kItems, 9);
    const QString hidden[] = {QStringLiteral("数量核算"), QStringLiteral("外币"), QStringLiteral("损益"),
                              QStringLiteral("fParentId"), QStringLiteral("fDetail"), QStringLiteral("fDC")};
    // The captions are indexed from kQuantityFlag, so the array must keep the order of columns 16
    // to 21.
    for (int col = kminit::kQuantityFlag; col <= kminit::kDC; ++col) {
        g.setHeaderText(col, hidden[col - kminit::kQuantityFlag], 0);
        g.setHeaderSpan(col, 0, 1, 2);
        g.setColumnHidden(col, true);
        g.setColumnLocked(col, true);
    }
    // These locks cover whole columns; fillRow unlocks the item cell again for the accounts that
    // have item classes.
    for (int col : {int(kminit::kCode), int(kminit::kName), int(kminit::kDirection), int(kminit::kItems)})
        g.setColumnLocked(col, true);
    setQuantityDecimals(0);
}

// Positions 1, 4 and 7 are grid columns 3, 6 and 9. The number is also kept in quantityDecimals_,
// because showFigure formats the text with it.
void FrmKMInit::setQuantityDecimals(int places)
{
    quantityDecimals_ = places;
    for (int k : {1, 4, 7})
        fps1->setColumnType(k + 2, ui::CellType::number(places, -kQuantityLimit, kQuantityLimit));
}

// Reads everything in one scope and ends it before currencyChanged opens its own. The start period
// and initialised_ must be set before that call, since the load uses them to hide columns and to
// choose the read-only state.
bool FrmKMInit::loadInitSettings()
{
    ModuleState& st = state();
    InitWindowSettings set;
    {
        auto s = st.scope(this);
        if (!s)
            return false;
        if (!s.run([&](db::Connection& c) { set = readInitWindowSettings(c); }))
            return false;
    }
    setQuantityDecimals(set.quantityDecimals);
    {
        // Adding to an empty combo box makes the first entry current and emits
        // currentIndexChanged. Without the block a currency would load before the start period and
        // initialised_ are known.
        const QSignalBlocker block(PC);
        PC->clear();
        for (const CurrencyEntry& c : set.currencies)
            PC->addItem(c.name, c.id);
        PC->addItem(QStringLiteral("综合本位币"), 0);
    }
    lblPeriod->setText(set.periodLabel());
    st.gStartPeriod = database::settingNumber(set.startPeriod);
    initialised_ = set.initialised;
    if (initialised_) {
        fps1->setReadOnly(true);
        setSaveEnabled(false);
    }
    st.gInitCurrencyId = 1;
    {
        const QSignalBlocker block(PC);
        PC->setCurrentIndex(0);
    }
    // Called by hand because the index was set with signals blocked. It replaces the 1 stored
    // above with the id held in the first entry.
    currencyChanged(0);
    modified_ = false;
    return true;
}

// Grid and model are emptied before the query, so a failed read leaves no rows of the previous
// currency. The method works from its argument and does not touch gInitCurrencyId, which
// currencyChanged updates afterwards.
bool FrmKMInit::getAccountInitInfo(qint32 currencyId)
{
    auto s = state().scope(this);
    if (!s)
        return false;
    if (currencyId != 0) {
        // Coming back from the composite view has to lift the read-only state again, unless the
        // initialisation is finished.
        fps1->setReadOnly(initialised_);
    } else {
        fps1->setReadOnly(true);
        showCompositeColumns();
    }
    fps1->setRowCount(0);
    model_.clear();
    QVector<AccountInitRow> rows;
    if (!s.run([&](db::Connection& c) { rows = readAccountInit(c, currencyId); }))
        return false;
    try {
        model_.load(rows);
    } catch (const DecimalOverflow& e) {
        model_.clear();
        // Ends the scope first, so that it is not held while the message waits for the user.
        s.close();
        ui::warn(this, state().gTitle, QString::fromUtf8(e.what()));
        return false;
    }
    fps1->setRowCount(model_.rowCount());
    for (int r = 1; r <= model_.rowCount(); ++r)
        fillRow(r, model_.row(r));
    if (state().gStartPeriod == 1)
        for (int col = 3; col <= 8; ++col)
            fps1->setColumnHidden(col, true);
    if (model_.rowCount() > 0)
        fps1->setActiveCell(kminit::kCode, 1);
    return true;
}

// The descriptive cells come from a, the figures from model_ through showFigure, so the model must
// be loaded before any row is filled.
void FrmKMInit::fillRow(int r, const AccountInitRow& a)
{
    ui::EntryGrid& g = *fps1;
    g.setText(kminit::kCode, r, a.code);
    g.setStoredId(kminit::kCode, r, QString::number(a.accountId));
    g.setStoredCode(kminit::kCode, r, a.code);
    g.setText(kminit::kName, r, a.name);
    g.setText(kminit::kDirection, r, a.dcName);
    // A negative field number marks a column in this range that holds no figure of the model.
    for (int col = KMInitModel::kFirstFigureColumn; col <= KMInitModel::kLastFigureColumn; ++col)
        if (KMInitModel::fieldOfColumn(col) >= 0)
            showFigure(col, r);
    g.setText(kminit::kQuantityFlag, r, a.keepsQuantity ? QStringLiteral("1") : QStringLiteral("0"));
    g.setText(kminit::kCurrencySetting, r, QString::number(a.currencySetting));
    g.setText(kminit::kProfitAndLoss, r, a.profitAndLoss ? QStringLiteral("1") : QStringLiteral("0"));
    g.setText(kminit::kParentId, r, QString::number(a.parentId));
    g.setText(kminit::kDetail, r, a.detail ? QStringLiteral("1") : QStringLiteral("0"));
    g.setText(kminit::kDC, r, QString::number(a.dc));
    // Figures are typed only on detail accounts without accounting items.
    const bool typed = a.detail && !a.itemClasses;
    // Together the conditions leave columns 3 to 9 and 11 to 14. The direction and item columns
    // keep the locks initFps gave them.
    for (int col = 3; col <= kminit::kDetail; ++col)
        if (col != kminit::kDirection && col != kminit::kItems && col < kminit::kQuantityFlag)
            g.setLocked(col, r, !typed);
    if (a.itemClasses) {
        g.setCellType(kminit::kItems, r, ui::CellType::button(QStringLiteral("核算项目")));
        g.setLocked(kminit::kItems, r, false);
    }
}

// Paints the model's value, whatever the cell shows at the moment. A zero becomes an empty cell.
void FrmKMInit::showFigure(int col, int row)
{
    const Decimal v = model_.figure(row, col);
    const int places = initcols::isQuantity(position(col)) ? quantityDecimals_ : 2;
    fps1->setText(col, row, v.isZero() ? QString() : v.toString(places));
}

void FrmKMInit::showChanged(const QVector<KMInitModel::Cell>& cells)
{
    for (const KMInitModel::Cell& c : cells)
        showFigure(c.col, c.row);
}

// The model answers with the cells it altered, and these are repainted. modified_ is set only once
// the model has accepted the figure; after an overflow the cell goes back to the value the model
// holds.
void FrmKMInit::onChanged(int col, int row)
{
    if (KMInitModel::fieldOfColumn(col) < 0 || row < 1 || row > model_.rowCount())
        return;
    try {
        showChanged(model_.setFigure(row, col, fps1->value(col, row)));
        modified_ = true;
    } catch (const DecimalOverflow& e) {
        // The parents' sums could not take it: the figure is refused.
        showFigure(col, row);
        ui::warn(this, state().gTitle, QString::fromUtf8(e.what()));
    }
}

void FrmKMInit::onLeaveCell(int, int row, int newCol, int newRow, bool&)
{
    // There is no target cell, so the columns stay as they are.
    if (newCol < 0 || newRow < 1)
        return;
    // The composite layout is the same for every row. In a single currency the layout depends on
    // the account, so a move within one row changes nothing.
    if (state().gInitCurrencyId == 0)
        showCompositeColumns();
    else if (newRow != row)
        showColumnsForRow(newRow);
}

// Fits the visible columns to one account. With currency setting 0, the transaction-currency
// columns are hidden while currency 1 is shown and visible for currency 3. Setting 1 hides them
// and any other setting shows them, whatever the selector says.
void FrmKMInit::showColumnsForRow(int r)
{
    if (r < 1 || r > model_.rowCount())
        return;
    const AccountInitRow& a = model_.row(r);
    const qint32 shown = state().gInitCurrencyId;
    // An account kept in every currency shows its transaction-currency
    // figures while a foreign currency is shown.
    const bool foreign = (a.currencySetting != 0 && a.currencySetting != 1) || (a.currencySetting == 0 && shown != 1);
    for (int k = 1; k <= initcols::kCount; ++k) {
        const int col = k + 2;
        if (initcols::isQuantity(k))
            fps1->setColumnHidden(col, !a.keepsQuantity);
        else if (initcols::isTransactionCurrency(k))
            fps1->setColumnHidden(col, !foreign);
        else if (initcols::isProfitAndLoss(k))
            fps1->setColumnHidden(col, !a.profitAndLoss);
    }
    // Has to follow the loop, which may just have made some of columns 3 to 8 visible again.
    if (state().gStartPeriod == 1)
        for (int col = 3; col <= 8; ++col)
            fps1->setColumnHidden(col, true);
}

// Columns 4 and 7 are hidden in either case and 3, 5, 6 and 8 follow the start period, so with
// start period 1 nothing of columns 3 to 8 remains.
void FrmKMInit::showCompositeColumns()
{
    const bool yearToDate = state().gStartPeriod != 1;
    for (int col : {9, 12, 13, 14})
        fps1->setColumnHidden(col, false);
    for (int col : {4, 7, 11})
        fps1->setColumnHidden(col, true);
    for (int col : {3, 5, 6, 8})
        fps1->setColumnHidden(col, !yearToDate);
}

// saveCommand checks tbSave before it does anything, so switching it off also stops saves that are
// called from code.
void FrmKMInit::setSaveEnabled(bool on)
{
    tbSave->setEnabled(on);
    MenuSaveData->setEnabled(on);
}

void FrmKMInit::currencyChanged(int index)
{
    ModuleState& st = state();
    // gInitCurrencyId still names the currency being left, so the save stores the typed figures
    // under it. Answering No goes on to the load, which discards them.
    if (modified_ && !initialised_
        && ui::ask(this, st.gTitle, QStringLiteral("当前数据已经修改，是否保存？")) && !saveCommand()) {
        // The save failed: the window stays on the currency it shows, with
        // the typed figures.
        const QSignalBlocker block(PC);
        // The selector has already moved to the new entry. Its signals are blocked so that moving
        // it back does not run this method again.
        PC->setCurrentIndex(shownIndex_);
        return;
    }
    // The composite entry carries id 0, which switches saving off below.
    const qint32 id = PC->itemData(index).toInt();
    setSaveEnabled(id != 0 && !initialised_);
    if (!getAccountInitInfo(id)) {
        // Nothing of the currency shown before may stay in the grid under
        // the new currency, where a save would store it.
        fps1->setRowCount(0);
        model_.clear();
    }
    // Set only now, because the question and the save above need the old id. shownIndex_ moves
    // along with it, as the entry to return to after a failed save.
    st.gInitCurrencyId = id;
    shownIndex_ = index;
    modified_ = false;
}

// Returns false both when saving is switched off and when the database work fails; currencyChanged
// and queryClose then stay where they are.
bool FrmKMInit::saveCommand()
{
    if (!tbSave->isEnabled())
        return false;
    // A cell still being edited has to reach the model through onChanged first, since rowsToSave
    // does not look at the grid.
    fps1->commitEdit();
    if (fps1->rowCount() > 0)
        fps1->setActiveCell(kminit::kCode, 1);
    const qint32 currency = state().gInitCurrencyId;
    {
        auto s = state().scope(this);
        if (!s)
            return false;
        if (!s.run([&](db::Connection& c) { saveAccountInit(c, currency, model_.rowsToSave()); }))
            return false;
    }
    ui::info(this, state().gTitle, QStringLiteral("数据保存成功!"));
    // Reached only after a successful write, so after a failure the figures still count as
    // unsaved.
    modified_ = false;
    return true;
}

void FrmKMInit::showTrialBalance()
{
    // The qualifier is needed: without it the name would resolve to this member, which takes no
    // argument.
    voucher::showTrialBalance(this);
}

void FrmKMInit::exportToExcel()
{
    const QString path = office::askSaveFile(this, QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral("xlsx"));
    // An empty path means no file was chosen.
    if (path.trimmed().isEmpty())
        return;
    office::GridExportOptions options;
    options.firstCol = 1;
    options.skipHidden = true;
    // The direction column lies among the figures but holds text, so it is left out of the number
    // columns.
    for (int col = KMInitModel::kFirstFigureColumn; col <= KMInitModel::kLastFigureColumn; ++col)
        if (col != kminit::kDirection)
            options.numberCols.insert(col);
    office::writeGridXlsx(exportData(*fps1), path, options); // a failure is passed over
}

bool FrmKMInit::queryClose()
{
    if (!modified_ || initialised_)
        return true;
    // Answering No lets the window close and gives up the changes.
    if (!ui::ask(this, state().gTitle, QStringLiteral("当前数据已经修改，是否保存？")))
        return true;
    return saveCommand();
}

// QDialog sends Esc, the title bar's close button and close() through reject, so the question is
// asked on each of these ways out.
void FrmKMInit::reject()
{
    if (queryClose())
        QDialog::reject();
}

void FrmKMInit::openItemWindow(int row)
{
    if (row < 1 || row > model_.rowCount() || !model_.row(row).itemClasses)
        return;
    const AccountInitRow a = model_.row(row);
    ModuleState& st = state();
    // The item window loads in its constructor by these values, so they must be set before it is
    // built.
    st.gInitAccountId = qint32(a.accountId);
    st.gInitRow = row;
    {
        const bool readOnly = initialised_ || st.gInitCurrencyId == 0;
        // The callback runs while exec is still active, once after each successful save, so the
        // rows behind the item window are already up to date when it closes.
        FrmHSXMKMInit w([this](int r, const InitFigures& totals) { setItemTotals(r, totals); }, readOnly, this);
        w.setWindowTitle(w.windowTitle() + QStringLiteral(" 科目:") + a.code + QStringLiteral("(") + a.name
                         + QStringLiteral(")"));
        w.exec();
    }
    st.gInitAccountId = 0;
    st.gInitRow = 0;
}

// Enters all totals of the row in one step and repaints the cells the model reports. After an
// overflow it returns before modified_ is set.
void FrmKMInit::setItemTotals(int row, const InitFigures& totals)
{
    if (row < 1 || row > model_.rowCount())
        return;
    try {
        showChanged(model_.setFigures(row, totals));
    } catch (const DecimalOverflow& e) {
        ui::warn(this, state().gTitle, QString::fromUtf8(e.what()));
        return;
    }
    // The account's own row is saved already; its parents' sums reach the
    // database when this window saves, so closing or switching asks.
    if (!initialised_)
        modified_ = true;
}

// Sums what the database holds, so figures typed but not yet saved are not included. The scope
// ends before the message box opens.
void showTrialBalance(QWidget* parent)
{
    ModuleState& st = state();
    std::optional<database::TrialSums> sums;
    {
        auto s = st.scope(parent);
        if (!s)
            return;
        if (!s.run([&](db::Connection& c) { sums = readTrialBalance(c); }))
            return;
    }
    ui::info(parent, st.gTitle, trialBalanceText(sums));
}

} // namespace qz::voucher
