#pragma once
// The error of the database layer: the provider number the programs test to
// choose their messages, the server's description, and the statement that
// failed (kept for the log, never shown in place of the program's own message).
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace qz::db {

// Provider error numbers the programs test to choose their messages.
constexpr int kLoginRefused = -2147217843;     // the server refused the login
constexpr int kServerUnreachable = -2147467259; // server missing or refusing access
constexpr int kCommandFailed = -2147217900;    // any other statement or catalogue error

class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& text, const QString& sql = {})
        : std::runtime_error(text.toStdString()), number_(number), text_(text), sql_(sql) {}
    int number() const { return number_; }
    const QString& text() const { return text_; }
    // The statement that failed; empty for errors that are not a statement's.
    const QString& sql() const { return sql_; }
    // The server's own code of the failure (PostgreSQL's SQLSTATE), where
    // the layer passes it on; empty otherwise.
    const QByteArray& state() const { return state_; }
    DbError& withState(const QByteArray& state) { state_ = state; return *this; }
private:
    int number_;
    QString text_;
    QString sql_;
    QByteArray state_;
};

// A statement's failure: logged under the "qz.db" category with its SQL text
// (never its bound values), and answered as the error to throw.
DbError statementError(const QString& text, const QString& sql, int number = kCommandFailed);

} // namespace qz::db
