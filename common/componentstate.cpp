/*
 * Stores a library's login context and hands it to the library's one session when a connection is
 * opened.
 */
#include "common/componentstate.h"

namespace qz::common {

int ComponentState::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                         const QString& strAppPath)
{
    gConnectionString = strConnString;
    gTitle = strTitle;
    gLoginUserId = strLoginUserId;
    gAppPath = strAppPath;
    return 0;
}

bool ComponentState::openDB(QWidget* parent)
{
    // Copied at each open, so a later init reaches the next connection, not one already held.
    gConn.connectionString = gConnectionString;
    gConn.title = gTitle;
    return gConn.openDB(0, parent);
}

void ComponentState::closeDB()
{
    gConn.closeDB();
}

} // namespace qz::common
