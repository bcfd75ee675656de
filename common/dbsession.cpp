/*
 * Opens and closes a session's single connection and ties its lifetime to scopes. The first scope
 * on a closed session opens it and owns the closing; a scope nested inside finds it open and only
 * borrows it. run carries the work and turns a DbError into a message and a false answer.
 */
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
    // Held locally until open succeeds, so a failure leaves conn_ empty and the next call tries
    // again.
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

namespace qz::common {

ScopedSession::ScopedSession(DbSession& session, QWidget* parent, int timeoutFlag)
    : session_(&session), parent_(parent)
{
    if (session.isOpen()) {
        open_ = true;
        return;
    }
    // Ownership is taken only if this scope's own open succeeded.
    open_ = owns_ = session.openDB(timeoutFlag, parent);
}

ScopedSession::ScopedSession(DbSession& session, const QString& connectionString, const QString& title,
                             QWidget* parent, int timeoutFlag)
    : session_(&session), parent_(parent)
{
    if (session.isOpen()) {
        open_ = true;
        return;
    }
    // Set only when the session is closed, so a nested scope cannot change the outer routine's
    // connection string or title.
    session.connectionString = connectionString;
    session.title = title;
    open_ = owns_ = session.openDB(timeoutFlag, parent);
}

ScopedSession::ScopedSession(ScopedSession&& other) noexcept
    : session_(other.session_), parent_(other.parent_), open_(other.open_), owns_(other.owns_)
{
    // The moved-from scope must not close the connection the new one now answers for.
    other.open_ = other.owns_ = false;
}

ScopedSession::~ScopedSession()
{
    close();
}

void ScopedSession::close()
{
    if (owns_)
        session_->closeDB();
    // Cleared flags make a second close, such as the destructor's after fail, do nothing.
    open_ = owns_ = false;
}

void ScopedSession::fail(const db::DbError& e, ui::Icon icon)
{
    fail(e.text(), icon);
}

void ScopedSession::fail(const QString& text, ui::Icon icon)
{
    // Closing comes first because the message box blocks until the user answers it.
    close();
    ui::msgBox(parent_, session_->title, icon, text);
}

bool ScopedSession::run(const std::function<void(db::Connection&)>& work, ui::Icon icon, const Describe& describe)
{
    if (!open_)
        return false;
    try {
        work(conn());
    } catch (const db::DbError& e) {
        // The text is worked out before fail is entered, so describe can still query the
        // connection. Exceptions other than DbError pass through, and the scope's destructor does
        // the closing.
        fail(describe ? describe(conn(), e) : e.text(), icon);
        return false;
    }
    return true;
}

} // namespace qz::common
