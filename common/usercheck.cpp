/*
 * Checks a login name and password against tblUser and shows the matching refusal. checkUser only
 * answers, without any window, and its result is what showUserRefusal turns into a message.
 */
#include "common/usercheck.h"

#include "common/password.h"
#include "platform/ui/messagebox.h"

namespace qz::common {

UserCheck checkUser(db::Connection& c, const QString& userName, const QString& password, CheckedUser* user)
{
    // COALESCE makes a NULL fDeleted count as 0, so such a user may log in.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT * FROM tblUser WHERE fUserName = ? AND COALESCE(fDeleted, 0) = 0"), {userName});
    if (rs.isEmpty())
        return UserCheck::NoSuchUser;
    if (!userPasswordMatches(rs.text(0, "fPassword"), password))
        return UserCheck::WrongPassword;
    // Reached after both tests have passed; user is written without a null test and must point to
    // an object.
    user->id = rs.text(0, "fUserId");
    user->name = rs.text(0, "fUserName");
    user->type = static_cast<short>(rs.toInt(0, "fUserType"));
    return UserCheck::Accepted;
}

void showUserRefusal(QWidget* parent, const QString& title, UserCheck answer, const QString& userName)
{
    switch (answer) {
    case UserCheck::NoSuchUser:
        ui::warn(parent, title, userName + QStringLiteral("用户名不存在或禁用！"));
        break;
    case UserCheck::WrongPassword:
        ui::warn(parent, title, QStringLiteral("密码不正确！"));
        break;
    case UserCheck::Accepted:
        break;
    }
}

} // namespace qz::common
