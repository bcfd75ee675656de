#pragma once
// A program's or library's one connection object with its openDB / closeDB:
// openDB opens the connection from the connection string it holds unless it
// is already open, and shows the program's message when that fails.
#include "platform/db/connection.h"

#include <QString>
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

} // namespace qz::common
