#include "finance-client/rights.h"

#include "common/haveright.h"
#include "common/rightstext.h"
#include "finance-client/app.h"
#include "platform/ui/messagebox.h"

namespace qz::finance {

bool CommandGate::loadUserRights(QWidget* parent)
{
    const common::ProgramContext ctx = programContext();
    const qlonglong userId = ctx.loginUserId.toLongLong();
    return ctx.open(parent).run(
        [&](db::Connection& c) {
            // The codes of the user's own grants, united with those of the
            // grants of every group he belongs to; duplicates removed.
            const db::Recordset rs = c.query(
                QStringLiteral("SELECT s.fNumber AS fNumber FROM tblUserPrivillenge u "
                               "LEFT JOIN tblSystemPrivillenge s ON s.fItemId = u.fPrivillengeId "
                               "WHERE u.fUserId = ? "
                               "UNION "
                               "SELECT s.fNumber AS fNumber FROM tblGroupPrivillenge g "
                               "LEFT JOIN tblSystemPrivillenge s ON s.fItemId = g.fPrivillengeId "
                               "WHERE g.fUserId IN (SELECT r.fGroupId FROM tblUserGroupRelation r WHERE r.fUserId = ?) "
                               "ORDER BY 1"),
                {userId, userId});
            for (int r = 0; r < rs.count(); ++r) {
                // A grant whose right row is gone has no code and matches nothing.
                if (rs.isNull(r, "fNumber"))
                    continue;
                const QString code = rs.text(r, "fNumber");
                if (txtRight.isEmpty())
                    txtRight = QStringLiteral(",") + code + QStringLiteral(",");
                else
                    txtRight += code + QStringLiteral(",");
            }
        },
        ui::Icon::Warning);
}

bool CommandGate::holds(const QString& rightsText, const QString& code)
{
    return common::rightsTextHolds(rightsText, code);
}

bool CommandGate::checkRight(const QString& code, const QString& /*area*/, QWidget* parent) const
{
    const common::ProgramContext ctx = programContext();
    bool held = ctx.isAdmin == 1 || holds(txtRight, code);
    if (held) {
        common::ScopedSession s = ctx.open(parent);
        if (!s || !s.run([&](db::Connection& c) { held = common::askRight(c, ctx.loginUserId, code); }))
            return false;
    }
    if (held)
        return true;
    ui::warn(parent, ctx.title, QString::fromUtf8(kNoRightText));
    return false;
}

bool checkAdministrator(AdminCommand command, QWidget* parent)
{
    const common::ProgramContext ctx = programContext();
    if (ctx.isAdmin != 0)
        return true;
    ui::warn(parent, ctx.title,
             command == AdminCommand::UserPrivillenge ? QStringLiteral("只有系统管理员才能进行用户及权限管理!")
                                                      : QStringLiteral("请用系统管理员身份进行登录!"));
    return false;
}

} // namespace qz::finance
