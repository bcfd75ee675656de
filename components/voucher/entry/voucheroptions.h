#pragma once
// The five options of voucher entry that the window "凭证设置选项" edits,
// rows of tblSystemInfo: 57 a new voucher is dated today, 58 a new voucher
// starts right after each save, 59 and 60 stored and shown only, 67 a new
// line takes the explanation of the line above. The box order of the window
// is the order here; each row keeps its caption as fName and fDescription
// and the box's state as "1" or "0".
#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <optional>

namespace qz::voucher {

inline constexpr int kVoucherOptionCount = 5;
// The setting code of each box.
extern const std::array<int, kVoucherOptionCount> kVoucherOptionCodes;
// The caption of each box.
QString voucherOptionCaption(int box);

// The boxes' states; a box of a code without a row is empty.
using VoucherOptionValues = std::array<std::optional<bool>, kVoucherOptionCount>;
using VoucherOptionBoxes = std::array<bool, kVoucherOptionCount>;

// Reads the rows. A stored value that is no box state ("0" or "1", blanks
// around allowed) fails as a database error does: DbError, naming the option.
VoucherOptionValues readVoucherOptions(db::Connection& c);
// Deletes the five rows and inserts them again from the boxes, in one
// transaction: all five are replaced or none is. Throws DbError.
void writeVoucherOptions(db::Connection& c, const VoucherOptionBoxes& boxes);

} // namespace qz::voucher
