#pragma once
// The pickers of other libraries that the account wizard calls, each
// created for one pick with the library's login context and released: the
// voucher library's account picker and the basic-information library's
// item list in pick mode. Both answer the picked code, "" for none.
#include <QString>

class QWidget;

namespace qz::selfreports {

// Detail accounts only (kmFun, mode 1, no search text).
QString pickAccountCode(QWidget* parent);
// The items of a class (mainInterface, find field "fNumber", pick mode).
QString pickItemCode(short classId, QWidget* parent);

} // namespace qz::selfreports
