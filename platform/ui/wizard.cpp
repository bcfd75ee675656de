// The wizard pages and their navigation bar (see wizard.h).
#include "platform/ui/wizard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qz::ui {

Wizard::Wizard(const QString& cancelText, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GWizNav"));
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->hide();
    stack_ = new QStackedWidget(this);

    QFont barFont(QStringLiteral("宋体"));
    barFont.setPointSize(9);
    back_ = new QPushButton(QStringLiteral("< 上一步"), this);
    next_ = new QPushButton(QStringLiteral("下一步 >"), this);
    finish_ = new QPushButton(QStringLiteral("完成"), this);
    cancel_ = new QPushButton(cancelText, this);
    for (QPushButton* b : {back_, next_, finish_, cancel_}) {
        b->setFont(barFont);
        // In a QDialog push buttons are auto-default, so Enter in a page's field could press one
        // of these.
        b->setAutoDefault(false);
    }
    connect(back_, &QPushButton::clicked, this, &Wizard::back);
    connect(next_, &QPushButton::clicked, this, &Wizard::next);
    connect(finish_, &QPushButton::clicked, this, &Wizard::wizardFinished);
    connect(cancel_, &QPushButton::clicked, this, &Wizard::cancelled);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* bar = new QHBoxLayout;
    bar_ = bar;
    bar->addStretch();
    bar->addWidget(back_);
    bar->addWidget(next_);
    bar->addSpacing(8);
    bar->addWidget(finish_);
    bar->addWidget(cancel_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(title_);
    l->addWidget(stack_, 1);
    l->addWidget(line);
    l->addLayout(bar);
    // With no page yet the index is -1, which turns back and next off.
    updateButtons();
}

int Wizard::addPage(QWidget* page, const QString& title)
{
    // The stack makes the first page added current by itself, so pageChanged is not raised for it.
    const int index = stack_->addWidget(page);
    // Appended even when empty, so that titles_ keeps the same indexes as the stack.
    titles_.append(title);
    // A page added behind the current last one turns next on.
    updateButtons();
    return index;
}

int Wizard::pageCount() const
{
    return stack_->count();
}

int Wizard::currentPage() const
{
    return stack_->currentIndex();
}

QWidget* Wizard::page(int index) const
{
    return stack_->widget(index);
}

QString Wizard::pageTitle(int index) const
{
    return titles_.value(index);
}

void Wizard::setCurrentPage(int index)
{
    if (index < 0 || index >= stack_->count())
        return;
    // Compared before the switch, since afterwards the two indexes are equal.
    const bool changed = index != stack_->currentIndex();
    stack_->setCurrentIndex(index);
    updateButtons();
    // Raised after the buttons and title are updated, so handlers see the new page in place.
    if (changed)
        emit pageChanged(index);
}

void Wizard::turn(Direction direction)
{
    int target = -1;
    bool cancel = false;
    if (pageChange_)
        pageChange_(direction, target, cancel);
    if (cancel)
        return;
    // A handler's target may skip pages: from page 1, next goes to 2 unless it names, say, 4.
    if (target < 0)
        target = currentPage() + (direction == Direction::Back ? -1 : 1);
    // Stepping past either end is harmless here, as an index outside the pages is ignored.
    setCurrentPage(target);
}

void Wizard::addBarWidget(QWidget* w)
{
    // Position 0 lies before the stretch, so the widget sits at the far left, and a later one goes
    // left of an earlier one.
    bar_->insertWidget(0, w);
}

void Wizard::updateButtons()
{
    const int i = stack_->currentIndex();
    back_->setEnabled(i > 0);
    // With three pages next is on at 0 and 1 and off at 2.
    next_->setEnabled(i >= 0 && i < stack_->count() - 1);
    const QString t = titles_.value(i);
    title_->setText(t);
    // A page without a title hides the label, so it leaves no gap above the page.
    title_->setVisible(!t.isEmpty());
}

} // namespace qz::ui
