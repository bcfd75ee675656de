#pragma once
// What the user card and the group card share: the two lists of names with
// the move buttons between them, and the way a card reloads its opener's
// lists after a save.
#include "components/users/userstore.h"

#include <QString>
#include <QVector>

class QListWidget;
class QPushButton;
class QWidget;

namespace qz::users {

class frmUser;

struct CardListPair {
    QListWidget* members = nullptr; // lst(0)
    QListWidget* choices = nullptr; // lst(1)
};
// Lays out, on page, the member list (left, with its label), the two buttons
// and the choice list (right, with its label).
CardListPair buildCardLists(QWidget* page, const QString& membersLabel, const QString& choicesLabel,
                            QPushButton* add, QPushButton* remove);

// Fills a list with the entries (name shown, id carried).
void setListEntries(QListWidget* list, const QVector<ListEntry>& entries);
// The ids a list carries, in list order.
QVector<qint64> listIds(const QListWidget* list);
// The entries a list holds, in list order.
QVector<ListEntry> listEntries(const QListWidget* list);
// Moves the selected entry to the end of the other list; nothing without a
// selection, or when keepFirst and the first entry is selected.
void moveSelected(QListWidget* from, QListWidget* to, bool keepFirst);

// Shows a save's refusal: a taken name (warning; the focus goes to the name
// field) and a withdrawn administrator (warning), every other refusal with
// the critical icon. Answers false for Done (nothing shown), else true.
bool showRefusal(QWidget* card, const QString& title, Outcome o, QWidget* nameField);

// The current rows of the opener's two lists when OK was pressed (0: none).
struct OpenerRows {
    int users = 0;
    int groups = 0;
};
OpenerRows noteOpenerRows(const frmUser& opener);
// Reloads the opener's lists and makes the noted rows current again where
// they still exist.
void reloadOpener(frmUser& opener, const OpenerRows& rows);

} // namespace qz::users
