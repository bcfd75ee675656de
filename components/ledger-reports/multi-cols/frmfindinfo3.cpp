/*
 * Keeps a grid of saved definitions and turns the selected one into a ledger run. The grid's
 * hidden cells carry the ids that the editor, the deletion and the run need, so the selected row
 * is the source for all three. Editing and deleting pass the chosen id through the module state
 * and set it back to 0 afterwards. A run goes in three steps: prepareRun builds and keeps the
 * layout, find fills the result grid with it, and showResult titles and raises the result window.
 * The shared run object blocks the commands while a run lasts.
 */
#include "components/ledger-reports/multi-cols/frmfindinfo3.h"

#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/frmresult3.h"
#include "components/ledger-reports/multi-cols/multicolsrun.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::ledger {

namespace {

// These positions must match the order in which fillWindow joins the cells of a row. Only ColName
// is shown; the others are read back as numbers.
enum ListCol { ColId = 0, ColName = 1, ColType = 2, ColAccount = 3, ColClass = 4 };

} // namespace

ReportRun& multiColsRun()
{
    // One object for the whole library, so the filter window and showMultiColsLedger test the same
    // running state.
    static ReportRun run;
    return run;
}

FrmFindInfo3::FrmFindInfo3(QWidget* parent) : LedgerFilterWindow(QStringLiteral("多栏式明细账"), multiColsRun(), parent)
{
    hideAccountCodes();
    hideLevels();

    // The conditions: item class and codes, unposted vouchers.
    PC0 = new QComboBox(this);
    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("项目类别："), this), 0, 0);
    options->addWidget(PC0, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("项目代码："), this), 1, 0);
    auto* items = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        txtItem[i] = new QLineEdit(this);
        txtItem[i]->installEventFilter(this);
        ImgSeekItem[i] = new QToolButton(this);
        ImgSeekItem[i]->setText(QStringLiteral("…"));
        ImgSeekItem[i]->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
        // The button never takes the focus on a click, so the text box keeps it until the picker
        // opens.
        ImgSeekItem[i]->setFocusPolicy(Qt::NoFocus);
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(ImgSeekItem[i], &QToolButton::clicked, this, [this, i] {
            chooseItem(i);
            txtItem[i]->setFocus();
        });
        if (i == 1)
            items->addWidget(new QLabel(QStringLiteral("至"), this));
        items->addWidget(txtItem[i], 1);
        items->addWidget(ImgSeekItem[i]);
    }
    options->addLayout(items, 1, 1);
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    options->addWidget(Check4, 2, 0, 1, 2);
    addOptions(options);
    // The conditions page is still at index 0 here. Inserting the definitions page at 0 further
    // down moves it to 1, so this caption has to be set first.
    SSTab1->setTabText(0, QStringLiteral("查询条件"));

    // The definitions.
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    vsf1 = new ui::ListGrid(page);
    vsf1->setObjectName(QStringLiteral("vsf1"));
    vsf1->setCols(5);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const QStringList heads{QString(), QStringLiteral("多栏账"), QStringLiteral("类别"), QStringLiteral("fAccountId"),
                            QStringLiteral("fItemclassId")};
    for (int c = 0; c < heads.size(); ++c) {
        vsf1->setText(0, c, heads.at(c));
        // Hides every column whose number differs from ColName, leaving the ids in the grid as
        // data only.
        vsf1->setColHidden(c, c != ColName);
    }
    vsf1->setColWidth(ColName, 3480);
    row->addWidget(vsf1, 1);
    auto* buttons = new QVBoxLayout;
    const char* captions[3] = {"新增(&N)", "修改(&U)", "删除(&D)"};
    for (int i = 0; i < 3; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), page);
        cmd[i]->setAutoDefault(false);
        run_.guard(cmd[i]);
        buttons->addWidget(cmd[i]);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    SSTab1->insertTab(0, page, QStringLiteral("多栏账"));
    SSTab1->setCurrentIndex(0);
    connect(cmd[0], &QPushButton::clicked, this, &FrmFindInfo3::addDefinition);
    connect(cmd[1], &QPushButton::clicked, this, &FrmFindInfo3::changeDefinition);
    connect(cmd[2], &QPushButton::clicked, this, &FrmFindInfo3::deleteDefinition);

    Text1 = new QLineEdit(this);
    Text1->hide();

    // Cancel unloads the window, also while the result window is open.
    disconnect(cmdXPClose, &QPushButton::clicked, this, nullptr);
    connect(cmdXPClose, &QPushButton::clicked, this, &FrmFindInfo3::reject);
}

// Only reads into members and touches no control; fillWindow copies both lists into the grid and
// the drop-down.
void FrmFindInfo3::readSetup(db::Connection& conn)
{
    definitions_ = readMultiColsList(conn);
    classes_ = readItemClasses(conn);
}

bool FrmFindInfo3::fillWindow()
{
    // Taken before the grid is cut back to its header, which would lose the selection.
    const int previous = definitionRow();
    if (!initFilter())
        return false;
    vsf1->setRows(1);
    for (const MultiColsListRow& d : std::as_const(definitions_)) {
        QString name = d.name;
        // addItem gets the row as one tab-separated string, so a tab inside a name would shift the
        // type, account and class ids into the wrong cells.
        name.replace(QLatin1Char('\t'), QLatin1Char(' '));
        vsf1->addItem(QStringList{QString::number(d.id), name, QString::number(d.typeId), QString::number(d.accountId),
                                  QString::number(d.itemClassId)}
                          .join(QLatin1Char('\t')));
    }
    // Keeps the old row number if it still exists, else takes the first definition. With three
    // definitions rows() is 4: a previous row 3 stays, a previous row 4 becomes 1. An empty list
    // selects nothing.
    if (vsf1->rows() > 1)
        vsf1->setRow(previous >= 1 && previous < vsf1->rows() ? previous : 1);
    PC0->clear();
    // The entry without a class has to stay at index 0, because chooseItem treats index 0 and
    // below as no class.
    PC0->addItem(QStringLiteral("不选择核算项目"), QVariant());
    for (const auto& c : std::as_const(classes_))
        PC0->addItem(c.first, c.second);
    PC0->setMaxVisibleItems(std::min(int(PC0->count()), 8));
    PC0->setCurrentIndex(0);
    return true;
}

int FrmFindInfo3::definitionRow() const
{
    return vsf1->row();
}

void FrmFindInfo3::setDefinitionRow(int row)
{
    vsf1->setRow(row);
}

int FrmFindInfo3::selectedRow() const
{
    const int row = vsf1->row();
    return row >= vsf1->fixedRows() && row < vsf1->rows() ? row : -1;
}

void FrmFindInfo3::openEditor(short mode)
{
    // The mode, and for a change also gMultiColsId, must be in the module state before loadWindow,
    // which reads both to decide whether to load a definition.
    state().gMultiColsEditMode = mode;
    {
        // The window is passed twice: as the definition list that the editor refreshes after a
        // save, and as the parent of the dialog. The block destroys the editor before the id is
        // reset.
        FrmMultiColsNew editor(this, this);
        editor.loadWindow();
        editor.exec();
    }
    state().gMultiColsId = 0;
}

bool FrmFindInfo3::getSelectedMultiCols()
{
    const int row = selectedRow();
    if (row < 0)
        return false;
    state().gMultiColsId = vsf1->text(row, ColId).toInt();
    return true;
}

bool FrmFindInfo3::confirmDeleteMultiCols()
{
    const int row = selectedRow();
    if (row < 0)
        return false;
    if (!ui::ask(this, state().gTitle, QStringLiteral("确定要删除吗?")))
        return false;
    // Stored only after Yes, so a refused question leaves the module state as it was.
    state().gMultiColsId = vsf1->text(row, ColId).toInt();
    return true;
}

bool FrmFindInfo3::deleteMultiCols()
{
    ModuleState& st = state();
    auto s = st.scope(this);
    if (!s)
        return false;
    // The id is read from the module state inside the call, so confirmDeleteMultiCols must have
    // set it before. The result is false when the connection cannot be had or the statement fails.
    return s.run([&](db::Connection& c) { deleteMultiColsDefinition(c, st.gMultiColsId); }, ui::Icon::Warning);
}

void FrmFindInfo3::addDefinition()
{
    if (run_.running())
        return;
    state().gMultiColsId = 0;
    openEditor(0);
}

void FrmFindInfo3::changeDefinition()
{
    // The order of the tests matters: during a run the selection is not copied into the module
    // state.
    if (run_.running() || !getSelectedMultiCols())
        return;
    openEditor(1);
}

void FrmFindInfo3::deleteDefinition()
{
    if (run_.running())
        return;
    // Noted before the dialogs, so that the row removed at the end is the one the question was
    // about.
    const int row = selectedRow();
    if (!confirmDeleteMultiCols())
        return;
    const bool deleted = deleteMultiCols();
    // Reset before the result is looked at, so neither a failed nor a successful deletion leaves
    // the id behind.
    state().gMultiColsId = 0;
    if (!deleted)
        return;
    ui::info(this, state().gTitle, QStringLiteral("删除成功!"));
    // The list is not read again; only the deleted definition's row leaves the grid.
    vsf1->removeRow(row);
}

void FrmFindInfo3::chooseItem(int index)
{
    // An index of -1 means an empty drop-down and 0 the entry without a class; in both cases there
    // is no class id to give the picker.
    if (index < 0 || index > 1 || PC0->currentIndex() <= 0)
        return;
    txtItem[index]->setText(pickItem(this, short(PC0->currentData().toLongLong())));
}

bool FrmFindInfo3::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 2; ++i)
        if (o == txtItem[i] && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F7) {
            // F7 is consumed even when chooseItem returns at once for want of a class.
            chooseItem(i);
            return true;
        }
    return LedgerFilterWindow::eventFilter(o, e);
}

bool FrmFindInfo3::prepareRun(QString& strSql)
{
    Q_UNUSED(strSql);
    const int row = selectedRow();
    if (row < 0)
        return false;
    // A layout that failed has shown why; nothing runs then.
    std::optional<MultiColsLayout> layout = setMultiColsGridHeader(
        this, *frmResult3()->vsf1, vsf1->text(row, ColId).toInt(), vsf1->text(row, ColType).toLongLong());
    if (!layout)
        return false;
    // Replaced only after a successful layout, together with the id text, page key and name below,
    // so these four describe the same definition. find and showResult depend on them.
    layout_ = std::move(layout);
    Text1->setText(layout_->idsText);
    state().gPrintInfoType = layout_->pageKey;
    name_ = vsf1->text(row, ColName);
    return true;
}

bool FrmFindInfo3::find(const QString& strSql)
{
    Q_UNUSED(strSql);
    const int row = selectedRow();
    // The layout comes from prepareRun but the ids below are read from the grid again, so the
    // selection must not change between the two steps.
    if (!layout_ || row < 0 || run_.running())
        return false;
    // Created after the running() test above and held until find returns, whichever way the run
    // ends.
    ReportRun::Scope running(run_);
    MultiColsRunInput in;
    in.definitionId = vsf1->text(row, ColId).toInt();
    in.accountId = vsf1->text(row, ColAccount).toLongLong();
    in.itemClassId = vsf1->text(row, ColClass).toLongLong();
    in.currencyId = currencyId();
    in.startKey = startKey();
    in.endKey = endKey();
    in.includeUnposted = Check4->isChecked();
    return runMultiCols(this, *frmResult3()->vsf1, *layout_, in);
}

void FrmFindInfo3::showResult(const QString& description)
{
    FrmResult3* result = frmResult3();
    result->Label2->setText(description);
    // Uses the name kept by prepareRun, so the title belongs to the definition that was run.
    result->lblTitle->setText(QStringLiteral("账簿名称：") + name_);
    result->showInFront();
}

LedgerResultWindow* FrmFindInfo3::resultWindow()
{
    return frmResult3();
}

bool FrmFindInfo3::resultVisible() const
{
    return frmResult3Visible();
}

void FrmFindInfo3::reject()
{
    // A request to close during a run is ignored, because find is still using this window's
    // layout.
    if (run_.running())
        return;
    close();
}

FrmFindInfo3* frmFindInfo3() { return WindowSlot<FrmFindInfo3>::open(&FrmFindInfo3::fillWindow); }
bool frmFindInfo3Loaded() { return WindowSlot<FrmFindInfo3>::loaded(); }
void unloadFrmFindInfo3() { WindowSlot<FrmFindInfo3>::unload(); }

void showMultiColsLedger() { showFilterFromReport(multiColsRun(), frmFindInfo3); }

} // namespace qz::ledger
