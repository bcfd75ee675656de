#include "components/voucher/mdlmain.h"

namespace qz::voucher {

int ModuleState::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                      const QString& strAppPath)
{
    gConnectionString = strConnString;
    gTitle = strTitle;
    gLoginUserId = strLoginUserId;
    gAppPath = strAppPath;
    return 0;
}

bool ModuleState::openDB(QWidget* parent)
{
    gConn.connectionString = gConnectionString;
    gConn.title = gTitle;
    return gConn.openDB(0, parent);
}

void ModuleState::closeDB()
{
    gConn.closeDB();
}

void ModuleState::clearReturn()
{
    gReturnNumber.clear();
    gReturnItemId = 0;
    gReturnName.clear();
}

ModuleState& state()
{
    static ModuleState s;
    return s;
}

} // namespace qz::voucher
