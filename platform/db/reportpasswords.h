#pragma once
// The generated passwords of report logins: on a server, a self-defined
// report runs on a connection that logs in as the database's report role, a
// login of its own that may only read (readonlyquery.h). Its password is
// made by the program, set on the role by the database login, and kept
// between runs by the desktop that set it. The programs keep them sealed for
// the current user; a process that gives no keeper keeps them in memory
// until it ends, and sets a new one at its first run.
#include <QString>

namespace qz::db {

class ReportPasswords {
public:
    virtual ~ReportPasswords() = default;
    // The password kept under key, or an empty text.
    virtual QString password(const QString& key) = 0;
    virtual void keep(const QString& key, const QString& password) = 0;
};

// The keeper of a process that gives none: in memory only.
ReportPasswords& memoryReportPasswords();

// A new password for a report login: random, in letters and digits.
QString newReportPassword();

} // namespace qz::db
