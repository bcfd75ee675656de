/*
 * Builds and serves the pair of lists a card uses to sort entries into members and choices, and
 * carries the opener's chosen rows over a reload. Each list item holds its name as text and its id
 * under Qt::UserRole, so the id travels with the item when it moves and listEntries can read both
 * back. Around a save, noteOpenerRows has to come before reloadOpener, since the reload refills
 * the grids.
 */
#include "components/users/cardlists.h"

#include "components/users/frmuser.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::users {

CardListPair buildCardLists(QWidget* page, const QString& membersLabel, const QString& choicesLabel,
                            QPushButton* add, QPushButton* remove)
{
    CardListPair p;
    p.members = new QListWidget(page);
    p.choices = new QListWidget(page);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(membersLabel, page), 0, 0);
    grid->addWidget(new QLabel(choicesLabel, page), 0, 2);
    grid->addWidget(p.members, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(p.choices, 1, 2);
    return p;
}

void setListEntries(QListWidget* list, const QVector<ListEntry>& entries)
{
    list->clear();
    for (const ListEntry& e : entries) {
        auto* item = new QListWidgetItem(e.name, list);
        item->setData(Qt::UserRole, e.id);
    }
}

QVector<ListEntry> listEntries(const QListWidget* list)
{
    QVector<ListEntry> out;
    for (int i = 0; i < list->count(); ++i)
        out.append({list->item(i)->text(), list->item(i)->data(Qt::UserRole).toLongLong()});
    return out;
}

QVector<qint64> listIds(const QListWidget* list)
{
    QVector<qint64> out;
    for (const ListEntry& e : listEntries(list))
        out.append(e.id);
    return out;
}

void moveSelected(QListWidget* from, QListWidget* to, bool keepFirst)
{
    QListWidgetItem* item = from->currentItem();
    // A current item can exist without being selected, so both are tested.
    if (!item || !item->isSelected())
        return;
    const int row = from->row(item);
    if (keepFirst && row == 0)
        return;
    // takeItem hands the item over without deleting it and addItem gives it to the other list, so
    // the entry is moved, not copied.
    to->addItem(from->takeItem(row));
    // Without a current item in either list, a second press of a move button does nothing until an
    // entry is chosen again.
    from->setCurrentItem(nullptr);
    to->setCurrentItem(nullptr);
}

bool showRefusal(QWidget* card, const QString& title, Outcome o, QWidget* nameField)
{
    switch (o) {
    case Outcome::Done:
        return false;
    case Outcome::NameTaken:
    case Outcome::GroupNameTaken:
        ui::warn(card, title, outcomeText(o));
        nameField->setFocus();
        return true;
    case Outcome::NotAdministrator:
        ui::warn(card, title, outcomeText(o));
        return true;
    default:
        ui::critical(card, title, outcomeText(o));
        return true;
    }
}

OpenerRows noteOpenerRows(const frmUser& opener)
{
    auto noted = [](const ui::ListGrid* g) {
        const int r = g->row();
        return r < 0 ? 0 : r;
    };
    return {noted(opener.vsf1), noted(opener.vsf2)};
}

void reloadOpener(frmUser& opener, const OpenerRows& rows)
{
    opener.getUserList();
    // Rows count from 0 with the heading included: with 5 rows the last is 4, so a noted row 5 is
    // not restored.
    if (rows.users <= opener.vsf1->rows() - 1)
        opener.vsf1->setRow(rows.users);
    if (rows.groups <= opener.vsf2->rows() - 1)
        opener.vsf2->setRow(rows.groups);
}

} // namespace qz::users
