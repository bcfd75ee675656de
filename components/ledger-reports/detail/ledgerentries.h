#pragma once
// The entry list of the detail ledger: the accounts its filter selects, in
// code order, each once without item and, when the report goes down to
// accounting items, once more per item of the chosen class that the account
// carries (item codes in order).
#include "components/ledger-reports/mdlmain.h"
#include "platform/db/connection.h"

#include <QDate>

class QComboBox;

namespace qz::ledger {

struct EntryChoice {
    QString codeFrom; // as typed; empty: no bound
    QString codeTo;
    int levelFrom = 1;
    int levelTo = 1;
    bool withLocked = false; // "显示禁用科目"
    qint64 currencyId = 0;   // 0: any; else accounts of that currency or of all (0)
    // "本期未发生不显示": only accounts with lines of uncancelled vouchers in
    // the periods (period mode) or days (date mode), posted or not.
    bool activeOnly = false;
    bool byDate = false;
    int firstKey = 0;
    int lastKey = 0;
    QDate fromDate;
    QDate toDate;
    // "显示核算项目明细": the items of one class, codes between the two
    // bounds (trimmed; empty: no bound).
    bool perItem = false;
    qint64 itemClassId = 0;
    QString itemFrom;
    QString itemTo;
    // Only accounts kept in quantities (f2 = 1).
    bool quantityOnly = false;
};

// Reads the entries. Every value reaches the statement bound. Throws DbError.
QVector<LedgerEntry> readLedgerEntries(db::Connection& conn, const EntryChoice& choice);

// The item classes a detail ledger can go down to: class name and id, the
// classes of type 0 other than 6, 7, 8, 10 and 11, by id. Throws DbError.
QVector<QPair<QString, qint64>> readItemClasses(db::Connection& conn);

// Fills a class list with those classes (item data: the class id), at most 8
// rows shown at a time, the first chosen.
void fillItemClassList(QComboBox& box, const QVector<QPair<QString, qint64>>& classes);

} // namespace qz::ledger
