/*
 * Builds the filter controls for choosing ledger entries on top of the common filter window, and
 * turns their state into the conditions of the entry query. Setup fills in the days and the item
 * classes, the check tests the range of the chosen mode, and choice() gathers the controls into
 * one EntryChoice, with which readEntries runs the query. Two switches steer the controls: the
 * mode decides which range is visible, and the item check box decides whether the item controls
 * can be used.
 */
#include "components/ledger-reports/shared/entryfilter.h"

#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

namespace qz::ledger {

EntryFilterWindow::EntryFilterWindow(const QString& caption, ReportRun& run, const QString& activeOnlyCaption,
                                     QWidget* parent)
    : LedgerFilterWindow(caption, run, parent)
{
    // Period or date mode.
    Option1 = new QRadioButton(QStringLiteral("按期间查询"), this);
    Option2 = new QRadioButton(QStringLiteral("按日期查询"), this);
    Option1->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(Option1);
    modes->addWidget(Option2);
    modes->addStretch(1);
    addOptions(modes, true);
    // clicked comes from the user's click and not from setChecked, so setDateMode can set the
    // buttons itself without being called again.
    connect(Option1, &QRadioButton::clicked, this, [this] { setDateMode(false); });
    connect(Option2, &QRadioButton::clicked, this, [this] { setDateMode(true); });

    // The days, in the period group below the periods.
    const char* dayLabels[] = {"开始日期：", "截止日期："};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(QString::fromUtf8(dayLabels[i]), periodsBox);
        dtp[i] = new QDateEdit(periodsBox);
        dtp[i]->setCalendarPopup(true);
        dtp[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // The two days take grid rows 2 and 3.
        periodsGrid->addWidget(l, 2 + i, 0);
        periodsGrid->addWidget(dtp[i], 2 + i, 1, 1, 4);
        dateWidgets_ << l << dtp[i];
    }

    // Options and accounting items.
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check5 = new QCheckBox(QStringLiteral("显示禁用科目"), this);
    Check1 = new QCheckBox(activeOnlyCaption, this);
    Check2 = new QCheckBox(QStringLiteral("显示核算项目明细"), this);
    PC0 = new QComboBox(this);
    auto* options = new QGridLayout;
    options->addWidget(Check4, 0, 0);
    options->addWidget(Check5, 0, 1);
    options->addWidget(Check1, 1, 0);
    options->addWidget(Check2, 1, 1);
    options->addWidget(PC0, 2, 0, 1, 2);
    auto* items = new QHBoxLayout;
    // Kept so that hideItemOptions can later find everything in this row, including the widgets
    // made by codeBoxes.
    itemRow_ = items;
    items->addWidget(new QLabel(QStringLiteral("项目代码："), this));
    items->addLayout(codeBoxes(txtItem, ImgSeekItem, [this](int i) { chooseItem(i); }), 1);
    options->addLayout(items, 3, 0, 1, 2);
    addOptions(options);
    connect(Check2, &QCheckBox::clicked, this, [this] { itemChoiceEnabled(); });
    // Both calls bring the controls in line with the initial button states, and come last because
    // they touch widgets created above.
    itemChoiceEnabled();
    setDateMode(false);
}

bool EntryFilterWindow::byDate() const
{
    return !Option1->isChecked();
}

void EntryFilterWindow::setDateMode(bool date)
{
    (date ? Option2 : Option1)->setChecked(true);
    // Only visibility changes, and choice() reads both ranges in either mode; byDate tells which
    // one counts.
    for (QWidget* w : dateWidgets_)
        w->setVisible(date);
    for (QLabel* l : periodLabels)
        l->setVisible(!date);
    for (BoundedBox* b : txtQJ)
        b->setVisible(!date);
}

void EntryFilterWindow::hideItemOptions()
{
    // Unchecked before hiding, since choice() still reads hidden boxes: activeOnly and perItem
    // then come out false. setChecked emits no clicked signal, hence the direct call to
    // itemChoiceEnabled.
    Check1->setChecked(false);
    Check2->setChecked(false);
    itemChoiceEnabled();
    for (QWidget* w : {static_cast<QWidget*>(Check1), static_cast<QWidget*>(Check2), static_cast<QWidget*>(PC0)})
        w->hide();
    // The item code row: its label, boxes, magnifiers and "至".
    std::function<void(QLayout*)> hideAll = [&](QLayout* l) {
        // A layout item holds a widget, a nested layout or mere spacing. Nested layouts are walked
        // in turn, and spacing is passed over.
        for (int i = 0; i < l->count(); ++i) {
            if (QWidget* w = l->itemAt(i)->widget())
                w->hide();
            else if (QLayout* inner = l->itemAt(i)->layout())
                hideAll(inner);
        }
    };
    hideAll(itemRow_);
}

void EntryFilterWindow::itemChoiceEnabled()
{
    const bool on = Check2->isChecked();
    PC0->setEnabled(on);
    for (int i = 0; i < 2; ++i) {
        txtItem[i]->setEnabled(on);
        ImgSeekItem[i]->setEnabled(on);
    }
}

void EntryFilterWindow::readSetup(db::Connection& conn)
{
    // Each call sets both days back to today, replacing what was entered.
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : dtp)
        d->setDate(today);
    const QVector<QPair<QString, qint64>> classes = readItemClasses(conn);
    fillItemClassList(*PC0, classes);
}

void EntryFilterWindow::chooseItem(int index)
{
    // Without a selected class there is nothing to pick from, and a disabled box must not be
    // filled.
    if (index < 0 || index > 1 || PC0->currentIndex() < 0 || !txtItem[index]->isEnabled())
        return;
    const QString code = pickItem(this, short(PC0->currentData().toInt()));
    // An empty result leaves the code already in the box.
    if (!code.isEmpty())
        txtItem[index]->setText(code);
}

bool EntryFilterWindow::checkChoice()
{
    // Date mode skips the base check, as the period boxes are hidden and their values do not
    // count.
    if (!byDate())
        return LedgerFilterWindow::checkChoice();
    // Equal days pass and give a range of one day.
    if (dtp[0]->date() > dtp[1]->date()) {
        ui::warn(this, state().gTitle, QStringLiteral("起始日期应小于或等于截止日期!"));
        return false;
    }
    return true;
}

EntryChoice EntryFilterWindow::choice() const
{
    EntryChoice q;
    q.codeFrom = txt[0]->text();
    q.codeTo = txt[1]->text();
    q.levelFrom = KMJB[0]->value();
    q.levelTo = KMJB[1]->value();
    q.withLocked = Check5->isChecked();
    q.currencyId = currencyId();
    q.activeOnly = Check1->isChecked();
    q.byDate = byDate();
    q.firstKey = startKey();
    q.lastKey = endKey();
    q.fromDate = dtp[0]->date();
    q.toDate = dtp[1]->date();
    // A checked box without a selected class counts as no item detail; currentData() is then
    // invalid and the class id below becomes 0.
    q.perItem = Check2->isChecked() && PC0->currentIndex() >= 0;
    q.itemClassId = PC0->currentData().toLongLong();
    q.itemFrom = txtItem[0]->text();
    q.itemTo = txtItem[1]->text();
    return q;
}

bool EntryFilterWindow::readEntries(QVector<LedgerEntry>& entries)
{
    // Without a scope the entries stay untouched and the caller gets false.
    auto s = state().scope(this);
    if (!s)
        return false;
    // The controls are read once, before the query starts. choice() is virtual, so a derived
    // window's own conditions apply here too.
    const EntryChoice q = choice();
    return s.run([&](db::Connection& c) { entries = readLedgerEntries(c, q); });
}

} // namespace qz::ledger
