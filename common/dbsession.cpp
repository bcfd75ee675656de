#include "common/dbsession.h"

#include "platform/ui/messagebox.h"

namespace qz::common {

QString DbSession::openFailureText(OpenDbTexts texts, int number)
{
    if (number == db::kLoginRefused)
        return QStringLiteral("用户名或密码错误!");
    if (texts == OpenDbTexts::Finance)
        return QStringLiteral("数据库文件不存在或读取错误!");
    if (number == db::kServerUnreachable)
        return QStringLiteral("服务器不存在或服务器拒绝访问!");
    return QStringLiteral("数据库不存在或服务器拒绝访问!");
}

bool DbSession::openDB(int timeoutFlag, QWidget* parent)
{
    if (conn_)
        return true;
    auto c = std::make_unique<db::Connection>();
    try {
        c->open(connectionString, timeoutFlag == 0 ? 0 : 30);
    } catch (const db::DbError& e) {
        ui::critical(parent, title, openFailureText(texts_, e.number()));
        return false;
    }
    conn_ = std::move(c);
    return true;
}

void DbSession::closeDB()
{
    conn_.reset();
}

} // namespace qz::common
