#pragma once
// Ending and undoing the inventory initialisation (the shared inventory
// module's endInitStock and unInitStock). Neither asks a question; each
// shows its refusal or error itself and answers whether the step was done.
// The callers then keep the login context and the per-user value in step
// (initialisationChanged).
class QWidget;

namespace qz::inventory {

// Refused when setting 14 is 1 ("当前账套已经结束初始化，不能再进行结束初始化操作！")
// or while an opening stock bill is neither audited nor cancelled
// ("物料初始数据包含未审核的单据!"); otherwise runs sp_WQ_startStock with the
// current year and period. Errors, the procedure's refusal among them: the
// description with the critical icon.
bool endInitStock(QWidget* parent = nullptr);

// Refused ("当前期间非账套启用期间，不能进行反初始化！") when the login's current
// period, or the one the account set now holds (settings 4 and 5, read in
// the transaction), is not the start period (settings 1 and 2). Otherwise
// deletes setting 14 and empties tblStockBal and tblCustMoneyBal in one
// transaction.
bool unInitStock(QWidget* parent = nullptr);

// After a step was done: gIsInit of the login context and the per-user value
// "gIsInit" ("1" ended, "0" undone).
void initialisationChanged(bool ended);

} // namespace qz::inventory
