#pragma once
// The voucher words of an account set (tblVoucherKey): reading the list and
// one word, the editor's two saves, disabling and enabling, and the delete
// and make-default procedures. At most one word is the default (fStandard
// 1); the default word is never disabled or deleted; a disabled word is not
// changed, made the default or deleted.
#include "components/voucher/masters/masterdata.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

class QWidget;

namespace qz::voucher {

// The six account ranges in column order: 借方必有, 贷方必有, 借或贷必有,
// 借方必无, 贷方必无, 借或贷必无 (fDRange .. fNDCRange). Stored as typed
// (trimmed) and shown; nothing parses them.
using AccountRanges = std::array<QString, 6>;

struct VoucherKeyRow {
    qint32 id = 0;
    QString name;
    AccountRanges ranges; // NULL as empty text
    int deleted = 0;      // fDeleted: not 0 disabled
    int standard = 0;     // fStandard: 1 the default word
    int limitDC = 0;      // fLimitDC: 1 "限制多借多贷凭证"
};

// The editor's fields as typed.
struct VoucherKeyInput {
    QString name;
    AccountRanges ranges;
    bool limitDC = false;
};

// Longest word and range text the editor takes (the columns' widths).
inline constexpr int kVoucherKeyNameLength = 50;
inline constexpr int kVoucherKeyRangeLength = 255;

// Every word in id order.
QVector<VoucherKeyRow> readVoucherKeys(db::Connection& conn);
std::optional<VoucherKeyRow> readVoucherKey(db::Connection& conn, qint32 id);

// The two saves on an open connection in no transaction, each in one
// transaction. Both refuse an empty word ("凭证字不能为空!") and a word
// another row has (trimmed, without regard to letter case). A new word takes
// its id from the counter "tblVoucherKey" (start 3), enabled and not the
// default; a change rewrites the row under its id (delete and insert),
// keeping its default flag, refused for a disabled word. Focus: 0, the word.
MasterAnswer insertVoucherKey(db::Connection& conn, const VoucherKeyInput& in, qint32* newId);
MasterAnswer updateVoucherKey(db::Connection& conn, qint32 id, const VoucherKeyInput& in);
// Disables (refused for a missing, disabled or default word) or enables
// (refused for a missing or enabled word) a word.
MasterAnswer setVoucherKeyDeleted(db::Connection& conn, qint32 id, bool disable);

// The routines of the windows on the library's connection with their
// messages; each takes the id from gEditItemId and answers true on success.
bool lockVoucherKeyFun(QWidget* parent = nullptr);
bool unLockVoucherKey(QWidget* parent = nullptr);
// sp_WQ_delVoucherKey and sp_WQ_setVoucherKeyDefault: their text shown with
// the information icon; true when the status is 0.
bool deleteVouKeyFun(QWidget* parent = nullptr);
bool setDefaultFun(QWidget* parent = nullptr);

} // namespace qz::voucher
