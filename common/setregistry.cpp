/*
 * Runs one query inside a ScopedSession, collects the rows in a local list and hands them to the
 * caller only when the whole run succeeded.
 */
#include "common/setregistry.h"

namespace qz::common {

bool readSetRegistry(DbSession& session, const QString& masterConnectionString, const QString& title,
                     QWidget* parent, ListedSets which, QVector<AccountSetLine>* lines)
{
    ScopedSession s(session, masterConnectionString, title, parent, 1);
    QVector<AccountSetLine> out;
    const bool ok = s.run(
        [&](db::Connection& c) {
            // This early return counts as success, so the caller's list is replaced by an empty
            // one.
            if (!c.tableExists(QStringLiteral("tblTarnokInfo")))
                return;
            const db::Recordset rs = c.query(which == ListedSets::Usable
                                                 ? QStringLiteral("SELECT * FROM tblTarnokInfo "
                                                                  "WHERE COALESCE(fInUse, 1) = 1 ORDER BY fDate")
                                                 : QStringLiteral("SELECT * FROM tblTarnokInfo ORDER BY fDate"));
            for (int r = 0; r < rs.count(); ++r)
                out.append({rs.text(r, "fNumber"), rs.text(r, "fName"), rs.text(r, "fDBName"), rs.text(r, "fVersion")});
        },
        ui::Icon::Warning);
    // After a failure the caller's list stays as it was, even if some rows had already been
    // collected.
    if (ok)
        *lines = out;
    return ok;
}

} // namespace qz::common
