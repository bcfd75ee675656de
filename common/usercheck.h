#pragma once
// The login's user check, one routine for both clients: the account set's
// user of the typed name, refused when he is missing or disabled, and the
// typed password compared with his stored digest.
#include "platform/db/connection.h"

#include <QString>

class QWidget;

namespace qz::common {

enum class UserCheck {
    Accepted,
    NoSuchUser,    // no row of that name, or the row is disabled
    WrongPassword,
};

// What a client's whole login check answered: the user check, then the
// account set's own state.
enum class LoginCheck {
    Accepted,
    NoSuchUser,    // shown: the name followed by "用户名不存在或禁用！"
    WrongPassword, // shown: "密码不正确！"
    NotEnabled,    // shown: "账套未启用,请在账套管理中启用当前账套!"
    Failed,        // the connection or a read failed (shown)
};

// The user a check accepted.
struct CheckedUser {
    QString id;     // fUserId as text
    QString name;   // fUserName
    short type = 0; // fUserType: 1 administrator, 0 ordinary user
};

// Reads, on an open account set, the tblUser row whose fUserName equals the
// name exactly (a bound value; letter case and blanks count) and whose
// fDeleted is 0 or NULL, and compares the typed password with its fPassword
// (common/password.h userPasswordMatches: the typed text's outer blanks do
// not count, a NULL or empty digest matches an empty password). Fills *user
// only when accepted. Throws DbError.
UserCheck checkUser(db::Connection& c, const QString& userName, const QString& password, CheckedUser* user);

// Shows a refusal (warning icon, the program's title): the name followed by
// "用户名不存在或禁用！", or "密码不正确！". Shows nothing for Accepted.
void showUserRefusal(QWidget* parent, const QString& title, UserCheck answer, const QString& userName);

} // namespace qz::common
