#pragma once
// Closing the current inventory period (期末结账) and reopening the one
// before it (期末反结账): the shared inventory module's closeStockPeriod and
// uncloseStockPeriod, which call the server procedures, and the two commands
// around them, which ask first and on success move the login's period, the
// main window's status bar and the per-user values.
class QWidget;

namespace qz::inventory {

// sp_WQ_closeStock / sp_WQ_uncloseStock with the login's year and period.
// A refusal shows the procedure's text (warning); an error its description
// (warning). True when the procedure accepted.
bool closeStockPeriod(QWidget* parent = nullptr);
bool uncloseStockPeriod(QWidget* parent = nullptr);

// The period after (forward) or before a year and period, twelve a year.
void movePeriod(short& year, short& period, bool forward);

// The commands, once the initialisation test and the gate have passed: the
// question, the call, the information, the period moved in the login
// context, the status bar of the main window (parent, when it is one) and
// the per-user values "gCurrentYear" and "gCurrentPeriod".
void runCloseStock(QWidget* parent);
void runUncloseStock(QWidget* parent);

} // namespace qz::inventory
