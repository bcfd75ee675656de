#pragma once
// An account set with balances for the account-figure function Acct: a
// small chart of debit- and credit-side accounts (codes holding "_", "%" and
// a quote among them), the currencies RMB (1), USD (2) and one with id 0,
// customers of the class 客户 (in tblItem and its class table), projects of
// a user class, a department of 部门 made to name no class table (as in sets
// made before the built-in classes had tables: its items are in tblItem
// only), classes whose tables may not be read, item combinations,
// and rows of tblAccountBal, tblQtyBalance and tblProfitAndLoss written
// straight into the tables for 2008 periods 1 to 3 and 2009 periods 1 and 2.
// The current year and period are 2009 and 2.
//
// The figures (base currency unless said):
//   1001      debit side   2009/2: begin 100, debit 30, credit 20, year 130/120
//   1002      debit side   parent of 1002.01, the same rows under detail 0
//   1002.01   debit side   2009/2 RMB: begin 500, debit 50, credit 70;
//                          USD: begin 680 (USD 100), debit 68 (USD 10)
//                          2009/1 RMB: begin 450, debit 60, credit 10
//                          2008/1..3 RMB: begin 10, 20, 30
//   1002_01   debit side   begin 7        10%1   debit side  begin 11
//   1122      debit side   begin 1000 without items; with items:
//                          detail 1 {客户 001} 200, detail 2 {客户 002} 300,
//                          detail 3 {客户 001, 项目 P1} 400, detail 4 {项目 P2} 50
//   1203      debit side   begin -40
//   1999      debit side   begin 9; detail 5 {部门 01} 70
//   1405      debit side   begin 1000, debit 200, credit 100;
//                          quantities begin 10, in 2, out 1, year 5/3
//   2202      credit side  begin -800, debit 100, credit 300, year 400/900
//   2241'A    debit side   begin 13
//   6001      credit side  credit 500; profit and loss 500 (year 1200)
// Transaction-currency (YB) columns equal the base ones on RMB rows.
#include "database/testing/fixture.h"

namespace qz::fixture {

// Fills the open, enabled account set (createAccountSet with the default
// options) with the chart, classes, items and balances above.
void fillAcctSet(db::Connection& c);

} // namespace qz::fixture
