#pragma once
// The pickers of the ledger windows, each created for one pick with the
// library's login context: the voucher library's account window and the
// basic-information library's item list.
#include <QString>

class QWidget;

namespace qz::ledger {

// What a picker answers: the chosen account's or item's code, id (as text)
// and name (an account's full name).
struct PickedAccount {
    QString code; // empty when nothing was chosen
    QString id;   // "0" when nothing was chosen
    QString name;
    bool failed = false; // the picker could not be opened or failed (its message shown)
};

// Opens the account picker (no search text; mode 1 detail accounts only, 2
// any account) and answers the chosen account; nothing chosen when the
// picker could not be opened (its message shown, warning icon).
PickedAccount pickAccount(QWidget* parent, short mode = 1);
// The code of the chosen account; empty when nothing was chosen.
QString pickDetailAccount(QWidget* parent);

// Opens the item list of an accounting-item class as a picker (code as the
// search field, no search text) and answers the chosen item's code; empty
// when nothing was chosen or the list could not be opened (its message
// shown, warning icon).
QString pickItem(QWidget* parent, short itemClassId);
// The same, answering the chosen item's code, id and name.
PickedAccount pickClassItem(QWidget* parent, short itemClassId);

} // namespace qz::ledger
