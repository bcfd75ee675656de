/*
 * Hands the shared administrator check this program's context, a warning icon and a refusal text;
 * the command given only selects which of the two texts is shown.
 */
#include "finance-client/rights.h"

#include "finance-client/app.h"

namespace qz::finance {

bool checkAdministrator(AdminCommand command, QWidget* parent)
{
    return common::checkAdministrator(programContext(),
                                      command == AdminCommand::UserPrivillenge
                                          ? QStringLiteral("只有系统管理员才能进行用户及权限管理!")
                                          : QStringLiteral("请用系统管理员身份进行登录!"),
                                      ui::Icon::Warning, parent);
}

} // namespace qz::finance
