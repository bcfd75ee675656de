/*
 * Builds the result window of the multi-column ledger on the shared LedgerResultWindow and adapts
 * it to a report that prints its own grid. The constructor hides the menu entries that don't
 * apply, wires preview and print to gridPrint and adds a second label below the title. gridPrint
 * hands its print type and title over through the shared module state, has the printout built and
 * then shows or prints it in the print window. The free functions at the end reach the window
 * through WindowSlot.
 */
#include "components/ledger-reports/multi-cols/frmresult3.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/frmfindinfo3.h"
#include "components/ledger-reports/multi-cols/multicolslayout.h"
#include "components/ledger-reports/shared/frmreportprint.h"
#include "components/ledger-reports/shared/gridprinting.h"
#include "components/ledger-reports/shared/printtypes.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/voucherlink.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::ledger {

namespace {

const QVector<ResultTool> kTools{{"过滤", "Filter"}, {nullptr, nullptr}, {"预览", "Preview"},
                                 {"打印", "Print"},  {nullptr, nullptr}, {"关闭", "Exit"}};

const QString kCaption = QStringLiteral("多栏式明细账");

// Grid printing of the multi-column ledger prints this window's grid.
const bool kPrintTypeRegistered = [] {
    // The window is fetched inside the callback, not here: registration runs during static
    // initialisation, when no QApplication exists yet and a widget could not be created.
    registerPrintType(kPrintMultiColumnLedger, PrintTypeSource{[]() -> QWidget* { return frmResult3(); }, {}, {}});
    return true;
}();

} // namespace

FrmResult3::FrmResult3(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult3"), kCaption, multiColsRun(), kTools, QStringLiteral("关联报表(&R)"),
                         parent)
{
    // A second pointer to the base window's toolbar, not another toolbar; after the renaming, a
    // search by object name finds it as Toolbar2.
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    // The file menu holds "关闭" alone: this window prints its grid, not a template.
    for (const char* n : {"MenuPreview", "MenuPrint", "MenuPrintModle"})
        menuItem(QString::fromLatin1(n))->setVisible(false);
    QAction* preview = button(QStringLiteral("Preview"));
    QAction* print = button(QStringLiteral("Print"));
    for (QAction* a : {preview, print}) {
        a->setEnabled(true);
        run_.guard(a);
    }
    connect(preview, &QAction::triggered, this, [this] { gridPrint(true); });
    connect(print, &QAction::triggered, this, [this] { gridPrint(false); });

    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联报表查看"), {},
                                [this] { showVoucher(); });
    run_.guard(seek);

    // The title line on the left, the period line on the right.
    lblTitle->setText(QString());
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette black = lblTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(black);
    lblTitle->setFont(subtitleFont(10.5));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(subtitleFont(10.5));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Places Label2 directly below the title; under any other kind of layout it stays a child of
    // the window that no layout positions.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->insertWidget(box->indexOf(lblTitle) + 1, Label2);

    vsf1->setRowHeight(0, 320);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
}

void FrmResult3::gridPrint(bool preview)
{
    if (running())
        return;
    ModuleState& st = state();
    // Type and title are set before printGrid is called; when that answers false, the print window
    // is not touched.
    st.gReportType = kPrintMultiColumnLedger;
    st.gReportTitleTip = lblTitle->text().trimmed();
    if (!printGrid(this, kCaption))
        return;
    if (preview)
        frmReportPrint()->showPreview();
    else
        frmReportPrint()->print();
}

void FrmResult3::showVoucher()
{
    showVoucherOfRow(this, *vsf1, 2);
}

int FrmResult3::getDetail(int intYear, int intMonth, const QString& strItemNumber)
{
    Q_UNUSED(intYear);
    Q_UNUSED(intMonth);
    Q_UNUSED(strItemNumber);
    return 0;
}

QSet<int> FrmResult3::amountColumns() const
{
    QSet<int> cols{10, 11, 12, 14};
    // The number of amount columns depends on the definition, so the range is read from the grid
    // at each call; a grid with no columns past the fixed ones adds nothing.
    for (int c = kMultiColsFixedCols; c < vsf1->cols(); ++c)
        cols.insert(c);
    return cols;
}

void FrmResult3::showFilterWindow()
{
    frmFindInfo3()->showModeless();
}

void FrmResult3::unloadFilterWindow()
{
    unloadFrmFindInfo3();
}

FrmResult3* frmResult3() { return WindowSlot<FrmResult3>::open(); }
bool frmResult3Loaded() { return WindowSlot<FrmResult3>::loaded(); }
bool frmResult3Visible() { return WindowSlot<FrmResult3>::visible(); }

} // namespace qz::ledger
