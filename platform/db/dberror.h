#pragma once
#include <QString>
#include <stdexcept>

namespace qz::db {

// Provider error numbers the programs test to choose their messages.
constexpr int kLoginRefused = -2147217843;     // the server refused the login
constexpr int kServerUnreachable = -2147467259; // server missing or refusing access
constexpr int kCommandFailed = -2147217900;    // any other statement or catalogue error

// A database error: the provider number and the server's description.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& text)
        : std::runtime_error(text.toStdString()), number_(number), text_(text) {}
    int number() const { return number_; }
    const QString& text() const { return text_; }
private:
    int number_;
    QString text_;
};

} // namespace qz::db
