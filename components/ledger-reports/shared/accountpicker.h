#pragma once
// The account picker of the ledger filter windows: the voucher library's
// account window, created for one pick with the library's login context.
#include <QString>

class QWidget;

namespace qz::ledger {

// Opens the picker (detail accounts only, no search text) and answers the
// code of the chosen account; empty when nothing was chosen or the picker
// could not be opened (its message shown, warning icon).
QString pickDetailAccount(QWidget* parent);

} // namespace qz::ledger
