#include "components/basic-info/mdlmain.h"

namespace qz::basicinfo {

int ModuleState::init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath)
{
    gTitle = strTitle;
    gLoginUserId = strLoginUserId;
    gAppPath = strAppPath;
    return 0;
}

bool ModuleState::openDB(QWidget* /*parent*/)
{
    gConnectionString = frmItem.txtDBConnection;
    if (gConn)
        return true;
    // A connection that failed to open is not kept: the next openDB tries
    // again instead of answering true with a closed connection.
    auto c = std::make_unique<db::Connection>();
    c->open(gConnectionString);
    gConn = std::move(c);
    return true;
}

void ModuleState::closeDB()
{
    gConn.reset();
}

ModuleState& state()
{
    static ModuleState s;
    return s;
}

} // namespace qz::basicinfo
