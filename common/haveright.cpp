#include "common/haveright.h"

#include "platform/ui/messagebox.h"

namespace qz::common {

ComponentSession::~ComponentSession() = default;

bool askRight(db::Connection& conn, const QString& loginUserId, const QString& code)
{
    bool ok = false;
    const qint64 user = loginUserId.trimmed().toLongLong(&ok);
    if (!ok)
        throw db::DbError(db::kCommandFailed, QStringLiteral("用户编号“%1”不是有效的数字。").arg(loginUserId));
    // Right codes are at most 20 characters, as the procedure declares them.
    const db::ProcResult r = conn.call(QStringLiteral("sp_WQ_isHaveRight"), {user, code.left(20)});
    return r.output(QStringLiteral("@gIsHaveRight")).toLongLong() != 0;
}

bool isHaveRight(ComponentSession& lib, const QString& code, QWidget* parent)
{
    // The connection is closed on every way out, and before an error is shown.
    struct Closer {
        ComponentSession& lib;
        ~Closer() { lib.closeDB(); }
    };
    QString failure;
    {
        Closer closer{lib};
        try {
            if (!lib.openDB(parent))
                return false;
            return askRight(lib.conn(), lib.loginUserId(), code);
        } catch (const db::DbError& e) {
            failure = e.text();
        }
    }
    ui::critical(parent, lib.title(), failure);
    return false;
}

} // namespace qz::common
