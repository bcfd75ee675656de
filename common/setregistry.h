#pragma once
// The registry of account sets on a server (tblTarnokInfo in its catalogue
// database master) as the clients' login windows list it: code, name,
// database and registered version of every set, oldest first.
#include "common/dbsession.h"

#include <QString>
#include <QVector>

class QWidget;

namespace qz::common {

// One set of the registry.
struct AccountSetLine {
    QString number;  // fNumber
    QString name;    // fName
    QString dbName;  // fDBName
    QString version; // fVersion
};

enum class ListedSets {
    Usable, // fInUse NULL or 1 (the finance client)
    All,    // disabled sets too (the inventory client)
};

// Reads the registry through the program's session, opened on
// masterConnectionString with the 30-second command time-out and closed
// again before the answer. Answers false when master cannot be opened
// (openDB's message) or the registry cannot be read (its description,
// warning icon, the title given); a master without the registry answers true
// with no line. The session keeps the master string afterwards: the program
// puts its own string back.
bool readSetRegistry(DbSession& session, const QString& masterConnectionString, const QString& title,
                     QWidget* parent, ListedSets which, QVector<AccountSetLine>* lines);

} // namespace qz::common
