#pragma once
// A program's or library's one connection object with its openDB / closeDB:
// openDB opens the connection from the connection string it holds unless it
// is already open, and shows the program's message when that fails.
//
// Routines do not call openDB and closeDB by hand; they hold a ScopedSession
// for the time they work on the database:
//
//     common::ScopedSession s(session, parent);   // openDB; its message on failure
//     if (!s)
//         return false;
//     return s.run([&](db::Connection& c) { ... }); // an error is shown, false answered
//
// The connection is closed when the scope ends, on every path, and before a
// trapped error is shown, so no message box waits while a transaction is
// open. The scoped write transaction inside is db::Transaction.
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qz::common {

// Which texts a failed open shows.
enum class OpenDbTexts {
    Finance, // "用户名或密码错误!" for a refused login, "数据库文件不存在或读取错误!" otherwise
    Server,  // as Finance, but "服务器不存在或服务器拒绝访问!" for an unreachable server and
             // "数据库不存在或服务器拒绝访问!" otherwise (manager, inventory client)
};

class DbSession {
public:
    explicit DbSession(OpenDbTexts texts = OpenDbTexts::Finance) : texts_(texts) {}

    QString connectionString;
    QString title;

    // timeoutFlag 0: no command time-out; any other value: 30 seconds.
    // On failure shows the message (critical icon, the title), drops the
    // connection object and answers false.
    bool openDB(int timeoutFlag = 0, QWidget* parent = nullptr);
    void closeDB();
    bool isOpen() const { return conn_ && conn_->isOpen(); }
    db::Connection& conn() { return *conn_; }

    // The message openDB shows for an error number.
    static QString openFailureText(OpenDbTexts texts, int number);

private:
    OpenDbTexts texts_;
    std::unique_ptr<db::Connection> conn_;
};

// One routine's use of a session. Opening a scope opens the connection
// (openDB, which shows its own message on failure); the end of the scope
// closes it again. A session that was already open when the scope began
// belongs to an outer routine and is left open for it.
class ScopedSession {
public:
    // Opens with the connection string and title the session holds.
    explicit ScopedSession(DbSession& session, QWidget* parent = nullptr, int timeoutFlag = 0);
    // Opens with these; the session keeps them.
    ScopedSession(DbSession& session, const QString& connectionString, const QString& title,
                  QWidget* parent = nullptr, int timeoutFlag = 0);
    ScopedSession(ScopedSession&& other) noexcept;
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;
    ScopedSession& operator=(ScopedSession&&) = delete;
    ~ScopedSession();

    // True while the connection is open for this scope.
    explicit operator bool() const { return open_; }
    db::Connection& conn() const { return session_->conn(); }
    QWidget* parent() const { return parent_; }
    const QString& title() const { return session_->title; }

    // Closes now (an unfinished transaction rolls back); later calls and the
    // end of the scope do nothing more.
    void close();
    // The trap of a routine: closes first, then shows the error's description
    // with the session's title.
    void fail(const db::DbError& e, ui::Icon icon = ui::Icon::Critical);
    // The same with a text of the caller's.
    void fail(const QString& text, ui::Icon icon = ui::Icon::Critical);
    // Runs work on the open connection. Answers false when the open failed
    // (its message was shown) or when work threw a DbError (trapped as fail()
    // does, with the text describe gives for it when one is given, read while
    // the connection is still open); true otherwise. The connection stays
    // open until the scope ends.
    using Describe = std::function<QString(db::Connection&, const db::DbError&)>;
    bool run(const std::function<void(db::Connection&)>& work, ui::Icon icon = ui::Icon::Critical,
             const Describe& describe = {});

private:
    DbSession* session_;
    QWidget* parent_;
    bool open_ = false;
    bool owns_ = false;
};

} // namespace qz::common
