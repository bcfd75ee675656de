#pragma once
// What the Acct dialog's pickers read: the fetch keys, the currencies and
// the accounting-item classes of an account. Each routine opens the
// library's connection for its work; a database error shows its
// description (critical icon, the library's title) and keeps what was read.
#include "components/self-reports/reportstate.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qz::selfreports {

struct ChooserRow {
    QString id;   // hidden column
    QString code; // the text the chooser hands back
    QString name;
};

// tblSelfReportFieldKey by noid, each key once: ("", fKey, fKeyName).
bool readFetchKeys(ReportState& state, QVector<ChooserRow>& rows);
// tblCurrency by fItemId (locked ones too): (fItemId, fNumber, fName), then
// (0, "", "综合本位币").
bool readCurrencies(ReportState& state, QVector<ChooserRow>& rows);
// The classes attached to the account whose code is code (letter case
// ignored): names (tblItemClass.fItemName) and ids in the same order.
bool readAccountClasses(ReportState& state, const QString& code, QStringList& names, QStringList& ids);

} // namespace qz::selfreports
