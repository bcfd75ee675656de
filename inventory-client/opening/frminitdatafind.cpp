/*
 * Runs the opening stock query through a filter dialog and a result window that keep pointers to
 * each other. OK in the filter calls findInfo, which creates the result window if needed and fills
 * its grid, then hides the filter and runs the result modally inside the click handler. The result
 * calls back into the filter to change the bounds or rerun them, and closing it rejects the
 * filter, so both end together. Both pointers are QPointers, which turn null when the window they
 * name is destroyed.
 */
#include "inventory-client/opening/frminitdatafind.h"

#include "common/callerkeys.h"
#include "common/gridwidths.h"
#include "inventory-client/opening/initgoodsfind.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/outsideclasses.h"
#include "platform/office/gridexport.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/icons.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

constexpr char kWidthKey[] = "frmInitDataResult";

// Copies the current connection string and title into the application's shared session on each
// call, so the column widths are read and saved with the settings in force at that moment.
common::DbSession& widthSession()
{
    InventoryApp& a = app();
    a.session.connectionString = a.DBConnectionString;
    a.session.title = a.msgTitle;
    return a.session;
}

} // namespace

// ---------------------------------------------------------------- filter

frmInitDataFind::frmInitDataFind(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("初始数据查询"));
    ui::fixedDialog(this);

    auto* layout = new QVBoxLayout(this);
    const char* frames[2] = {"仓库", "存货"};
    for (int f = 0; f < 2; ++f) {
        auto* box = new QGroupBox(QString::fromUtf8(frames[f]), this);
        auto* grid = new QGridLayout(box);
        for (int k = 0; k < 2; ++k) {
            // Frame f and line k give the field index: 0 and 1 are the warehouse bounds, 2 and 3
            // the item bounds. For example f = 1 and k = 0 give 2, the lower item code. findInfo
            // relies on this order.
            const int i = f * 2 + k;
            txt[i] = new QLineEdit(box);
            txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
            txt[i]->setProperty("tag", f == 0 ? QStringLiteral("4") : QStringLiteral("3"));
            txt[i]->installEventFilter(this);
            ui::enterMovesNext(txt[i]);
            ImgSeek[i] = new QToolButton(box);
            ImgSeek[i]->setIcon(ui::magnifierIcon());
            ImgSeek[i]->setAutoRaise(true);
            // Without focus of its own, the magnifier does not pull the focus out of the field;
            // the click handler puts it into the field the picker fills.
            ImgSeek[i]->setFocusPolicy(Qt::NoFocus);
            connect(ImgSeek[i], &QToolButton::clicked, this, [this, i] {
                chooseItem(i);
                txt[i]->setFocus();
            });
            grid->addWidget(new QLabel(k == 0 ? QStringLiteral("从") : QStringLiteral("至"), box), k, 0);
            grid->addWidget(txt[i], k, 1);
            grid->addWidget(ImgSeek[i], k, 2);
        }
        layout->addWidget(box);
    }
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    // QDialog would otherwise make these buttons auto-default, and Enter in a field, which is
    // meant to move to the next one, could press one of them.
    cmdXPOK->setAutoDefault(false);
    cmdXPClose->setAutoDefault(false);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, &frmInitDataFind::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &frmInitDataFind::cmdXPClose_Click);
}

frmInitDataFind::~frmInitDataFind()
{
    // The result window is a child of the filter's parent, not of the filter, so it would outlive
    // the filter if not deleted here. If it is already gone the pointer is null, and deleting null
    // does nothing.
    delete result_.data();
}

bool frmInitDataFind::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7) {
        for (int i = 0; i < 4; ++i)
            if (watched == txt[i]) {
                chooseItem(i);
                // Returning true consumes F7, so the field does not see it. Other keys, and F7 on
                // other objects, go on to the base class.
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the fields as they stand at the moment of the call, for both OK and Refresh. The result
// window is created before the query because its grid receives the rows. On failure the footer
// keeps its former text. The time shown includes creating the window on the first run.
bool frmInitDataFind::findInfo()
{
    QElapsedTimer timer;
    timer.start();
    if (!result_)
        result_ = new frmInitDataResult(this, parentWidget());
    const InitGoodsBounds bounds{txt[0]->text(), txt[1]->text(), txt[2]->text(), txt[3]->text()};
    InitGoodsCounts counts;
    if (!findInitGoods(this, bounds, app().ctx.intZeroNumber, *result_->vsf1, counts))
        return false;
    result_->lblTitle->setText(initGoodsFooter(counts.items, counts.rows, timer.elapsed()));
    return true;
}

void frmInitDataFind::chooseItem(int index)
{
    if (index < 0 || index > 3)
        return;
    std::unique_ptr<common::Component> picker = createComponent(outside::kMasterData, this);
    if (!picker)
        return;
    const QString tag = txt[index]->property("tag").toString();
    if (tag.isEmpty())
        return;
    // The class number comes from the tag set in the constructor, 4 for the warehouse fields and 3
    // for the item fields; both pass the range test below.
    const int cls = tag.toInt();
    picker->putInteger(QStringLiteral("fitemClassId"), qint16(cls));
    if ((cls >= 1 && cls <= 6) || cls == 9) {
        callMethod(*picker, outside::kMasterData, QStringLiteral("mainInterface"),
                   {cls, QStringLiteral("fNumber"), QString(), app().DBConnectionString, 1,
                    QString::fromLatin1(callerkeys::kBasicInfoItems), QString(), QString()},
                   this);
        // The picker's fNumber replaces whatever the field held.
        txt[index]->setText(picker->resultText(QStringLiteral("fNumber")));
    }
}

// A failed query leaves the filter open for another try. If the result is already visible, the
// filter was reopened from it, and hiding the filter ends that inner exec and returns to the
// result. Otherwise the result's exec runs here, nested in the filter's own, so the filter object
// stays alive until the result closes.
void frmInitDataFind::cmdXPOK_Click()
{
    if (!findInfo())
        return;
    hide();
    if (!result_->isVisible()) {
        result_->setWindowState(Qt::WindowMaximized);
        result_->exec();
    }
}

// With a result on screen, Cancel only hides the filter and the result stays open. Without one it
// rejects, which ends the query.
void frmInitDataFind::cmdXPClose_Click()
{
    if (result_ && result_->isVisible())
        hide();
    else
        reject();
}

// ---------------------------------------------------------------- result

frmInitDataResult::frmInitDataResult(frmInitDataFind* filter, QWidget* parent) : QDialog(parent), filter_(filter)
{
    setWindowTitle(QStringLiteral("初始数据查询结果"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QAction* close = ui::addMenuItem(file, this, QStringLiteral("mnuClose"), QStringLiteral("关闭"),
                                     QKeySequence(QStringLiteral("Ctrl+X")));
    QMenu* edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    QAction* excel = ui::addMenuItem(edit, this, QStringLiteral("mnuExcel"), QStringLiteral("导出到Excel"),
                                     QKeySequence(QStringLiteral("Ctrl+E")));
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(excel, &QAction::triggered, this, &frmInitDataResult::cmdExport);

    Toolbar1 = new QToolBar(this);
    const auto button = [this](const char* caption, const char* key) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    connect(button("过滤", "Filter"), &QAction::triggered, this, &frmInitDataResult::cmdFilter);
    connect(button("刷新", "Refresh"), &QAction::triggered, this, &frmInitDataResult::cmdRefresh);
    connect(button("导出", "Excel"), &QAction::triggered, this, &frmInitDataResult::cmdExport);
    connect(button("关闭", "Exit"), &QAction::triggered, this, &QWidget::close);

    lblHeading = new QLabel(QStringLiteral("初始数据查询结果"), this);
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setPointSizeF(15.75);
    f.setBold(true);
    lblHeading->setFont(f);
    lblHeading->setAlignment(Qt::AlignCenter);
    lblTitle = new QLabel(QStringLiteral("单据总数及取数时间"), this);
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vsf1 = new ui::ListGrid(this);
    setupInitGoodsGrid(*vsf1);
    stb1 = new QStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(lblHeading);
    layout->addWidget(vsf1, 1);
    layout->addWidget(lblTitle);
    layout->addWidget(stb1);
}

void frmInitDataResult::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once; the stored widths are applied the first time only, so
    // that a later show does not undo widths the user has since dragged.
    if (widthsApplied_)
        return;
    widthsApplied_ = true;
    common::getWidth(widthSession(), QString::fromLatin1(kWidthKey), *vsf1, 1,
                     {app().msgTitle, ui::Icon::Critical, this});
}

// Saves the column widths while the grid is still on screen, closes, and then rejects the hidden
// filter, so that it does not stay behind without a window to return to.
void frmInitDataResult::done(int r)
{
    common::saveWidth(widthSession(), QString::fromLatin1(kWidthKey), *vsf1, 1,
                      {app().msgTitle, ui::Icon::Critical, this});
    QDialog::done(r);
    if (filter_)
        filter_->reject();
}

void frmInitDataResult::cmdFilter()
{
    if (filter_)
        filter_->exec();
}

void frmInitDataResult::cmdRefresh()
{
    // Uses the filter's present texts, including ones changed before a Cancel.
    if (filter_)
        filter_->findInfo();
}

void frmInitDataResult::cmdExport()
{
    office::GridExportOptions options;
    // Column 0 is left out of the export, and columns 6 to 11 go out as numbers and not as text.
    // These indexes must follow the column order that setupInitGoodsGrid lays out.
    options.firstCol = 1;
    for (int c = 6; c <= 11; ++c)
        options.numberCols.insert(c);
    office::exportGrid(this, vsf1->data(), app().msgTitle, options);
}

void openInitDataFind(QWidget* parent)
{
    // The filter is on the stack and its destructor deletes the result window, so both are gone
    // when this returns.
    frmInitDataFind w(parent);
    w.exec();
}

} // namespace qz::inventory
