#pragma once
// Multi-column ledger definitions and all SQL on them: a name, a main
// account and an ordered list of amount columns, each an account (kind 0)
// or an item of one accounting-item class (kind = the class id), on the
// debit or the credit side (tblMultiCols, tblMultiColsEntry). A definition
// owns the page setup of kind 0 under its id in tblPrintInfo: made with the
// defaults when the definition is made, left alone when it is changed.
//
// The routines throw db::DbError; a save runs in one write transaction that
// rolls back on any error, so a failed save leaves nothing.
#include <QString>
#include <QVector>
#include <optional>

namespace qz::db {
class Connection;
}

namespace qz::ledger {

// The side texts of the editor's list.
inline const QString kDebitSide = QStringLiteral("借");
inline const QString kCreditSide = QStringLiteral("贷");

// One amount column: the account's or item's id and its side; "借" is a
// debit column, any other text a credit one.
struct MultiColsColumn {
    qint64 itemId = 0;
    QString side;
    QString code; // as read; empty when the account or item is gone
    QString name;
};

// What a save writes: the name as typed (stored trimmed), the class of the
// columns (0: accounts), the main account (0: none) and the columns in the
// order they are numbered.
struct MultiColsDefinition {
    QString name;
    qint64 classId = 0;
    qint64 accountId = 0;
    QVector<MultiColsColumn> columns;
};

// A stored definition as the editor opens it: the name trimmed, the main
// account's id and code (empty when the account is gone), its kind, and the
// columns in code order (columns whose account or item is gone first).
struct StoredMultiCols {
    QString name;
    qint64 accountId = 0;
    QString accountCode;
    qint64 typeId = 0;
    QVector<MultiColsColumn> columns;
};

// The definition with this id; nothing when there is none.
std::optional<StoredMultiCols> readMultiCols(db::Connection& c, qint32 id);

// Saves a new definition with the next id (the largest plus one, the first
// being 2) and its default page setup; answers the id, or nothing when the
// trimmed name is taken (compared without regard to letter case). The name
// test, the id and the rows are one step: two desktops saving at once never
// take one id or one name.
std::optional<qint32> insertMultiColsDefinition(db::Connection& c, const MultiColsDefinition& d);

// Writes the definition again under its id with its columns numbered anew;
// the page setup stays. False when another definition has the trimmed name.
bool updateMultiColsDefinition(db::Connection& c, qint32 id, const MultiColsDefinition& d);

// A row of the filter window's definition list.
struct MultiColsListRow {
    qint32 id = 0;
    QString name;
    qint64 typeId = 0;      // 0 account columns, else the class of its item columns
    qint64 accountId = 0;   // the main account
    qint64 itemClassId = 0; // 0 when none
};

// Every definition, by id.
QVector<MultiColsListRow> readMultiColsList(db::Connection& c);

// Deletes the definition, its columns and its page setup (kind 0) in one
// transaction; the page setups of the print types stay.
void deleteMultiColsDefinition(db::Connection& c, qint32 id);

// One amount column of the result grid: the entry's account or item, its
// side (1 debit, -1 credit) and the name its header shows (empty when the
// account or item is gone).
struct MultiColsGridColumn {
    qint64 itemId = 0;
    int side = 1;
    QString name;
};

// The entries of a definition as the result grid lays them out: debit
// columns first, each side in entry order (any side other than 1 is
// credit); names from the accounts (typeId 0) or the items.
QVector<MultiColsGridColumn> readGridColumns(db::Connection& c, qint32 id, qint64 typeId);

} // namespace qz::ledger
