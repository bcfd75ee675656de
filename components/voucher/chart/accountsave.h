#pragma once
// The save rules of the chart of accounts: insertBill writes a new account,
// updateBill writes a changed one back under its id. The account card fills
// an AccountBill from its fields and hands it over; the rules need no window.
//
// Both run their checks first, each a statement of its own, then write in one
// transaction that rolls back on any failure. insertBill takes the new id
// from the counter "tblAccount" before that transaction, so a save refused or
// failed afterwards leaves a gap in the ids.
//
// Each save comes twice: on a connection the caller holds (showing nothing),
// and as the card's routine, which opens and closes the library's connection
// and shows the refusal or error with the library's title once the
// connection is closed.
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

class QWidget;

namespace qz::voucher {

// The card's values. Texts are trimmed by the saves.
struct AccountBill {
    qint32 id = 0;            // the hidden id field: 0 a new account, else the account to change
    QString code;             // "科目代码*：", levels joined by "."
    QString helpCode;         // "助记码：", may be empty
    QString name;             // "科目名称*："
    qint32 groupId = 0;       // the chosen type's fGroupId; 0 none chosen
    std::optional<int> dc;    // "余额方向：" 1 debit, -1 credit; none when no side is chosen
    std::optional<qint32> currencyId; // "外币核算：" 1 none, 0 every currency, else that currency
    bool adjustRate = false;  // "期末调汇"
    std::array<bool, 6> flags{}; // f1..f6: current accounts, quantity, cash, bank, journal, cash equivalent
    qint32 unitGroupId = 0;   // "单位组：", written only with the quantity flag
    qint32 measureUnitId = 0; // "默认单位：", written only with the quantity flag
    QVector<qint32> itemClassIds; // the class ids of the card's item-class grid, in order

    bool quantity() const { return flags[1]; }
};

// The card field a refusal puts the focus on.
enum class BillField { None, Code, HelpCode, Name, Type, Side, Currency };

struct BillAnswer {
    bool saved = false;
    ui::Icon icon = ui::Icon::None; // the icon of text
    QString text;                   // the refusal or error; empty when saved
    BillField focus = BillField::None;
    qint32 id = 0;                  // the account's id when saved
};

// The card's own checks, in the order the card runs them (the first that
// fails answers its warning): code, name, type, unit group and unit of a
// quantity account, then a chosen side and currency, without which no row
// can be written.
BillAnswer checkAccountCard(const AccountBill& bill);

// Saves the bill as a new account on an open connection that is in no
// transaction.
BillAnswer insertBill(db::Connection& conn, const AccountBill& bill);
// Saves the bill over the account bill.id on an open connection that is in no
// transaction.
BillAnswer updateBill(db::Connection& conn, const AccountBill& bill);

// The card's routines on the library's connection: -1 when saved, 0 when
// refused or failed after the message (a failed open: openDB's own message).
short insertBill(const AccountBill& bill, QWidget* parent = nullptr, BillAnswer* answer = nullptr);
short updateBill(const AccountBill& bill, QWidget* parent = nullptr, BillAnswer* answer = nullptr);

// The parent code of a code: the code up to its last "."; empty for a code
// without ".".
QString parentCode(const QString& code);

} // namespace qz::voucher
