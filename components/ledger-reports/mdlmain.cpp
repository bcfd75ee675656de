/*
 * Fills the library's shared state from the login values and two per-user settings, and hands
 * every caller the same instance of it.
 */
#include "components/ledger-reports/mdlmain.h"

#include "common/usersettings.h"
#include "platform/os/os.h"

namespace qz::ledger {

int ModuleState::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                      const QString& strAppPath)
{
    ComponentState::init(strConnString, strTitle, strLoginUserId, strAppPath);
    gLoginUserName = common::userValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemLogin"),
                                       QStringLiteral("gLoginUserName"));
    gStockName = common::userValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemSetup"),
                                   QStringLiteral("StockName"));
    return 0;
}

ModuleState& state()
{
    // Built on the first call and kept until the program ends, so a reference taken from state()
    // stays valid while the windows use it.
    static ModuleState s;
    return s;
}

QString libraryFolder()
{
    // The component libraries are installed beside the programs.
    return os::programDir();
}

} // namespace qz::ledger
