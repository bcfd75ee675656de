/*
 * Runs the modal editor for the accounting calendar that gPeriodType selects: a tree of years
 * beside a grid of period start dates. Loading fills the tree and shows the first year; choosing
 * another year first settles unsaved edits of the year being left, then refills the grid. filling_
 * is raised around program writes that the signal handlers would otherwise take for user actions.
 * changed_ marks edits to the year in shownYear_, and a save covers that year through lastYear_.
 */
#include "finance-client/frmperiod.h"

#include "finance-client/app.h"
#include "finance-client/periods.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::finance {

namespace {

constexpr int kNumberCol = 1;
constexpr int kDateCol = 2;
// The start-year field shows nothing until a calendar has given it a year.
constexpr int kNoYear = 1899;
// Used both to write the date cells and to parse them back in startDate, so the two directions
// must keep the same form.
const QString kDateForm = QStringLiteral("yyyy-MM-dd");

} // namespace

frmPeriod::frmPeriod(QWidget* parent) : QDialog(parent)
{
    const CalendarKind cal = calendarKind(gPeriodType);
    setWindowTitle(cal.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    startYear = new QSpinBox(this);
    startYear->setRange(kNoYear, 9998);
    // Qt shows this text instead of the number while the value equals the minimum, so kNoYear must
    // stay the lower end of the range.
    startYear->setSpecialValueText(QStringLiteral(" "));
    startYear->setValue(kNoYear);
    if (auto* edit = startYear->findChild<QLineEdit*>())
        edit->setReadOnly(true); // stepped only, never typed
    optPeriods12 = new QRadioButton(QStringLiteral("12"), this);
    optPeriods13 = new QRadioButton(QStringLiteral("13"), this);
    optPeriods12->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(optPeriods12);
    group->addButton(optPeriods13);

    tv1 = new QTreeWidget(this);
    tv1->setHeaderHidden(true);
    tv1->setFixedWidth(150);
    vsf1 = new ui::EntryGrid(this);
    vsf1->setColumnCount(2);
    vsf1->setRowHeadersVisible(false);
    vsf1->setHeaderText(kNumberCol, QStringLiteral("会计期间"));
    vsf1->setHeaderText(kDateCol, QStringLiteral("开始日期"));
    vsf1->setColumnType(kNumberCol, ui::CellType::staticText());
    vsf1->setColumnType(kDateCol, ui::CellType::date());
    vsf1->setColumnWidth(kNumberCol, 1200); // twips
    vsf1->setColumnWidth(kDateCol, 2250);
    vsf1->setEnterAction(ui::EntryGrid::EnterAction::NextRow);
    vsf1->setMinimumSize(260, 330);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("启用会计年度："), this));
    top->addWidget(startYear);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("会计期间数："), this));
    top->addWidget(optPeriods12);
    top->addWidget(optPeriods13);
    top->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(tv1);
    middle->addWidget(vsf1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(middle, 1);
    lay->addLayout(ui::buttonRow({cmdXPClose}));

    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user and not from setChecked, so the loading code can set these
    // buttons without a filling_ test here.
    connect(optPeriods12, &QRadioButton::clicked, this, [this] { setPeriodsPerYear(12); });
    connect(optPeriods13, &QRadioButton::clicked, this, [this] { setPeriodsPerYear(13); });
    connect(vsf1, &ui::EntryGrid::changed, this, [this] {
        if (!filling_)
            changed_ = true;
    });
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!filling_)
            onNodeSelected(node);
    });
    connect(startYear, &QSpinBox::valueChanged, this, [this](int value) {
        if (filling_)
            return;
        // Single steps are accepted, other jumps are undone. With firstYear_ 2020, a value of 2021
        // gives delta 1 and steps; 2023 gives 3 and the box returns to 2020.
        const int delta = value - firstYear_;
        if (delta == 1 || delta == -1) {
            stepStartYear(delta);
        } else {
            // Putting the value back emits valueChanged again; the flag stops that second call at
            // the top of this handler.
            filling_ = true;
            startYear->setValue(firstYear_ ? firstYear_ : kNoYear);
            filling_ = false;
        }
    });

    loadPeriods();
    // Loading is no edit, and setRows writes cells while filling_ is down, so clear whatever mark
    // that may have left.
    changed_ = false;
}

// Callers count rows from 0 while the grid counts data rows from 1, so row 0 reads grid row 1.
// Text that does not parse gives an invalid QDate.
QDate frmPeriod::startDate(int row) const
{
    return QDate::fromString(vsf1->text(kDateCol, row + 1), kDateForm);
}

// Keeps one entry per grid row, invalid dates included, so an index in the result is still the row
// number.
QVector<QDate> frmPeriod::startDates() const
{
    QVector<QDate> out;
    for (int r = 0; r < vsf1->rowCount(); ++r)
        out.append(startDate(r));
    return out;
}

// Numbers just the rows that were added: growing from 12 to 13 writes "13" in row 13, shrinking
// writes nothing. Dates are left to the caller.
void frmPeriod::setRows(int n)
{
    const int old = vsf1->rowCount();
    vsf1->setRowCount(n);
    for (int r = old + 1; r <= n; ++r)
        vsf1->setText(kNumberCol, r, QString::number(r));
}

// Appends at the end of root_, so callers must add years in ascending order. yearNode finds the
// node again by the integer stored under Qt::UserRole.
void frmPeriod::addYearNode(int year)
{
    auto* node = new QTreeWidgetItem(root_, {QString::number(year)});
    node->setData(0, Qt::UserRole, year);
    node->setData(0, Qt::UserRole + 1, QStringLiteral("D%1").arg(year));
}

QTreeWidgetItem* frmPeriod::yearNode(int year) const
{
    if (!root_)
        return nullptr;
    for (int i = 0; i < root_->childCount(); ++i)
        if (root_->child(i)->data(0, Qt::UserRole).toInt() == year)
            return root_->child(i);
    return nullptr;
}

// Moves the selection without running onNodeSelected. It lowers filling_ on the way out, so it
// must not be called inside a stretch that still needs the flag raised.
void frmPeriod::selectNodeQuietly(QTreeWidgetItem* node)
{
    filling_ = true;
    tv1->setCurrentItem(node);
    filling_ = false;
}

void frmPeriod::showFailedLoad()
{
    // Nothing was read: no year, no periods, and nothing to step, choose or
    // save. Only 关闭 stays live.
    setRows(0);
    for (QWidget* w : std::initializer_list<QWidget*>{startYear, optPeriods12, optPeriods13, tv1, vsf1})
        w->setEnabled(false);
    // Besides the disabled widgets, this makes setPeriodsPerYear, stepStartYear and savePeriods
    // refuse when called directly.
    loaded_ = false;
}

bool frmPeriod::loadPeriods()
{
    const CalendarKind cal = calendarKind(gPeriodType);
    filling_ = true;
    // Clearing deletes the old root and its year nodes, so root_ dangles until the next line
    // replaces it.
    tv1->clear();
    root_ = new QTreeWidgetItem(tv1, {QStringLiteral("会计期间")});
    root_->setData(0, Qt::UserRole + 1, QStringLiteral("D0"));
    root_->setExpanded(true);
    filling_ = false;
    CalendarInfo info;
    if (!loadCalendar(this, cal, &info)) {
        showFailedLoad();
        return false;
    }
    loaded_ = true;

    filling_ = true;
    for (int y : info.years)
        addYearNode(y);
    root_->setExpanded(true);
    if (!info.years.isEmpty()) {
        // The list is taken as ascending and without gaps: its ends become the bounds, and
        // stepStartYear recreates every year between them.
        firstYear_ = info.years.first();
        lastYear_ = info.years.last();
        startYear->setValue(firstYear_);
    }
    // A stored start year replaces the first listed year in the box and locks it against stepping;
    // firstYear_ keeps the first listed year.
    if (info.startYear) {
        startYear->setValue(*info.startYear);
        startYearLocked_ = true;
    }
    startYear->setReadOnly(startYearLocked_ || info.years.isEmpty());
    startYear->setButtonSymbols(startYear->isReadOnly() ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    if (info.periodsPerYear) {
        // Any stored count other than 13 is treated as 12. Once a count is stored, both buttons
        // are disabled below.
        periods_ = *info.periodsPerYear == 13 ? 13 : 12;
        (periods_ == 13 ? optPeriods13 : optPeriods12)->setChecked(true);
        optPeriods12->setEnabled(false);
        optPeriods13->setEnabled(false);
    }
    filling_ = false;

    if (info.years.isEmpty()) {
        // A calendar without any year: nothing to show, step or save.
        setRows(0);
        optPeriods12->setEnabled(false);
        optPeriods13->setEnabled(false);
        return true;
    }
    // Size the grid first, because getListInfo fills the rows that exist and adds none.
    setRows(periods_);
    shownYear_ = firstYear_;
    getListInfo(firstYear_);
    // The grid already shows this year, so the node is selected without triggering a second load.
    selectNodeQuietly(yearNode(firstYear_));
    return true;
}

void frmPeriod::getListInfo(int year)
{
    QVector<database::PeriodRow> stored;
    if (!loadYear(this, calendarKind(gPeriodType), year, &stored))
        return;
    filling_ = true;
    const int rows = vsf1->rowCount();
    // The grid has at most 13 rows, so asking for 13 starts covers either choice.
    const QVector<QDate> defaults = database::naturalStarts(year, 13);
    for (int r = 0; r < rows; ++r) {
        vsf1->setText(kNumberCol, r + 1, QString::number(r + 1));
        vsf1->setText(kDateCol, r + 1, defaults[r].toString(kDateForm));
    }
    // Stored periods overwrite the defaults by position. With 10 stored and 12 rows, rows 1 to 10
    // show stored dates and 11 and 12 keep their defaults; stored entries beyond the grid are not
    // shown.
    for (int n = 0; n < stored.size() && n < rows; ++n) {
        vsf1->setText(kNumberCol, n + 1, QString::number(stored[n].period));
        vsf1->setText(kDateCol, n + 1, stored[n].start.toString(kDateForm));
    }
    filling_ = false;
    changed_ = false;
}

// Going to 13 adds a row with the default start for the shown year; going back to 12 drops row 13
// together with its date.
void frmPeriod::setPeriodsPerYear(int n)
{
    if (n != 12 && n != 13)
        return;
    if (!loaded_ || (vsf1->rowCount() == 0 && firstYear_ == 0))
        return;
    const bool wasChanged = changed_;
    setRows(n);
    if (n == 13) {
        filling_ = true;
        vsf1->setText(kNumberCol, 13, QStringLiteral("13"));
        vsf1->setText(kDateCol, 13, database::naturalStarts(shownYear_, 13).back().toString(kDateForm));
        filling_ = false;
    }
    periods_ = n;
    (n == 13 ? optPeriods13 : optPeriods12)->setChecked(true);
    changed_ = wasChanged; // a choice alone is no edit
}

// Moving up shifts the whole range, moving down extends it. From 2020-2022, +1 gives 2021-2023 and
// -1 gives 2019-2022.
void frmPeriod::stepStartYear(int delta)
{
    if (!loaded_ || startYearLocked_ || firstYear_ == 0 || (delta != 1 && delta != -1))
        return;
    // Keeps the first year above kNoYear, whose value in the box means blank.
    if (firstYear_ + delta <= kNoYear)
        return;
    filling_ = true;
    if (delta == 1) {
        delete yearNode(firstYear_);
        ++firstYear_;
        ++lastYear_;
        addYearNode(lastYear_);
    } else {
        --firstYear_;
        // addYearNode can only append, so an earlier year gets its place at the top by rebuilding
        // all the nodes.
        while (root_->childCount() > 0)
            delete root_->takeChild(0);
        for (int y = firstYear_; y <= lastYear_; ++y)
            addYearNode(y);
    }
    startYear->setValue(firstYear_);
    tv1->setCurrentItem(yearNode(firstYear_));
    filling_ = false;
    shownYear_ = firstYear_;
    getListInfo(firstYear_);
    changed_ = false;
}

void frmPeriod::onNodeSelected(QTreeWidgetItem* node)
{
    // The root stands for no year; selecting it leaves the grid and any unsaved edits alone.
    if (!node || node == root_)
        return;
    if (changed_) {
        if (ui::ask(this, app().msgTitle, QStringLiteral("数据已经改变，是否保存"))) {
            if (!savePeriods()) {
                // The edits stay on screen with the year they belong to.
                selectNodeQuietly(yearNode(shownYear_));
                return;
            }
        }
        changed_ = false;
    }
    // Moves on only after the save above, because savePeriods writes the grid under shownYear_,
    // which until here is the year being left.
    shownYear_ = node->data(0, Qt::UserRole).toInt();
    getListInfo(shownYear_);
}

bool frmPeriod::savePeriods()
{
    if (!loaded_ || shownYear_ == 0 || vsf1->rowCount() == 0)
        return false;
    // The namespace must be spelled out: inside the class the plain name finds this member, not
    // the function from periods.h.
    if (!finance::savePeriods(this, calendarKind(gPeriodType), startDates(), shownYear_, lastYear_))
        return false;
    changed_ = false;
    return true;
}

} // namespace qz::finance
